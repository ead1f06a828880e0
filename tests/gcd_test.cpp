// Euclid's algorithm against GMP's gcd, on the cases that stress it: zeros,
// equal values, no division at all, the longest chains of steps, and the
// shapes where steps on the leading limbs cannot be proved. The fast divisor
// and the plain loop must agree with each other and with GMP.
#include <cstdint>
#include <string>
#include <vector>

#include "bignum/internal.h"
#include "run/internal.h"
#include "support.h"

namespace {

// The fast divisor against GMP, and against the plain loop where the plain
// loop's contract (operands of at most 254 limbs) allows.
void CheckGcd(const Mpz& a, const Mpz& b) {
    const BigNumber ba = FromMpz(a.v), bb = FromMpz(b.v);
    BigNumber g;
    for (auto& w : g.word) w = -1;
    GreatestCommonDivisor(ba, bb, g);
    Mpz want;
    mpz_gcd(want.v, a.v, b.v);
    ASSERT_TRUE(IsCanonical(g)) << "a=" << a.Str() << " b=" << b.Str();
    ASSERT_EQ(ToDecimal(g), want.Str()) << "a=" << a.Str() << " b=" << b.Str();
    if (ba.word[0] > OperandLimbs || bb.word[0] > OperandLimbs) return;
    BigNumber plain;
    for (auto& w : plain.word) w = -1;
    GreatestCommonDivisorPlain(ba, bb, plain);
    ASSERT_TRUE(IsCanonical(plain)) << "a=" << a.Str() << " b=" << b.Str();
    ASSERT_TRUE(IsEqual(g, plain)) << "a=" << a.Str() << " b=" << b.Str();
}

Mpz Fib(unsigned long n) {
    Mpz f;
    mpz_fib_ui(f.v, n);
    return f;
}

Mpz Pow(unsigned long base, unsigned long e, unsigned long times = 1) {
    Mpz p;
    mpz_ui_pow_ui(p.v, base, e);
    mpz_mul_ui(p.v, p.v, times);
    return p;
}

TEST(GreatestCommonDivisor, AgreesWithGmp) {
    const std::pair<Mpz, Mpz> cases[] = {
        {Mpz("12"), Mpz("18")},
        {Mpz("18"), Mpz("12")},
        {Mpz("7"), Mpz("7")},
        {Mpz("0"), Mpz("5")},
        {Mpz("5"), Mpz("0")},
        {Mpz("0"), Mpz("0")},
        {Mpz("1"), Pow(10, 1000)},
        {Pow(2, 3000, 3), Pow(2, 3000, 5)},
        {Pow(10, 1015), Pow(10, 1014)},
        {Pow(10, 40), Mpz("6")},  // a long value whose lowest limb is 0 beside a short one
        {Fib(4800), Fib(4801)},   // consecutive Fibonacci numbers: the longest chain
        {Pow(10, 1000, 1), Pow(10, 1000, 1)},
    };
    for (const auto& [a, b] : cases) ASSERT_NO_FATAL_FAILURE(CheckGcd(a, b));
}

TEST(GreatestCommonDivisor, ConsecutiveNumbersAreCoprime) {
    Mpz a = Pow(10, 1000), b;
    mpz_sub_ui(a.v, a.v, 1);
    mpz_sub_ui(b.v, a.v, 1);
    ASSERT_NO_FATAL_FAILURE(CheckGcd(a, b));
}

TEST(GreatestCommonDivisor, RandomMultiplesOfACommonFactor) {
    std::mt19937_64 rng(TestSeed(0x9cd));
    for (int k = 0; k < 200; ++k) {
        const int gl = 1 + static_cast<int>(rng() % 120);
        const Mpz g(RandomNumber(rng, gl));
        Mpz a(RandomNumber(rng, 1 + static_cast<int>(rng() % (OperandLimbs - gl))));
        Mpz b(RandomNumber(rng, 1 + static_cast<int>(rng() % (OperandLimbs - gl))));
        mpz_mul(a.v, a.v, g.v);
        mpz_mul(b.v, b.v, g.v);
        if (mpz_sizeinbase(a.v, 10) > 4 * OperandLimbs ||
            mpz_sizeinbase(b.v, 10) > 4 * OperandLimbs) {
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(CheckGcd(a, b));
    }
}

Mpz Plus(const Mpz& a, long add) {
    Mpz r;
    if (add >= 0)
        mpz_add_ui(r.v, a.v, static_cast<unsigned long>(add));
    else
        mpz_sub_ui(r.v, a.v, static_cast<unsigned long>(-add));
    return r;
}

TEST(GreatestCommonDivisor, ShapesTheLeadingLimbsCannotDecide) {
    const Mpz p1000 = Pow(10, 1000), p500 = Pow(10, 500);
    const std::pair<Mpz, Mpz> cases[] = {
        {Plus(p1000, 1), Plus(p500, 7)},          // a huge first quotient
        {Plus(p1000, 12345), Plus(p1000, 6789)},  // leading limbs agree
        {Pow(10000, 200), Pow(10000, 199)},       // powers of the base
        {Pow(10000, 253, 9999), Pow(10000, 250, 7)},
        {Plus(Pow(10000, 100), -1), Pow(10000, 100)},  // all-9999 limbs
        {Pow(3, 2000), Pow(3, 1990, 2)},               // one a multiple of the other, times 2
        {Pow(7, 1100), Pow(7, 1100)},                  // equal
        {Pow(7, 1100), Mpz("1")},
        {Mpz("1"), Mpz("1")},
        {Mpz("0"), Pow(7, 1100)},
        {Pow(10, 1015, 9), Pow(10, 1015, 8)},  // top limb 9000: a four-limb window
        {Pow(10, 1013, 9), Pow(10, 1013, 8)},  // top limb 9: a five-limb window
        // Top limbs at the edge between the two windows; the larger one
        // would not fit 64 bits with five limbs.
        {Plus(Pow(10000, 250, 921), -1), Plus(Pow(10000, 250, 920), 1)},
        {Plus(Pow(10000, 250, 922), -1), Plus(Pow(10000, 250, 921), 1)},
        {Plus(Pow(10000, 250, 9999), -1), Plus(Pow(10000, 250, 9998), 1)},
        {Mpz("9999999999999999"), Mpz("9999999999999998")},   // one word
        {Mpz("10000000000000000"), Mpz("9999999999999999")},  // just past it
    };
    for (const auto& [a, b] : cases) ASSERT_NO_FATAL_FAILURE(CheckGcd(a, b));
}

TEST(GreatestCommonDivisor, ConsecutiveFibonacciNumbersOfManySizes) {
    for (unsigned long n = 2; n <= 4860; n += 97) {
        ASSERT_NO_FATAL_FAILURE(CheckGcd(Fib(n), Fib(n + 1)));
        ASSERT_NO_FATAL_FAILURE(CheckGcd(Fib(n + 1), Fib(n)));
    }
}

TEST(GreatestCommonDivisor, RandomPairsOfEveryLength) {
    std::mt19937_64 rng(TestSeed(0x1e4e2));
    for (int al = 1; al <= MaxLimbs; ++al) {
        for (int k = 0; k < 2; ++k) {
            const int bl = 1 + static_cast<int>(rng() % MaxLimbs);
            ASSERT_NO_FATAL_FAILURE(
                CheckGcd(Mpz(RandomNumber(rng, al)), Mpz(RandomNumber(rng, bl))));
        }
    }
}

TEST(GreatestCommonDivisor, EveryRecordIsAccepted) {
    // Two operands of all 255 limbs, and 255 limbs against shorter ones.
    Mpz full = Pow(10, 4 * MaxLimbs);
    mpz_sub_ui(full.v, full.v, 1);
    const std::pair<Mpz, Mpz> cases[] = {
        {full, Plus(full, -1)},
        {full, Plus(full, -2)},
        {full, full},
        {full, Mpz("0")},
        {Mpz("0"), full},
        {full, Pow(10, 800)},
        {Pow(3, 2137), Pow(3, 2136)},  // 3^2137 has 1,020 digits
        {Fib(4882), Fib(4881)},        // the longest chain that fits the record
    };
    for (const auto& [a, b] : cases) {
        ASSERT_EQ(std::max(FromMpz(a.v).word[0], FromMpz(b.v).word[0]), MaxLimbs);
        ASSERT_NO_FATAL_FAILURE(CheckGcd(a, b));
    }
}

// The window of u >= v is u and v divided by X = 10^max(0, d - 38), d the
// digits of u: u and v themselves (exact) when u has at most 38 digits.
void CheckWindow(const Mpz& u, const Mpz& v) {
    SCOPED_TRACE(u.Str() + " " + v.Str());
    WideNumber uw;
    WideNumber vw;
    PackNumber(FromMpz(u.v), uw);
    PackNumber(FromMpz(v.v), vw);
    Uint128 U = 0;
    Uint128 V = 0;
    const bool exact = TakeWindowOf(uw, vw, U, V);
    const unsigned long digits = u.Str().size();
    const Mpz x = Pow(10, digits > 38 ? digits - 38 : 0);
    Mpz uq;
    Mpz vq;
    mpz_tdiv_q(uq.v, u.v, x.v);
    mpz_tdiv_q(vq.v, v.v, x.v);
    const auto text = [](Uint128 w) {
        std::string t;
        do t.insert(t.begin(), static_cast<char>('0' + static_cast<int>(w % 10)));
        while ((w /= 10) != 0);
        return t;
    };
    EXPECT_EQ(text(U), uq.Str());
    EXPECT_EQ(text(V), vq.Str());
    EXPECT_EQ(exact, digits <= 38);
}

TEST(GreatestCommonDivisor, WindowsOfEveryShape) {
    // The window takes 38 digits: three words less some digits of the third
    // when the top word has 6 digits or more, four words less some digits of
    // the fourth below that, the whole value for two words or for three
    // words with a short top. Top words of every digit count, at every
    // length from two to six words, against a number just below.
    std::mt19937_64 rng(TestSeed(0x3d0));
    for (int words = 2; words <= 6; ++words) {
        for (int t = 1; t <= 16; ++t) {
            const unsigned long digits = 16 * static_cast<unsigned long>(words - 1) + t;
            Mpz a = Pow(10, digits - 1);
            mpz_mul_ui(a.v, a.v, 1 + rng() % 9);
            mpz_add_ui(a.v, a.v, rng());
            Mpz b;
            mpz_tdiv_q_ui(b.v, a.v, 2 + rng() % 3);
            mpz_add_ui(b.v, b.v, rng() % 1000);
            ASSERT_NO_FATAL_FAILURE(CheckWindow(a, b));
            ASSERT_NO_FATAL_FAILURE(CheckGcd(a, b));
            ASSERT_NO_FATAL_FAILURE(CheckGcd(a, Plus(a, -1)));
            ASSERT_NO_FATAL_FAILURE(CheckGcd(Plus(a, 1), a));
        }
    }
}

// Pairs whose Euclid steps bring the cofactors to the limit L =
// SmallCofactorLimit: a step makes |D| exactly L, which is taken, or L + 1,
// which is left to a later pass, by a quotient of 1 (whose check may wait for
// the next step) or a larger one. Each is built from the continued fraction
// of L (or L + 1) over a number near L/1.618, then more quotients, to two
// words: exact windows, where the steps run on to the limit.
struct LimitCase {
    const char* a;
    const char* b;
    bool onLimit;  // else the step after the pass's last makes L + 1
};
constexpr LimitCase LimitCases[] = {
    {"38880702957440205526678501004", "24029595938920633118003222399", true},   // q = 1
    {"31326541119067203262580380939", "19360867160621395720193429042", true},   // q = 1
    {"46547328695184155195135755240", "28767831220001285382051611507", true},   // q > 1
    {"31120244678504340063571954583", "19233368950211628758097777775", true},   // q > 1
    {"31152347884611668972947573107", "19253209824941687539453627151", false},  // q = 1
    {"39603721195022177716392394594", "24476445781702894162804562865", false},  // q = 1
    {"34480768612065529803263213799", "21310286958710165965288591691", false},  // q > 1
    {"32947955964834966952053017184", "20362956648518506496047712867", false},  // q > 1
};

TEST(GreatestCommonDivisor, CofactorsReachTheirLimit) {
    ASSERT_NO_FATAL_FAILURE(CheckGcd(Mpz(std::to_string(SmallCofactorLimit + 1)), Mpz("3")));
    for (const LimitCase& c : LimitCases) ASSERT_NO_FATAL_FAILURE(CheckGcd(Mpz(c.a), Mpz(c.b)));
    // Consecutive Fibonacci numbers of two words have exact windows and
    // quotients of 1 only; around 2^64 and 10^32 the window changes its form.
    for (unsigned long n = 60; n <= 170; ++n) {
        ASSERT_NO_FATAL_FAILURE(CheckGcd(Fib(n + 1), Fib(n)));
        Mpz scaled;
        mpz_mul_ui(scaled.v, Fib(n).v, 7);
        ASSERT_NO_FATAL_FAILURE(CheckGcd(Fib(n + 1), scaled));
    }
}

// Euclid's steps on a >= b taken one at a time in GMP, beside the matrix one
// pass proves: that matrix must be the matrix of the first k steps for some
// k >= 1, all within L. lastD is set to its |D|, the largest magnitude, and
// nextD to the |D| that step k + 1 would make (0 when b's chain ends first).
void CheckWindowSteps(const Mpz& a, const Mpz& b, bool divided, Mpz& lastD, Mpz& nextD,
                      bool mayProveNone = false, bool binary = false) {
    WideNumber u, v;
    PackNumber(FromMpz(a.v), u);
    PackNumber(FromMpz(b.v), v);
    Cofactors m{};
    BinaryNumber bu, bv;
    PackBinaryPair(u, v, bu, bv);
    const bool proved =
        binary ? ProveBinaryWindowSteps(bu, bv, divided, m) : ProveWindowSteps(u, v, divided, m);
    if (!proved && mayProveNone) return;
    ASSERT_TRUE(proved) << a.Str() << " " << b.Str();
    const int64_t got[4] = {m.a, m.b, m.c, m.d};
    for (const int64_t e : got) {
        ASSERT_LE(e < 0 ? -static_cast<Uint128>(e) : static_cast<Uint128>(e), SmallCofactorLimit)
            << a.Str() << " " << b.Str();
    }
    // The signed matrix [A B; C D] of the steps so far, and the values.
    Mpz x(a), y(b), q, r;
    Mpz e[4];
    mpz_set_ui(e[0].v, 1);
    mpz_set_ui(e[3].v, 1);
    for (int k = 0;; ++k) {
        bool same = k > 0;
        for (int i = 0; i < 4 && same; ++i) same = mpz_cmp_si(e[i].v, got[i]) == 0;
        mpz_abs(lastD.v, e[3].v);
        mpz_set_ui(nextD.v, 0);
        if (mpz_sgn(y.v) != 0) {
            // [A B; C D] -> [C D; A - q*C, B - q*D]
            mpz_fdiv_qr(q.v, r.v, x.v, y.v);
            mpz_submul(e[0].v, q.v, e[2].v);
            mpz_submul(e[1].v, q.v, e[3].v);
            mpz_abs(nextD.v, e[1].v);
        }
        if (same) return;
        ASSERT_NE(mpz_sgn(y.v), 0) << "no prefix of Euclid's steps: " << a.Str() << " " << b.Str();
        ASSERT_LE(mpz_cmp_ui(nextD.v, SmallCofactorLimit), 0)
            << "beyond the limit before a match: " << a.Str() << " " << b.Str();
        std::swap(e[0], e[2]);
        std::swap(e[1], e[3]);
        x = y;
        y = r;
    }
}

// A random pair a >= b, a of the given limbs and b of 0 to shorterBy fewer.
std::pair<Mpz, Mpz> RandomOrderedPair(std::mt19937_64& rng, int limbs, int shorterBy) {
    Mpz a(RandomNumber(rng, limbs));
    Mpz b(RandomNumber(rng, limbs - static_cast<int>(rng() % (shorterBy + 1))));
    if (mpz_cmp(a.v, b.v) < 0) mpz_swap(a.v, b.v);
    return {a, b};
}

TEST(GreatestCommonDivisor, OnePassTakesEuclidsStepsUpToTheLimit) {
    // The limit cases end their pass on L, or just before L + 1, both ways
    // of taking the steps.
    Mpz limit(std::to_string(SmallCofactorLimit)), limitPlusOne;
    mpz_add_ui(limitPlusOne.v, limit.v, 1);
    for (const bool divided : {false, true}) {
        for (const LimitCase& c : LimitCases) {
            Mpz lastD, nextD;
            ASSERT_NO_FATAL_FAILURE(CheckWindowSteps(Mpz(c.a), Mpz(c.b), divided, lastD, nextD));
            EXPECT_EQ(mpz_cmp(c.onLimit ? lastD.v : nextD.v, c.onLimit ? limit.v : limitPlusOne.v),
                      0)
                << c.a << " divided " << divided;
        }
    }
    // Any pair: the pass proves a prefix of Euclid's steps within the limit,
    // or none when the window cannot tell the first quotient (runs of 9999
    // against runs of 0 make such pairs here).
    std::mt19937_64 rng(TestSeed(0x5e9));
    for (int k = 0; k < 400; ++k) {
        // Lengths equal or one apart, so the first quotient shows in the window.
        const auto [a, b] = RandomOrderedPair(rng, 9 + static_cast<int>(rng() % 40), 1);
        Mpz lastD, nextD;
        ASSERT_NO_FATAL_FAILURE(CheckWindowSteps(a, b, k % 2 == 1, lastD, nextD, true));
        // The binary window, as the loop takes it: u of three limbs or more.
        if (mpz_sizeinbase(a.v, 2) <= 128) continue;
        ASSERT_NO_FATAL_FAILURE(CheckWindowSteps(a, b, k % 2 == 1, lastD, nextD, true, true));
    }
}

// The binary window of u >= v against GMP: u and v shifted down by s =
// bits(u) - 126.
void CheckBinaryWindow(const Mpz& u, const Mpz& v) {
    SCOPED_TRACE(u.Str() + " " + v.Str());
    WideNumber uw, vw;
    PackNumber(FromMpz(u.v), uw);
    PackNumber(FromMpz(v.v), vw);
    BinaryNumber x, y;
    PackBinaryPair(uw, vw, x, y);
    Uint128 U = 0, V = 0;
    const bool exact = BinaryWindowOf(x, y, U, V);
    const auto bits = static_cast<unsigned long>(mpz_sizeinbase(u.v, 2));
    ASSERT_GT(bits, 128u) << "the loop's windows have u of three limbs or more";
    Mpz uq, vq;
    mpz_tdiv_q_2exp(uq.v, u.v, bits - 126);
    mpz_tdiv_q_2exp(vq.v, v.v, bits - 126);
    EXPECT_EQ(MpzOfWord(U).Str(), uq.Str());
    EXPECT_EQ(MpzOfWord(V).Str(), vq.Str());
    EXPECT_FALSE(exact);
}

TEST(GreatestCommonDivisor, BinaryWindowsAtEveryShift) {
    // u of every bit length around the limbs' edges, so that the window
    // starts at every offset within a limb, 0 among them, and v of the
    // same length or far shorter; each window's steps, both ways, are a
    // prefix of Euclid's.
    std::mt19937_64 rng(TestSeed(0xb3d));
    for (unsigned long bits = 129; bits <= 3380; bits += 1 + rng() % 40) {
        for (const unsigned long at : {bits, 64 * (bits / 64) + 126, 64 * (bits / 64) + 127}) {
            if (at > 3385) continue;  // a record holds below 10^1020, about 2^3388.4
            Mpz u, v, t;
            // u's top bit at - 1, the bits below it random.
            std::vector<uint64_t> limbs((at + 63) / 64);
            for (uint64_t& limb : limbs) limb = rng();
            mpz_import(u.v, limbs.size(), -1, sizeof(uint64_t), 0, 0, limbs.data());
            mpz_fdiv_r_2exp(u.v, u.v, at - 1);
            mpz_setbit(u.v, at - 1);
            mpz_tdiv_q_ui(v.v, u.v, 1 + rng() % 3);
            mpz_sub_ui(v.v, v.v, rng() % 1000);
            ASSERT_NO_FATAL_FAILURE(CheckBinaryWindow(u, v));
            mpz_tdiv_q_2exp(t.v, v.v, 70);
            ASSERT_NO_FATAL_FAILURE(CheckBinaryWindow(u, t));
            for (const bool divided : {false, true}) {
                Mpz lastD, nextD;
                ASSERT_NO_FATAL_FAILURE(CheckWindowSteps(u, v, divided, lastD, nextD, true, true));
            }
            ASSERT_NO_FATAL_FAILURE(CheckGcd(u, v));
        }
    }
}

// A continued fraction's numerator and denominator: [q_0; q_1, ...].
std::pair<Mpz, Mpz> FromContinuedFraction(const std::vector<Mpz>& quotients) {
    Mpz p("1"), q("0");  // p/q from the last quotient back
    for (auto it = quotients.rbegin(); it != quotients.rend(); ++it) {
        Mpz next;
        mpz_mul(next.v, it->v, p.v);
        mpz_add(next.v, next.v, q.v);
        q = p;
        p = next;
    }
    return {p, q};
}

TEST(GreatestCommonDivisor, BinaryLoopsDivisionStepAndWayBack) {
    // Where the binary window proves no step: an exact multiple, whose
    // quotient the window's bracket leaves between two values (q0 = k - 1,
    // so the remainder takes one subtraction more, or q0 = k); a quotient
    // above the steps' limit with v one word shorter; and a quotient too
    // large for the window in the middle of a long chain, which goes back
    // to the loop in words. Each alone and times a common factor, so that
    // the divisor is long when the loop ends.
    const Mpz factor = Plus(Pow(10, 150), 7);
    std::vector<std::pair<Mpz, Mpz>> cases;
    for (unsigned long k = 2; k <= 9; ++k) cases.emplace_back(Pow(3, 1200, k), Pow(3, 1200));
    for (const char* q : {"1152921504606846977", "18446744073709551615", "4611686018427387904"}) {
        // v's top word of two digits, so that u = q*v + r is one word longer.
        Mpz v = Plus(Pow(10, 16 * 30 + 1, 3), 12345), u;
        mpz_mul(u.v, v.v, Mpz(q).v);
        mpz_add_ui(u.v, u.v, 987654321);
        cases.emplace_back(u, v);
    }
    // Quotients around 2^32, where the bracket of the window's 63-bit ends
    // spans one, two, three or more quotients: the step in binary or the
    // way back, on both sides of the line between them.
    std::mt19937_64 rng(TestSeed(0xb5e));
    for (int k = 0; k < 120; ++k) {
        Mpz v(RandomNumber(rng, 150)), u, q;
        mpz_set_ui(q.v, (uint64_t{1} << 31) + rng() % (uint64_t{3} << 31));
        mpz_mul(u.v, v.v, q.v);
        mpz_add_ui(u.v, u.v, rng());
        cases.emplace_back(u, v);
    }
    for (const char* huge : {"100000000000000000000000000000000000000000",
                             "340282366920938463463374607431768211457"}) {
        std::vector<Mpz> quotients(700, Mpz("1"));
        quotients[350] = Mpz(huge);
        quotients[351] = Mpz("2");
        cases.push_back(FromContinuedFraction(quotients));
    }
    for (const auto& [a, b] : cases) {
        ASSERT_NO_FATAL_FAILURE(CheckGcd(a, b));
        Mpz fa, fb;
        mpz_mul(fa.v, a.v, factor.v);
        mpz_mul(fb.v, b.v, factor.v);
        if (mpz_sizeinbase(fa.v, 10) <= 4 * MaxLimbs) {
            ASSERT_NO_FATAL_FAILURE(CheckGcd(fa, fb));
        }
    }
}

// Both ways of taking the steps, by the quick test and by a division each,
// prove the same steps on the same window: the same matrix, or none.
void CheckBothWays(const Mpz& a, const Mpz& b) {
    WideNumber u, v;
    PackNumber(FromMpz(a.v), u);
    PackNumber(FromMpz(b.v), v);
    Cofactors quick{}, divided{};
    const bool provedQuick = ProveWindowSteps(u, v, false, quick);
    const bool provedDivided = ProveWindowSteps(u, v, true, divided);
    SCOPED_TRACE(a.Str() + " " + b.Str());
    ASSERT_EQ(provedQuick, provedDivided);
    if (!provedQuick) return;
    EXPECT_EQ(quick.a, divided.a);
    EXPECT_EQ(quick.b, divided.b);
    EXPECT_EQ(quick.c, divided.c);
    EXPECT_EQ(quick.d, divided.d);
}

// u = 10U + 3 and v = 10V + 7 for U = uTop*2^63 + uLow and V = vTop*2^63 +
// vLow, where uTop has 63 bits: u has 39 digits, so its window is U and V,
// not exact, and round 1 shifts them down by 63 bits, to the ends (uTop + 1,
// vTop) and (uTop, vTop + 1).
std::pair<Mpz, Mpz> WindowOfTops(const Mpz& uTop, unsigned long uLow, const Mpz& vTop,
                                 unsigned long vLow) {
    Mpz u, v;
    mpz_mul_2exp(u.v, uTop.v, 63);
    mpz_add_ui(u.v, u.v, uLow);
    mpz_mul_ui(u.v, u.v, 10);
    mpz_add_ui(u.v, u.v, 3);
    mpz_mul_2exp(v.v, vTop.v, 63);
    mpz_add_ui(v.v, v.v, vLow);
    mpz_mul_ui(v.v, v.v, 10);
    mpz_add_ui(v.v, v.v, 7);
    return {u, v};
}

TEST(GreatestCommonDivisor, BothWaysProveTheSameSteps) {
    // Windows where an upper end's ratio is exactly 2, so its quotient is 2
    // while the lower end's is 1: the step is not proved, and a quick test
    // that took y - z = z for a quotient of 1 would take it. With k = 2^61 +
    // 12237, uTop = 2k - 1 and vTop = k, the first step's first end is
    // (2k, k). With k = 2^61 + 777, uTop = 3k and vTop = 2k - 1, one step of
    // quotient 1 is proved, and the second step's second end is (2k, k).
    Mpz k1("2305843009213706189");
    Mpz k2("2305843009213694729");
    Mpz twiceLess1, thrice, twiceLess1Again;
    mpz_mul_ui(twiceLess1.v, k1.v, 2);
    mpz_sub_ui(twiceLess1.v, twiceLess1.v, 1);
    mpz_mul_ui(thrice.v, k2.v, 3);
    mpz_mul_ui(twiceLess1Again.v, k2.v, 2);
    mpz_sub_ui(twiceLess1Again.v, twiceLess1Again.v, 1);
    const std::pair<Mpz, Mpz> crafted[] = {
        WindowOfTops(twiceLess1, 987654321, k1, 123456789),
        WindowOfTops(thrice, 1000, twiceLess1Again, 5000),
    };
    for (const auto& [u, v] : crafted) {
        ASSERT_EQ(u.Str().size(), 39U);
        ASSERT_NO_FATAL_FAILURE(CheckBothWays(u, v));
    }
    // Consecutive Fibonacci numbers (quotients of 1 only, up to the limit)
    // and random pairs of 3 to 64 words.
    for (unsigned long n = 180; n <= 4800; n += 37) {
        ASSERT_NO_FATAL_FAILURE(CheckBothWays(Fib(n + 1), Fib(n)));
    }
    std::mt19937_64 rng(TestSeed(0xb07));
    for (int k = 0; k < 2000; ++k) {
        const auto [a, b] = RandomOrderedPair(rng, 9 + static_cast<int>(rng() % 246), 2);
        ASSERT_NO_FATAL_FAILURE(CheckBothWays(a, b));
    }
}

TEST(GreatestCommonDivisor, WindowsExactOrNotAtTheirBoundary) {
    // Three words whose top word has 6 digits (38 in all) make an exact
    // window; one digit more and the window drops a digit, so it is not
    // exact. Pairs with large quotients among small ones, where taking the
    // second kind for exact proves a wrong step.
    const std::pair<Mpz, Mpz> cases[] = {
        {Fib(180), Fib(179)},  // 38 digits: exact
        {Mpz("99999999999999999999999999999999999999"),
         Mpz("99999999999999999999999999999999999998")},
        {Mpz("103370103812815625027819411303399842889"),
         Mpz("7842789976749991645780721797518921148")},
        {Mpz("245828593168572919087759366392347010069"),
         Mpz("245816302967326783528536880072124879")},
        {Mpz("533902324395379577503697038568924990322990"),
         Mpz("74901176764472231637298937234121399157919")},
        {Mpz("13584394694664291012592447843503798265658949"),
         Mpz("1297424911540375304237008758232418361664402")},
        // Six words, the top one of 6 digits: the window is the top three
        // words whole, which is not exact, as the words below are dropped.
        {Mpz("6450937601766677901649007846893735688427603"
             "1925208207965023292142319485155154654413926"),
         Mpz("7393708043136030710163132421465672868320830"
             "254366775253331881200295637749739341900753")},
        // 39 digits: the window drops one, and is 1 + p*T over q*T. Its own
        // ends run p/q's steps to the end, but the dropped digits make the
        // last remainder negative: only the bracketed ends stop before it.
        {Mpz("101907138693678795090263371631513605210"),
         Mpz("68115631465039897393000682649965896329")},
        // 39 digits, the window p*T over q*T, and round 1 an odd count of
        // steps, so round 2's upper end is the second: taken in the wrong
        // order, the shift's 1s land on the wrong ends, which stop
        // bracketing the ratio (the first pair shows it for an even count).
        {Mpz("102646853198164971057979783614528720556"),
         Mpz("78863228409655633767728205030027516332")},
    };
    for (const auto& [a, b] : cases) {
        for (const bool divided : {false, true}) {
            Mpz lastD, nextD;
            ASSERT_NO_FATAL_FAILURE(CheckWindowSteps(a, b, divided, lastD, nextD, true));
        }
        ASSERT_NO_FATAL_FAILURE(CheckGcd(a, b));
    }
}

TEST(GreatestCommonDivisor, RecordsAroundTwoToThe64) {
    // Both below 2^64 (read from the records, no packing), one or both at
    // 2^64 or above (packed), one zero, equal, and powers of two and ten.
    const std::pair<const char*, const char*> cases[] = {
        {"18446744073709551615", "18446744073709551614"},
        {"18446744073709551615", "18446744073709551615"},
        {"18446744073709551615", "0"},
        {"0", "18446744073709551615"},
        {"18446744073709551616", "18446744073709551615"},
        {"18446744073709551615", "18446744073709551616"},
        {"18446744073709551616", "18446744073709551616"},
        {"18446744073709551616", "9223372036854775808"},  // 2^64 and 2^63
        {"9223372036854775808", "4294967296"},
        {"18440000000000000000", "18446744073709551615"},
        {"18449999999999999999", "18440000000000000000"},
        {"10000000000000000000", "1000000000000000000"},  // 10^19, 10^18
        {"100000000000000000000", "10000000000000000000"},
        {"12200160415121876738", "7540113804746346429"},   // Fibonacci, below 2^64
        {"19740274219868223167", "12200160415121876738"},  // the next pair, above
        {"9999", "10000"},
        {"99999", "10000"},
        {"9999999999999999", "10000000000000000"},
        {"99999999999999999999", "18446744073709551615"},
    };
    for (const auto& [a, b] : cases) ASSERT_NO_FATAL_FAILURE(CheckGcd(Mpz(a), Mpz(b)));
}

TEST(GreatestCommonDivisor, RecordsAroundTenToThe32) {
    // Both of at most eight limbs (read as two words, no packing), one of
    // nine (packed, the loop finishing in two words), and common divisors of
    // two words, written from the finish in 128-bit words.
    const Mpz w2 = Pow(10, 32);
    const Mpz top = Plus(w2, -1);  // 10^32 - 1, eight limbs of 9999
    const Mpz twoTo64 = Pow(2, 64);
    const Mpz big("340282366920938463463374607431768211297");  // a prime near 2^128
    const Mpz shared("18446744073709551629");                  // a prime above 2^64
    const auto times = [](const Mpz& a, const Mpz& b) {
        Mpz p;
        mpz_mul(p.v, a.v, b.v);
        return p;
    };
    const Mpz sharedTimes3 = times(shared, Mpz("3")), sharedTimes5 = times(shared, Mpz("5"));
    const Mpz sharedTimes7 = times(shared, Mpz("7"));
    const Mpz sharedTimes10p20 = times(shared, Pow(10, 20));
    const Mpz squared = times(shared, shared);  // 39 digits: the loop ends on a two-word divisor
    const std::pair<Mpz, Mpz> cases[] = {
        {top, Plus(top, -1)},
        {top, top},
        {top, Mpz("0")},
        {Mpz("0"), top},
        {w2, top},  // nine limbs against eight
        {top, w2},
        {w2, Plus(w2, 1)},
        {twoTo64, Plus(twoTo64, -1)},   // 2^64 beside a small value
        {Pow(2, 106), Pow(2, 100, 3)},  // shared factors of 2 beyond one word
        {sharedTimes3, sharedTimes5},   // a common divisor above 2^64, two words
        {sharedTimes5, shared},
        {sharedTimes10p20, sharedTimes3},  // 41 digits and 21: packed, then two words
        {squared, sharedTimes7},
        {big, Plus(big, -2)},  // above 10^32: packed
        {Fib(153), Fib(152)},  // Fibonacci below 10^32
        {Fib(155), Fib(154)},  // 33 digits and 32: across it
    };
    for (const auto& [a, b] : cases) ASSERT_NO_FATAL_FAILURE(CheckGcd(a, b));
}

TEST(GreatestCommonDivisor, RecordsAroundTwoToThe128) {
    // Working values of three words finish in 128-bit words while the top
    // word is below floor((2^128 - 1)/10^32) = 3402823 and the other value
    // has two words or more, and take a window from it up or against one
    // word; common divisors of at least 10^32 are written as three
    // words, and those of 2^64 and 10^32 exactly test each word's split.
    const Mpz w2 = Pow(10, 32);
    const auto times = [](const Mpz& a, const Mpz& b) {
        Mpz p;
        mpz_mul(p.v, a.v, b.v);
        return p;
    };
    const Mpz topFinished = Plus(times(Mpz("3402823"), w2), -1);  // top word 3402822
    const Mpz topWindowed = times(Mpz("3402823"), w2);            // top word 3402823
    const Mpz twoTo128 = Pow(2, 128);
    const Mpz prime("10000000000000000000000000000000000043");  // the first prime above 10^37
    const Mpz twoWords("1234567890123456789012345678901");      // 31 digits
    const std::pair<Mpz, Mpz> cases[] = {
        {topFinished, Plus(topFinished, -1)},
        {topFinished, Plus(topFinished, -2)},
        {topWindowed, Plus(topWindowed, -1)},
        {topWindowed, Plus(topFinished, -3)},
        {topFinished, Mpz("987654321")},           // against one word: a step of the loop first
        {topFinished, Pow(10, 16)},                // against two words: finished
        {topFinished, Plus(Pow(10, 16), -1)},      // against the largest word
        {Plus(twoTo128, -1), Plus(twoTo128, -2)},  // top word 3402823: windowed
        {twoTo128, Plus(twoTo128, -1)},
        {Fib(185), Fib(184)},  // 39 digits each, top words below 3402823: finished at once
        {Fib(187), Fib(186)},  // top words 5385223 and 3328251: a pass, then the finish
        {Fib(183), Fib(182)},
        {times(prime, Mpz("3")), times(prime, Mpz("2"))},    // a common divisor of three words
        {times(prime, Mpz("34")), times(prime, Mpz("33"))},  // top word 3400000: finished
        {times(prime, Mpz("35")), times(prime, Mpz("34"))},  // top word 3500000: windowed first
        {times(w2, Mpz("3")), times(w2, Mpz("2"))},          // 10^32: words 1, 0, 0
        {times(Pow(2, 64), Mpz("3")), times(Pow(2, 64), Mpz("5"))},      // 2^64: high word 1, low 0
        {times(twoWords, Pow(10, 7)), times(twoWords, Mpz("9999999"))},  // two of three words
    };
    for (const auto& [a, b] : cases) ASSERT_NO_FATAL_FAILURE(CheckGcd(a, b));
}

TEST(GreatestCommonDivisor, RandomPairsOfUpToFortyDigits) {
    // Every digit count from 1 to 40 against every other, alone and with a
    // common factor, so that pairs below 2^64, below 10^32 and above, and
    // across each, come, with common divisors of one and of two words.
    std::mt19937_64 rng(TestSeed(0x20d1));
    const auto digits = [&rng](int count) {
        std::string t(static_cast<size_t>(count), '0');
        for (auto& c : t) c = static_cast<char>('0' + rng() % 10);
        t[0] = static_cast<char>('1' + rng() % 9);
        return Mpz(t);
    };
    for (int da = 1; da <= 40; ++da) {
        for (int db = 1; db <= 40; ++db) {
            ASSERT_NO_FATAL_FAILURE(CheckGcd(digits(da), digits(db)));
            const Mpz g = digits(1 + static_cast<int>(rng() % 20));
            Mpz a = digits(1 + static_cast<int>(rng() % 20)),
                b = digits(1 + static_cast<int>(rng() % 20));
            mpz_mul(a.v, a.v, g.v);
            mpz_mul(b.v, b.v, g.v);
            ASSERT_NO_FATAL_FAILURE(CheckGcd(a, b));
        }
    }
}

TEST(GreatestCommonDivisor, OneValueBelowTwoToThe64AgainstLongRecords) {
    // A value below 2^64 against one that is not: the remainder straight from
    // the record, one word at a time or in groups, then the finish in 64-bit
    // words; alone, as a divisor of the other (a remainder of 0), and sharing
    // a factor with it, in both orders.
    std::mt19937_64 rng(TestSeed(0x10b5));
    const uint64_t limit = ~uint64_t{0} - 3 * (WordBase - 1);  // the largest in groups
    const uint64_t edges[] = {
        1, 2, 7, 9999, WordBase - 1, WordBase, uint64_t{1} << 63, limit, limit + 1, ~uint64_t{0}};
    for (int limbs = 5; limbs <= MaxLimbs; limbs += 1 + static_cast<int>(rng() % 7)) {
        for (const uint64_t edge : edges) {
            const int bits = 1 + static_cast<int>(rng() % 64);
            for (const uint64_t d : {edge, (rng() >> (64 - bits)) | (uint64_t{1} << (bits - 1))}) {
                const Mpz md(std::to_string(d));
                const Mpz x(RandomNumber(rng, limbs));
                Mpz multiple, shared;
                mpz_mul(multiple.v, x.v, md.v);
                mpz_mul_ui(shared.v, x.v, 6);
                const Mpz* bigs[] = {&x, &multiple, &shared};
                for (const Mpz* big : bigs) {
                    if (mpz_sizeinbase(big->v, 10) > 4 * MaxLimbs) continue;
                    // 12*floor(d/16) + 6 < 2^64 shares the factor 6 of 6x.
                    const Mpz small(std::to_string(big == &shared ? d / 16 * 12 + 6 : d));
                    ASSERT_NO_FATAL_FAILURE(CheckGcd(*big, small));
                    ASSERT_NO_FATAL_FAILURE(CheckGcd(small, *big));
                }
            }
        }
    }
    ASSERT_NO_FATAL_FAILURE(CheckGcd(Pow(10, 1000), Mpz("0")));
    ASSERT_NO_FATAL_FAILURE(CheckGcd(Mpz("0"), Pow(10, 30)));
}

// ---- the finish in 64-bit words ----

// gcd(u, v) in 64 bits: the binary steps, Euclid's steps and GMP agree.
void CheckWordGcd(uint64_t u, uint64_t v) {
    Mpz want;
    mpz_gcd(want.v, Mpz(std::to_string(u)).v, Mpz(std::to_string(v)).v);
    const uint64_t fast = GcdOfWords(u, v);
    ASSERT_EQ(std::to_string(fast), want.Str()) << "u=" << u << " v=" << v;
    ASSERT_EQ(GcdOfWordsPlain(u, v), fast) << "u=" << u << " v=" << v;
}

constexpr uint64_t Top = ~uint64_t{0};  // 2^64 - 1

uint64_t PowerOf(uint64_t base, int e) {
    uint64_t p = 1;
    for (int i = 0; i < e; ++i) p *= base;
    return p;
}

TEST(GcdOfWords, AgreesWithEuclidAndGmpAtTheEdges) {
    const uint64_t f92 = 7540113804746346429ULL, f93 = 12200160415121876738ULL;  // Fibonacci
    const std::pair<uint64_t, uint64_t> cases[] = {
        {0, 0},
        {0, 1},
        {1, 0},
        {0, Top},
        {Top, 0},
        {1, 1},
        {Top, Top},
        {Top, Top - 1},
        {Top - 1, Top},
        {Top, 1},
        {1, Top},
        {uint64_t{1} << 63, uint64_t{1} << 63},
        {(uint64_t{1} << 63) + 5, 1},
        {1, (uint64_t{1} << 63) + 5},    // u < v with v above 2^63: u - v does not wrap past v
        {Top, (uint64_t{1} << 32) + 1},  // a factor of 2^64 - 1
        {Top, 641 * 6700417ULL},
        {uint64_t{3} << 40, uint64_t{9} << 35},  // shared factors of 2 and 3
        {uint64_t{1} << 40, uint64_t{1} << 63},
        {PowerOf(10, 16) - 1, PowerOf(10, 16)},
        {PowerOf(10, 16), PowerOf(10, 16) - 1},
        {PowerOf(10, 16), PowerOf(10, 19)},
        {PowerOf(10, 19), Top},
        {9999, 10000},
        {99999, 12345},
        {f93, f92},  // the longest chain of quotients of 1 below 2^64
        {f92, f93},
        // Far apart: the longest runs of steps that halve one value alone.
        {uint64_t{12345} << 16, 12345},  // a multiple
        {(uint64_t{12345} << 16) - 1, 12345},
        {(uint64_t{12345} << 16) + 6, 12345},
        {36, uint64_t{12} << 40},
        {Top, 3},
        {Top, 1 << 16},
        {f93, 1597},  // Fibonacci numbers far apart
        {1 << 20, (uint64_t{1} << 40) + (uint64_t{1} << 20)},
    };
    for (const auto& [u, v] : cases) ASSERT_NO_FATAL_FAILURE(CheckWordGcd(u, v));
}

TEST(GcdOfWords, PowersOfTwoAndOfTen) {
    for (int i = 0; i < 64; ++i) {
        for (int j = 0; j < 64; j += 3) {
            const uint64_t a = uint64_t{1} << i, b = uint64_t{1} << j;
            ASSERT_NO_FATAL_FAILURE(CheckWordGcd(a, b));
            ASSERT_NO_FATAL_FAILURE(CheckWordGcd(a * 3, b * 5));    // modulo 2^64
            ASSERT_NO_FATAL_FAILURE(CheckWordGcd(a, Top - a + 1));  // 2^64 - a
        }
    }
    for (int i = 0; i <= 19; ++i) {
        for (int j = 0; j <= 19; ++j) {
            ASSERT_NO_FATAL_FAILURE(CheckWordGcd(PowerOf(10, i), PowerOf(10, j)));
            ASSERT_NO_FATAL_FAILURE(CheckWordGcd(PowerOf(10, i) - 1, PowerOf(10, j) + 1));
        }
    }
}

// Pairs of random Words of every bit length, alone and as multiples of a
// common factor of every length, so that gcds of every size come out, each
// given to check.
template <typename Word, typename Check>
void PairsOfEveryWidth(uint64_t seed, int perWidth, Check check) {
    constexpr int bits = 8 * static_cast<int>(sizeof(Word));
    std::mt19937_64 rng(TestSeed(seed));
    const auto width = [&rng](int b) {
        Word r = rng();
        if constexpr (bits > 64) r = (r << 64) | rng();
        return b == bits ? r : r >> (bits - b);
    };
    const auto bitWidth = [](Word x) {
        int n = 0;
        for (; x != 0; x >>= 1) ++n;
        return n;
    };
    for (int b = 1; b <= bits; ++b) {
        for (int k = 0; k < perWidth; ++k) {
            const int other = 1 + static_cast<int>(rng() % bits);
            ASSERT_NO_FATAL_FAILURE(check(width(b), width(other)));
            const Word g = width(1 + static_cast<int>(rng() % b));
            const int room = bits - bitWidth(g);
            if (g == 0 || room == 0) continue;
            const Word x = width(1 + static_cast<int>(rng() % room));
            const Word y = width(1 + static_cast<int>(rng() % room));
            ASSERT_NO_FATAL_FAILURE(check(g * x, g * y));
        }
    }
}

TEST(GcdOfWords, RandomValuesOfEveryWidth) {
    PairsOfEveryWidth<uint64_t>(0x6cdb, 200, CheckWordGcd);
}

// ---- the finish in 128-bit words ----

// gcd(u, v) in 128 bits: the binary steps and GMP agree.
void CheckDoubleWordGcd(Uint128 u, Uint128 v) {
    Mpz want;
    mpz_gcd(want.v, MpzOfWord(u).v, MpzOfWord(v).v);
    ASSERT_EQ(MpzOfWord(GcdOfDoubleWords(u, v)).Str(), want.Str())
        << "u=" << MpzOfWord(u).Str() << " v=" << MpzOfWord(v).Str();
}

constexpr Uint128 Top128 = ~Uint128{0};  // 2^128 - 1
constexpr Uint128 Two64 = Uint128{1} << 64;

TEST(GcdOfDoubleWords, AgreesWithGmpAtTheEdges) {
    const Uint128 w2 = Uint128{PowerOf(10, 16)} * PowerOf(10, 16);         // W^2 = 10^32
    const Uint128 f185 = WordOfMpz(Fib(185)), f184 = WordOfMpz(Fib(184));  // below 2^128
    const Uint128 prime = WordOfMpz(Mpz("18446744073709551629"));          // above 2^64
    const std::pair<Uint128, Uint128> cases[] = {
        {0, 0},
        {0, Top128},
        {Top128, 0},
        {1, 1},
        {Top128, Top128},
        {Top128, Top128 - 1},
        {Top128 - 1, Top128},
        {Top128, 1},
        {Uint128{1} << 127, Uint128{1} << 127},  // a shift of 127, the largest
        {Uint128{1} << 127, Two64},              // a result of 2^64: a shift of 64
        {Uint128{3} << 100, Uint128{9} << 90},
        {Two64, Two64 - 1},  // across 2^64: the hand-over at once
        {Two64 - 1, Two64 + 1},
        {Two64 + 1, 3},
        {(Uint128{1} << 127) + 5, 1},
        {1, (Uint128{1} << 127) + 5},  // u < v with v above 2^127: u - v does not wrap past v
        {prime * 3, prime * 5},        // a result above 2^64, odd
        {prime << 40, prime << 20},
        {w2 - 1, w2 - 2},
        {w2 - 1, PowerOf(10, 16) - 1},  // 10^32 - 1 and 10^16 - 1: a common divisor of 10^16 - 1
        {f185, f184},                   // the longest chain of quotients of 1 below 2^128
        {f184, f185},
    };
    for (const auto& [u, v] : cases) ASSERT_NO_FATAL_FAILURE(CheckDoubleWordGcd(u, v));
}

TEST(GcdOfDoubleWords, RandomValuesOfEveryWidth) {
    PairsOfEveryWidth<Uint128>(0x6cd2, 100, CheckDoubleWordGcd);
}

}  // namespace
