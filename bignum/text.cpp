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

}  // namespace

void ReadNumber(RunInput& in, BigNumber& n) {
    MakeZero(n);
    unsigned char c = ReadByte(in);
    while (!IsDigit(c)) {
        // Byte 26 may be data; only the stream's end state means the end.
        if (in.atEnd) Fail(CodeNoNumber, sites::NoNumber);
        c = ReadByte(in);
    }
    while (IsDigit(c)) {
        int16_t* limb = n.word;
        const int length = limb[0];
        // Multiply by 10 from the top down: limb[i+1] is already scaled when
        // its carry (at most 9) arrives, and a scaled limb is a multiple of 10
        // no larger than 9990, so the sum stays below 10000.
        for (int i = length; i >= 1; --i) {
            const int32_t t = limb[i] * 10;
            limb[i + 1] = static_cast<int16_t>(limb[i + 1] + t / LimbBase);
            limb[i] = static_cast<int16_t>(t % LimbBase);
        }
        limb[1] = static_cast<int16_t>(limb[1] + (c - '0'));
        if (limb[length + 1] > 0) {
            // length + 1 <= MaxLimbs, so the carry landed inside the record;
            // refuse the run before the length grows past an operand's.
            if (length + 1 > OperandLimbs) Fail(CodeNumberTooLong, sites::NumberTooLong);
            limb[0] = static_cast<int16_t>(length + 1);
        }
        c = ReadByte(in);
    }
}

void WriteNumber(RunOutput& out, const BigNumber& n) {
    const int length = n.word[0];
    WriteLimb(out, n.word[length], 1);
    for (int i = length - 1; i >= 1; --i) WriteLimb(out, n.word[i], PadWidth);
    WriteLineEnd(out);
}
