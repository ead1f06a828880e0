// Equality, order and the shifted three-way comparison, checked against GMP;
// the canonical zero; and small values (below 2^64) read from and written to
// records, against GMP and the limb-by-limb references.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bignum/internal.h"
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

// ---- small values ----

// SetSmallValue writes v canonically, as the plain loop does, over a record
// full of junk; ReadSmallValue, and its reference, read it back.
void CheckSmallValue(uint64_t v) {
    const std::string text = std::to_string(v);
    BigNumber fast, plain;
    for (auto& w : fast.word) w = -1;
    for (auto& w : plain.word) w = -1;
    SetSmallValue(fast, v);
    SetSmallValuePlain(plain, v);
    ASSERT_TRUE(IsCanonical(fast)) << text;
    ASSERT_EQ(ToDecimal(fast), text);
    ASSERT_TRUE(IsEqual(fast, plain)) << text;
    ASSERT_EQ(ToDecimal(plain), text);
    const BigNumber n = FromDecimal(text);
    uint64_t read = ~v;
    uint64_t readPlain = ~v;
    ASSERT_TRUE(ReadSmallValue(n, read)) << text;
    ASSERT_EQ(read, v);
    ASSERT_TRUE(ReadSmallValuePlain(n, readPlain)) << text;
    ASSERT_EQ(readPlain, v);
}

// A record that is not small is refused by both readers, its value untouched.
void CheckNotSmall(const std::string& text) {
    const BigNumber n = FromDecimal(text);
    uint64_t read = 12345;
    uint64_t readPlain = 12345;
    EXPECT_FALSE(ReadSmallValue(n, read)) << text;
    EXPECT_FALSE(ReadSmallValuePlain(n, readPlain)) << text;
    EXPECT_EQ(read, 12345U) << text;
    EXPECT_EQ(readPlain, 12345U) << text;
}

TEST(SmallValue, EdgesOfEveryLimbCountAndOf64Bits) {
    std::vector<uint64_t> values = {0,
                                    1,
                                    9,
                                    9999,
                                    10000,
                                    10001,
                                    99999,
                                    ~uint64_t{0},
                                    ~uint64_t{0} - 1,
                                    uint64_t{1} << 63,
                                    18440000000000000000ULL,   // top limb 1844
                                    18446744073709551615ULL};  // 2^64 - 1
    uint64_t ten = 1;
    for (int k = 0; k <= 19; ++k, ten *= 10) {
        for (uint64_t v : {ten - 1, ten, ten + 1, 9 * ten, 7 * ten + 3}) values.push_back(v);
    }
    for (int k = 0; k < 64; ++k) {
        const uint64_t two = uint64_t{1} << k;
        for (uint64_t v : {two - 1, two, two + 1}) values.push_back(v);
    }
    for (const uint64_t v : values) ASSERT_NO_FATAL_FAILURE(CheckSmallValue(v));
    // Five limbs above 2^64 - 1, with the same top limb 1844 and above it;
    // six limbs and more.
    const std::string notSmall[] = {"18446744073709551616",      "18446744073709551617",
                                    "18449999999999999999",      "18450000000000000000",
                                    "99999999999999999999",      "100000000000000000000",
                                    "1000000000000000000000000", std::string(1016, '9')};
    for (const auto& t : notSmall) CheckNotSmall(t);
}

TEST(SmallValue, RandomValuesOfEveryWidth) {
    std::mt19937_64 rng(TestSeed(0x5a11));
    for (int bits = 1; bits <= 64; ++bits) {
        for (int k = 0; k < 100; ++k) {
            const uint64_t v = bits == 64 ? rng() : rng() >> (64 - bits);
            ASSERT_NO_FATAL_FAILURE(CheckSmallValue(v));
        }
    }
    // Five-limb records on both sides of 2^64: small exactly when GMP says.
    Mpz top;
    mpz_ui_pow_ui(top.v, 2, 64);
    for (int k = 0; k < 2000; ++k) {
        const auto width = static_cast<int>(rng() % 63);
        Mpz v;
        mpz_set_ui(v.v, rng() % (uint64_t{1} << width));
        if (rng() % 2 != 0) {
            mpz_add(v.v, top.v, v.v);
        } else {
            mpz_sub(v.v, top.v, v.v);
            mpz_sub_ui(v.v, v.v, 1);
        }
        if (mpz_cmp(v.v, top.v) < 0) {
            ASSERT_NO_FATAL_FAILURE(CheckSmallValue(std::stoull(v.Str())));
        } else {
            ASSERT_NO_FATAL_FAILURE(CheckNotSmall(v.Str()));
        }
    }
}

// ---- double-word values ----

// A record of at most eight limbs is read whole by both readers, as GMP
// reads its text; a longer one is refused by both, the value untouched.
void CheckDoubleWordValue(const std::string& text) {
    const BigNumber n = FromDecimal(text);
    const Uint128 untouched = Uint128{12345} << 64;
    Uint128 read = untouched;
    Uint128 readPlain = untouched;
    const bool fits = n.word[0] <= DoubleWordLimbs;
    ASSERT_EQ(ReadDoubleWordValue(n, read), fits) << text;
    ASSERT_EQ(ReadDoubleWordValuePlain(n, readPlain), fits) << text;
    if (!fits) {
        EXPECT_TRUE(read == untouched && readPlain == untouched) << text;
        return;
    }
    EXPECT_EQ(MpzOfWord(read).Str(), text);
    EXPECT_EQ(MpzOfWord(readPlain).Str(), text);
}

TEST(DoubleWordValue, EdgesOfEveryLimbCount) {
    // Every power of ten up to 10^33 and its neighbours: each limb count from
    // one to nine, the largest eight-limb value 10^32 - 1 and the smallest
    // refused one, 10^32; and limbs of 0 and 9999 in every place.
    std::vector<std::string> texts = {"0", std::string(1016, '9')};
    for (int k = 1; k <= 33; ++k) {
        const auto zeros = static_cast<size_t>(k - 1);
        texts.push_back("1" + std::string(zeros, '0') + "0");  // 10^k
        texts.push_back(std::string(zeros + 1, '9'));          // 10^k - 1
        texts.push_back("1" + std::string(zeros, '0') + "1");  // 10^k + 1
        texts.push_back("9" + std::string(zeros, '0') + "0");  // 9*10^k
    }
    for (int limb = 0; limb < 8; ++limb) {
        std::string t(32, '0');
        t[0] = '1';
        for (int d = 0; d < 4; ++d) t[static_cast<size_t>(31 - 4 * limb - d)] = '9';
        texts.push_back(t);
    }
    for (const auto& t : texts) ASSERT_NO_FATAL_FAILURE(CheckDoubleWordValue(t));
}

TEST(DoubleWordValue, RandomRecordsOfEveryLength) {
    std::mt19937_64 rng(TestSeed(0xd0b1e));
    for (int limbs = 1; limbs <= DoubleWordLimbs + 1; ++limbs) {
        for (int k = 0; k < 200; ++k) {
            ASSERT_NO_FATAL_FAILURE(CheckDoubleWordValue(ToDecimal(RandomNumber(rng, limbs))));
        }
    }
}

}  // namespace
