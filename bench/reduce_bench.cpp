// The reduction's arithmetic in process, lowterms beside GMP: the common
// divisor and the run's two quotients on records (GreatestCommonDivisor, then
// DivideExactly twice, as the run does), against mpz_gcd and two mpz_divexact
// on the same values; text conversion is left out on both sides.
//
// A run of the program starts cold: the branch predictor has not seen its
// input. So the benchmarks that count go round a set of distinct pairs, one
// pair a reduction, in turn:
//   BM_ReduceCold/SET            the sets of bench/arith.sh
//   BM_ReduceGrowth/KIND/DIGITS  random and Fibonacci pairs size by size
//                                (bench/arith_growth.sh)
//   BM_ExactCold/SET             the two quotients alone (DivideExactly twice
//                                by the common divisor, found beforehand,
//                                against two mpz_divexact)
// Each times lowterms and GMP in alternate rounds on the same pairs, in the
// same order, and reports both times per reduction and their ratio as the
// counters lowterms_us, gmp_us and ratio. Beside them, one program at a time:
//   BM_Reduce/PROGRAM/INPUT      one input replayed: the warm case, better
//                                than any run gets (PROGRAM lowterms or gmp)
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <chrono>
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

// The pairs of a set, as records for lowterms and as GMP's numbers, both read
// from the same decimal text.
struct PairSet {
    size_t count = 0;
    BigNumber numer[MostSetPairs];
    BigNumber denom[MostSetPairs];
    mpz_t gmpNumer[MostSetPairs];
    mpz_t gmpDenom[MostSetPairs];
    // Each pair's greatest common divisor, for the benchmarks of the
    // quotients alone.
    BigNumber common[MostSetPairs];
    mpz_t gmpCommon[MostSetPairs];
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
    if (text.empty() || text.size() > MostSetPairs) {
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
        mpz_init(set->gmpCommon[i]);
        mpz_gcd(set->gmpCommon[i], set->gmpNumer[i], set->gmpDenom[i]);
        set->common[i] = FromMpz(set->gmpCommon[i]);
    }
    CheckAlike(name, *set);
    return *set;
}

// Reductions per round: a round of lowterms and one of GMP are timed in turn,
// so that both meet the machine in the same state and their ratio is taken
// from times a few microseconds apart.
constexpr int RoundReductions = 256;

// RoundReductions reductions by lowterms, from pair `at` on, in turn; returns
// the next pair and adds the seconds taken to `seconds`.
size_t RoundLowterms(const PairSet& set, size_t at, double& seconds) {
    BigNumber g, q;
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < RoundReductions; ++k) {
        GreatestCommonDivisor(set.numer[at], set.denom[at], g);
        DivideExactly(set.numer[at], g, q);
        benchmark::DoNotOptimize(q);
        DivideExactly(set.denom[at], g, q);
        benchmark::DoNotOptimize(q);
        at = at + 1 == set.count ? 0 : at + 1;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return at;
}

// The same by GMP, into g and q.
size_t RoundGmp(const PairSet& set, size_t at, mpz_t g, mpz_t q, double& seconds) {
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < RoundReductions; ++k) {
        mpz_gcd(g, set.gmpNumer[at], set.gmpDenom[at]);
        mpz_divexact(q, set.gmpNumer[at], g);
        benchmark::DoNotOptimize(q);
        mpz_divexact(q, set.gmpDenom[at], g);
        benchmark::DoNotOptimize(q);
        at = at + 1 == set.count ? 0 : at + 1;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return at;
}

// The two quotients alone, by the common divisor found beforehand: by
// lowterms, then by GMP (g unused), as the two rounds above.
size_t RoundExactLowterms(const PairSet& set, size_t at, double& seconds) {
    BigNumber q;
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < RoundReductions; ++k) {
        DivideExactly(set.numer[at], set.common[at], q);
        benchmark::DoNotOptimize(q);
        DivideExactly(set.denom[at], set.common[at], q);
        benchmark::DoNotOptimize(q);
        at = at + 1 == set.count ? 0 : at + 1;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return at;
}

size_t RoundExactGmp(const PairSet& set, size_t at, mpz_t /*g*/, mpz_t q, double& seconds) {
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < RoundReductions; ++k) {
        mpz_divexact(q, set.gmpNumer[at], set.gmpCommon[at]);
        benchmark::DoNotOptimize(q);
        mpz_divexact(q, set.gmpDenom[at], set.gmpCommon[at]);
        benchmark::DoNotOptimize(q);
        at = at + 1 == set.count ? 0 : at + 1;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return at;
}

// Each iteration a round of each program (Mine and Theirs, the rounds above),
// the first of the two alternating; each goes round the set on its own. The
// counters give each one's time per reduction (µs) and their ratio.
template <size_t (*Mine)(const PairSet&, size_t, double&),
          size_t (*Theirs)(const PairSet&, size_t, mpz_t, mpz_t, double&)>
void Alternate(benchmark::State& state, const PairSet& set) {
    mpz_t g, q;
    mpz_inits(g, q, nullptr);
    double mine = 0;
    double theirs = 0;
    size_t atMine = 0;
    size_t atTheirs = 0;
    bool gmpFirst = false;
    for (auto _ : state) {
        if (gmpFirst) atTheirs = Theirs(set, atTheirs, g, q, theirs);
        atMine = Mine(set, atMine, mine);
        if (!gmpFirst) atTheirs = Theirs(set, atTheirs, g, q, theirs);
        gmpFirst = !gmpFirst;
    }
    mpz_clears(g, q, nullptr);
    const auto perReduction = [](double seconds) {
        return benchmark::Counter(seconds * 1e6 / RoundReductions,
                                  benchmark::Counter::kAvgIterations);
    };
    state.counters["lowterms_us"] = perReduction(mine);
    state.counters["gmp_us"] = perReduction(theirs);
    state.counters["ratio"] = mine / theirs;
    state.counters["pairs"] = static_cast<double>(set.count);
}

// One input replayed by one program, one reduction an iteration: the warm
// case, where the predictor learns the input's every branch. (Rounds of the
// other program in between would take some of that away.)
void ReplayLowterms(benchmark::State& state, const PairSet& set) {
    BigNumber g, q;
    for (auto _ : state) {
        GreatestCommonDivisor(set.numer[0], set.denom[0], g);
        DivideExactly(set.numer[0], g, q);
        benchmark::DoNotOptimize(q);
        DivideExactly(set.denom[0], g, q);
        benchmark::DoNotOptimize(q);
    }
}

void ReplayGmp(benchmark::State& state, const PairSet& set) {
    mpz_t g, q;
    mpz_inits(g, q, nullptr);
    for (auto _ : state) {
        mpz_gcd(g, set.gmpNumer[0], set.gmpDenom[0]);
        mpz_divexact(q, set.gmpNumer[0], g);
        benchmark::DoNotOptimize(q);
        mpz_divexact(q, set.gmpDenom[0], g);
        benchmark::DoNotOptimize(q);
    }
    mpz_clears(g, q, nullptr);
}

// BM_Reduce/lowterms/INPUT beside BM_Reduce/gmp/INPUT.
void RegisterReplay(const std::string& input, std::function<InputPair()> pair) {
    const std::string key = "Reduce/" + input;
    const auto pairs = [pair] { return std::vector<InputPair>{pair()}; };
    benchmark::RegisterBenchmark(
        ("BM_Reduce/lowterms/" + input).c_str(),
        [key, pairs](benchmark::State& state) { ReplayLowterms(state, Set(key, pairs)); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_Reduce/gmp/" + input).c_str(), [key, pairs](
                                                                         benchmark::State& state) {
        ReplayGmp(state, Set(key, pairs));
    })->Unit(benchmark::kMicrosecond);
}

// The two ways of timing a set: the whole reduction, and the quotients alone.
constexpr auto Reductions = Alternate<RoundLowterms, RoundGmp>;
constexpr auto Quotients = Alternate<RoundExactLowterms, RoundExactGmp>;

// BM_NAME/SET: lowterms and GMP on the pairs of the set, timed by `time`.
void Register(const std::string& name, const std::string& set,
              std::function<std::vector<InputPair>()> pairs,
              void (*time)(benchmark::State&, const PairSet&) = Reductions) {
    const std::string key = name + "/" + set;
    benchmark::RegisterBenchmark(("BM_" + key).c_str(), [key, pairs,
                                                         time](benchmark::State& state) {
        time(state, Set(key, pairs));
    })->Unit(benchmark::kMicrosecond);
}

// The sizes of the growth series, 1 to 1,016 digits.
constexpr size_t GrowthDigits[] = {1,   2,   3,   4,   6,   8,   12,  16,  17,  20,
                                   24,  32,  33,  36,  38,  40,  48,  64,  100, 128,
                                   200, 256, 300, 400, 508, 600, 700, 800, 900, 1016};

[[maybe_unused]] const bool kReductionsRegistered = [] {
    for (const NamedSet& set : ColdSets()) Register("ReduceCold", set.name, set.pairs);
    for (const NamedSet& set : ColdSets()) Register("ExactCold", set.name, set.pairs, Quotients);
    for (const size_t digits : GrowthDigits) {
        const std::string size = std::to_string(digits);
        Register("ReduceGrowth", "random/" + size,
                 [digits] { return RandomSet(digits, digits, RandomSetPairs, 1000 + digits); });
        Register("ReduceGrowth", "fibonacci/" + size,
                 [digits] { return FibonacciSet(digits, FibonacciSetPairs); });
    }
    // One input each, replayed: the three parity classes of the longest
    // Fibonacci chains at 1,016 and 508 digits, two numbers with a common
    // factor of half their length, and two shorter chains.
    RegisterReplay("worst", [] { return FibonacciPair(1016, 0); });
    RegisterReplay("worst-1", [] { return FibonacciPair(1016, 1); });
    RegisterReplay("worst-2", [] { return FibonacciPair(1016, 2); });
    RegisterReplay("factor", FactorPair);
    RegisterReplay("half", [] { return FibonacciPair(508, 0); });
    RegisterReplay("half-1", [] { return FibonacciPair(508, 1); });
    RegisterReplay("half-2", [] { return FibonacciPair(508, 2); });
    RegisterReplay("fibonacci-16", [] { return FibonacciPair(16); });
    RegisterReplay("fibonacci-100", [] { return FibonacciPair(100); });
    return true;
}();

}  // namespace
