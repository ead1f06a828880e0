// Exact division: the quotient p/q of a p that q is known to divide, as the
// run's two quotients by the common divisor are. The quotient's words come
// from the low end, each by one multiplication by an inverse modulo the word
// base, and only the words below the quotient's length are ever formed; no
// quotient word is estimated, corrected or added back.
//
// Notation: W = WordBase = 10^16 = 2^16 * 5^16. A number x has words x_i;
// x mod W^k is its lowest k words. q has n words and p has l.
//
// Why the quotient is exact
// -------------------------
// Let q divide p and Q = p/q. Then Q < W^l / W^(n-1) = W^(l-n+1), and when
// p's top word is below q's, p < p_(l-1)*W^(l-1) + W^(l-1) <= q_(n-1)*W^(l-1)
// <= q*W^(l-n), so Q < W^(l-n): Q has at most m words, m = l - n + 1, less
// one when p_(l-1) < q_(n-1). (m <= 0 means p < q, a multiple only when p =
// 0.) If q_0 is coprime to W (to 2 and 5), it has an inverse I modulo W, and
// then so has q modulo W^m. From p = Q*q, Q ≡ p*q^(-1) (mod W^m), and as 0
// <= Q < W^m that residue is Q itself. Only products q_i*Q_k with i + k < m
// reach it: about m*n - n^2/2 of them when m is near n, the run's case when
// the common divisor has about half the digits, half the long division's.
//
// Column by column
// ----------------
// The quotient's words are found one column at a time, each first as a
// digit D_j ≡ Q_j (mod W) that is not reduced below W. Column j holds the
// products D_k*q_(j-k) for k < j (at most n - 1 of them, with j - k < n),
// the dividend's word P_j, and the carry C_j from the columns below:
//
//   Z_j     = sum of D_k*q_(j-k), k < j,  + C_j + (O - P_j)
//   D_j     ≡ (-Z_j)*I (mod W), 2 <= D_j <= 4W (below)
//   C_(j+1) = (Z_j + D_j*q_0) / W,                  C_0 = E - G,
//
// with O = E*(W - 1) >= every P_j, so that Z_j >= 0, and every value kept
// whole in an unsigned 128-bit word: no product is split, no borrow carried.
// Z_j + D_j*q_0 ≡ 0 (mod W) by the choice of D_j, so C_(j+1) is a whole
// number. Here the dividend is G + sum of P_j*W^j, and (below) E = 1 and G
// = 0 when P_j are p's own words. Let T_j be (sum over i + k <= j, k <= j,
// i < n, of D_k*q_i*W^(i+k)) less (G + sum over k <= j of P_k*W^k). Then
// T_j = W^(j+1)*(C_(j+1) - E) for every j >= -1: at j = -1 both sides are
// -G; and T_j = T_(j-1) + W^j*(Z_j - C_j - O + D_j*q_0) = W^j*(C_j - E +
// W*C_(j+1) - C_j - E*(W - 1)) = W^(j+1)*(C_(j+1) - E). So at j = m - 1,
// with D = sum over k < m of D_k*W^k, D*q ≡ G + sum P_j*W^j (mod W^m), the
// products with i + k >= m being multiples of W^m: D mod W^m is the Hensel
// residue above, the quotient. Its words come from the digits in one pass
// after the columns: word j is (D_j + e_j) mod W and e_(j+1) = (D_j + e_j)
// div W, from e_0 = 0; D_j + e_j <= 4W + 4 keeps every e_j <= 4, and what
// passes word m - 1 is dropped.
//
// A divisor with a factor of 2 or 5
// ---------------------------------
// When q_0 is even or a multiple of 5, with a = v2(q) and b = v5(q) (read
// off q_0: below 16 each, v2(q_0) < 16 means v2(q) = v2(q_0), as W is a
// multiple of 2^16; likewise for 5), both numbers would be multiplied by c
// = 2^(16-a) * 5^(16-b) and divided by W: q' = q*c/W = q/d with d = 2^a*5^b
// is an integer coprime to 10, p' = p*c/W = Q*q' is too (p*c = Q*q*c =
// Q*q'*W), and p'/q' = Q. c = W/d <= 2^15*5^16 = W/2 (a + b >= 1). q is
// scaled so: q_i*c = h_i*W + l_i with h_i = q_i div d and l_i = (q_i mod
// d)*c, so word i of q' is l_(i+1) + h_i <= (d - 1)*c + (W - 1)/d < W, no
// carry; l_0 = 0 as d divides q_0. p is not: p*c/W = G + sum over j of
// p_(j+1)*c*W^j with G = p_0*c/W, whole exactly when p_0*c ≡ 0 (mod W),
// which p, a multiple of q, meets, and anything else is refused; so the
// columns take P_j = p_(j+1)*c, E = c and G, and P_j <= (W - 1)*c = O, G <
// c = E. For q coprime to 10, P_j = p_j, E = 1 and G = 0. Either way O - P_j
// = E*(W - 1 - x) for the word x of p that P_j is made of: one product, no
// subtraction in 128 bits. A divisor with a or b of 16 or more (q_0 = 0
// among them) takes the long division, whose remainder must be 0. m is taken
// from p and q, as Q is the same.
//
// One column's digit and carry
// ----------------------------
// Z_j mod W is not needed, only a digit ≡ -Z_j*I. With Z_j = zh*2^64 + zl
// (zl, zh < 2^64), -Z_j*I ≡ -(zl*I + zh*A) (mod W), A = 2^64*I mod W, and
// MulModWordLoose (bignum/internal.h) gives each product, sl = zl*I and sh
// = zh*A, as a number below 2W in its class modulo W, by the reciprocals I'
// and A' of I and A: so D_j = 4W - sl - sh lies in 2 .. 4W and is ≡ -Z_j*I
// (mod W). I' and A' take two 128-by-64 divisions a quotient, the first,
// I*2^64 / W, leaving A as its remainder.
//
// The carry is the exact quotient of Y = Z_j + D_j*q_0 by W = 2^16 * 5^16:
// Y / 2^16 is a whole number 5^16*C_(j+1), and C_(j+1) < 2^64 (below), so
// C_(j+1) = (its low 64 bits) * F mod 2^64, F the inverse of 5^16 modulo
// 2^64: a shift and one multiplication in 64 bits, no division.
//
// Why every value fits its word
// -----------------------------
// Every word of p and q is at most W - 1, n <= WideWords, and every digit
// is at most 4W. A column's sum takes at most n - 1 products D_k*q_(j-k) (k
// < j and j - k < n), each at most 4W*(W - 1), before its digit, and the
// digit's own, D_j*q_0, after it: n in all. Nothing is ever subtracted but
// P_j, from O >= P_j, so no sum is negative and an unsigned word holds it.
// C_j <= 4n*W + E = Cmax, by induction: C_0 = E - G <= E, and C_(j+1) = Y/W
// with Y <= n*4W*(W - 1) + Cmax + E*(W - 1) = W*(4n*W + E) = W*Cmax (the n
// products, and O - P_j <= O). E <= W/2, so Cmax <= 4*WideWords*W + W/2 <
// 2^64, and Z_j <= Y <= W*Cmax < 2^128. The scaled words' products q_i*c <=
// (W - 1)*W/2 are below W^2, which SplitProduct takes.
//
// Small values
// ------------
// A p below 2^64 (bignum/record.cpp reads it, from at most five limbs) is
// divided in 64 bits: a q of 2^64 or more is larger than p and divides it
// only when p is 0; a q of 0 divides only p = 0, the quotient 1 as DivMod
// gives it; any other q divides p exactly when p mod q is 0, and then the
// quotient floor(p / q) <= p < 2^64 is written by SetSmallValue, which takes
// any 64-bit value. These are DivMod's quotients, and its refusals. A larger
// p takes DivMod when q has one limb, and else the columns above (or the long
// division).
//
// The inverse
// -----------
// If x*q_0 ≡ 1 (mod 10^k), then x*(2 - q_0*x) ≡ 1 (mod 10^(2k)): with e =
// 1 - q_0*x, a multiple of 10^k, q_0*x*(2 - q_0*x) = (1 - e)*(1 + e) =
// 1 - e^2. The plain way starts from the last digit, modulo 10 (1, 3, 7, 9
// are their own inverses or each other's: 3*7 = 21, 9*9 = 81), and four
// doublings reach 16 digits. The columns start from a table of the inverses
// modulo 100, take one doubling to 10^4 in 32 bits (q_0 mod 10^4 times x <
// 100, and x times 10002 - (that mod 10^4), are below 10^4*100 + 10002*100
// < 2^32), and then one step of order four: with e = 1 - q_0*x, now a
// multiple of 10^4, q_0*x*(1 + e)*(1 + e^2) = (1 - e)*(1 + e)*(1 + e^2) =
// 1 - e^4 ≡ 1 (mod 10^16). e is taken as W + 1 - (q_0*x mod W), in 1 .. W
// as q_0*x ≡ 1 (mod 10^4), so every product of the step is below (W + 1)^2
// < 2^107. F, modulo 2^64, is found by doublings from x = 5^16 itself,
// right modulo 2^3 as every odd square is 1 mod 8: five doublings reach 96
// bits.
//
// The check
// ---------
// The caller guarantees that q divides p; should it not, the words found are
// still the residue R < W^m with R*q ≡ p (mod W^m) (scaled, R*q' ≡ p' gives
// it times d), which is no quotient. Modulo W - 1 a number is the sum of its
// words (W ≡ 1), and p ≡ R*q (mod W - 1) is checked from the three sums of
// words, a failure refused. W - 1 and W^m are coprime, so a p that q does
// not divide passes exactly when R*q - p, not 0, is a multiple of W^m*(W -
// 1); every other one is refused, as is every p whose scaled lowest word is
// not 0, and every p > 0 with m <= 0.
//
// From the records and back
// -------------------------
// The words are read off the records' limbs, four to a word, q's all and
// p's only below m + 1, all the columns read; the rest of p's sum of words
// comes from four sums of its limbs, each limb's place in its word giving its
// power of R = 10^4. The quotient's limbs are written from its words in the
// pass that makes them, into the record zero-filled once p and q are read (it
// may be either). A record's top word, word 63, has three limbs; a quotient has a
// word there only when m = 64, so l = 64 and n = 1, and then a p that passes
// the check is a multiple: R*q - p lies above -W^64 and below W^64*q <=
// W^64*(W - 1), so the multiple of W^64*(W - 1) it is must be 0. The
// quotient p/q, with p < 10^1020 and q >= 10^4 (more than one limb), is below
// 10^1016: its top word is below 10^8, and its fourth limb is 0.
//
// The plain reference
// -------------------
// DivideExactlyPlain packs both numbers into the wide form, scales both, and
// takes the words row by row: for each Q_j it subtracts Q_j*q from the
// running remainder at once, each product split by SplitProduct and its
// borrow carried word by word. A word of that subtraction becomes r_i + 2W -
// l - b, with l = (Q_j*q_i) mod W and the borrow b <= W - 1, so it lies in 2
// .. 3W - 1 < 2^64, and at most two subtractions of W make it the word. The
// borrow out is h + 2 - (their count), h = (Q_j*q_i) div W <= W - 2: the
// whole amount taken from the word, Q_j*q_i + b <= (W - 1)^2 + W - 1 = W*(W
// - 1), so the borrow is at most W - 1 again. The borrow out of q's top word
// goes into the word above, and on as a borrow of 1 past each word smaller
// than it; what passes the top kept word is dropped, as r is kept modulo
// W^(m-j). The scaled words q_i*c + carry <= (W - 1)*W/2 + W/2 are below
// W^2, which SplitProduct takes, and their carries stay below W/2 + 1.
#include <algorithm>
#include <bit>
#include <cstddef>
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
              "W = 2^16 * 5^16: the scaling makes the divisor's factors a power of W, and the "
              "carry is an exact quotient by 2^16 and by 5^16");
static_assert((Uint128{WordBase} + 1) * (WordBase + 1) < (Uint128{1} << ProductBits),
              "a product of two words, or of two numbers up to W + 1, is one SplitProduct takes");
constexpr uint64_t MaxScale = PowerOfTwo(WordDigits - 1) * PowerOfFive(WordDigits);
static_assert(MaxScale == WordBase / 2,
              "the largest scale is W/2, so the scaled words stay below W^2/2");
static_assert(3 * Uint128{WordBase} < (Uint128{1} << 64), "a word of the subtraction fits 64 bits");
static_assert(WideWords * Uint128{WordBase} < (Uint128{1} << 64),
              "the sum of a number's words fits 64 bits");

static_assert(PowerOfFive(WordDigits) == FivePower,
              "F, bignum/internal.h's inverse, is the inverse of this 5^16");

// The bounds of the columns (see above), for any divisor the wide form holds.
constexpr uint64_t MaxDigit = 4 * WordBase;
static_assert(2 * Uint128{WordBase} < (Uint128{1} << 64) && MaxDigit < (Uint128{1} << 64),
              "s < 2W is the low 64 bits of x*K less those of h*W, and D_j <= 4W is a word");
static_assert(MaxDigit == 2 * (2 * WordBase - 1) + 2,
              "D_j = 4W - sl - sh with sl, sh <= 2W - 1 is at least 2, and 4W ≡ 0 (mod W)");
constexpr Uint128 MaxCarry = Uint128{MaxDigit} * WideWords + MaxScale;
static_assert(RecordWideWords <= WideWords, "the columns' divisor has at most WideWords words");
static_assert(MaxCarry < (Uint128{1} << 64) && MaxCarry <= ~Uint128{0} / WordBase,
              "Cmax < 2^64: a carry is a 64-bit word, and Z_j <= Y <= W*Cmax < 2^128");
static_assert(MaxDigit + 4 < 5 * Uint128{WordBase},
              "D_j + e_j <= 4W + 4 < 5W: every e_j, the carry between words, is at most 4");

// (x*y) mod W, for x*y < 2^ProductBits (x, y <= W among them).
uint64_t MulModWord(uint64_t x, uint64_t y) {
    uint64_t low;
    SplitProduct(Uint128{x} * y, low);
    return low;
}

// The inverse of h modulo W, for h < W coprime to 10 (see above).
uint64_t InverseModWord(uint64_t h) {
    constexpr uint64_t LastDigit[10] = {0, 1, 0, 7, 0, 0, 0, 3, 0, 9};
    uint64_t x = LastDigit[h % 10];
    for (int digits = 1; digits < WordDigits; digits *= 2) {
        const uint64_t hx = MulModWord(h, x);
        x = MulModWord(x, hx <= 2 ? 2 - hx : WordBase + 2 - hx);
    }
    return x;
}

// Inverses modulo 100: entry r holds x with r*x ≡ 1 (mod 100) for r coprime
// to 10, and 0 for the others.
struct InversesMod100 {
    uint8_t of[100];
};
constexpr InversesMod100 MakeInversesMod100() {
    InversesMod100 t{};
    for (int r = 0; r < 100; ++r) {
        for (int x = 1; x < 100; ++x) {
            if (r * x % 100 == 1) t.of[r] = static_cast<uint8_t>(x);
        }
    }
    return t;
}
constexpr InversesMod100 Mod100 = MakeInversesMod100();
static_assert(Mod100.of[3] == 67 && Mod100.of[99] == 99 && Mod100.of[10] == 0,
              "3*67 = 201 and 99*99 = 9801; 10 has no inverse");
static_assert(uint64_t{LimbBase} * 100 + (LimbBase + 2) * uint64_t{100} < (uint64_t{1} << 32),
              "the doubling to 10^4 stays within 32 bits");

// InverseModWord's result in fewer steps (see above): modulo 100 from the
// table, 10^4 by one doubling in 32 bits, 10^16 by one step of order four.
uint64_t InverseModWordFast(uint64_t h) {
    constexpr uint32_t Limb = LimbBase;
    const uint32_t x2 = Mod100.of[h % 100];
    const auto h4 = static_cast<uint32_t>(h % Limb);
    const uint32_t x4 = x2 * (Limb + 2 - h4 * x2 % Limb) % Limb;
    const uint64_t e = WordBase + 1 - MulModWord(h, x4);  // ≡ 1 - h*x4 (mod W)
    return MulModWord(MulModWord(x4, e + 1), MulModWord(e, e) + 1);
}

// x mod (W - 1), for a sum x of words: a number mod W - 1 is its sum of
// words mod W - 1.
uint64_t ModWordLess1(uint64_t x) { return x % (WordBase - 1); }

// True when p ≡ quot*q (mod W - 1), given each one's sum of words (see above).
bool ProductAgrees(uint64_t p, uint64_t q, uint64_t quot) {
    uint64_t low;
    const uint64_t high = SplitProduct(Uint128{ModWordLess1(quot)} * ModWordLess1(q), low);
    return ModWordLess1(high + low) == ModWordLess1(p);
}

// The divisor's powers of 2 and 5, as read off its lowest word (see above);
// 16 stands for 16 or more.
struct Factors {
    int twos;
    int fives;
};
Factors FactorsOf(uint64_t q0) {
    const int twos = q0 == 0 ? WordDigits : std::countr_zero(q0);
    int fives = 0;
    for (uint64_t rest = q0; rest != 0 && rest % 5 == 0 && fives < WordDigits; rest /= 5) ++fives;
    return {twos < WordDigits ? twos : WordDigits, fives};
}

bool TakesLongDivision(Factors f) { return f.twos >= WordDigits || f.fives >= WordDigits; }

// The scale c = 2^(16-a) * 5^(16-b) of a divisor with a twos and b fives.
uint64_t ScaleOf(Factors f) {
    return PowerOfTwo(WordDigits - f.twos) * PowerOfFive(WordDigits - f.fives);
}

// quot := p / q by the long division, for a q that the low end cannot take;
// a remainder is refused.
void DivideLong(const WideNumber& p, const WideNumber& q, WideNumber& quot) {
    WideNumber rem;
    DivideWords(p, q, &quot, rem);
    if (rem.length != 1 || rem.word[0] != 0) Fail(CodeArithmeticContract, sites::DivideInexact);
}

// out := x*c/W for 1 < c <= W/2; returns false, out unspecified, when the
// product's lowest word is not 0.
bool ScaleDown(const WideNumber& x, uint64_t c, WideNumber& out) {
    ZeroFill(out);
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

// The quotient of p' by q' coprime to 10, p' a multiple of q', row by row
// (the plain reference, see above); quot arrives zero-filled.
void HenselDividePlain(const WideNumber& p, const WideNumber& q, WideNumber& quot) {
    const int n = q.length;
    const int m = p.length - n + 1;
    if (m <= 0) {
        // p < q: a multiple of q only when it is 0.
        if (p.length != 1 || p.word[0] != 0) Fail(CodeArithmeticContract, sites::DivideInexact);
        quot.length = 1;
        return;
    }
    uint64_t r[WideWords] = {};  // the rows use words 0 .. m - 1, copied from p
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
            uint64_t s = r[j + i] + 2 * WordBase - low - borrow;
            // The W's in s, 0 .. 2, taken out without a branch on each.
            uint64_t over = s >= WordBase ? 1 : 0;
            s -= over * WordBase;
            uint64_t kept = over;
            over = s >= WordBase ? 1 : 0;
            s -= over * WordBase;
            kept += over;
            r[j + i] = s;
            borrow = high + 2 - kept;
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

// DivideExactWords, the plain way: both numbers scaled, the rows above.
void DivideExactWordsPlain(const WideNumber& p, const WideNumber& q, WideNumber& quot) {
    const Factors f = FactorsOf(q.word[0]);
    if (TakesLongDivision(f)) {
        DivideLong(p, q, quot);
        return;
    }
    ZeroFill(quot);
    if (f.twos == 0 && f.fives == 0) {
        HenselDividePlain(p, q, quot);
    } else {
        const uint64_t scale = ScaleOf(f);
        WideNumber sp;
        WideNumber sq;
        if (!ScaleDown(q, scale, sq) || !ScaleDown(p, scale, sp)) {
            Fail(CodeArithmeticContract, sites::DivideInexact);
        }
        HenselDividePlain(sp, sq, quot);
    }
    uint64_t pSum = 0;
    uint64_t qSum = 0;
    uint64_t quotSum = 0;
    for (int i = 0; i < p.length; ++i) pSum += p.word[i];
    for (int i = 0; i < q.length; ++i) qSum += q.word[i];
    for (int i = 0; i < quot.length; ++i) quotSum += quot.word[i];
    if (!ProductAgrees(pSum, qSum, quotSum)) Fail(CodeArithmeticContract, sites::DivideInexact);
}

constexpr uint64_t R = LimbBase;
constexpr uint64_t R2 = R * R;
constexpr uint64_t R3 = R2 * R;
constexpr int TopWord = RecordWideWords - 1;  // the word with three limbs in a record
static_assert(LimbsPerWord * TopWord + LimbsPerWord - 1 == MaxLimbs,
              "every word but the top one has four limbs in a record, the top one three");
static_assert(MaxLimbs - 1 <= LimbsPerWord * TopWord + 2,
              "a quotient by q >= R has at most MaxLimbs - 1 limbs: at most two in the top word");

// Word j of the canonical record n (the wide form's word j), for j <
// TopWord; limbs above n's length are 0, so a partial top word reads as any
// other.
inline uint64_t FullWordOf(const BigNumber& n, int j) {
    const int16_t* g = n.word + 1 + static_cast<ptrdiff_t>(LimbsPerWord) * j;
    return static_cast<uint64_t>(g[0]) + static_cast<uint64_t>(g[1]) * R +
           static_cast<uint64_t>(g[2]) * R2 + static_cast<uint64_t>(g[3]) * R3;
}

// Word j of n for any j < RecordWideWords: the top word has three limbs.
inline uint64_t WordOf(const BigNumber& n, int j) {
    if (j < TopWord) return FullWordOf(n, j);
    const int16_t* g = n.word + 1 + static_cast<ptrdiff_t>(LimbsPerWord) * j;
    return static_cast<uint64_t>(g[0]) + static_cast<uint64_t>(g[1]) * R +
           static_cast<uint64_t>(g[2]) * R2;
}

// n's count of words, ceil(length / 4).
inline int WordCount(const BigNumber& n) { return (n.word[0] + LimbsPerWord - 1) / LimbsPerWord; }

// out[j] := word j of n for j < count; returns their sum.
uint64_t ReadWords(const BigNumber& n, int count, uint64_t* out) {
    uint64_t sum = 0;
    const int full = std::min(count, TopWord);
    for (int j = 0; j < full; ++j) {
        out[j] = FullWordOf(n, j);
        sum += out[j];
    }
    if (count > TopWord) {
        out[TopWord] = WordOf(n, TopWord);
        sum += out[TopWord];
    }
    return sum;
}

// The sum of n's words from word `from` up, from sums of its limbs: each limb
// adds limb*R^(its place in its word), and limbs above the length are 0.
// Each sum of limbs is at most TopWord*(R - 1) < 2^32.
uint64_t SumOfWordsFrom(const BigNumber& n, int from) {
    static_assert(uint64_t{TopWord} * (R - 1) < (uint64_t{1} << 32), "a sum of limbs fits 32 bits");
    const int16_t* limb = n.word + 1;
    uint32_t s0 = 0;
    uint32_t s1 = 0;
    uint32_t s2 = 0;
    uint32_t s3 = 0;
    const int to = std::min(WordCount(n), TopWord);
    for (int j = from; j < to; ++j) {
        const int16_t* g = limb + static_cast<ptrdiff_t>(LimbsPerWord) * j;
        s0 += static_cast<uint16_t>(g[0]);
        s1 += static_cast<uint16_t>(g[1]);
        s2 += static_cast<uint16_t>(g[2]);
        s3 += static_cast<uint16_t>(g[3]);
    }
    const uint64_t sum = s0 + s1 * R + s2 * R2 + s3 * R3;
    return from <= TopWord && WordCount(n) > TopWord ? sum + WordOf(n, TopWord) : sum;
}

// Limbs 4j + 1 .. 4j + 4 of n := the four limbs of the word w < W; for j =
// TopWord, the first three, the caller guaranteeing w < R^3 (see above).
inline void WriteWord(BigNumber& n, int j, uint64_t w) {
    constexpr uint32_t Limb = LimbBase;  // the halves divide in 32 bits
    const auto low = static_cast<uint32_t>(w % R2);
    const auto high = static_cast<uint32_t>(w / R2);
    int16_t* g = n.word + 1 + static_cast<ptrdiff_t>(LimbsPerWord) * j;
    g[0] = static_cast<int16_t>(low % Limb);
    g[1] = static_cast<int16_t>(low / Limb);
    g[2] = static_cast<int16_t>(high % Limb);
    if (j < TopWord) g[3] = static_cast<int16_t>(high / Limb);
}

// rv[RecordWideWords - n' .. RecordWideWords - 1] := the words of v*c/W
// reversed (rv's last word is its lowest), for the n words of v with v_0*c
// ≡ 0 (mod W) and c = W/d; returns n', n or n - 1. Each product is split on
// its own, and the words join without a carry (see above).
int ScaleReversed(const uint64_t* v, int n, uint64_t c, uint64_t* rv) {
    uint64_t low;
    uint64_t high = SplitProduct(Uint128{v[0]} * c, low);  // low is 0
    for (int i = 1; i < n; ++i) {
        const uint64_t nextHigh = SplitProduct(Uint128{v[i]} * c, low);
        rv[RecordWideWords - i] = low + high;
        high = nextHigh;
    }
    rv[RecordWideWords - n] = high;
    return high == 0 ? n - 1 : n;
}

// The constants of a divisor whose lowest word v0 is coprime to 10: I and A
// with their reciprocals (see above).
struct ColumnConstants {
    WordFactor inverse;  // I, I'
    WordFactor high;     // A = 2^64*I mod W, A'
};
ColumnConstants ConstantsOf(uint64_t v0) {
    uint64_t high;
    const WordFactor inverse = MakeWordFactor(InverseModWordFast(v0), high);
    uint64_t unused;
    return {inverse, MakeWordFactor(high, unused)};
}

// digits[0 .. m - 1] := the columns' digits (see above), for the divisor of n
// words held reversed in rv (rv[n - 1] = v_0, coprime to 10), the dividend's
// words P_j = x[j]*scale (Scaled) or x[j], x[j] read as 0 from index `words`
// up, and C_0 = start; m >= 1.
template <bool Scaled>
void HenselColumns(const uint64_t* x, int words, uint64_t scale, uint64_t start, const uint64_t* rv,
                   int n, int m, uint64_t* digits) {
    const ColumnConstants k = ConstantsOf(rv[n - 1]);
    const uint64_t v0 = rv[n - 1];
    const uint64_t v1 = n > 1 ? rv[n - 2] : 0;
    uint64_t carry = start;
    uint64_t last = 0;  // D_(j-1)
    for (int j = 0; j < m; ++j) {
        // O - P_j, as E*(W - 1 - x_j) (see above).
        const uint64_t pj = j < words ? x[j] : 0;
        Uint128 z = Scaled ? Uint128{scale} * (WordBase - 1 - pj) : Uint128{WordBase - 1 - pj};
        // The products first, the newest digit's last, then the carry: only
        // those two wait for the column below.
        const int low = j - n + 1 > 0 ? j - n + 1 : 0;
        const uint64_t* a = digits + low;
        const uint64_t* b = rv + (n - 1 - j + low);  // b[i] = v_(j-low-i)
#pragma GCC unroll 4
        for (int i = 0; i < j - 1 - low; ++i) z += Uint128{a[i]} * b[i];
        if (j > low) z += Uint128{last} * v1;
        // The carry added in 64-bit halves, which keeps it in a register.
        const uint64_t zl = static_cast<uint64_t>(z) + carry;
        const uint64_t zh = static_cast<uint64_t>(z >> 64) + (zl < carry ? 1 : 0);
        const uint64_t digit =
            (MaxDigit - MulModWordLoose(zh, k.high)) - MulModWordLoose(zl, k.inverse);
        digits[j] = digit;
        last = digit;
        const Uint128 y = ((Uint128{zh} << 64) | zl) + Uint128{digit} * v0;
        carry = static_cast<uint64_t>(y >> WordDigits) * FiveInverse;
    }
}

// quot's limbs := those of the words of (sum of digits[j]*W^j) mod W^m, each
// below W (see above); returns the words' sum. digits[j] <= 4W.
uint64_t WriteDigits(const uint64_t* digits, int m, BigNumber& quot) {
    uint64_t pending = 0;  // what word j - 1 carries into word j, 0 .. 4
    uint64_t sum = 0;
    for (int j = 0; j < m; ++j) {
        // t <= 4W + 4: a division in 64 bits, by the constant (measured
        // faster here than comparisons and masks).
        uint64_t t = digits[j] + pending;
        pending = t / WordBase;
        t -= pending * WordBase;
        sum += t;
        WriteWord(quot, j, t);
    }
    return sum;
}

// DivideExactly for p of more than one word and q of more than one limb: the
// columns on the words read from the records, the quotient's limbs written
// from its words, and the check (see above).
void DivideByColumns(const BigNumber& p, const BigNumber& q, BigNumber& quot) {
    const int l = WordCount(p);
    uint64_t qw[RecordWideWords];
    const int n = WordCount(q);
    const uint64_t qSum = ReadWords(q, n, qw);
    const Factors f = FactorsOf(qw[0]);
    if (TakesLongDivision(f)) {
        // Rare: q is a multiple of 2^16 or 5^16.
        WideNumber wp;
        WideNumber wq;
        WideNumber wquot;
        PackNumber(p, wp);
        PackNumber(q, wq);
        DivideLong(wp, wq, wquot);
        UnpackNumber(wquot, quot);
        return;
    }
    const int m = l - n + (WordOf(p, l - 1) >= qw[n - 1] ? 1 : 0);
    // p < q, and p > 0 as it has more than one word: not a multiple.
    if (m <= 0) Fail(CodeArithmeticContract, sites::DivideInexact);
    // The columns read p's words below m, or below m + 1 scaled; the check
    // takes the rest of p from its limbs.
    uint64_t pw[RecordWideWords];
    const int read = std::min(l, m + 1);
    const uint64_t pSum = ReadWords(p, read, pw) + SumOfWordsFrom(p, read);
    uint64_t rv[RecordWideWords];  // the divisor reversed, at its end
    uint64_t digits[RecordWideWords];
    if (f.twos == 0 && f.fives == 0) {
        for (int i = 0; i < n; ++i) rv[RecordWideWords - 1 - i] = qw[i];
        HenselColumns<false>(pw, read, 1, 1, rv + RecordWideWords - n, n, m, digits);
    } else {
        const uint64_t scale = ScaleOf(f);
        const int sn = ScaleReversed(qw, n, scale, rv);
        uint64_t low;
        const uint64_t g = SplitProduct(Uint128{FullWordOf(p, 0)} * scale, low);
        if (low != 0) Fail(CodeArithmeticContract, sites::DivideInexact);
        HenselColumns<true>(pw + 1, read - 1, scale, scale - g, rv + RecordWideWords - sn, sn, m,
                            digits);
    }
    // p and q are read: quot, which may be either, is built from here.
    ZeroFill(quot);
    const uint64_t quotSum = WriteDigits(digits, m, quot);
    if (!ProductAgrees(pSum, qSum, quotSum)) Fail(CodeArithmeticContract, sites::DivideInexact);
    SetCanonicalLength(quot, std::min(LimbsPerWord * m, MaxLimbs));
}

}  // namespace

void DivideExactlyPlain(const BigNumber& p, const BigNumber& q, BigNumber& quot) {
    WideNumber wp;
    WideNumber wq;
    WideNumber wquot;
    PackNumber(p, wp);
    PackNumber(q, wq);
    DivideExactWordsPlain(wp, wq, wquot);
    UnpackNumber(wquot, quot);
}

void DivideExactly(const BigNumber& p, const BigNumber& q, BigNumber& quot) {
    uint64_t pv;
    if (ReadSmallValue(p, pv)) {
        // A value below 2^64: one division in 64 bits.
        uint64_t qv;
        if (!ReadSmallValue(q, qv)) {
            // q >= 2^64 > p divides p only when p is 0.
            if (pv != 0) Fail(CodeArithmeticContract, sites::DivideInexact);
            SetSmallValue(quot, 0);
            return;
        }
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
    DivideByColumns(p, q, quot);
}
