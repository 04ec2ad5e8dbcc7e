// The learner workloads of bench/peers.py, each written once for every peer: the platform's
// streams, standard streams (with and without sync_with_stdio), C stdio, {fmt}'s format_to,
// and the least work, to_chars and from_chars on blocks with write and read.
//
//   peers WORKLOAD PEER COUNT [FILE]
//
// Writers write COUNT values to standard output (or FILE, for ofstream); readers read FILE or
// standard input to its end and write one line that sums what they read, so that no peer can
// skip the work.
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <platform/fstream.h>
#include <platform/iomanip.h>
#include <platform/iostream.h>

namespace {

// The same values for every peer: a small linear congruential sequence.
struct values {
    // Every run starts from this same seed, so the nth value of a kind is the same whichever peer
    // writes it.
    unsigned long long state = 25;
    // The multiplication wraps modulo 2^64, which is well defined for unsigned types. The shift
    // keeps the upper 31 bits, so the result lies between 0 and 2^31 - 1.
    unsigned next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<unsigned>(state >> 33);
    }
    // The remainder, 0 to 2000000, becomes an int before the subtraction, because in unsigned
    // arithmetic a small remainder would wrap instead of going negative. The result is -1000000 to
    // 1000000.
    int integer() { return static_cast<int>(next() % 2000001) - 1000000; }
    // Here the subtraction is unsigned and may wrap, but narrowing to short keeps the low 16 bits:
    // a remainder of 0 gives 4294934528, whose low half is 0x8000, that is -32768. The whole range
    // of a short can occur.
    short small() { return static_cast<short>(next() % 65536 - 32768); }
    // The quotient stays within about -1003.01 to 1003.01. As 997 shares no factor with 10, a
    // quotient that isn't whole has no finite decimal form, so the formatter has to round.
    double real() { return static_cast<double>(integer()) / 997.0; }
};

// The view covers a whole string literal, so data() ends in a zero byte; write_file relies on that
// when it passes data() on as a C string.
constexpr std::string_view line_text = "the quick brown fox jumps over the lazy dog 0123456789\n";

// The least work's output: a block filled and written as it fills.
class block_out {
public:
    explicit block_out(int fd) : fd_(fd) {}
    // The last, partly filled block goes out only here, so the object has to be destroyed before
    // its descriptor is closed.
    ~block_out() { flush(); }
    // Returns a place with at least n free bytes, writing out the block first if they don't fit:
    // with 65530 bytes used, room(16) flushes and returns the block's start. n may not exceed the
    // block's 65536 bytes. Nothing counts as written until commit is called, and a later room call
    // may hand out the same place again.
    char* room(std::size_t n) {
        if (used_ + n > sizeof block_) {
            flush();
        }
        return block_ + used_;
    }
    // Takes the end of the text, not its length; the pointer must come from the last room call,
    // moved past what was written there.
    void commit(char* end) { used_ = static_cast<std::size_t>(end - block_); }
    void flush() {
        if (used_ > 0 && ::write(fd_, block_, used_) < 0) {
            std::exit(1);
        }
        used_ = 0;
    }

private:
    int fd_;
    std::size_t used_ = 0;
    char block_[1 << 16];
};

// {fmt}'s output: format_to into a memory buffer, written out in blocks.
class fmt_out {
public:
    ~fmt_out() { flush(); }
    template <class... T>
    void print(fmt::format_string<T...> format, T&&... args) {
        // Appending may grow the buffer past 64 KiB, so the size is checked afterwards; block_out,
        // whose array can't grow, checks beforehand.
        fmt::format_to(std::back_inserter(buffer_), format, std::forward<T>(args)...);
        if (buffer_.size() > (1 << 16)) {
            flush();
        }
    }
    void flush() {
        if (buffer_.size() > 0 && ::write(1, buffer_.data(), buffer_.size()) < 0) {
            std::exit(1);
        }
        // Clearing sets the size to zero but keeps the memory, so later rounds need no new
        // allocation.
        buffer_.clear();
    }

private:
    fmt::memory_buffer buffer_;
};

// Right-aligns the text from begin to end in width columns, in place, and returns the new end.
// "42" in 8 columns moves to begin + 6, gets six spaces in front and ends at begin + 8. Text as
// wide or wider stays whole, as with setw. The caller must have width writable bytes at begin.
char* pad_to(char* begin, char* end, std::size_t width) {
    const auto length = static_cast<std::size_t>(end - begin);
    if (length >= width) {
        return end;
    }
    // The old and new places can overlap, so this must be memmove, and it must come before the
    // spaces are filled in over the old text.
    std::memmove(begin + width - length, begin, length);
    std::memset(begin, ' ', width - length);
    return begin + width;
}

// The peers on standard C++'s streams, with and without sync_with_stdio; "stdio" is C's.
bool standard_streams(std::string_view peer) {
    return peer == "std_nosync" || peer == "std_sync";
}

// --- Writing -----------------------------------------------------------------------------

template <class Writer>
void write_each(long count, Writer write) {
    // One generator lives through the whole loop and is passed by reference, so each call of write
    // draws the next values.
    values v;
    for (long i = 0; i < count; ++i) {
        write(v);
    }
}

int write_integers(std::string_view peer, long count, const char* workload) {
    const bool small = std::strcmp(workload, "int16") == 0;
    if (peer == "platform") {
        write_each(count, [&](values& v) {
            if (small) {
                platform::cout << platform::int16(v.small()) << '\n';
            } else {
                platform::cout << v.integer() << '\n';
            }
        });
    } else if (standard_streams(peer)) {
        write_each(count, [&](values& v) {
            if (small) {
                std::cout << v.small() << '\n';
            } else {
                std::cout << v.integer() << '\n';
            }
        });
    } else if (peer == "stdio") {
        write_each(count, [&](values& v) {
            if (small) {
                std::printf("%hd\n", v.small());
            } else {
                std::printf("%d\n", v.integer());
            }
        });
    } else if (peer == "fmt") {
        fmt_out out;
        write_each(count, [&](values& v) {
            if (small) {
                out.print("{}\n", v.small());
            } else {
                out.print("{}\n", v.integer());
            }
        });
    } else {
        // A peer name that none of the branches knows ends up here too; the other workloads treat
        // their last branch the same way.
        block_out out(1);
        write_each(count, [&](values& v) {
            // The longest text is "-1000000", 8 characters, so 16 bytes also hold the line feed
            // and to_chars can't run out of room.
            char* p = out.room(16);
            p = small ? std::to_chars(p, p + 16, v.small()).ptr
                      : std::to_chars(p, p + 16, v.integer()).ptr;
            *p++ = '\n';
            out.commit(p);
        });
    }
    return 0;
}

// Default doubles (%g with six digits), fixed with three, or a table: an integer in 8
// columns and a fixed double with two in 12.
int write_doubles(std::string_view peer, long count, std::string_view form) {
    const bool table = form == "table";
    const bool fixed = form == "fixed";
    long row = 0;
    if (peer == "platform") {
        if (fixed) {
            platform::cout << platform::fixed << platform::setprecision(3);
        }
        write_each(count, [&](values& v) {
            if (table) {
                platform::cout << platform::setw(8) << ++row << platform::setw(12)
                               << platform::fixed << platform::setprecision(2) << v.real() << '\n';
            } else {
                platform::cout << v.real() << '\n';
            }
        });
    } else if (standard_streams(peer)) {
        if (fixed) {
            // Notation and precision stay set on a stream, so once before the loop is enough.
            std::cout << std::fixed << std::setprecision(3);
        }
        write_each(count, [&](values& v) {
            if (table) {
                // A width applies only to the next value written, so setw has to be repeated for
                // both columns of each row.
                std::cout << std::setw(8) << ++row << std::setw(12) << std::fixed
                          << std::setprecision(2) << v.real() << '\n';
            } else {
                std::cout << v.real() << '\n';
            }
        });
    } else if (peer == "stdio") {
        write_each(count, [&](values& v) {
            if (table) {
                std::printf("%8ld%12.2f\n", ++row, v.real());
            } else if (fixed) {
                std::printf("%.3f\n", v.real());
            } else {
                std::printf("%g\n", v.real());
            }
        });
    } else if (peer == "fmt") {
        fmt_out out;
        write_each(count, [&](values& v) {
            if (table) {
                out.print("{:8}{:12.2f}\n", ++row, v.real());
            } else if (fixed) {
                out.print("{:.3f}\n", v.real());
            } else {
                // The "g" is needed: a plain "{}" would write the shortest text that reads back as
                // the same double, not six significant digits.
                out.print("{:g}\n", v.real());
            }
        });
    } else {
        block_out out(1);
        write_each(count, [&](values& v) {
            char* p = out.room(64);
            if (table) {
                p = pad_to(p, std::to_chars(p, p + 32, ++row).ptr, 8);
                // The second column starts where the first one ended, and pad_to needs that start
                // to count its width. Row 7 with 3.5 gives seven spaces and "7", then eight spaces
                // and "3.50", 20 characters before the line feed.
                char* number = p;
                p = pad_to(
                    number,
                    std::to_chars(number, number + 32, v.real(), std::chars_format::fixed, 2).ptr,
                    12);
            } else {
                // With an explicit precision, general gives the text of printf's %g and fixed that
                // of %.3f, so the output matches the stdio branch.
                p = std::to_chars(p, p + 64, v.real(),
                                  fixed ? std::chars_format::fixed : std::chars_format::general,
                                  fixed ? 3 : 6)
                        .ptr;
            }
            *p++ = '\n';
            out.commit(p);
        });
    }
    return 0;
}

// COUNT lines of text into FILE through a file stream.
int write_file(std::string_view peer, long count, const char* path) {
    if (peer == "platform") {
        platform::ofstream out(path);
        for (long i = 0; i < count; ++i) {
            out << line_text.data();
        }
        return out ? 0 : 1;
    }
    if (standard_streams(peer)) {
        std::ofstream out(path);
        for (long i = 0; i < count; ++i) {
            out << line_text.data();
        }
        return out ? 0 : 1;
    }
    if (peer == "stdio") {
        std::FILE* out = std::fopen(path, "w");
        for (long i = 0; i < count; ++i) {
            std::fputs(line_text.data(), out);
        }
        // fclose writes out what is still buffered, so a failure at that point shows only in its
        // result.
        return std::fclose(out) == 0 ? 0 : 1;
    }
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    {
        // The inner scope makes the destructor flush the last block before the descriptor is
        // closed below.
        block_out out(fd);
        for (long i = 0; i < count; ++i) {
            char* p = out.room(line_text.size());
            std::memcpy(p, line_text.data(), line_text.size());
            out.commit(p + line_text.size());
        }
    }
    return ::close(fd);
}

// --- Reading -----------------------------------------------------------------------------

// The least work's input: the whole of a descriptor, a block at a time, handed to scan, which
// returns where it stopped; the rest is kept for the next block.
template <class Scan>
void read_blocks(int fd, Scan scan) {
    // The 256 bytes beyond a full read hold what scan left over, so a number, word or line cut off
    // by a block's end may be at most 256 bytes long. With 6 bytes kept, the next read starts at
    // offset 6 and can end at 65542.
    static char block[(1 << 16) + 256];
    std::size_t kept = 0;
    for (;;) {
        const long count = ::read(fd, block + kept, (1 << 16));
        if (count <= 0) {
            // The added line feed completes a last token or line that the input left open, so scan
            // needs no special case for it. An error from read ends the loop in the same way as
            // the end of the input.
            block[kept] = '\n';
            scan(block, block + kept + 1, true);
            return;
        }
        char* const end = block + kept + count;
        const char* stop = scan(block, end, false);
        kept = static_cast<std::size_t>(end - stop);
        // The unfinished rest moves to the front, where the next read continues it; the two ranges
        // may overlap.
        std::memmove(block, stop, kept);
    }
}

bool separator(char c) {
    return c == ' ' || c == '\n';
}

template <class T>
int read_numbers(std::string_view peer, const char* path) {
    T sum = 0;
    long count = 0;
    T value{};
    if (peer == "platform") {
        platform::ifstream in(path);
        while (in >> value) {
            sum += value;
            ++count;
        }
    } else if (standard_streams(peer)) {
        std::ifstream in(path);
        while (in >> value) {
            sum += value;
            ++count;
        }
    } else if (peer == "stdio") {
        std::FILE* in = std::fopen(path, "r");
        // The size of T picks the conversion: int takes %d, and double, the other type main uses,
        // takes %lf. A result other than 1 means the end of the file or text that is no number.
        while (std::fscanf(in, sizeof(T) == sizeof(int) ? "%d" : "%lf", &value) == 1) {
            sum += value;
            ++count;
        }
        std::fclose(in);
    } else {
        const int fd = ::open(path, O_RDONLY);
        read_blocks(fd, [&](const char* p, const char* end, bool) {
            for (;;) {
                while (p < end && separator(*p)) {
                    ++p;
                }
                // Digits that touch the block's end may go on in the next block, so only text up
                // to the last separator is parsed. From "12 345 6" this reads 12 and 345 and
                // returns a pointer to "6", which is kept.
                const char* last_separator = end;
                while (last_separator > p && !separator(last_separator[-1])) {
                    --last_separator;
                }
                if (p >= last_separator) {
                    return p;
                }
                // from_chars skips no white space itself, which is why the separators are passed
                // over first.
                const auto [next, error] = std::from_chars(p, last_separator, value);
                if (error != std::errc{}) {
                    return p;
                }
                sum += value;
                ++count;
                p = next;
            }
        });
        ::close(fd);
    }
    // Seventeen significant digits tell any two doubles apart, so peers that read different values
    // can't hide it by rounding here.
    std::printf("%ld numbers, sum %.17g\n", count, static_cast<double>(sum));
    return 0;
}

int read_words(std::string_view peer, const char* path) {
    std::size_t letters = 0;
    long count = 0;
    std::string word;
    if (peer == "platform") {
        platform::ifstream in(path);
        while (in >> word) {
            letters += word.size();
            ++count;
        }
    } else if (standard_streams(peer)) {
        std::ifstream in(path);
        while (in >> word) {
            letters += word.size();
            ++count;
        }
    } else if (peer == "stdio") {
        std::FILE* in = std::fopen(path, "r");
        char text[256];
        // The 255 leaves room for the closing zero byte; a longer word would be counted in several
        // parts.
        while (std::fscanf(in, "%255s", text) == 1) {
            letters += std::strlen(text);
            ++count;
        }
        std::fclose(in);
    } else {
        const int fd = ::open(path, O_RDONLY);
        read_blocks(fd, [&](const char* p, const char* end, bool last) {
            for (;;) {
                while (p < end && separator(*p)) {
                    ++p;
                }
                const char* stop = p;
                while (stop < end && !separator(*stop)) {
                    ++stop;
                }
                // A word that reaches the block's end may continue in the next one, so it is kept
                // whole and scanned again from its start.
                if (stop == end && !last) {
                    return p;
                }
                // After the separators are skipped, an empty word can only mean that p has reached
                // the end.
                if (stop == p) {
                    return p;
                }
                word.assign(p, stop);
                letters += word.size();
                ++count;
                p = stop;
            }
        });
        ::close(fd);
    }
    std::printf("%ld words, %zu letters\n", count, letters);
    return 0;
}

// Lines from standard input, into a std::string or into a buffer of 256 characters.
int read_lines(std::string_view peer, bool into_buffer) {
    std::size_t letters = 0;
    long count = 0;
    std::string line;
    char buffer[256];
    if (peer == "platform") {
        if (into_buffer) {
            while (!platform::cin.eof() && platform::cin.getline(buffer, sizeof buffer)) {
                letters += std::strlen(buffer);
                ++count;
            }
        } else {
            while (getline(platform::cin, line)) {
                letters += line.size();
                ++count;
            }
        }
    } else if (standard_streams(peer)) {
        if (into_buffer) {
            // getline drops the line feed. A line of more than 255 characters sets failbit, which
            // ends the loop there.
            while (std::cin.getline(buffer, sizeof buffer)) {
                letters += std::strlen(buffer);
                ++count;
            }
        } else {
            while (std::getline(std::cin, line)) {
                letters += line.size();
                ++count;
            }
        }
    } else if (peer == "stdio") {
        if (into_buffer) {
            while (std::fgets(buffer, sizeof buffer, stdin) != nullptr) {
                // fgets keeps the line feed, so "abc\n" counts 3 letters. This expects each line,
                // the last one included, to end in a line feed and to have at most 254 characters
                // before it.
                letters += std::strlen(buffer) - 1;
                ++count;
            }
        } else {
            char* text = nullptr;
            std::size_t room = 0;
            long length = 0;
            // getline allocates the buffer, starting from the null pointer and zero size, and
            // enlarges it as needed. The same buffer serves all lines and is freed once after the
            // loop. The length includes the line feed, hence the subtraction.
            while ((length = ::getline(&text, &room, stdin)) > 0) {
                letters += static_cast<std::size_t>(length) - 1;
                ++count;
            }
            std::free(text);
        }
    } else {
        read_blocks(0, [&](const char* p, const char* end, bool) {
            for (;;) {
                const auto* stop = static_cast<const char*>(
                    std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
                // Without a further line feed the rest is an unfinished line, possibly an empty
                // one, and waits for the next block.
                if (stop == nullptr) {
                    return p;
                }
                line.assign(p, stop);
                letters += line.size();
                ++count;
                p = stop + 1;
            }
        });
        // For "a\nb\n" the scan counts two lines and then an empty one for the added line feed, so
        // 3 becomes 2; the letters need no correction. The count is right for input that ends in a
        // line feed.
        --count;  // the end's own line feed
    }
    std::printf("%ld lines, %zu letters\n", count, letters);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // COUNT must be given for the readers too, although they ignore it and read to the end.
    if (argc < 4) {
        std::fprintf(stderr, "usage: peers WORKLOAD PEER COUNT [FILE]\n");
        return 2;
    }
    const std::string_view workload = argv[1];
    const std::string_view peer = argv[2];
    const long count = std::atol(argv[3]);
    const char* file = argc > 4 ? argv[4] : "";
    if (peer == "std_nosync") {
        // This has to come before the first use of a standard stream, since its effect after input
        // or output is left to the implementation. "std_sync" keeps the default, synchronised
        // state.
        std::ios::sync_with_stdio(false);
    }
    if (workload == "int" || workload == "int16") {
        return write_integers(peer, count, argv[1]);
    }
    if (workload == "double" || workload == "fixed" || workload == "table") {
        return write_doubles(peer, count, workload);
    }
    if (workload == "ofstream") {
        return write_file(peer, count, file);
    }
    if (workload == "read_int") {
        return read_numbers<int>(peer, file);
    }
    if (workload == "read_double") {
        return read_numbers<double>(peer, file);
    }
    if (workload == "read_word") {
        return read_words(peer, file);
    }
    if (workload == "getline_string" || workload == "getline_buffer") {
        return read_lines(peer, workload == "getline_buffer");
    }
    std::fprintf(stderr, "peers: no workload %s\n", argv[1]);
    return 2;
}
