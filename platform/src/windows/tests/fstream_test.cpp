// The file stream on Windows: opening without harm to existing files, a created file for its
// owner alone, and handles that no program the process starts inherits.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h:
#include <aclapi.h>
#include <fcntl.h>
#include <io.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <platform/fstream.h>
#include <platform/system_error.h>

#include "file_stream_fixture.h"
#include "textbuf_control.h"

namespace platform::testing {
namespace {

// The current user's security identifier, as the process's token has it.
class current_user {
public:
    current_user() {
        HANDLE token = nullptr;
        EXPECT_NE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token), 0);
        DWORD size = 0;
        ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        storage_ = std::make_unique<unsigned char[]>(size);
        EXPECT_NE(::GetTokenInformation(token, TokenUser, storage_.get(), size, &size), 0);
        ::CloseHandle(token);
    }
    PSID sid() const { return reinterpret_cast<const TOKEN_USER*>(storage_.get())->User.Sid; }

private:
    std::unique_ptr<unsigned char[]> storage_;
};

// A file's access list as the system reads it back.
struct access_list {
    bool is_protected = false;
    DWORD entries = 0;
    BYTE first_type = 0;
    ACCESS_MASK first_mask = 0;
    bool first_is_current_user = false;
};

access_list access_list_of(const std::string& path) {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD status =
        ::GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                nullptr, &dacl, nullptr, &descriptor);
    EXPECT_EQ(status, static_cast<DWORD>(ERROR_SUCCESS));
    access_list list;
    if (status != ERROR_SUCCESS) {
        return list;
    }
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ::GetSecurityDescriptorControl(descriptor, &control, &revision);
    list.is_protected = (control & SE_DACL_PROTECTED) != 0;
    if (dacl != nullptr) {
        list.entries = dacl->AceCount;
        void* ace = nullptr;
        if (list.entries > 0 && ::GetAce(dacl, 0, &ace) != 0) {
            const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
            list.first_type = allowed->Header.AceType;
            list.first_mask = allowed->Mask;
            list.first_is_current_user =
                ::EqualSid(const_cast<DWORD*>(&allowed->SidStart), current_user().sid()) != 0;
        }
    }
    ::LocalFree(descriptor);
    return list;
}

bool under_wine() {
    const HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// The counterpart of permission bits 600: one entry, for the user who ran the program, and
// none passed down from the folder.
TEST_F(FileStream, CreatesAMissingFileForItsOwnerAlone) {
    if (under_wine()) {
        GTEST_SKIP() << "wine keeps no access list of a file: it turns the list into the Unix "
                        "permission bits and makes a list from those when asked";
    }
    {
        fstream file;
        file.open(path().c_str(), ios::in | ios::out);
        EXPECT_TRUE(file.is_open());
    }
    EXPECT_EQ(file_bytes(), "");
    const access_list list = access_list_of(path());
    EXPECT_TRUE(list.is_protected);
    EXPECT_EQ(list.entries, 1U);
    EXPECT_EQ(list.first_type, ACCESS_ALLOWED_ACE_TYPE);
    constexpr ACCESS_MASK read_and_write = FILE_GENERIC_READ | FILE_GENERIC_WRITE | DELETE;
    EXPECT_EQ(list.first_mask & read_and_write, read_and_write);
    EXPECT_EQ(list.first_mask & FILE_EXECUTE, 0U);
    EXPECT_TRUE(list.first_is_current_user);
}

TEST_F(FileStream, LeavesTheRightsOfAnExistingFileAlone) {
    make_file("abc");
    const access_list before = access_list_of(path());
    fstream file;
    file.open(path().c_str(), ios::in | ios::out);
    file.put('x');
    file.close();
    EXPECT_EQ(file_bytes(), "xbc");
    const access_list after = access_list_of(path());
    EXPECT_EQ(after.entries, before.entries);
    EXPECT_EQ(after.is_protected, before.is_protected);
    EXPECT_EQ(after.first_mask, before.first_mask);
}

// A program started with a standard descriptor closed must not find its file there, where
// console text would land in it; nor may a program it starts inherit the file.
TEST_F(FileStream, NeverTakesAStandardDescriptorNorAnInheritableHandle) {
    const int saved[] = {::_dup(0), ::_dup(1), ::_dup(2)};
    for (int fd = 0; fd < 3; ++fd) {
        ::_close(fd);
    }
    fstream file;
    file.open(path().c_str(), ios::in | ios::out);
    const int taken = detail::textbuf_facts(*file.rdbuf()).fd();
    DWORD flags = HANDLE_FLAG_INHERIT;
    ::GetHandleInformation(reinterpret_cast<HANDLE>(::_get_osfhandle(taken)), &flags);
    for (int fd = 0; fd < 3; ++fd) {
        ::_dup2(saved[fd], fd);
        ::_close(saved[fd]);
    }
    EXPECT_GE(taken, 3);
    EXPECT_EQ(flags & HANDLE_FLAG_INHERIT, 0U);
}

TEST_F(FileStream, ReadingAloneCreatesNothing) {
    fstream reader;
    reader.open(path("MISSING").c_str(), ios::in);
    EXPECT_EQ(reader.error(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(::GetFileAttributesA(path("MISSING").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace platform::testing
