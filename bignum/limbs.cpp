// Addition, multiplication by one limb-sized factor, subtraction of a number
// moved up by whole limbs, and the combination of two numbers by a matrix of
// cofactors. Each checks its operands against the record before it writes
// anything.
#include <cstring>

#include "bignum/bignum.h"

void AddNumbers(BigNumber a, BigNumber b, BigNumber& out) {
    const int m = a.word[0] > b.word[0] ? a.word[0] : b.word[0];
    if (m > OperandLimbs) Fail(CodeArithmeticContract, sites::AddOperand);
    std::memset(out.word, 0, sizeof out.word);
    for (int i = 1; i <= m; ++i) {
        // out.word[i] holds the previous carry; the sum is at most 19999.
        const int t = out.word[i] + a.word[i] + b.word[i];
        out.word[i + 1] = static_cast<int16_t>(t / LimbBase);
        out.word[i] = static_cast<int16_t>(t % LimbBase);
    }
    out.word[0] = static_cast<int16_t>(out.word[m + 1] != 0 ? m + 1 : m);
}

void MulByDigit(const BigNumber& p, int32_t factor, BigNumber& out) {
    const int length = p.word[0];
    if (length > OperandLimbs || factor < 0 || factor >= LimbBase) {
        Fail(CodeArithmeticContract, sites::MulOperand);
    }
    if (factor == 1) {
        out = p;  // a whole-record copy keeps the words above the length at 0
        return;
    }
    std::memset(out.word, 0, sizeof out.word);
    if (factor == 0) {
        out.word[0] = 1;
        return;
    }
    const uint32_t f = static_cast<uint32_t>(factor);
    uint32_t carry = 0;
    for (int i = 1; i <= length; ++i) {
        // At most 9999 * 9999 + 9999 < 10^8: fits 32 bits; the carry <= 9999.
        const uint32_t t = static_cast<uint32_t>(p.word[i]) * f + carry;
        carry = t / LimbBase;
        out.word[i] = static_cast<int16_t>(t - carry * LimbBase);
    }
    out.word[length + 1] = static_cast<int16_t>(carry);
    out.word[0] = static_cast<int16_t>(carry > 0 ? length + 1 : length);
}

void SubShifted(BigNumber& x, const BigNumber& y, int16_t shift) {
    const int top = x.word[0];
    const int ylength = y.word[0];
    if (shift < 0 || ylength + shift > MaxLimbs) Fail(CodeArithmeticContract, sites::SubOperand);
    // The limbs of y meet the limbs of x from index shift + 1 up. The work is
    // done in passes whose limbs do not depend on each other, so the compiler
    // can take many limbs at once; only a rare chain of borrows is settled one
    // limb after the other.
    int16_t* xs = x.word + shift;
    // 1. Each limb of y from its limb of x: each now lies in -9999..9999.
    for (int i = 1; i <= ylength; ++i) xs[i] = static_cast<int16_t>(xs[i] - y.word[i]);
    // 2. A limb lends to the one above when it is negative: negative.word[i]
    //    is 1 exactly when limb i is (index 0 stands for "nothing below").
    BigNumber negative;
    negative.word[0] = 0;
    for (int i = 1; i <= ylength; ++i) negative.word[i] = static_cast<int16_t>(xs[i] < 0);
    // 3. A limb of 0 that must lend to its own borrower also borrows from the
    //    next: a chain, which needs a 0 just above a negative limb.
    int16_t chained = 0;
    for (int i = 1; i <= ylength; ++i) {
        chained = static_cast<int16_t>(chained | ((xs[i] == 0) & negative.word[i - 1]));
    }
    int borrow;
    if (chained == 0) {
        // 4a. No chain: every limb settles with the one borrow from below; a
        //     result in -10000..-1 takes 10000.
        for (int i = 1; i <= ylength; ++i) {
            const int16_t v = static_cast<int16_t>(xs[i] - negative.word[i - 1]);
            xs[i] = static_cast<int16_t>(v + ((v >> 15) & LimbBase));
        }
        borrow = negative.word[ylength];
    } else {
        // 4b. A chain: settle the borrows one after the other, from the bottom.
        borrow = 0;
        for (int i = 1; i <= ylength; ++i) {
            const int v = xs[i] - borrow;
            borrow = v < 0;
            xs[i] = static_cast<int16_t>(v + (borrow ? LimbBase : 0));
        }
    }
    // 5. The borrow out of y's top limb runs on through x's zero limbs. Under
    //    x >= y*10000^shift it stops at or below x's top limb; the bound keeps
    //    a broken guarantee inside the record.
    for (int k = ylength + shift + 1; borrow != 0 && k <= top; ++k) {
        const int v = x.word[k] - 1;
        borrow = v < 0;
        x.word[k] = static_cast<int16_t>(v + (borrow ? LimbBase : 0));
    }
    int j = top;
    while (j > 1 && x.word[j] == 0) --j;
    x.word[0] = static_cast<int16_t>(j);
}

namespace {

// The combination works on pairs of limbs, digits in base PairBase = 10^8.
constexpr int64_t PairBase = int64_t{LimbBase} * LimbBase;

// Added to every pair sum of the combination so that it is never negative: a
// multiple of PairBase, larger than any sum (see CombineNumbers).
constexpr int64_t CombineOffset = 1000000000000000000;  // 10^18
constexpr int64_t CombineOffsetPairs = CombineOffset / PairBase;

bool WithinLimit(int64_t v) { return v >= -CofactorLimit && v <= CofactorLimit; }

// Writes the carry left above limb from - 1 into n's limbs from there up and
// sets n's canonical length. Returns false when the carry is negative (the
// value is below zero) or does not fit the record.
bool Settle(BigNumber& n, int from, int64_t carry) {
    if (carry < 0) return false;
    int i = from;
    for (; carry != 0; ++i) {
        if (i > MaxLimbs) return false;
        n.word[i] = static_cast<int16_t>(carry % LimbBase);
        carry /= LimbBase;
    }
    // The highest limb that may be nonzero: the last carry limb, or below it.
    int j = i - 1;
    while (j > 1 && n.word[j] == 0) --j;
    n.word[0] = static_cast<int16_t>(j);
    return true;
}

}  // namespace

// Two limbs at a time, as one digit below PairBase = 10^8: limb i + 1 exists
// and is 0 above an operand of at most 254 limbs. Each result pair is
// a*x[i] + b*y[i] plus the carry from below, with signed cofactors, so the
// sum may be negative. |a*x[i] + b*y[i]| <= 2*L*(10^8 - 1) with L =
// CofactorLimit, and the carry stays within 2*L + 2 in magnitude, so the sum
// lies within 4.3*10^17 of zero; moved up by CombineOffset it is positive and
// below 1.5*10^18 < 2^63, and an unsigned division by PairBase gives the
// floor. The limbs of the work records are then in 0..9999 and the value of
// each result is its limbs plus its last carry above them: negative exactly
// when that carry is.
void CombineNumbers(const BigNumber& x, const BigNumber& y, const Cofactors& m, BigNumber& outX,
                    BigNumber& outY) {
    const int length = x.word[0] > y.word[0] ? x.word[0] : y.word[0];
    if (length > OperandLimbs || !WithinLimit(m.a) || !WithinLimit(m.b) || !WithinLimit(m.c) ||
        !WithinLimit(m.d)) {
        Fail(CodeArithmeticContract, sites::CombineOperand);
    }
    BigNumber nx;
    BigNumber ny;
    std::memset(nx.word, 0, sizeof nx.word);
    std::memset(ny.word, 0, sizeof ny.word);
    const int64_t a = m.a, b = m.b, c = m.c, d = m.d;
    int64_t cx = 0;
    int64_t cy = 0;
    int i = 1;
    for (; i <= length; i += 2) {
        const int64_t xi = x.word[i] + int64_t{x.word[i + 1]} * LimbBase;
        const int64_t yi = y.word[i] + int64_t{y.word[i + 1]} * LimbBase;
        const uint64_t s = static_cast<uint64_t>(a * xi + b * yi + cx + CombineOffset);
        const uint64_t t = static_cast<uint64_t>(c * xi + d * yi + cy + CombineOffset);
        const uint64_t sq = s / PairBase;
        const uint64_t tq = t / PairBase;
        const uint32_t sr = static_cast<uint32_t>(s - sq * PairBase);
        const uint32_t tr = static_cast<uint32_t>(t - tq * PairBase);
        nx.word[i] = static_cast<int16_t>(sr % LimbBase);
        nx.word[i + 1] = static_cast<int16_t>(sr / LimbBase);
        ny.word[i] = static_cast<int16_t>(tr % LimbBase);
        ny.word[i + 1] = static_cast<int16_t>(tr / LimbBase);
        cx = static_cast<int64_t>(sq) - CombineOffsetPairs;
        cy = static_cast<int64_t>(tq) - CombineOffsetPairs;
    }
    // Both results are checked before either output is written.
    if (!Settle(nx, i, cx) || !Settle(ny, i, cy)) {
        Fail(CodeArithmeticContract, sites::CombineOperand);
    }
    outX = nx;
    outY = ny;
}
