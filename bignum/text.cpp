// The decimal text form: digit runs in, decimal lines out.
#include "bignum/bignum.h"

namespace {

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Appends the decimal text of v (0 .. 9999), padded with '0' to width.
void WriteLimb(RunOutput& out, int v, int width) {
    char text[PadWidth];
    int n = 0;
    do {
        text[PadWidth - 1 - n] = static_cast<char>('0' + v % 10);
        v /= 10;
        ++n;
    } while (v > 0);
    while (n < width) text[PadWidth - 1 - n++] = '0';
    WriteBytes(out, text + PadWidth - n, n);
}

// n := n * 10^count + group, for count 1..4 and group < 10^count. Scaling runs
// from the top limb down: limb[i+1] is already scaled when its carry (below
// 10^count) arrives, and a scaled limb is a multiple of 10^count below 10000,
// so the sum stays below 10000; for a full limb of digits it is a move up by
// one limb. limb[1] is a multiple of 10^count afterwards, so adding group
// cannot carry.
void AppendDigits(BigNumber& n, int group, int count) {
    int16_t* limb = n.word;
    const int length = limb[0];
    if (count == LimbDigits) {
        for (int i = length; i >= 1; --i) limb[i + 1] = limb[i];
        limb[1] = static_cast<int16_t>(group);
    } else {
        int scale = 10;
        for (int k = 1; k < count; ++k) scale *= 10;
        for (int i = length; i >= 1; --i) {
            const int32_t t = limb[i] * scale;
            limb[i + 1] = static_cast<int16_t>(limb[i + 1] + t / LimbBase);
            limb[i] = static_cast<int16_t>(t % LimbBase);
        }
        limb[1] = static_cast<int16_t>(limb[1] + group);
    }
    // The length grows when scaling carried into the word above the top limb.
    if (limb[length + 1] > 0) limb[0] = static_cast<int16_t>(length + 1);
}

}  // namespace

void ReadNumber(RunInput& in, BigNumber& n) {
    MakeZero(n);
    unsigned char c = ReadByte(in);
    while (!IsDigit(c)) {
        // Byte 26 may be data; only the stream's end state means the end.
        if (in.atEnd) Fail(CodeNoNumber, sites::NoNumber);
        c = ReadByte(in);
    }
    // Leading zeros leave the canonical zero as it is.
    while (c == '0') c = ReadByte(in);
    // Up to a limb's worth of digits gathers in group before the record is
    // scaled. A run of at most 1,016 significant digits fits 254 limbs; the
    // 1,017th is refused before it is stored, so no 255th limb is ever needed.
    int significant = 0;
    int group = 0;
    int count = 0;
    while (IsDigit(c)) {
        if (++significant > LimbDigits * OperandLimbs)
            Fail(CodeNumberTooLong, sites::NumberTooLong);
        group = group * 10 + (c - '0');
        if (++count == LimbDigits) {
            AppendDigits(n, group, count);
            group = 0;
            count = 0;
        }
        c = ReadByte(in);
    }
    if (count > 0) AppendDigits(n, group, count);
}

void WriteNumber(RunOutput& out, const BigNumber& n) {
    const int length = n.word[0];
    WriteLimb(out, n.word[length], 1);
    for (int i = length - 1; i >= 1; --i) WriteLimb(out, n.word[i], PadWidth);
    WriteLineEnd(out);
}
