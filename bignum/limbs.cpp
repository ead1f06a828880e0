// Addition, multiplication by one limb-sized factor, and subtraction of a
// number moved up by whole limbs. Each checks its operands against the record
// before it writes anything.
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
    int16_t* xs = x.word + shift;
    // borrow is 0 or -1, taken from the sign bit: borrows are as likely as not,
    // so a branch on them would be mispredicted half the time.
    int borrow = 0;
    for (int i = 1; i <= ylength; ++i) {
        // At least 0 - 9999 - 1: fits.
        const int v = xs[i] - y.word[i] + borrow;
        borrow = v >> 31;
        xs[i] = static_cast<int16_t>(v + (borrow & LimbBase));
    }
    // Under x >= y*10000^shift the borrow stops at or below x's top limb;
    // the bound keeps a broken guarantee inside the record.
    for (int k = ylength + shift + 1; borrow != 0 && k <= top; ++k) {
        const int v = x.word[k] - 1;
        borrow = v >> 31;
        x.word[k] = static_cast<int16_t>(v + (borrow & LimbBase));
    }
    int j = top;
    while (j > 1 && x.word[j] == 0) --j;
    x.word[0] = static_cast<int16_t>(j);
}
