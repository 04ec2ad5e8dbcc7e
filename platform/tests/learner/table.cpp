// A learner's program: numbers read until the end of input, a table with setw, a long
// product and hexadecimal, and a message on cerr when there is nothing to count.
#include <platform/iomanip.h>
#include <platform/iostream.h>

using namespace platform;

int main() {
    double x = 0;
    double total = 0;
    int16 count = 0;
    cout << "Numbers, then the end of input:" << endl;
    while (cin >> x) {
        total += x;
        ++count;
        cout << setw(3) << count << setw(9) << fixed << setprecision(2) << x << '\n';
    }
    if (count == 0) {
        cerr << "no numbers" << endl;
        return 1;
    }
    cout << "mean " << total / count << '\n';
    const int16 side = 200;
    const long area = 1L * side * side;
    cout << "area " << area << " = 0x" << hex << area << dec << ", as int16 " << side * side
         << '\n';
    return 0;
}
