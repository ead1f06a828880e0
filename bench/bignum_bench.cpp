// Microbenchmarks of the arithmetic: reading numbers, division by operand
// lengths, and the common divisor of consecutive Fibonacci numbers (the
// longest chain of Euclid steps), so the growth of each cost can be read off.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>

#include "oracle.h"
#include "run/run.h"

namespace {

// An in-memory "lowterms.out" served through the file-call table.
std::string gText;
size_t gAt;

int MemoryOpen(const char*, int, mode_t) {
    gAt = 0;
    return 3;
}
ssize_t MemoryRead(int, void* buf, size_t count) {
    const size_t take = std::min(count, gText.size() - gAt);
    std::memcpy(buf, gText.data() + gAt, take);
    gAt += take;
    return static_cast<ssize_t>(take);
}
int MemoryClose(int) { return 0; }
int MemoryStat(int, struct stat* info) {
    *info = {};
    info->st_mode = S_IFREG;
    return 0;
}

BigNumber Random(std::mt19937_64& rng, int limbs) {
    BigNumber n;
    MakeZero(n);
    for (int i = 1; i <= limbs; ++i) n.word[i] = static_cast<int16_t>(rng() % LimbBase);
    if (n.word[limbs] == 0) n.word[limbs] = 1;
    n.word[0] = static_cast<int16_t>(limbs);
    return n;
}

void BM_ReadNumber(benchmark::State& state) {
    const FileCalls saved = gFileCalls;
    // Every call the input stream makes is served from memory: a table built
    // whole, so a call added to the table cannot be left to the real one.
    gFileCalls = FileCalls{MemoryOpen, MemoryRead, saved.write, MemoryClose,
                           MemoryStat, saved.ftruncate, saved.exit};
    gText.assign(static_cast<size_t>(state.range(0)), '7');
    gText += "\r\n";
    RunInput in;
    BigNumber n;
    for (auto _ : state) {
        OpenInput(in, "lowterms.out");
        ReadNumber(in, n);
        CloseInput(in);
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    gFileCalls = saved;
}
BENCHMARK(BM_ReadNumber)->Arg(4)->Arg(16)->Arg(64)->Arg(256)->Arg(1016);

void BM_DivMod(benchmark::State& state) {
    std::mt19937_64 rng(42);
    const BigNumber p = Random(rng, static_cast<int>(state.range(0)));
    const BigNumber q = Random(rng, static_cast<int>(state.range(1)));
    BigNumber quot, rem;
    for (auto _ : state) {
        DivMod(p, q, quot, rem);
        benchmark::DoNotOptimize(rem);
    }
}
BENCHMARK(BM_DivMod)
    ->ArgsProduct({{16, 64, 254}, {1, 4, 16}})
    ->Args({64, 64})
    ->Args({254, 64})
    ->Args({254, 127})
    ->Args({254, 254});

// The common divisor of consecutive Fibonacci numbers of about range(0)
// digits, by the given routine.
template <void (*Gcd)(const BigNumber&, const BigNumber&, BigNumber&)>
void BM_GcdFibonacci(benchmark::State& state) {
    // The consecutive pair whose larger member has about range(0) digits.
    mpz_t a, b;
    mpz_inits(a, b, nullptr);
    unsigned long n = 2;
    do {
        mpz_fib2_ui(b, a, ++n);
    } while (mpz_sizeinbase(b, 10) < static_cast<size_t>(state.range(0)));
    if (MpzString(b).size() > static_cast<size_t>(state.range(0))) mpz_fib2_ui(b, a, --n);
    const BigNumber x = FromMpz(a), y = FromMpz(b);
    mpz_clears(a, b, nullptr);
    BigNumber g;
    for (auto _ : state) {
        Gcd(x, y, g);
        benchmark::DoNotOptimize(g);
    }
    state.counters["fibonacci_index"] = static_cast<double>(n);
}
void FibonacciSizes(benchmark::internal::Benchmark* b) {
    for (int digits : {100, 200, 400, 800, 1016}) b->Arg(digits);
    b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_GcdFibonacci<GreatestCommonDivisor>)->Apply(FibonacciSizes);
BENCHMARK(BM_GcdFibonacci<GreatestCommonDivisorPlain>)->Apply(FibonacciSizes);

void BM_CombineNumbers(benchmark::State& state) {
    std::mt19937_64 rng(42);
    const BigNumber x = Random(rng, static_cast<int>(state.range(0)));
    BigNumber y = x;
    y.word[1] = static_cast<int16_t>(y.word[1] / 2);  // y < x
    const Cofactors m{1, -1, 0, 1};  // x - y and y: the cost does not depend on the values
    BigNumber u, v;
    for (auto _ : state) {
        CombineNumbers(x, y, m, u, v);
        benchmark::DoNotOptimize(u);
    }
}
BENCHMARK(BM_CombineNumbers)->Arg(16)->Arg(64)->Arg(254);

}  // namespace

BENCHMARK_MAIN();
