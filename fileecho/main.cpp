// fileecho: reads one word, stores it character by character at the start of the file "TEXT",
// moves back to the start and echoes the file's whole content character by character.
//
// The word overwrites only as many bytes as it has, so the echo shows it followed by whatever
// older content the file still holds.
#include <platform/fstream.h>
#include <platform/iostream.h>
#include <platform/system_error.h>

#include <cstring>

using platform::cin;
using platform::cout;
using platform::fstream;
using platform::int16;
using platform::ios;

int main() {
    char string[80];
    int16 len;
    fstream file;
    int16 i;
    char ch = 0;

    cout << "Enter a string"
         << "\n";
    cin >> string;
    len = std::strlen(string);
    file.open("TEXT", ios::in | ios::out);
    for (i = 0; i < len; i++) {
        file.put(string[i]);
    }
    file.seekg(0);
    while (file.get(ch)) {
        cout << ch;
    }

    // A file that could not be opened, written, read or closed is no success. Closing can
    // fail too (a full disk on a network file system may only say so then), so the file is
    // closed before it is checked.
    file.close();
    if (file.error() != 0) {
        platform::report_system_error("TEXT", file.error());
        return 1;
    }
    return 0;
}
