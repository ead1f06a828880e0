// Exact division, the run's two quotients, against GMP and against DivMod's
// quotient: every length of divisor and quotient, divisors with factors of 2
// and 5 on both sides of what the scaling takes, and the refusals when the
// divisor does not divide.
#include "bignum/internal.h"
#include "support.h"

namespace {

// A number of `limbs` limbs times 2^twos * 5^fives, or nothing (empty) when
// that needs more than OperandLimbs limbs.
Mpz Shaped(std::mt19937_64& rng, int limbs, unsigned twos, unsigned fives) {
    Mpz n(RandomNumber(rng, limbs));
    mpz_mul_2exp(n.v, n.v, twos);
    Mpz five;
    mpz_ui_pow_ui(five.v, 5, fives);
    mpz_mul(n.v, n.v, five.v);
    return n;
}

bool Fits(const Mpz& n) { return mpz_sizeinbase(n.v, 10) <= static_cast<size_t>(OperandDigits); }

// DivideExactly(q*c, q) is c, canonical, and DivMod's quotient.
void CheckExact(const Mpz& q, const Mpz& c) {
    Mpz p;
    mpz_mul(p.v, q.v, c.v);
    const BigNumber bp = FromMpz(p.v), bq = FromMpz(q.v);
    BigNumber quot, dq, dr;
    for (auto& w : quot.word) w = -1;
    DivideExactly(bp, bq, quot);
    DivMod(bp, bq, dq, dr);
    ASSERT_TRUE(IsCanonical(quot)) << "q=" << q.Str() << " c=" << c.Str();
    ASSERT_EQ(ToDecimal(quot), c.Str()) << "q=" << q.Str();
    ASSERT_TRUE(IsEqual(quot, dq)) << "q=" << q.Str() << " c=" << c.Str();
}

TEST(DivideExactly, EveryLengthOfDivisorAndQuotient) {
    std::mt19937_64 rng(TestSeed(0xe8ac7));
    for (int ql = 1; ql <= OperandLimbs; ++ql) {
        for (int k = 0; k < 4; ++k) {
            const int room = OperandLimbs - ql + 1;
            const int cl = 1 + static_cast<int>(rng() % static_cast<unsigned>(room));
            const Mpz q(RandomNumber(rng, ql)), c(RandomNumber(rng, cl));
            Mpz p;
            mpz_mul(p.v, q.v, c.v);
            if (!Fits(p)) continue;
            ASSERT_NO_FATAL_FAILURE(CheckExact(q, c));
            ASSERT_NO_FATAL_FAILURE(CheckExact(c, q));
        }
    }
}

TEST(DivideExactly, DivisorsWithFactorsOfTwoAndFive) {
    // 0 and 1 .. 15 of either factor are scaled away; 16 and more of either
    // take the long division; 16 of both make the lowest word 0.
    const unsigned counts[] = {0, 1, 2, 7, 15, 16, 17, 31, 40};
    std::mt19937_64 rng(TestSeed(0x2f5));
    for (unsigned twos : counts) {
        for (unsigned fives : counts) {
            SCOPED_TRACE("2^" + std::to_string(twos) + " * 5^" + std::to_string(fives));
            for (int ql : {1, 2, 5, 30, 120}) {
                const Mpz q = Shaped(rng, ql, twos, fives);
                for (int cl : {1, 3, 31, 100}) {
                    // The cofactor also carries 2s and 5s at times.
                    const Mpz c = Shaped(rng, cl, twos % 3, fives % 2);
                    Mpz p;
                    mpz_mul(p.v, q.v, c.v);
                    if (!Fits(p)) continue;
                    ASSERT_NO_FATAL_FAILURE(CheckExact(q, c));
                }
            }
        }
    }
}

TEST(DivideExactly, BoundaryValues) {
    const std::string nines(OperandDigits, '9');
    const struct {
        std::string p, q, quot;
    } cases[] = {
        {"0", "0", "1"},  // as DivMod: 0/0 is 1
        {"0", "7", "0"},
        {"0", "123456789012345678901234567890", "0"},
        {"12", "6", "2"},
        {"18", "6", "3"},
        {"9999999999999999", "3", "3333333333333333"},  // the largest one-word value
        // Divisors of four limbs (13 to 16 digits) into dividends of at most
        // four: still one word each, divided in 64 bits.
        {"1000000000000", "1000000000000", "1"},
        {"9999999999999999", "1111111111111111", "9"},
        {"0", "1000000000000", "0"},
        // 2^64: a divisor above the dividend whose low 64 bits are 0.
        {"0", "18446744073709551616", "0"},
        // One limb of 1 at the bottom of a longer divisor, and a divisor of 2,
        // beside the division by one.
        {"123469134691246904567", "10001", "12345678901234567"},
        {"246913578024691357802469135780", "2", "123456789012345678901234567890"},
        {"10000000000000000", "10000000000000000", "1"},
        {nines, "1", nines},
        {nines, "9", std::string(OperandDigits, '1')},
        {nines, nines, "1"},
        {"1" + std::string(OperandDigits - 1, '0'), "1" + std::string(500, '0'),
         "1" + std::string(OperandDigits - 501, '0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p.substr(0, 20) + " / " + c.q.substr(0, 20));
        BigNumber quot;
        DivideExactly(FromDecimal(c.p), FromDecimal(c.q), quot);
        EXPECT_EQ(ToDecimal(quot), c.quot);
        EXPECT_TRUE(IsCanonical(quot));
    }
}

TEST(DivideExactly, ResultMayBeAnOperand) {
    const std::string q = "98765432109876543210987654321", c = "12345678901234567890123";
    Mpz p;
    mpz_mul(p.v, Mpz(q).v, Mpz(c).v);
    BigNumber bp = FromMpz(p.v), bq = FromDecimal(q);
    DivideExactly(bp, bq, bp);
    EXPECT_EQ(ToDecimal(bp), c);
    bp = FromMpz(p.v);
    DivideExactly(bp, bq, bq);
    EXPECT_EQ(ToDecimal(bq), c);
}

TEST(DivideExactly, RefusesADivisorThatDoesNotDivide) {
    // One case for each way the quotient is found: in 64 bits, on the record
    // by one limb, from the low end as given, from the low end scaled (the
    // scaled dividend's lowest word is not 0), by the long division; and a
    // divisor above the dividend.
    const std::string big = "12345678901234567890123456789012345678901";
    const struct {
        std::string p, q;
        const char* site;
    } cases[] = {
        {"13", "6", "0002:0024"},
        {"5", "0", "0002:0021"},
        {big, "0", "0002:0021"},
        {big, "7", "0002:0024"},
        {big, "98765432109876543", "0002:0024"},
        {big, "98765432109876544", "0002:0024"},
        {big, "10000000000000000000000", "0002:0024"},
        {"1234", big, "0002:0024"},
        {"98765432109876543", big, "0002:0024"},
        {"5", "18446744073709551621", "0002:0024"},  // 2^64 + 5 above 5
        // The long division's remainders (a divisor that is a multiple of W):
        // of one word, and of two whose lower is 0.
        {"370370367037037036703690000000000000007", "30000000000000000", "0002:0024"},
        {"864197523086419752308660000000000000000", "70000000000000000", "0002:0024"},
        // Multiples of W - 1 shorter than the divisor, which the check
        // modulo W - 1 would pass: refused because they are shorter.
        {"99999999999999999999999999999999", "100000000000000000000000000000001", "0002:0024"},
        {"99999999999999990000000000000000", "100000000000000000000000000000001", "0002:0024"},
        {std::string(48, '9'), "1" + std::string(47, '0') + "1", "0002:0024"},
        // p = Q*q + (W - 2)*W^2 + 1 for q = 2W + 6: only the scaling sees it,
        // as the low end's residue then passes the check modulo W - 1.
        {"1000000000002468935780246914318760734074074073407", "20000000000000006", "0002:0024"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p + " / " + c.q);
        const ChildResult r = RunInChild([&] {
            BigNumber quot;
            DivideExactly(FromDecimal(c.p), FromDecimal(c.q), quot);
        });
        EXPECT_EQ(r.status, 202);
        EXPECT_EQ(r.output, Documented(202, c.site));
    }
}

// The check modulo W - 1 catches a wrong quotient in every word: a dividend
// one above a multiple, in each word in turn, is refused, whether the
// quotient comes from the low end as the divisor is or scaled.
TEST(DivideExactly, RefusesAMultiplePlusOneInAnyWord) {
    std::mt19937_64 rng(TestSeed(0x0ff1));
    for (unsigned twos : {0u, 3u}) {
        // A divisor whose lowest digit is 3, times 2^twos.
        Mpz q(RandomNumber(rng, 60));
        mpz_mul_ui(q.v, q.v, 10);
        mpz_add_ui(q.v, q.v, 3);
        mpz_mul_2exp(q.v, q.v, twos);
        const Mpz c(RandomNumber(rng, 100));
        Mpz p;
        mpz_mul(p.v, q.v, c.v);
        for (int word = 0; word < 40; word += 7) {
            SCOPED_TRACE("2^" + std::to_string(twos) + ", word " + std::to_string(word));
            Mpz wrong;
            mpz_ui_pow_ui(wrong.v, 10, 16 * static_cast<unsigned long>(word));
            mpz_add(wrong.v, wrong.v, p.v);
            const ChildResult r = RunInChild([&] {
                BigNumber quot;
                DivideExactly(FromMpz(wrong.v), FromMpz(q.v), quot);
            });
            EXPECT_EQ(r.status, 202);
            EXPECT_EQ(r.output, Documented(202, "0002:0024"));
        }
    }
}

}  // namespace
