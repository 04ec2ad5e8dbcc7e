// scalevec: reads a vector, then prints it, its product by 2 with the integer on the left, and
// the product of a fixed vector by 2 with the integer on the right.
#include <platform/console.h>

#include "vector.h"

using platform::cin;
using platform::cout;

int16 x[size] = {2, 4, 6};

int main() {
    platform::clear_screen();
    vector m;
    vector n = x;
    cout << "Enter elements of vector m "
         << "\n";
    cin >> m;
    cout << "\n";
    cout << "m = " << m << "\n";
    vector p, q;
    p = 2 * m;
    q = n * 2;
    cout << "\n";
    cout << "p = " << p << "\n";
    cout << "q = " << q << "\n";
    platform::wait_for_key();
    return 0;
}
