// twobase: stores one integer through each base class of a P and prints both with their
// product.
#include "classes.h"

int main() {
    P p;
    p.get_m(10);
    p.get_n(20);
    p.display();
    return 0;
}
