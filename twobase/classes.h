// A class derived from two base classes: M and N each contribute one 16-bit integer and a
// member function that stores it; P, derived from both, prints the two and their product.
#pragma once

#include <platform/iostream.h>

using platform::int16;

class M {
protected:
    int16 m;

public:
    void get_m(int16 x);
};

class N {
protected:
    int16 n;

public:
    void get_n(int16 y);
};

class P : public M, public N {
public:
    void display();
};

inline void M::get_m(int16 x) {
    m = x;
}

inline void N::get_n(int16 y) {
    n = y;
}

// The product is a 16-bit product: it keeps the low 16 bits, so 200 * 200 prints -25536.
inline void P::display() {
    platform::cout << "m = " << m << "\n";
    platform::cout << "n = " << n << "\n";
    platform::cout << "m * n = " << m * n << "\n";
}
