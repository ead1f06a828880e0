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
// window is at least 9.22*10^15 and below 9.22*10^18 < 2^63). With X = B^k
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
// So A*al + B*be lies between A and B, and C*al + D*be between C and D. When
// uh' + A and uh' + B are not negative and vh' + C and vh' + D are positive,
// u'/v' therefore lies between (uh' + A)/(vh' + C) and (uh' + B)/(vh' + D),
// and if both have the same floor q, that q is floor(u'/v'): the true quotient
// of
// the next step (Knuth's two-quotient test). The simulation runs while the
// test passes and stops at the first step it cannot prove, so every step it
// took is one of Euclid's own.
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
// L = CofactorLimit = 2^31 - 1, so q*C and q*D stay below 2^62. The window
// values stay close to the true ones: uh' is within max(|A|, |B|) <= L of
// u'/X, which lies in 0 .. uh + 1, and likewise vh'; with a cofactor added
// they lie within -2L .. 9.23*10^18 < 2^63. Since q <= (uh' + A)/(vh' + C),
// q*vh' <= uh' + A - q*C <= uh' + 3L; and a negative vh' has vh' + C > 0, so
// |vh'| < L and |q*vh'| < L^2. Nothing overflows 64 bits. CombineNumbers
// takes cofactors within L; its own bounds are stated with it.
#include <utility>

#include "run/run.h"

namespace {

// The value of limbs lowest..lowest+count-1 of n, count <= 5 and the value
// below 2^63; limbs below index 1 read as 0.
int64_t Window(const BigNumber& n, int lowest, int count) {
    int64_t w = 0;
    for (int i = lowest + count - 1; i >= lowest; --i) w = w * LimbBase + (i >= 1 ? n.word[i] : 0);
    return w;
}

// floor(num/den) for 0 <= num and 0 < den, without a division when it is 1.
int64_t Quotient(int64_t num, int64_t den) {
    if (num >= den && num - den < den) return 1;
    return num / den;
}

// Euclid's steps on the windows uh >= vh for as long as each quotient is
// proved to be the true one; m receives the matrix of the steps taken.
// Returns the number of steps.
int SimulateSteps(int64_t uh, int64_t vh, Cofactors& m) {
    int64_t a = 1, b = 0, c = 0, d = 1;
    int steps = 0;
    while (uh + a >= 0 && uh + b >= 0 && vh + c > 0 && vh + d > 0) {
        const int64_t q = Quotient(uh + a, vh + c);
        if (q > CofactorLimit || q != Quotient(uh + b, vh + d)) break;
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
        const int64_t t = uh - q * vh;
        uh = vh;
        vh = t;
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
