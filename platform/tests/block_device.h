// A device for tests that hands out its input in blocks of chosen sizes, as a pipe or a
// terminal may split it anywhere, and keeps its output with the size of every write: so that
// the splits and the block edges run as tables, with no file or pipe of the system.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "device.h"

namespace platform::testing {

class block_device final : public detail::device {
public:
    // Each read hands out the next of block_sizes bytes (the last size repeats; none: all
    // that is left), or fewer when the buffer has less room.
    explicit block_device(std::string_view input = {}, std::vector<std::size_t> block_sizes = {})
        : input_(input), block_sizes_(std::move(block_sizes)) {}

    long read(cell* bytes, std::size_t capacity) noexcept override {
        ++reads_;
        std::size_t count = std::min(capacity, input_.size() - place_);
        if (!block_sizes_.empty()) {
            count = std::min(count, block_sizes_[std::min(next_block_, block_sizes_.size() - 1)]);
            ++next_block_;
        }
        std::copy_n(input_.data() + place_, count, bytes);
        place_ += count;
        return static_cast<long>(count);
    }
    int write(const cell* bytes, std::size_t length) noexcept override {
        output_.append(reinterpret_cast<const char*>(bytes), length);
        writes_.push_back(length);
        return 0;
    }
    long long tell() noexcept override { return static_cast<long long>(place_); }
    int seek(long long offset) noexcept override {
        place_ = std::min(static_cast<std::size_t>(offset), input_.size());
        return 0;
    }
    long long size() noexcept override { return static_cast<long long>(input_.size()); }
    bool is_terminal() noexcept override { return terminal_; }

    // A terminal: its buffer writes out every output operation.
    void act_as_terminal() noexcept { terminal_ = true; }

    // How many reads the buffer asked for; what it wrote, and the size of each write.
    std::size_t reads() const noexcept { return reads_; }
    const std::string& output() const noexcept { return output_; }
    const std::vector<std::size_t>& writes() const noexcept { return writes_; }

private:
    std::string input_;
    std::vector<std::size_t> block_sizes_;
    std::size_t next_block_ = 0;
    std::size_t place_ = 0;
    std::size_t reads_ = 0;
    bool terminal_ = false;
    std::string output_;
    std::vector<std::size_t> writes_;
};

}  // namespace platform::testing
