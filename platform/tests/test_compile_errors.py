"""A learner's mistakes with the platform's streams stop the build, and the first error says
what to use instead: a standard manipulator names the platform's one, a type without << or >>
says so, and a standard library's flag or open mode is no platform one. And a program with both
using namespace std and using namespace platform compiles wherever the language lets a name mean
one thing, and one that includes only the platform's headers does not pay for <string>.

Run by CTest: test_compile_errors.py <compiler> <platform include folder> [compiler flags...]
"""

import os
import subprocess
import sys
import tempfile
import unittest

COMPILER = sys.argv[1] if len(sys.argv) > 2 else "c++"
INCLUDE = sys.argv[2] if len(sys.argv) > 2 else ""
FLAGS = sys.argv[3:]

PROGRAM = """#include <iomanip>
#include <iostream>
#include <platform/fstream.h>
#include <platform/iomanip.h>
#include <platform/iostream.h>
using platform::cin;
using platform::cout;
struct thing {};
int main() {
    long x = 0;
    %s
    return static_cast<int>(x);
}
"""

# The statement, and what the first error line says.
MISTAKES = [
    ("cout << std::hex << 255;", "platform::hex"),
    ("cout << std::fixed << 2.5;", "platform::fixed"),
    ("cout << std::showpos << 2;", "platform::showpos"),
    ("cin >> std::noskipws >> x;", "platform::noskipws"),
    ("cout << 1 << std::endl;", "platform::endl"),
    ("cout << std::setw(5) << 1;", "platform::setw"),
    ("cout << std::setprecision(3) << 2.5;", "platform::setprecision"),
    ("cout << std::setfill('0') << 1;", "platform::setfill"),
    ("cin >> std::setbase(16) >> x;", "platform::setbase"),
    ("cin >> std::hex >> x;", "platform::hex"),
    ("cin >> std::ws >> x;", "platform::ws"),
    ("cout << std::boolalpha << true;", "platform::boolalpha"),
    ("cin >> std::noboolalpha >> x;", "platform::noboolalpha"),
    ("cout << std::hexfloat << 2.5;", "platform::hexfloat"),
    ("cout << std::defaultfloat << 2.5;", "platform::defaultfloat"),
    ("cout << thing{};", "cannot be written with <<"),
    ('cout << std::quoted("x");', "quoted, get_money, put_money, get_time and put_time have none"),
    ("thing t; cin >> t;", "cannot be read with >>"),
    ("cout.setf(std::ios::hex);", "setf"),
    ('cout << L"text";', "wide or Unicode text"),
    ('cout << u8"text";', "wide or Unicode text"),
    ('cout << u"text";', "wide or Unicode text"),
    ('cout << U"text";', "wide or Unicode text"),
    ("cout << L'x';", "wide or Unicode text"),
    ('platform::fstream f; f.open("TEXT", std::ios::in | std::ios::out);', "open"),
]


# The textbook's operators, written for standard C++'s streams, used with the platform's: with
# <iostream> or without it, a first error that says to write the platform's stream.
TEXTBOOK = """%s
#include <platform/iostream.h>
struct point {
    int x, y;
};
std::ostream& operator<<(std::ostream& out, const point& p) {
    return out << "(" << p.x << ", " << p.y << ")";
}
std::istream& operator>>(std::istream& in, point& p) {
    return in >> p.x >> p.y;
}
int main() {
    point p{1, 2};
    %s
    return 0;
}
"""
TEXTBOOK_CASES = [
    ("", "platform::cout << p;", "platform::ostream&"),
    ("", "platform::cin >> p;", "platform::ostream&"),  # the body of operator<< comes first
    ("#include <iostream>", "platform::cout << p;", "platform::ostream&"),
    ("#include <iostream>", "platform::cin >> p;", "platform::istream&"),
    ("#include <ostream>\n#include <istream>", "platform::cin >> p;", "platform::istream&"),
]

# A program of a book's habit: both namespaces in, beside a standard header.
BOTH_NAMESPACES = """#include <%s>
#include <cmath>
#include <string>
#include <platform/fstream.h>
#include <platform/iomanip.h>
#include <platform/iostream.h>
using namespace std;
using namespace platform;
int main() {
    long x = 0;
    %s
    return static_cast<int>(x);
}
"""

# Each with a standard header of a first course's streams but <iostream> and <iomanip>, whose
# cout and setw are standard C++'s too, which the language makes ambiguous (and <fstream>, which
# includes <iomanip> in libc++).
BOTH_NAMESPACES_HEADERS = ["ios", "sstream", "ostream", "istream", "vector"]
BOTH_NAMESPACES_STATEMENTS = [
    "cout << hex << showbase << 255 << dec << noshowbase << endl;",
    "cout << setw(6) << setfill('*') << left << 1 << right << internal << -1 << flush;",
    "cout << fixed << setprecision(2) << 2.5 << scientific << showpoint << 1.0 << ends;",
    "cout << showpos << uppercase << hex << 10 << noshowpos << nouppercase << '\\n';",
    "cout << boolalpha << true << noboolalpha << hexfloat << 1.5 << defaultfloat << 2.5;",
    "bool b; cin >> boolalpha >> b; cin.tie(nullptr); cin.tie(&cout);",
    "cin >> ws >> noskipws >> x >> skipws >> oct >> x; cerr << unitbuf << nounitbuf; clog << x;",
    "cout << setbase(16) << setiosflags(platform::ios::showbase) << resetiosflags(platform::ios::showbase) << 1;",
    "streamsize n = cin.gcount(); streamoff o = 0; cin.ignore(n + o); cout << sqrt(int16(9));",
    "string s; getline(cin, s); cout << s << int16(3) * 2;",
]

# The platform's headers alone, and a check that std::string is declared only, not defined.
LEAN_PROGRAM = """#include <platform/fstream.h>
#include <platform/iomanip.h>
#include <platform/iostream.h>
template <class T>
concept complete = requires { sizeof(T); };
static_assert(!complete<std::string>, "a platform header brought in <string>");
int main() {
    platform::cout << "Hello, world!\\n";
    %s
    return 0;
}
"""


def errors_of(statement, standard="c++20", program=PROGRAM, extra_flags=()):
    """Compiles the program with statement; returns the compiler's status and the lines that
    report an error."""
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "mistake.cpp")
        with open(source, "w") as file:
            file.write(program % statement)
        result = subprocess.run(
            [COMPILER, "-std=" + standard, "-fsyntax-only", "-I", INCLUDE, *FLAGS, *extra_flags,
             source],
            capture_output=True, text=True)
    return result.returncode, [line for line in result.stderr.splitlines() if "error" in line]


def first_error(statement):
    """The compiler's status and the first line that reports an error."""
    status, errors = errors_of(statement)
    return status, errors[0] if errors else ""


class Mistakes(unittest.TestCase):
    def test_the_right_form_compiles(self):
        status, error = first_error(
            "cout << platform::hex << platform::setw(4) << 255 << platform::endl; cin >> x;"
            " platform::ios::openmode mode = platform::ios::in | platform::ios::out;"
            " platform::fstream file(\"TEXT\", mode);")
        self.assertEqual((status, error), (0, ""))

    def test_both_using_lines_with_a_standard_header_leave_every_name_one_meaning(self):
        for header in BOTH_NAMESPACES_HEADERS:
            statements = "\n    ".join(BOTH_NAMESPACES_STATEMENTS)
            with self.subTest(header):
                status, errors = errors_of((header, statements), program=BOTH_NAMESPACES)
                self.assertEqual((status, errors[:1]), (0, []))
    def test_the_platform_headers_alone_leave_string_undefined(self):
        self.assertEqual(errors_of("", program=LEAN_PROGRAM), (0, []))

    def test_a_build_without_cxx20_stops_at_one_line_that_says_so(self):
        cases = [(standard, PROGRAM) for standard in ["c++17", "c++14"]]
        cases += [("c++17", f"#include <platform/{header}>\nint main() {{ %s }}\n")
                  for header in ["iomanip.h", "iostream.h", "fstream.h"]]
        for standard, program in cases:
            with self.subTest(standard=standard, first_line=program.splitlines()[0]):
                status, lines = errors_of("return 0;", standard, program)
                errors = [line for line in lines if "error:" in line]  # not the source shown
                self.assertNotEqual(status, 0)
                self.assertIn("needs C++20: compile with -std=c++20", errors[0])
                self.assertLessEqual(len(errors), 2, "the sentence, and the line that stops")

    def test_another_compiler_stops_at_one_line_that_says_so(self):
        # A compiler without GNU C++ (MSVC, clang-cl), as one that does not define __GNUC__.
        status, lines = errors_of("return 0;", "c++20",
                                  "#include <platform/iostream.h>\nint main() { %s }\n",
                                  ["-U__GNUC__"])
        errors = [line for line in lines if "error:" in line]
        self.assertNotEqual(status, 0)
        self.assertIn("builds with g++ or clang", errors[0])

    def test_the_public_headers_include_only_standard_headers(self):
        folder = os.path.join(INCLUDE, "platform")
        for name in sorted(os.listdir(folder)):
            with self.subTest(name), open(os.path.join(folder, name)) as header:
                for line in header:
                    if line.startswith("#include <") and "build stops here" not in line:
                        self.assertNotIn("/", line.split("<")[1].split(">")[0], line)

    def test_the_textbook_operator_on_a_platform_stream_says_to_write_the_platforms(self):
        for header, statement, said in TEXTBOOK_CASES:
            with self.subTest(header=header, statement=statement):
                status, errors = errors_of((header, statement), program=TEXTBOOK)
                self.assertNotEqual(status, 0)
                self.assertIn(said, errors[0])

    def test_the_textbook_operator_on_standard_streams_still_compiles(self):
        status, errors = errors_of(("#include <iostream>", "std::cout << p; std::cin >> p;"),
                                   program=TEXTBOOK)
        self.assertEqual((status, errors[:1]), (0, []))

    def test_each_mistake_stops_the_build_with_a_first_error_that_says_what_to_use(self):
        for statement, said in MISTAKES:
            with self.subTest(statement):
                status, error = first_error(statement)
                self.assertNotEqual(status, 0)
                self.assertIn(said, error)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + ["-v"])
