// Euclid's algorithm with remainders, many steps per pass over the words.
//
// Notation: W = WordBase = 10^16, the word base of the wide form; L =
// SmallCofactorLimit, about 2^52.85, the largest magnitude the combination
// takes on its faster way (bignum/wide.cpp). The working values are u >= v,
// n is u's length in words, and [A B; C D] is a matrix of cofactors.
//
// The plain loop
// --------------
// GreatestCommonDivisorPlain replaces the larger working value by its
// remainder modulo the smaller until one is zero; the other is the divisor.
// GreatestCommonDivisor takes the same steps, most of them on a window of
// the leading digits alone, and writes the effect of a whole batch of them
// in one pass over the words (CombineWords).
//
// Euclid's steps and their matrix
// -------------------------------
// A step is (u, v) -> (v, u - q*v) with q = floor(u/v). After k steps the
// values are u' = A*u + B*v and v' = C*u + D*v, the matrix starting as the
// identity and becoming [C D; A - q*C, B - q*D] at each step.
//
// Sign pattern. After an even number of steps A, D >= 0 >= B, C; after an
// odd number A, D <= 0 <= B, C. The identity has the even pattern. A step
// with the even pattern writes first row (C, D), which is (<= 0, >= 0), and
// second row (A - q*C, B - q*D) with q >= 0: A - q*C >= 0 and B - q*D <= 0,
// which is the odd pattern; from the odd pattern the same signs flip back.
// So within each column the signs alternate, and |A - q*C| = |A| + q*|C|,
// |B - q*D| = |B| + q*|D|: the steps are taken on the magnitudes alone, the
// signs known from the parity of the count.
//
// Magnitudes. From the first step on, |A| <= |B| and |C| <= |D|. Every step
// here has q >= 1 (see the test below: the upper end of the interval is above
// 1). The first step gives [0 1; 1 -q]: 0 <= 1 and 1 <= q. A later step
// moves the second row up, so the new first row keeps |C| <= |D|, and the
// new second row has |A| + q*|C| <= |B| + q*|D|. So checking |B - q*D| <= L
// before a step keeps all four entries within L. As the next step's new
// magnitude |D| + q'*|B - q*D| is at least |B - q*D|, the check of a step
// may wait for the next one's: if that passes, so does this; if the next
// step is not taken, this one is checked alone.
//
// The window
// ----------
// A window of u and v is U = floor(u/X) and V = floor(v/X) for some X >= 1,
// so u = X*(U + al) and v = X*(V + be) with 0 <= al, be < 1; U shifted down
// by s bits is the window of X*2^s. The full window is u's top 38 digits
// (10^38 < 2^127). With t the digits of u's top word:
//   - t >= 6 (or n = 3): the top three words less r = max(0, t - 6) digits,
//     U = (u_(n-1)*W + u_(n-2))*10^(16-r) + floor(u_(n-3) / 10^r), X =
//     W^(n-3)*10^r; the top two words have t + 16 digits, so U < 10^38;
//   - t < 6 (and n >= 4): the top four words less 10 + t digits, U =
//     ((u_(n-1)*W + u_(n-2))*W + u_(n-3))*10^(6-t) + floor(u_(n-4) /
//     10^(10+t)), X = W^(n-4)*10^(10+t); the top three words have t + 32
//     digits, so again U < 10^38;
//   - n = 2: U = u_1*W + u_0, X = 1.
// Each drops whole lower words and then digits of the next word only, and
// floor(floor(u/W^k)/10^r) = floor(u/(W^k*10^r)), so U is floor(u/X). So U
// has 38 digits whenever u has more; with n = 3 and t < 6, or n = 2, it is u
// itself. V takes v's words at the same places (v's words above its length
// are 0), and V <= U. The window is exact when X = 1: then al = be = 0.
//
// The quotient test
// -----------------
// Ends. Let the true ratio be rho = u'/v' after the steps taken so far. An
// end is a pair (y, z) with z > 0, standing for the ratio y/z. Two ends
// bracket rho when rho lies between their ratios (either may be the larger).
//
// The first ends. (U + 1)/V and U/(V + 1) bracket u/v, since (U + al)/(V +
// be) grows with al and shrinks with be. When the window is exact, U/V is
// rho itself and both ends are (U, V).
//
// A step keeps the bracket. If ends (y1, z1) and (y2, z2) bracket rho and
// floor(y1/z1) = floor(y2/z2) = q, then both lie in [q, q + 1), so does rho,
// and q = floor(rho) is the true quotient. The next ratio is 1/(rho - q),
// and x -> 1/(x - q) is decreasing on [q, q + 1), so 1/(y1/z1 - q) =
// z1/(y1 - q*z1) and z2/(y2 - q*z2) bracket it: each end takes Euclid's own
// step, (y, z) -> (z, y - q*z). The new z is a remainder, in 0 .. z - 1, and
// the new y is the old z, so the ends stay not negative and only fall, and
// the simulation stops when a z reaches 0. Knuth's two-quotient test is this
// step on the two ends. The upper end is above rho >= 1 (u' >= v'), so its q
// is at least 1, and every step taken has q >= 1. A quotient of 1, the most
// common, is recognised by 0 <= y - z < z on both ends, with no division.
//
// The ends from the matrix. The window's ends are also bracketed through the
// matrix, and this is what carries them from one window to a wider one.
// After k true steps with matrix [A B; C D], u'/X = A*U + B*V + A*al + B*be
// and v'/X = C*U + D*V + C*al + D*be. Let y1 = A*(U + 1) + B*V, z1 = C*(U +
// 1) + D*V, y2 = A*U + B*(V + 1), z2 = C*U + D*(V + 1). For k even, A >= 0 >=
// B and C <= 0 <= D give B <= A*al + B*be <= A and C <= C*al + D*be <= D,
// so y2 <= u'/X <= y1 and z1 <= v'/X <= z2. If z1, z2 > 0 then
// y2/z2 <= rho <= y1/z1 (a larger numerator over a smaller positive
// denominator, and u' >= 0 makes y1 >= 0). For k odd the signs are reversed
// and so is the bracket: y1/z1 <= rho <= y2/z2. Either way (y1, z1) and (y2,
// z2) bracket rho, and the upper end is the first when k is even.
//
// Shifting an end down. For s >= 0, (floor(y/2^s) + 1)/floor(z/2^s) >= y/z
// and floor(y/2^s)/(floor(z/2^s) + 1) <= y/z, so the upper end may be shifted
// down with 1 added to its numerator, and the lower end with 1 added to its
// denominator: the bracket holds, in fewer bits.
//
// Two rounds. Round 1 runs on the full window shifted down to below 2^63,
// itself a window, with the first ends (exact ones only when the full window
// is exact and needs no shift), in 64-bit words. Round 2 forms the ends of
// the full 38-digit window from round 1's matrix (the paragraph above), shifts
// them down to below 2^63, and goes on with the same matrix. Every step is
// proved by a bracket of the true ratio, so every step is one of Euclid's own.
//
// Round 2's ends from the magnitudes. For an even count (A, D >= 0 >= B, C)
// the ends above are y1 = |A|*U - |B|*V + |A|, z1 = |D|*V - |C|*U - |C|, y2 =
// |A|*U - |B|*V - |B| and z2 = |D|*V - |C|*U + |D|, and the upper end is the
// first. For an odd count (A, D <= 0 <= B, C) the upper end is the second, y2
// = |B|*V - |A|*U + |B| and z2 = |C|*U - |D|*V - |D|, and the lower one is y1 =
// |B|*V - |A|*U - |A|, z1 = |C|*U - |D|*V + |C|. That is one form with U and V
// exchanged, and each row's two magnitudes, for an odd count: with (G, H,
// pa, pb, pc, pd) = (U, V, |A|, |B|, |C|, |D|) when even and (V, U, |B|, |A|,
// |D|, |C|) when odd, the upper end is (pa*G - pb*H + pa, pd*H - pc*G - pc)
// and the lower (pa*G - pb*H - pb, pd*H - pc*G + pd). An exact window's ends
// have no offsets. RoundTwoEnds forms them so, with no swap, each product of
// a 64-bit magnitude and a 128-bit window value.
//
// Two ways to take the steps
// ---------------------------
// The quick test makes a quotient of 1 a few subtractions; any other
// quotient then costs the test's undoing and a division. Consecutive
// Fibonacci numbers take quotients of 1 only, and the test's branches go
// the same way every time. Random numbers take a quotient of 1 about 42% of
// the time, so the branches go either way at random, and the processor
// mispredicts about every other step. For them each step is one division
// (DivisionStep): q = floor(y1/z1) on the upper end, the same check of the
// lower end and of the new |B| as the quick test's second way, no test
// first. Both take exactly the same steps, so which is used changes only
// the time. A round's way is chosen by the round before: a quick round that
// met 4 quotients other than 1 or more makes the next round divided, and a
// divided round of 4 pairs of steps or more whose |B| grew by fewer than 2
// bits a pair makes the next quick (quotients of 1 grow it by log2 of the
// golden ratio, 0.69 bits a step; random quotients by about 1.7). A common
// divisor starts quick.
//
// The pass
// --------
// CombineWords then writes u' and v' in one pass. They are a later pair of
// Euclid's own sequence, so both are not negative and v' < v. When the
// windows prove no step (a quotient too large for them, or v too short to
// show in them), one step is taken by division, (u, v) -> (v, u mod v). Each
// pass therefore takes at least one of Euclid's steps and makes v smaller, so
// the loop ends; the working values pass through Euclid's own remainders,
// and the result is the same. Two values below 2^64 (read from records of at
// most five limbs, bignum/record.cpp) are not packed: they finish in 64-bit
// words by the binary steps below. Nor is a pair of which only one, d, is
// below 2^64 and not 0: Euclid's first step takes the other value's
// remainder modulo d from its record (RemainderByWord, bignum/divide.cpp),
// and gcd(d, remainder) finishes in 64-bit words (measured against the
// loop's way: 38 digits against 3 took 0.31 of its time, and 1,000 digits
// against 19 0.1).
// Other pairs of at most eight limbs each (below W^2 = 10^32) are not
// packed either: they finish in 128-bit words by
// the same steps. So do working values u of at most two words, u_1*W + u_0 <
// W^2, and of three words whose top word is below T = DoubleWordTop =
// floor((2^128 - 1)/W^2) = 3,402,823, with v of two words or more: then u <=
// (T - 1)*W^2 + W^2 - 1 = T*W^2 - 1 < 2^128, and u_2*W + u_1 < T*W, times W,
// plus u_0, does not wrap (v <= u is below 2^128 too, its words above its
// length 0). Below 2^128 the binary steps take less time than the passes
// (measured, whole reductions: random pairs of 20 to 32 digits in about three
// fifths of the time, and of 33 to 38 digits in 0.84 to 0.93 of it). A v of
// one word against three is the exception: the loop's next step, a division
// step mostly, brings u down to v's size at once, and the binary steps take
// longer (measured on records, which the remainder path above takes now:
// 38 digits against 3 took 1.9 times as long by them, and against 12 1.5
// times), so such a pair of working values goes on by the loop's steps,
// Euclid's own either way. Every window the loop takes has u of three words with a top
// word of at least T, of 7 digits, or with v of one word, or of more words.
//
// The binary form
// ---------------
// Working values u >= v of at least BinaryFromWords = 4 words, with v at
// most one word shorter, whose window's first ends leave two quotients at
// most (else the loop takes its step in words first), are packed once, into
// limbs of 2^64
// (bignum/binary.cpp), where a pass's combination needs no split by the
// word base (measured, whole reductions against the loop in words: random
// pairs of 1,016 digits in 0.87 of the time, consecutive Fibonacci pairs in
// 0.8 to 0.82, those of 508 digits in 0.87 to 0.91, and random pairs of 100
// digits in about the same time). The loop there is the same
// loop: the same steps, proved by the same two rounds, on a window of the
// binary values. A value of at most two limbs, below 2^128, finishes in
// 128-bit words at once, so every window the loop takes has u of b > 128
// bits: it is U = floor(u/2^s) and V = floor(v/2^s) with s = b - 126 > 0, so
// X = 2^s, 2^125 <= U < 2^126, and the window is never exact. Everything
// above holds of it with 2^126 for 10^38: round 2's ends lie within 2^126 +
// 2L < 2^127 of zero.
//
// When the window proves no step, the window's two first ends, shifted as
// round 1 shifts them, bracket u/v: q0 = floor(y2/z2) <= q <= q1 =
// floor(y1/z1) (z1 > 0). If q1 - q0 <= 1, Euclid's step is taken there:
// u - q0*v is at least 0 (q0 <= q) and below (q1 - q0 + 1)*v <= 2v, so one
// subtraction of v when it is at least v leaves u mod v (TakeRemainder,
// which refuses anything else). Else (a quotient too large for the window,
// or z1 = 0) both values are unpacked and the loop goes on in words from
// them, with the same mode. Each pass in binary takes at least one of
// Euclid's steps too. When v reaches 0, u, the divisor, is unpacked; the
// divisor of two values below 2^128 is written by the finish below.
//
// The finish in 64-bit words
// ---------------------------
// GcdOfWords takes any u, v below 2^64 by the binary steps, which need no
// division; GcdOfWordsPlain, Euclid's steps, is its reference. gcd(u, 0) =
// u and gcd(0, v) = v are returned at once. Values far apart take the same
// steps: a division first, when one was at least 2^16 times the other, made
// 19 digits against 2 take 0.3 of the time but random pairs of 1 to 4 digits
// 1.1 times as long, measured, so it is not taken. For u, v > 0, let s = v2(u | v)
// = min(v2(u), v2(v)), v2 the count of trailing zero bits. Then gcd(u, v) =
// 2^s * gcd(u/2^s, v/2^s), at most one of u/2^s, v/2^s is even, and the
// gcd of an odd number with another does not change when the other's
// factors of 2 are removed: gcd(u, v) = 2^s * gcd(u', v'), with u', v' the
// odd parts of u and v. For odd u and v, a step replaces them by m = min(u,
// v) and d/2^z, where d = |u - v| and z = v2(d): gcd(u, v) = gcd(m, d), by
// Euclid's subtraction, and as m is odd, gcd(m, d) = gcd(m, d/2^z). Both
// new values are odd again, and d = 0 ends the steps with u = v = gcd(u',
// v'). The result, 2^s times that, is the gcd Euclid's steps give. Bounds:
// the difference kept is the larger value less the smaller, so nothing
// wraps; u - v modulo 2^64, which is d or its negation, has d's trailing
// zeros; every value stays at most max(u, v) < 2^64; and the result divides
// u and v, so it is at most min(u, v) and its shift by s loses no bit. Each
// step at least halves the product of the two values, as m*d/2^z <=
// m*(max(u, v) - m)/2 < m*max(u, v)/2; the first product is below 2^128 and
// every product at least 1, so at most 127 steps come before d = 0: the
// finish ends.
//
// The finish in 128-bit words
// ----------------------------
// GcdOfDoubleWords takes any u, v below 2^128 by the same steps in 128-bit
// words, for as long as one of the two is at least 2^64, and then hands both
// to GcdOfWords. The argument above holds with 2^128 for 2^64: nothing wraps,
// u - v modulo 2^128 has d's trailing zeros, every value stays at most
// max(u, v) < 2^128, and the result, at most min(u, v), loses no bit in its
// shift by s. Handed over, u and v are odd and below 2^64, so GcdOfWords(u,
// v) is gcd(u', v') itself (its own s is 0), and the result is 2^s times it.
// The first product is below 2^256, so at most 255 steps come before d = 0 or
// the hand-over. A result d of at least 2^64 (both values share a factor that
// large) is below 2^128 and is written as its three words d_2, d_1, d_0 in
// base W. With d = hi*2^64 + lo: hi = q_h*W + r_h (a division of 64-bit
// words), then r_h*2^64 + lo = q_l*W + d_0 with q_l < 2^64 as r_h < W (one
// DivideWide), so floor(d/W) = Q = q_h*2^64 + q_l, below 2^128/W < 2^75, and
// SplitByWord (sums below 2^SplitBits = 2^117) splits Q into d_2 and d_1.
//
// Why every value fits its word
// -----------------------------
// The window is below 2^127, shifted to below 2^63 for round 1, so the first
// ends are at most 2^63 and only fall; q*z <= y <= 2^63. Round 2's ends are
// computed in 128-bit words modulo 2^128: their true values lie within
// u/X + |A| + |B| <= 10^38 + 2L < 2^127 of zero (each is u'/X or v'/X moved
// by at most |A| + |B| or |C| + |D|, and u', v' <= u), so the wrapped result,
// read as signed, is the value. No end is ever below zero: with U =
// 2^s*U' + al and V = 2^s*V' + be, z1 = 2^s*z1' + C*(al + 1 - 2^s) + D*be,
// z1' round 1's own first z (not negative, as its steps keep it), and for an
// even count C <= 0 <= D make both terms not negative; likewise y2 = 2^s*y2'
// + A*al + B*(be + 1 - 2^s), and, for an odd count, y1 and z2; the other end
// of each pair is larger by |A| + |B| or |C| + |D|. A z of 0 on the lower end
// so comes with one on the upper end, where it stops the first step. The
// test that ends the pass with round 1's matrix when an end is below zero or
// a z is 0 therefore only saves that pass. Shifted, the ends are at most
// 2^63 again.
//
// A step's new magnitude |B| + q*|D| is checked without being formed
// (ExtendedWithin): q*|D| is formed in 128 bits, and the step is refused when
// its high word is not 0 (then q*|D| >= 2^64 > L) or its low word is above
// L - |B|. The |B| a step extends is within L whenever a step is tried. A
// round starts from a matrix within L: round 1 from the identity, round 2 from
// round 1's, whose last row, if beyond L, was taken back. Within a round every
// row is checked except the one a pair's first step leaves for later. In the
// pair's second step that row is the one added to the other, its |D|; when
// the next pair's first step extends it as its |B|, the second step's check,
// |D| + q*|B| <= L with q >= 1, has bounded it already. So L - |B| does not
// wrap, and the refusal is exactly |B| + q*|D| > L. For q = 1
// the sum is formed in 64 bits: the first step of a pair leaves it
// unchecked, at most L + L = 2L, and the second forms the other row plus
// that one, at most L + 2L = 3L < 2^64, before its check; |A| and |C| are at
// most |B| and |D|. Only z1 is tested for 0 before the division: a z2 of 0
// leaves y2 - q*z2 = y2 >= 0 = z2, which the second end's test refuses
// (SecondEndRemainder). The bound of 2^EndBits on the ends, with EndBits =
// 63, is what the quick test for a quotient of 1 needs (a y below z then
// wraps y - z to 2^64 - (z - y) >= 2^63 >= z), and what leaves room for the 1
// that a shifted end takes.
// The combination's own bounds are stated with it.
#include <bit>
#include <utility>

#include "bignum/internal.h"
#include "run/internal.h"

namespace {

constexpr int EndBits = 63;  // ends are at most 2^EndBits
static_assert(EndBits <= 63, "the quick test needs z <= 2^63, and a shifted end + 1 fits 64 bits");
constexpr uint64_t MagnitudeLimit = SmallCofactorLimit;
static_assert(MagnitudeLimit <= static_cast<uint64_t>(CofactorLimit),
              "the steps' cofactors are ones the combination takes");
static_assert(3 * Uint128{MagnitudeLimit} < (Uint128{1} << 64),
              "a pair of quotient-1 steps, the first one unchecked, forms at most 3L in 64 bits");

// The window: the top 38 digits (see above).
constexpr int WindowDigits = 38;
constexpr int WindowSpare = WindowDigits - 2 * WordDigits;  // 6: a top word of this many digits
                                                            // takes three words exactly
static_assert(WindowSpare > 0 && WindowSpare < WordDigits);
constexpr Uint128 WindowLimit =
    Uint128{PowerOfTen[WordDigits]} * PowerOfTen[WordDigits] * PowerOfTen[WindowSpare];  // 10^38
static_assert(WindowLimit + 2 * Uint128{MagnitudeLimit} < (Uint128{1} << 127),
              "a window, and round 2's ends moved by the cofactors, read as signed 128 bits");

int BitLength(Uint128 x) {
    const auto high = static_cast<uint64_t>(x >> 64);
    if (high != 0) return 128 - std::countl_zero(high);
    return 64 - std::countl_zero(static_cast<uint64_t>(x));
}

struct Window {
    Uint128 u, v;
    bool exact;
};

// The value floor(x / X) of the words of x from index top down to index
// top - 3 (top - 2 when four is false), for X as TakeWindow chooses it.
Uint128 WindowOf(const WideNumber& x, int top, bool four, uint64_t keep, int drop) {
    Uint128 w = Uint128{x.word[top]} * WordBase + x.word[top - 1];
    if (four) w = w * WordBase + x.word[top - 2];
    return w * keep + DivideByPowerOfTen(x.word[top - (four ? 3 : 2)], drop);
}

// The window of u and v; u has at least two words.
Window TakeWindow(const WideNumber& u, const WideNumber& v) {
    const int n = u.length;
    const int top = n - 1;
    if (n == 2) {
        return {Uint128{u.word[1]} * WordBase + u.word[0],
                Uint128{v.word[1]} * WordBase + v.word[0], true};
    }
    const int t = DigitCount(u.word[top]);
    if (t >= WindowSpare || n == 3) {
        // Three words, less the lowest r digits of the third.
        const int r = t > WindowSpare ? t - WindowSpare : 0;
        const uint64_t keep = PowerOfTen[WordDigits - r];
        return {WindowOf(u, top, false, keep, r), WindowOf(v, top, false, keep, r),
                n == 3 && r == 0};
    }
    // Four words, less the lowest 10 + t digits of the fourth.
    const uint64_t keep = PowerOfTen[WindowSpare - t];
    const int drop = WordDigits - WindowSpare + t;
    return {WindowOf(u, top, true, keep, drop), WindowOf(v, top, true, keep, drop), false};
}

// Two ends, (y1, z1) and (y2, z2), each at most 2^EndBits.
struct Ends {
    uint64_t y1, z1, y2, z2;
};

// The magnitudes of a matrix of Euclid's steps; its signs follow from the
// parity of the number of steps (the sign pattern above). The identity, no
// step at all, is the only such matrix with b = 0.
struct Steps {
    uint64_t a, b, c, d;
    bool odd;
};

// Returns true, with r = y - q*z, when that lies in 0 .. z - 1: the second
// end proves the quotient q. False for z = 0, and then r means nothing. The
// product's high word is tested apart, so that no 128-bit comparison holds a
// register.
inline bool SecondEndRemainder(uint64_t q, uint64_t y, uint64_t z, uint64_t& r) {
    const Uint128 qz = Uint128{q} * z;
    const auto low = static_cast<uint64_t>(qz);
    if (static_cast<uint64_t>(qz >> 64) != 0 || low > y) return false;
    r = y - low;
    return r < z;
}

// Sets qd to q*d's low word and returns true when b + q*d <= L (qd is then
// q*d itself); requires b <= L (see "Why every value fits its word"), so L - b
// does not wrap.
inline bool ExtendedWithin(uint64_t q, uint64_t d, uint64_t b, uint64_t& qd) {
    const Uint128 product = Uint128{q} * d;
    qd = static_cast<uint64_t>(product);
    return static_cast<uint64_t>(product >> 64) == 0 && qd <= MagnitudeLimit - b;
}

// One of Euclid's steps on both ends, (y, z) -> (z, y - q*z), and on the
// magnitudes of the matrix, when both ends prove the same quotient q and the
// new |B| + q*|D| stays within L. The step is written in place: y takes the
// remainder and a, b the new second row, so afterwards the ends are (z, y)
// and the rows (c, d), (a, b); the caller swaps the roles. Returns false,
// with the state as it was, when the step is not proved. With CheckQuick
// false a quotient of 1 is taken without the check of |B| + |D| against L,
// which the caller makes later (see TakeSteps).
template <bool CheckQuick>
inline bool Step(uint64_t& y1, uint64_t z1, uint64_t& y2, uint64_t z2, uint64_t& a, uint64_t& b,
                 uint64_t c, uint64_t d, int& others) {
    // A quotient of 1: y - z < z on both ends, and |B| + |D| within L. A y
    // below z wraps to a difference of at least 2^63, which fails the test as
    // z <= 2^63; a z of 0 fails it too. The quick step is formed in place and
    // taken back when it fails.
    y1 -= z1;
    y2 -= z2;
    b += d;
    a += c;
    // Nested tests, each likely, so that the compiler lays the quick step
    // out as the straight path and keeps the limit in a register. The mark
    // between the two ends' tests keeps them two compare-and-branch pairs:
    // GCC otherwise folds both comparisons into one flag (two setb and a
    // test before one branch), which measured slower on the steps' busiest
    // path, though the mark costs two register moves in a pair's second step.
    if (y1 < z1) [[likely]] {
        KeepInRegister(y2);
        if (y2 < z2) [[likely]] {
            if (!CheckQuick || b <= MagnitudeLimit) [[likely]] {
                return true;
            }
        }
    }
    // So that the compiler takes the quick step back rather than keep a copy
    // of every value through it.
    KeepInRegister(y1);
    KeepInRegister(y2);
    KeepInRegister(b);
    KeepInRegister(a);
    y1 += z1;
    y2 += z2;
    b -= d;
    a -= c;
    if (z1 == 0) return false;  // a z2 of 0 fails SecondEndRemainder
    // One division; the second end proves the same quotient when its
    // remainder y2 - q*z2 lies in 0 .. z2 - 1, found by a multiplication.
    const uint64_t q = y1 / z1;
    uint64_t r2 = 0;
    uint64_t qd = 0;
    if (!SecondEndRemainder(q, y2, z2, r2) || !ExtendedWithin(q, d, b, qd)) return false;
    y1 -= q * z1;
    y2 = r2;
    a += q * c;  // at most the new |B|
    b += qd;
    ++others;
    return true;
}

// One of Euclid's steps on both ends by one division, as Step's second way
// but with no quick test first; the same update in place, and the same
// result. Returns false, with the state as it was, when the step is not
// proved.
inline bool DivisionStep(uint64_t& y1, uint64_t z1, uint64_t& y2, uint64_t z2, uint64_t& a,
                         uint64_t& b, uint64_t c, uint64_t d) {
    if (z1 == 0) return false;  // a z2 of 0 fails SecondEndRemainder
    const uint64_t q = y1 / z1;
    const uint64_t r1 = y1 - q * z1;
    uint64_t r2 = 0;
    uint64_t qd = 0;
    if (!SecondEndRemainder(q, y2, z2, r2) || !ExtendedWithin(q, d, b, qd)) return false;
    y1 = r1;
    y2 = r2;
    a += q * c;
    b += qd;
    return true;
}

// How the rounds take their steps: by the quick test for a quotient of 1, or
// by a division each. The choice is made from the round before.
struct StepMode {
    bool divided;
};

// Euclid's steps on both ends, each by one division, with no quick test:
// the rounds' way when quotients other than 1 are common. Two steps per turn,
// the roles swapped in the second, as in TakeSteps.
[[gnu::always_inline]] inline void TakeDividedSteps(const Ends& e, Steps& m, StepMode& mode) {
    uint64_t y1 = e.y1, z1 = e.z1, y2 = e.y2, z2 = e.z2;
    uint64_t a = m.a, b = m.b, c = m.c, d = m.d;
    int pairs = 0;
    for (;; ++pairs) {
        if (!DivisionStep(y1, z1, y2, z2, a, b, c, d)) {
            m = Steps{a, b, c, d, m.odd};
            break;
        }
        if (!DivisionStep(z1, y1, z2, y2, c, d, a, b)) {
            m = Steps{c, d, a, b, !m.odd};
            break;
        }
    }
    // Mostly quotients of 1 make |B| grow by about 0.69 bits a step; other
    // quotients by far more.
    const int bits = BitLength(m.b);
    if (pairs >= 4 && bits < 2 * pairs) mode.divided = false;
}

// Euclid's steps on both ends for as long as they prove the same quotient
// and the matrix stays within L. Two steps per turn, so that no value moves
// between variables: the second step has the roles of the first swapped. A
// step taken changes the parity of the count; that is all the count is kept
// for, as any step makes |B| at least 1.
//
// The first step of a turn takes a quotient of 1 without checking its new
// |B| against L: the second step's new magnitude, |D| + q*|B| with q >= 1,
// is at least that |B|, so when the second step passes its check the first
// one's holds too. When the second step is not taken, the first one's |B| is
// checked then, and a first step beyond L (only a quotient of 1 can be: a
// larger one is checked as it is taken) is taken back. Inlined into both
// rounds: a call's saving and restoring of registers costs a few steps.
[[gnu::always_inline]] inline void TakeSteps(const Ends& e, Steps& m, StepMode& mode) {
    if (mode.divided) {
        TakeDividedSteps(e, m, mode);
        return;
    }
    uint64_t y1 = e.y1, z1 = e.z1, y2 = e.y2, z2 = e.z2;
    uint64_t a = m.a, b = m.b, c = m.c, d = m.d;
    int others = 0;
    for (;;) {
        if (!Step<false>(y1, z1, y2, z2, a, b, c, d, others)) {
            m = Steps{a, b, c, d, m.odd};
            if (others >= 4) mode.divided = true;
            return;
        }
        // Now the ends are (z1, y1), (z2, y2) and the rows (c, d), (a, b).
        if (!Step<true>(z1, y1, z2, y2, c, d, a, b, others)) {
            if (others >= 4) mode.divided = true;
            if (b > MagnitudeLimit) {
                // The first step, a quotient of 1, went beyond L: its row
                // is taken back (the ends are not needed any more).
                b -= d;
                a -= c;
                m = Steps{a, b, c, d, m.odd};
                return;
            }
            m = Steps{c, d, a, b, !m.odd};
            return;
        }
    }
}

// The signed matrix of m.
Cofactors Signed(const Steps& m) {
    const auto a = static_cast<int64_t>(m.a), b = static_cast<int64_t>(m.b);
    const auto c = static_cast<int64_t>(m.c), d = static_cast<int64_t>(m.d);
    if (!m.odd) return Cofactors{a, -b, -c, d};
    return Cofactors{-a, b, c, -d};
}

// 64-bit ends from the upper end (y1, z1) and the lower end (y2, z2), none
// of them negative: the pairs themselves when they are exact and fit 63 bits,
// else shifted down to below 2^63 with the upper numerator and the lower
// denominator raised by 1, which keeps the bracket (see above).
Ends ShiftedEnds(Uint128 y1, Uint128 z1, Uint128 y2, Uint128 z2, bool exact) {
    Uint128 most = y1 > y2 ? y1 : y2;
    if (z1 > most) most = z1;
    if (z2 > most) most = z2;
    const int bits = BitLength(most);
    const int s = bits > EndBits ? bits - EndBits : 0;
    const auto down = [s](Uint128 x) { return static_cast<uint64_t>(x >> s); };
    if (exact && s == 0) return Ends{down(y1), down(z1), down(y2), down(z2)};
    return Ends{down(y1) + 1, down(z1), down(y2), down(z2) + 1};
}

// Round 2's ends: the ends of window w through the matrix m, the upper end
// first, computed modulo 2^128 from the magnitudes (see "Round 2's ends from
// the magnitudes") and
// read as signed.
struct WideEnds {
    Int128 y1, z1, y2, z2;
};
WideEnds RoundTwoEnds(const Window& w, const Steps& m) {
    const bool odd = m.odd;
    const Uint128 G = odd ? w.v : w.u;
    const Uint128 H = odd ? w.u : w.v;
    const uint64_t pa = odd ? m.b : m.a;  // row 1 is pa*G - pb*H
    const uint64_t pb = odd ? m.a : m.b;
    const uint64_t pc = odd ? m.d : m.c;  // row 2 is pd*H - pc*G
    const uint64_t pd = odd ? m.c : m.d;
    const Uint128 row1 = G * pa - H * pb;
    const Uint128 row2 = H * pd - G * pc;
    // The ends' offsets, none when the window is exact.
    const auto offset = [&w](uint64_t v) { return Uint128{w.exact ? 0 : v}; };
    return {static_cast<Int128>(row1 + offset(pa)), static_cast<Int128>(row2 - offset(pc)),
            static_cast<Int128>(row1 - offset(pb)), static_cast<Int128>(row2 + offset(pd))};
}

// The matrix of as many of Euclid's steps on (u, v) as the window proves;
// returns false when it proves none.
bool ProveSteps(const Window& w, Cofactors& out, StepMode& mode) {
    Steps m{1, 0, 0, 1, false};
    // Round 1: the window below 2^63, both ends from (U, V).
    TakeSteps(ShiftedEnds(w.u, w.v, w.u, w.v, w.exact), m, mode);
    if (m.b == 0) return false;
    // Round 2: the full window's ends through round 1's matrix.
    const auto [y1, z1, y2, z2] = RoundTwoEnds(w, m);
    if (z1 > 0 && z2 > 0 && y1 >= 0 && y2 >= 0) {
        TakeSteps(ShiftedEnds(static_cast<Uint128>(y1), static_cast<Uint128>(z1),
                              static_cast<Uint128>(y2), static_cast<Uint128>(z2), w.exact),
                  m, mode);
    }
    out = Signed(m);
    return true;
}

// g := gcd(u, v), by the binary steps in 64-bit words (see above).
void FinishInWords(uint64_t u, uint64_t v, BigNumber& g) { SetSmallValue(g, GcdOfWords(u, v)); }

// The top word of three below which the value is below 2^128 (see "The pass").
constexpr Uint128 WordBaseSquared = Uint128{WordBase} * WordBase;
constexpr auto DoubleWordTop = static_cast<uint64_t>(~Uint128{0} / WordBaseSquared);
static_assert(DoubleWordTop <= ~Uint128{0} / WordBaseSquared,
              "a value of three words with a top word below T is at most T*W^2 - 1 < 2^128");
static_assert((~Uint128{0}) / WordBase < (Uint128{1} << SplitBits),
              "floor(d/W) of a result below 2^128 is split into its two words by SplitByWord");

// The value of a working value of at most three words, below 2^128 when it
// has at most two or its top word is below DoubleWordTop (see "The pass").
Uint128 DoubleWordOf(const WideNumber& x) {
    return (Uint128{x.word[2]} * WordBase + x.word[1]) * WordBase + x.word[0];
}

// g := gcd(u, v) for u, v below 2^128, by the binary steps in 128-bit words
// (see above): one small value, or up to three words.
void FinishInDoubleWords(Uint128 u, Uint128 v, BigNumber& g) {
    const Uint128 d = GcdOfDoubleWords(u, v);
    const auto hi = static_cast<uint64_t>(d >> 64);
    if (hi == 0) {
        SetSmallValue(g, static_cast<uint64_t>(d));
        return;
    }
    WideNumber w;
    ZeroFill(w);
    const uint64_t ql = DivideWide(hi % WordBase, static_cast<uint64_t>(d), WordBase, w.word[0]);
    w.word[2] = SplitByWord((Uint128{hi / WordBase} << 64) | ql, w.word[1]);
    SetWideLength(w, 3);  // d >= 2^64 > W: at least two words
    UnpackNumber(w, g);
}

// The binary window: the top BinaryWindowBits bits of u, and v's bits at
// the same places (see "The binary form").
constexpr int BinaryWindowBits = 126;
static_assert(
    (Uint128{1} << BinaryWindowBits) + 2 * Uint128{MagnitudeLimit} < (Uint128{1} << 127),
    "a binary window, and round 2's ends moved by the cofactors, read as signed 128 bits");

// floor(x / 2^s) for s >= 0 and a value of that below 2^128.
Uint128 BitsFrom(const BinaryNumber& x, int s) {
    const int k = s / 64;
    const int r = s % 64;
    // Limbs above the length are 0; past the array they are 0 too.
    const auto at = [&x](int i) { return i < BinaryLimbs ? x.limb[i] : uint64_t{0}; };
    const uint64_t l0 = at(k);
    const uint64_t l1 = at(k + 1);
    if (r == 0) return (Uint128{l1} << 64) | l0;
    const uint64_t l2 = at(k + 2);
    return (Uint128{(l1 >> r) | (l2 << (64 - r))} << 64) | ((l0 >> r) | (l1 << (64 - r)));
}

// The window of the binary working values u >= v, u of at least three limbs:
// of more than 128 bits, so s > 0, and the window is never exact.
Window BinaryWindow(const BinaryNumber& u, const BinaryNumber& v) {
    const int s = 64 * u.length - std::countl_zero(u.limb[u.length - 1]) - BinaryWindowBits;
    return {BitsFrom(u, s), BitsFrom(v, s), false};
}

bool IsZeroBinary(const BinaryNumber& n) { return n.length == 1 && n.limb[0] == 0; }

// The value of a binary number of at most two limbs.
Uint128 DoubleWordOf(const BinaryNumber& x) { return (Uint128{x.limb[1]} << 64) | x.limb[0]; }

// Working values u >= v of at least this many words, v at most one word
// shorter and a window whose bracket leaves two quotients at most, take the
// binary form (see "The binary form").
constexpr int BinaryFromWords = 4;

// Whether the first ends of window w, shifted as round 1 shifts them, leave
// two quotients at most, q0 = floor(y2/z2) and q0 + 1; sets *q0 when it is
// not null (see "The binary form").
bool BracketFits(const Window& w, uint64_t* q0 = nullptr) {
    const Ends e = ShiftedEnds(w.u, w.v, w.u, w.v, w.exact);
    if (e.z1 == 0 || e.y1 / e.z1 - e.y2 / e.z2 > 1) return false;
    if (q0 != nullptr) *q0 = e.y2 / e.z2;
    return true;
}

// Euclid's loop on the working values u >= v in the binary form. Returns
// true with g := their divisor when it ends there; false, with u and v the
// working values reached (u >= v), when a pass proves no step and its window
// leaves more than two quotients.
[[gnu::noinline]] bool ReduceInBinary(WideNumber& u, WideNumber& v, StepMode& mode, BigNumber& g) {
    BinaryNumber first;
    BinaryNumber second;
    PackBinaryPair(u, v, first, second);
    BinaryNumber* x = &first;
    BinaryNumber* y = &second;
    while (!IsZeroBinary(*y)) {
        if (x->length <= 2) {
            FinishInDoubleWords(DoubleWordOf(*x), DoubleWordOf(*y), g);
            return true;
        }
        const Window w = BinaryWindow(*x, *y);
        Cofactors m;
        if (ProveSteps(w, m, mode)) {
            CombineBinary(*x, *y, m);
            continue;
        }
        // One step by the window's bracket of the quotient: q0 <= q <= q1.
        uint64_t q0 = 0;
        if (!BracketFits(w, &q0)) {
            UnpackBinary(*x, u);
            UnpackBinary(*y, v);
            return false;
        }
        TakeRemainder(*x, *y, q0);
        std::swap(x, y);
    }
    UnpackBinary(*x, u);
    UnpackNumber(u, g);
    return true;
}

bool IsZeroWide(const WideNumber& n) { return n.length == 1 && n.word[0] == 0; }

// -1, 0 or 1 as x is less than, equal to or greater than y.
int CompareWide(const WideNumber& x, const WideNumber& y) {
    if (x.length != y.length) return x.length < y.length ? -1 : 1;
    for (int i = x.length - 1; i >= 0; --i) {
        if (x.word[i] != y.word[i]) return x.word[i] < y.word[i] ? -1 : 1;
    }
    return 0;
}

}  // namespace

namespace {

// GreatestCommonDivisor for numbers that are not both small. Out of line, so
// that the small numbers' way does not pay for this one's frame and saved
// registers.
[[gnu::noinline]] void GreatestCommonDivisorOfWords(const BigNumber& a, const BigNumber& b,
                                                    BigNumber& g) {
    // The working values u >= v, combined in place, and a spare for the
    // remainder of a division step, so no number is copied per step.
    WideNumber first;
    WideNumber second;
    PackNumber(a, first);
    PackNumber(b, second);
    WideNumber spare;
    ZeroFill(spare);  // zeros, made canonical by the length
    spare.length = 1;
    WideNumber* u = &first;
    WideNumber* v = &second;
    WideNumber* nv = &spare;
    if (CompareWide(*u, *v) < 0) std::swap(u, v);
    StepMode mode{false};
    bool binary = true;  // the binary form is taken once at most
    while (!IsZeroWide(*v)) {
        if (u->length <= 2 || (u->length == 3 && u->word[2] < DoubleWordTop && v->length >= 2)) {
            FinishInDoubleWords(DoubleWordOf(*u), DoubleWordOf(*v), g);
            return;
        }
        const Window w = TakeWindow(*u, *v);
        if (binary && u->length >= BinaryFromWords && v->length + 1 >= u->length &&
            BracketFits(w)) {
            binary = false;
            if (ReduceInBinary(*u, *v, mode, g)) return;
            continue;
        }
        Cofactors m;
        if (ProveSteps(w, m, mode)) {
            CombineWords(*u, *v, m);
        } else {
            // (u, v) -> (v, u mod v): the remainder goes to a spare, which
            // becomes v; the old v becomes u.
            DivideWords(*u, *v, nullptr, *nv);
            std::swap(u, v);
            std::swap(v, nv);
        }
    }
    UnpackNumber(*u, g);
}

}  // namespace

void GreatestCommonDivisor(const BigNumber& a, const BigNumber& b, BigNumber& g) {
    uint64_t x = 0;
    uint64_t y = 0;
    const bool smallA = ReadSmallValue(a, x);
    const bool smallB = ReadSmallValue(b, y);
    if (smallA && smallB) {
        FinishInWords(x, y, g);
        return;
    }
    if (smallA != smallB) {
        const uint64_t d = smallA ? x : y;
        if (d != 0) {
            FinishInWords(d, RemainderByWord(smallA ? b : a, d), g);
            return;
        }
    }
    Uint128 xx;
    Uint128 yy;
    if (ReadDoubleWordValue(a, xx) && ReadDoubleWordValue(b, yy)) {
        FinishInDoubleWords(xx, yy, g);
        return;
    }
    GreatestCommonDivisorOfWords(a, b, g);
}

bool TakeWindowOf(const WideNumber& u, const WideNumber& v, Uint128& U, Uint128& V) {
    const Window w = TakeWindow(u, v);
    U = w.u;
    V = w.v;
    return w.exact;
}

bool ProveWindowSteps(const WideNumber& u, const WideNumber& v, bool divided, Cofactors& m) {
    StepMode mode{divided};
    return ProveSteps(TakeWindow(u, v), m, mode);
}

bool BinaryWindowOf(const BinaryNumber& u, const BinaryNumber& v, Uint128& U, Uint128& V) {
    const Window w = BinaryWindow(u, v);
    U = w.u;
    V = w.v;
    return w.exact;
}

bool ProveBinaryWindowSteps(const BinaryNumber& u, const BinaryNumber& v, bool divided,
                            Cofactors& m) {
    StepMode mode{divided};
    return ProveSteps(BinaryWindow(u, v), m, mode);
}

namespace {

// The count of trailing zero bits of x > 0 (the word's width for x = 0).
int TrailingZeros(uint64_t x) { return std::countr_zero(x); }
int TrailingZeros(Uint128 x) {
    const auto low = static_cast<uint64_t>(x);
    if (low != 0) return std::countr_zero(low);
    return 64 + std::countr_zero(static_cast<uint64_t>(x >> 64));
}

// One of the binary steps on odd u and v (see above): u := min(u, v) and v
// := |u - v| less its trailing zeros, odd again; false, with u the common
// value, when they are equal. Both differences are formed, and the smaller
// value and |u - v| selected from them, which the compiler does with
// conditional moves: a branch on u < v would be a coin toss. u - v modulo
// the word has the trailing zeros of |u - v|, so they are counted beside the
// selection, not after it.
template <typename Word>
[[gnu::always_inline]] inline bool BinaryStep(Word& u, Word& v) {
    const Word down = u - v;
    const Word up = v - u;
    const int zeros = TrailingZeros(down);
    const bool below = u < v;
    const Word smaller = below ? u : v;
    const Word distance = below ? up : down;
    u = smaller;
    if (distance == 0) return false;
    v = distance >> zeros;
    return true;
}

}  // namespace

uint64_t GcdOfWords(uint64_t u, uint64_t v) {
    if (u == 0) return v;
    if (v == 0) return u;
    const int shift = TrailingZeros(u | v);
    u >>= TrailingZeros(u);
    v >>= TrailingZeros(v);
    while (BinaryStep(u, v)) {
    }
    return u << shift;
}

Uint128 GcdOfDoubleWords(Uint128 u, Uint128 v) {
    if (u == 0) return v;
    if (v == 0) return u;
    const int shift = TrailingZeros(u | v);
    u >>= TrailingZeros(u);
    v >>= TrailingZeros(v);
    while (((u | v) >> 64) != 0) {
        if (!BinaryStep(u, v)) return u << shift;
    }
    // Both odd and below 2^64.
    return Uint128{GcdOfWords(static_cast<uint64_t>(u), static_cast<uint64_t>(v))} << shift;
}

uint64_t GcdOfWordsPlain(uint64_t u, uint64_t v) {
    if (u < v) std::swap(u, v);
    // Once u >= v, a remainder u - v below v is the remainder of a quotient
    // of 1, found with no division; after each step u > v again.
    while (v != 0) {
        uint64_t r = u - v;
        if (r >= v) r = u % v;
        u = v;
        v = r;
    }
    return u;
}

void GreatestCommonDivisorPlain(const BigNumber& a, const BigNumber& b, BigNumber& g) {
    MakeZero(g);
    BigNumber first = a;
    BigNumber second = b;
    BigNumber spare;
    BigNumber quotient;
    // x and y are the two working values. The larger is replaced by its
    // remainder modulo the smaller (y when they are equal); the remainder is
    // built in the spare record, which then takes the replaced value's place,
    // so no record is copied per step.
    BigNumber* x = &first;
    BigNumber* y = &second;
    BigNumber* remainder = &spare;
    // The loop ends because zero is always canonical: a remainder of zero is
    // the canonical zero.
    while (!IsZero(*x) && !IsZero(*y)) {
        if (CompareShifted(*x, *y, 0) == cmpGreater) {
            DivMod(*x, *y, quotient, *remainder);
            std::swap(x, remainder);
        } else {
            DivMod(*y, *x, quotient, *remainder);
            std::swap(y, remainder);
        }
    }
    // One of the two is zero: the sum is the other, in canonical form.
    AddNumbers(*x, *y, g);
}
