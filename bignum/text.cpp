// The decimal text form: digit runs in, decimal lines out.
#include "bignum/bignum.h"

namespace {

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// 10^k for k = 0 .. LimbDigits.
constexpr int kPowerOfTen[LimbDigits + 1] = {1, 10, 100, 1000, 10000};

// Appends the decimal text of the limb v (0 .. 9999), padded with '0' to
// PadWidth digits.
void WritePaddedLimb(RunOutput& out, int v) {
    const char text[PadWidth] = {
        static_cast<char>('0' + v / 1000), static_cast<char>('0' + v / 100 % 10),
        static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
    WriteFew(out, text, PadWidth);
}

// Appends the decimal text of the limb v (0 .. 9999) with no leading zeros.
void WriteTopLimb(RunOutput& out, int v) {
    int width = 1;
    while (width < PadWidth && v >= kPowerOfTen[width]) ++width;
    char text[PadWidth];
    for (int i = width - 1; i >= 0; --i) {
        text[i] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    WriteFew(out, text, width);
}

}  // namespace

// The digits arrive most significant first, and how many there are is known
// only at the end. They are gathered in groups of four, each stored in the
// next limb up as it completes: limb i holds group i counted from the front.
// The number's own limbs count from the back, so at the end the groups are
// reversed, and when a last partial group of c digits is left, every limb
// takes the low 4 - c digits of its group and the top c digits of the group
// below it (the partial group itself below the first). One pass each, so the
// number is read in time linear in its length. A run of at most 1,016
// significant digits is at most 254 groups, and the 1,017th is refused
// before it is stored, so no 255th limb is ever needed.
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
    int16_t* limb = n.word;
    int groups = 0;
    int significant = 0;
    int group = 0;
    int count = 0;
    while (IsDigit(c)) {
        if (++significant > LimbDigits * OperandLimbs)
            Fail(CodeNumberTooLong, sites::NumberTooLong);
        group = group * 10 + (c - '0');
        if (++count == LimbDigits) {
            limb[++groups] = static_cast<int16_t>(group);
            group = 0;
            count = 0;
        }
        c = ReadByte(in);
    }
    if (groups == 0) {
        limb[1] = static_cast<int16_t>(group);  // fewer than four digits, or none
        return;
    }
    for (int i = 1, j = groups; i < j; ++i, --j) {
        const int16_t t = limb[i];
        limb[i] = limb[j];
        limb[j] = t;
    }
    if (count == 0) {
        limb[0] = static_cast<int16_t>(groups);
        return;
    }
    // Each limb keeps its low 4 - count digits, moved up by count digits, and
    // takes the top count digits of the limb below (the partial group first).
    const int keep = kPowerOfTen[LimbDigits - count];
    const int scale = kPowerOfTen[count];
    int below = group;
    for (int i = 1; i <= groups; ++i) {
        const int v = limb[i];
        limb[i] = static_cast<int16_t>(v % keep * scale + below);
        below = v / keep;
    }
    // The first group starts with a nonzero digit, so the new top limb is
    // not 0.
    limb[groups + 1] = static_cast<int16_t>(below);
    limb[0] = static_cast<int16_t>(groups + 1);
}

void WriteNumber(RunOutput& out, const BigNumber& n) {
    const int length = n.word[0];
    WriteTopLimb(out, n.word[length]);
    for (int i = length - 1; i >= 1; --i) WritePaddedLimb(out, n.word[i]);
    WriteLineEnd(out);
}
