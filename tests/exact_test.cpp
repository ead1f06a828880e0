// Exact division, the run's two quotients, against GMP, against DivMod's
// quotient and against the plain way (DivideExactlyPlain, whose rows the
// columns replace): every length of divisor and quotient, divisors with
// factors of 2 and 5 on both sides of what the scaling takes, the largest
// words, and the refusals when the divisor does not divide.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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

// DivideExactly(q*c, q) is c, canonical, DivMod's quotient and, for q > 0,
// DivideExactlyPlain's.
void CheckExact(const Mpz& q, const Mpz& c) {
    Mpz p;
    mpz_mul(p.v, q.v, c.v);
    const BigNumber bp = FromMpz(p.v), bq = FromMpz(q.v);
    BigNumber quot, plain, dq, dr;
    for (auto& w : quot.word) w = -1;
    DivideExactly(bp, bq, quot);
    DivMod(bp, bq, dq, dr);
    ASSERT_TRUE(IsCanonical(quot)) << "q=" << q.Str() << " c=" << c.Str();
    ASSERT_EQ(ToDecimal(quot), c.Str()) << "q=" << q.Str();
    ASSERT_TRUE(IsEqual(quot, dq)) << "q=" << q.Str() << " c=" << c.Str();
    if (mpz_sgn(q.v) == 0) return;
    for (auto& w : plain.word) w = -1;
    DivideExactlyPlain(bp, bq, plain);
    ASSERT_TRUE(IsCanonical(plain)) << "q=" << q.Str() << " c=" << c.Str();
    ASSERT_TRUE(IsEqual(quot, plain)) << "q=" << q.Str() << " c=" << c.Str();
}

// 10^digits - 1: every limb 9999.
Mpz Nines(int digits) {
    Mpz n;
    mpz_ui_pow_ui(n.v, 10, static_cast<unsigned long>(digits));
    mpz_sub_ui(n.v, n.v, 1);
    return n;
}

// MulModWordLoose gives a number below 2W in x*k's class modulo W for every
// x < 2^64: factors at the ends of their range, and factors whose reciprocal
// is furthest below k*2^64/W (k*2^64 mod W near W) or nearest it, each by
// the largest x, where the reciprocal's error is largest, and by others.
TEST(MulModWordLoose, BelowTwiceTheBaseInTheProductsClass) {
    std::vector<uint64_t> factors = {
        1, 2, 3, 7, WordBase / 2, WordBase / 2 + 1, WordBase - 2, WordBase - 1};
    uint64_t rest;
    int far = 0;
    int near = 0;
    for (uint64_t k = WordBase - 1; far < 4 || near < 4; --k) {
        MakeWordFactor(k, rest);
        if (rest > WordBase - WordBase / 4096 && far < 4) {
            factors.push_back(k);
            ++far;
        } else if (rest < WordBase / 4096 && near < 4) {
            factors.push_back(k);
            ++near;
        }
    }
    std::mt19937_64 rng(TestSeed(0x5407));
    for (const uint64_t k : factors) {
        const WordFactor factor = MakeWordFactor(k, rest);
        std::vector<uint64_t> xs = {0,
                                    1,
                                    2,
                                    WordBase - 1,
                                    WordBase,
                                    3 * WordBase,
                                    uint64_t{1} << 63,
                                    ~uint64_t{0},
                                    ~uint64_t{1}};
        for (int i = 0; i < 64; ++i) xs.push_back(rng() >> (rng() % 12));
        for (const uint64_t x : xs) {
            const uint64_t got = MulModWordLoose(x, factor);
            uint64_t want;
            SplitByWordPlain(Uint128{x} * k, want);
            ASSERT_LT(got, 2 * WordBase) << "x=" << x << " k=" << k;
            ASSERT_EQ(got % WordBase, want) << "x=" << x << " k=" << k;
        }
    }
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
    const unsigned counts[] = {0, 1, 2, 7, 14, 15, 16, 17, 31, 40};
    std::mt19937_64 rng(TestSeed(0x2f5));
    for (unsigned twos : counts) {
        for (unsigned fives : counts) {
            SCOPED_TRACE("2^" + std::to_string(twos) + " * 5^" + std::to_string(fives));
            for (int ql : {1, 2, 4, 5, 30, 120, 240}) {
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

// Every count of the divisor's words, 1 .. 64, as given and scaled: a
// divisor of that many words times 2^a * 5^b (a, b < 16, so that it is
// scaled), by a quotient of any length that fits.
TEST(DivideExactly, EveryWordCountOfDivisorAsGivenAndScaled) {
    std::mt19937_64 rng(TestSeed(0xc01));
    for (int words = 1; words <= RecordWideWords; ++words) {
        for (int k = 0; k < 6; ++k) {
            const unsigned twos = k < 2 ? 0 : static_cast<unsigned>(rng() % 16);
            const unsigned fives = k < 2 ? 0 : static_cast<unsigned>(rng() % 16);
            // The divisor's limbs before the factors: within the word count
            // when the factors are few.
            const int top = std::min(LimbsPerWord * words, OperandLimbs);
            const int ql = std::max(1, top - static_cast<int>(rng() % LimbsPerWord));
            Mpz q = Shaped(rng, ql, twos, fives);
            if (k < 2 && mpz_divisible_ui_p(q.v, 10)) mpz_add_ui(q.v, q.v, 1);
            const int room = OperandLimbs - static_cast<int>(mpz_sizeinbase(q.v, 10)) / LimbDigits;
            const int cl = 1 + static_cast<int>(rng() % static_cast<unsigned>(std::max(room, 1)));
            const Mpz c(RandomNumber(rng, cl));
            Mpz p;
            mpz_mul(p.v, q.v, c.v);
            if (!Fits(p)) continue;
            SCOPED_TRACE(std::to_string(words) + " words, 2^" + std::to_string(twos) + " * 5^" +
                         std::to_string(fives));
            ASSERT_NO_FATAL_FAILURE(CheckExact(q, c));
        }
    }
}

// The largest words: words of W - 1 in divisor and quotient (the largest
// products, carries and digits), a divisor whose lowest word is 1 or W - 1,
// and a one-word divisor under a dividend of 64 words, whose quotient has a
// word for the record's three-limb top.
TEST(DivideExactly, LargestWordsAndLongestQuotients) {
    for (int qd : {5, 16, 17, 32, 100, 500, 508, 1000}) {
        for (int cd : {1, 4, 16, 17, 100, 500, 508, 1000}) {
            if (qd + cd > OperandDigits) continue;
            SCOPED_TRACE("10^" + std::to_string(qd) + " - 1 by 10^" + std::to_string(cd) + " - 1");
            ASSERT_NO_FATAL_FAILURE(CheckExact(Nines(qd), Nines(cd)));
            Mpz one;  // W^k + 1: lowest word 1, the inverse 1
            mpz_ui_pow_ui(one.v, 10, static_cast<unsigned long>(qd / 16 * 16 + 16));
            mpz_add_ui(one.v, one.v, 1);
            Mpz p;
            mpz_mul(p.v, one.v, Nines(cd).v);
            if (Fits(p)) {
                ASSERT_NO_FATAL_FAILURE(CheckExact(one, Nines(cd)));
            }
        }
    }
    std::mt19937_64 rng(TestSeed(0x64));
    for (const char* q : {"10007", "12345678", "12345679", "99990001", "390625", "9999999999999999",
                          "1000000000000001", "65536"}) {
        for (int k = 0; k < 4; ++k) {
            // A cofactor as long as fits: the dividend has 253 or 254 limbs.
            const Mpz dq(q);
            const int cl = OperandLimbs - static_cast<int>(std::strlen(q) + 3) / LimbDigits;
            Mpz c(RandomNumber(rng, cl));
            Mpz p;
            mpz_mul(p.v, dq.v, c.v);
            while (!Fits(p)) {
                mpz_tdiv_q_ui(c.v, c.v, 7);
                mpz_mul(p.v, dq.v, c.v);
            }
            SCOPED_TRACE(std::string(q) + " times " + std::to_string(mpz_sizeinbase(c.v, 10)) +
                         " digits");
            ASSERT_NO_FATAL_FAILURE(CheckExact(dq, c));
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
        // Below 2^64, in 64 bits; at 2^64 and above, on the record or packed.
        {"18446744073709551615", "1", "18446744073709551615"},
        {"18446744073709551615", "3", "6148914691236517205"},
        {"18446744073709551615", "18446744073709551615", "1"},
        {"18446744073709551615", "4294967297", "4294967295"},  // (2^32 + 1)(2^32 - 1)
        {"18446744073709551614", "9223372036854775807", "2"},
        {"9223372036854775808", "4294967296", "2147483648"},  // 2^63 / 2^32
        {"10000000000000000000", "100000", "100000000000000"},
        {"0", "18446744073709551615", "0"},
        {"18446744073709551616", "1", "18446744073709551616"},
        {"18446744073709551616", "2", "9223372036854775808"},
        {"18446744073709551616", "4294967296", "4294967296"},
        {"18446744073709551616", "18446744073709551616", "1"},
        {"36893488147419103230", "18446744073709551615", "2"},
        {nines, "1", nines},
        {nines, "9", std::string(OperandDigits, '1')},
        {nines, nines, "1"},
        {"1" + std::string(OperandDigits - 1, '0'), "1" + std::string(500, '0'),
         "1" + std::string(OperandDigits - 501, '0')},
        // A quotient of a power of W: the dividend's top word is the
        // divisor's, and the quotient has one word more than their lengths'
        // difference; as given and scaled.
        {"12345679" + std::string(32, '0'), "12345679", "1" + std::string(32, '0')},
        {"12345678" + std::string(32, '0'), "12345678", "1" + std::string(32, '0')},
        {"98765432109876543" + std::string(16, '0'), "98765432109876543",
         "1" + std::string(16, '0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p.substr(0, 20) + " / " + c.q.substr(0, 20));
        for (auto divide : {DivideExactly, DivideExactlyPlain}) {      // and the reference
            if (divide == DivideExactlyPlain && c.q == "0") continue;  // it takes q > 0 only
            BigNumber quot;
            divide(FromDecimal(c.p), FromDecimal(c.q), quot);
            EXPECT_EQ(ToDecimal(quot), c.quot);
            EXPECT_TRUE(IsCanonical(quot));
        }
    }
}

TEST(DivideExactly, RandomProductsAroundTwoToThe64) {
    // Divisors (odd and even) and quotients of every width, whose products
    // lie below 2^64, where the 64-bit path takes them, or up to 2^128.
    std::mt19937_64 rng(TestSeed(0x64e));
    const auto width = [&rng](int bits) { return bits == 64 ? rng() : rng() >> (64 - bits); };
    const auto text = [](uint64_t v) { return Mpz(std::to_string(v)); };
    for (int bits = 1; bits <= 64; ++bits) {
        for (int k = 0; k < 40; ++k) {
            const uint64_t q = std::max<uint64_t>(width(bits), 1);
            const auto other = 1 + static_cast<int>(rng() % 64);
            ASSERT_NO_FATAL_FAILURE(CheckExact(text(q), text(width(other))));
            const auto room = 1 + static_cast<int>(rng() % (65 - bits));
            ASSERT_NO_FATAL_FAILURE(CheckExact(text(q), text(width(room))));
        }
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
    // scaled dividend's lowest word is not 0), by the long division; a
    // divisor above the dividend, with more words or as many; and a one-word
    // divisor under the longest dividend.
    const std::string big = "12345678901234567890123456789012345678901";
    const struct {
        std::string p, q;
        const char* site;
    } cases[] = {
        {"13", "6", "0002:0024"},
        {"5", "0", "0002:0021"},
        {"18446744073709551615", "0", "0002:0021"},
        {"18446744073709551615", "18446744073709551614", "0002:0024"},
        {"18446744073709551615", "18446744073709551616", "0002:0024"},
        {"1", "18446744073709551616", "0002:0024"},
        {big, "0", "0002:0021"},
        {big, "7", "0002:0024"},
        {big, "98765432109876543", "0002:0024"},
        {big, "98765432109876544", "0002:0024"},
        {big, "10000000000000000000000", "0002:0024"},
        {"1234", big, "0002:0024"},
        {"98765432109876543", big, "0002:0024"},
        // As many words as the divisor and a smaller top word: below it;
        // the second, 2W - 2, is ≡ 0 modulo W - 1, as a quotient 0 would be.
        {"10000000000000005", "20000000000000007", "0002:0024"},
        {"19999999999999998", "20000000000000001", "0002:0024"},
        // A one-word divisor under 64 words, as given and scaled.
        {std::string(OperandDigits, '9'), "12345679", "0002:0024"},
        {std::string(OperandDigits, '9'), "12345678", "0002:0024"},
        {"5", "18446744073709551621", "0002:0024"},  // 2^64 + 5 above 5
        // W - 1 below a two-word divisor: a quotient of 0 would pass the check
        // modulo W - 1, so only the shorter dividend shows it.
        {"9999999999999999", "100000000000000003", "0002:0024"},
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
        // The plain way, the columns' reference, refuses each of them too.
        for (auto divide : {DivideExactly, DivideExactlyPlain}) {
            const ChildResult r = RunInChild([&] {
                BigNumber quot;
                divide(FromDecimal(c.p), FromDecimal(c.q), quot);
            });
            EXPECT_EQ(r.status, 202);
            EXPECT_EQ(r.output, Documented(202, c.site));
        }
    }
}

// A dividend that is no multiple, q*c + r with 0 < r < q, and one below q,
// are refused by the columns as by the rows, with the same report, at any
// length of divisor, as given and scaled.
TEST(DivideExactly, RefusesWhatThePlainWayRefuses) {
    std::mt19937_64 rng(TestSeed(0xbad));
    for (int k = 0; k < 16; ++k) {
        const unsigned twos = k % 2 == 0 ? 0 : static_cast<unsigned>(rng() % 16);
        const unsigned fives = k % 2 == 0 ? 0 : static_cast<unsigned>(rng() % 16);
        const int ql = 2 + static_cast<int>(rng() % 200);
        Mpz q = Shaped(rng, ql, twos, fives);
        if (twos == 0 && fives == 0 && mpz_divisible_ui_p(q.v, 10)) mpz_add_ui(q.v, q.v, 1);
        const int room = OperandLimbs - static_cast<int>(mpz_sizeinbase(q.v, 10)) / LimbDigits;
        const Mpz c(RandomNumber(rng, std::max(1, static_cast<int>(rng() % std::max(room, 1)))));
        Mpz r(RandomNumber(rng, ql));
        mpz_mod(r.v, r.v, q.v);
        if (mpz_sgn(r.v) == 0) mpz_set_ui(r.v, 1);
        Mpz p;
        mpz_mul(p.v, q.v, c.v);
        mpz_add(p.v, p.v, r.v);
        if (!Fits(p)) continue;
        for (const Mpz* dividend : {&p, &r}) {
            if (mpz_sizeinbase(dividend->v, 10) <= 16) continue;  // the 64-bit path
            SCOPED_TRACE("q=" + q.Str() + " p=" + dividend->Str());
            for (auto divide : {DivideExactly, DivideExactlyPlain}) {
                const ChildResult result = RunInChild([&] {
                    BigNumber quot;
                    divide(FromMpz(dividend->v), FromMpz(q.v), quot);
                });
                EXPECT_EQ(result.status, CodeArithmeticContract);
                EXPECT_EQ(result.output, ReportLine(CodeArithmeticContract, sites::DivideInexact));
            }
        }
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

// What the check does not see: it is taken modulo W - 1 = 10^16 - 1, on a
// quotient of m words found modulo W^m, so a dividend that is no multiple
// passes when it differs from Q*q by a multiple of W^m*(W - 1). The caller
// guarantees that q divides p; this pins the limit the essay states, for the
// columns and the rows alike: p = 12345*q + (W - 1)*W, m = 1, gives 12345.
TEST(DivideExactly, CheckIsBlindToMultiplesOfItsModulus) {
    // The quotient's one word from q's three; in the second, p has a word
    // more than q but a smaller top word, so the columns take m = 1 still
    // (the rows take one word more there, and see it).
    const struct {
        const char* q;
        unsigned long quot;
        bool rows;  // the rows are blind to it too
    } cases[] = {
        {"10000000000000000000000000000000000000007", 12345, true},      // 10^40 + 7
        {"600000000000000000000000000000000000000000000007", 2, false},  // 6*10^47 + 7
    };
    Mpz w;
    mpz_ui_pow_ui(w.v, 10, 16);
    Mpz gap;  // (W - 1)*W
    mpz_sub_ui(gap.v, w.v, 1);
    mpz_mul(gap.v, gap.v, w.v);
    for (const auto& c : cases) {
        const Mpz q(c.q);
        Mpz p;
        mpz_mul_ui(p.v, q.v, c.quot);
        mpz_add(p.v, p.v, gap.v);
        SCOPED_TRACE(p.Str() + " / " + q.Str());
        for (auto divide : {DivideExactly, DivideExactlyPlain}) {
            if (divide == DivideExactlyPlain && !c.rows) continue;
            BigNumber quot;
            divide(FromMpz(p.v), FromMpz(q.v), quot);
            EXPECT_EQ(ToDecimal(quot), std::to_string(c.quot));
        }
    }
}

}  // namespace
