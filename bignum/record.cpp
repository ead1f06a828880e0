// The canonical zero, the canonical length, small values, and the three
// comparisons.
//
// Notation: R = LimbBase = 10^4, W = WordBase = R^4 = 10^16; M = 2^64 - 1,
// the largest small value; l_k is limb k of a record.
//
// Small values
// ------------
// Which records are small. R^4 = 10^16 <= M < 10^20 = R^5. A canonical
// record of n limbs has its top limb l_n >= 1, so its value is at least
// R^(n-1): with n > SmallLimbs = 5 that is at least R^5 > M, so no record of
// more than five limbs is small, and ReadSmallValue refuses it on its length
// alone. A record of five limbs or fewer may or may not be small.
//
// Reading. A record of one limb is that limb, below R: it is read alone and
// first, as most common divisors are one limb and the division that reads
// one back waits for it (measured: a reduction of 1 to 4 digits took a
// tenth less time with this path). For any other length of at most five,
// limbs 1 .. 5 are read whatever the length: those above it are 0 in a
// canonical record, and index 5 lies within the record. With every l_k <=
// R - 1, the lower four make low = (l_1 + l_2*R) + (l_3 + l_4*R)*R^2 <=
// (R^2 - 1)*(1 + R^2) = R^4 - 1 < W, with each bracket below R^2 < 2^27;
// and whole = l_5*W + low <= (R - 1)*W + W - 1 = R^5 - 1 < 2^67, formed in
// 128 bits. The value is small exactly when whole < 2^64, and is then
// whole.
//
// Double-word values. A record of at most DoubleWordLimbs = 8 limbs has a
// value below R^8 = W^2 = 10^32 < 2^107: two words. ReadDoubleWordValue reads
// limbs 1 .. 8 whatever the length (those above it are 0, and index 8 lies
// within the record): low, from limbs 1 .. 4, is below W as above; high, from
// limbs 5 .. 8, is formed the same way and is below W too; and value = high*W
// + low <= (W - 1)*W + W - 1 = W^2 - 1, formed in 128 bits. Every record of
// at most eight limbs is read; a longer one is refused on its length alone,
// as its value is at least R^8.
//
// Writing. A v below R is one limb, l_1 = v, of length 1. It is written
// first and alone: most common divisors and many quotients are one limb, and
// the general path's chain of multiplications lies between the common
// divisor and the division that reads it back (measured: without the short
// path a reduction of 1 to 4 digits took about two thirds longer). Any other
// 64-bit v: top = floor(v / W) <= floor(M / W) = 1844 < R is one limb, and
// low = v - top*W < W splits into high = floor(low / R^2) and rest = low mod
// R^2, both below R^2 < 2^32, and those into two limbs each. So v = rest mod
// R + floor(rest / R)*R + (high mod R)*R^2 + floor(high / R)*R^3 + top*R^4,
// five limbs each in 0 .. R - 1: v's limbs. Its length is 1 + [v >= R] + [v
// >= R^2] + [v >= R^3] + [v >= R^4], as v has more than k limbs exactly when
// v >= R^k. The limbs from the length up are 0, as v < R^length, and the top
// one below it is not, as v >= R^(length - 1): the record is canonical. (The
// divisions are by constants, which the compiler makes multiplications.)
#include "bignum/internal.h"

namespace {

constexpr uint64_t R = LimbBase;
constexpr uint64_t R2 = R * R;
constexpr uint64_t R3 = R2 * R;
constexpr uint64_t SmallLimit = ~uint64_t{0};  // M = 2^64 - 1
static_assert(WordBase == R2 * R2 && WordBase <= SmallLimit &&
                  Uint128{SmallLimit} < Uint128{WordBase} * R,
              "R^4 <= M < R^5: a small value has at most SmallLimbs limbs, and five may not be");
static_assert(SmallLimbs == 5 && SmallLimbs < RecordWords, "limbs 1 .. 5 lie within the record");
static_assert(SmallLimit / WordBase < R, "a small value's fifth limb is its last");
static_assert(R2 < (uint64_t{1} << 32), "the halves of a word's value fit 32 bits");
static_assert(DoubleWordLimbs == 2 * LimbsPerWord && DoubleWordLimbs < RecordWords,
              "a double-word value is two words' limbs, 1 .. 8, within the record");
static_assert(Uint128{WordBase} * WordBase < (Uint128{1} << 107),
              "a double-word value, below W^2, fits 128 bits with room");

// The value of limbs first .. first + 3 of n, below W.
uint64_t WordAt(const BigNumber& n, int first) {
    const auto limb = [&n](int k) { return static_cast<uint64_t>(n.word[k]); };
    return (limb(first) + limb(first + 1) * R) + (limb(first + 2) + limb(first + 3) * R) * R2;
}

}  // namespace

void MakeZero(BigNumber& n) {
    ZeroFill(n);
    n.word[0] = 1;
}

bool ReadSmallValue(const BigNumber& n, uint64_t& value) {
    if (n.word[0] == 1) {
        value = static_cast<uint64_t>(n.word[1]);
        return true;
    }
    if (n.word[0] > SmallLimbs) return false;
    const Uint128 whole = Uint128{static_cast<uint64_t>(n.word[5])} * WordBase + WordAt(n, 1);
    if ((whole >> 64) != 0) return false;
    value = static_cast<uint64_t>(whole);
    return true;
}

bool ReadDoubleWordValue(const BigNumber& n, Uint128& value) {
    if (n.word[0] > DoubleWordLimbs) return false;
    value = Uint128{WordAt(n, 5)} * WordBase + WordAt(n, 1);
    return true;
}

void SetSmallValue(BigNumber& n, uint64_t value) {
    ZeroFill(n);
    if (value < R) {
        n.word[1] = static_cast<int16_t>(value);
        n.word[0] = 1;
        return;
    }
    const uint64_t top = value / WordBase;
    const uint64_t low = value - top * WordBase;
    const auto high = static_cast<uint32_t>(low / R2);
    const auto rest = static_cast<uint32_t>(low - high * R2);
    n.word[1] = static_cast<int16_t>(rest % R);
    n.word[2] = static_cast<int16_t>(rest / R);
    n.word[3] = static_cast<int16_t>(high % R);
    n.word[4] = static_cast<int16_t>(high / R);
    n.word[5] = static_cast<int16_t>(top);
    const int length = 1 + static_cast<int>(value >= R) + static_cast<int>(value >= R2) +
                       static_cast<int>(value >= R3) + static_cast<int>(value >= WordBase);
    n.word[0] = static_cast<int16_t>(length);
}

bool ReadSmallValuePlain(const BigNumber& n, uint64_t& value) {
    Uint128 whole = 0;
    for (int k = n.word[0]; k >= 1; --k) {
        whole = whole * LimbBase + static_cast<uint64_t>(n.word[k]);
        if ((whole >> 64) != 0) return false;
    }
    value = static_cast<uint64_t>(whole);
    return true;
}

bool ReadDoubleWordValuePlain(const BigNumber& n, Uint128& value) {
    if (n.word[0] > DoubleWordLimbs) return false;
    value = 0;
    for (int k = n.word[0]; k >= 1; --k)
        value = value * LimbBase + static_cast<uint64_t>(n.word[k]);
    return true;
}

void SetSmallValuePlain(BigNumber& n, uint64_t value) {
    MakeZero(n);
    int length = 0;
    while (value != 0) {
        n.word[++length] = static_cast<int16_t>(value % LimbBase);
        value /= LimbBase;
    }
    n.word[0] = static_cast<int16_t>(length > 0 ? length : 1);
}

void SetCanonicalLength(BigNumber& n, int top) {
    while (top > 1 && n.word[top] == 0) --top;
    n.word[0] = static_cast<int16_t>(top);
}

bool IsEqual(BigNumber a, BigNumber b) {
    if (a.word[0] != b.word[0]) return false;
    int i = 1;
    while (i <= a.word[0] && a.word[i] == b.word[i]) ++i;
    return i == a.word[0] + 1;
}

bool IsZero(const BigNumber& n) { return n.word[0] == 1 && n.word[1] == 0; }

bool IsGreater(BigNumber a, BigNumber b) {
    // In canonical form the longer number is the larger.
    if (a.word[0] < b.word[0]) return false;
    if (a.word[0] > b.word[0]) return true;
    int i = a.word[0];
    while (i > 0 && a.word[i] == b.word[i]) --i;
    if (i == 0) return false;
    return a.word[i] > b.word[i];
}

CompareResult CompareShifted(const BigNumber& p, const BigNumber& q, int16_t shift) {
    const int m = q.word[0] + shift;
    if (m < p.word[0]) return cmpGreater;
    if (m > p.word[0]) {
        // Lengths decide only for a nonzero q: zero moved up is still zero.
        if (!IsZero(q)) return cmpLess;
        return IsZero(p) ? cmpEqual : cmpGreater;
    }
    int i = p.word[0];
    while (i > shift && p.word[i] == q.word[i - shift]) --i;
    if (i > shift) return p.word[i] < q.word[i - shift] ? cmpLess : cmpGreater;
    // q's limbs all match p's upper limbs; p's lowest limbs decide.
    for (int k = 1; k <= shift; ++k) {
        if (p.word[k] > 0) return cmpGreater;
    }
    return cmpEqual;
}
