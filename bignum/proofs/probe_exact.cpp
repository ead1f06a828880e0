// Probes of the exact division (bignum/exact.cpp), its internal routines
// included: the checks in exact.py run them on the solvers' inputs.
#include "bignum/exact.cpp"

#include "probe.h"

namespace {

const ProbeConstant constants[] = {
    {"WordBase", WordBase},
    {"WordDigits", WordDigits},
    {"WideWords", WideWords},
    {"LimbsPerWord", LimbsPerWord},
    {"LastDigitInverse1", LastDigitInverse[1]},
    {"LastDigitInverse3", LastDigitInverse[3]},
    {"LastDigitInverse7", LastDigitInverse[7]},
    {"LastDigitInverse9", LastDigitInverse[9]},
};

// inverse_mod_word h -> InverseModWord(h)
ProbeResults RunInverse(const ProbeArgs& a) { return {Text(InverseModWord(ToWord64(a[0])))}; }
const ProbeCommand inverse("inverse_mod_word", 1, RunInverse);

// two_less hx -> (2 - hx) mod W as the inverse's step forms it
ProbeResults RunTwoLess(const ProbeArgs& a) { return {Text(TwoLess(ToWord64(a[0])))}; }
const ProbeCommand twoLess("two_less", 1, RunTwoLess);

// scale_down x c -> 1 and x*c/W, or 0 when the product's lowest word is not 0
ProbeResults RunScaleDown(const ProbeArgs& a) {
    WideNumber out;
    if (!ScaleDown(ToWide(a[0]), ToWord64(a[1]), out)) return {"0", "0"};
    return {"1", Text(out)};
}
const ProbeCommand scaleDown("scale_down", 2, RunScaleDown);

// scale twos fives -> the scale of a divisor with those factors
ProbeResults RunScale(const ProbeArgs& a) {
    return {Text(Scale(static_cast<int>(ToWord64(a[0])), static_cast<int>(ToWord64(a[1]))))};
}
const ProbeCommand scale("scale", 2, RunScale);

// subtract_word word high low borrow -> the word and the borrow out
ProbeResults RunSubtractWord(const ProbeArgs& a) {
    uint64_t word = ToWord64(a[0]);
    const uint64_t borrow = SubtractWord(word, ToWord64(a[1]), ToWord64(a[2]), ToWord64(a[3]));
    return {Text(word), Text(borrow)};
}
const ProbeCommand subtractWord("subtract_word", 4, RunSubtractWord);

// hensel_divide p q -> the residue of p/q modulo W^m (q's lowest word coprime
// to 10), for any p
ProbeResults RunHensel(const ProbeArgs& a) {
    WideNumber quot;
    std::memset(&quot, 0, sizeof quot);
    HenselDivide(ToWide(a[0]), ToWide(a[1]), quot);
    return {Text(quot)};
}
const ProbeCommand hensel("hensel_divide", 2, RunHensel);

// mod_word_less_1 x -> x mod (W - 1)
ProbeResults RunModWordLess1(const ProbeArgs& a) { return {Text(ModWordLess1(ToWide(a[0])))}; }
const ProbeCommand modWordLess1("mod_word_less_1", 1, RunModWordLess1);

// divide_exact_words p q -> p/q, or the refusal
ProbeResults RunDivideExactWords(const ProbeArgs& a) {
    WideNumber quot;
    DivideExactWords(ToWide(a[0]), ToWide(a[1]), quot);
    return {Text(quot)};
}
const ProbeCommand divideExactWords("divide_exact_words", 2, RunDivideExactWords);

// divide_exactly p q -> p/q on records, or the refusal
ProbeResults RunDivideExactly(const ProbeArgs& a) {
    BigNumber quot;
    DivideExactly(ToRecord(a[0]), ToRecord(a[1]), quot);
    return {Text(quot)};
}
const ProbeCommand divideExactly("divide_exactly", 2, RunDivideExactly);

}  // namespace
