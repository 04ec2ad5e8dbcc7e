// The seam for the console services (console.cpp decides with it): the terminal's own clear,
// escape sequences, key mode and the parts of a key press. The rules around them (what is
// written out first, that they act on a terminal only, the clear to send when the terminal has
// no description, how long the rest of a key may take) live in console.cpp.
#pragma once

#include <string>

namespace platform::system_console {

// --- Clearing ----------------------------------------------------------------------------

// The terminal's own clear sequence, from its description: true with the sequence (empty for a
// terminal that has none), false when the terminal has no description.
bool described_clear(int fd, std::string& sequence) noexcept;

// Lets the terminal on fd act on ECMA-48 escape sequences until end_escape_sequences is given
// what saved holds; false when it cannot.
bool begin_escape_sequences(int fd, unsigned long& saved) noexcept;
void end_escape_sequences(int fd, unsigned long saved) noexcept;

// Blanks the screen of a terminal that takes no escape sequences and puts the cursor at the
// top-left corner.
void blank_screen(int fd) noexcept;

// --- Keys ------------------------------------------------------------------------------------

// Puts the terminal on fd into key mode: no echo, no line editing, every key (Ctrl-C included)
// delivered as it is pressed, and the terminal's settings given back first should the program
// be ended or stopped meanwhile. False when it cannot, with the terminal as it was.
bool enter_key_mode(int fd) noexcept;

// Gives the terminal back the settings it had before enter_key_mode.
void leave_key_mode(int fd) noexcept;

// Waits, however long, for a key press in key mode and takes its first part (a byte, an input
// event); returns whether more of the same key may follow (the rest of an escape sequence or of
// a character, the key's release). When nothing can be taken, returns false with error set to
// the system's error (a terminal that hung up: its error for a read that cannot be made), else
// error is 0.
bool take_key_press(int fd, int& error) noexcept;

// Takes the next part of the key just pressed when it arrives within window_ms; false when
// nothing came in time, or what came belongs to another key, or the key is whole.
bool take_more_of_key(int fd, int window_ms) noexcept;

}  // namespace platform::system_console
