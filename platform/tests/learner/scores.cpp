// A learner's program that parses each line on its own: a name and its scores read from a string
// stream over the line (a line with something that is no score says so and counts nothing), and
// each report line made in a string stream first, so that it can be measured before it is
// written.
#include <string>

#include <platform/iomanip.h>
#include <platform/iostream.h>
#include <platform/sstream.h>

using namespace platform;

int main() {
    std::string line;
    int16 best = 0;
    std::string best_name;
    while (getline(cin, line)) {
        istringstream fields(line);
        std::string name;
        if (!(fields >> name)) {
            continue;  // an empty line
        }
        int16 total = 0;
        int16 score = 0;
        int count = 0;
        while (fields >> score) {
            total += score;
            ++count;
        }
        if (!fields.eof()) {
            cout << name << ": not a score after " << count << '\n';
            continue;
        }
        ostringstream report;
        report << left << setw(8) << name << right << setw(6) << total;
        if (count > 0) {
            report << " (" << fixed << setprecision(1) << double(total) / count << " each)";
        }
        cout << report.str() << ", " << report.str().size() << " characters\n";
        if (best_name.empty() || total > best) {
            best = total;
            best_name = name;
        }
    }
    cout << "best: " << best_name << ' ' << best << '\n';
    return 0;
}
