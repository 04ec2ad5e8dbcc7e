// Captures what the programs' cout writes during a unit test.
//
// platform::cout writes straight to descriptor 1, past C stdio and std::cout, so the capture
// happens at the descriptor: while a cout_capture lives, descriptor 1 is a temporary file.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include <platform/iostream.h>

namespace demo_testing {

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

    // Everything cout wrote since the capture began.
    std::string text() {
        platform::cout.flush();
        std::string written;
        char chunk[512];
        ssize_t count;
        while ((count = ::pread(::fileno(file_), chunk, sizeof chunk,
                                static_cast<off_t>(written.size()))) > 0) {
            written.append(chunk, static_cast<std::size_t>(count));
        }
        return written;
    }

private:
    std::FILE* file_;
    int saved_ = -1;
};

}  // namespace demo_testing
