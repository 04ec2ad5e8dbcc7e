// The terminal of the page, as the program's JavaScript surroundings provide it (imports.js):
// the bytes the program writes to it, the bytes of the lines typed at it, and one key.
#pragma once

#include <cstddef>

extern "C" {

// Shows the bytes on the terminal.
void web_terminal_write(const void* bytes, std::size_t length);

// Waits until a line is typed (or the end of input) and returns at most capacity bytes of it;
// 0 at the end of input. The program is suspended meanwhile.
std::size_t web_terminal_read(void* buffer, std::size_t capacity);

// Waits for one key and takes it, unechoed.
void web_terminal_take_key();

// Copies the program's name, zero-terminated, into at most capacity bytes.
void web_program_name(char* name, std::size_t capacity);
}
