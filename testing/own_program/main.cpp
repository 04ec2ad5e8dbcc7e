// A learner's own program on the installed platform: a cleared screen, two 16-bit integers and
// their sum.
#include <platform/console.h>
#include <platform/iostream.h>

using platform::cin;
using platform::cout;
using platform::int16;

int main() {
    platform::clear_screen();
    int16 a = 0;
    int16 b = 0;
    cout << "Enter two integers: ";
    cin >> a >> b;
    cout << a << " + " << b << " = " << a + b << "\n";
    return 0;
}
