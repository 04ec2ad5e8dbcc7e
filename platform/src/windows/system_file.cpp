// Opening a named file on Windows: one CreateFileW that opens the file or creates it, never
// truncating it and never following a link, a file it creates readable and writable by its
// owner alone; a C runtime descriptor for the handle; and what kind of file a name or a handle
// is.
#include "system_file.h"

#include <fcntl.h>
#include <io.h>

#include <cstring>
#include <memory>
#include <string>

#include "windows_handles.h"

namespace platform::system_file {

namespace {

constexpr DWORD owner_rights =
    FILE_GENERIC_READ | FILE_GENERIC_WRITE | DELETE | WRITE_DAC | WRITE_OWNER;

std::wstring wide(const char* name) {
    const int length = ::MultiByteToWideChar(CP_ACP, 0, name, -1, nullptr, 0);
    if (length <= 0) {
        return {};
    }
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, name, -1, text.data(), length);
    text.resize(static_cast<std::size_t>(length - 1));
    return text;
}

// The security descriptor for a file that this run creates: one entry that gives the current
// user the rights to read, write, delete and administer the file (no execution), protected
// from the entries the folder would pass down; the counterpart of permission bits 600. Windows
// applies it only when the file is created.
class owner_only {
public:
    owner_only() {
        HANDLE token = nullptr;
        if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token) == 0) {
            return;
        }
        DWORD size = 0;
        ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        user_ = std::make_unique<unsigned char[]>(size);
        const bool known = ::GetTokenInformation(token, TokenUser, user_.get(), size, &size) != 0;
        ::CloseHandle(token);
        if (!known) {
            return;
        }
        PSID sid = reinterpret_cast<TOKEN_USER*>(user_.get())->User.Sid;
        const DWORD acl_size = static_cast<DWORD>(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) -
                                                  sizeof(DWORD) + ::GetLengthSid(sid));
        acl_ = std::make_unique<unsigned char[]>(acl_size);
        auto* acl = reinterpret_cast<PACL>(acl_.get());
        ready_ =
            ::InitializeAcl(acl, acl_size, ACL_REVISION) != 0 &&
            ::AddAccessAllowedAce(acl, ACL_REVISION, owner_rights, sid) != 0 &&
            ::InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) != 0 &&
            ::SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) != 0 &&
            ::SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED) != 0;
    }

    // The attributes for CreateFileW: the descriptor, and a handle that no program the process
    // starts inherits.
    SECURITY_ATTRIBUTES* attributes() {
        attributes_.nLength = sizeof attributes_;
        attributes_.lpSecurityDescriptor = &descriptor_;
        attributes_.bInheritHandle = FALSE;
        return ready_ ? &attributes_ : nullptr;
    }

private:
    std::unique_ptr<unsigned char[]> user_;
    std::unique_ptr<unsigned char[]> acl_;
    SECURITY_DESCRIPTOR descriptor_{};
    SECURITY_ATTRIBUTES attributes_{};
    bool ready_ = false;
};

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

// OPEN_ALWAYS opens the existing file as it is, or creates it, in one step: no moment in which
// another file of that name could be truncated or given other rights.
DWORD disposition(access wanted) {
    if (wanted.must_not_exist) {
        return CREATE_NEW;
    }
    return wanted.write && !wanted.must_exist ? OPEN_ALWAYS : OPEN_EXISTING;
}

}  // namespace

long long size(int fd) noexcept {
    LARGE_INTEGER bytes{};
    if (::GetFileSizeEx(windows::handle_of(fd), &bytes) == 0) {
        return -static_cast<long long>(::GetLastError());
    }
    return bytes.QuadPart;
}

int truncate(int fd) noexcept {
    const HANDLE file = windows::handle_of(fd);
    if (::SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_BEGIN) == 0 ||
        ::SetEndOfFile(file) == 0) {
        return static_cast<int>(::GetLastError());
    }
    return 0;
}

kind kind_of_name(const char* name) noexcept {
    const DWORD attributes = ::GetFileAttributesW(wide(name).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return kind::unknown;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return kind::link;
    }
    // Whether any other name is a device shows only once it is open.
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? kind::folder : kind::unknown;
}

int open(const char* name, access wanted, int /*permissions*/, bool& created) noexcept {
    const std::wstring path = wide(name);
    DWORD rights = 0;
    int runtime_flags = _O_BINARY | _O_NOINHERIT;
    if (wanted.read) {
        rights |= GENERIC_READ;
    }
    if (wanted.write) {
        // Appending: the right to add at the end only, so that every write goes there.
        rights |= wanted.append ? FILE_GENERIC_WRITE & ~FILE_WRITE_DATA : GENERIC_WRITE;
    }
    runtime_flags |= wanted.write ? (wanted.read ? _O_RDWR : _O_WRONLY) : _O_RDONLY;

    owner_only security;
    // A link or junction is opened itself, never followed, so that it can be refused.
    const DWORD how = disposition(wanted);
    const HANDLE file = ::CreateFileW(
        path.c_str(), rights, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        security.attributes(), how, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        created = false;
        return -static_cast<int>(::GetLastError());
    }
    // OPEN_ALWAYS tells an existing file by ERROR_ALREADY_EXISTS.
    created = how == CREATE_NEW || (how == OPEN_ALWAYS && ::GetLastError() != ERROR_ALREADY_EXISTS);
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), runtime_flags);
    if (fd < 0) {
        ::CloseHandle(file);
        return -ERROR_TOO_MANY_OPEN_FILES;
    }
    return fd;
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

// The access list was given when the file was created: the counterpart of its bits.
int set_permissions(int, int) noexcept {
    return 0;
}

const int not_permitted = ERROR_ACCESS_DENIED;
const int not_implemented = ERROR_CALL_NOT_IMPLEMENTED;
const int not_supported = ERROR_NOT_SUPPORTED;

// A link is opened itself, never followed: no failed open says it met one.
bool met_a_link(int) noexcept {
    return false;
}

int remove(const char* name) noexcept {
    return ::DeleteFileW(wide(name).c_str()) != 0 ? 0 : static_cast<int>(::GetLastError());
}

// Windows has no sticky folders: who may change a file, its own rights say.
int write_facts_of(int fd, const char* /*name*/, write_facts& facts) noexcept {
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(windows::handle_of(fd), &info) == 0) {
        return static_cast<int>(::GetLastError());
    }
    facts.write_permitted = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0;
    facts.names = info.nNumberOfLinks;
    facts.in_shared_folder = false;
    facts.owned_by_user = true;
    facts.owned_by_folder_owner = true;
    return 0;
}

bool same_file(int fd, int other) noexcept {
    const HANDLE one = windows::handle_of(fd);
    const HANDLE two = windows::handle_of(other);
    return is_disk_file(one) && is_disk_file(two) && same_disk_file(one, two);
}

// The runtime's duplicates are inheritable, so the new handle is made private again.
int move_up(int fd, int lowest) noexcept {
    constexpr int most_below = 16;
    int below[most_below];
    int count = 0;
    while (fd >= 0 && fd < lowest && count < most_below) {
        below[count++] = fd;
        fd = ::_dup(fd);
    }
    for (int i = 0; i < count; ++i) {
        ::_close(below[i]);
    }
    if (fd < 0 || fd < lowest) {
        if (fd >= 0) {
            ::_close(fd);
        }
        return -ERROR_TOO_MANY_OPEN_FILES;
    }
    ::SetHandleInformation(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)), HANDLE_FLAG_INHERIT, 0);
    return fd;
}

int make_blocking(int) noexcept {
    return 0;  // a file opened here never waits on its own
}

}  // namespace platform::system_file
