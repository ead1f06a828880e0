// Randomised differential runs of the arithmetic against GMP, over every
// operand length, with a fixed seed that LOWTERMS_SEED overrides.
#include "support.h"

namespace {

// Checks quot*q + rem = p and 0 <= rem < q, with GMP's own quotient, and the
// canonical form of both results.
void CheckDivision(const Mpz& p, const Mpz& q) {
    const BigNumber bp = FromMpz(p.v), bq = FromMpz(q.v);
    BigNumber quot, rem;
    for (auto& w : quot.word) w = -1;
    for (auto& w : rem.word) w = -1;
    DivMod(bp, bq, quot, rem);
    Mpz wantQ, wantR;
    mpz_tdiv_qr(wantQ.v, wantR.v, p.v, q.v);
    ASSERT_TRUE(IsCanonical(quot)) << "p=" << p.Str() << " q=" << q.Str();
    ASSERT_TRUE(IsCanonical(rem)) << "p=" << p.Str() << " q=" << q.Str();
    ASSERT_EQ(ToDecimal(quot), wantQ.Str()) << "p=" << p.Str() << " q=" << q.Str();
    ASSERT_EQ(ToDecimal(rem), wantR.Str()) << "p=" << p.Str() << " q=" << q.Str();
}

TEST(Differential, DivisionOfRandomOperandsOfEveryLength) {
    std::mt19937_64 rng(TestSeed(0x10f7e2));
    for (int pl = 1; pl <= OperandLimbs; ++pl) {
        for (int k = 0; k < 8; ++k) {
            const int ql = 1 + static_cast<int>(rng() % static_cast<unsigned>(pl));
            const Mpz p(RandomNumber(rng, pl)), q(RandomNumber(rng, ql));
            ASSERT_NO_FATAL_FAILURE(CheckDivision(p, q));
            ASSERT_NO_FATAL_FAILURE(CheckDivision(q, p));
        }
    }
}

TEST(Differential, DivisionOfShapedOperands) {
    std::mt19937_64 rng(TestSeed(0x5ea7));
    int checked = 0;
    for (int ql = 1; ql <= OperandLimbs; ql += 3) {
        const Mpz q(RandomNumber(rng, ql));
        const int room = OperandLimbs - ql;
        Mpz randomD;
        if (room > 0) randomD = Mpz(RandomNumber(rng, 1 + static_cast<int>(rng() % room)));
        Mpz qMinus1;
        mpz_sub_ui(qMinus1.v, q.v, 1);
        Mpz randomR;
        randomR = Mpz(RandomNumber(rng, ql));
        mpz_mod(randomR.v, randomR.v, q.v);
        const Mpz ds[] = {Mpz("0"), Mpz("1"), Mpz("9998"), Mpz("9999"), randomD};
        const Mpz rs[] = {Mpz("0"), Mpz("1"), qMinus1, randomR};
        for (const Mpz& d : ds) {
            for (const Mpz& r : rs) {
                Mpz p;
                mpz_mul(p.v, q.v, d.v);
                mpz_add(p.v, p.v, r.v);
                if (mpz_sizeinbase(p.v, 10) > 4 * OperandLimbs) continue;
                ASSERT_NO_FATAL_FAILURE(CheckDivision(p, q));
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 1000);
}

TEST(Differential, DivisionByPowersOfTheBase) {
    std::mt19937_64 rng(TestSeed(0xb45e));
    for (int k = 0; k < OperandLimbs; k += 7) {
        Mpz q;
        mpz_ui_pow_ui(q.v, LimbBase, static_cast<unsigned long>(k));
        for (int pl = 1; pl <= OperandLimbs; pl += 23) {
            ASSERT_NO_FATAL_FAILURE(CheckDivision(Mpz(RandomNumber(rng, pl)), q));
        }
    }
}

TEST(Differential, SumsProductsAndSubtractions) {
    std::mt19937_64 rng(TestSeed(0xadd));
    for (int al = 1; al <= OperandLimbs; ++al) {
        for (int k = 0; k < 4; ++k) {
            const int bl = 1 + static_cast<int>(rng() % OperandLimbs);
            const BigNumber a = RandomNumber(rng, al), b = RandomNumber(rng, bl);
            const Mpz ma(a), mb(b);
            const std::string where = "a=" + ma.Str() + " b=" + mb.Str();

            BigNumber sum;
            AddNumbers(a, b, sum);
            Mpz want;
            mpz_add(want.v, ma.v, mb.v);
            ASSERT_TRUE(IsCanonical(sum)) << where;
            ASSERT_EQ(ToDecimal(sum), want.Str()) << where;

            const int32_t factor = static_cast<int32_t>(rng() % LimbBase);
            BigNumber product;
            MulByDigit(a, factor, product);
            mpz_mul_ui(want.v, ma.v, static_cast<unsigned long>(factor));
            ASSERT_TRUE(IsCanonical(product)) << where << " f=" << factor;
            ASSERT_EQ(ToDecimal(product), want.Str()) << where << " f=" << factor;

            // The larger minus the smaller moved up as far as it still fits.
            const bool aLarger = mpz_cmp(ma.v, mb.v) >= 0;
            BigNumber x = aLarger ? a : b;
            const BigNumber& y = aLarger ? b : a;
            int16_t shift = static_cast<int16_t>(x.word[0] - y.word[0]);
            if (CompareShifted(x, y, shift) == cmpLess) --shift;
            shift = static_cast<int16_t>(rng() % static_cast<unsigned>(shift + 1));
            Mpz scaled;
            mpz_ui_pow_ui(scaled.v, LimbBase, static_cast<unsigned long>(shift));
            mpz_mul(scaled.v, scaled.v, Mpz(y).v);
            mpz_sub(want.v, Mpz(x).v, scaled.v);
            SubShifted(x, y, shift);
            ASSERT_TRUE(IsCanonical(x)) << where << " shift=" << shift;
            ASSERT_EQ(ToDecimal(x), want.Str()) << where << " shift=" << shift;
        }
    }
}

TEST(Differential, DivisionByOneLimb) {
    std::mt19937_64 rng(TestSeed(0x1d1));
    for (int pl = 1; pl <= MaxLimbs; ++pl) {
        const Mpz p(RandomNumber(rng, pl));
        const Mpz divisors[] = {Mpz("1"), Mpz("2"), Mpz("9999"),
                                Mpz(std::to_string(1 + rng() % (LimbBase - 1)))};
        for (const Mpz& q : divisors) ASSERT_NO_FATAL_FAILURE(CheckDivision(p, q));
    }
}

}  // namespace

namespace {

// rem = d*q*B^shift + r with r < q*B^shift, so rem < B*q*B^shift as the search
// needs; both searches must give d and the same remainder r.
void CheckBothSearches(const Mpz& q, int shift, unsigned long d, const Mpz& r) {
    Mpz scaled, rem;
    mpz_ui_pow_ui(scaled.v, LimbBase, static_cast<unsigned long>(shift));
    mpz_mul(scaled.v, scaled.v, q.v);
    mpz_mul_ui(rem.v, scaled.v, d);
    mpz_add(rem.v, rem.v, r.v);
    if (mpz_sizeinbase(rem.v, 10) > 4 * MaxLimbs) return;
    const BigNumber bq = FromMpz(q.v);
    BigNumber narrowed = FromMpz(rem.v);
    BigNumber plain = narrowed;
    const int16_t s = static_cast<int16_t>(shift);
    const std::string where = "q=" + q.Str() + " shift=" + std::to_string(shift) +
                              " d=" + std::to_string(d) + " r=" + r.Str();
    ASSERT_EQ(QuotientDigit(narrowed, bq, s), static_cast<int32_t>(d)) << where;
    ASSERT_EQ(QuotientDigitPlain(plain, bq, s), static_cast<int32_t>(d)) << where;
    ASSERT_TRUE(IsCanonical(narrowed)) << where;
    ASSERT_TRUE(IsEqual(narrowed, plain)) << where;
    ASSERT_EQ(ToDecimal(narrowed), r.Str()) << where;
}

TEST(Differential, FastDigitMatchesThePlainSearch) {
    std::mt19937_64 rng(TestSeed(0x5ea4c4));
    const unsigned long digits[] = {0, 1, 2, 9998, 9999};
    for (int k = 0; k < 6000; ++k) {
        // Short divisors are read whole; longer ones are estimated.
        const int ql = 1 + static_cast<int>(k % 4 == 0 ? rng() % 4 : rng() % OperandLimbs);
        BigNumber qn = RandomNumber(rng, ql);
        // Leading limbs at their extremes make the estimate widest: a small
        // top limb, and the limbs below the three it reads all 9999.
        if (k % 3 == 1) qn.word[ql] = 1;
        if (k % 3 == 2) qn.word[ql] = 9999;
        if (k % 5 == 1) {
            for (int i = 1; i <= ql - 3; ++i) qn.word[i] = 9999;
        }
        const Mpz q(qn);
        const int shift = static_cast<int>(rng() % static_cast<unsigned>(MaxLimbs - ql));
        Mpz limit;  // q*B^shift
        mpz_ui_pow_ui(limit.v, LimbBase, static_cast<unsigned long>(shift));
        mpz_mul(limit.v, limit.v, q.v);
        Mpz r;
        switch (k % 4) {
            case 0:
                break;  // r = 0: the equal path when shift is 0
            case 1:
                mpz_sub_ui(r.v, limit.v, 1);  // just below the next digit
                break;
            default:
                r = Mpz(RandomNumber(rng, 1 + static_cast<int>(rng() % (ql + shift))));
                mpz_mod(r.v, r.v, limit.v);
        }
        const unsigned long d = k % 2 ? digits[rng() % 5] : rng() % LimbBase;
        ASSERT_NO_FATAL_FAILURE(CheckBothSearches(q, shift, d, r));
    }
}

}  // namespace
