// Test-only: the reductions of one cold set of bench/arith.sh in a plain
// loop, for profilers (perf, callgrind, cachegrind), which need a known count
// of reductions and nothing else in the process's time.
//   reduce_loop SET COUNT [gmp]
//   reduce_loop --list          (the sets' names, one a line)
// Makes the set's records (or GMP's numbers), then runs COUNT reductions,
// going round the set's pairs in turn: GreatestCommonDivisor and two
// DivideExactly, or mpz_gcd and two mpz_divexact. Prints the time per
// reduction. A profile's cost per reduction is the difference between two
// counts divided by the difference of COUNT, which takes the set-up out.
#include <gmp.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "inputs.h"
#include "oracle.h"
#include "run/run.h"

namespace {

BigNumber gNumer[MostSetPairs];
BigNumber gDenom[MostSetPairs];
mpz_t gGmpNumer[MostSetPairs];
mpz_t gGmpDenom[MostSetPairs];

// Called through these, the routines stay out of line, as in the program and
// the benchmarks, rather than inlined into the loop: a profile then shows
// the code that they run.
void (*volatile gGcd)(const BigNumber&, const BigNumber&, BigNumber&) = GreatestCommonDivisor;
void (*volatile gDivide)(const BigNumber&, const BigNumber&, BigNumber&) = DivideExactly;

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const NamedSet& s : ColdSets()) std::printf("%s\n", s.name);
        return 0;
    }
    const NamedSet* set = nullptr;
    if (argc >= 3) {
        for (const NamedSet& s : ColdSets()) {
            if (s.name == std::string(argv[1])) set = &s;
        }
    }
    const bool gmp = argc == 4 && std::strcmp(argv[3], "gmp") == 0;
    if (set == nullptr || (argc == 4 && !gmp) || argc > 4) {
        std::fprintf(stderr, "usage: reduce_loop SET COUNT [gmp]; SET one of");
        for (const NamedSet& s : ColdSets()) std::fprintf(stderr, " %s", s.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    const long count = std::atol(argv[2]);
    const std::vector<InputPair> pairs = set->pairs();
    const size_t n = pairs.size();
    if (n == 0 || n > MostSetPairs) {
        std::fprintf(stderr, "%s: %zu pairs, where 1 to %zu fit\n", set->name, n, MostSetPairs);
        return 2;
    }
    for (size_t i = 0; i < n; ++i) {
        mpz_init_set_str(gGmpNumer[i], pairs[i].numer.c_str(), 10);
        mpz_init_set_str(gGmpDenom[i], pairs[i].denom.c_str(), 10);
        gNumer[i] = FromMpz(gGmpNumer[i]);
        gDenom[i] = FromMpz(gGmpDenom[i]);
    }
    mpz_t g, q;
    mpz_inits(g, q, nullptr);
    BigNumber common, quot;
    uint64_t check = 0;  // uses every result, so that none is left out
    const auto start = std::chrono::steady_clock::now();
    size_t at = 0;
    for (long k = 0; k < count; ++k) {
        if (gmp) {
            mpz_gcd(g, gGmpNumer[at], gGmpDenom[at]);
            mpz_divexact(q, gGmpNumer[at], g);
            check += mpz_getlimbn(q, 0);
            mpz_divexact(q, gGmpDenom[at], g);
            check += mpz_getlimbn(q, 0);
        } else {
            gGcd(gNumer[at], gDenom[at], common);
            gDivide(gNumer[at], common, quot);
            check += static_cast<uint16_t>(quot.word[1]);
            gDivide(gDenom[at], common, quot);
            check += static_cast<uint16_t>(quot.word[1]);
        }
        at = at + 1 == n ? 0 : at + 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s %s: %ld reductions, %.3f us each (check %llu)\n", set->name,
                gmp ? "gmp" : "lowterms", count, count > 0 ? seconds * 1e6 / count : 0.0,
                static_cast<unsigned long long>(check));
    mpz_clears(g, q, nullptr);
    return 0;
}
