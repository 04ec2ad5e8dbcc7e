// The file stream on every system: a word stored over the start of a file and the whole text
// read back by the text rules, one position for both directions, and the one position a
// text stream can name; and what may not be opened at all, refused before a byte is read or
// written, with the platform's own reason.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>
#include <platform/fstream.h>
#include <platform/system_error.h>

#include "file_stream_fixture.h"
#include "scratch_io.h"
#include "test_system.h"

namespace platform::testing {
namespace {

TEST_F(FileStream, StoresOverTheStartEchoesTheWhole) {
    struct row {
        std::string before, word, after, echo;
    };
    const row rows[] = {
        {"elephant", "cat", "catphant", "catphant"},
        {"cat", "elephant", "elephant", "elephant"},
        {"abc", "", "abc", "abc"},
        {"", "", "", ""},
        {"abc\r\ndef\r\n", "xy", "xyc\r\ndef\r\n", "xyc\ndef\n"},
        {"ab\x1a tail", "x", "xb\x1a tail", "xb"},
        {"old", "\x1a\xff",
         "\x1a\xff"
         "d",
         ""},
        {std::string(100000, 'o') + "\r\n", "new", "new" + std::string(99997, 'o') + "\r\n",
         "new" + std::string(99997, 'o') + "\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE("before \"" + r.before.substr(0, 20) + "\", word \"" + r.word + "\"");
        make_file(r.before);
        fstream file;
        file.open(path().c_str(), ios::in | ios::out);
        put_all(file, r.word);
        EXPECT_TRUE(file.seekg(0));
        EXPECT_EQ(read_all(file), r.echo);
        EXPECT_EQ(state_of(file), "eof fail");
        EXPECT_EQ(file.error(), 0);
        file.close();
        EXPECT_EQ(file_bytes(), r.after);
    }
}

// One position serves both directions: a write lands where reading stopped, and a read goes on
// where writing stopped, with no seek in between.
TEST_F(FileStream, ReadingAndWritingShareOnePosition) {
    make_file("abcdef");
    fstream file;
    file.open(path().c_str(), ios::in | ios::out);
    char ch = 0;
    file.get(ch).get(ch);
    EXPECT_EQ(ch, 'b');
    file.put('X');
    file.get(ch);
    EXPECT_EQ(ch, 'd');
    file.put('Y');
    file.close();
    EXPECT_EQ(file_bytes(), "abXdYf");
}

// The two directions are one stream: one state and one format, whichever part, or the ios they
// share, a member is reached through.
TEST_F(FileStream, BothDirectionsHaveOneStateAndFormat) {
    make_file("12 34");
    fstream file(path(), ios::in | ios::out);
    istream& in = file;
    ostream& out = file;
    ios& both = file;
    out << hex;
    int n = 0;
    in >> n;
    EXPECT_EQ(n, 0x12) << "read in the base set through the output part";
    in.setstate(ios::failbit);
    EXPECT_TRUE(out.fail());
    EXPECT_TRUE(file.fail());
    both.clear();
    EXPECT_TRUE(in.good());
    out.width(5);
    EXPECT_EQ(in.width(), 5);
    file.fill('*');
    EXPECT_EQ(out.fill(), '*');
}

// Another process shortens the file between a read and a write: the write may not land where
// reading stopped when the file no longer reaches there, which would leave a gap of zero
// bytes before it. It fails the stream with the reason, the close says so too, and the file
// stays as the other process left it.
TEST_F(FileStream, AWriteWhereTheFileNoLongerReachesFails) {
    struct row {
        const char* what;
        std::string before;
        int taken;
        std::uintmax_t shortened_to;
        std::string after;
        bool written;
    };
    const row rows[] = {
        {"CR LF, emptied", "ab\r\ncd\r\n", 1, 0, "", false},
        {"shortened before the place", "abcdef", 2, 1, "a", false},
        {"the whole block taken, then emptied", "abc", 3, 0, "", false},
        {"shortened to the place itself: no gap", "abcdef", 2, 2, "abX", true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        make_file(r.before);
        fstream file(path(), ios::in | ios::out);
        file.ignore(r.taken);
        std::filesystem::resize_file(path(), r.shortened_to);
        file.put('X');
        EXPECT_EQ(file.bad(), !r.written);
        file.close();
        EXPECT_EQ(file.fail(), !r.written);
        EXPECT_EQ(file.error(), r.written ? 0 : reason::changed_while_read);
        EXPECT_EQ(file_bytes(), r.after);
    }
}

// A position past 4 GiB, in a sparse file that takes no room on disk, is the byte offset it
// is: a 32-bit position would wrap at 2 GiB, and read -1, the failure value, at 4 GiB - 1.
TEST_F(FileStream, PositionsReachPastFourGibibytes) {
    if (!has_large_files) {
        GTEST_SKIP() << "no file beyond 4 GiB on this system";
    }
    constexpr streampos gib = streampos{1} << 30;
    constexpr streampos far = 5 * gib + 7;
    make_file("start");
    std::error_code error;
    std::filesystem::resize_file(path(), far, error);
    if (error) {
        GTEST_SKIP() << "no sparse file of 5 GiB can be made here: " << error.message();
    }
    fstream file(path(), ios::in | ios::out);
    EXPECT_EQ(file.seekg(0, ios::end).tellg(), far);
    for (const streampos place : {3 * gib, 4 * gib - 1, 4 * gib + 1}) {
        SCOPED_TRACE(place);
        EXPECT_EQ(file.seekg(place).tellg(), place);
        EXPECT_EQ(file.get(), 0);
        EXPECT_EQ(file.tellg(), place + 1);
    }
    file.seekp(far - 2);
    file << "end";
    EXPECT_EQ(file.tellp(), far + 1);
    file.seekg(-4, ios::cur);
    std::string tail;
    EXPECT_TRUE(file >> tail);
    EXPECT_EQ(tail, std::string(1, '\0') + "end");
    file.close();
    EXPECT_EQ(file.error(), 0);
    EXPECT_EQ(std::filesystem::file_size(path()), static_cast<std::uintmax_t>(far + 1));
}

// Only an ordinary file is opened; anything else is refused and left as it was.
TEST_F(FileStream, RefusesWhatIsNotAnOrdinaryFile) {
    struct refusal {
        const char* what;
        std::string name;
        int reason;
        const char* words;
    };
    std::filesystem::create_directory(path("folder"));
    const refusal cases[] = {
        {"a folder", path("folder"), reason::directory, "Is a directory"},
        {"the null device", null_device, reason::not_regular_file, "Not a regular file"},
    };
    for (const refusal& c : cases) {
        if (c.name.empty()) {
            continue;  // no null device on this system
        }
        SCOPED_TRACE(c.what);
        fstream file;
        file.open(c.name.c_str(), ios::in | ios::out);
        EXPECT_FALSE(file.is_open());
        EXPECT_EQ(state_of(file), "bad");
        EXPECT_EQ(file.error(), c.reason);
        EXPECT_STREQ(describe(file.error()), c.words);
    }
}

// A link is refused whatever it leads to, and nothing it leads to is created or changed.
TEST_F(FileStream, RefusesEveryLink) {
    make_file("secret");
    struct link {
        const char* what;
        std::filesystem::path target;
    };
    const link cases[] = {
        {"a link to a file", path()},
        {"a link to nothing", path("MISSING")},
        {"a link to a device", null_device},
    };
    for (const link& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path name = path("link");
        std::error_code error;
        std::filesystem::remove(name, error);
        std::filesystem::create_symlink(c.target, name, error);
        if (error || !std::filesystem::is_symlink(std::filesystem::symlink_status(name))) {
            GTEST_SKIP() << "no symbolic link can be made here (wine 8 reports success and makes "
                            "none; Windows needs the right to, or developer mode)";
        }
        fstream file;
        file.open(name.string().c_str(), ios::in | ios::out);
        EXPECT_FALSE(file.is_open());
        EXPECT_EQ(file.error(), reason::symbolic_link);
        EXPECT_STREQ(describe(file.error()), "Is a symbolic link");
    }
    EXPECT_EQ(file_bytes(), "secret");
    EXPECT_FALSE(std::filesystem::exists(path("MISSING"))) << "a dangling link creates nothing";
}

// A file is written only where it may be: one without any right to write is read-only for
// every user, an administrator too; one with a second name would change under that name too.
// The file is left as it was.
TEST_F(FileStream, RefusesToWriteAFileThatMayNotBeWritten) {
    if (!has_permission_bits) {
        GTEST_SKIP() << "no permission bits on this system";
    }
    struct refusal {
        const char* what;
        void (*make)(const std::string& path, const std::string& other);
        int reason;
    };
    const refusal cases[] = {
        {"without a right to write",
         [](const std::string& path, const std::string&) {
             using std::filesystem::perms;
             std::filesystem::permissions(
                 path, perms::owner_read | perms::group_read | perms::others_read);
         },
         access_denied},
        {"with a second name",
         [](const std::string& path, const std::string& other) {
             std::filesystem::create_hard_link(path, other);
         },
         reason::other_names},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code error;
        std::filesystem::remove(path(), error);
        std::filesystem::remove(path("OTHER"), error);
        make_file("elephant");
        c.make(path(), path("OTHER"));
        fstream file;
        file.open(path().c_str(), ios::in | ios::out);
        EXPECT_FALSE(file.is_open());
        EXPECT_EQ(state_of(file), "bad");
        EXPECT_EQ(file.error(), c.reason);
        EXPECT_EQ(file_bytes(), "elephant");
        std::filesystem::permissions(path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, error);
    }
}

TEST_F(FileStream, RefusesStandardOutputsOwnFile) {
    if (!has_descriptor_copies) {
        GTEST_SKIP() << "standard output cannot be pointed at a file on this system";
    }
    make_file("old");
    std::fflush(stdout);
    const int saved = dup_fd(1);
    std::FILE* output = std::fopen(path().c_str(), "ab");
    ASSERT_NE(output, nullptr);
    dup2_fd(::fileno(output), 1);
    std::fclose(output);
    fstream file;
    file.open(path().c_str(), ios::in | ios::out);
    dup2_fd(saved, 1);
    close_fd(saved);
    EXPECT_FALSE(file.is_open());
    EXPECT_EQ(file.error(), reason::same_as_output);
    EXPECT_STREQ(describe(file.error()), "input file is output file");
    EXPECT_EQ(file_bytes(), "old");
}

// A report with a long subject keeps its reason and its line end: the subject is what gets
// shortened, where a character ends, to what fits in one line of at most 1,023 bytes (before
// the system's line end). Where reports go out in another code page than UTF-8, only the
// subject of ASCII letters comes back byte for byte.
TEST(SystemError, ALongSubjectIsShortenedNeverTheReason) {
    if (!has_descriptor_copies) {
        GTEST_SKIP() << "standard error cannot be pointed at a file on this system";
    }
    const std::string line_end = crlf_line_ends ? "\r\n" : "\n";
    const std::string tail = std::string(": ") + describe(reason::directory) + line_end;
    std::string letters;
    for (int i = 0; i < 600; ++i) {
        letters += "\xc3\xa9";  // é, two bytes
    }
    // A cut at either byte of an é.
    for (const std::string& subject : {std::string(1100, 's'), letters, "x" + letters}) {
        SCOPED_TRACE(subject.substr(0, 3));
        const int saved = dup_fd(2);
        const int file = nameless_file();
        ASSERT_GE(dup2_fd(file, 2), 0);
        report_system_error(subject.c_str(), reason::directory);
        ASSERT_GE(dup2_fd(saved, 2), 0);
        close_fd(saved);
        const std::string message = content_of(file);
        close_fd(file);
        ASSERT_GE(message.size(), tail.size());
        EXPECT_EQ(message.substr(message.size() - tail.size()), tail) << message;
        EXPECT_LE(message.size() - line_end.size(), 1022u);
        const bool ascii = subject[0] == 's';
        if (!messages_in_utf8 && !ascii) {
            continue;
        }
        EXPECT_GT(message.size(), 900u) << "shortened no more than needed";
        const std::size_t start = message.find(": ") + 2;
        const std::string kept = message.substr(start, message.size() - tail.size() - start);
        EXPECT_EQ(subject.substr(0, kept.size()), kept);
        EXPECT_NE(static_cast<unsigned char>(subject[kept.size()]) & 0xC0, 0x80)
            << "cut where a character ends";
    }
}

}  // namespace
}  // namespace platform::testing
