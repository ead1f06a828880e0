// Division with remainder: long division from the top limb down. Each
// quotient limb is read off the leading limbs and subtracted in one fused
// pass; the binary search over 0..9999 stays as the plain reference.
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
// The fast digit: an estimate and one fused pass
// ------------------------------------------------
// The caller guarantees rem < B*q*B^s, so lo = 0, hi = B is always valid;
// that is the plain search, QuotientDigitPlain, kept as the reference.
// QuotientDigit instead reads the digit off the leading limbs. Let n be q's
// length and X = B^(n+s-3) (a fraction when n + s < 3). Take the top
// three limbs of q as qt = q[n]*B^2 + q[n-1]*B + q[n-2] and the four limbs of
// rem from index n+s+1 down as rt = rem[n+s+1]*B^3 + ... + rem[n+s-2], where
// a limb below index 1 is read as 0. Then
//
//     qt*X <= q*B^s < (qt+1)*X    and    rt*X <= rem < (rt+1)*X,
//
// so rt/(qt+1) < rem/(q*B^s) < (rt+1)/qt, which gives
//
//     e = floor(rt/(qt+1)) <= d <= floor(rt/qt).
//
// Since q[n] >= 1, qt >= B^2, and the guarantee gives rt < B*(qt+1), so
// rt/qt - rt/(qt+1) = rt/(qt*(qt+1)) < B/qt <= 1/B: the two bounds differ by
// at most 1, and d is e or e + 1. When q has at most three limbs, qt*X is q*B^s
// itself; then d*qt <= rt < (d+1)*qt and e = floor(rt/qt) = d is taken
// instead. The digit e*q*B^s is subtracted from rem in
// one pass that multiplies and subtracts limb by limb; it cannot go below
// zero, since e <= d. If what is left is still at least q*B^s, d = e + 1 and q
// is subtracted once more. The remainder is then below q*B^s.
//
// A divisor of one limb takes short division instead: one pass from the
// dividend's top limb down, carrying r < q[1] into the next limb, so that
// r*B + limb < q[1]*B fits 32 bits and its quotient is one limb. Every
// quotient limb and the final remainder are exactly those of long division.
//
// Why every value fits its word
// -----------------------------
// lo, hi and mid never exceed 10000, and lo + hi never exceeds 19999: all fit
// an unsigned 16-bit word. rt < 10^16 needs 64 bits, and so do qt and the
// bounds. The fused pass takes two limbs at a time, a digit below 10^8, and
// digit*e + carry is below 10^12 in 64 bits; the carry stays below 10^4. Trial
// products are formed by MulByDigit, whose 32-bit intermediate is at most
// 9999*9999 + 9999. Every limb stays within 0..9999 between operations, and
// inside SubShifted a limb dips to no less than -10000 before its borrow is
// settled. A trial product of a divisor of at most 254 limbs needs at most
// 255, which the record holds.
//
// LongDivide starts at the highest shift at which q fits under p, so p is
// below q*B^(shift+1) and the first digit's guarantee holds; every later digit
// inherits it from the one above.
#include "bignum/bignum.h"

int32_t QuotientDigitPlain(BigNumber& rem, const BigNumber& q, int16_t shift) {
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

namespace {

// Limb i of n, or 0 below index 1 and above the record.
int64_t LimbAt(const BigNumber& n, int i) { return i >= 1 && i < RecordWords ? n.word[i] : 0; }

// One digit of the fused pass, in base `base` (B or B^2): returns
// have - (digit*e + carry) mod base, borrowing from the next digit when that
// goes below zero, and leaves in carry what the next digit must give up.
// Limbs are never negative, so all of it is unsigned.
uint32_t TakeMultiple(uint64_t have, uint64_t digit, uint32_t e, uint64_t base, uint64_t& carry) {
    const uint64_t product = digit * e + carry;
    carry = product / base;
    const uint64_t low = product - carry * base;
    if (have >= low) return static_cast<uint32_t>(have - low);
    ++carry;
    return static_cast<uint32_t>(have + base - low);
}

// rem := rem - e*q*B^shift in one pass, 0 <= e <= 9999, two limbs at a time
// as one digit below B^2. The caller guarantees the result is not negative,
// so rem's limbs above q's top limb moved up hold no more than the last
// carry; the bound keeps a broken guarantee inside the record. Leaves rem
// canonical.
void SubtractMultiple(BigNumber& rem, const BigNumber& q, int16_t shift, uint32_t e) {
    constexpr uint64_t PairBase = uint64_t{LimbBase} * LimbBase;
    const int n = q.word[0];
    const int top = rem.word[0];
    int16_t* r = rem.word + shift;
    auto limb = [](int16_t w) { return static_cast<uint64_t>(w); };
    // digit*e + carry is at most (10^8 - 1)*9999 + 10^4 < 10^12, and the
    // carry stays below 10^4.
    uint64_t carry = 0;
    int i = 1;
    for (; i + 1 <= n; i += 2) {
        const uint32_t v =
            TakeMultiple(limb(r[i]) + limb(r[i + 1]) * LimbBase,
                         limb(q.word[i]) + limb(q.word[i + 1]) * LimbBase, e, PairBase, carry);
        r[i] = static_cast<int16_t>(v % LimbBase);
        r[i + 1] = static_cast<int16_t>(v / LimbBase);
    }
    // The last limb of an odd length on its own.
    if (i == n)
        r[i] = static_cast<int16_t>(TakeMultiple(limb(r[i]), limb(q.word[i]), e, LimbBase, carry));
    for (int k = n + shift + 1; carry != 0 && k <= top; ++k) {
        int64_t v = rem.word[k] - static_cast<int64_t>(carry);
        carry = 0;
        if (v < 0) {
            v += LimbBase;
            carry = 1;
        }
        rem.word[k] = static_cast<int16_t>(v);
    }
    int j = top;
    while (j > 1 && rem.word[j] == 0) --j;
    rem.word[0] = static_cast<int16_t>(j);
}

// quot := p div q and rem := p mod q for a one-limb q > 0 and p > q, by short
// division; quot arrives as the canonical zero.
void ShortDivide(const BigNumber& p, int32_t q, BigNumber& quot, BigNumber& rem) {
    const int length = p.word[0];
    int32_t r = 0;
    for (int i = length; i >= 1; --i) {
        // r < q, so r*B + limb < q*B <= 10^8 and the digit is below B.
        const int32_t t = r * LimbBase + p.word[i];
        const int32_t digit = t / q;
        r = t - digit * q;
        quot.word[i] = static_cast<int16_t>(digit);
    }
    int j = length;
    while (j > 1 && quot.word[j] == 0) --j;
    quot.word[0] = static_cast<int16_t>(j);
    MakeZero(rem);
    rem.word[1] = static_cast<int16_t>(r);
}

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
    if (q.word[0] == 1) {
        if (q.word[1] == 0) Fail(CodeArithmeticContract, sites::DivideByZero);
        ShortDivide(p, q.word[1], quot, rem);
        return;
    }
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
    // A zero divisor has no digit; DivMod never passes one.
    if (IsZero(q)) Fail(CodeArithmeticContract, sites::DivideByZero);
    // The same limits as the digit products and subtractions of the search.
    if (n > OperandLimbs) Fail(CodeArithmeticContract, sites::MulOperand);
    if (shift < 0 || n + shift > MaxLimbs) Fail(CodeArithmeticContract, sites::SubOperand);
    const int top = n + shift;
    int64_t rt = 0;
    for (int i = top + 1; i >= top - 2; --i) rt = rt * LimbBase + LimbAt(rem, i);
    int64_t qt = 0;
    for (int i = n; i >= n - 2; --i) qt = qt * LimbBase + LimbAt(q, i);
    // A divisor of at most three limbs is read whole, and then e = d exactly.
    uint32_t e = static_cast<uint32_t>(n <= 3 ? rt / qt : rt / (qt + 1));
    if (e > 0) SubtractMultiple(rem, q, shift, e);
    if (CompareShifted(rem, q, shift) != cmpLess) {
        SubShifted(rem, q, shift);
        ++e;
    }
    return static_cast<int32_t>(e);
}
