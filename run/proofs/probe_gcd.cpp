// Probes of Euclid's steps on the window (run/gcd.cpp), its internal routines
// included: the checks in gcd.py run them on the solvers' inputs.
#include "run/gcd.cpp"

#include <utility>

#include "probe.h"

namespace {

const ProbeConstant constants[] = {
    {"WordBase", WordBase},
    {"WordDigits", WordDigits},
    {"CofactorLimit", CofactorLimit},
    {"SmallCofactorLimit", SmallCofactorLimit},
    {"ProductBits", ProductBits},
    {"SplitBits", SplitBits},
    {"LimbBase", LimbBase},
    {"DoubleWordLimbs", DoubleWordLimbs},
    {"DoubleWordTop", DoubleWordTop},
    {"EndBits", EndBits},
    {"MagnitudeLimit", MagnitudeLimit},
    {"WindowDigits", WindowDigits},
    {"WindowSpare", WindowSpare},
    {"WindowLimit", WindowLimit},
    {"BinaryWindowBits", BinaryWindowBits},
    {"BinaryFromWords", BinaryFromWords},
    {"PowerOfTen0", PowerOfTen[0]},
    {"PowerOfTen1", PowerOfTen[1]},
    {"PowerOfTen2", PowerOfTen[2]},
    {"PowerOfTen3", PowerOfTen[3]},
    {"PowerOfTen4", PowerOfTen[4]},
    {"PowerOfTen5", PowerOfTen[5]},
    {"PowerOfTen6", PowerOfTen[6]},
    {"PowerOfTen7", PowerOfTen[7]},
    {"PowerOfTen8", PowerOfTen[8]},
    {"PowerOfTen9", PowerOfTen[9]},
    {"PowerOfTen10", PowerOfTen[10]},
    {"PowerOfTen11", PowerOfTen[11]},
    {"PowerOfTen12", PowerOfTen[12]},
    {"PowerOfTen13", PowerOfTen[13]},
    {"PowerOfTen14", PowerOfTen[14]},
    {"PowerOfTen15", PowerOfTen[15]},
    {"PowerOfTen16", PowerOfTen[16]},
};

// take_window u v -> U V exact, for u >= v of at least two words
ProbeResults RunTakeWindow(const ProbeArgs& a) {
    const Window w = TakeWindow(ToWide(a[0]), ToWide(a[1]));
    return {Text(w.u), Text(w.v), w.exact ? "1" : "0"};
}
const ProbeCommand takeWindow("take_window", 2, RunTakeWindow);

// step check_quick y1 z1 y2 z2 a b c d -> taken y1 y2 a b, one step as Step
// takes it (the roles of the arguments as Step's own)
ProbeResults RunStep(const ProbeArgs& a) {
    uint64_t y1 = ToWord64(a[1]), y2 = ToWord64(a[3]), ma = ToWord64(a[5]), mb = ToWord64(a[6]);
    const uint64_t z1 = ToWord64(a[2]), z2 = ToWord64(a[4]), mc = ToWord64(a[7]),
                   md = ToWord64(a[8]);
    int others = 0;
    const bool taken = a[0] == "1" ? Step<true>(y1, z1, y2, z2, ma, mb, mc, md, others)
                                   : Step<false>(y1, z1, y2, z2, ma, mb, mc, md, others);
    return {taken ? "1" : "0", Text(y1), Text(y2), Text(ma), Text(mb)};
}
const ProbeCommand step("step", 9, RunStep);

// division_step y1 z1 y2 z2 a b c d -> taken y1 y2 a b, one step as
// DivisionStep takes it
ProbeResults RunDivisionStep(const ProbeArgs& a) {
    uint64_t y1 = ToWord64(a[0]), y2 = ToWord64(a[2]), ma = ToWord64(a[4]), mb = ToWord64(a[5]);
    const uint64_t z1 = ToWord64(a[1]), z2 = ToWord64(a[3]), mc = ToWord64(a[6]),
                   md = ToWord64(a[7]);
    const bool taken = DivisionStep(y1, z1, y2, z2, ma, mb, mc, md);
    return {taken ? "1" : "0", Text(y1), Text(y2), Text(ma), Text(mb)};
}
const ProbeCommand divisionStep("division_step", 8, RunDivisionStep);

// take_steps y1 z1 y2 z2 a b c d odd divided -> a b c d odd after TakeSteps,
// by the quick test (divided 0) or by a division each (1)
ProbeResults RunTakeSteps(const ProbeArgs& a) {
    const Ends e{ToWord64(a[0]), ToWord64(a[1]), ToWord64(a[2]), ToWord64(a[3])};
    Steps m{ToWord64(a[4]), ToWord64(a[5]), ToWord64(a[6]), ToWord64(a[7]), a[8] == "1"};
    StepMode mode{a[9] == "1"};
    TakeSteps(e, m, mode);
    return {Text(m.a), Text(m.b), Text(m.c), Text(m.d), m.odd ? "1" : "0"};
}
const ProbeCommand takeSteps("take_steps", 10, RunTakeSteps);

// shifted_ends y1 z1 y2 z2 exact -> the four 64-bit ends
ProbeResults RunShiftedEnds(const ProbeArgs& a) {
    const Ends e = ShiftedEnds(ToWord(a[0]), ToWord(a[1]), ToWord(a[2]), ToWord(a[3]), a[4] == "1");
    return {Text(e.y1), Text(e.z1), Text(e.y2), Text(e.z2)};
}
const ProbeCommand shiftedEnds("shifted_ends", 5, RunShiftedEnds);

// round_two_ends U V exact a b c d odd -> y1 z1 y2 z2, round 2's ends
// through the magnitudes a b c d of that parity, modulo 2^128
ProbeResults RunRoundTwoEnds(const ProbeArgs& a) {
    const Steps m{ToWord64(a[3]), ToWord64(a[4]), ToWord64(a[5]), ToWord64(a[6]), a[7] == "1"};
    const WideEnds e = RoundTwoEnds(Window{ToWord(a[0]), ToWord(a[1]), a[2] == "1"}, m);
    return {Text(static_cast<Uint128>(e.y1)), Text(static_cast<Uint128>(e.z1)),
            Text(static_cast<Uint128>(e.y2)), Text(static_cast<Uint128>(e.z2))};
}
const ProbeCommand roundTwoEnds("round_two_ends", 8, RunRoundTwoEnds);

// prove_steps U V exact divided -> proved a b c d, the matrix the window
// proves, its rounds in the given way
ProbeResults RunProveSteps(const ProbeArgs& a) {
    Cofactors m{};
    StepMode mode{a[3] == "1"};
    const bool proved = ProveSteps(Window{ToWord(a[0]), ToWord(a[1]), a[2] == "1"}, m, mode);
    return {proved ? "1" : "0", std::to_string(m.a), std::to_string(m.b), std::to_string(m.c),
            std::to_string(m.d)};
}
const ProbeCommand proveSteps("prove_steps", 4, RunProveSteps);

// window_steps u v divided -> proved a b c d: the matrix that u's and v's
// window proves, as the common divisor's loop finds it, in the given way
ProbeResults RunWindowSteps(const ProbeArgs& a) {
    Cofactors m{};
    StepMode mode{a[2] == "1"};
    const bool proved = ProveSteps(TakeWindow(ToWide(a[0]), ToWide(a[1])), m, mode);
    return {proved ? "1" : "0", std::to_string(m.a), std::to_string(m.b), std::to_string(m.c),
            std::to_string(m.d)};
}
const ProbeCommand windowSteps("window_steps", 3, RunWindowSteps);

// The binary working values u >= v from decimal text, as the loop packs them.
std::pair<BinaryNumber, BinaryNumber> BinaryPair(const ProbeArgs& a) {
    BinaryNumber x, y;
    PackBinaryPair(ToWide(a[0]), ToWide(a[1]), x, y);
    return {x, y};
}

// binary_window u v -> U V exact, for u >= v of at least three limbs
ProbeResults RunBinaryWindow(const ProbeArgs& a) {
    const auto [x, y] = BinaryPair(a);
    const Window w = BinaryWindow(x, y);
    return {Text(w.u), Text(w.v), w.exact ? "1" : "0"};
}
const ProbeCommand binaryWindow("binary_window", 2, RunBinaryWindow);

// binary_window_steps u v divided -> proved a b c d, as window_steps
ProbeResults RunBinaryWindowSteps(const ProbeArgs& a) {
    const auto [x, y] = BinaryPair(a);
    Cofactors m{};
    StepMode mode{a[2] == "1"};
    const bool proved = ProveSteps(BinaryWindow(x, y), m, mode);
    return {proved ? "1" : "0", std::to_string(m.a), std::to_string(m.b), std::to_string(m.c),
            std::to_string(m.d)};
}
const ProbeCommand binaryWindowSteps("binary_window_steps", 3, RunBinaryWindowSteps);

// bit_length_every -> BitLength at every power of two and one below it
ProbeResults BitLengthEvery(const ProbeArgs&) {
    if (BitLength(0) != 0) return Differed("bit_length_of_0");
    for (int i = 0; i < 128; ++i) {
        const Uint128 p = Uint128{1} << i;
        if (BitLength(p) != i + 1 || BitLength(p - 1) != i || BitLength(p | (p - 1)) != i + 1) {
            return Differed("bit_length_at_2^" + std::to_string(i));
        }
    }
    return Agreed(1 + 3 * 128);
}
const ProbeCommand bitLength("bit_length_every", 0, BitLengthEvery);

// trailing_zeros_every -> TrailingZeros of 2^i times each of a few odd
// multipliers, and of 2^128 less each, at every place i of the lowest bit
ProbeResults TrailingZerosEvery(const ProbeArgs&) {
    const Uint128 odd[] = {1, 3, (Uint128{1} << 64) + 1, ~Uint128{0}};
    int count = 0;
    for (int i = 0; i < 128; ++i) {
        for (const Uint128 k : odd) {
            const Uint128 x = k << i;
            if (TrailingZeros(x) != i || TrailingZeros(Uint128{0} - x) != i) {
                return Differed("trailing_zeros_at_2^" + std::to_string(i));
            }
            count += 2;
        }
    }
    return Agreed(count);
}
const ProbeCommand trailingZeros("trailing_zeros_every", 0, TrailingZerosEvery);
// gcd_double u v -> GcdOfDoubleWords(u, v)
ProbeResults RunGcdDouble(const ProbeArgs& a) {
    return {Text(GcdOfDoubleWords(ToWord(a[0]), ToWord(a[1])))};
}
const ProbeCommand gcdDouble("gcd_double", 2, RunGcdDouble);
// gcd a b -> GreatestCommonDivisor(a, b) on records
ProbeResults RunGcd(const ProbeArgs& a) {
    BigNumber g;
    GreatestCommonDivisor(ToRecord(a[0]), ToRecord(a[1]), g);
    return {Text(g)};
}
const ProbeCommand gcd("gcd", 2, RunGcd);

}  // namespace
