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
    std::memset(out.word, 0, sizeof out.word);
    if (factor == 0) {
        out.word[0] = 1;
        return;
    }
    for (int i = 1; i <= length; ++i) {
        // At most 9999 * 9999 + 9999 < 10^8: fits 32 bits; the carry <= 9999.
        const int32_t t = p.word[i] * factor + out.word[i];
        out.word[i + 1] = static_cast<int16_t>(t / LimbBase);
        out.word[i] = static_cast<int16_t>(t % LimbBase);
    }
    out.word[0] = static_cast<int16_t>(out.word[length + 1] > 0 ? length + 1 : length);
}

void SubShifted(BigNumber& x, const BigNumber& y, int16_t shift) {
    const int top = x.word[0];
    if (shift < 0 || y.word[0] + shift > MaxLimbs) Fail(CodeArithmeticContract, sites::SubOperand);
    for (int i = 1; i <= y.word[0]; ++i) {
        int k = i + shift;
        // A limb after subtraction is at least -9999 - 1: fits 16 bits.
        x.word[k] = static_cast<int16_t>(x.word[k] - y.word[i]);
        // Under x >= y*10000^shift the borrow stops at or below x's top limb;
        // the bound keeps a broken guarantee inside the record.
        while (x.word[k] < 0 && k < top) {
            x.word[k] = static_cast<int16_t>(x.word[k] + LimbBase);
            x.word[k + 1] = static_cast<int16_t>(x.word[k + 1] - 1);
            ++k;
        }
    }
    int j = top;
    while (j > 1 && x.word[j] == 0) --j;
    x.word[0] = static_cast<int16_t>(j);
}
