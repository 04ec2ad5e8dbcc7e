// The state that every console and file stream carries: good, end of input, failed, bad; and
// the modes in which a file stream opens its file.
#pragma once

namespace platform {

class ios {
public:
    enum iostate : unsigned char { goodbit = 0, eofbit = 1, failbit = 2, badbit = 4 };

    // Combined with |: ios::in | ios::out reads and writes the same file. A file opened for
    // writing is created when absent; it is never truncated and never appended to.
    enum open_mode : unsigned char { in = 1, out = 2 };

    bool good() const noexcept { return state_ == goodbit; }
    bool eof() const noexcept { return (state_ & eofbit) != 0; }
    bool fail() const noexcept { return (state_ & (failbit | badbit)) != 0; }
    bool bad() const noexcept { return (state_ & badbit) != 0; }

    // The truth test: true while the stream is neither failed nor bad. End of input alone keeps
    // it true.
    explicit operator bool() const noexcept { return !fail(); }
    bool operator!() const noexcept { return fail(); }

    iostate rdstate() const noexcept { return state_; }
    void setstate(unsigned state) noexcept { state_ = static_cast<iostate>(state_ | state); }
    void clear(iostate state = goodbit) noexcept { state_ = state; }

protected:
    constexpr ios() noexcept = default;

private:
    iostate state_ = goodbit;
};

}  // namespace platform
