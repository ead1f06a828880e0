// Euclid's algorithm with remainders, several steps per pass over the limbs.
//
// The plain loop
// --------------
// GreatestCommonDivisorPlain replaces the larger working value by its
// remainder modulo the smaller until one is zero; the other is the divisor.
// Each step is a whole division, one pass over the limbs for each quotient
// limb. GreatestCommonDivisor takes the same steps, most of them on a few
// leading limbs alone, and writes their combined effect in one pass.
//
// Steps on the leading limbs
// --------------------------
// Let u >= v be the working values, n = u's length, and W the window: the
// top four limbs of u (five when u's top limb is below 922, so that the
// window is at least 9.22*10^14 and below 9.22*10^18 < 2^63). With X = B^k
// for the k limbs below the window (B = 10000), u = X*(uh + al) and
// v = X*(vh + be), where uh and vh are the window's limbs of u and v (v's
// limbs above its length are 0) and 0 <= al, be < 1.
//
// Euclid's steps on (u, v) are (u, v) -> (v, u - q*v) with q = floor(u/v).
// After some steps the values are u' = A*u + B*v and v' = C*u + D*v, with
// the matrix [A B; C D] starting as the identity and becoming
// [C D; A - q*C, B - q*D] at each step. The same steps on the window give
// uh' = A*uh + B*vh and vh' = C*uh + D*vh. Then
//
//     u'/X = uh' + A*al + B*be    and    v'/X = vh' + C*al + D*be.
//
// In each row of the matrix the two entries have opposite signs, or one is
// 0: true of the identity, and a step moves the second row up and writes
// (A - q*C, B - q*D), whose signs are those of A and B, opposite to C and D.
// So A*al + B*be lies between A and B, and C*al + D*be between C and D. With
// the two ends of the test
//
//     n1 = uh' + A,  d1 = vh' + C    and    n2 = uh' + B,  d2 = vh' + D,
//
// when n1 and n2 are not negative and d1 and d2 are positive, u'/v' lies
// between n1/d1 and n2/d2, and if both have the same floor q, that q is
// floor(u'/v'): the true quotient of the next step (Knuth's two-quotient
// test). The simulation runs while the test passes and stops at the first
// step it cannot prove, so every step it took is one of Euclid's own.
//
// The ends need not be formed from the window and the matrix each time: a
// step maps (n1, d1) to (d1, n1 - q*d1), and (n2, d2) to (d2, n2 - q*d2),
// Euclid's own step on each pair. As q is the floor of both quotients, the
// new d1 and d2 are remainders, in 0 .. d1 - 1 and 0 .. d2 - 1, and the new
// n1 and n2 are the old d1 and d2, which were positive. At the start n1 =
// uh + 1 and n2 = uh. So n1 and n2 are never negative, and the loop needs
// only d1 > 0 and d2 > 0. A quotient of 1, the most common, is recognised by
// n - d lying in 0 .. d - 1 for both pairs, without a division.
//
// Then CombineNumbers writes u' and v' in one pass. They are a later pair of
// Euclid's own sequence, so both are not negative and v' < v. When the window
// proves no step at all (a quotient too large for it, or v too short to show
// in it), one step is taken by division, (u, v) -> (v, u mod v). Each pass
// therefore takes at least one of Euclid's steps and makes v smaller, so the
// loop ends; the working values pass through Euclid's own remainders, and the
// result is the same.
//
// When u has at most four limbs the window is u itself (X = 1, al = be = 0):
// every step is exact, and Euclid runs to the end in 64-bit words.
//
// Why every value fits its word
// -----------------------------
// The simulation stops before a quotient or a cofactor would pass
// L = CofactorLimit = 2^31 - 1, so q*C and q*D stay below 2^62. The ends of
// the test only fall, each pair being a Euclid sequence, so they stay within
// 0 .. uh + 1 < 9.22*10^18 + 1 < 2^63, and q*d1 <= n1 and q*d2 <= n2.
// Nothing overflows 64 bits. CombineNumbers takes cofactors within L; its own
// bounds are stated with it.
#include <utility>

#include "run/run.h"

namespace {

// The value of limbs lowest .. lowest + count - 1 of n, for lowest >= 1 and
// count <= 5, when that value is below 2^63.
int64_t Window(const BigNumber& n, int lowest, int count) {
    int64_t w = 0;
    for (int i = lowest + count - 1; i >= lowest; --i) w = w * LimbBase + n.word[i];
    return w;
}

// Euclid's steps on the windows uh >= vh for as long as each quotient is
// proved to be the true one; m receives the matrix of the steps taken.
// Returns the number of steps.
int SimulateSteps(int64_t uh, int64_t vh, Cofactors& m) {
    int64_t a = 1, b = 0, c = 0, d = 1;
    // The two ends of the test: n1/d1 = (uh' + A)/(vh' + C) and
    // n2/d2 = (uh' + B)/(vh' + D).
    int64_t n1 = uh + 1, d1 = vh, n2 = uh, d2 = vh + 1;
    int steps = 0;
    while (d1 > 0 && d2 > 0) {
        int64_t q = 1;
        int64_t r1 = n1 - d1;
        int64_t r2 = n2 - d2;
        if (r1 < 0 || r1 >= d1 || r2 < 0 || r2 >= d2) {
            // A quotient other than 1: both by division.
            q = n1 / d1;
            if (q > CofactorLimit || q != n2 / d2) break;
            r1 = n1 - q * d1;
            r2 = n2 - q * d2;
        }
        // Signs alternate down each column too, so |B - q*D| = |B| + q*|D|
        // and |A - q*C| = |A| + q*|C|. From the first step on (its quotient
        // is at least 1, as u >= v) |A| <= |B| and |C| <= |D|, and each step
        // keeps it: checking the second entry keeps both within the limit.
        const int64_t nd = b - q * d;
        if (nd < -CofactorLimit || nd > CofactorLimit) break;
        const int64_t nc = a - q * c;
        a = c;
        b = d;
        c = nc;
        d = nd;
        n1 = d1;
        d1 = r1;
        n2 = d2;
        d2 = r2;
        ++steps;
    }
    m = Cofactors{a, b, c, d};
    return steps;
}

// g := gcd(u, v) for values below 10^16, by Euclid's steps in 64-bit words.
void FinishInWords(int64_t u, int64_t v, BigNumber& g) {
    while (v != 0) {
        const int64_t t = u % v;
        u = v;
        v = t;
    }
    MakeZero(g);
    int length = 0;
    while (u != 0) {
        g.word[++length] = static_cast<int16_t>(u % LimbBase);
        u /= LimbBase;
    }
    g.word[0] = static_cast<int16_t>(length > 0 ? length : 1);
}

}  // namespace

void GreatestCommonDivisor(const BigNumber& a, const BigNumber& b, BigNumber& g) {
    // The working values u >= v and two spare records: each pass writes the
    // new pair into spares and then swaps, so no record is copied per step.
    BigNumber first = a;
    BigNumber second = b;
    BigNumber spareU;
    BigNumber spareV;
    BigNumber quotient;
    BigNumber* u = &first;
    BigNumber* v = &second;
    if (CompareShifted(*u, *v, 0) == cmpLess) std::swap(u, v);
    BigNumber* nu = &spareU;
    BigNumber* nv = &spareV;
    while (!IsZero(*v)) {
        const int n = u->word[0];
        if (n <= 4) {
            FinishInWords(Window(*u, 1, 4), Window(*v, 1, 4), g);
            return;
        }
        const int count = u->word[n] < 922 ? 5 : 4;
        const int lowest = n - count + 1;
        Cofactors m;
        if (SimulateSteps(Window(*u, lowest, count), Window(*v, lowest, count), m) > 0) {
            CombineNumbers(*u, *v, m, *nu, *nv);
            std::swap(u, nu);
            std::swap(v, nv);
        } else {
            // (u, v) -> (v, u mod v): the remainder goes to a spare, which
            // becomes v; the old v becomes u.
            DivMod(*u, *v, quotient, *nv);
            std::swap(u, v);
            std::swap(v, nv);
        }
    }
    // g is a different record from a and b, so a whole copy is safe.
    g = *u;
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
