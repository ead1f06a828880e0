// The wide form: packing records into words of base W = 10^16 and back, and
// the combination of two numbers by a matrix of cofactors.
//
// Notation: R = LimbBase = 10^4, the limb base; W = WordBase = R^4, the word
// base; L = CofactorLimit = 2^62 - 1. Word i of x is x_i.
//
// Packing
// -------
// Word j is limbs 4j+1 .. 4j+4 of the record, x_j = l1 + l2*R + l3*R^2 +
// l4*R^3 < R^4 = W, so the value is unchanged and every word is a digit in
// base W. The record's top limb is not 0, so neither is the top word; zero
// packs to one word 0. A record has no index 256, so the last word of a
// 255-limb record (limbs 253 .. 255) is read only up to the length; limbs
// above the length of a shorter record are 0 and read as such. Unpacking
// splits each word back into four limbs. A value of more than MaxLimbs limbs
// is 64 words whose top word needs a fourth limb, x_63 >= R^3, and is refused
// before the record is touched.
//
// Why the combination is exact
// ----------------------------
// For each output row, say a*x + b*y, word i forms a sum s_i of the row's
// products of word i and a carry h_i; it keeps s_i mod W and passes
// h_(i+1) = floor(s_i / W) on, so that s_i = out_i + W*h_(i+1) with out_i in
// 0 .. W-1. Summing s_i*W^i over the n words (n the longer operand's length)
// telescopes: the sum of the products is the words written plus the last
// carry moved up by n words. Two forms of s_i are used.
//
// Euclid's sign pattern, the common divisor's case: one cofactor of the row
// is at least 0 and the other at most 0, so the row is p*x - m*y with
// magnitudes p, m <= L (or the same with x and y exchanged). With xc_i =
// W - 1 - x_i and yc_i = W - 1 - y_i, the complements, m*y = m*(W^n - 1) -
// m*sum(yc_i*W^i), so
//
//     p*x - m*y = [sum of (p*x_i + m*yc_i)*W^i + m] - m*W^n.
//
// The bracket is formed with h_0 = m and s_i = p*x_i + m*yc_i + h_i, all
// unsigned: the row is the words written plus (h_n - m)*W^n. Bounds: if
// h_i <= 2L - 1 then s_i <= 2L(W - 1) + 2L - 1 = 2LW - 1 and h_(i+1) =
// floor(s_i/W) <= 2L - 1; and h_0 = m <= L <= 2L - 1. So every carry fits 63
// bits and every s_i is below 2LW < 2^116.2, within SplitByWord's 2^117: the
// split takes no division. The row is negative exactly when h_n < m.
//
// Euclid's pattern with small magnitudes, the common divisor's own: when all
// four magnitudes are at most S = SmallCofactorLimit, the largest with 2SW
// <= 2^ProductBits (about 2^52.85), the same bound gives h_(i+1) <= 2S - 1
// and s_i <= 2SW - 1 < 2^ProductBits, which SplitProduct takes: its one
// correction is taken for a remainder below 0.002*W only, where
// SplitByWord's first is taken about half the time, at random, and costs a
// mispredicted branch each time on numbers the processor has not seen. The
// carry goes to SplitProductPlus apart from the products' sum, which is the
// same sum.
//
// Any cofactors within L: s_i = a*x_i + b*y_i + h_i, signed. |a*x_i + b*y_i|
// <= 2L(W - 1); if |h_i| <= 2L then |s_i| <= 2LW and |h_(i+1)| <= 2L, and
// h_0 = 0, so every carry lies within 2L = 2^63 - 2 and every s_i within
// 2LW < 2^116.2. The floor is taken by an unsigned division of s_i + Offset,
// Offset = 2LW, which lies in 0 .. 4LW: a multiple of W moved in, it leaves
// the remainder as it is and raises the quotient to h_(i+1) + 2L, in 0 ..
// 4L = 2^64 - 4. The dividend is below 4LW < 2^64*W. The row is negative
// exactly when h_n is.
//
// One split per output word: each row's word takes one SplitByWord (or
// SplitProduct, for small magnitudes), or one
// DivideWide on the signed path, whose dividend reaches 4LW > 2^117. A carry
// left after the top word is written as at most two more words (it is below
// 2^63 < W^2) where the wide form has room (WideWords = 65 words), and the
// length is set from the top down; a carry that needs a word beyond them is
// refused, and so, when it is unpacked, is a result of more than the
// record's 64 words. Both rows' word i is written only after word i of both operands
// has been read, so the combination works in place; and as both operands'
// words above n were 0, so are the results' above what is written.
#include <algorithm>
#include <cstddef>

#include "bignum/internal.h"

namespace {

constexpr uint64_t R = LimbBase;
constexpr uint64_t R2 = R * R;
constexpr uint64_t R3 = R2 * R;

// The 64th word of a record's value holds three limbs: limbs 253 .. 255.
constexpr uint64_t TopWordLimit = R3;
static_assert(LimbsPerWord * (RecordWideWords - 1) + 3 == MaxLimbs);

// Offsets of the combination (see the essay above).
constexpr int64_t CarryBias = 2 * CofactorLimit;
constexpr Uint128 CombineOffset = Uint128{2} * static_cast<uint64_t>(CofactorLimit) * WordBase;
static_assert(4 * static_cast<Uint128>(CofactorLimit) < (Uint128{1} << 64),
              "the biased carry, at most 4L, fits 64 bits");
static_assert(2 * static_cast<Uint128>(CofactorLimit) * WordBase < (Uint128{1} << 126),
              "every pre-carry sum, within 2LW, fits a signed 128-bit word");
static_assert(2 * static_cast<Uint128>(CofactorLimit) * WordBase <= (Uint128{1} << SplitBits),
              "every sum of Euclid's pattern, below 2LW, is one SplitByWord takes");
static_assert(static_cast<Uint128>(CarryBias) < Uint128{WordBase} * WordBase,
              "a last carry fits two words");

bool WithinLimit(int64_t v) { return v >= -CofactorLimit && v <= CofactorLimit; }

// Writes the carry left above word from - 1 into out's words from there up
// and sets the canonical length; out's words from `from` up were 0. Returns
// false when the carry is negative or does not fit the wide form.
bool Settle(WideNumber& out, int from, int64_t carry) {
    if (carry < 0) return false;
    int i = from;
    auto rest = static_cast<uint64_t>(carry);
    for (; rest != 0; ++i) {
        if (i >= WideWords) return false;
        out.word[i] = rest % WordBase;
        rest /= WordBase;
    }
    SetWideLength(out, i);
    return true;
}

}  // namespace

void SetWideLength(WideNumber& w, int top) {
    while (top > 1 && w.word[top - 1] == 0) --top;
    w.length = top;
}

void PackNumber(const BigNumber& n, WideNumber& w) {
    ZeroFill(w);
    const int limbs = n.word[0];
    const int16_t* limb = n.word + 1;  // limb[k] is limb k + 1
    const int full = limbs / LimbsPerWord;
    for (int j = 0; j < full; ++j) {
        const int16_t* g = limb + static_cast<ptrdiff_t>(LimbsPerWord) * j;
        w.word[j] = static_cast<uint64_t>(g[0]) + static_cast<uint64_t>(g[1]) * R +
                    static_cast<uint64_t>(g[2]) * R2 + static_cast<uint64_t>(g[3]) * R3;
    }
    // A last, partial word, read no further than the length.
    if (limbs % LimbsPerWord != 0) {
        uint64_t top = 0;
        for (int k = limbs - 1; k >= LimbsPerWord * full; --k) top = top * R + limb[k];
        w.word[full] = top;
    }
    w.length = (limbs + LimbsPerWord - 1) / LimbsPerWord;
}

void UnpackNumber(const WideNumber& w, BigNumber& n) {
    const int words = w.length;
    if (words > RecordWideWords ||
        (words == RecordWideWords && w.word[words - 1] >= TopWordLimit)) {
        Fail(CodeArithmeticContract, sites::WideResult);
    }
    ZeroFill(n);
    int16_t* limb = n.word + 1;
    for (int j = 0; j < words; ++j) {
        const uint64_t v = w.word[j];
        const auto low = static_cast<uint32_t>(v % R2);
        const auto high = static_cast<uint32_t>(v / R2);
        int16_t* g = limb + static_cast<ptrdiff_t>(LimbsPerWord) * j;
        g[0] = static_cast<int16_t>(low % R);
        g[1] = static_cast<int16_t>(low / R);
        g[2] = static_cast<int16_t>(high % R);
        // The fourth limb of the 64th word is 0 by the check above, and
        // the record has no index for it.
        if (j < RecordWideWords - 1) g[3] = static_cast<int16_t>(high / R);
    }
    SetCanonicalLength(n, std::min(LimbsPerWord * words, MaxLimbs));
}

namespace {

// The combination in place when the matrix has the sign pattern of Euclid's
// steps: row 1 is p1*x - m1*y and row 2 is p2*y - m2*x, all four magnitudes
// at most L, or at most SmallCofactorLimit when Small; x takes row 1 and y
// row 2, or the reverse when Odd. The subtracted word is complemented (see
// above), so every word is an unsigned sum of two products and a carry.
// Out of line, so that the loop has the registers to itself.
template <bool Odd, bool Small>
[[gnu::noinline]] void CombinePattern(WideNumber& x, WideNumber& y, uint64_t p1, uint64_t m1,
                                      uint64_t p2, uint64_t m2) {
    const int length = std::max(x.length, y.length);
    // Indexed from -length up to 0 past the words' end, so that one counter
    // steps both numbers and ends the loop.
    uint64_t* xs = x.word + length;
    uint64_t* ys = y.word + length;
    uint64_t h1 = m1;  // the m of [... + m] - m*W^n above
    uint64_t h2 = m2;
    for (ptrdiff_t i = -length; i != 0; ++i) {
        const uint64_t xi = xs[i];
        const uint64_t yi = ys[i];
        const Uint128 s = Uint128{p1} * xi + Uint128{m1} * (WordBase - 1 - yi);
        const Uint128 t = Uint128{p2} * yi + Uint128{m2} * (WordBase - 1 - xi);
        uint64_t r1;
        uint64_t r2;
        if constexpr (Small) {
            h1 = SplitProductPlus(s, h1, r1);
            h2 = SplitProductPlus(t, h2, r2);
        } else {
            h1 = SplitByWord(s + h1, r1);
            h2 = SplitByWord(t + h2, r2);
        }
        (Odd ? ys : xs)[i] = r1;
        (Odd ? xs : ys)[i] = r2;
    }
    // Row 1 is the words written plus (h1 - m1)*W^length; so is row 2.
    const auto carry1 = static_cast<int64_t>(h1) - static_cast<int64_t>(m1);
    const auto carry2 = static_cast<int64_t>(h2) - static_cast<int64_t>(m2);
    const bool settled = Odd ? Settle(y, length, carry1) && Settle(x, length, carry2)
                             : Settle(x, length, carry1) && Settle(y, length, carry2);
    if (!settled) Fail(CodeArithmeticContract, sites::CombineOperand);
}

// The combination in place for any cofactors within L, in signed words.
void CombineAny(WideNumber& x, WideNumber& y, const Cofactors& cof) {
    const int length = std::max(x.length, y.length);
    const Int128 a = cof.a, b = cof.b, c = cof.c, d = cof.d;
    int64_t hx = 0;
    int64_t hy = 0;
    for (int i = 0; i < length; ++i) {
        const auto xi = static_cast<int64_t>(x.word[i]);
        const auto yi = static_cast<int64_t>(y.word[i]);
        const auto s = static_cast<Uint128>(a * xi + b * yi + hx) + CombineOffset;
        const auto t = static_cast<Uint128>(c * xi + d * yi + hy) + CombineOffset;
        const uint64_t sq = DivideWide(static_cast<uint64_t>(s >> 64), static_cast<uint64_t>(s),
                                       WordBase, x.word[i]);
        const uint64_t tq = DivideWide(static_cast<uint64_t>(t >> 64), static_cast<uint64_t>(t),
                                       WordBase, y.word[i]);
        // The quotient is the carry + 2L, up to 4L: unbiased in unsigned words,
        // it is the carry in two's complement.
        hx = static_cast<int64_t>(sq - static_cast<uint64_t>(CarryBias));
        hy = static_cast<int64_t>(tq - static_cast<uint64_t>(CarryBias));
    }
    if (!Settle(x, length, hx) || !Settle(y, length, hy)) {
        Fail(CodeArithmeticContract, sites::CombineOperand);
    }
}

}  // namespace

void CombineWords(WideNumber& x, WideNumber& y, const Cofactors& cof) {
    // One object for both would have to hold two results.
    if (&x == &y || !WithinLimit(cof.a) || !WithinLimit(cof.b) || !WithinLimit(cof.c) ||
        !WithinLimit(cof.d)) {
        Fail(CodeArithmeticContract, sites::CombineOperand);
    }
    const auto mag = [](int64_t v) { return static_cast<uint64_t>(v < 0 ? -v : v); };
    const bool small = mag(cof.a) <= SmallCofactorLimit && mag(cof.b) <= SmallCofactorLimit &&
                       mag(cof.c) <= SmallCofactorLimit && mag(cof.d) <= SmallCofactorLimit;
    if (cof.a >= 0 && cof.b <= 0 && cof.c <= 0 && cof.d >= 0) {
        // Even: x := |a|x - |b|y, y := |d|y - |c|x.
        (small ? CombinePattern<false, true> : CombinePattern<false, false>)(x, y, mag(cof.a),
                                                                             mag(cof.b), mag(cof.d),
                                                                             mag(cof.c));
    } else if (cof.a <= 0 && cof.b >= 0 && cof.c >= 0 && cof.d <= 0) {
        // Odd: y := |c|x - |d|y, x := |b|y - |a|x.
        (small ? CombinePattern<true, true>
               : CombinePattern<true, false>)(x, y, mag(cof.c), mag(cof.d), mag(cof.b), mag(cof.a));
    } else {
        CombineAny(x, y, cof);
    }
}
