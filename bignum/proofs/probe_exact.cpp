// Probes of the exact division (bignum/exact.cpp), its internal routines
// included: the checks in exact.py run them on the solvers' inputs, and run
// the table, the fast inverse and the scales over every input.
#include "bignum/exact.cpp"

#include "probe.h"

namespace {

const ProbeConstant constants[] = {
    {"WordBase", WordBase},
    {"WordDigits", WordDigits},
    {"WideWords", WideWords},
    {"RecordWideWords", RecordWideWords},
    {"LimbBase", LimbBase},
    {"LimbsPerWord", LimbsPerWord},
    {"MaxLimbs", MaxLimbs},
    {"TopWord", TopWord},
    {"ProductBits", ProductBits},
    {"MaxDigit", MaxDigit},
    {"MaxCarry", MaxCarry},
    {"MaxScale", MaxScale},
    {"FiveInverse", FiveInverse},
    {"FivePower", PowerOfFive(WordDigits)},
    {"TwoPower", PowerOfTwo(WordDigits)},
};

// Every entry of the table of inverses modulo 100: r*x ≡ 1 for r coprime to
// 10, 0 for the others.
ProbeResults InversesMod100Every(const ProbeArgs&) {
    for (int r = 0; r < 100; ++r) {
        const int x = Mod100.of[r];
        const bool unit = r % 2 != 0 && r % 5 != 0;
        if (unit ? x >= 100 || r * x % 100 != 1 : x != 0) {
            return Differed("entry_" + std::to_string(r) + "_is_" + std::to_string(x));
        }
    }
    return Agreed(100);
}
const ProbeCommand inversesMod100("inverses_mod_100_every", 0, InversesMod100Every);

// The fast inverse of every h below `count` coprime to 10 is h's inverse
// modulo W, the plain one's; h runs over every residue modulo 10^4, from
// which the doubling in 32 bits is made.
ProbeResults InverseFastEvery(const ProbeArgs& a) {
    const uint64_t count = ToWord64(a[0]);
    const uint64_t from = ToWord64(a[1]);
    uint64_t n = 0;
    for (uint64_t h = from; h < from + count; ++h) {
        if (h % 2 == 0 || h % 5 == 0) continue;
        const uint64_t x = InverseModWordFast(h);
        uint64_t low;
        SplitProduct(Uint128{h % WordBase} * x, low);
        if (x >= WordBase || low != 1 || x != InverseModWord(h)) {
            return Differed("h_" + std::to_string(h) + "_gives_" + std::to_string(x));
        }
        ++n;
    }
    return Agreed(n);
}
const ProbeCommand inverseFastEvery("inverse_fast_every", 2, InverseFastEvery);

// inverse_fast h -> InverseModWordFast(h); inverse_plain h -> InverseModWord(h)
ProbeResults RunInverseFast(const ProbeArgs& a) {
    return {Text(InverseModWordFast(ToWord64(a[0])))};
}
const ProbeCommand inverseFast("inverse_fast", 1, RunInverseFast);
ProbeResults RunInversePlain(const ProbeArgs& a) { return {Text(InverseModWord(ToWord64(a[0])))}; }
const ProbeCommand inversePlain("inverse_plain", 1, RunInversePlain);

// mul_mod_word_loose x k -> MulModWordLoose(x, k with its reciprocal)
ProbeResults RunMulModWordLoose(const ProbeArgs& a) {
    uint64_t rest;
    const WordFactor k = MakeWordFactor(ToWord64(a[1]), rest);
    return {Text(MulModWordLoose(ToWord64(a[0]), k))};
}
const ProbeCommand mulModWordLoose("mul_mod_word_loose", 2, RunMulModWordLoose);

// column_constants v0 -> I, I', A, A' as the columns take them
ProbeResults RunColumnConstants(const ProbeArgs& a) {
    const ColumnConstants k = ConstantsOf(ToWord64(a[0]));
    return {Text(k.inverse.value), Text(k.inverse.reciprocal), Text(k.high.value),
            Text(k.high.reciprocal)};
}
const ProbeCommand columnConstants("column_constants", 1, RunColumnConstants);

// factors q0 -> the twos and fives read off q0 (16 for 16 or more), and 1
// when the long division takes the divisor
ProbeResults RunFactors(const ProbeArgs& a) {
    const Factors f = FactorsOf(ToWord64(a[0]));
    return {std::to_string(f.twos), std::to_string(f.fives), TakesLongDivision(f) ? "1" : "0"};
}
const ProbeCommand factors("factors", 1, RunFactors);

// scale twos fives -> the scale of a divisor with those factors
ProbeResults RunScale(const ProbeArgs& a) {
    return {Text(ScaleOf({static_cast<int>(ToWord64(a[0])), static_cast<int>(ToWord64(a[1]))}))};
}
const ProbeCommand scale("scale", 2, RunScale);

// scale_reversed q c -> q*c/W from the reversed words, and its word count
ProbeResults RunScaleReversed(const ProbeArgs& a) {
    const WideNumber q = ToWide(a[0]);
    uint64_t rv[RecordWideWords] = {};
    const int n = ScaleReversed(q.word, q.length, ToWord64(a[1]), rv);
    WideNumber out{};
    for (int i = 0; i < n; ++i) out.word[i] = rv[RecordWideWords - 1 - i];
    out.length = n;
    return {Text(out), std::to_string(n)};
}
const ProbeCommand scaleReversed("scale_reversed", 2, RunScaleReversed);

// scale_down x c -> 1 and x*c/W, or 0 when the product's lowest word is not 0
ProbeResults RunScaleDown(const ProbeArgs& a) {
    WideNumber out;
    if (!ScaleDown(ToWide(a[0]), ToWord64(a[1]), out)) return {"0", "0"};
    return {"1", Text(out)};
}
const ProbeCommand scaleDown("scale_down", 2, RunScaleDown);

// hensel_plain p q -> the residue of p/q modulo W^m by the rows (q's lowest
// word coprime to 10), for any p
ProbeResults RunHenselPlain(const ProbeArgs& a) {
    WideNumber quot;
    ZeroFill(quot);
    HenselDividePlain(ToWide(a[0]), ToWide(a[1]), quot);
    return {Text(quot)};
}
const ProbeCommand henselPlain("hensel_plain", 2, RunHenselPlain);

// write_digits d_0 .. d_(m-1) -> the quotient's record and the sum of its words
ProbeResults RunWriteDigits(const ProbeArgs& a) {
    uint64_t digits[RecordWideWords];
    const int m = static_cast<int>(a.size());
    if (m < 1 || m > RecordWideWords) return {"bad_count"};
    for (int j = 0; j < m; ++j) digits[j] = ToWord64(a[static_cast<size_t>(j)]);
    BigNumber quot;
    ZeroFill(quot);
    const uint64_t sum = WriteDigits(digits, m, quot);
    SetCanonicalLength(quot, std::min(LimbsPerWord * m, MaxLimbs));
    return {Text(quot), Text(sum)};
}
const ProbeCommand writeDigits("write_digits", -1, RunWriteDigits);

// product_agrees p q quot -> 1 when the sums of words agree modulo W - 1
ProbeResults RunProductAgrees(const ProbeArgs& a) {
    return {ProductAgrees(ToWord64(a[0]), ToWord64(a[1]), ToWord64(a[2])) ? "1" : "0"};
}
const ProbeCommand productAgrees("product_agrees", 3, RunProductAgrees);

// sum_of_words n from -> the sum of n's words read from word `from` up
// by ReadWords below it and SumOfWordsFrom from it
ProbeResults RunSumOfWords(const ProbeArgs& a) {
    const BigNumber n = ToRecord(a[0]);
    const int from = static_cast<int>(ToWord64(a[1]));
    uint64_t words[RecordWideWords];
    return {Text(ReadWords(n, from, words) + SumOfWordsFrom(n, from))};
}
const ProbeCommand sumOfWords("sum_of_words", 2, RunSumOfWords);

// divide_exactly p q -> p/q on records by DivideExactly, or the refusal
ProbeResults RunDivideExactly(const ProbeArgs& a) {
    BigNumber quot;
    DivideExactly(ToRecord(a[0]), ToRecord(a[1]), quot);
    return {Text(quot)};
}
const ProbeCommand divideExactly("divide_exactly", 2, RunDivideExactly);

// divide_exactly_plain p q -> p/q on records by DivideExactlyPlain, or the refusal
ProbeResults RunDivideExactlyPlain(const ProbeArgs& a) {
    BigNumber quot;
    DivideExactlyPlain(ToRecord(a[0]), ToRecord(a[1]), quot);
    return {Text(quot)};
}
const ProbeCommand divideExactlyPlain("divide_exactly_plain", 2, RunDivideExactlyPlain);

}  // namespace
