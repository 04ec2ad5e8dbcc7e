// The string streams: a buffer over the memory device, with no text rule.
#include "platform/sstream.h"

#include <cstddef>

#include "memory_device.h"
#include "textbuf_control.h"

namespace platform::detail {

namespace {

constexpr std::size_t capacity = 512;

memory_device::writing writing_for(ios::open_mode mode) {
    if ((mode & ios::app) != 0) {
        return memory_device::writing::at_end;
    }
    return (mode & ios::ate) != 0 ? memory_device::writing::from_end : memory_device::writing::over;
}

}  // namespace

struct string_parts {
    string_parts(const std::string& text, ios::open_mode mode)
        : device(text, (mode & ios::in) != 0, writing_for(mode)),
          writable((mode & (ios::out | ios::app)) != 0) {}
    memory_device device;
    bool writable;
    textbuf::cell storage[capacity];
};

string_stream_base::string_stream_base(const std::string& text, ios::open_mode mode)
    : parts_(new string_parts(text, mode)) {
    start_over();
    init(buffer_);
}

// The buffer on the device, with nothing read ahead or pending: a string has none of a text
// file's rules, and a stream that does not write fails at its first character written.
void string_stream_base::start_over() noexcept {
    textbuf_control buffer(buffer_);
    buffer.attach(&parts_->device);
    buffer.set_storage(parts_->storage, capacity);
    buffer.set_binary(true);
    buffer.set_read_only(!parts_->writable);
}

string_stream_base::~string_stream_base() {
    delete parts_;
}

std::string string_stream_base::str() const {
    rdbuf()->sync();  // what the buffer still holds is part of the text
    return parts_->device.text();
}

void string_stream_base::str(const std::string& text) {
    PLATFORM_STEP("str", *this);
    start_over();
    parts_->device.replace(text);
}

}  // namespace platform::detail
