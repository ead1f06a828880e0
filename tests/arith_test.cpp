// Addition, digit multiplication, shifted subtraction and division on the
// cases where carries, borrows and zero limbs matter, against GMP.
#include "support.h"

namespace {

// A record whose every word is garbage, to show results are built whole.
BigNumber Dirty() {
    BigNumber n;
    for (auto& w : n.word) w = 4321;
    return n;
}

std::string Power(int limbs) {  // 10000^limbs
    return "1" + std::string(4 * static_cast<size_t>(limbs), '0');
}

std::string Nines(int digits) { return std::string(static_cast<size_t>(digits), '9'); }

struct Pair {
    std::string a;
    std::string b;
};

// Sums whose carries run across limbs, zeros on either side, unequal lengths.
const Pair kSums[] = {
    {"9999", "1"},
    {"123", "0"},
    {"0", "123"},
    {"0", "0"},
    {Nines(40), "1"},
    {"1", Nines(40)},
    {Nines(1016), Nines(1016)},
    {"99990000", "10000"},
    {"123456789", "987654321"},
    {Power(50), Power(3)},
};

TEST(AddNumbers, SumsAndTheirInverseSubtraction) {
    for (const auto& c : kSums) {
        SCOPED_TRACE(c.a + " + " + c.b);
        const BigNumber a = FromDecimal(c.a), b = FromDecimal(c.b);
        BigNumber sum = Dirty();
        AddNumbers(a, b, sum);
        Mpz want;
        mpz_add(want.v, Mpz(c.a).v, Mpz(c.b).v);
        EXPECT_EQ(ToDecimal(sum), want.Str());
        EXPECT_TRUE(IsCanonical(sum));
        // The same table, backwards: (a + b) - b = a.
        SubShifted(sum, b, 0);
        EXPECT_TRUE(IsEqual(sum, a));
        EXPECT_TRUE(IsCanonical(sum));
    }
}

TEST(AddNumbers, ResultMayBeAnOperand) {
    BigNumber a = FromDecimal("99999999");
    AddNumbers(a, FromDecimal("1"), a);
    EXPECT_EQ(ToDecimal(a), "100000000");
    BigNumber b = FromDecimal("5");
    AddNumbers(b, b, b);
    EXPECT_EQ(ToDecimal(b), "10");
}

struct Product {
    std::string p;
    int32_t factor;
};

const Product kProducts[] = {
    {"9999", 9999}, {"123456789", 0}, {"0", 9999}, {"123456789", 1}, {Nines(1016), 9999},
    {Power(20), 7}, {"50005000", 2},  {"1", 9999}, {"99999999", 2},  {"12345678901234567890", 4321},
};

TEST(MulByDigit, ProductsAndTheirInverseDivision) {
    for (const auto& c : kProducts) {
        SCOPED_TRACE(c.p + " * " + std::to_string(c.factor));
        const BigNumber p = FromDecimal(c.p);
        BigNumber out = Dirty();
        MulByDigit(p, c.factor, out);
        Mpz want;
        mpz_mul_ui(want.v, Mpz(c.p).v, static_cast<unsigned long>(c.factor));
        EXPECT_EQ(ToDecimal(out), want.Str());
        EXPECT_TRUE(IsCanonical(out));
        if (c.factor == 0 || ToDecimal(p) == "0") continue;
        // Backwards: (p * f) / p = f with remainder 0.
        BigNumber quot = Dirty(), rem = Dirty();
        DivMod(out, p, quot, rem);
        EXPECT_EQ(ToDecimal(quot), std::to_string(c.factor));
        EXPECT_EQ(ToDecimal(rem), "0");
    }
}

struct Subtraction {
    std::string x;
    std::string y;
    int16_t shift;
};

// Borrows through zero limbs, results that trim to fewer limbs or to zero.
const Subtraction kSubtractions[] = {
    {"10000", "1", 0},
    {"123456789", "123456789", 0},
    {"100000000", "1", 1},
    {Power(30), "1", 0},
    {Power(30), "1", 29},
    {Power(30), Nines(116), 0},
    {"123456789", "0", 2},
    {"5", "0", 3},
    {"99999999", "9999", 1},
    {"1000000000000", "1", 2},
    // Subtrahends of all 255 limbs.
    {Nines(1020), Nines(1020), 0},
    {Nines(1020), "1" + std::string(1019, '0'), 0},
};

TEST(SubShifted, BorrowsAndTrimsAgainstGmp) {
    for (const auto& c : kSubtractions) {
        SCOPED_TRACE(c.x + " - " + c.y + " << " + std::to_string(c.shift));
        BigNumber x = FromDecimal(c.x);
        const BigNumber y = FromDecimal(c.y);
        SubShifted(x, y, c.shift);
        Mpz shifted, scale;
        mpz_ui_pow_ui(scale.v, LimbBase, static_cast<unsigned long>(c.shift));
        mpz_mul(shifted.v, Mpz(c.y).v, scale.v);
        Mpz want;
        mpz_sub(want.v, Mpz(c.x).v, shifted.v);
        EXPECT_EQ(ToDecimal(x), want.Str());
        EXPECT_TRUE(IsCanonical(x));
    }
}

const Pair kDivisions[] = {
    {"7", "7"},
    {"5", "7"},
    {"0", "0"},
    {"0", "5"},
    {"100000000", "9999"},
    {"123456789", "10000"},
    {"99980001", "9999"},
    {"100010001", "10001"},
    {"100020003", "10001"},
    {Power(100), "1"},
    {Power(100), Power(99)},
    {Nines(1020), "7"},  // a dividend of 255 limbs is within contract
    {Nines(1020), Nines(1016)},
    {Nines(400), Nines(200) + "8"},
    {Power(60), Nines(120)},
};

TEST(DivMod, QuotientAndRemainderAgainstGmp) {
    for (const auto& c : kDivisions) {
        SCOPED_TRACE(c.a + " / " + c.b);
        const BigNumber p = FromDecimal(c.a), q = FromDecimal(c.b);
        BigNumber quot = Dirty(), rem = Dirty();
        DivMod(p, q, quot, rem);
        Mpz wantQ, wantR;
        if (c.b == "0") {
            mpz_set_ui(wantQ.v, 1);  // 0 / 0 is 1 remainder 0
        } else {
            mpz_tdiv_qr(wantQ.v, wantR.v, Mpz(c.a).v, Mpz(c.b).v);
        }
        EXPECT_EQ(ToDecimal(quot), wantQ.Str());
        EXPECT_EQ(ToDecimal(rem), wantR.Str());
        EXPECT_TRUE(IsCanonical(quot));
        EXPECT_TRUE(IsCanonical(rem));
    }
}

TEST(QuotientDigit, FindsTheLargestDigitAndSubtractsIt) {
    struct Case {
        std::string rem, q;
        int16_t shift;
        int32_t digit;
    };
    const Case cases[] = {
        {"99980001", "9999", 0, 9999},  // the equal path with shift 0
        {"99989999", "9999", 0, 9999},
        {"99979999", "9999", 0, 9998},
        {"0", "7", 0, 0},
        {"0", "7", 3, 0},
        {"60000", "3", 1, 2},
        {"59999", "3", 1, 1},
        {"29999", "3", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rem + " by " + c.q + " << " + std::to_string(c.shift));
        BigNumber rem = FromDecimal(c.rem);
        EXPECT_EQ(QuotientDigit(rem, FromDecimal(c.q), c.shift), c.digit);
        Mpz take, scale;
        mpz_ui_pow_ui(scale.v, LimbBase, static_cast<unsigned long>(c.shift));
        mpz_mul(take.v, Mpz(c.q).v, scale.v);
        mpz_mul_ui(take.v, take.v, static_cast<unsigned long>(c.digit));
        Mpz want;
        mpz_sub(want.v, Mpz(c.rem).v, take.v);
        EXPECT_EQ(ToDecimal(rem), want.Str());
        EXPECT_TRUE(IsCanonical(rem));
    }
}

// ---- combination by a matrix of cofactors ----

// out = a*x + b*y by GMP, for cofactors that fit a long.
Mpz Combined(const Mpz& x, const Mpz& y, int64_t a, int64_t b) {
    Mpz want, term;
    mpz_mul_si(want.v, x.v, static_cast<long>(a));
    mpz_mul_si(term.v, y.v, static_cast<long>(b));
    mpz_add(want.v, want.v, term.v);
    return want;
}

void CheckCombination(const Mpz& x, const Mpz& y, const Cofactors& m) {
    const std::string where = "x=" + x.Str() + " y=" + y.Str() + " m=" + std::to_string(m.a) + "," +
                              std::to_string(m.b) + "," + std::to_string(m.c) + "," +
                              std::to_string(m.d);
    BigNumber outX = Dirty(), outY = Dirty();
    CombineNumbers(FromMpz(x.v), FromMpz(y.v), m, outX, outY);
    ASSERT_TRUE(IsCanonical(outX)) << where;
    ASSERT_TRUE(IsCanonical(outY)) << where;
    ASSERT_EQ(ToDecimal(outX), Combined(x, y, m.a, m.b).Str()) << where;
    ASSERT_EQ(ToDecimal(outY), Combined(x, y, m.c, m.d).Str()) << where;
    // The outputs may be the operands themselves.
    BigNumber inX = FromMpz(x.v), inY = FromMpz(y.v);
    CombineNumbers(inX, inY, m, inX, inY);
    ASSERT_TRUE(IsEqual(inX, outX)) << where;
    ASSERT_TRUE(IsEqual(inY, outY)) << where;
}

TEST(CombineNumbers, EdgesOfCofactorsAndLimbs) {
    constexpr int64_t L = CofactorLimit;
    const Mpz nines(Nines(1016)), big(Power(200) + "1"), five("5"), zero("0");
    Mpz ninesLess;
    mpz_sub_ui(ninesLess.v, nines.v, 1234);
    Mpz stepped;  // big*12345 + 678: one Euclid step against big leaves 678
    mpz_mul_ui(stepped.v, big.v, 12345);
    mpz_add_ui(stepped.v, stepped.v, 678);
    const struct {
        const char* name;
        Mpz x, y;
        Cofactors m;
    } cases[] = {
        {"identity", big, five, {1, 0, 0, 1}},
        {"swap", big, five, {0, 1, 1, 0}},
        {"cofactors at the limit", nines, ninesLess, {L, -L, -L + 1, L}},
        {"negative cofactors first", ninesLess, nines, {-L, L, L, -L + 1}},
        {"all-9999 limbs times 9", nines, zero, {9, 0, 1, 0}},
        {"results fall to zero", nines, nines, {1, -1, -L, L}},
        {"results fall to one limb", nines, ninesLess, {1, -1, 2, -2}},
        {"a Euclid step", stepped, big, {0, 1, 1, -12345}},
        {"zeros", zero, zero, {L, L, -L, -L}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(CheckCombination(c.x, c.y, c.m));
    }
}

TEST(CombineNumbers, RandomOperandsAgainstGmp) {
    std::mt19937_64 rng(TestSeed(0xc0fac));
    int checked = 0;
    for (int xl = 1; xl <= OperandLimbs; ++xl) {
        for (int k = 0; k < 4; ++k) {
            const int yl = 1 + static_cast<int>(rng() % static_cast<unsigned>(xl));
            const Mpz x(RandomNumber(rng, xl)), y(RandomNumber(rng, yl));
            auto cofactor = [&] {
                const int64_t mag = static_cast<int64_t>(rng() % (k % 2 ? 10 : CofactorLimit + 1));
                return rng() % 2 ? mag : -mag;
            };
            const Cofactors m{cofactor(), cofactor(), cofactor(), cofactor()};
            const Mpz rx = Combined(x, y, m.a, m.b), ry = Combined(x, y, m.c, m.d);
            // Only combinations whose results are not negative and fit.
            if (mpz_sgn(rx.v) < 0 || mpz_sgn(ry.v) < 0) continue;
            if (mpz_sizeinbase(rx.v, 10) > 4 * MaxLimbs || mpz_sizeinbase(ry.v, 10) > 4 * MaxLimbs)
                continue;
            ASSERT_NO_FATAL_FAILURE(CheckCombination(x, y, m));
            ++checked;
        }
    }
    EXPECT_GT(checked, 150);
}

// Operands outside a routine's contract are refused before anything is
// written; each refusal names its own check.
struct Refusal {
    const char* name;
    std::function<void()> call;
    Location where;
};

TEST(Capacity, OperandsBeyondTheRecordAreRefused) {
    const BigNumber full = FromDecimal(Nines(1020));     // 255 limbs
    const BigNumber full254 = FromDecimal(Nines(1016));  // 254 limbs
    const BigNumber one = FromDecimal("1");
    const Refusal refusals[] = {
        {"sum with a 255-limb operand",
         [&] {
             BigNumber o;
             AddNumbers(full, one, o);
         },
         sites::AddOperand},
        {"sum with a 255-limb second operand",
         [&] {
             BigNumber o;
             AddNumbers(one, full, o);
         },
         sites::AddOperand},
        {"product of a 255-limb number",
         [&] {
             BigNumber o;
             MulByDigit(full, 1, o);
         },
         sites::MulOperand},
        {"factor of 10000",
         [&] {
             BigNumber o;
             MulByDigit(one, 10000, o);
         },
         sites::MulOperand},
        {"negative factor",
         [&] {
             BigNumber o;
             MulByDigit(one, -1, o);
         },
         sites::MulOperand},
        {"subtrahend shifted past the record",
         [&] {
             BigNumber x = full;
             SubShifted(x, one, 255);
         },
         sites::SubOperand},
        {"negative shift",
         [&] {
             BigNumber x = full;
             SubShifted(x, one, -1);
         },
         sites::SubOperand},
        {"255-limb divisor",
         [&] {
             BigNumber q, r, p = full;
             p.word[255] = 9999;
             BigNumber d = full;
             d.word[255] = 1;
             DivMod(p, d, q, r);
         },
         sites::MulOperand},
        {"cofactor beyond the limit",
         [&] {
             BigNumber x = one, y = one;
             CombineNumbers(x, y, Cofactors{CofactorLimit + 1, 0, 0, 1}, x, y);
         },
         sites::CombineOperand},
        {"negative cofactor beyond the limit",
         [&] {
             BigNumber x = one, y = one;
             CombineNumbers(x, y, Cofactors{1, 0, 0, -CofactorLimit - 1}, x, y);
         },
         sites::CombineOperand},
        {"combination of a 255-limb operand",
         [&] {
             BigNumber x = one, y = one;
             CombineNumbers(full, one, Cofactors{1, 0, 0, 1}, x, y);
         },
         sites::CombineOperand},
        {"combination below zero",
         [&] {
             BigNumber x = one, y = one;
             CombineNumbers(one, full254, Cofactors{1, 0, 1, -1}, x, y);
         },
         sites::CombineOperand},
        {"combination past the record",
         [&] {
             BigNumber x = one, y = one;
             CombineNumbers(full254, one, Cofactors{1, 0, CofactorLimit, 0}, x, y);
         },
         sites::CombineOperand},
        {"nonzero divided by zero",
         [&] {
             BigNumber q, r, zero;
             MakeZero(zero);
             DivMod(one, zero, q, r);
         },
         sites::DivideByZero},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.name);
        const ChildResult r = RunInChild(c.call);
        EXPECT_EQ(r.status, CodeArithmeticContract);
        EXPECT_EQ(r.output, ReportLine(CodeArithmeticContract, c.where));
    }
}

}  // namespace
