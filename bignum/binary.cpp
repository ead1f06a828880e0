// The binary form: the common divisor's working values in limbs of base
// B = 2^64, packed from the wide form and back, and the combination by a
// matrix of cofactors and the division step in it.
//
// Why a second form. Euclid's steps depend only on the values, not on how
// they are written, and in base 2^64 a word of a combination needs no split
// by the word base: the two halves of its 128-bit sum are the limb written
// and the carry. A limb also holds 64 bits where a word holds 53.15.
// Packing a pair of 1,016-digit values took about 1.9 µs and unpacking one
// about 5.9 (measured, 256 distinct values in turn); the passes on such a
// pair save more than the packing (see the common divisor, run/gcd.cpp),
// which unpacks only a divisor of 2^128 or more, or both values when they go
// back to words.
//
// Notation: B = 2^64, W = WordBase = 10^16; limb i of x is x_i, word j of a
// wide value w_j; L = CofactorLimit = 2^62 - 1.
//
// Packing
// -------
// PackBinaryPair reads the wide words from the top down and takes x := x*W
// + w_j for each (Horner's rule), over the limbs written so far: limb i
// becomes the low half of x_i*W + c and passes the high half on as the
// next c, from c = w_j. With c < W, x_i*W + c <= (B - 1)*W + W - 1 < B*W,
// so the high half is below W again; the sum of limb i times B^i over the
// limbs, plus the last carry moved up past them, is x*W + w_j, and that
// carry is the new top limb when it is not 0. A wide value is below
// W^WideWords, below B^BinaryLimbs (checked at compile time), so the limbs
// never run out. The two numbers are packed in one loop, so that their two
// carry chains overlap.
//
// Unpacking
// ---------
// UnpackBinary divides x by W over and over; each remainder is the next
// word from the bottom. A division runs from the top limb down with a
// remainder r < W, from r = 0: limb x_i gives the quotient limb q =
// floor((r*B + x_i)/W), below B as r < W, and the next remainder r' = (r*B +
// x_i) mod W. The remainder comes first, on the chain from limb to limb, as
// r' = (r*C + x_i) mod W with C = B mod W: r*B ≡ r*C (mod W), and r*C + x_i
// <= (W - 1)^2 + B - 1 < 2^ProductBits, one SplitProduct (one rare
// correction, no division). The quotient follows off the chain, exactly:
// n = r*B + x_i - r' = q*W is not negative, and its low half is x_i - r'
// modulo B, its high half r less the borrow. As W = 2^16 * F with F = 5^16
// odd, n/2^16 = q*F, whose low 64 bits are n's bits 16 .. 79: the high
// half's low 16 bits above the low half's top 48. Times F^(-1) modulo B
// (FiveInverse, bignum/internal.h) that is q modulo B, which is q itself,
// as q < B. Each sweep over the limbs takes four divisions, each fed the
// quotient limbs of the one before as they come, so that four chains
// overlap (measured alone on 26 limbs: 1.07 times as fast as one chain, and
// with this remainder 1.4 times as fast as two splits of halves a limb); the
// sweeps end when the quotient is 0. Every binary value is below
// 2^(64*BinaryLimbs) <= W^(WideWords + 3) (checked at compile time), so its
// words, and a last sweep's past them, stay within their room; a value of
// more than WideWords words is refused.
//
// The combination
// ---------------
// As in the wide form (bignum/wide.cpp), with B for W: a row of Euclid's
// sign pattern is p*x - m*y with magnitudes p, m <= L, and with the
// complement yc_i = B - 1 - y_i (the bits of y_i inverted),
//
//     p*x - m*y = [sum of (p*x_i + m*yc_i)*B^i + m] - m*B^n,
//
// n the longer operand's length. Limb i forms s_i = p*x_i + m*yc_i + h_i,
// keeps its low half and passes h_(i+1) = floor(s_i / B) on, from h_0 = m.
// If h_i <= 2L - 1, s_i <= 2L(B - 1) + 2L - 1 = 2LB - 1 < B^2 as 2L < B,
// so the sum fits 128 bits and h_(i+1) <= 2L - 1; and h_0 = m <= L. The row
// is the limbs written plus (h_n - m)*B^n. The combination's caller, the
// common divisor, gives a matrix of Euclid's steps, whose rows are later
// values of Euclid's sequence: not negative and at most the larger operand,
// so below B^n. Then h_n = m, and any other last carry is refused. Both
// rows' limb i is written only after limb i of both operands is read, so the
// combination works in place.
//
// The division step
// -----------------
// SubtractMultiple takes x := x - q*y for q*y <= x: limb i subtracts the low
// half of q*y_i + c from x_i and carries the high half, plus 1 when the
// limb borrowed. q*y_i + c <= (B - 1)^2 + B - 1 = B^2 - B, so the high half
// is at most B - 1, and it is B - 1 only with a low half of 0, which
// borrows nothing: the carry stays below B. As q*y <= x, nothing is left to
// carry past x's top limb; anything else is refused. TakeRemainder, for q*y
// <= x < (q + 2)*y, takes x - q*y, below 2y, and then y once more when that
// is at least y: x mod y. Anything else is refused.
#include <algorithm>
#include <cstddef>

#include "bignum/internal.h"

namespace {

constexpr uint64_t LimbModWord = static_cast<uint64_t>((Uint128{1} << 64) % WordBase);  // C
static_assert(Uint128{WordBase - 1} * (WordBase - 1) + ~uint64_t{0} < (Uint128{1} << ProductBits),
              "r*C + x, for r, C < W and a limb x, is a sum SplitProduct takes");
static_assert(2 * Uint128{static_cast<uint64_t>(CofactorLimit)} < (Uint128{1} << 64),
              "2L < B: a combination's sums are below 2LB <= B^2, and its carries below 2L");

// The bit length of W^k - 1, the largest value of k words: computed in
// limbs of 32 bits, at compile time; -1 when it needs more than they hold.
constexpr int BitsOfWords(int k) {
    constexpr uint64_t HalfMask = (uint64_t{1} << 32) - 1;
    constexpr int Halves = 128;
    uint64_t x[Halves] = {1};
    for (int j = 0; j < k; ++j) {
        // x := x*W in base 2^32, from the bottom.
        uint64_t carry = 0;
        for (uint64_t& h : x) {
            const Uint128 t = Uint128{h} * WordBase + carry;
            h = static_cast<uint64_t>(t) & HalfMask;
            carry = static_cast<uint64_t>(t >> 32);
        }
        if (carry != 0) return -1;
    }
    // x = W^k, a power of 10 above 1 and so not of 2: x - 1 has x's bit
    // length.
    int top = Halves - 1;
    while (x[top] == 0) --top;
    return 32 * top + (64 - std::countl_zero(x[top]));
}
static_assert(BitsOfWords(WideWords) > 0 && BitsOfWords(WideWords) <= 64 * BinaryLimbs,
              "every wide value packs into BinaryLimbs limbs");

// Divisions by W a sweep of the unpacking, and the room its words need: a
// value below 2^(64*BinaryLimbs) has at most WideWords + UnpackChains - 1
// words, so the sweeps end within the room.
constexpr int UnpackChains = 4;
constexpr int UnpackRoom = WideWords + UnpackChains - 1;
static_assert(BitsOfWords(UnpackRoom) > 64 * BinaryLimbs,
              "W^UnpackRoom > 2^(64*BinaryLimbs): every binary value unpacks within the room");

// floor((r*B + x)/W) for r < W, leaving r at (r*B + x) mod W (see above).
inline uint64_t DivideLimbByWord(uint64_t& r, uint64_t x) {
    uint64_t next;
    SplitProduct(Uint128{r} * LimbModWord + x, next);
    const uint64_t low = x - next;                 // n mod B
    const uint64_t high = r - (x < next ? 1 : 0);  // n div B
    r = next;
    return ((high << (64 - WordDigits)) | (low >> WordDigits)) * FiveInverse;
}

// Sets x's length from limb top - 1 down, past the limbs that are 0.
void SetBinaryLength(BinaryNumber& x, int top) {
    while (top > 1 && x.limb[top - 1] == 0) --top;
    x.length = top;
}

// The combination in place when the matrix has the sign pattern of Euclid's
// steps: row 1 is p1*x - m1*y and row 2 is p2*y - m2*x, all four magnitudes
// at most L; x takes row 1 and y row 2, or the reverse when Odd. Out of
// line, so that the loop has the registers to itself.
template <bool Odd>
[[gnu::noinline]] void CombineBinaryPattern(BinaryNumber& x, BinaryNumber& y, uint64_t p1,
                                            uint64_t m1, uint64_t p2, uint64_t m2) {
    const int length = std::max(x.length, y.length);
    // Indexed from -length up to 0, so that one counter steps both numbers.
    uint64_t* xs = x.limb + length;
    uint64_t* ys = y.limb + length;
    uint64_t h1 = m1;  // the m of [... + m] - m*B^n above
    uint64_t h2 = m2;
    for (ptrdiff_t i = -length; i != 0; ++i) {
        const uint64_t xi = xs[i];
        const uint64_t yi = ys[i];
        const Uint128 s = Uint128{p1} * xi + Uint128{m1} * ~yi + h1;
        const Uint128 t = Uint128{p2} * yi + Uint128{m2} * ~xi + h2;
        (Odd ? ys : xs)[i] = static_cast<uint64_t>(s);
        (Odd ? xs : ys)[i] = static_cast<uint64_t>(t);
        h1 = static_cast<uint64_t>(s >> 64);
        h2 = static_cast<uint64_t>(t >> 64);
    }
    // Each row is the limbs written plus (h - m)*B^length, which a row of
    // Euclid's sequence does not have.
    if (h1 != m1 || h2 != m2) Fail(CodeArithmeticContract, sites::CombineOperand);
    SetBinaryLength(x, length);
    SetBinaryLength(y, length);
}

}  // namespace

void PackBinaryPair(const WideNumber& a, const WideNumber& b, BinaryNumber& x, BinaryNumber& y) {
    ZeroFill(x);
    ZeroFill(y);
    int limbs = 0;
    // Words above a number's length are 0, so both take the longer's count.
    for (int j = std::max(a.length, b.length) - 1; j >= 0; --j) {
        uint64_t cx = a.word[j];
        uint64_t cy = b.word[j];
        for (int i = 0; i < limbs; ++i) {
            const Uint128 s = Uint128{x.limb[i]} * WordBase + cx;
            const Uint128 t = Uint128{y.limb[i]} * WordBase + cy;
            x.limb[i] = static_cast<uint64_t>(s);
            y.limb[i] = static_cast<uint64_t>(t);
            cx = static_cast<uint64_t>(s >> 64);
            cy = static_cast<uint64_t>(t >> 64);
        }
        if ((cx | cy) != 0) {
            x.limb[limbs] = cx;
            y.limb[limbs] = cy;
            ++limbs;
        }
    }
    SetBinaryLength(x, std::max(limbs, 1));
    SetBinaryLength(y, std::max(limbs, 1));
}

void UnpackBinary(const BinaryNumber& x, WideNumber& w) {
    uint64_t q[BinaryLimbs];
    int limbs = x.length;
    std::copy(x.limb, x.limb + limbs, q);
    uint64_t words[UnpackRoom + UnpackChains] = {};  // room for a last sweep past the value
    int count = 0;
    while (limbs > 1 || q[0] != 0) {
        uint64_t r[UnpackChains] = {};
        for (int i = limbs - 1; i >= 0; --i) {
            uint64_t limb = q[i];
            for (uint64_t& rk : r) limb = DivideLimbByWord(rk, limb);
            q[i] = limb;
        }
        for (const uint64_t rk : r) words[count++] = rk;
        while (limbs > 1 && q[limbs - 1] == 0) --limbs;
    }
    while (count > 1 && words[count - 1] == 0) --count;
    if (count > WideWords) Fail(CodeArithmeticContract, sites::WideResult);
    ZeroFill(w);
    std::copy(words, words + count, w.word);
    w.length = std::max(count, 1);
}

void CombineBinary(BinaryNumber& x, BinaryNumber& y, const Cofactors& cof) {
    const auto within = [](int64_t v) { return v >= -CofactorLimit && v <= CofactorLimit; };
    if (&x == &y || !within(cof.a) || !within(cof.b) || !within(cof.c) || !within(cof.d)) {
        Fail(CodeArithmeticContract, sites::CombineOperand);
    }
    const auto mag = [](int64_t v) { return static_cast<uint64_t>(v < 0 ? -v : v); };
    if (cof.a >= 0 && cof.b <= 0 && cof.c <= 0 && cof.d >= 0) {
        // Even: x := |a|x - |b|y, y := |d|y - |c|x.
        CombineBinaryPattern<false>(x, y, mag(cof.a), mag(cof.b), mag(cof.d), mag(cof.c));
    } else if (cof.a <= 0 && cof.b >= 0 && cof.c >= 0 && cof.d <= 0) {
        // Odd: y := |c|x - |d|y, x := |b|y - |a|x.
        CombineBinaryPattern<true>(x, y, mag(cof.c), mag(cof.d), mag(cof.b), mag(cof.a));
    } else {
        Fail(CodeArithmeticContract, sites::CombineOperand);
    }
}

void SubtractMultiple(BinaryNumber& x, const BinaryNumber& y, uint64_t q) {
    uint64_t carry = 0;
    for (int i = 0; i < x.length; ++i) {
        const Uint128 p = Uint128{q} * y.limb[i] + carry;
        const auto low = static_cast<uint64_t>(p);
        carry = static_cast<uint64_t>(p >> 64) + (x.limb[i] < low ? 1 : 0);
        x.limb[i] -= low;
    }
    // y's limbs past x's length are not read: with q > 0 they would make
    // q*y > x.
    if (carry != 0 || (q != 0 && y.length > x.length)) {
        Fail(CodeArithmeticContract, sites::CombineOperand);
    }
    SetBinaryLength(x, x.length);
}

void TakeRemainder(BinaryNumber& x, const BinaryNumber& y, uint64_t q) {
    SubtractMultiple(x, y, q);
    if (CompareBinary(x, y) >= 0) SubtractMultiple(x, y, 1);
    // Below 2y after the first, below y after the second, or q was no bracket.
    if (CompareBinary(x, y) >= 0) Fail(CodeArithmeticContract, sites::CombineOperand);
}

int CompareBinary(const BinaryNumber& x, const BinaryNumber& y) {
    if (x.length != y.length) return x.length < y.length ? -1 : 1;
    for (int i = x.length - 1; i >= 0; --i) {
        if (x.limb[i] != y.limb[i]) return x.limb[i] < y.limb[i] ? -1 : 1;
    }
    return 0;
}
