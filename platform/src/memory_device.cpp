/*
 * Serves a std::string as a device: reads copy out at one place, writes go in at another, and
 * neither moves the other's place. Setting a new text resets both places, and the constructor goes
 * through the same step once the mode is known. Both places stay within the text, which keeps the
 * subtractions from its size from wrapping.
 */
#include "memory_device.h"

#include <algorithm>
#include <utility>

namespace platform::detail {

memory_device::memory_device(std::string text, bool readable, writing mode)
    : readable_(readable), mode_(mode) {
    replace(std::move(text));
}

void memory_device::replace(std::string text) {
    text_ = std::move(text);
    reading_place_ = 0;
    writing_place_ = mode_ == writing::over ? 0 : text_.size();
}

// Returns 0 at the end of the text and also when the device is not readable.
long memory_device::read(cell* bytes, std::size_t capacity) noexcept {
    if (!readable_) {
        return 0;
    }
    const std::size_t count = std::min(capacity, text_.size() - reading_place_);
    text_.copy(reinterpret_cast<char*>(bytes), count, reading_place_);
    reading_place_ += count;
    return static_cast<long>(count);
}

int memory_device::write(const cell* bytes, std::size_t length) noexcept {
    if (mode_ == writing::at_end) {
        writing_place_ = text_.size();
    }
    const auto* text = reinterpret_cast<const char*>(bytes);
    // The part that overlaps existing text is replaced and the rest appended: "abc" written at
    // place 3 of "hello" gives "helabc".
    const std::size_t over = std::min(length, text_.size() - writing_place_);
    text_.replace(writing_place_, over, text, over);
    text_.append(text + over, length - over);
    writing_place_ += length;
    return 0;
}

long long memory_device::tell() noexcept {
    return static_cast<long long>(reading_place_);
}

int memory_device::seek(long long offset) noexcept {
    // Moves the reading place only; an offset past the text stops at its end.
    reading_place_ = std::min(static_cast<std::size_t>(offset), text_.size());
    return 0;
}

long long memory_device::size() noexcept {
    return static_cast<long long>(text_.size());
}

}  // namespace platform::detail
