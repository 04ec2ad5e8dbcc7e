// A three-element vector of 16-bit integers with overloaded operators: multiplication by an
// integer written on either side of *, and reading and writing through the stream operators.
#pragma once

#include <platform/iostream.h>

using platform::int16;
using platform::istream;
using platform::ostream;

constexpr int16 size = 3;

class vector {
public:
    int16 v[size];

    vector();
    vector(int16* x);
};

// The elements start at zero.
inline vector::vector() {
    for (int16 i = 0; i < size; i++) {
        v[i] = 0;
    }
}

// Copies the first three integers at x; also serves for vector n = x with an integer array.
inline vector::vector(int16* x) {
    for (int16 i = 0; i < size; i++) {
        v[i] = x[i];
    }
}

// The integer on the left: 2 * m.
inline vector operator*(int16 a, vector b) {
    vector c;
    for (int16 i = 0; i < size; i++) {
        c.v[i] = a * b.v[i];
    }
    return c;
}

// The integer on the right: n * 2.
inline vector operator*(vector b, int16 a) {
    vector c;
    for (int16 i = 0; i < size; i++) {
        c.v[i] = b.v[i] * a;
    }
    return c;
}

// Three integer extractions, elements 0, 1 and 2 in that order.
inline istream& operator>>(istream& din, vector& b) {
    for (int16 i = 0; i < size; i++) {
        din >> b.v[i];
    }
    return din;
}

// Vector form: (4, 8, 12).
inline ostream& operator<<(ostream& dout, vector& b) {
    dout << "(" << b.v[0];
    for (int16 i = 1; i < size; i++) {
        dout << ", " << b.v[i];
    }
    dout << ")";
    return dout;
}
