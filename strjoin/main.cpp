// strjoin: builds three strings, copies two of them and the join of all three into three more,
// prints those, and names the shorter of the first and the joined one.
#include <platform/console.h>

#include "string.h"

using platform::cout;

int main() {
    platform::clear_screen();
    string s1 = "Mirvex ", s2 = "BCA ", s3 = "College";
    string t1, t2, t3;
    t1 = s1;
    t2 = s2;
    t3 = s1 + s2 + s3;
    cout << "\nt1 = ";
    show(t1);
    cout << "\nt2 = ";
    show(t2);
    cout << "\nt3 = ";
    show(t3);
    cout << "\n\n\n";
    if (t1 <= t3) {
        cout << "\"";
        show(t1);
        cout << "\" smaller than \"";
        show(t3);
        cout << "\"\n";
    } else {
        cout << "\"";
        show(t3);
        cout << "\" smaller than \"";
        show(t1);
        cout << "\"\n";
    }
    platform::wait_for_key();
    return 0;
}
