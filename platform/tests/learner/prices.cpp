// A learner's program that takes the locale of its user, as a program that shows dates or
// money in the user's language does: the numbers it reads and writes keep their point, where
// the C library's own writing follows the locale.
#include <clocale>
#include <cstdio>

#include <platform/iomanip.h>
#include <platform/iostream.h>

using namespace platform;

int main() {
    std::setlocale(LC_ALL, "");
    double price = 0;
    while (cin >> price) {
        char c_library[32];
        std::snprintf(c_library, sizeof c_library, "%.2f", price);
        cout << price << ' ' << fixed << setprecision(2) << price << " (printf: " << c_library
             << ")\n";
        cout.unsetf(ios::fixed);
        cout.precision(6);
    }
    return 0;
}
