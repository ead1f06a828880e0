// The wide working form against GMP: the 128-by-64 division on both of its
// paths, packing records into words and back, the combination of two numbers
// by cofactors, the binary form's packing, combination and division step,
// and Knuth's division on words.
#include <functional>
#include <tuple>
#include <vector>

#include "bignum/internal.h"
#include "support.h"

namespace {

// The value of w, through GMP, word by word.
Mpz FromWide(const WideNumber& w) {
    Mpz v;
    for (int i = w.length - 1; i >= 0; --i) {
        mpz_mul_ui(v.v, v.v, WordBase);
        mpz_add_ui(v.v, v.v, w.word[i]);
    }
    return v;
}

// A canonical wide number holding v, built by GMP alone.
WideNumber ToWide(const Mpz& v) {
    WideNumber w{};
    Mpz rest(v);
    int length = 0;
    do {
        w.word[length++] = mpz_tdiv_q_ui(rest.v, rest.v, WordBase);
    } while (mpz_sgn(rest.v) != 0 && length < WideWords);
    EXPECT_EQ(mpz_sgn(rest.v), 0) << "value too long for the wide form";
    w.length = length;
    return w;
}

// Empty when w is canonical, else what is not.
std::string WideFault(const WideNumber& w) {
    if (w.length < 1 || w.length > WideWords) return "length " + std::to_string(w.length);
    for (int i = 0; i < WideWords; ++i) {
        if (w.word[i] >= WordBase) return "word " + std::to_string(i) + " not below the base";
        if (i >= w.length && w.word[i] != 0) return "word " + std::to_string(i) + " above length";
    }
    if (w.length > 1 && w.word[w.length - 1] == 0) return "leading zero word";
    return "";
}

// A random wide number of exactly `words` words, its words often 0 or W - 1.
WideNumber RandomWide(std::mt19937_64& rng, int words) {
    WideNumber w{};
    const int style = static_cast<int>(rng() % 3);
    for (int i = 0; i < words; ++i) {
        const uint64_t r = rng() % WordBase;
        w.word[i] = style == 0   ? r
                    : style == 1 ? (rng() % 4 ? WordBase - 1 : r)
                                 : (rng() % 4 ? 0 : r);
    }
    if (w.word[words - 1] == 0) w.word[words - 1] = 1 + rng() % (WordBase - 1);
    w.length = words;
    return w;
}

Mpz Pow(unsigned long base, unsigned long e) {
    Mpz p;
    mpz_ui_pow_ui(p.v, base, e);
    return p;
}

// ---- the 128-by-64 division ----

void CheckDivideWide(uint64_t hi, uint64_t lo, uint64_t d) {
    Mpz n, q, r;
    mpz_set_ui(n.v, hi);
    mpz_mul_2exp(n.v, n.v, 64);
    mpz_add_ui(n.v, n.v, lo);
    mpz_tdiv_qr_ui(q.v, r.v, n.v, d);
    const std::string where =
        "hi=" + std::to_string(hi) + " lo=" + std::to_string(lo) + " d=" + std::to_string(d);
    uint64_t rem = ~uint64_t{0};
    ASSERT_EQ(DivideWidePortable(hi, lo, d, rem), mpz_get_ui(q.v)) << where;
    ASSERT_EQ(rem, mpz_get_ui(r.v)) << where;
    rem = ~uint64_t{0};
    ASSERT_EQ(DivideWide(hi, lo, d, rem), mpz_get_ui(q.v)) << where;
    ASSERT_EQ(rem, mpz_get_ui(r.v)) << where;
}

TEST(DivideWide, BothPathsAgreeWithGmpAtTheEdges) {
    std::printf("this build divides by %s\n",
                DivideWideIsNative() ? "the processor's instruction" : "the portable path");
    constexpr uint64_t Max = ~uint64_t{0};
    const uint64_t divisors[] = {1,
                                 2,
                                 3,
                                 7,
                                 WordBase - 1,
                                 WordBase,
                                 WordBase + 1,
                                 uint64_t{1} << 31,
                                 (uint64_t{1} << 32) - 1,
                                 uint64_t{1} << 32,
                                 (uint64_t{1} << 32) + 1,
                                 (uint64_t{1} << 63) - 1,
                                 uint64_t{1} << 63,
                                 (uint64_t{1} << 63) + 1,
                                 Max - 1,
                                 Max};
    for (const uint64_t d : divisors) {
        // The upper half at its extremes (it must stay below d), the lower
        // half at 0, at the digit boundaries and all ones.
        for (const uint64_t hi : {uint64_t{0}, d / 2, d - 1}) {
            for (const uint64_t lo : {uint64_t{0}, uint64_t{1}, (uint64_t{1} << 32) - 1,
                                      uint64_t{1} << 32, d - 1, d, Max - 1, Max}) {
                ASSERT_NO_FATAL_FAILURE(CheckDivideWide(hi, lo, d));
            }
        }
    }
}

TEST(DivideWide, BothPathsAgreeWithGmpOnRandomOperands) {
    std::mt19937_64 rng(TestSeed(0xd1de));
    for (int k = 0; k < 20000; ++k) {
        // Divisors of every bit length, dividends whose upper half is just
        // below the divisor as often as not.
        const int bits = 1 + static_cast<int>(rng() % 64);
        uint64_t d = rng() >> (64 - bits);
        d |= uint64_t{1} << (bits - 1);
        const uint64_t hi = k % 2 ? d - 1 - rng() % (d < 16 ? d : 16) : rng() % d;
        ASSERT_NO_FATAL_FAILURE(CheckDivideWide(hi, rng(), d));
    }
}

// ---- the digits of a word ----

TEST(DigitCount, AtEveryPowerOfTenAndOneBelow) {
    for (int k = 1; k <= WordDigits; ++k) {
        const uint64_t power = PowerOfTen[k - 1];
        EXPECT_EQ(DigitCount(power), static_cast<int>(std::to_string(power).size()));
        EXPECT_EQ(DigitCount(power * 10 - 1), k) << "10^" << k << " - 1";
    }
    EXPECT_EQ(DigitCount(0), 1);
}

// ---- splitting by the word base ----

// The 128-bit word of a decimal text.
Uint128 Decimal128(const char* digits) {
    Uint128 v = 0;
    for (const char* c = digits; *c != '\0'; ++c) v = v * 10 + static_cast<unsigned>(*c - '0');
    return v;
}

void CheckSplit(Uint128 s) {
    Mpz n, q, r;
    mpz_set_ui(n.v, static_cast<uint64_t>(s >> 64));
    mpz_mul_2exp(n.v, n.v, 64);
    mpz_add_ui(n.v, n.v, static_cast<uint64_t>(s));
    mpz_tdiv_qr_ui(q.v, r.v, n.v, WordBase);
    const std::string where = "s=" + Mpz(n).Str();
    uint64_t low = ~uint64_t{0};
    ASSERT_EQ(SplitByWord(s, low), mpz_get_ui(q.v)) << where;
    ASSERT_EQ(low, mpz_get_ui(r.v)) << where;
    uint64_t plainLow = ~uint64_t{0};
    ASSERT_EQ(SplitByWordPlain(s, plainLow), mpz_get_ui(q.v)) << where;
    ASSERT_EQ(plainLow, low) << where;
    if (s < (Uint128{1} << ProductBits)) {
        uint64_t productLow = ~uint64_t{0};
        ASSERT_EQ(SplitProduct(s, productLow), mpz_get_ui(q.v)) << where;
        ASSERT_EQ(productLow, low) << where;
        // The same sum with a carry taken out of it and added apart: none, its
        // low half (no carry between the halves), and the largest that fits
        // (a carry into the high half whenever the low half is not all ones).
        const uint64_t most = s > ~uint64_t{0} ? ~uint64_t{0} : static_cast<uint64_t>(s);
        for (const uint64_t carry : {uint64_t{0}, static_cast<uint64_t>(s), most}) {
            uint64_t plusLow = ~uint64_t{0};
            ASSERT_EQ(SplitProductPlus(s - carry, carry, plusLow), mpz_get_ui(q.v))
                << where << " carry " << carry;
            ASSERT_EQ(plusLow, low) << where << " carry " << carry;
        }
    }
}

TEST(SplitByWord, AgreesWithTheDivisionAndGmpAtTheEdges) {
    // Around every multiple k*W for quotients at the low end, the middle and
    // the top of the range, and the largest sums the callers form.
    const Uint128 W = WordBase;
    const Uint128 top = (Uint128{1} << SplitBits) - 1;
    const Uint128 L = static_cast<uint64_t>(CofactorLimit);
    for (const Uint128 k : {Uint128{0}, Uint128{1}, Uint128{2}, Uint128{3}, W - 1, W, W + 1,
                            Uint128{1} << 62, top / W - 1, top / W}) {
        for (const Uint128 below : {Uint128{0}, Uint128{1}, Uint128{2}, W - 1}) {
            if (k * W >= below) {
                ASSERT_NO_FATAL_FAILURE(CheckSplit(k * W - below));
            }
        }
        for (const Uint128 above : {Uint128{1}, Uint128{2}, W - 1}) {
            if (k * W + above <= top) {
                ASSERT_NO_FATAL_FAILURE(CheckSplit(k * W + above));
            }
        }
    }
    ASSERT_NO_FATAL_FAILURE(CheckSplit(top));
    ASSERT_NO_FATAL_FAILURE(CheckSplit(2 * L * W - 1));  // the combination's largest
    ASSERT_NO_FATAL_FAILURE(CheckSplit(W * W - 1));      // the division's largest
    // t = 2^64 - 9 and e = 2^53 - 1: q' is two below q, so both corrections
    // are taken; a reciprocal one too small leaves it three below.
    ASSERT_NO_FATAL_FAILURE(CheckSplit(Decimal128("166153499473114484040918288497115135")));
    // Multiples of W where q' is one and two below q (the machine check's
    // witnesses): each correction starts from exactly W.
    ASSERT_NO_FATAL_FAILURE(CheckSplit(Decimal128("166153499473114484110000000000000000")));
    ASSERT_NO_FATAL_FAILURE(CheckSplit(Decimal128("166153499473114484040000000000000000")));
    // SplitProduct's range: its top, and the multiples of W below it, where
    // its estimate falls short, with the smallest remainders.
    const Uint128 productTop = (Uint128{1} << ProductBits) - 1;
    ASSERT_NO_FATAL_FAILURE(CheckSplit(productTop));
    for (const Uint128 k : {Uint128{1}, W - 1, W, productTop / W - 1, productTop / W}) {
        for (const Uint128 above : {Uint128{0}, Uint128{1}, Uint128{1} << 20, Uint128{1} << 40}) {
            if (k * W + above <= productTop) {
                ASSERT_NO_FATAL_FAILURE(CheckSplit(k * W + above));
            }
        }
    }
}

TEST(SplitByWord, AgreesWithTheDivisionAndGmpOnRandomSums) {
    std::mt19937_64 rng(TestSeed(0x5b17));
    for (int k = 0; k < 200000; ++k) {
        // Sums of every bit length up to the limit.
        const int bits = 1 + static_cast<int>(rng() % SplitBits);
        Uint128 s = (Uint128{rng()} << 64 | rng()) >> (128 - bits);
        ASSERT_NO_FATAL_FAILURE(CheckSplit(s));
    }
}

TEST(DecimalDigits, CountAndDivisionByPowersOfTenAtEveryEdge) {
    // Both against plain arithmetic: each power of ten and its neighbours,
    // the multiples of every divisor just below W, and random words.
    std::vector<uint64_t> xs = {0, WordBase - 1};
    for (int t = 0; t <= WordDigits; ++t) {
        const uint64_t p = PowerOfTen[t];
        for (const uint64_t x :
             {p - 1, p, p + 1, (WordBase - 1) / p * p, (WordBase - 1) / p * p - 1}) {
            if (x < WordBase) xs.push_back(x);
        }
    }
    std::mt19937_64 rng(TestSeed(0xd191));
    for (int k = 0; k < 20000; ++k) xs.push_back((rng() >> (rng() % 64)) % WordBase);
    for (const uint64_t x : xs) {
        ASSERT_EQ(DigitCount(x), static_cast<int>(std::to_string(x).size())) << x;
        for (int r = 0; r <= WordDigits; ++r) {
            ASSERT_EQ(DivideByPowerOfTen(x, r), x / PowerOfTen[r]) << x << " / 10^" << r;
        }
    }
}

// ---- packing ----

TEST(Packing, RoundTripsAtEveryLength) {
    std::mt19937_64 rng(TestSeed(0x9ac));
    for (int limbs = 1; limbs <= MaxLimbs; ++limbs) {
        for (int k = 0; k < 3; ++k) {
            const BigNumber n = RandomNumber(rng, limbs);
            WideNumber w;
            for (auto& word : w.word) word = 12345;  // what was there before must not matter
            PackNumber(n, w);
            ASSERT_EQ(WideFault(w), "") << "limbs=" << limbs;
            ASSERT_EQ(FromWide(w).Str(), ToDecimal(n)) << "limbs=" << limbs;
            ASSERT_EQ(w.length, (limbs + LimbsPerWord - 1) / LimbsPerWord);
            BigNumber back;
            for (auto& word : back.word) word = -7;
            UnpackNumber(w, back);
            ASSERT_TRUE(IsCanonical(back)) << "limbs=" << limbs;
            ASSERT_TRUE(IsEqual(back, n)) << "limbs=" << limbs;
        }
    }
    BigNumber zero;
    MakeZero(zero);
    WideNumber w;
    PackNumber(zero, w);
    EXPECT_EQ(w.length, 1);
    EXPECT_EQ(w.word[0], 0u);
}

TEST(Packing, ValuesBeyondTheRecordAreRefusedBeforeTheRecordIsWritten) {
    // The largest value a record holds, 10^1020 - 1, unpacks; one more does
    // not, nor does anything of 65 words.
    const Mpz largest = [] {
        Mpz p = Pow(10, 4 * MaxLimbs);
        mpz_sub_ui(p.v, p.v, 1);
        return p;
    }();
    BigNumber n;
    UnpackNumber(ToWide(largest), n);
    EXPECT_EQ(ToDecimal(n), largest.Str());
    Mpz over;
    mpz_add_ui(over.v, largest.v, 1);
    const WideNumber refused[] = {ToWide(over), ToWide(Pow(10, 16 * RecordWideWords))};
    for (const WideNumber& w : refused) {
        const ChildResult r = RunInChild([&] {
            BigNumber out;
            UnpackNumber(w, out);
        });
        EXPECT_EQ(r.status, 202);
        EXPECT_EQ(r.output, Documented(202, "0002:0015"));
    }
}

// ---- the combination ----

// x*a + y*b by GMP.
Mpz Row(const Mpz& x, const Mpz& y, int64_t a, int64_t b) {
    Mpz out, term;
    mpz_mul_si(out.v, x.v, static_cast<long>(a));
    mpz_mul_si(term.v, y.v, static_cast<long>(b));
    mpz_add(out.v, out.v, term.v);
    return out;
}

// Either form's combination against GMP: Form is WideNumber or BinaryNumber.
void Combine(WideNumber& x, WideNumber& y, const Cofactors& m) { CombineWords(x, y, m); }
void Combine(BinaryNumber& x, BinaryNumber& y, const Cofactors& m) { CombineBinary(x, y, m); }
std::string Fault(const WideNumber& w);
std::string Fault(const BinaryNumber& x);
Mpz ValueOf(const WideNumber& w) { return FromWide(w); }
Mpz ValueOf(const BinaryNumber& x);
void From(const Mpz& v, WideNumber& w) { w = ToWide(v); }
void From(const Mpz& v, BinaryNumber& x);

template <typename Form = WideNumber>
void CheckCombination(const Mpz& x, const Mpz& y, const Cofactors& m) {
    const std::string where = "x=" + x.Str() + " y=" + y.Str() + " m=" + std::to_string(m.a) + "," +
                              std::to_string(m.b) + "," + std::to_string(m.c) + "," +
                              std::to_string(m.d);
    Form fx, fy;
    From(x, fx);
    From(y, fy);
    Combine(fx, fy, m);
    ASSERT_EQ(Fault(fx), "") << where;
    ASSERT_EQ(Fault(fy), "") << where;
    ASSERT_EQ(ValueOf(fx).Str(), Row(x, y, m.a, m.b).Str()) << where;
    ASSERT_EQ(ValueOf(fy).Str(), Row(x, y, m.c, m.d).Str()) << where;
}

TEST(CombineWords, EdgesOfCofactorsAndWords) {
    // The largest magnitude the combination takes, written out rather than
    // CofactorLimit, so that a change of the limit shows here.
    constexpr int64_t L = (int64_t{1} << 62) - 1;
    constexpr auto S = static_cast<int64_t>(SmallCofactorLimit);
    Mpz nines = Pow(10, 16 * 64);  // 64 words of W - 1
    mpz_sub_ui(nines.v, nines.v, 1);
    Mpz ninesLess;
    mpz_sub_ui(ninesLess.v, nines.v, 1234);
    Mpz shorter = Pow(10, 16 * 62);  // 62 words of W - 1: room for a carry of two words
    mpz_sub_ui(shorter.v, shorter.v, 1);
    Mpz big = Pow(10, 800);
    mpz_add_ui(big.v, big.v, 1);
    Mpz stepped;  // big*12345 + 678: one Euclid step against big leaves 678
    mpz_mul_ui(stepped.v, big.v, 12345);
    mpz_add_ui(stepped.v, stepped.v, 678);
    const Mpz five("5"), zero("0"), one("1");
    const struct {
        const char* name;
        Mpz x, y;
        Cofactors m;
    } cases[] = {
        {"identity (even pattern)", big, five, {1, 0, 0, 1}},
        {"swap (odd pattern)", big, five, {0, 1, 1, 0}},
        {"an even step pattern at the limit", nines, ninesLess, {L, -L, -L + 1, L}},
        {"an odd step pattern at the limit", ninesLess, nines, {-L, L, L, -L + 1}},
        // The faster way's limit: every magnitude at it, and one just past it.
        {"an even step pattern at the small limit", nines, ninesLess, {S, -S, -S + 1, S}},
        {"an odd step pattern at the small limit", ninesLess, nines, {-S, S, S, -S + 1}},
        {"an even step pattern one past the small limit", nines, ninesLess, {S + 1, -S, -S + 1, S}},
        {"an odd step pattern one past the small limit", ninesLess, nines, {-S, S + 1, S, -S + 1}},
        {"small cofactors, results fall to zero", nines, nines, {1, -1, -S, S}},
        // Every word's sum at its largest, x's words all W - 1 and y's all 0:
        // at the small limit it is below 2^107, one past it it is not.
        {"the largest sums at the small limit (even)", nines, zero, {S, -S, 0, 1}},
        {"the largest sums one past the small limit (even)", nines, zero, {S + 1, -S, 0, 1}},
        {"the largest sums one past the small limit (odd)", nines, zero, {0, 1, S + 1, -S}},
        {"the largest sums, the subtrahend one past (even)", nines, zero, {S, -S - 1, 0, 1}},
        {"results fall to zero", nines, nines, {1, -1, -L, L}},
        {"results fall to one word", nines, ninesLess, {1, -1, 2, -2}},
        {"a Euclid step", stepped, big, {0, 1, 1, -12345}},
        {"all-nines words grow by a word", nines, zero, {9, 0, 1, 0}},
        {"carry into two more words", shorter, zero, {L, 0, 0, L}},
        {"no pattern: both positive", shorter, shorter, {L, L, 1, 1}},
        // One sign off a pattern, rows not negative: the pattern's routine
        // would subtract what is to be added.
        {"b > 0 beside the even pattern", big, five, {2, 1, 0, 1}},
        {"c > 0 beside the even pattern", big, five, {1, 0, 1, 1}},
        {"a > 0 beside the odd pattern", big, five, {1, 1, 1, 0}},
        {"d > 0 beside the odd pattern", big, five, {0, 1, 1, 1}},
        {"no pattern: both negative in one row", zero, zero, {-L, -L, L, L}},
        {"zeros", zero, zero, {L, L, -L, -L}},
        {"ones", one, one, {3, -2, -5, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(CheckCombination(c.x, c.y, c.m));
    }
}

// The matrix of Euclid's steps with the given quotients, and its inverse,
// whose entries are all not negative: [q 1; 1 0] for each step, in turn.
struct EuclidMatrix {
    Cofactors forward;
    Mpz p, q, r, s;  // the inverse [p q; r s]
};

EuclidMatrix FromQuotients(std::mt19937_64& rng) {
    // forward [a b; c d] starts as the identity, and so does its inverse.
    Int128 a = 1, b = 0, c = 0, d = 1;
    Mpz p("1"), q("0"), r("0"), s("1");
    for (;;) {
        const uint64_t quotient = rng() % 8 ? 1 + rng() % 3 : 1 + rng() % 100000;
        const Int128 nc = a - static_cast<Int128>(quotient) * c;
        const Int128 nd = b - static_cast<Int128>(quotient) * d;
        const Int128 bound = CofactorLimit;
        if (nc > bound || nc < -bound || nd > bound || nd < -bound || rng() % 60 == 0) break;
        a = c;
        b = d;
        c = nc;
        d = nd;
        // inverse := inverse * [quotient 1; 1 0]
        Mpz np, nr;
        mpz_mul_ui(np.v, p.v, quotient);
        mpz_add(np.v, np.v, q.v);
        mpz_mul_ui(nr.v, r.v, quotient);
        mpz_add(nr.v, nr.v, s.v);
        q = p;
        s = r;
        p = np;
        r = nr;
    }
    return {Cofactors{static_cast<int64_t>(a), static_cast<int64_t>(b), static_cast<int64_t>(c),
                      static_cast<int64_t>(d)},
            p, q, r, s};
}

// The operands whose rows by e's matrix are r1 and r2: e's inverse times them.
std::pair<Mpz, Mpz> OperandsOf(const EuclidMatrix& e, const Mpz& r1, const Mpz& r2) {
    Mpz x, y, t;
    mpz_mul(x.v, e.p.v, r1.v);
    mpz_mul(t.v, e.q.v, r2.v);
    mpz_add(x.v, x.v, t.v);
    mpz_mul(y.v, e.r.v, r1.v);
    mpz_mul(t.v, e.s.v, r2.v);
    mpz_add(y.v, y.v, t.v);
    return {x, y};
}

TEST(CombineWords, RandomOperandsAgainstGmp) {
    std::mt19937_64 rng(TestSeed(0xc0fac));
    for (int xl = 1; xl <= RecordWideWords - 2; ++xl) {
        for (int k = 0; k < 6; ++k) {
            // Euclid's matrices: results r1 >= r2 chosen, operands from the
            // inverse, so both rows come out not negative.
            const EuclidMatrix e = FromQuotients(rng);
            const auto [x, y] =
                OperandsOf(e, FromWide(RandomWide(rng, xl)),
                           FromWide(RandomWide(rng, 1 + static_cast<int>(rng() % xl))));
            if (mpz_sizeinbase(x.v, 10) > 16 * RecordWideWords) continue;
            ASSERT_NO_FATAL_FAILURE(CheckCombination(x, y, e.forward));
        }
        // Cofactors of any signs, where both results are not negative.
        for (int k = 0; k < 6; ++k) {
            const Mpz x = FromWide(RandomWide(rng, xl));
            const Mpz y = FromWide(RandomWide(rng, 1 + static_cast<int>(rng() % xl)));
            auto cofactor = [&] {
                const auto magnitude = static_cast<int64_t>(rng() % (CofactorLimit + 1));
                return k % 2 ? magnitude : -magnitude / 2;
            };
            const Cofactors m{cofactor(), static_cast<int64_t>(rng() % (CofactorLimit + 1)),
                              static_cast<int64_t>(rng() % (CofactorLimit + 1)), cofactor()};
            if (mpz_sgn(Row(x, y, m.a, m.b).v) < 0 || mpz_sgn(Row(x, y, m.c, m.d).v) < 0) continue;
            ASSERT_NO_FATAL_FAILURE(CheckCombination(x, y, m));
        }
    }
}

TEST(CombineWords, RefusesWhatBreaksItsContract) {
    // 65 words of W - 1, the wide form's size written out rather than
    // WideWords, so that a change of the size shows here.
    Mpz full = Pow(10, 16 * 65);
    mpz_sub_ui(full.v, full.v, 1);
    const struct {
        const char* name;
        Mpz x, y;
        Cofactors m;
    } refusals[] = {
        {"a cofactor beyond the limit", Mpz("1"), Mpz("1"), {CofactorLimit + 1, 0, 0, 1}},
        {"a negative cofactor beyond the limit", Mpz("1"), Mpz("1"), {1, 0, 0, -CofactorLimit - 1}},
        {"a second cofactor beyond the limit", Mpz("1"), Mpz("1"), {1, -CofactorLimit - 1, 0, 1}},
        {"a third cofactor beyond the limit", Mpz("1"), Mpz("1"), {1, 0, CofactorLimit + 1, 1}},
        {"a result below zero (even pattern)", Mpz("1"), Pow(10, 500), {1, -1, 0, 1}},
        {"the second result below zero (even)", Pow(10, 500), Mpz("1"), {1, 0, -1, 0}},
        {"a result below zero (odd pattern)", Mpz("1"), Mpz("1"), {0, 1, 1, -2}},
        {"a result below zero (no pattern)", Mpz("1"), Mpz("1"), {1, 1, -1, -1}},
        // Beyond the limit on the negative side, with rows not negative.
        {"a below -L, rows not negative", Mpz("0"), Mpz("5"), {-CofactorLimit - 1, 0, 0, 1}},
        {"b below -L, rows not negative", Pow(10, 40), Mpz("1"), {1, -CofactorLimit - 1, 0, 1}},
        {"c below -L, rows not negative", Mpz("0"), Mpz("5"), {1, 0, -CofactorLimit - 1, 1}},
        {"d below -L, rows not negative", Mpz("5"), Mpz("0"), {1, 0, 0, -CofactorLimit - 1}},
        // One sign off a pattern, a row below zero: the pattern's routine
        // would make it positive.
        {"a < 0 beside the even pattern", Mpz("5"), Mpz("7"), {-1, 0, 0, 1}},
        {"d < 0 beside the even pattern", Mpz("5"), Mpz("7"), {1, 0, 0, -1}},
        {"b < 0 beside the odd pattern", Mpz("5"), Mpz("7"), {0, -1, 1, 0}},
        {"c < 0 beside the odd pattern", Mpz("5"), Mpz("7"), {0, 1, -1, 0}},
        {"a result longer than the wide form (even)", full, Mpz("0"), {2, 0, 0, 1}},
        {"a result longer than the wide form (no pattern)", full, Mpz("1"), {2, 1, 0, 1}},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.name);
        const ChildResult r = RunInChild([&] {
            WideNumber x = ToWide(c.x), y = ToWide(c.y);
            CombineWords(x, y, c.m);
        });
        EXPECT_EQ(r.status, 202);
        EXPECT_EQ(r.output, Documented(202, "0002:0014"));
    }
    // One object for both numbers cannot hold both results.
    const ChildResult r = RunInChild([] {
        WideNumber x = ToWide(Mpz("51234"));
        CombineWords(x, x, Cofactors{1, 0, 0, 1});
    });
    EXPECT_EQ(r.status, 202);
    EXPECT_EQ(r.output, Documented(202, "0002:0014"));
}

// ---- the binary form ----

// The value of x, through GMP, limb by limb.
Mpz FromBinary(const BinaryNumber& x) {
    Mpz v;
    mpz_import(v.v, static_cast<size_t>(x.length), -1, sizeof(uint64_t), 0, 0, x.limb);
    return v;
}

// A canonical binary number holding v, built by GMP alone.
BinaryNumber ToBinary(const Mpz& v) {
    BinaryNumber x{};
    EXPECT_LE(mpz_sizeinbase(v.v, 2), 64u * BinaryLimbs) << "value too long for the binary form";
    size_t count = 0;
    mpz_export(x.limb, &count, -1, sizeof(uint64_t), 0, 0, v.v);
    x.length = count == 0 ? 1 : static_cast<int32_t>(count);
    return x;
}

// Empty when x is canonical, else what is not.
std::string BinaryFault(const BinaryNumber& x) {
    if (x.length < 1 || x.length > BinaryLimbs) return "length " + std::to_string(x.length);
    for (int i = x.length; i < BinaryLimbs; ++i) {
        if (x.limb[i] != 0) return "limb " + std::to_string(i) + " above length";
    }
    if (x.length > 1 && x.limb[x.length - 1] == 0) return "leading zero limb";
    return "";
}

std::string Fault(const WideNumber& w) { return WideFault(w); }
std::string Fault(const BinaryNumber& x) { return BinaryFault(x); }
Mpz ValueOf(const BinaryNumber& x) { return FromBinary(x); }
void From(const Mpz& v, BinaryNumber& x) { x = ToBinary(v); }

void CheckBinaryRoundTrip(const WideNumber& a, const WideNumber& b) {
    const std::string where = "a=" + FromWide(a).Str() + " b=" + FromWide(b).Str();
    BinaryNumber x, y;
    for (auto& limb : x.limb) limb = 0x5555;  // what was there before must not matter
    for (auto& limb : y.limb) limb = ~uint64_t{0};
    PackBinaryPair(a, b, x, y);
    ASSERT_EQ(BinaryFault(x), "") << where;
    ASSERT_EQ(BinaryFault(y), "") << where;
    ASSERT_EQ(FromBinary(x).Str(), FromWide(a).Str()) << where;
    ASSERT_EQ(FromBinary(y).Str(), FromWide(b).Str()) << where;
    for (const auto& [from, want] : {std::pair{&x, &a}, std::pair{&y, &b}}) {
        WideNumber back;
        for (auto& word : back.word) word = 777;
        UnpackBinary(*from, back);
        ASSERT_EQ(WideFault(back), "") << where;
        ASSERT_EQ(back.length, want->length) << where;
        for (int i = 0; i < WideWords; ++i) ASSERT_EQ(back.word[i], want->word[i]) << where;
    }
}

TEST(BinaryForm, PackingRoundTripsAtEveryLength) {
    std::mt19937_64 rng(TestSeed(0xb1a));
    for (int words = 1; words <= WideWords; ++words) {
        for (int k = 0; k < 4; ++k) {
            const int other = 1 + static_cast<int>(rng() % WideWords);
            ASSERT_NO_FATAL_FAILURE(
                CheckBinaryRoundTrip(RandomWide(rng, words), RandomWide(rng, other)));
        }
    }
    // Zero, one, the largest wide value (65 words of W - 1), and values at
    // the limbs' edges: 2^(64k) - 1, 2^(64k), and W^k - 1.
    Mpz largest = Pow(10, 16 * WideWords);
    mpz_sub_ui(largest.v, largest.v, 1);
    std::vector<Mpz> edges = {Mpz("0"), Mpz("1"), largest};
    for (unsigned long k = 1; k <= BinaryLimbs - 1; k += 7) {
        Mpz p;
        mpz_ui_pow_ui(p.v, 2, 64 * k);
        edges.push_back(p);
        mpz_sub_ui(p.v, p.v, 1);
        edges.push_back(p);
        Mpz w = Pow(10, 16 * k);
        mpz_sub_ui(w.v, w.v, 1);
        edges.push_back(w);
        // W^4 * 2^(64k): after a sweep's four divisions, a quotient whose
        // limbs below the top one are all 0.
        if (k <= 40) {
            mpz_mul_2exp(w.v, Pow(10, 64).v, 64 * k);
            edges.push_back(w);
        }
    }
    for (const Mpz& a : edges) {
        for (const Mpz& b : {edges[0], edges[2], a}) {
            ASSERT_NO_FATAL_FAILURE(CheckBinaryRoundTrip(ToWide(a), ToWide(b)));
        }
    }
}

TEST(BinaryForm, UnpackingRefusesValuesBeyondTheWideForm) {
    // W^65, one more than the largest wide value, and the largest binary one.
    Mpz top;
    mpz_ui_pow_ui(top.v, 2, 64 * BinaryLimbs);
    mpz_sub_ui(top.v, top.v, 1);
    for (const Mpz& v : {Pow(10, 16 * 65), top}) {
        const BinaryNumber x = ToBinary(v);
        const ChildResult r = RunInChild([&] {
            WideNumber w;
            UnpackBinary(x, w);
        });
        EXPECT_EQ(r.status, 202) << v.Str();
        EXPECT_EQ(r.output, Documented(202, "0002:0015")) << v.Str();
    }
}

TEST(BinaryForm, CombinationAtTheEdgesOfCofactorsAndLimbs) {
    // The largest magnitude, written out rather than CofactorLimit.
    constexpr int64_t L = (int64_t{1} << 62) - 1;
    Mpz ones;  // 40 limbs of 2^64 - 1
    mpz_ui_pow_ui(ones.v, 2, 64 * 40);
    mpz_sub_ui(ones.v, ones.v, 1);
    Mpz half;  // 2^(64*40 - 1): one limb of a top bit, the rest 0
    mpz_ui_pow_ui(half.v, 2, 64 * 40 - 1);
    const struct {
        const char* name;
        Mpz x, y;
        Cofactors m;
    } cases[] = {
        // Rows of L*x - (L - 1)*y on all-ones limbs: every sum and carry
        // near its bound, in both patterns.
        {"even, all ones, magnitudes L and L - 1", ones, ones, {L, -(L - 1), -(L - 1), L}},
        {"odd, all ones, magnitudes L and L - 1", ones, ones, {-(L - 1), L, L, -(L - 1)}},
        {"even, the identity", ones, half, {1, 0, 0, 1}},
        {"odd, one step of quotient 1", ones, half, {0, 1, 1, -1}},
        {"even, a result of 0", half, half, {1, -1, -1, 1}},
        {"odd, results 0 and the operand", half, Mpz("0"), {0, 1, 1, 0}},
        {"even, a short second operand", ones, Mpz("3"), {1, -L, 0, 1}},
        {"one limb", Mpz("18446744073709551615"), Mpz("18446744073709551614"), {1, -1, -1, 2}},
        // Zeros on a pattern's edge: each still the pattern it belongs to.
        {"even, a = 0", Mpz("5"), Mpz("7"), {0, 0, -1, 1}},
        {"even, d = 0", Mpz("7"), Mpz("5"), {1, -1, 0, 0}},
        {"odd, b = 0", Mpz("7"), Mpz("5"), {0, 0, 1, -1}},
        {"odd, c = 0", Mpz("5"), Mpz("7"), {-1, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(CheckCombination<BinaryNumber>(c.x, c.y, c.m));
    }
}

TEST(BinaryForm, CombinationOfRandomOperandsAgainstGmp) {
    std::mt19937_64 rng(TestSeed(0xb1c0));
    for (int xl = 1; xl <= RecordWideWords - 2; ++xl) {
        for (int k = 0; k < 8; ++k) {
            // Euclid's matrices, operands from the inverse, as for the words.
            const EuclidMatrix e = FromQuotients(rng);
            const auto [x, y] =
                OperandsOf(e, FromWide(RandomWide(rng, xl)),
                           FromWide(RandomWide(rng, 1 + static_cast<int>(rng() % xl))));
            if (mpz_sizeinbase(x.v, 2) > 64 * BinaryLimbs ||
                mpz_sizeinbase(y.v, 2) > 64 * BinaryLimbs)
                continue;
            ASSERT_NO_FATAL_FAILURE(CheckCombination<BinaryNumber>(x, y, e.forward));
        }
    }
}

TEST(BinaryForm, SubtractMultipleAgainstGmp) {
    std::mt19937_64 rng(TestSeed(0x5b7));
    Mpz ones;
    mpz_ui_pow_ui(ones.v, 2, 64 * 30);
    mpz_sub_ui(ones.v, ones.v, 1);
    const uint64_t top = ~uint64_t{0};
    // (x, y, q) with q*y <= x: the largest quotient of one limb, borrows
    // through all-ones and all-zero limbs, a result of 0, and q = 0.
    std::vector<std::tuple<Mpz, Mpz, uint64_t>> cases = {
        {ones, Mpz("1"), top},
        {ones, Mpz("18446744073709551615"), top},
        {Pow(2, 64 * 30), Mpz("1"), 1},
        {Pow(2, 64 * 30), Mpz("18446744073709551615"), top},
        {ones, ones, 1},
        {ones, Mpz("0"), top},
        {ones, Mpz("7"), 0},
        {Mpz("5"), Pow(10, 40), 0},
    };
    // x of all the form's limbs, so that a limb past x's length would lie
    // past the array.
    Mpz full;
    mpz_ui_pow_ui(full.v, 2, 64 * BinaryLimbs);
    mpz_sub_ui(full.v, full.v, 1);
    Mpz third;
    mpz_tdiv_q_ui(third.v, full.v, 3);
    cases.emplace_back(full, third, 3);
    cases.emplace_back(full, Mpz("18446744073709551615"), top);
    for (int k = 0; k < 300; ++k) {
        Mpz y = FromWide(RandomWide(rng, 1 + static_cast<int>(rng() % 60)));
        if (mpz_sgn(y.v) == 0) continue;
        Mpz x = FromWide(RandomWide(rng, 1 + static_cast<int>(rng() % 62)));
        if (mpz_cmp(x.v, y.v) < 0) std::swap(x, y);
        Mpz q;
        mpz_tdiv_q(q.v, x.v, y.v);
        if (mpz_sizeinbase(q.v, 2) > 64) mpz_set_ui(q.v, top - rng() % 3);
        cases.emplace_back(x, y, mpz_get_ui(q.v) - (rng() % 2 && mpz_sgn(q.v) > 0 ? 1 : 0));
    }
    for (const auto& [x, y, q] : cases) {
        const std::string where = "x=" + x.Str() + " y=" + y.Str() + " q=" + std::to_string(q);
        BinaryNumber bx = ToBinary(x);
        const BinaryNumber by = ToBinary(y);
        SubtractMultiple(bx, by, q);
        Mpz want(x);
        mpz_submul_ui(want.v, y.v, q);
        ASSERT_EQ(BinaryFault(bx), "") << where;
        ASSERT_EQ(FromBinary(bx).Str(), want.Str()) << where;
    }
}

TEST(BinaryForm, TakeRemainderWithinItsBracketAgainstGmp) {
    // x from q*y to (q + 2)*y - 1: a remainder of 0, one subtraction of y
    // more or none, at both ends; and x just outside, refused.
    const Mpz y = [] {
        Mpz p;
        mpz_ui_pow_ui(p.v, 3, 1500);
        return p;
    }();
    for (const uint64_t q : {uint64_t{0}, uint64_t{1}, uint64_t{12345}, ~uint64_t{0}}) {
        Mpz qy;
        mpz_mul_ui(qy.v, y.v, q);
        for (const long off : {0L, 1L, -1L, 2L, -2L}) {
            for (const int ys : {0, 1, 2}) {
                // x = q*y + ys*y + off, inside the bracket when 0 <= that - q*y < 2y.
                Mpz x(qy);
                mpz_addmul_ui(x.v, y.v, static_cast<unsigned long>(ys));
                if (off >= 0)
                    mpz_add_ui(x.v, x.v, static_cast<unsigned long>(off));
                else
                    mpz_sub_ui(x.v, x.v, static_cast<unsigned long>(-off));
                if (mpz_sgn(x.v) < 0) continue;  // no number below zero
                Mpz over;
                mpz_sub(over.v, x.v, qy.v);
                const bool inside = mpz_sgn(over.v) >= 0 && mpz_cmp(over.v,
                                                                    [&] {
                                                                        Mpz t;
                                                                        mpz_mul_ui(t.v, y.v, 2);
                                                                        return t;
                                                                    }()
                                                                        .v) < 0;
                const std::string where = "q=" + std::to_string(q) + " ys=" + std::to_string(ys) +
                                          " off=" + std::to_string(off);
                if (!inside) {
                    const ChildResult r = RunInChild([&] {
                        BinaryNumber bx = ToBinary(x);
                        TakeRemainder(bx, ToBinary(y), q);
                    });
                    EXPECT_EQ(r.status, 202) << where;
                    EXPECT_EQ(r.output, Documented(202, "0002:0014")) << where;
                    continue;
                }
                BinaryNumber bx = ToBinary(x);
                TakeRemainder(bx, ToBinary(y), q);
                Mpz want;
                mpz_mod(want.v, x.v, y.v);
                ASSERT_EQ(BinaryFault(bx), "") << where;
                ASSERT_EQ(FromBinary(bx).Str(), want.Str()) << where;
            }
        }
    }
}

TEST(BinaryForm, ComparisonAgainstGmp) {
    Mpz big;  // 2^(64*20) + 5: a top limb of 1 over limbs of 0
    mpz_ui_pow_ui(big.v, 2, 64 * 20);
    mpz_add_ui(big.v, big.v, 5);
    Mpz below(big), above(big);
    mpz_sub_ui(below.v, below.v, 1);  // the low limb differs
    mpz_add_ui(above.v, above.v, 1);
    Mpz shorter;  // one limb fewer, all ones
    mpz_ui_pow_ui(shorter.v, 2, 64 * 19);
    mpz_sub_ui(shorter.v, shorter.v, 1);
    Mpz topMore;  // the same length, a top limb of 2 over limbs of 0
    mpz_ui_pow_ui(topMore.v, 2, 64 * 20 + 1);
    const Mpz values[] = {Mpz("0"), Mpz("1"), Mpz("18446744073709551615"), big, below, above,
                          shorter,  topMore};
    for (const Mpz& x : values) {
        for (const Mpz& y : values) {
            const int want = mpz_cmp(x.v, y.v);
            EXPECT_EQ(CompareBinary(ToBinary(x), ToBinary(y)), (want > 0) - (want < 0))
                << x.Str() << " " << y.Str();
        }
    }
}

TEST(BinaryForm, RefusesWhatBreaksItsContract) {
    constexpr int64_t L = (int64_t{1} << 62) - 1;
    const struct {
        const char* name;
        Mpz x, y;
        Cofactors m;
    } refusals[] = {
        {"a cofactor beyond the limit", Mpz("1"), Mpz("1"), {L + 1, 0, 0, 1}},
        {"a negative cofactor beyond the limit", Mpz("1"), Mpz("1"), {1, 0, 0, -L - 1}},
        {"b beyond the limit", Mpz("1"), Mpz("1"), {1, -L - 1, 0, 1}},
        {"c beyond the limit", Mpz("1"), Mpz("1"), {1, 0, L + 1, 1}},
        {"a result below zero (even pattern)", Mpz("1"), Pow(10, 500), {1, -1, 0, 1}},
        {"the second result below zero (even)", Pow(10, 500), Mpz("1"), {1, 0, -1, 0}},
        {"a result below zero (odd pattern)", Mpz("1"), Mpz("1"), {0, 1, 1, -2}},
        {"no pattern", Mpz("5"), Mpz("7"), {1, 1, 1, 1}},
        {"a < 0 beside the even pattern", Mpz("5"), Mpz("7"), {-1, 0, 0, 1}},
        {"c < 0 beside the odd pattern", Mpz("5"), Mpz("7"), {0, 1, -1, 0}},
        // One sign off a pattern, where the pattern's routine would give
        // rows in range: only the test of the signs refuses them.
        {"b > 0 beside the even pattern", Mpz("7"), Mpz("5"), {1, 1, 0, 1}},
        {"c > 0 beside the even pattern", Mpz("5"), Mpz("7"), {1, 0, 1, 1}},
        {"d < 0 beside the even pattern", Mpz("5"), Mpz("7"), {1, 0, 0, -1}},
        {"a > 0 beside the odd pattern", Mpz("5"), Mpz("7"), {1, 1, 0, 0}},
        {"b < 0 beside the odd pattern", Mpz("7"), Mpz("5"), {0, -1, 1, 0}},
        {"d > 0 beside the odd pattern", Mpz("7"), Mpz("5"), {0, 1, 1, 1}},
        // Beyond the limit, with rows in range: only the limit refuses them.
        {"a below -L, rows in range", Mpz("0"), Mpz("5"), {-L - 1, 0, 0, 1}},
        {"b below -L, rows in range", Pow(10, 40), Mpz("0"), {1, -L - 1, 0, 1}},
        {"c below -L, rows in range", Mpz("0"), Mpz("5"), {1, 0, -L - 1, 1}},
        {"d beyond L, rows in range", Mpz("5"), Mpz("0"), {1, 0, 0, L + 1}},
        // Rows of the pattern at or above 2^(64n): a carry out of the top.
        {"a result of 2^64 from one limb", Mpz("9223372036854775808"), Mpz("0"), {2, 0, 0, 1}},
        {"the second result past the top limb",
         Mpz("0"),
         Mpz("18446744073709551615"),
         {1, 0, 0, 3}},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.name);
        const ChildResult r = RunInChild([&] {
            BinaryNumber x = ToBinary(c.x), y = ToBinary(c.y);
            CombineBinary(x, y, c.m);
        });
        EXPECT_EQ(r.status, 202);
        EXPECT_EQ(r.output, Documented(202, "0002:0014"));
    }
    const std::pair<const char*, std::function<void()>> others[] = {
        {"one object for both",
         [] {
             BinaryNumber x = ToBinary(Mpz("51234"));
             CombineBinary(x, x, Cofactors{1, 0, 0, 1});
         }},
        {"q*y above x by one",
         [] {
             BinaryNumber x = ToBinary(Pow(10, 300));
             Mpz y;
             mpz_tdiv_q_ui(y.v, Pow(10, 300).v, 7);
             mpz_add_ui(y.v, y.v, 1);
             SubtractMultiple(x, ToBinary(y), 7);
         }},
        {"y longer than x",
         [] {
             BinaryNumber x = ToBinary(Mpz("5"));
             SubtractMultiple(x, ToBinary(Pow(10, 40)), 1);
         }},
        {"y longer than x, its low limb below x's",
         [] {
             BinaryNumber x = ToBinary(Mpz("18446744073709551615"));         // 2^64 - 1
             SubtractMultiple(x, ToBinary(Mpz("92233720368547758080")), 1);  // 5*2^64
         }},
    };
    for (const auto& [name, body] : others) {
        SCOPED_TRACE(name);
        const ChildResult r = RunInChild(body);
        EXPECT_EQ(r.status, 202);
        EXPECT_EQ(r.output, Documented(202, "0002:0014"));
    }
}

// ---- division on words ----

void CheckDivideWords(const Mpz& p, const Mpz& q) {
    const std::string where = "p=" + p.Str() + " q=" + q.Str();
    Mpz wantQ, wantR;
    mpz_tdiv_qr(wantQ.v, wantR.v, p.v, q.v);
    const WideNumber wp = ToWide(p), wq = ToWide(q);
    WideNumber quot, rem;
    for (auto& w : quot.word) w = 3;
    for (auto& w : rem.word) w = 3;
    DivideWords(wp, wq, &quot, rem);
    ASSERT_EQ(WideFault(quot), "") << where;
    ASSERT_EQ(WideFault(rem), "") << where;
    ASSERT_EQ(FromWide(quot).Str(), wantQ.Str()) << where;
    ASSERT_EQ(FromWide(rem).Str(), wantR.Str()) << where;
    // The remainder alone, as the common divisor asks for it.
    WideNumber alone;
    DivideWords(wp, wq, nullptr, alone);
    ASSERT_EQ(FromWide(alone).Str(), wantR.Str()) << where;
}

TEST(DivideWords, RandomOperandsOfEveryLength) {
    std::mt19937_64 rng(TestSeed(0xd1f0));
    for (int pl = 1; pl <= WideWords; ++pl) {
        for (int k = 0; k < 10; ++k) {
            const int ql = 1 + static_cast<int>(rng() % static_cast<unsigned>(pl));
            const Mpz p = FromWide(RandomWide(rng, pl)), q = FromWide(RandomWide(rng, ql));
            ASSERT_NO_FATAL_FAILURE(CheckDivideWords(p, q));
            ASSERT_NO_FATAL_FAILURE(CheckDivideWords(q, p));
        }
    }
}

TEST(DivideWords, ShapesThatTestTheEstimate) {
    std::mt19937_64 rng(TestSeed(0xe57));
    const Mpz W2 = Pow(10, 32);
    int checked = 0;
    for (int n = 2; n <= 40; ++n) {
        // A normalised divisor (top word at least W/2) whose lower words are
        // all W - 1, and a dividend d*V2*W^(n-2) for its top two words V2: the
        // estimate from the top words is d, the true digit d - 1, so the
        // digit is taken back once.
        Mpz lower = Pow(10, 16 * static_cast<unsigned long>(n - 2));
        Mpz v2(std::to_string(WordBase / 2 + rng() % (WordBase / 2)));
        mpz_mul(v2.v, v2.v, Pow(10, 16).v);
        mpz_add_ui(v2.v, v2.v, rng() % WordBase);  // V2 = v1*W + v2
        Mpz q;
        mpz_mul(q.v, v2.v, lower.v);
        mpz_add(q.v, q.v, lower.v);
        mpz_sub_ui(q.v, q.v, 1);
        for (const unsigned long d : {2ul, 9999ul, static_cast<unsigned long>(WordBase - 1)}) {
            Mpz p;
            mpz_mul(p.v, v2.v, lower.v);
            mpz_mul_ui(p.v, p.v, d);
            ASSERT_NO_FATAL_FAILURE(CheckDivideWords(p, q));
            ++checked;
        }
        // Top words equal: the estimate starts at W - 1.
        Mpz p;
        mpz_mul(p.v, q.v, W2.v);
        mpz_sub_ui(p.v, p.v, 1);
        ASSERT_NO_FATAL_FAILURE(CheckDivideWords(p, q));
        // A small top word: the largest normalising factor.
        Mpz small = Pow(10, 16 * static_cast<unsigned long>(n - 1));
        mpz_add_ui(small.v, small.v, rng() % WordBase);
        mpz_mul(p.v, small.v, Pow(10, 16 * 20).v);
        mpz_sub_ui(p.v, p.v, 1);
        ASSERT_NO_FATAL_FAILURE(CheckDivideWords(p, small));
    }
    EXPECT_GT(checked, 100);
    // Quotient and remainder both zero, equal operands, one-word divisors.
    ASSERT_NO_FATAL_FAILURE(CheckDivideWords(Mpz("0"), Mpz("7")));
    ASSERT_NO_FATAL_FAILURE(CheckDivideWords(Pow(10, 900), Pow(10, 900)));
    ASSERT_NO_FATAL_FAILURE(CheckDivideWords(Pow(10, 1000), Mpz("9999999999999999")));
    ASSERT_NO_FATAL_FAILURE(CheckDivideWords(Pow(10, 1000), Mpz("1")));
    // A dividend of all WideWords words by one word: the short division
    // starts at the top word itself, with no word of the number above it.
    Mpz full = Pow(10, 16 * static_cast<unsigned long>(WideWords));
    mpz_sub_ui(full.v, full.v, 1);
    ASSERT_NO_FATAL_FAILURE(CheckDivideWords(full, Mpz("9999999999999999")));
}

// ---- the remainder of a record by one word ----

void CheckRemainderByWord(const Mpz& p, uint64_t d) {
    Mpz want;
    const Mpz md(std::to_string(d));
    mpz_tdiv_r(want.v, p.v, md.v);
    ASSERT_EQ(std::to_string(RemainderByWord(FromMpz(p.v), d)), want.Str())
        << "p=" << p.Str() << " d=" << d;
}

TEST(RemainderByWord, DivisorsAtTheEdgesAgainstGmp) {
    // The largest divisor taken in groups: 2^64 - 1 - 3(W - 1); above it,
    // one word at a time, whatever the length.
    const uint64_t limit = ~uint64_t{0} - 3 * (WordBase - 1);
    const uint64_t divisors[] = {1,
                                 2,
                                 3,
                                 9999,
                                 10000,
                                 WordBase - 1,
                                 WordBase,
                                 WordBase + 1,
                                 uint64_t{1} << 63,
                                 limit - 1,
                                 limit,
                                 limit + 1,
                                 18446744073709551557ULL,  // the largest prime below 2^64
                                 ~uint64_t{0}};
    Mpz all9;  // every limb 9999: the largest record of each length
    for (const int limbs : {1, 3, 4, 5, 20, 23, 24, 25, 27, 28, 36, 41, 252, 255}) {
        mpz_ui_pow_ui(all9.v, 10, 4 * static_cast<unsigned long>(limbs));
        mpz_sub_ui(all9.v, all9.v, 1);
        Mpz power;  // 10^(4*limbs - 1): one limb 1000 and the rest 0
        mpz_ui_pow_ui(power.v, 10, 4 * static_cast<unsigned long>(limbs) - 1);
        for (const uint64_t d : divisors) {
            ASSERT_NO_FATAL_FAILURE(CheckRemainderByWord(all9, d));
            ASSERT_NO_FATAL_FAILURE(CheckRemainderByWord(power, d));
            Mpz multiple;  // a remainder of 0
            mpz_fdiv_q(multiple.v, all9.v, Mpz(std::to_string(d)).v);
            mpz_mul(multiple.v, multiple.v, Mpz(std::to_string(d)).v);
            ASSERT_NO_FATAL_FAILURE(CheckRemainderByWord(multiple, d));
        }
    }
    ASSERT_NO_FATAL_FAILURE(CheckRemainderByWord(Mpz("0"), 7));
    // Above the limit the bound fails: d = 2^64 - 378, a remainder of d - 1
    // above four words of W - 1 (eight words, A*W^4 + W^4 - 1 with A = -1
    // modulo d), whose group's sum, with the powers of W modulo this d, is
    // beyond d*2^64. One word at a time, the division stays within its
    // contract.
    const uint64_t beyond = ~uint64_t{0} - 377;
    const Mpz md(std::to_string(beyond));
    Mpz a, w4, p;
    mpz_ui_pow_ui(w4.v, 10, 16 * 4);
    mpz_ui_pow_ui(a.v, 10, 16 * 3);
    mpz_fdiv_q(a.v, a.v, md.v);
    mpz_add_ui(a.v, a.v, 1);
    mpz_mul(a.v, a.v, md.v);
    mpz_sub_ui(a.v, a.v, 1);  // A = d*m - 1, of four words
    mpz_mul(p.v, a.v, w4.v);
    mpz_add(p.v, p.v, w4.v);
    mpz_sub_ui(p.v, p.v, 1);
    ASSERT_NO_FATAL_FAILURE(CheckRemainderByWord(p, beyond));
}

TEST(RemainderByWord, RandomRecordsAndDivisorsOfEveryWidth) {
    std::mt19937_64 rng(TestSeed(0x4e3d));
    for (int limbs = 1; limbs <= MaxLimbs; ++limbs) {
        for (int k = 0; k < 4; ++k) {
            const int bits = 1 + static_cast<int>(rng() % 64);
            const uint64_t d = (rng() >> (64 - bits)) | (uint64_t{1} << (bits - 1));
            ASSERT_NO_FATAL_FAILURE(CheckRemainderByWord(Mpz(RandomNumber(rng, limbs)), d));
        }
    }
}

TEST(DivideWords, RefusesADivisorOfZero) {
    const ChildResult r = RunInChild([] {
        WideNumber p = ToWide(Mpz("5")), q = ToWide(Mpz("0")), rem;
        DivideWords(p, q, nullptr, rem);
    });
    EXPECT_EQ(r.status, 202);
    EXPECT_EQ(r.output, Documented(202, "0002:0021"));
}

}  // namespace
