// system() on WASI, which has no processes: the console's own commands, as a classic console's
// command processor ran them. "cls" and "clear" clear the screen and "pause" waits for a key
// after its prompt; any other command cannot be run (-1, ENOSYS). The words are taken without
// regard to case and to the spaces around them, as the command processor took them.
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/console.h"
#include "platform/iostream.h"

namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool same_word(std::string_view one, std::string_view two) {
    if (one.size() != two.size()) {
        return false;
    }
    for (std::size_t i = 0; i < one.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(one[i]) != lower(two[i])) {
            return false;
        }
    }
    return true;
}

void pause() {
    PLATFORM_NO_STEP();  // the console's command, no stream operation of the program's
    platform::cout << "Press any key to continue . . . ";
    platform::wait_for_key();
    platform::cout << '\n';
}

}  // namespace

extern "C" int system(const char* command) {
    if (command == nullptr) {
        return 1;  // there is a command processor, for these commands
    }
    const std::string_view word = trimmed(command);
    if (same_word(word, "cls") || same_word(word, "clear")) {
        platform::clear_screen();
        return 0;
    }
    if (same_word(word, "pause")) {
        pause();
        return 0;
    }
    errno = ENOSYS;
    return -1;
}
