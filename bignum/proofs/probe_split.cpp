// Probes of both splits by the word base (bignum/internal.h): the checks in
// split.py run them on the solvers' sums.
#include "probe.h"

namespace {

const ProbeConstant constants[] = {
    {"WordBase", WordBase},         {"SplitShift", SplitShift},
    {"SplitBits", SplitBits},       {"SplitReciprocal", SplitReciprocal},
    {"ProductShift", ProductShift}, {"ProductBits", ProductBits},
};

// split_by_word s -> s div W, s mod W
ProbeResults RunSplitByWord(const ProbeArgs& a) {
    uint64_t low;
    const uint64_t q = SplitByWord(ToWord(a[0]), low);
    return {Text(q), Text(low)};
}
const ProbeCommand splitByWord("split_by_word", 1, RunSplitByWord);

// split_product s -> s div W, s mod W
ProbeResults RunSplitProduct(const ProbeArgs& a) {
    uint64_t low;
    const uint64_t q = SplitProduct(ToWord(a[0]), low);
    return {Text(q), Text(low)};
}
const ProbeCommand splitProduct("split_product", 1, RunSplitProduct);

// split_product_plus s carry -> (s + carry) div W, (s + carry) mod W
ProbeResults RunSplitProductPlus(const ProbeArgs& a) {
    uint64_t low;
    const uint64_t q = SplitProductPlus(ToWord(a[0]), ToWord64(a[1]), low);
    return {Text(q), Text(low)};
}
const ProbeCommand splitProductPlus("split_product_plus", 2, RunSplitProductPlus);

}  // namespace
