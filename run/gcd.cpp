// Euclid's algorithm with remainders.
#include "run/run.h"

void GreatestCommonDivisor(const BigNumber& a, const BigNumber& b, BigNumber& g) {
    MakeZero(g);
    BigNumber zero;
    MakeZero(zero);
    BigNumber x = a;
    BigNumber y = b;
    BigNumber quotient;
    BigNumber remainder;
    // The loop ends because zero is always canonical: a remainder of zero
    // compares equal to the canonical zero.
    while (!IsEqual(x, zero) && !IsEqual(y, zero)) {
        if (IsGreater(x, y)) {
            DivMod(x, y, quotient, remainder);
            x = remainder;
        } else {
            DivMod(y, x, quotient, remainder);
            y = remainder;
        }
    }
    // One of the two is zero: the sum is the other, in canonical form.
    AddNumbers(x, y, g);
}
