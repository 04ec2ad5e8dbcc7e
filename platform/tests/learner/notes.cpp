// A learner's program with a file of its own: it logs to notes.txt, appends to it on later
// runs, reads the numbers back with >> until the end, and jumps back with tellg and seekg.
#include <platform/fstream.h>
#include <platform/iostream.h>

using namespace platform;

int main() {
    ifstream before("notes.txt");
    if (!before) {
        cout << "no notes yet" << endl;
    }
    before.close();

    ofstream log("notes.txt", ios::app);
    int value = 0;
    while (cin >> value) {
        log << value << '\n';
    }
    log.close();

    ifstream notes("notes.txt");
    long total = 0;
    int count = 0;
    long second = -1;
    while (notes >> value) {
        total += value;
        if (++count == 1) {
            second = notes.tellg();
        }
    }
    cout << count << " notes, total " << total << endl;
    notes.clear();
    notes.seekg(second);
    if (notes >> value) {
        cout << "the second is " << value << endl;
    }
    return 0;
}
