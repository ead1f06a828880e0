// Euclid's algorithm against GMP's gcd, on the cases that stress it: zeros,
// equal values, no division at all, and the longest chains of steps.
#include "run/run.h"
#include "support.h"

namespace {

void CheckGcd(const Mpz& a, const Mpz& b) {
    const BigNumber ba = FromMpz(a.v), bb = FromMpz(b.v);
    BigNumber g;
    for (auto& w : g.word) w = -1;
    GreatestCommonDivisor(ba, bb, g);
    Mpz want;
    mpz_gcd(want.v, a.v, b.v);
    ASSERT_TRUE(IsCanonical(g)) << "a=" << a.Str() << " b=" << b.Str();
    ASSERT_EQ(ToDecimal(g), want.Str()) << "a=" << a.Str() << " b=" << b.Str();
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
        {Fib(4800), Fib(4801)},  // consecutive Fibonacci numbers: the longest chain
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

}  // namespace
