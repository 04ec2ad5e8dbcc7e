#include "platform/system_error.h"

#include <cstring>
#include <string_view>

#include "device.h"
#include "platform/iostream.h"
#include "platform/textbuf.h"
#include "system_io.h"

namespace platform {

const char* describe(int error) noexcept {
    switch (error) {
        case reason::symbolic_link:
            return "Is a symbolic link";
        case reason::not_regular_file:
            return "Not a regular file";
        case reason::same_as_output:
            return "input file is output file";
        case reason::changed_while_read:
            return "File changed while it was read";
        case reason::no_access_mode:
            return "Opened neither for reading nor for writing";
        case reason::directory:
            return "Is a directory";
        case reason::other_names:
            return "Has more than one name";
        case reason::conflicting_modes:
            return "Open modes that exclude each other";
        default:
            return system_io::describe(error);
    }
}

namespace {

// Appends as much of text as fits before end, keeping room for what must follow.
char* append(char* to, const char* end, std::string_view text) {
    const std::size_t room = static_cast<std::size_t>(end - to);
    const std::size_t length = text.size() < room ? text.size() : room;
    std::memcpy(to, text.data(), length);
    return to + length;
}

// The longest start of name that fits into room bytes and ends where a character ends: never
// before a continuation byte of a UTF-8 character.
std::string_view shortened(std::string_view name, std::size_t room) {
    if (name.size() <= room) {
        return name;
    }
    std::size_t length = room;
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) {
        --length;
    }
    return name.substr(0, length);
}

// How much of room the program name keeps beside the subject: all it needs when both fit or
// when it is the shorter and fits in half; otherwise what the subject leaves, or half.
std::size_t name_room(std::size_t name, std::size_t subject, std::size_t room) {
    const std::size_t half = room / 2;
    if (name + subject <= room || name <= half) {
        return name;
    }
    return subject <= half ? room - subject : half;
}

}  // namespace

void report_system_error(const char* subject, int error) {
    cout.rdbuf()->sync();  // the transcript so far comes before the message

    // One line, written at once: "name: subject: reason", then the line end, which the buffer
    // writes out as the system's text files end a line, and the whole as a message, in the
    // characters the reader sees. The reason and the line end always arrive. When the program
    // name and the subject do not both fit, the shorter of them keeps up to half of the room
    // and the longer one is shortened to the rest, each where a character ends. Room is kept
    // for a line end that goes out as two bytes.
    char line[1023];
    char* const end = line + sizeof line;
    const std::string_view reason = describe(error);
    const std::size_t fixed = 2 + 2 + reason.size() + 1;
    const std::size_t room = fixed < sizeof line ? sizeof line - fixed : 0;
    const std::string_view name_text = system_io::program_name();
    const std::string_view subject_text = subject;
    const std::string_view name =
        shortened(name_text, name_room(name_text.size(), subject_text.size(), room));
    const std::string_view parts[] = {name, ": ",   shortened(subject_text, room - name.size()),
                                      ": ", reason, "\n"};
    char* next = line;
    for (std::string_view part : parts) {
        next = append(next, end, part);
    }
    textbuf::cell storage[sizeof line];
    detail::descriptor_device standard_error(system_io::standard_error,
                                             detail::descriptor_device::message);
    textbuf message(standard_error, storage, sizeof storage);
    message.write(line, static_cast<std::size_t>(next - line));
    message.sync();
}

}  // namespace platform
