// Captures what the programs' cout writes during a unit test.
//
// platform::cout writes straight to descriptor 1, past C stdio and std::cout, so the capture
// happens at the descriptor: while a cout_capture lives, descriptor 1 is a temporary file.
#pragma once

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <stdexcept>
#include <string>

#include <platform/iostream.h>

namespace demo_testing {

// Reading at an offset: the system's own call, or on Windows a seek and a read (the runtime of
// mingw-w64 has the other POSIX names).
inline long read_at(int fd, char* buffer, unsigned length, long long offset) {
#ifdef _WIN32
    return ::_lseeki64(fd, offset, SEEK_SET) == offset ? ::_read(fd, buffer, length) : -1;
#else
    return static_cast<long>(::pread(fd, buffer, length, static_cast<off_t>(offset)));
#endif
}

class cout_capture {
public:
    cout_capture() : file_(std::tmpfile()) {
        if (file_ == nullptr) {
            throw std::runtime_error("cout_capture: no temporary file");
        }
        std::fflush(stdout);  // the test framework's own output stays where it was going
        platform::cout.flush();
        saved_ = ::dup(STDOUT_FILENO);
        if (saved_ < 0 || ::dup2(::fileno(file_), STDOUT_FILENO) < 0) {
            throw std::runtime_error("cout_capture: cannot redirect descriptor 1");
        }
    }
    cout_capture(const cout_capture&) = delete;
    cout_capture& operator=(const cout_capture&) = delete;
    ~cout_capture() {
        platform::cout.flush();
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
        std::fclose(file_);
    }

    // Everything cout wrote since the capture began, each line ending in a line feed alone
    // (where the system ends a line in a carriage return too, the programs' end-to-end tests
    // check those bytes).
    std::string text() {
        platform::cout.flush();
        std::string written;
        char chunk[512];
        long count;
        while ((count = read_at(::fileno(file_), chunk, sizeof chunk,
                                static_cast<long long>(written.size()))) > 0) {
            written.append(chunk, static_cast<std::size_t>(count));
        }
#ifdef _WIN32
        std::string lines;
        for (std::size_t i = 0; i < written.size(); ++i) {
            if (!(written[i] == '\r' && i + 1 < written.size() && written[i + 1] == '\n')) {
                lines += written[i];
            }
        }
        return lines;
#else
        return written;
#endif
    }

private:
    std::FILE* file_;
    int saved_ = -1;
};

}  // namespace demo_testing
