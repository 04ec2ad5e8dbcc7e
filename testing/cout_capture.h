// Captures what the programs' cout writes during a unit test.
//
// platform::cout writes straight to descriptor 1, past C stdio and std::cout, so the capture
// happens at the descriptor: while a cout_capture lives, descriptor 1 is a temporary file.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>

#include <platform/iostream.h>

#include "test_system.h"

namespace demo_testing {

class cout_capture {
public:
    cout_capture() : file_(std::tmpfile()) {
        if (file_ == nullptr) {
            throw std::runtime_error("cout_capture: no temporary file");
        }
        std::fflush(stdout);  // the test framework's own output stays where it was going
        platform::cout.flush();
        saved_ = platform::testing::dup_fd(1);
        if (saved_ < 0 || platform::testing::dup2_fd(::fileno(file_), 1) < 0) {
            throw std::runtime_error("cout_capture: cannot redirect descriptor 1");
        }
    }
    cout_capture(const cout_capture&) = delete;
    cout_capture& operator=(const cout_capture&) = delete;
    ~cout_capture() {
        platform::cout.flush();
        platform::testing::dup2_fd(saved_, 1);
        platform::testing::close_fd(saved_);
        std::fclose(file_);
    }

    // Everything cout wrote since the capture began, each line ending in a line feed alone
    // (where the system ends a line in a carriage return too, the programs' end-to-end tests
    // check those bytes).
    std::string text() {
        platform::cout.flush();
        std::string written;
        char chunk[512];
        for (;;) {
            const auto offset = static_cast<long long>(written.size());
            const long count =
                platform::testing::read_at_fd(::fileno(file_), chunk, sizeof chunk, offset);
            if (count <= 0) {
                break;
            }
            written.append(chunk, static_cast<std::size_t>(count));
        }
        if (!platform::testing::crlf_line_ends) {
            return written;
        }
        std::string lines;
        for (std::size_t i = 0; i < written.size(); ++i) {
            if (!(written[i] == '\r' && i + 1 < written.size() && written[i + 1] == '\n')) {
                lines += written[i];
            }
        }
        return lines;
    }

private:
    std::FILE* file_;
    int saved_ = -1;
};

}  // namespace demo_testing
