// Opening a named file on Windows: a CreateFileW that opens the existing file or creates a new
// one, never truncating it and never following a link, a file it creates readable and writable
// by its owner alone; a C runtime descriptor for the handle; and the rights and descriptors of
// what it opened.
#include "system_file.h"

#include <fcntl.h>
#include <io.h>

#include <memory>
#include <string>

#include "windows_handles.h"
#include "windows_names.h"

namespace platform::system_file {

namespace {

constexpr DWORD owner_rights =
    FILE_GENERIC_READ | FILE_GENERIC_WRITE | DELETE | WRITE_DAC | WRITE_OWNER;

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

// A C runtime descriptor for the file that CreateFileW opens or creates as how says, with the
// security given to a file it creates; -error. A link or junction is opened itself, never
// followed, so that it can be refused.
int opened(const char* name, access wanted, DWORD how, SECURITY_ATTRIBUTES* security) {
    const std::wstring path = windows::wide_name(name);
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
    const HANDLE file =
        ::CreateFileW(path.c_str(), rights, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      security, how, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return -static_cast<int>(::GetLastError());
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), runtime_flags);
    if (fd < 0) {
        ::CloseHandle(file);
        return -ERROR_TOO_MANY_OPEN_FILES;
    }
    return fd;
}

}  // namespace

int open_existing(const char* name, access wanted) noexcept {
    return opened(name, wanted, OPEN_EXISTING, nullptr);  // a handle no child inherits
}

// CREATE_NEW fails for an existing file: no other file of that name is ever given these rights.
int create_new(const char* name, access wanted, int /*permissions*/) noexcept {
    owner_only security;
    return opened(name, wanted, CREATE_NEW, security.attributes());
}

int truncate(int fd) noexcept {
    const HANDLE file = windows::handle_of(fd);
    if (::SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_BEGIN) == 0 ||
        ::SetEndOfFile(file) == 0) {
        return static_cast<int>(::GetLastError());
    }
    return 0;
}

// The access list was given when the file was created: the counterpart of its bits.
int set_permissions(int, int) noexcept {
    return 0;
}

// A link is opened itself, never followed: no failed open says it met one.
bool met_a_link(int) noexcept {
    return false;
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
