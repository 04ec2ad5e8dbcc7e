// The file stream on POSIX: the permission bits of a created file, descriptors and their
// inheritance, a FIFO refused without waiting, and every failure named by the system's reason.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include <gtest/gtest.h>
#include <platform/fstream.h>
#include <platform/system_error.h>

#include "file_stream_fixture.h"
#include "textbuf_control.h"

namespace platform::testing {
namespace {

// The permission bits of a file.
mode_t permission_bits(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    return status.st_mode & 07777;
}

TEST_F(FileStream, CreatesAMissingFileWhateverTheUmask) {
    for (const mode_t mask : {00000u, 00022u, 00077u, 00277u}) {
        SCOPED_TRACE(mask);
        const mode_t saved = ::umask(mask);
        {
            fstream file;
            file.open(path().c_str(), ios::in | ios::out);
            EXPECT_TRUE(file.is_open());
        }
        ::umask(saved);
        EXPECT_EQ(permission_bits(path()), 0600u);
        EXPECT_EQ(file_bytes(), "");
        ASSERT_EQ(::unlink(path().c_str()), 0);
    }
    fstream file;
    file.open(path().c_str(), ios::in | ios::out, 0640);
    EXPECT_EQ(permission_bits(path()), 0640u);
}

TEST_F(FileStream, KeepsTheBitsOfAnExistingFile) {
    make_file("abc");
    ASSERT_EQ(::chmod(path().c_str(), 0604), 0);
    fstream file;
    file.open(path().c_str(), ios::in | ios::out);
    file.put('x');
    file.close();
    EXPECT_EQ(permission_bits(path()), 0604u);
    EXPECT_EQ(file_bytes(), "xbc");
}

TEST_F(FileStream, WritesOutAndClosesOnDestruction) {
    make_file("elephant");
    int fd = -1;
    {
        fstream file;
        file.open(path().c_str(), ios::in | ios::out);
        put_all(file, "cat");
        fd = detail::textbuf_facts(*file.rdbuf()).fd();
    }
    EXPECT_EQ(file_bytes(), "catphant");
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
}

// A program started with a standard descriptor closed must not find its file there, where
// console text would land in it; nor may a program it starts inherit the file.
TEST_F(FileStream, NeverTakesAStandardDescriptor) {
    const int saved[] = {::dup(0), ::dup(1), ::dup(2)};
    for (int fd = 0; fd < 3; ++fd) {
        ::close(fd);
    }
    fstream file;
    file.open(path().c_str(), ios::in | ios::out);
    const int taken = detail::textbuf_facts(*file.rdbuf()).fd();
    const int flags = ::fcntl(taken, F_GETFD);
    for (int fd = 0; fd < 3; ++fd) {
        ::dup2(saved[fd], fd);
        ::close(saved[fd]);
    }
    EXPECT_GE(taken, 3);
    EXPECT_NE(flags & FD_CLOEXEC, 0);
}

TEST_F(FileStream, AFailedOpenIsBadAndLeavesTheFile) {
    ASSERT_EQ(::mkdir(path().c_str(), 0755), 0);
    fstream file;
    file.open(path().c_str(), ios::in | ios::out);
    EXPECT_FALSE(file.is_open());
    EXPECT_EQ(state_of(file), "bad");
    EXPECT_EQ(file.error(), reason::directory);
    file.put('x');
    EXPECT_FALSE(file.seekg(0));
    char ch = '?';
    EXPECT_FALSE(file.get(ch));
    EXPECT_EQ(ch, '?');
    EXPECT_EQ(file.error(), reason::directory);

    fstream reader;
    reader.open(path("MISSING").c_str(), ios::in);
    EXPECT_EQ(reader.error(), ENOENT);
    EXPECT_NE(::access(path("MISSING").c_str(), F_OK), 0) << "reading alone creates nothing";
}

// A limit on the size of files stands in for a full disk: writing past it fails with EFBIG
// once the signal that would otherwise end the process is ignored.
class file_size_limit {
public:
    explicit file_size_limit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        saved_handler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    file_size_limit(const file_size_limit&) = delete;
    file_size_limit& operator=(const file_size_limit&) = delete;
    ~file_size_limit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, saved_handler_);
    }

private:
    rlimit saved_{};
    void (*saved_handler_)(int) = nullptr;
};

TEST_F(FileStream, AWordThatCannotBeWrittenFailsTheSeek) {
    fstream file;
    file.open(path().c_str(), ios::in | ios::out);
    ASSERT_TRUE(file.is_open());
    put_all(file, "cat");
    {
        file_size_limit two_bytes(2);
        EXPECT_FALSE(file.seekg(0));
    }
    EXPECT_EQ(file.error(), EFBIG);
    EXPECT_EQ(file_bytes(), "ca");
}

TEST_F(FileStream, AFailedReadEndsTheTextWithItsReason) {
    fstream file;
    file.open("/proc/self/mem", ios::in);  // a regular file, but offset 0 is no address
    ASSERT_TRUE(file.is_open());
    char ch = '?';
    EXPECT_FALSE(file.get(ch));
    EXPECT_EQ(state_of(file), "eof fail");
    EXPECT_EQ(file.error(), EIO);
    file.close();
    EXPECT_EQ(file.error(), EIO) << "closing keeps the reason";
}

// In a folder where anyone may put a file (sticky and writable by all, as /tmp), a file is taken
// when it is the user's own or the folder owner's; another user's is refused, whatever its
// bits, and left as it was. Only root can give files to other users.
TEST_F(FileStream, InAFolderOpenToAllTakesOnlyTheUsersOrTheOwnersFile) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can make files of other users";
    }
    constexpr uid_t folder_owner = 4241;
    constexpr uid_t third_user = 4242;
    const std::string folder = path("shared");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(::chown(folder.c_str(), folder_owner, folder_owner), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
    struct owner_case {
        const char* what;
        uid_t owner;
        bool taken;
    };
    const owner_case cases[] = {
        {"the user's own", ::geteuid(), true},
        {"the folder owner's", folder_owner, true},
        {"another user's", third_user, false},
    };
    for (const owner_case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = folder + "/TEXT";
        ::unlink(text.c_str());
        { std::ofstream(text, std::ios::binary) << "elephant"; }
        ASSERT_EQ(::chmod(text.c_str(), 0666), 0);  // the bits alone would let anyone write
        ASSERT_EQ(::chown(text.c_str(), c.owner, c.owner), 0);
        fstream file;
        file.open(text.c_str(), ios::in | ios::out);
        EXPECT_EQ(file.is_open(), c.taken);
        EXPECT_EQ(file.error(), c.taken ? 0 : EACCES);
    }
}

// A FIFO is refused at once, without waiting for a writer, and left as it was.
TEST_F(FileStream, RefusesAFifoWithoutWaitingForAWriter) {
    ASSERT_EQ(::mkfifo(path().c_str(), 0644), 0);
    fstream file;
    file.open(path().c_str(), ios::in | ios::out);
    EXPECT_FALSE(file.is_open());
    EXPECT_EQ(file.error(), reason::not_regular_file);
    struct stat status {};
    ASSERT_EQ(::lstat(path().c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

}  // namespace
}  // namespace platform::testing
