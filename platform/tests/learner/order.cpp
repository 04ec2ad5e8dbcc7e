// A learner's program that writes to cout, cerr and clog in turn: on one pipe the text of cout
// comes out before each message of cerr, and clog's, which shares standard error, after cout's
// and before cerr's.
#include <platform/iostream.h>

using namespace platform;

int main() {
    cout << "one\n";
    cerr << "two\n";
    cout << "three\n";
    clog << "four\n";
    cout << "five\n";
    cerr.put('6').put('\n');
    return 0;
}
