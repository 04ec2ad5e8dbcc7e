// The file stream's read-back: characters put over a file's old bytes land at offsets 0 to
// n - 1, leave every byte beyond in place, and read back after seekg(0) as the text of the
// whole file: carriage returns skipped, nothing from the first 0x1A on.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "platform/fstream.h"
#include "split_input.h"

using namespace platform;
using namespace platform::fuzzing;

namespace {

// One scratch file for the whole fuzzing run, in the system's temporary folder under a name no
// other run takes, removed at its end.
struct scratch_file {
    std::string path;
    scratch_file() {
        std::random_device random;
        for (int fd = -1; fd < 0;) {
            path = (std::filesystem::temp_directory_path() /
                    ("fstream_readback_fuzz." + std::to_string(random())))
                       .string();
            fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
            if (fd < 0 && errno != EEXIST) {
                std::abort();
            }
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    scratch_file(const scratch_file&) = delete;
    scratch_file& operator=(const scratch_file&) = delete;
    ~scratch_file() { ::unlink(path.c_str()); }

    void hold(std::string_view bytes) const {
        const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
        if (fd < 0 ||
            ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            std::abort();
        }
        ::close(fd);
    }
    std::string content() const {
        std::string bytes(2 * max_input, '\0');
        const int fd = ::open(path.c_str(), O_RDONLY);
        const ssize_t count = ::read(fd, bytes.data(), bytes.size());
        ::close(fd);
        bytes.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
        return bytes;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const scratch_file file;
    const auto [seed, bytes] = take_seed(data, size);
    const std::size_t split = bytes.empty() ? 0 : seed % (bytes.size() + 1);
    const std::string_view word = bytes.substr(0, split);
    const std::string_view old = bytes.substr(split);
    file.hold(old);

    std::string expected(word);
    if (old.size() > word.size()) {
        expected += old.substr(word.size());
    }
    std::string echoed;
    {
        fstream stream;
        stream.open(file.path.c_str(), ios::in | ios::out);
        for (char c : word) {
            stream.put(c);
        }
        stream.seekg(0);
        char ch = 0;
        while (stream) {
            stream.get(ch);
            if (stream) {
                echoed += ch;
            }
        }
        if (stream.error() != 0) {
            std::abort();
        }
    }
    if (echoed != as_text(expected) || file.content() != expected) {
        std::abort();
    }
    return 0;
}
