// One program on two libraries: on the platform, and, built with STANDARD_STREAMS, on standard
// C++'s <iostream>, so that a test holds the platform to standard C++ wherever its reference
// promises standard behaviour. Each case, named by the first argument, reads its own input and
// writes what it saw.
#ifdef STANDARD_STREAMS
#include <iomanip>
#include <iostream>
#include <sstream>
using namespace std;
#else
#include <platform/iomanip.h>
#include <platform/iostream.h>
#include <platform/sstream.h>
using namespace platform;
#endif

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// The state in three letters (end, failed, bad) and the count of the last unformatted read.
void show_state(istream& in) {
    cout << (in.eof() ? 'e' : '-') << (in.fail() && !in.bad() ? 'f' : '-') << (in.bad() ? 'b' : '-')
         << ' ' << in.gcount() << '\n';
}

void peek_at_the_end() {
    cin.peek();
    show_state(cin);
    cout << cin.peek() << ' ';
    show_state(cin);
}

void skip_white_space_at_the_end() {
    cin >> ws;
    show_state(cin);
    cin >> ws;
    show_state(cin);
}

void get_after_a_failed_read() {
    char bytes[4];
    char c = '?';
    cin.read(bytes, 4);
    show_state(cin);
    cin.get(c);
    cout << c << ' ';
    show_state(cin);
}

void unget_after_the_end() {
    cin.get();
    cin.peek();
    cin.unget();
    show_state(cin);
    cout << static_cast<char>(cin.get()) << '\n';
    cin.get();
    cin.get();
    cin.unget();
    show_state(cin);
}

void putback_after_the_end() {
    cin.get();
    cin.peek();
    cin.putback('z');
    show_state(cin);
    cout << static_cast<char>(cin.get()) << '\n';
}

void read_bool() {
    bool value = false;
    cin >> value;
    show_state(cin);
}

void pad_internal() {
    cout << internal << setfill('*') << showbase << oct << setw(7) << 162 << '\n'
         << hex << setw(7) << 162 << '\n'
         << dec << showpos << setw(7) << 162 << '\n';
}

void read_a_long_line() {
    std::vector<char> line(70000);
    cin.getline(line.data(), static_cast<streamsize>(line.size()));
    cout << std::strlen(line.data()) << ' ';
    show_state(cin);
}

void ignore_the_rest_of_the_line() {
    int number = 0;
    cin >> number;
    cin.ignore(std::numeric_limits<streamsize>::max(), '\n');
    cin >> number;
    cout << number << ' ';
    show_state(cin);
}

void throw_at_a_failure() {
    cin.exceptions(ios::failbit);
    int number = 0;
    try {
        cin >> number;
        cout << number << '\n';
        cin >> number;
        cout << "not thrown\n";
    } catch (const ios::failure&) {
        cout << "failure: ";
        show_state(cin);
    }
    cin.clear();
    cin.exceptions(ios::goodbit);
    cin.ignore(100);
    try {
        cin.exceptions(ios::eofbit);
        cout << "not thrown\n";
    } catch (const ios::failure&) {
        cout << "failure at once: ";
        show_state(cin);
    }
}

// A number read at the very end of input, with the end of input throwing: the number is
// stored before the throw.
template <class T>
void throw_at_the_end() {
    cin.exceptions(ios::eofbit);
    T number = 1;
    try {
        cin >> number;
        cout << "not thrown\n";
    } catch (const ios::failure&) {
        cout << number << ": ";
        show_state(cin);
    }
}

void share_standard_error() {
    clog << "clog, ";
    cerr << "cerr\n";
    clog << "clog again\n";
}

// The reading and writing places of a string stream: written over the text from its start
// unless ate or app, read on from where reading stopped, both started over by str(text).
void string_stream_places() {
    ostringstream over("abc");
    over << 'X';
    ostringstream at_end("abc", ios::ate);
    at_end << 'X';
    cout << over.str() << ' ' << at_end.str() << '\n';
    stringstream appended("ab", ios::in | ios::out | ios::app);
    char c = 0;
    appended >> c;
    appended << 'Z';
    appended >> c;
    cout << appended.str() << ' ' << c << '\n';
    stringstream both("1 2 3");
    int n = 0;
    both >> n;
    both << "9";
    both >> n;
    cout << both.str() << ' ' << n << '\n';
    both.str("hello");
    both << "J";
    both.clear();
    std::string word;
    both >> word;
    cout << both.str() << ' ' << word << ' ';
    show_state(both);
}

}  // namespace

int main(int argc, char** argv) {
    const struct {
        const char* name;
        void (*run)();
    } cases[] = {
        {"peek", peek_at_the_end},
        {"get", get_after_a_failed_read},
        {"ws", skip_white_space_at_the_end},
        {"unget", unget_after_the_end},
        {"putback", putback_after_the_end},
        {"bool", read_bool},
        {"internal", pad_internal},
        {"line", read_a_long_line},
        {"ignore", ignore_the_rest_of_the_line},
        {"stderr", share_standard_error},
        {"exceptions", throw_at_a_failure},
        {"int at the end", throw_at_the_end<int>},
        {"double at the end", throw_at_the_end<double>},
        {"string stream places", string_stream_places},
    };
    for (const auto& c : cases) {
        if (argc > 1 && std::strcmp(argv[1], c.name) == 0) {
            c.run();
            return 0;
        }
    }
    return 2;
}
