// A learner's program in the habit of many books, both namespaces in: 16-bit numbers read until
// the end of input (a line that is no number skipped), counted in an unordered_map, the least and
// the greatest found from numeric_limits' sentinels, the spread from <cmath>, and the greatest
// common divisor.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <unordered_map>
#include <vector>

#include <platform/iomanip.h>
#include <platform/iostream.h>

using namespace std;
using namespace platform;

int main() {
    unordered_map<int16, int> counts;
    vector<int16> first_seen;
    int16 least = numeric_limits<int16>::max();
    int16 greatest = numeric_limits<int16>::min();
    int16 divisor = 0;
    double total = 0;
    double squares = 0;
    int16 n = 0;
    while (!cin.eof()) {
        if (!(cin >> n)) {
            cin.clear();
            cin.ignore(numeric_limits<streamsize>::max(), '\n');
            continue;
        }
        if (counts[n]++ == 0) {
            first_seen.push_back(n);
        }
        least = min(least, n);
        greatest = max(greatest, n);
        divisor = gcd(divisor, n);
        total += n;
        squares += pow(n, 2);
    }
    if (first_seen.empty()) {
        cerr << "no numbers" << endl;
        return 1;
    }
    for (const int16 value : first_seen) {
        cout << setw(6) << value << " x" << counts[value] << '\n';
    }
    int count = 0;
    for (const auto& [value, times] : counts) {
        count += times;
    }
    const double mean = total / count;
    cout << "from " << least << " to " << greatest << ", mean " << fixed << setprecision(2) << mean
         << ", spread " << sqrt(squares / count - mean * mean) << '\n';
    cout << "common divisor " << divisor << " = 0x" << hex << divisor << dec << '\n';
    cout << "square root of " << greatest << ": " << sqrt(greatest)
         << "; one more: " << greatest + 1 << endl;
    return 0;
}
