// The reduction's arithmetic in process, lowterms beside GMP: the common
// divisor and the run's two quotients on records (GreatestCommonDivisor, then
// DivideExactly twice, as the run does), against mpz_gcd and two mpz_divexact
// on the same values; text conversion is left out on both sides.
//
// A run of the program starts cold: the branch predictor has not seen its
// input. So the benchmarks that count go round a set of distinct pairs, one
// pair a call, in turn, and report the time per reduction:
//   BM_ReduceCold/PROGRAM/SET            the sets of bench/arith.sh
//   BM_ReduceGrowth/PROGRAM/KIND/DIGITS  random and Fibonacci pairs size by
//                                        size (bench/arith_growth.sh)
//   BM_Reduce/PROGRAM/INPUT              one input replayed: the warm case,
//                                        better than any run gets
// PROGRAM is lowterms or gmp; both go round the same pairs in the same order.
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "inputs.h"
#include "oracle.h"
#include "run/run.h"

namespace {

// Pairs per set: enough that the predictor cannot learn one input's branches.
constexpr size_t SetPairs = 64;

// The pairs of a set, as records for lowterms and as GMP's numbers, both read
// from the same decimal text.
struct PairSet {
    size_t count = 0;
    BigNumber numer[SetPairs];
    BigNumber denom[SetPairs];
    mpz_t gmpNumer[SetPairs];
    mpz_t gmpDenom[SetPairs];
};

// Stops the benchmark program when lowterms and GMP do not reduce a pair
// alike: every benchmark then times the same job on both sides.
void CheckAlike(const std::string& name, const PairSet& set) {
    mpz_t g, q, mine;
    mpz_inits(g, q, mine, nullptr);
    for (size_t i = 0; i < set.count; ++i) {
        BigNumber common, quot;
        GreatestCommonDivisor(set.numer[i], set.denom[i], common);
        mpz_gcd(g, set.gmpNumer[i], set.gmpDenom[i]);
        ToMpz(common, mine);
        bool alike = mpz_cmp(mine, g) == 0;
        for (const auto* side : {&set.numer[i], &set.denom[i]}) {
            DivideExactly(*side, common, quot);
            mpz_divexact(q, side == &set.numer[i] ? set.gmpNumer[i] : set.gmpDenom[i], g);
            ToMpz(quot, mine);
            alike = alike && mpz_cmp(mine, q) == 0;
        }
        if (!alike) {
            std::fprintf(stderr, "%s: lowterms and GMP disagree on pair %zu\n", name.c_str(), i);
            std::abort();
        }
    }
    mpz_clears(g, q, mine, nullptr);
}

// The set of that name, made from its pairs the first time it is asked for
// (so that listing the benchmarks makes none) and checked with CheckAlike.
const PairSet& Set(const std::string& name, const std::function<std::vector<InputPair>()>& pairs) {
    static std::map<std::string, std::unique_ptr<PairSet>> made;
    auto& set = made[name];
    if (set) return *set;
    const std::vector<InputPair> text = pairs();
    if (text.empty() || text.size() > SetPairs) {
        std::fprintf(stderr, "%s: %zu pairs\n", name.c_str(), text.size());
        std::abort();
    }
    set = std::make_unique<PairSet>();
    set->count = text.size();
    for (size_t i = 0; i < set->count; ++i) {
        mpz_init_set_str(set->gmpNumer[i], text[i].numer.c_str(), 10);
        mpz_init_set_str(set->gmpDenom[i], text[i].denom.c_str(), 10);
        set->numer[i] = FromMpz(set->gmpNumer[i]);
        set->denom[i] = FromMpz(set->gmpDenom[i]);
    }
    CheckAlike(name, *set);
    return *set;
}

// One reduction a call, the pairs in turn.
void ReduceLowterms(benchmark::State& state, const PairSet& set) {
    BigNumber g, q;
    size_t i = 0;
    for (auto _ : state) {
        GreatestCommonDivisor(set.numer[i], set.denom[i], g);
        DivideExactly(set.numer[i], g, q);
        benchmark::DoNotOptimize(q);
        DivideExactly(set.denom[i], g, q);
        benchmark::DoNotOptimize(q);
        i = i + 1 == set.count ? 0 : i + 1;
    }
    state.counters["pairs"] = static_cast<double>(set.count);
}

void ReduceGmp(benchmark::State& state, const PairSet& set) {
    mpz_t g, q;
    mpz_inits(g, q, nullptr);
    size_t i = 0;
    for (auto _ : state) {
        mpz_gcd(g, set.gmpNumer[i], set.gmpDenom[i]);
        mpz_divexact(q, set.gmpNumer[i], g);
        benchmark::DoNotOptimize(q);
        mpz_divexact(q, set.gmpDenom[i], g);
        benchmark::DoNotOptimize(q);
        i = i + 1 == set.count ? 0 : i + 1;
    }
    mpz_clears(g, q, nullptr);
    state.counters["pairs"] = static_cast<double>(set.count);
}

// BM_NAME/lowterms/SET beside BM_NAME/gmp/SET.
void RegisterBoth(const std::string& name, const std::string& set,
                  std::function<std::vector<InputPair>()> pairs) {
    const std::string key = name + "/" + set;
    benchmark::RegisterBenchmark(
        ("BM_" + name + "/lowterms/" + set).c_str(),
        [key, pairs](benchmark::State& state) { ReduceLowterms(state, Set(key, pairs)); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(
        ("BM_" + name + "/gmp/" + set).c_str(),
        [key, pairs](benchmark::State& state) { ReduceGmp(state, Set(key, pairs)); })
        ->Unit(benchmark::kMicrosecond);
}

// The sizes of the growth series, 1 to 1,016 digits.
constexpr size_t GrowthDigits[] = {1,  2,   3,   4,   6,   8,   12,  16,  17,  20,  24,  32,  48,
                                   64, 100, 128, 200, 256, 300, 400, 508, 600, 700, 800, 900, 1016};

[[maybe_unused]] const bool kReductionsRegistered = [] {
    // The cold sets, each of 64 distinct pairs from its own fixed seed.
    RegisterBoth("ReduceCold", "fibonacci-1016", [] { return FibonacciSet(1016, SetPairs); });
    RegisterBoth("ReduceCold", "fibonacci-508", [] { return FibonacciSet(508, SetPairs); });
    RegisterBoth("ReduceCold", "random-1016", [] { return RandomSet(1016, 1016, SetPairs, 1); });
    RegisterBoth("ReduceCold", "factor-1016", [] { return FactorSet(501, 515, SetPairs, 2); });
    RegisterBoth("ReduceCold", "random-1-4", [] { return RandomSet(1, 4, SetPairs, 3); });
    RegisterBoth("ReduceCold", "random-17", [] { return RandomSet(17, 17, SetPairs, 4); });
    RegisterBoth("ReduceCold", "random-100", [] { return RandomSet(100, 100, SetPairs, 5); });
    for (const size_t digits : GrowthDigits) {
        const std::string size = std::to_string(digits);
        RegisterBoth("ReduceGrowth", "random/" + size,
                     [digits] { return RandomSet(digits, digits, SetPairs, 1000 + digits); });
        RegisterBoth("ReduceGrowth", "fibonacci/" + size,
                     [digits] { return FibonacciSet(digits, SetPairs); });
    }
    // One input each, replayed: the three parity classes of the longest
    // Fibonacci chains at 1,016 and 508 digits, two numbers with a common
    // factor of half their length, and two shorter chains.
    const auto one = [](std::function<InputPair()> pair) {
        return [pair] { return std::vector<InputPair>{pair()}; };
    };
    RegisterBoth("Reduce", "worst", one([] { return FibonacciPair(1016, 0); }));
    RegisterBoth("Reduce", "worst-1", one([] { return FibonacciPair(1016, 1); }));
    RegisterBoth("Reduce", "worst-2", one([] { return FibonacciPair(1016, 2); }));
    RegisterBoth("Reduce", "factor", one(FactorPair));
    RegisterBoth("Reduce", "half", one([] { return FibonacciPair(508, 0); }));
    RegisterBoth("Reduce", "half-1", one([] { return FibonacciPair(508, 1); }));
    RegisterBoth("Reduce", "half-2", one([] { return FibonacciPair(508, 2); }));
    RegisterBoth("Reduce", "fibonacci-16", one([] { return FibonacciPair(16); }));
    RegisterBoth("Reduce", "fibonacci-100", one([] { return FibonacciPair(100); }));
    return true;
}();

}  // namespace
