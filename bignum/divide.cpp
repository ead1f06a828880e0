// Division with remainder. DivMod divides records; the long division proper
// packs them into words of base W = 10^16 and divides there by Knuth's
// algorithm D. The limb-by-limb division with a binary search for each
// quotient limb stays as the plain reference.
//
// Notation: R = LimbBase = 10^4, the limb base; W = WordBase = R^4, the word
// base. A divisor has n words v_(n-1) .. v_0, a dividend m words.
//
// Short division by one word
// --------------------------
// From the top word down, the running remainder r < d meets the next word
// x_i: t = r*W + x_i < d*W, so the quotient word floor(t/d) is below W and
// the upper 64 bits of t are below d, as DivideWide asks. The new remainder
// is t mod d < d. This is schoolbook division, digit by digit.
//
// The remainder by one word
// -------------------------
// RemainderByWord takes p mod d, 0 < d < 2^64, from the record itself: its
// words are read from the limbs four at a time, as packing reads them (a
// last, partial word of at most three limbs, below R^3, first), and no
// quotient is written. One word at a time it is the short division above
// with d < 2^64 in place of W: t = r*W + x_i < d*W <= d*2^64, so t's upper
// 64 bits are below d. That is a division on the remainder's chain for every
// word, so a record of RemainderGroupFrom = 6 full words or more takes G =
// RemainderGroupWords = 4 words a division, when d <= RemainderGroupLimit =
// 2^64 - 1 - (G - 1)*(W - 1). With c_0 = 1 and c_k = W^k mod d, each from
// c_(k-1)*W by the step above (c_(k-1) < d, or c_0 = 1 with d = 1, where
// c_0*W = W < 2^64 = d*2^64), the remainder r of the words above and the
// next G words x_(j) .. x_(j-G+1) have the value r*W^G + sum of
// x_(j-k)*W^(G-1-k), congruent modulo d to
//
//     s = r*c_G + sum over k of x_(j-k)*c_(G-1-k).
//
// With r and c_1 .. c_G at most d - 1 and every x at most W - 1, s <= (d -
// 1)*(d - 1 + (G - 1)*(W - 1)) + W - 1; the limit makes the bracket at most
// 2^64 - 1, so s <= (d - 1)*(2^64 - 1) + W - 1 = d*2^64 - (2^64 - W) - d <
// d*2^64: s fits 128 bits with its upper 64 bits below d, and one DivideWide
// gives s mod d, the remainder of everything read so far. The top words
// above a multiple of G go one at a time first, so that the groups end at
// word 0. Measured, the common divisor of 1,000 digits and 3: 395 ns one
// word at a time, 130 in groups of four; of 96 digits and 3 (six words), 45
// and 36, and of 80 digits (five) 37 and 46. Groups of eight took 0.95 of
// the time of groups of four at 1,000 digits and 1.2 to 1.3 times it at 200
// to 300.
//
// Short division by one limb
// --------------------------
// ShortDivide divides a record by one limb d, 2 <= d < R, from the top limb
// down, two limbs at a time (the top limb alone first when the length is
// odd). The running remainder r < d meets the next two limbs l, l': t =
// r*R^2 + l*R + l' < d*R^2, so floor(t/d) < R^2 is two quotient limbs and t
// mod d < d the next remainder; the top limb alone is t < R. The quotient is
// taken by the reciprocal M = ceil(2^64/d) = floor((2^64 - 1)/d) + 1, at
// most 2^63 as d >= 2, as floor(t*M / 2^64). Write M*d = 2^64 + e with 0 <=
// e < d, and t = k*d + j with 0 <= j < d. Then t*M*d = t*2^64 + t*e, and t*e
// < d*R^2*d <= (R - 1)^2*R^2 < 2^64. So k*d*2^64 <= t*2^64 <= t*M*d < (t +
// 1)*2^64 <= (k + 1)*d*2^64, as t + 1 <= k*d + d. Divided by d*2^64: k <=
// t*M/2^64 < k + 1, so floor(t*M / 2^64) = k = floor(t/d), with no
// correction. t < R^3 fits 64 bits and t*M 128.
//
// Algorithm D (n >= 2)
// --------------------
// Normalisation. With y = the divisor's top word >= 1, f = floor(W / (y +
// 1)) >= 1. Then the divisor times f still has n words: it is below (y +
// 1)*W^(n-1), so times f it is below W^n. Its top word, at least y*f, is at
// least W/2: if y >= W/2, f = 1; if W/4 < y < W/2, f >= 2 and y*f > W/2; if
// y = 1, f = W/2 (W is even); and if 2 <= y <= W/4, y*f > y*(W/(y + 1) - 1)
// = W - (W/(y + 1) + y), where W/(y + 1) + y is convex in y and at most W/2
// at both ends. Both operands are multiplied by f, the dividend into m + 1
// words; the quotient is unchanged and the remainder is f times the true
// one, divided by f (exactly) at the end. From here v and u denote the
// normalised divisor and dividend, and v1 = v_(n-1) >= W/2, v2 = v_(n-2).
//
// The loop. For j = m - n down to 0 the n + 1 words u_(j+n) .. u_j form a
// number T < W*v (at the start T is below f*W^n <= W^(n+1)/2 <= W*v; after
// each step the remainder is below v, and one more word moved in keeps it
// below W*v). So the quotient digit k = floor(T/v) lies in 0 .. W-1.
//
// The estimate. With u0 = u_(j+n), u1 = u_(j+n-1), u2 = u_(j+n-2): qhat =
// W - 1 when u0 >= v1 (then in fact u0 = v1, as T < W*v), else floor((u0*W +
// u1) / v1), with rhat the remainder u0*W + u1 - qhat*v1.
//   (A) qhat >= k. If qhat = W - 1 it holds as k <= W - 1. Otherwise
//       qhat*v1 >= u0*W + u1 - v1 + 1, so T < (u0*W + u1 + 1)*W^(n-1) <=
//       (qhat + 1)*v1*W^(n-1) <= (qhat + 1)*v, and k <= qhat.
//   (B) qhat <= k + 2, since v1 >= W/2. Else qhat >= k + 3 and qhat <=
//       (u0*W + u1)/v1 <= T/(v1*W^(n-1)) < T/(v - W^(n-1)), while k > T/v - 1,
//       so 3 <= qhat - k < T*W^(n-1) / (v*(v - W^(n-1))) + 1, which gives
//       T/v > 2*(v - W^(n-1))/W^(n-1) >= 2*(v1 - 1). Then W - 4 >= qhat - 3
//       >= k >= 2*(v1 - 1), so v1 <= W/2 - 1, against the normalisation.
// The test. While rhat < W and qhat*v2 > rhat*W + u2, qhat is lowered by one
// and rhat raised by v1. With T3 = u0*W^2 + u1*W + u2 and V2 = v1*W + v2,
// qhat*v2 > rhat*W + u2 is exactly qhat*V2 > T3. Such a qhat is above k: k*v
// <= T gives k*V2*W^(n-2) <= k*v <= T < (T3 + 1)*W^(n-2), so k*V2 <= T3.
// So the test never lowers qhat below k, and by (B) it lowers it at most
// twice. When it stops, qhat*V2 <= T3 (if it stops at rhat >= W, then
// qhat*v2 < W^2 <= rhat*W). Then qhat <= floor(T3/V2), and
//   T3/V2 - T3/(V2 + 1) = T3/(V2*(V2 + 1)) < W/V2 <= 2/W < 1
//   (T3 < W*(V2 + 1), from T < W*v; and V2 >= W^2/2), so floor(T3/V2) <=
//   floor(T3/(V2 + 1)) + 1, while k >= floor(T3*W^(n-2) / ((V2 + 1)*W^(n-2)))
//   = floor(T3/(V2 + 1)), as v < (V2 + 1)*W^(n-2). So qhat <= k + 1.
// Multiply and subtract. With vc_i = W - 1 - v_i, the complement of each of
// v's words (taken once, as v does not change), qhat*v = qhat*(W^n - 1) -
// qhat*sum(vc_i*W^i), so
//
//     T - qhat*v = [sum over i < n of (u_(j+i) + qhat*vc_i)*W^i + qhat]
//                  + (u_(j+n) - qhat)*W^n.
//
// The bracket is not negative: it is formed word by word as
// u_(j+i) + qhat*vc_i + carry, starting from the carry qhat, each word taking
// the sum mod W and passing the sum div W on; the last carry c joins the top
// word, u_(j+n) + c - qhat. When that is negative (qhat = k + 1, rare), v is
// added back once and qhat lowered to k. What is left, T - k*v, is below v:
// the top word comes out 0, and below it are the remainder's n words, the
// next step's T again below W*v.
//
// The product is split off the carry chain: qhat*vc_i = h*W + l, found by
// SplitProduct without the carry, and then u_(j+i) + l + carry, each term at
// most W - 1 (the carry's bound is below), is below 3W - 2: at most two
// subtractions of W make it the word, and h plus their count is the next
// carry. That is the same word and the same carry as the split of the whole
// sum, as (u + h*W + l + carry) div W = h + (u + l + carry) div W.
//
// Why every value fits its word
// -----------------------------
// Words are below W < 2^54. u0*W + u1 < v1*W when u0 < v1, so DivideWide's
// upper half is below v1. qhat*v2 and rhat*W + u2 are below W^2 + W < 2^128
// (rhat < W while the test runs). In the subtraction, with a carry of at most
// W - 1 (the first is qhat <= W - 1), u_(j+i) + qhat*vc_i + carry <= (W - 1)
// + (W - 1)^2 + (W - 1) = W^2 - 1, so the next carry is again at most W - 1;
// qhat*vc_i <= (W - 1)^2 is below W^2, as SplitProduct asks, and the sum
// on the chain below 3W < 2^64. T - qhat*v >= -v > -W^n, so the top word
// u_(j+n) + c - qhat is at least -1, and it lies within 2^63 of zero. The
// add back sums two words and a carry, below 2W. The normalising products
// x_i*f + carry, with f <= W/2 (the top word is at least 1), are at most
// (W - 1)*W/2 + W/2 = W*W/2 < W^2, so their carries are at most W/2 again.
// Division never writes outside its working words: the dividend takes at
// most WideWords + 1 words after normalisation.
//
// The plain reference
// -------------------
// QuotientDigit(rem, q, s) wants the digit floor(rem / (q*R^s)), the largest
// g in 0..9999 with g*q*R^s <= rem. The binary search keeps
//
//     lo*q*R^s <= rem < hi*q*R^s
//
// and tests mid = (lo + hi) / 2, strictly between lo and hi while hi - lo >=
// 2: if mid*q*R^s < rem, lo moves up to mid; if greater, hi moves down to
// mid; either way the invariant survives and the interval shrinks, so the loop
// ends with hi = lo + 1 and lo is the digit. If mid*q*R^s equals rem, mid is
// the digit exactly; lo = hi = mid stops the loop and (lo + hi) / 2 = mid.
// The caller guarantees rem < R*q*R^s, which makes lo = 0, hi = R a valid
// start; the routine checks it, since a remainder of R*q*R^s or more would
// leave a digit of R or more that the search cannot find. The remainder after
// subtracting g*q*R^s is below q*R^s, the guarantee of the next lower shift.
// lo, hi and mid never exceed 10000, and lo + hi never exceeds 19999: all fit
// an unsigned 16-bit word. LongDividePlain starts at the highest shift at
// which q fits under p, so p is below q*R^(shift+1) there.
#include <cstring>

#include "bignum/internal.h"

namespace {

// Working words of the long division: the normalised dividend has one word
// more than a wide number can hold.
constexpr int DivideWorkWords = WideWords + 1;
static_assert(WordBase % 2 == 0, "the normalised top word is at least W/2");
static_assert(Uint128{WordBase} * WordBase <= (Uint128{1} << ProductBits),
              "the subtraction's products and the normalising sums are ones SplitProduct takes");
static_assert(3 * Uint128{WordBase} < (Uint128{1} << 64),
              "the subtraction's sum on the carry chain, below 3W, fits 64 bits");
static_assert(WordBase < (uint64_t{1} << 63), "W^2 + W < 2^128: the estimate's products fit");

// Two limbs, the short division's step.
constexpr uint64_t PairBase = uint64_t{LimbBase} * LimbBase;
static_assert(Uint128{LimbBase - 1} * (LimbBase - 1) * PairBase < (Uint128{1} << 64),
              "t*e < d^2*R^2 <= (R - 1)^2*R^2 < 2^64: the short division's reciprocal is exact");

// The remainder by one word, in groups (see "The remainder by one word").
constexpr int RemainderGroupWords = 4;
constexpr int RemainderGroupFrom = 6;  // fewer words go one at a time (measured)
constexpr uint64_t RemainderGroupLimit =
    ~uint64_t{0} - (RemainderGroupWords - 1) * (WordBase - 1);  // the largest d in groups
static_assert(Uint128{RemainderGroupLimit} - 1 +
                      Uint128{RemainderGroupWords - 1} * (WordBase - 1) <=
                  ~uint64_t{0},
              "d - 1 + (G - 1)*(W - 1) <= 2^64 - 1 for every d up to the limit, so a group's "
              "sum is below d*2^64");

uint64_t High(Uint128 t) { return static_cast<uint64_t>(t >> 64); }
uint64_t Low(Uint128 t) { return static_cast<uint64_t>(t); }

// out[0 .. count] := x[0 .. count-1] * f, 1 <= f <= W/2; returns nothing, the
// top word out[count] takes the last carry.
void MultiplyWords(const uint64_t* x, int count, uint64_t f, uint64_t* out) {
    uint64_t carry = 0;
    for (int i = 0; i < count; ++i) {
        carry = SplitProduct(Uint128{x[i]} * f + carry, out[i]);
    }
    out[count] = carry;
}

// quot[0 .. count-1] := x / d (when quot is not null), returns x mod d; by
// short division from the top word down, 0 < d < W.
uint64_t ShortDivideWords(const uint64_t* x, int count, uint64_t d, uint64_t* quot) {
    uint64_t r = 0;
    for (int i = count - 1; i >= 0; --i) {
        const Uint128 t = Uint128{r} * WordBase + x[i];
        const uint64_t digit = DivideWide(High(t), Low(t), d, r);
        if (quot != nullptr) quot[i] = digit;
    }
    return r;
}

// ceil(2^64 / d) for 2 <= d < R: the reciprocal ShortDivide takes its
// quotients by (see "Short division by one limb").
uint64_t LimbReciprocal(uint64_t d) { return UINT64_MAX / d + 1; }

// floor(t / d) for t < d*R^2, with reciprocal = LimbReciprocal(d).
uint64_t QuotientByReciprocal(uint64_t t, uint64_t reciprocal) {
    return High(Uint128{t} * reciprocal);
}

// quot := p div q and rem := p mod q for a one-limb q, 2 <= q < R, and p > q,
// by short division on the record, two limbs at a time; quot arrives as the
// canonical zero.
void ShortDivide(const BigNumber& p, int32_t q, BigNumber& quot, BigNumber& rem) {
    const int length = p.word[0];
    const auto d = static_cast<uint64_t>(q);
    const uint64_t reciprocal = LimbReciprocal(d);
    uint64_t r = 0;
    int i = length;
    if (i % 2 != 0) {
        // An odd length: the top limb alone.
        const auto t = static_cast<uint64_t>(p.word[i]);
        const uint64_t digit = QuotientByReciprocal(t, reciprocal);
        r = t - digit * d;
        quot.word[i] = static_cast<int16_t>(digit);
        --i;
    }
    for (; i >= 2; i -= 2) {
        // r < d, so t < d*R^2 and the two digits are below R^2.
        const uint64_t t = r * PairBase + static_cast<uint64_t>(p.word[i]) * LimbBase +
                           static_cast<uint64_t>(p.word[i - 1]);
        const uint64_t digits = QuotientByReciprocal(t, reciprocal);
        r = t - digits * d;
        quot.word[i] = static_cast<int16_t>(digits / LimbBase);
        quot.word[i - 1] = static_cast<int16_t>(digits % LimbBase);
    }
    SetCanonicalLength(quot, length);
    MakeZero(rem);
    rem.word[1] = static_cast<int16_t>(r);
}

}  // namespace

uint64_t RemainderByWord(const BigNumber& p, uint64_t d) {
    const int limbs = p.word[0];
    const int16_t* limb = p.word + 1;  // limb[k] is limb k + 1
    const int full = limbs / LimbsPerWord;
    // Word j of p, for j below full: limbs 4j + 1 .. 4j + 4.
    const auto word = [limb](int j) {
        const int16_t* g = limb + static_cast<ptrdiff_t>(LimbsPerWord) * j;
        return (static_cast<uint64_t>(g[0]) + static_cast<uint64_t>(g[1]) * LimbBase) +
               (static_cast<uint64_t>(g[2]) + static_cast<uint64_t>(g[3]) * LimbBase) * PairBase;
    };
    // A last, partial word first, read no further than the length: below W.
    uint64_t r = 0;
    for (int k = limbs - 1; k >= LimbsPerWord * full; --k) {
        r = r * LimbBase + static_cast<uint64_t>(limb[k]);
    }
    r %= d;
    const bool grouped = full >= RemainderGroupFrom && d <= RemainderGroupLimit;
    int j = full - 1;
    for (const int single = grouped ? full % RemainderGroupWords : full; j >= full - single; --j) {
        const Uint128 t = Uint128{r} * WordBase + word(j);
        DivideWide(High(t), Low(t), d, r);
    }
    if (!grouped) return r;
    // power[k] = W^k mod d, each from the one before by a short division.
    uint64_t power[RemainderGroupWords + 1];
    power[0] = 1;
    for (int k = 1; k <= RemainderGroupWords; ++k) {
        const Uint128 t = Uint128{power[k - 1]} * WordBase;
        DivideWide(High(t), Low(t), d, power[k]);
    }
    for (; j >= 0; j -= RemainderGroupWords) {
        // Words j .. j - G + 1 and the remainder above them, weighed by W's
        // powers modulo d: below d*2^64.
        Uint128 sum = Uint128{r} * power[RemainderGroupWords];
        for (int k = 0; k < RemainderGroupWords; ++k) {
            sum += Uint128{word(j - k)} * power[RemainderGroupWords - 1 - k];
        }
        DivideWide(High(sum), Low(sum), d, r);
    }
    return r;
}

void DivideWords(const WideNumber& p, const WideNumber& q, WideNumber* quot, WideNumber& rem) {
    const int n = q.length;
    const int m = p.length;
    if (n == 1 && q.word[0] == 0) Fail(CodeArithmeticContract, sites::DivideByZero);
    if (quot != nullptr) ZeroFill(*quot);
    ZeroFill(rem);
    if (quot != nullptr) quot->length = 1;
    if (m < n) {
        rem = p;
        return;
    }
    if (n == 1) {
        rem.word[0] =
            ShortDivideWords(p.word, m, q.word[0], quot != nullptr ? quot->word : nullptr);
        rem.length = 1;
        if (quot != nullptr) SetWideLength(*quot, m);
        return;
    }
    // Zero-filled, so that every word the steps read is one they were given.
    uint64_t u[DivideWorkWords] = {};
    uint64_t v[WideWords + 1] = {};
    const uint64_t f = WordBase / (q.word[n - 1] + 1);
    MultiplyWords(q.word, n, f, v);  // v[n] is 0: the product has n words
    MultiplyWords(p.word, m, f, u);
    const uint64_t v1 = v[n - 1];
    const uint64_t v2 = v[n - 2];
    uint64_t vc[WideWords];  // the complement of each word of v
    for (int i = 0; i < n; ++i) vc[i] = WordBase - 1 - v[i];
    for (int j = m - n; j >= 0; --j) {
        // u[j+n .. j] < W*v: the quotient digit is below W.
        const uint64_t u0 = u[j + n];
        const uint64_t u1 = u[j + n - 1];
        uint64_t qhat;
        uint64_t rhat;
        if (u0 >= v1) {
            qhat = WordBase - 1;
            rhat = Low(Uint128{u0} * WordBase + u1 - Uint128{qhat} * v1);  // u1 + v1 < 2W
        } else {
            const Uint128 t = Uint128{u0} * WordBase + u1;
            qhat = DivideWide(High(t), Low(t), v1, rhat);
        }
        // At most twice (bound B), never below the true digit.
        while (rhat < WordBase && Uint128{qhat} * v2 > Uint128{rhat} * WordBase + u[j + n - 2]) {
            --qhat;
            rhat += v1;
        }
        // u[j .. j+n] -= qhat*v, qhat the digit or one above it, as a sum of
        // u's words and qhat times the complemented divisor's words.
        uint64_t carry = qhat;
        for (int i = 0; i < n; ++i) {
            // The product is split off the carry chain; what the chain adds
            // is below 3W (see above).
            uint64_t low;
            const uint64_t high = SplitProduct(Uint128{qhat} * vc[i], low);
            uint64_t s = u[i + j] + low + carry;
            uint64_t over = s >= WordBase ? 1 : 0;
            s -= over * WordBase;
            carry = high + over;
            over = s >= WordBase ? 1 : 0;
            s -= over * WordBase;
            carry += over;
            u[i + j] = s;
        }
        int64_t top = static_cast<int64_t>(u[j + n] + carry) - static_cast<int64_t>(qhat);
        if (top < 0) {
            // qhat was one too large: add v back once; the top becomes 0.
            --qhat;
            uint64_t c = 0;
            for (int i = 0; i < n; ++i) {
                uint64_t s = u[i + j] + v[i] + c;
                c = static_cast<uint64_t>(s >= WordBase);
                s -= c * WordBase;
                u[i + j] = s;
            }
            top += static_cast<int64_t>(c);
        }
        u[j + n] = static_cast<uint64_t>(top);
        if (quot != nullptr) quot->word[j] = qhat;
    }
    if (quot != nullptr) SetWideLength(*quot, m - n + 1);
    // The remainder is u[0 .. n-1], f times the true one.
    if (f == 1) {
        std::memcpy(rem.word, u, sizeof(uint64_t) * static_cast<size_t>(n));
    } else {
        ShortDivideWords(u, n, f, rem.word);
    }
    SetWideLength(rem, n);
}

namespace {

// DivMod for four different records.
void DivModApart(const BigNumber& p, const BigNumber& q, BigNumber& quot, BigNumber& rem) {
    MakeZero(quot);
    // Each path overwrites all of rem: LongDivide and the less path by a
    // whole copy or a whole unpacking, the equal path by the canonical zero.
    switch (CompareShifted(p, q, 0)) {
        case cmpGreater:
            // p > q = 0 has no quotient; refuse rather than invent one.
            if (IsZero(q)) Fail(CodeArithmeticContract, sites::DivideByZero);
            LongDivide(p, q, quot, rem);
            break;
        case cmpLess:
            rem = p;
            break;
        case cmpEqual:
            // Also taken for 0/0: quotient 1, remainder 0.
            MakeZero(rem);
            quot.word[1] = 1;
            break;
    }
}

}  // namespace

void DivMod(const BigNumber& p, const BigNumber& q, BigNumber& quot, BigNumber& rem) {
    // Two results cannot share one record; a result in an operand's record
    // is made from whole copies of the operands, taken before it is written.
    if (&quot == &rem) Fail(CodeArithmeticContract, sites::DivideResults);
    if (&quot == &p || &quot == &q || &rem == &p || &rem == &q) {
        const BigNumber dividend = p;
        const BigNumber divisor = q;
        DivModApart(dividend, divisor, quot, rem);
        return;
    }
    DivModApart(p, q, quot, rem);
}

void LongDivide(const BigNumber& p, const BigNumber& q, BigNumber& quot, BigNumber& rem) {
    if (q.word[0] == 1) {
        if (q.word[1] == 0) Fail(CodeArithmeticContract, sites::DivideByZero);
        if (q.word[1] == 1) {  // by one: the quotient is p itself
            quot = p;
            MakeZero(rem);
            return;
        }
        ShortDivide(p, q.word[1], quot, rem);
        return;
    }
    WideNumber wp;
    WideNumber wq;
    WideNumber wquot;
    WideNumber wrem;
    PackNumber(p, wp);
    PackNumber(q, wq);
    DivideWords(wp, wq, &wquot, wrem);
    UnpackNumber(wquot, quot);
    UnpackNumber(wrem, rem);
}

int32_t QuotientDigit(BigNumber& rem, const BigNumber& q, int16_t shift) {
    // rem < R*q*R^shift, that is rem below q moved up by shift + 1 limbs; a
    // zero q fails it too.
    if (shift < 0 || CompareShifted(rem, q, static_cast<int16_t>(shift + 1)) != cmpLess) {
        Fail(CodeArithmeticContract, sites::DigitOperand);
    }
    uint16_t lo = 0;
    uint16_t hi = LimbBase;
    BigNumber trial;
    while (hi - 1 > lo) {
        // lo*q*R^shift <= rem < hi*q*R^shift
        const auto mid = static_cast<uint16_t>((lo + hi) >> 1);
        MulByDigit(q, mid, trial);
        switch (CompareShifted(rem, trial, shift)) {
            case cmpGreater:
                lo = mid;
                break;
            case cmpLess:
                hi = mid;
                break;
            case cmpEqual:
                lo = hi = mid;  // the digit: both ends at it
                break;
        }
    }
    const auto d = static_cast<uint16_t>((lo + hi) >> 1);
    MulByDigit(q, d, trial);
    if (CompareShifted(rem, trial, 0) == cmpGreater) {
        SubShifted(rem, trial, shift);
    } else {
        // rem equals the unshifted product: shift is 0 or both are zero, and
        // the new remainder is zero.
        SubShifted(trial, rem, shift);
        rem = trial;
    }
    return d;
}

void LongDividePlain(const BigNumber& p, const BigNumber& q, BigNumber& quot, BigNumber& rem) {
    rem = p;
    auto i = static_cast<int16_t>(p.word[0] - q.word[0]);
    if (CompareShifted(p, q, i) == cmpLess) --i;
    // p < q*R^(i+1) and p >= q*R^i: i + 1 limbs, the top one not 0.
    quot.word[0] = static_cast<int16_t>(i + 1);
    for (; i >= 0; --i) {
        // rem < q*R^(i+1) holds here.
        quot.word[i + 1] = static_cast<int16_t>(QuotientDigit(rem, q, i));
    }
}
