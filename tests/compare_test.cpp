// Equality, order and the shifted three-way comparison, checked against GMP.
#include "support.h"

namespace {

struct OrderCase {
    const char* a;
    const char* b;
};

// Pairs chosen so that length alone decides, a top limb decides, a low limb
// decides, or nothing does.
const OrderCase kOrderCases[] = {
    {"0", "0"},
    {"0", "1"},
    {"9999", "10000"},
    {"10000", "9999"},
    {"12345678", "12345678"},
    {"12345678", "12345679"},
    {"22345678", "12345679"},
    {"100000000", "99999999"},
    {"100000000000000000001", "100000000000000000000"},
    {"5", "50000"},
};

TEST(Order, IsEqualAndIsGreaterAgreeWithGmp) {
    for (const auto& c : kOrderCases) {
        const BigNumber a = FromDecimal(c.a);
        const BigNumber b = FromDecimal(c.b);
        const int cmp = mpz_cmp(Mpz(c.a).v, Mpz(c.b).v);
        EXPECT_EQ(IsEqual(a, b), cmp == 0) << c.a << " = " << c.b;
        EXPECT_EQ(IsGreater(a, b), cmp > 0) << c.a << " > " << c.b;
        EXPECT_EQ(IsGreater(b, a), cmp < 0) << c.b << " > " << c.a;
    }
}

TEST(Order, LengthZeroRecordIsNotTheCanonicalZero) {
    BigNumber zero;
    MakeZero(zero);
    BigNumber empty = zero;
    empty.word[0] = 0;
    EXPECT_FALSE(IsEqual(empty, zero));
    EXPECT_FALSE(IsEqual(zero, empty));
}

struct ShiftCase {
    const char* p;
    const char* q;
    int16_t shift;
};

const ShiftCase kShiftCases[] = {
    {"0", "0", 0},
    {"12345678", "12345678", 0},
    {"10000", "1", 1},
    {"10001", "1", 1},
    {"9999", "1", 1},
    {"20000", "3", 1},
    {"40000", "3", 1},
    {"30000", "3", 1},
    {"300000001", "3", 2},
    {"300000000", "3", 2},
    {"299999999", "3", 2},
    {"123450000", "12345", 1},
    {"123460000", "12345", 1},
    {"1", "0", 3},
    {"0", "0", 2},
    {"100000000", "99999999", 0},
};

TEST(CompareShifted, AgreesWithGmpOnShiftedValues) {
    for (const auto& c : kShiftCases) {
        Mpz shifted(c.q);
        Mpz scale;
        mpz_ui_pow_ui(scale.v, LimbBase, static_cast<unsigned long>(c.shift));
        mpz_mul(shifted.v, shifted.v, scale.v);
        const int cmp = mpz_cmp(Mpz(c.p).v, shifted.v);
        const CompareResult want = cmp > 0 ? cmpGreater : cmp < 0 ? cmpLess : cmpEqual;
        EXPECT_EQ(CompareShifted(FromDecimal(c.p), FromDecimal(c.q), c.shift), want)
            << c.p << " vs " << c.q << " shifted by " << c.shift;
    }
}

TEST(Record, MakeZeroClearsEveryWord) {
    BigNumber n;
    for (auto& w : n.word) w = 7;
    MakeZero(n);
    EXPECT_EQ(n.word[0], 1);
    EXPECT_TRUE(IsCanonical(n));
}

}  // namespace
