// Randomised differential runs of the arithmetic against GMP, over every
// operand length, with a fixed seed that LOWTERMS_SEED overrides.
#include "bignum/internal.h"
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
    for (int pl = 1; pl <= MaxLimbs; ++pl) {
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
        // 2 and 9999 at the ends of the reciprocal's range, 8192 a power of
        // two, whose reciprocal is exact.
        const Mpz divisors[] = {Mpz("1"), Mpz("2"), Mpz("9999"), Mpz("8192"),
                                Mpz(std::to_string(1 + rng() % (LimbBase - 1)))};
        for (const Mpz& q : divisors) {
            ASSERT_NO_FATAL_FAILURE(CheckDivision(p, q));
            // q*R^(pl-1) - 1 keeps the running remainder at q - 1 below its
            // top limbs, so every pair of limbs meets the largest remainder.
            Mpz most;
            mpz_ui_pow_ui(most.v, LimbBase, static_cast<unsigned long>(pl - 1));
            mpz_mul(most.v, most.v, q.v);
            mpz_sub_ui(most.v, most.v, 1);
            if (mpz_sgn(most.v) > 0) {
                ASSERT_NO_FATAL_FAILURE(CheckDivision(most, q));
            }
        }
    }
}

}  // namespace

namespace {

// The wide long division and the plain one, limb by limb with a binary search
// for each digit, must give the same records.
void CheckAgainstPlain(const BigNumber& p, const BigNumber& q) {
    BigNumber quot, rem, plainQuot, plainRem;
    MakeZero(quot);
    MakeZero(plainQuot);
    LongDivide(p, q, quot, rem);
    LongDividePlain(p, q, plainQuot, plainRem);
    const std::string where = "p=" + ToDecimal(p) + " q=" + ToDecimal(q);
    ASSERT_TRUE(IsCanonical(plainQuot)) << where;
    ASSERT_TRUE(IsCanonical(plainRem)) << where;
    ASSERT_TRUE(IsEqual(quot, plainQuot)) << where;
    ASSERT_TRUE(IsEqual(rem, plainRem)) << where;
}

TEST(Differential, WideDivisionMatchesThePlainOne) {
    std::mt19937_64 rng(TestSeed(0x5ea4c4));
    for (int pl = 2; pl <= MaxLimbs; ++pl) {
        for (int k = 0; k < 3; ++k) {
            // Divisors of one to four limbs are one word wide; the plain
            // division takes divisors of up to 254 limbs.
            const int most = pl - 1 < OperandLimbs ? pl - 1 : OperandLimbs;
            const int ql = 1 + static_cast<int>(k == 0 ? rng() % 4 % most : rng() % most);
            BigNumber p = RandomNumber(rng, pl);
            const BigNumber q = RandomNumber(rng, ql);
            ASSERT_NO_FATAL_FAILURE(CheckAgainstPlain(p, q));
        }
    }
}

}  // namespace
