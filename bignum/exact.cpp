// Exact division: the quotient p/q of a p that q is known to divide, as the
// run's two quotients by the common divisor are. The quotient's words come
// from the low end, each by one multiplication by an inverse modulo the word
// base, and each is subtracted only from the words below the quotient's
// length; no quotient word is estimated, corrected or added back.
//
// Notation: W = WordBase = 10^16 = 2^16 * 5^16. A number x has words x_i;
// x mod W^k is its lowest k words.
//
// Why the quotient is exact
// -------------------------
// Let q divide p, Q = p/q, and let q have n words and p have l. Then Q <
// W^l / W^(n-1) = W^(l-n+1): Q has at most m = l - n + 1 words. If q_0 is
// coprime to W (to 2 and 5), it has an inverse I modulo W, and then so has
// q modulo W^m. From p = Q*q, Q ≡ p*q^(-1) (mod W^m), and as 0 <= Q <
// W^m that residue is Q itself. It is found a word at a time. Keep r = (p -
// (Q mod W^j)*q) / W^j mod W^(m-j), which starts as p mod W^m; its lowest
// word r_0 is ≡ Q_j*q_0, so Q_j = r_0*I mod W; then subtract Q_j*q from r
// and drop the lowest word, which the subtraction makes 0. Only q's words
// below m - j reach the words still kept, so step j takes min(n, m - j)
// products: at most m*n in all, as many as the long division's, and about
// half that when m is near n, the run's case when the common divisor has
// about half the digits.
//
// A divisor with a factor of 2 or 5
// ---------------------------------
// When q_0 is even or a multiple of 5, with a = v2(q) and b = v5(q) (read
// off q_0: below 16 each, v2(q_0) < 16 means v2(q) = v2(q_0), as W is a
// multiple of 2^16; likewise for 5), both numbers are multiplied by c =
// 2^(16-a) * 5^(16-b) and divided by W: q' = q*c/W = q / (2^a*5^b) is an
// integer coprime to 10, p' = p*c/W = Q*q' is too (p*c = Q*q*c = Q*q'*W),
// and p'/q' = Q. So the product's lowest word is 0 in both, and dropping it
// is the division by W. c <= 2^15*5^16 = W/2 (a + b >= 1). A divisor with a
// or b of 16 or more (q_0 = 0 among them) takes the long division, whose
// remainder must be 0.
//
// The inverse
// -----------
// If x*q_0 ≡ 1 (mod 10^k), then x*(2 - q_0*x) ≡ 1 (mod 10^(2k)): with e =
// 1 - q_0*x, a multiple of 10^k, q_0*x*(2 - q_0*x) = (1 - e)*(1 + e) =
// 1 - e^2. The last digit gives the start, modulo 10 (1, 3, 7, 9 are their
// own inverses or each other's: 3*7 = 21, 9*9 = 81); four doublings reach
// 16 digits. Each works modulo W: with hx = (q_0*x) mod W, 2 - q_0*x is 2 -
// hx when hx <= 2 and W + 2 - hx, below W, when hx >= 3.
//
// The check
// ---------
// The caller guarantees that q divides p, and that is what makes the residue
// the quotient: should q not divide p, the residue Q' found still has Q'*q ≡
// p (mod W^m), and is no quotient. Modulo W - 1 a number is the sum of its
// words (W ≡ 1), so p ≡ Q'*q (mod W - 1) is checked in one pass over the
// words, a few additions per word, and a failure is refused. The check is
// blind to a difference p - Q'*q that is a multiple of W - 1: for q = 10^40 + 7
// and p = 12345*q + (W - 1)*W, Q' is 12345 and passes. So it guards the
// arithmetic of this file, and does not test that q divides p; the paths
// that divide in 64 bits, by one limb or by the long division refuse every
// remainder, and the scaling refuses a product whose lowest word is not 0.
//
// Why every value fits its word
// -----------------------------
// Products of two words are at most (W - 1)^2 < W^2, which SplitProduct
// takes; so are the scaled words x_i*c + carry <= (W - 1)*W/2 + W/2 = W*W/2,
// whose carries are therefore at most W/2 again. In the subtraction a word
// becomes r_i + 2W - l - b, with l = (Q_j*q_i) mod W and the borrow b <= W -
// 1, so it lies in 2 .. 3W - 1 < 2^64, and at most two subtractions of W make
// it the word. The borrow out is h + 2 - (their count), h = (Q_j*q_i) div W
// <= W - 2: the whole amount taken from the word, Q_j*q_i + b <= (W - 1)^2 +
// W - 1 = W*(W - 1), so the borrow is at most W - 1 again. The borrow out of q's
// top word goes into the word above, and on as a borrow of 1 past each word
// smaller than it; what passes the top kept word is dropped, as r is kept
// modulo W^(m-j).
#include <bit>
#include <cstring>

#include "bignum/internal.h"

namespace {

constexpr uint64_t PowerOfTwo(int k) { return uint64_t{1} << k; }
constexpr uint64_t PowerOfFive(int k) {
    uint64_t p = 1;
    for (int i = 0; i < k; ++i) p *= 5;
    return p;
}
static_assert(PowerOfTwo(WordDigits) * PowerOfFive(WordDigits) == WordBase,
              "W = 2^16 * 5^16: the scaling makes the divisor's factors a power of W");
static_assert((Uint128{WordBase} - 1) * (WordBase - 1) < (Uint128{1} << ProductBits),
              "a product of two words is one SplitProduct takes");

// The scale of a divisor with `twos` factors of 2 and `fives` of 5, each
// below 16 and not both 0 (see above).
constexpr uint64_t Scale(int twos, int fives) {
    return PowerOfTwo(WordDigits - twos) * PowerOfFive(WordDigits - fives);
}
constexpr bool EveryScaleIsAtMostHalfAWord() {
    for (int twos = 0; twos < WordDigits; ++twos) {
        for (int fives = twos == 0 ? 1 : 0; fives < WordDigits; ++fives) {
            if (Scale(twos, fives) > WordBase / 2) return false;
        }
    }
    return true;
}
static_assert(EveryScaleIsAtMostHalfAWord(),
              "c <= W/2: a scaled word and a carry of at most W/2 are at most W*W/2, below W^2, "
              "and the next carry is at most W/2");

// One word of the subtraction in the low-end division: word := (word - low -
// borrow) mod W, returning the borrow out, high + 2 - (the W's taken out),
// for the product's words high:low of two words and a borrow of at most W - 1.
constexpr uint64_t SubtractWord(uint64_t& word, uint64_t high, uint64_t low, uint64_t borrow) {
    uint64_t s = word + 2 * WordBase - low - borrow;
    // The W's in s, 0 .. 2, taken out without a branch on each.
    uint64_t over = s >= WordBase ? 1 : 0;
    s -= over * WordBase;
    uint64_t kept = over;
    over = s >= WordBase ? 1 : 0;
    s -= over * WordBase;
    kept += over;
    word = s;
    return high + 2 - kept;
}
// The extremes: the most that is taken, from the least, (W - 1)^2 + W - 1 =
// W*(W - 1) from 0; the largest low word with it; and nothing from the most.
constexpr bool SubtractWordStaysWithinItsWords() {
    constexpr uint64_t W = WordBase;
    uint64_t least = 0;
    const uint64_t most = SubtractWord(least, W - 2, 1, W - 1);
    uint64_t lowest = 0;
    const uint64_t highLow = SubtractWord(lowest, W - 3, W - 1, W - 1);
    uint64_t full = W - 1;
    const uint64_t none = SubtractWord(full, 0, 0, 0);
    return most == W - 1 && least == 0 && highLow == W - 1 && lowest == 2 && none == 0 &&
           full == W - 1;
}
static_assert(3 * Uint128{WordBase} < (Uint128{1} << 64), "a word of the subtraction fits 64 bits");
static_assert(SubtractWordStaysWithinItsWords(),
              "taking a product and a borrow of at most W - 1, at most W*(W - 1), leaves a word "
              "and a borrow out of at most W - 1");
static_assert(WideWords * Uint128{WordBase} < (Uint128{1} << 64),
              "the sum of a number's words fits 64 bits");
static_assert(2 * Uint128{WordBase} < (Uint128{1} << 64),
              "the check's high and low words of a product of two residues sum within 64 bits");

// x with x*d ≡ 1 (mod 10) for each last digit d coprime to 10; 0 elsewhere.
constexpr uint64_t LastDigitInverse[10] = {0, 1, 0, 7, 0, 0, 0, 3, 0, 9};
constexpr bool LastDigitInversesHold() {
    for (uint64_t d = 1; d < 10; d += 2) {
        if (d != 5 && d * LastDigitInverse[d] % 10 != 1) return false;
    }
    return true;
}
static_assert(LastDigitInversesHold(), "the inverse of each last digit 1, 3, 7, 9 modulo 10");

// (2 - hx) mod W for hx < W: 2 - hx for hx <= 2, else W + 2 - hx, below W.
constexpr uint64_t TwoLess(uint64_t hx) { return hx <= 2 ? 2 - hx : WordBase + 2 - hx; }
static_assert(TwoLess(0) == 2 && TwoLess(2) == 0 && TwoLess(3) == WordBase - 1 &&
                  TwoLess(WordBase - 1) == 3,
              "2 - hx modulo W lies in 0 .. W - 1 on both sides of hx = 2");

// (x*y) mod W, for x, y < W.
uint64_t MulModWord(uint64_t x, uint64_t y) {
    uint64_t low;
    SplitProduct(Uint128{x} * y, low);
    return low;
}

// The inverse of h modulo W, for h < W coprime to 10 (see above).
uint64_t InverseModWord(uint64_t h) {
    uint64_t x = LastDigitInverse[h % 10];
    for (int digits = 1; digits < WordDigits; digits *= 2)
        x = MulModWord(x, TwoLess(MulModWord(h, x)));
    return x;
}

// x mod (W - 1): the sum of the words, reduced.
uint64_t ModWordLess1(const WideNumber& x) {
    uint64_t sum = 0;
    for (int i = 0; i < x.length; ++i) sum += x.word[i];
    return sum % (WordBase - 1);
}

// out := x*c/W for 1 < c <= W/2; returns false, out unspecified, when the
// product's lowest word is not 0.
bool ScaleDown(const WideNumber& x, uint64_t c, WideNumber& out) {
    std::memset(&out, 0, sizeof out);
    uint64_t low;
    uint64_t carry = SplitProduct(Uint128{x.word[0]} * c, low);
    if (low != 0) return false;
    for (int i = 1; i < x.length; ++i) {
        carry = SplitProduct(Uint128{x.word[i]} * c + carry, out.word[i - 1]);
    }
    out.word[x.length - 1] = carry;
    SetWideLength(out, x.length);
    return true;
}

// The quotient of p' by q' coprime to 10, p' a multiple of q', from the low
// end (see above); quot arrives zero-filled.
void HenselDivide(const WideNumber& p, const WideNumber& q, WideNumber& quot) {
    const int n = q.length;
    const int m = p.length - n + 1;
    if (m <= 0) {
        // p < q: a multiple of q only when it is 0.
        if (p.length != 1 || p.word[0] != 0) Fail(CodeArithmeticContract, sites::DivideInexact);
        quot.length = 1;
        return;
    }
    uint64_t r[WideWords];
    std::memcpy(r, p.word, sizeof(uint64_t) * static_cast<size_t>(m));
    const uint64_t inverse = InverseModWord(q.word[0]);
    const uint64_t* v = q.word;
    for (int j = 0; j < m; ++j) {
        const uint64_t digit = MulModWord(r[j], inverse);
        quot.word[j] = digit;
        // r[j] - digit*v_0 is 0 by the choice of digit: only its borrow
        // goes on.
        uint64_t low;
        uint64_t borrow = SplitProduct(Uint128{digit} * v[0], low);
        const int reach = n < m - j ? n : m - j;
        for (int i = 1; i < reach; ++i) {
            const uint64_t high = SplitProduct(Uint128{digit} * v[i], low);
            borrow = SubtractWord(r[j + i], high, low, borrow);
        }
        // The last borrow goes into the word above q's reach, and from there
        // on up while a word is smaller than it; past the top it is dropped.
        for (int k = j + reach; borrow != 0 && k < m; ++k) {
            const uint64_t w = r[k];
            r[k] = w >= borrow ? w - borrow : w + WordBase - borrow;
            borrow = w >= borrow ? 0 : 1;
        }
    }
    SetWideLength(quot, m);
}

}  // namespace

void DivideExactWords(const WideNumber& p, const WideNumber& q, WideNumber& quot) {
    const uint64_t q0 = q.word[0];
    const int twos = q0 == 0 ? WordDigits : std::countr_zero(q0);
    int fives = 0;
    for (uint64_t rest = q0; rest != 0 && rest % 5 == 0 && fives < WordDigits; rest /= 5) ++fives;
    if (q0 == 0 || twos >= WordDigits || fives >= WordDigits) {
        // Rare: q is a multiple of 2^16 or 5^16. The long division, whose
        // remainder must be 0.
        WideNumber rem;
        DivideWords(p, q, &quot, rem);
        if (rem.length != 1 || rem.word[0] != 0) Fail(CodeArithmeticContract, sites::DivideInexact);
        return;
    }
    std::memset(&quot, 0, sizeof quot);
    if (twos == 0 && fives == 0) {
        HenselDivide(p, q, quot);
    } else {
        const uint64_t scale = Scale(twos, fives);
        WideNumber sp;
        WideNumber sq;
        if (!ScaleDown(q, scale, sq) || !ScaleDown(p, scale, sp)) {
            Fail(CodeArithmeticContract, sites::DivideInexact);
        }
        HenselDivide(sp, sq, quot);
    }
    // p ≡ quot*q modulo W - 1.
    uint64_t high;
    uint64_t low;
    high = SplitProduct(Uint128{ModWordLess1(quot)} * ModWordLess1(q), low);
    if ((high + low) % (WordBase - 1) != ModWordLess1(p)) {
        Fail(CodeArithmeticContract, sites::DivideInexact);
    }
}

void DivideExactly(const BigNumber& p, const BigNumber& q, BigNumber& quot) {
    if (p.word[0] <= LimbsPerWord) {
        // A value below W: one division in 64 bits.
        const uint64_t pv = SmallValue(p);
        if (q.word[0] > LimbsPerWord) {
            // q > p divides p only when p is 0.
            if (pv != 0) Fail(CodeArithmeticContract, sites::DivideInexact);
            SetSmallValue(quot, 0);
            return;
        }
        const uint64_t qv = SmallValue(q);
        if (qv == 0) {
            // 0/0 is 1, as DivMod gives it; no other p has a quotient by 0.
            if (pv != 0) Fail(CodeArithmeticContract, sites::DivideByZero);
            SetSmallValue(quot, 1);
            return;
        }
        if (pv % qv != 0) Fail(CodeArithmeticContract, sites::DivideInexact);
        SetSmallValue(quot, pv / qv);
        return;
    }
    if (q.word[0] == 1) {
        // One limb. By one, the common divisor of most fractions, the
        // quotient is p, without DivMod's clearing of two records first;
        // else the division on the record, whose remainder must be 0.
        if (q.word[1] == 1) {
            quot = p;
            return;
        }
        BigNumber rem;
        DivMod(p, q, quot, rem);
        if (!IsZero(rem)) Fail(CodeArithmeticContract, sites::DivideInexact);
        return;
    }
    WideNumber wp;
    WideNumber wq;
    WideNumber wquot;
    PackNumber(p, wp);
    PackNumber(q, wq);
    DivideExactWords(wp, wq, wquot);
    UnpackNumber(wquot, quot);
}
