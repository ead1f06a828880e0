// Addition, digit multiplication, shifted subtraction and division on the
// cases where carries, borrows and zero limbs matter, against GMP.
#include "bignum/internal.h"
#include "support.h"

namespace {

// A record whose every word is garbage, to show results are built whole.
BigNumber Dirty() {
    BigNumber n;
    // Word 0, the length, is spoiled along with the limbs, so a routine that relied on the old
    // length of its output, or left an old limb inside the result, fails the comparison with GMP.
    for (auto& w : n.word) w = 4321;
    return n;
}

// A limb holds four decimal digits, so Power(3) is 1 followed by 12 zeros: a top limb of 1 above
// three zero limbs, four limbs in total.
std::string Power(int limbs) {  // 10000^limbs
    return "1" + std::string(4 * static_cast<size_t>(limbs), '0');
}

// The argument counts digits, not limbs: Nines(1016) is 254 limbs of 9999, and Nines(1020) fills
// the 255 limbs of a record.
std::string Nines(int digits) { return std::string(static_cast<size_t>(digits), '9'); }

// Two operands as decimal text, shared by the sum and the division tables. Text lets the record
// and the GMP value be built independently from the same source.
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
        // The largest row, Nines(1016) twice, gives 2*10^1016 - 2, which has 1017 digits: the
        // final carry opens limb 255, the last one a record has.
        AddNumbers(a, b, sum);
        Mpz want;
        mpz_add(want.v, Mpz(c.a).v, Mpz(c.b).v);
        EXPECT_EQ(ToDecimal(sum), want.Str());
        EXPECT_TRUE(IsCanonical(sum));
        // The same table, backwards: (a + b) - b = a.
        SubShifted(sum, b, 0);
        // For 9999 + 1 the sum has two limbs and the subtraction must trim it back to one, because
        // the records are compared here, not their text.
        EXPECT_TRUE(IsEqual(sum, a));
        EXPECT_TRUE(IsCanonical(sum));
    }
}

// With the output over an operand, a limb must be read before its sum is stored. 99999999 + 1 also
// carries through both limbs and grows the record to a third while it is being read; b + b makes
// both operands and the result one record.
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
        // The product Nines(1016) * 9999 has 1020 digits, so a 254-limb operand, the longest
        // accepted, can fill the record exactly.
        MulByDigit(p, c.factor, out);
        Mpz want;
        mpz_mul_ui(want.v, Mpz(c.p).v, static_cast<unsigned long>(c.factor));
        EXPECT_EQ(ToDecimal(out), want.Str());
        EXPECT_TRUE(IsCanonical(out));
        // With p = 0 the way back would be 0 / 0, which DivMod answers with 1 and not with the
        // factor, so that row cannot be inverted.
        if (c.factor == 0 || ToDecimal(p) == "0") continue;
        // Backwards: (p * f) / p = f with remainder 0.
        BigNumber quot = Dirty(), rem = Dirty();
        DivMod(out, p, quot, rem);
        EXPECT_EQ(ToDecimal(quot), std::to_string(c.factor));
        EXPECT_EQ(ToDecimal(rem), "0");
    }
}

// One case of x - y*10000^shift. The table must keep x at least as large as the shifted y, since
// SubShifted promises no value otherwise.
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
        // x is both the minuend and the result, so there is no separate output to dirty. Equal
        // operands must leave the canonical zero of one limb, and 10000^30 - 10000^29 must drop
        // from 31 limbs to 30.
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

// x < y*10000^shift breaks SubShifted's guarantee, so its value means nothing;
// but the borrow out of x's top limb stops there, and nothing above x's
// length, nor past the record, is written.
TEST(SubShifted, ABrokenGuaranteeWritesNothingAboveTheLength) {
    const Subtraction broken[] = {
        {"1", "2", 0},          // the borrow leaves a one-limb x
        {"10000", "20000", 0},  // ... a two-limb x, through a zero limb
        {"10000", "2", 1},      // ... a shifted one
    };
    for (const auto& c : broken) {
        SCOPED_TRACE(c.x + " - " + c.y + " << " + std::to_string(c.shift));
        // The guard words sit directly behind the record in one struct, so a write running off its
        // end lands in them and not in unrelated memory.
        struct {
            BigNumber x;
            int16_t after[4];  // nonzero, so a borrow run past the record stops in it
        } held{};
        held.x = FromDecimal(c.x);
        for (auto& w : held.after) w = 1;
        // The length is saved first because SubShifted may shorten x; afterwards it may be smaller
        // but not larger.
        const int top = held.x.word[0];
        SubShifted(held.x, FromDecimal(c.y), c.shift);
        EXPECT_TRUE(IsCanonical(held.x));
        EXPECT_LE(held.x.word[0], top);
        for (const int16_t w : held.after) EXPECT_EQ(w, 1);
    }
}

// Several rows sit at the edge of a quotient digit: 99980001 / 9999 is exactly 9999, 100010001 /
// 10001 is 10000 remainder 1, with a zero low digit, and 100020003 / 10001 is 10001 remainder 2.
// Nines(1020) by Nines(1019) + "8" is 1 remainder 1, though both operands fill the record.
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
    {Nines(1020), Nines(1019) + "8"},  // divisors of all 255 limbs are within contract
    {Nines(1020), "1" + std::string(1019, '0')},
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
        // GMP must not be asked to divide by zero, so this answer is set by hand and wantR stays
        // at its initial zero. A nonzero number over zero is refused instead and belongs to the
        // Capacity test.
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

TEST(DivMod, ResultsMayBeTheOperandsButNotOneRecord) {
    // Each result written over each operand, against GMP.
    const std::string a = Nines(300) + "12345", b = "7" + Nines(100);
    Mpz wantQ, wantR;
    mpz_tdiv_qr(wantQ.v, wantR.v, Mpz(a).v, Mpz(b).v);
    const struct {
        const char* name;
        int quotInto;  // 0: its own record, 1: p's, 2: q's
        int remInto;
    } cases[] = {{"quotient over p", 1, 0},
                 {"quotient over q", 2, 0},
                 {"remainder over p", 0, 1},
                 {"remainder over q", 0, 2},
                 {"quotient over p, remainder over q", 1, 2},
                 {"quotient over q, remainder over p", 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both operands are rebuilt for each case, because the previous division may have
        // overwritten one or both of them.
        BigNumber p = FromDecimal(a), q = FromDecimal(b), ownQuot = Dirty(), ownRem = Dirty();
        // Indexed by quotInto and remInto. Slot 0 is a null placeholder that is not dereferenced,
        // since 0 selects the case's own record below.
        BigNumber* records[] = {nullptr, &p, &q};
        BigNumber& quot = c.quotInto == 0 ? ownQuot : *records[c.quotInto];
        BigNumber& rem = c.remInto == 0 ? ownRem : *records[c.remInto];
        DivMod(p, q, quot, rem);
        EXPECT_EQ(ToDecimal(quot), wantQ.Str());
        EXPECT_EQ(ToDecimal(rem), wantR.Str());
        EXPECT_TRUE(IsCanonical(quot));
        EXPECT_TRUE(IsCanonical(rem));
    }
    // Quotient and remainder in one record would overwrite each other, so DivMod refuses. The
    // refusal ends the process with status 202, hence the child.
    const ChildResult r = RunInChild([&] {
        const BigNumber p = FromDecimal(a), q = FromDecimal(b);
        BigNumber both;
        DivMod(p, q, both, both);
    });
    EXPECT_EQ(r.status, 202);
    EXPECT_EQ(r.output, Documented(202, "0002:0023"));
}

TEST(QuotientDigit, RefusesARemainderTooLargeForOneDigit) {
    // rem = 10000*q + 5 would need the digit 10000; a zero q has no digit.
    const struct {
        // A digit is at most 9999, so rem must stay below q*10000^(shift+1). The second row,
        // 300000000 = 3*10000^2, meets that bound exactly and is already too large.
        const char* rem;
        const char* q;
        int16_t shift;
    } cases[] = {{"30005", "3", 0}, {"300000000", "3", 1}, {"5", "0", 0}, {"5", "7", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rem) + " by " + c.q);
        const ChildResult r = RunInChild([&] {
            BigNumber rem = FromDecimal(c.rem);
            QuotientDigit(rem, FromDecimal(c.q), c.shift);
        });
        EXPECT_EQ(r.status, 202);
        EXPECT_EQ(r.output, Documented(202, "0002:0022"));
    }
}

// The digit is the largest d with d*q*10000^shift <= rem, and rem is left holding what remains.
// For 59999 by 3 shifted once, 30000 fits once and 29999 stays; at 60000 the digit becomes 2.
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
        // The expected remainder is worked out from the table's digit, not the returned one, so a
        // wrong digit and a wrong subtraction show separately.
        mpz_sub(want.v, Mpz(c.rem).v, take.v);
        EXPECT_EQ(ToDecimal(rem), want.Str());
        EXPECT_TRUE(IsCanonical(rem));
    }
}

// Operands outside a routine's contract are refused before anything is
// written; each refusal names its own check.
struct Refusal {
    const char* name;
    // The calls capture the test's operands by reference, so they must run while those records are
    // still alive.
    std::function<void()> call;
    const char* where;  // the site as the README gives it
};

TEST(Capacity, OperandsBeyondTheRecordAreRefused) {
    // A full record is a valid minuend and dividend, but not an operand of a sum or a product,
    // whose result could need a 256th limb. The limit goes by length, not value: even full * 1,
    // which would fit, is refused.
    const BigNumber full = FromDecimal(Nines(1020));  // 255 limbs
    const BigNumber one = FromDecimal("1");
    const Refusal refusals[] = {
        {"sum with a 255-limb operand",
         [&] {
             BigNumber o;
             AddNumbers(full, one, o);
         },
         "0002:0011"},
        {"sum with a 255-limb second operand",
         [&] {
             // The operands are swapped here, since a length check on the first one alone would
             // let this sum through.
             BigNumber o;
             AddNumbers(one, full, o);
         },
         "0002:0011"},
        {"product of a 255-limb number",
         [&] {
             BigNumber o;
             MulByDigit(full, 1, o);
         },
         "0002:0012"},
        {"factor of 10000",
         [&] {
             // One above the largest digit, 9999; the next case takes the other side of the range,
             // just below 0.
             BigNumber o;
             MulByDigit(one, 10000, o);
         },
         "0002:0012"},
        {"negative factor",
         [&] {
             BigNumber o;
             MulByDigit(one, -1, o);
         },
         "0002:0012"},
        {"subtrahend shifted past the record",
         [&] {
             // SubShifted changes its first argument, so it gets a copy. A one-limb number shifted
             // by 255 limbs would need 256.
             BigNumber x = full;
             SubShifted(x, one, 255);
         },
         "0002:0013"},
        {"negative shift",
         [&] {
             BigNumber x = full;
             SubShifted(x, one, -1);
         },
         "0002:0013"},
        {"long division by zero",
         [&] {
             // LongDivide is called directly here, and the next case reaches the same site,
             // 0002:0021, through DivMod.
             BigNumber q, r, zero;
             MakeZero(zero);
             MakeZero(q);
             LongDivide(full, zero, q, r);
         },
         "0002:0021"},
        {"nonzero divided by zero",
         [&] {
             BigNumber q, r, zero;
             MakeZero(zero);
             DivMod(one, zero, q, r);
         },
         "0002:0021"},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.name);
        // Each refusal ends its process, so every call has its own child and the loop can go on to
        // the next.
        const ChildResult r = RunInChild(c.call);
        EXPECT_EQ(r.status, 202);
        EXPECT_EQ(r.output, Documented(202, c.where));
    }
}

}  // namespace
