// Probes of the wide form's combination (bignum/wide.cpp): the checks in
// combine.py run it on the solvers' numbers and cofactors.
#include "bignum/wide.cpp"

#include "probe.h"

namespace {

const ProbeConstant constants[] = {
    {"CofactorLimit", CofactorLimit}, {"SmallCofactorLimit", SmallCofactorLimit},
    {"ProductBits", ProductBits},     {"CarryBias", CarryBias},
    {"CombineOffset", CombineOffset}, {"TopWordLimit", TopWordLimit},
};

// combine_words x y a b c d -> a*x + b*y, c*x + d*y, or the refusal
ProbeResults RunCombineWords(const ProbeArgs& a) {
    WideNumber x = ToWide(a[0]);
    WideNumber y = ToWide(a[1]);
    CombineWords(x, y, Cofactors{ToSigned(a[2]), ToSigned(a[3]), ToSigned(a[4]), ToSigned(a[5])});
    return {Text(x), Text(y)};
}
const ProbeCommand combineWords("combine_words", 6, RunCombineWords);

// pack_unpack n -> the record n packed into words and unpacked again
ProbeResults RunPackUnpack(const ProbeArgs& a) {
    WideNumber w;
    PackNumber(ToRecord(a[0]), w);
    BigNumber back;
    UnpackNumber(w, back);
    return {Text(w), Text(back)};
}
const ProbeCommand packUnpack("pack_unpack", 1, RunPackUnpack);

}  // namespace
