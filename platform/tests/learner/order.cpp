// A learner's program that writes to cout, cerr and clog in turn: on one pipe the text of cout
// comes out before each message of cerr, and clog's, which shares standard error, after cout's
// and before cerr's; and so it stays once streams of its own on those buffers set ties of
// their own.
#include <platform/iostream.h>

using namespace platform;

int main() {
    cout << "one\n";
    cerr << "two\n";
    cout << "three\n";
    clog << "four\n";
    cout << "five\n";
    cerr.put('6').put('\n');
    {
        ostream quiet(*cerr.rdbuf());
        quiet.tie(nullptr);
        ostream chained(*cout.rdbuf());
        chained.tie(&clog);
    }
    cout << "seven\n";
    clog << "eight\n";
    cerr << "nine\n";
    return 0;
}
