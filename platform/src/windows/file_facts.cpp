// What a named or an open file is on Windows: its kind from its attributes and its handle's
// type, its size, whether two handles are one file; its removal; and the system's error
// numbers that the shared rules of opening look for.
#include <cstring>

#include "system_file.h"
#include "windows_handles.h"
#include "windows_names.h"

namespace platform::system_file {

namespace {

// Whether two handles are one file: the same file identifier on the same volume. A volume
// whose serial number the system does not tell (0, as wine gives for a handle it inherited)
// is taken to be the same one.
bool same_disk_file(HANDLE a, HANDLE b) {
    FILE_ID_INFO first{};
    FILE_ID_INFO second{};
    if (::GetFileInformationByHandleEx(a, FileIdInfo, &first, sizeof first) == 0 ||
        ::GetFileInformationByHandleEx(b, FileIdInfo, &second, sizeof second) == 0) {
        BY_HANDLE_FILE_INFORMATION one{};
        BY_HANDLE_FILE_INFORMATION other{};
        return ::GetFileInformationByHandle(a, &one) != 0 &&
               ::GetFileInformationByHandle(b, &other) != 0 &&
               one.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
               one.nFileIndexHigh == other.nFileIndexHigh &&
               one.nFileIndexLow == other.nFileIndexLow;
    }
    const bool volume_known = first.VolumeSerialNumber != 0 && second.VolumeSerialNumber != 0;
    return (!volume_known || first.VolumeSerialNumber == second.VolumeSerialNumber) &&
           std::memcmp(&first.FileId, &second.FileId, sizeof first.FileId) == 0;
}

bool is_disk_file(HANDLE handle) {
    return handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_DISK;
}

}  // namespace

const int not_found = ERROR_FILE_NOT_FOUND;
const int already_exists = ERROR_FILE_EXISTS;
const int not_permitted = ERROR_ACCESS_DENIED;
const int not_implemented = ERROR_CALL_NOT_IMPLEMENTED;
const int not_supported = ERROR_NOT_SUPPORTED;

long long size(int fd) noexcept {
    LARGE_INTEGER bytes{};
    if (::GetFileSizeEx(windows::handle_of(fd), &bytes) == 0) {
        return -static_cast<long long>(::GetLastError());
    }
    return bytes.QuadPart;
}

kind kind_of_name(const char* name) noexcept {
    const DWORD attributes = ::GetFileAttributesW(windows::wide_name(name).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return kind::unknown;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return kind::link;
    }
    // Whether any other name is a device shows only once it is open.
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? kind::folder : kind::unknown;
}

kind kind_of_open(int fd, int& error) noexcept {
    error = 0;
    const HANDLE file = windows::handle_of(fd);
    if (!is_disk_file(file)) {
        return kind::other;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(file, &info) == 0) {
        error = static_cast<int>(::GetLastError());
        return kind::unknown;
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return kind::link;
    }
    return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? kind::folder : kind::regular;
}

bool same_file(int fd, int other) noexcept {
    const HANDLE one = windows::handle_of(fd);
    const HANDLE two = windows::handle_of(other);
    return is_disk_file(one) && is_disk_file(two) && same_disk_file(one, two);
}

int remove(const char* name) noexcept {
    return ::DeleteFileW(windows::wide_name(name).c_str()) != 0
               ? 0
               : static_cast<int>(::GetLastError());
}

}  // namespace platform::system_file
