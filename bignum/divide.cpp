// Division with remainder: long division from the top limb down, each
// quotient limb found by binary search.
//
// Why the search finds the largest digit
// --------------------------------------
// QuotientDigit(rem, q, s) wants d = floor(rem / (q*B^s)), the largest d in
// 0..9999 with d*q*B^s <= rem (B = 10000). The search keeps the invariant
//
//     lo*q*B^s <= rem < hi*q*B^s
//
// and each step tests mid = (lo + hi) / 2, strictly between lo and hi while
// hi - lo >= 2: if mid*q*B^s < rem, lo moves up to mid; if it is greater, hi
// moves down to mid; either way the invariant survives and the interval
// shrinks, so the loop ends with hi = lo + 1 and lo is the digit. If
// mid*q*B^s equals rem, mid is the digit exactly; lo = hi = mid stops the loop
// and (lo + hi) / 2 = mid. Any starting pair that satisfies the invariant ends
// on the same digit, because only one d has d*q*B^s <= rem < (d+1)*q*B^s. The
// remainder after subtracting d*q*B^s is below q*B^s, which is the guarantee
// the next lower shift needs.
//
// Where the search starts
// -----------------------
// The caller guarantees rem < B*q*B^s, so lo = 0, hi = B is always valid; that
// is the plain search. The narrowed search starts from the leading limbs.
// Let n be q's length and X = B^(n+s-2) for n >= 2. Take the top two limbs of
// q as qt = q[n]*B + q[n-1] and the three limbs of rem above X as
// rt = rem[n+s+1]*B^2 + rem[n+s]*B + rem[n+s-1]. Then
//
//     qt*X <= q*B^s < (qt+1)*X    and    rt*X <= rem < (rt+1)*X,
//
// so rt/(qt+1) < rem/(q*B^s) < (rt+1)/qt, which gives
//
//     floor(rt/(qt+1)) <= d <= floor(rt/qt).
//
// lo = floor(rt/(qt+1)) and hi = min(floor(rt/qt) + 1, B) satisfy the
// invariant. Since q[n] >= 1, qt >= B, and rt < B*(qt+1), the two bounds
// differ by at most 2: at most two trial products remain. For n = 1 the
// estimate is exact: with rt = rem[s+2]*B + rem[s+1] and rem = rt*B^s + r,
// r < B^s, d = floor(rt/q[1]) and the search starts finished.
//
// Why every value fits its word
// -----------------------------
// lo, hi and mid never exceed 10000, and lo + hi never exceeds 19999: all fit
// an unsigned 16-bit word. rt < 10^12 needs 64 bits; it is the only value that
// does. Trial products are formed by MulByDigit, whose 32-bit intermediate is
// at most 9999*9999 + 9999. Every limb stays within 0..9999 between
// operations, and inside SubShifted a limb dips to no less than -10000 before
// its borrow is settled. A trial product of a divisor of at most 254 limbs
// needs at most 255, which the record holds.
//
// LongDivide starts at the highest shift at which q fits under p, so p is
// below q*B^(shift+1) and the first digit's guarantee holds; every later digit
// inherits it from the one above.
#include "bignum/bignum.h"

namespace {

// The binary search from a starting pair that satisfies the invariant, then
// the subtraction of the digit's product. Returns the digit.
int32_t SearchDigit(BigNumber& rem, const BigNumber& q, int16_t shift, uint16_t lo, uint16_t hi) {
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

// Limb i of n, or 0 above the record.
int64_t LimbAt(const BigNumber& n, int i) { return i < RecordWords ? n.word[i] : 0; }

}  // namespace

void DivMod(const BigNumber& p, const BigNumber& q, BigNumber& quot, BigNumber& rem) {
    MakeZero(quot);
    // Each path overwrites all of rem: LongDivide and the less path by a
    // whole copy of p, the equal path by the canonical zero.
    switch (CompareShifted(p, q, 0)) {
        case cmpGreater:
            // p > q = 0 has no quotient; refuse rather than invent one.
            if (IsZero(q)) Fail(CodeArithmeticContract, sites::DivideByZero);
            LongDivide(p, q, quot, rem);
            break;
        case cmpLess:
            rem = p;
            break;
        case cmpEqual:
            // Also taken for 0/0: quotient 1, remainder 0.
            MakeZero(rem);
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
    const int n = q.word[0];
    const int top = n + shift;
    // A zero divisor has no digit; DivMod never passes one.
    if (IsZero(q)) Fail(CodeArithmeticContract, sites::DivideByZero);
    uint16_t lo;
    uint16_t hi;
    if (n == 1) {
        const int64_t rt = LimbAt(rem, top + 1) * LimbBase + rem.word[top];
        lo = static_cast<uint16_t>(rt / q.word[1]);
        hi = static_cast<uint16_t>(lo + 1);
    } else {
        const int64_t rt =
            (LimbAt(rem, top + 1) * LimbBase + rem.word[top]) * LimbBase + rem.word[top - 1];
        const int64_t qt = int64_t{q.word[n]} * LimbBase + q.word[n - 1];
        lo = static_cast<uint16_t>(rt / (qt + 1));
        const int64_t upper = rt / qt + 1;
        hi = static_cast<uint16_t>(upper < LimbBase ? upper : LimbBase);
    }
    return SearchDigit(rem, q, shift, lo, hi);
}

int32_t QuotientDigitPlain(BigNumber& rem, const BigNumber& q, int16_t shift) {
    return SearchDigit(rem, q, shift, 0, LimbBase);
}
