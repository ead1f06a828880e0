// Euclid's algorithm with remainders.
#include <utility>

#include "run/run.h"

void GreatestCommonDivisor(const BigNumber& a, const BigNumber& b, BigNumber& g) {
    MakeZero(g);
    BigNumber first = a;
    BigNumber second = b;
    BigNumber spare;
    BigNumber quotient;
    // x and y are the two working values. The larger is replaced by its
    // remainder modulo the smaller (y when they are equal); the remainder is
    // built in the spare record, which then takes the replaced value's place,
    // so no record is copied per step.
    BigNumber* x = &first;
    BigNumber* y = &second;
    BigNumber* remainder = &spare;
    // The loop ends because zero is always canonical: a remainder of zero is
    // the canonical zero.
    while (!IsZero(*x) && !IsZero(*y)) {
        if (CompareShifted(*x, *y, 0) == cmpGreater) {
            DivMod(*x, *y, quotient, *remainder);
            std::swap(x, remainder);
        } else {
            DivMod(*y, *x, quotient, *remainder);
            std::swap(y, remainder);
        }
    }
    // One of the two is zero: the sum is the other, in canonical form.
    AddNumbers(*x, *y, g);
}
