// cityread: reads a city name once as a word and twice as a line into a five-byte buffer and
// prints the buffer after each read. The word read leaves the end of its line unread, so the
// first line read goes on from there: usually it only takes the line feed left behind.
#include <platform/iostream.h>

using platform::cin;
using platform::cout;
using platform::int16;

int main() {
    char city[5];
    int16 size = 5;

    cout << "Enter city name : "
         << "\n";
    cin >> city;
    cout << "City Name : " << city << "\n\n";
    cout << "Enter city name again : "
         << "\n";
    cin.getline(city, size, '\n');
    cout << "City name now : " << city << "\n\n";
    cout << "Enter another city name : "
         << "\n";
    cin.getline(city, size, '\n');
    cout << "New City name : " << city << "\n\n";
    return 0;
}
