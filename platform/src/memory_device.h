// The memory device under a string stream: its text is a std::string, read from one place
// and written at another, as standard C++'s string streams keep a reading and a writing
// place. It has none of a text file's rules; the buffer over it is binary.
#pragma once

#include <cstddef>
#include <string>

#include "device.h"

namespace platform::detail {

class memory_device final : public device {
public:
    // How the text is written: from its start on, over what it holds, or every write at its
    // end (ios::app); with ios::ate the first write goes at the end.
    enum class writing : unsigned char { over, from_end, at_end };

    memory_device(std::string text, bool readable, writing mode);

    long read(cell* bytes, std::size_t capacity) noexcept override;
    int write(const cell* bytes, std::size_t length) noexcept override;
    long long tell() noexcept override;
    int seek(long long offset) noexcept override;
    long long size() noexcept override;
    bool is_terminal() noexcept override { return false; }

    const std::string& text() const noexcept { return text_; }
    // A new text, read from its start and written as the mode says.
    void replace(std::string text);

private:
    std::string text_;
    std::size_t reading_place_ = 0;
    std::size_t writing_place_ = 0;
    bool readable_;
    writing mode_;
};

}  // namespace platform::detail
