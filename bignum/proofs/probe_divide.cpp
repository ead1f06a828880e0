// Probes of the long division (bignum/divide.cpp): the checks in divide.py
// run them on the solvers' operands.
#include "bignum/divide.cpp"

#include "probe.h"

namespace {

const ProbeConstant constants[] = {
    {"DivideWorkWords", DivideWorkWords},       {"WideWords", WideWords},
    {"RecordWideWords", RecordWideWords},       {"RemainderGroupWords", RemainderGroupWords},
    {"RemainderGroupFrom", RemainderGroupFrom}, {"RemainderGroupLimit", RemainderGroupLimit},
};

// divide_words p q -> p div q, p mod q, by Knuth's algorithm on words
ProbeResults RunDivideWords(const ProbeArgs& a) {
    WideNumber quot;
    WideNumber rem;
    DivideWords(ToWide(a[0]), ToWide(a[1]), &quot, rem);
    return {Text(quot), Text(rem)};
}
const ProbeCommand divideWords("divide_words", 2, RunDivideWords);

// multiply_words x f -> x*f, as the normalisation forms it
ProbeResults RunMultiplyWords(const ProbeArgs& a) {
    const WideNumber x = ToWide(a[0]);
    WideNumber out{};
    MultiplyWords(x.word, x.length, ToWord64(a[1]), out.word);
    SetWideLength(out, x.length + 1);
    return {Text(out)};
}
const ProbeCommand multiplyWords("multiply_words", 2, RunMultiplyWords);

// short_divide p d -> p div d, p mod d, by short division on the record, for
// one limb 2 <= d < R
ProbeResults RunShortDivide(const ProbeArgs& a) {
    BigNumber quot;
    BigNumber rem;
    MakeZero(quot);
    ShortDivide(ToRecord(a[0]), static_cast<int32_t>(ToWord64(a[1])), quot, rem);
    return {Text(quot), Text(rem)};
}
const ProbeCommand shortDivide("short_divide", 2, RunShortDivide);

// limb_reciprocal_every -> for every one-limb divisor 2 <= d < R: the
// reciprocal's excess M*d - 2^64 is below d, and the quotients of the two
// limbs' extreme dividends (0, d - 1, d, d*R^2 - d and d*R^2 - 1) are exact
ProbeResults LimbReciprocalEvery(const ProbeArgs&) {
    int count = 0;
    for (uint64_t d = 2; d < LimbBase; ++d) {
        const uint64_t m = LimbReciprocal(d);
        const Uint128 excess = Uint128{m} * d - (Uint128{1} << 64);
        if (Uint128{m} * d < (Uint128{1} << 64) || excess >= d) {
            return Differed("reciprocal_of_" + std::to_string(d));
        }
        const uint64_t top = d * PairBase;
        for (const uint64_t t : {uint64_t{0}, d - 1, d, top - d, top - 1}) {
            if (QuotientByReciprocal(t, m) != t / d) {
                return Differed("quotient_of_" + std::to_string(t) + "_by_" + std::to_string(d));
            }
            ++count;
        }
    }
    return Agreed(count);
}
const ProbeCommand limbReciprocal("limb_reciprocal_every", 0, LimbReciprocalEvery);

// short_divide_words x d -> x div d, x mod d, by short division on words
ProbeResults RunShortDivideWords(const ProbeArgs& a) {
    const WideNumber x = ToWide(a[0]);
    WideNumber quot{};
    const uint64_t r = ShortDivideWords(x.word, x.length, ToWord64(a[1]), quot.word);
    SetWideLength(quot, x.length);
    return {Text(quot), Text(r)};
}
const ProbeCommand shortDivideWords("short_divide_words", 2, RunShortDivideWords);

// remainder_by_word p d -> p mod d, from the record, for 0 < d < 2^64
ProbeResults RunRemainderByWord(const ProbeArgs& a) {
    return {Text(RemainderByWord(ToRecord(a[0]), ToWord64(a[1])))};
}
const ProbeCommand remainderByWord("remainder_by_word", 2, RunRemainderByWord);

// div_mod p q -> DivMod's quotient and remainder on records
ProbeResults RunDivMod(const ProbeArgs& a) {
    BigNumber quot;
    BigNumber rem;
    DivMod(ToRecord(a[0]), ToRecord(a[1]), quot, rem);
    return {Text(quot), Text(rem)};
}
const ProbeCommand divMod("div_mod", 2, RunDivMod);

}  // namespace
