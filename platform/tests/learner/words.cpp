// A learner's program: a name as a whole line, then words counted into std::strings, and
// characters counted with get.
#include <platform/iostream.h>

#include <string>

using namespace platform;

int main() {
    std::string name;
    cout << "Your name: ";
    getline(cin, name);
    cout << "Hello, " << name << "!\n";
    std::string word;
    std::string longest;
    int words = 0;
    while (cin >> word && word != "end") {
        ++words;
        if (word.size() > longest.size()) {
            longest = word;
        }
    }
    cout << words << " words, the longest " << longest << '\n';
    int letters = 0;
    for (int c = cin.get(); c != EOF; c = cin.get()) {
        letters += c >= 'a' && c <= 'z';
    }
    cout << letters << " small letters after end\n";
    return 0;
}
