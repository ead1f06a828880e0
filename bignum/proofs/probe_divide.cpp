// Probes of the long division (bignum/divide.cpp): the checks in divide.py
// run them on the solvers' operands.
#include "bignum/divide.cpp"

#include "probe.h"

namespace {

const ProbeConstant constants[] = {
    {"DivideWorkWords", DivideWorkWords},
    {"WideWords", WideWords},
    {"RecordWideWords", RecordWideWords},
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

// short_divide_words x d -> x div d, x mod d, by short division on words
ProbeResults RunShortDivideWords(const ProbeArgs& a) {
    const WideNumber x = ToWide(a[0]);
    WideNumber quot{};
    const uint64_t r = ShortDivideWords(x.word, x.length, ToWord64(a[1]), quot.word);
    SetWideLength(quot, x.length);
    return {Text(quot), Text(r)};
}
const ProbeCommand shortDivideWords("short_divide_words", 2, RunShortDivideWords);

// div_mod p q -> DivMod's quotient and remainder on records
ProbeResults RunDivMod(const ProbeArgs& a) {
    BigNumber quot;
    BigNumber rem;
    DivMod(ToRecord(a[0]), ToRecord(a[1]), quot, rem);
    return {Text(quot), Text(rem)};
}
const ProbeCommand divMod("div_mod", 2, RunDivMod);

}  // namespace
