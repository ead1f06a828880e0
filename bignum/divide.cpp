// Division with remainder: long division from the top limb down, each
// quotient limb found by binary search.
//
// Why the search finds the largest digit
// --------------------------------------
// QuotientDigit(rem, q, s) wants the largest d in 0..9999 with
// d*q*B^s <= rem (B = 10000). Its caller guarantees rem < B*q*B^s, so with
// lo = 0 and hi = B the invariant
//
//     lo*q*B^s <= rem < hi*q*B^s
//
// holds at the start. Each step tests mid = (lo + hi) / 2, strictly between lo
// and hi while hi - lo >= 2: if mid*q*B^s < rem, lo moves up to mid; if it is
// greater, hi moves down to mid; either way the invariant survives and the
// interval halves, so after at most 14 steps hi = lo + 1 and lo is the digit.
// If mid*q*B^s equals rem, mid is the digit exactly; lo = hi = mid stops the
// loop and (lo + hi) / 2 = mid. The remainder after subtracting d*q*B^s is
// then below q*B^s, which is the guarantee the next lower shift needs.
//
// Why every value fits its word
// -----------------------------
// lo, hi and mid never exceed 10000, and lo + hi never exceeds 19999: all fit
// an unsigned 16-bit word. Trial products are formed by MulByDigit, whose
// 32-bit intermediate is at most 9999*9999 + 9999. Every limb stays within
// 0..9999 between operations, and inside SubShifted a limb dips to no less
// than -10000 before its borrow is settled. A trial product of a divisor of
// at most 254 limbs needs at most 255, which the record holds.
//
// LongDivide starts at the highest shift at which q fits under p, so p is
// below q*B^(shift+1) and the first digit's guarantee holds; every later digit
// inherits it from the one above.
#include "bignum/bignum.h"

void DivMod(const BigNumber& p, const BigNumber& q, BigNumber& quot, BigNumber& rem) {
    MakeZero(quot);
    MakeZero(rem);
    switch (CompareShifted(p, q, 0)) {
        case cmpGreater:
            // p > q = 0 has no quotient; refuse rather than invent one.
            if (q.word[0] == 1 && q.word[1] == 0) Fail(CodeArithmeticContract, sites::DivideByZero);
            LongDivide(p, q, quot, rem);
            break;
        case cmpLess:
            rem = p;
            break;
        case cmpEqual:
            // Also taken for 0/0: quotient 1, remainder 0.
            quot.word[1] = 1;
            break;
    }
}

void LongDivide(const BigNumber& p, const BigNumber& q, BigNumber& quot, BigNumber& rem) {
    rem = p;
    int16_t i = static_cast<int16_t>(p.word[0] - q.word[0]);
    if (CompareShifted(p, q, i) == cmpLess) --i;
    // p < q*B^(i+1) and p >= q*B^i: i + 1 limbs, the top one not 0.
    quot.word[0] = static_cast<int16_t>(i + 1);
    for (; i >= 0; --i) {
        // rem < q*B^(i+1) holds here.
        quot.word[i + 1] = static_cast<int16_t>(QuotientDigit(rem, q, i));
    }
}

int32_t QuotientDigit(BigNumber& rem, const BigNumber& q, int16_t shift) {
    uint16_t lo = 0;
    uint16_t hi = LimbBase;
    BigNumber trial;
    while (hi - 1 > lo) {
        // lo*q*B^shift <= rem < hi*q*B^shift
        const uint16_t mid = static_cast<uint16_t>((lo + hi) >> 1);
        MulByDigit(q, mid, trial);
        switch (CompareShifted(rem, trial, shift)) {
            case cmpGreater:
                lo = mid;
                break;
            case cmpLess:
                hi = mid;
                break;
            case cmpEqual:
                lo = mid;
                hi = mid;
                break;
        }
    }
    const uint16_t d = static_cast<uint16_t>((lo + hi) >> 1);
    MulByDigit(q, d, trial);
    if (CompareShifted(rem, trial, 0) == cmpGreater) {
        SubShifted(rem, trial, shift);
    } else {
        // rem equals the unshifted product: shift is 0 or both are zero, and
        // the new remainder is zero.
        SubShifted(trial, rem, shift);
        rem = trial;
    }
    return d;
}
