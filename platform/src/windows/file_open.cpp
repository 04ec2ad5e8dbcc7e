// Opening a named file on Windows: one CreateFileW that opens the file or creates it, never
// truncating it, a file it creates readable and writable by its owner alone; then the same
// refusals as on every system, and a C runtime descriptor for the handle.
#include "file_open.h"

#include <fcntl.h>
#include <io.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/system_error.h"
#include "windows_handles.h"

namespace platform::file_open {

namespace {

constexpr int first_free_descriptor = 3;  // above standard input, output and error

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

bool is_folder(const std::wstring& name) {
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Whether two handles are one file: the same file identifier on the same volume. A volume
// whose serial number the system does not tell (0, as wine gives for a handle it inherited)
// is taken to be the same one.
bool same_file(HANDLE a, HANDLE b) {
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

// Why the open file may not be used, or 0: it must be an ordinary disk file, not a link or
// other reparse point, and not the file that standard output writes to.
int refusal_of(HANDLE file) {
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        return reason::not_regular_file;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(file, &info) == 0) {
        return static_cast<int>(::GetLastError());
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return reason::symbolic_link;
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return reason::directory;
    }
    const HANDLE output = windows::handle_of(1);
    if (output != INVALID_HANDLE_VALUE && ::GetFileType(output) == FILE_TYPE_DISK &&
        same_file(file, output)) {
        return reason::same_as_output;
    }
    return 0;
}

// Moves the descriptor above the standard ones, if it landed on one that was closed. The
// runtime's duplicates are inheritable, so the new handle is made private again.
int above_standard_descriptors(int fd, int& error) {
    int lower[first_free_descriptor];
    int count = 0;
    while (fd >= 0 && fd < first_free_descriptor) {
        lower[count++] = fd;
        fd = ::_dup(fd);
    }
    for (int i = 0; i < count; ++i) {
        ::_close(lower[i]);
    }
    if (fd < 0) {
        error = ERROR_TOO_MANY_OPEN_FILES;
        return -1;
    }
    ::SetHandleInformation(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)), HANDLE_FLAG_INHERIT, 0);
    return fd;
}

}  // namespace

int open(const char* name, access wanted, int /*permissions*/, int& error) noexcept {
    const std::wstring path = wide(name);
    DWORD rights = 0;
    int runtime_flags = _O_BINARY | _O_NOINHERIT;
    if (wanted.read) {
        rights |= GENERIC_READ;
    }
    if (wanted.write) {
        rights |= GENERIC_WRITE;
    }
    runtime_flags |= wanted.write ? (wanted.read ? _O_RDWR : _O_WRONLY) : _O_RDONLY;

    owner_only security;
    // OPEN_ALWAYS opens the existing file as it is, or creates it, in one step: no moment in
    // which another file of that name could be truncated or given other rights. A link or
    // junction is opened itself, never followed, so that it can be refused.
    const HANDLE file =
        ::CreateFileW(path.c_str(), rights, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      security.attributes(), wanted.write ? OPEN_ALWAYS : OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD failure = ::GetLastError();
        // A folder cannot be opened as a file; the system says only "Access is denied".
        error = failure == ERROR_ACCESS_DENIED && is_folder(path) ? reason::directory
                                                                  : static_cast<int>(failure);
        return -1;
    }
    error = refusal_of(file);
    if (error != 0) {
        ::CloseHandle(file);
        return -1;
    }
    int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), runtime_flags);
    if (fd < 0) {
        error = ERROR_TOO_MANY_OPEN_FILES;
        ::CloseHandle(file);
        return -1;
    }
    return above_standard_descriptors(fd, error);
}

}  // namespace platform::file_open
