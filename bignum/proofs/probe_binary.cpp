// Probes of the binary form (bignum/binary.cpp): the checks in binary.py run
// its packing, unpacking, combination, division step and remainder on the
// solvers' numbers.
#include "bignum/binary.cpp"

#include <cstdlib>

#include "probe.h"

namespace {

const ProbeConstant constants[] = {
    {"BinaryLimbs", BinaryLimbs}, {"LimbModWord", LimbModWord}, {"FivePower", FivePower},
    {"FiveInverse", FiveInverse}, {"ProductBits", ProductBits}, {"CofactorLimit", CofactorLimit},
    {"WideWords", WideWords},
};

// A canonical binary number from decimal text, by GMP; at most BinaryLimbs limbs.
BinaryNumber ToBinary(const std::string& decimal) {
    mpz_t v;
    mpz_init_set_str(v, decimal.c_str(), 10);
    BinaryNumber x{};
    size_t count = 0;
    // Beyond the binary form: the command crashes, which the check reports.
    if (mpz_sizeinbase(v, 2) > 64 * static_cast<size_t>(BinaryLimbs)) std::abort();
    mpz_export(x.limb, &count, -1, sizeof(uint64_t), 0, 0, v);
    mpz_clear(v);
    x.length = count == 0 ? 1 : static_cast<int32_t>(count);
    return x;
}

std::string Text(const BinaryNumber& x) {
    mpz_t v;
    mpz_init(v);
    mpz_import(v, static_cast<size_t>(x.length), -1, sizeof(uint64_t), 0, 0, x.limb);
    std::string text = Text(v);
    mpz_clear(v);
    return text;
}

// pack_binary a b -> the wide numbers a and b packed into limbs, read back
ProbeResults RunPackBinary(const ProbeArgs& a) {
    BinaryNumber x, y;
    PackBinaryPair(ToWide(a[0]), ToWide(a[1]), x, y);
    return {Text(x), Text(y), std::to_string(x.length), std::to_string(y.length)};
}
const ProbeCommand packBinary("pack_binary", 2, RunPackBinary);

// unpack_binary x -> x unpacked into words, read back, or the refusal
ProbeResults RunUnpackBinary(const ProbeArgs& a) {
    WideNumber w;
    UnpackBinary(ToBinary(a[0]), w);
    return {Text(w), std::to_string(w.length)};
}
const ProbeCommand unpackBinary("unpack_binary", 1, RunUnpackBinary);

// combine_binary x y a b c d -> a*x + b*y, c*x + d*y, or the refusal
ProbeResults RunCombineBinary(const ProbeArgs& a) {
    BinaryNumber x = ToBinary(a[0]);
    BinaryNumber y = ToBinary(a[1]);
    CombineBinary(x, y, Cofactors{ToSigned(a[2]), ToSigned(a[3]), ToSigned(a[4]), ToSigned(a[5])});
    return {Text(x), Text(y)};
}
const ProbeCommand combineBinary("combine_binary", 6, RunCombineBinary);

// subtract_multiple x y q -> x - q*y, or the refusal
ProbeResults RunSubtractMultiple(const ProbeArgs& a) {
    BinaryNumber x = ToBinary(a[0]);
    SubtractMultiple(x, ToBinary(a[1]), ToWord64(a[2]));
    return {Text(x)};
}
const ProbeCommand subtractMultiple("subtract_multiple", 3, RunSubtractMultiple);

// take_remainder x y q -> x mod y for q*y <= x < (q + 2)*y, or the refusal
ProbeResults RunTakeRemainder(const ProbeArgs& a) {
    BinaryNumber x = ToBinary(a[0]);
    TakeRemainder(x, ToBinary(a[1]), ToWord64(a[2]));
    return {Text(x)};
}
const ProbeCommand takeRemainder("take_remainder", 3, RunTakeRemainder);

}  // namespace
