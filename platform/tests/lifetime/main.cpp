// A program whose objects print as they are destroyed: a global of another file and a
// function-local static. Their text must reach standard output after main's own.
#include <platform/iostream.h>

#include "announcer.h"

int main() {
    static announcer local{"local static destroyed\n"};
    platform::cout << "main returns\n";
    return 0;
}
