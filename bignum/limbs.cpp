// Addition, multiplication by one limb-sized factor, and subtraction of a
// number moved up by whole limbs. Each checks its operands against the record
// before it writes anything.
#include "bignum/internal.h"

void AddNumbers(BigNumber a, BigNumber b, BigNumber& out) {
    const int m = a.word[0] > b.word[0] ? a.word[0] : b.word[0];
    if (m > OperandLimbs) Fail(CodeArithmeticContract, sites::AddOperand);
    ZeroFill(out);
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
    ZeroFill(out);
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
        chained =
            static_cast<int16_t>(chained | (static_cast<int>(xs[i] == 0) & negative.word[i - 1]));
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
            borrow = static_cast<int>(v < 0);
            xs[i] = static_cast<int16_t>(v + (borrow != 0 ? LimbBase : 0));
        }
    }
    // 5. The borrow out of y's top limb runs on through x's zero limbs. Under
    //    x >= y*10000^shift it stops at or below x's top limb; the bound keeps
    //    a broken guarantee inside the record.
    for (int k = ylength + shift + 1; borrow != 0 && k <= top; ++k) {
        const int v = x.word[k] - 1;
        borrow = static_cast<int>(v < 0);
        x.word[k] = static_cast<int16_t>(v + (borrow != 0 ? LimbBase : 0));
    }
    SetCanonicalLength(x, top);
}
