// Microbenchmarks of the arithmetic: reading and writing numbers, division by
// operand lengths, the combination, and the common divisor of consecutive
// Fibonacci numbers (the longest chain of Euclid steps), so the growth of each
// cost can be read off. The whole reduction beside GMP is in reduce_bench.cpp.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "bignum/internal.h"
#include "oracle.h"
#include "run/internal.h"

namespace {

// An in-memory "lowterms.out" served through the file-call table.
std::string gText;
size_t gAt;

int MemoryOpen(const char*, FileHandle& file) {
    gAt = 0;
    file = 3;
    return 0;
}
int MemoryRead(FileHandle, void* buf, int count, int& got) {
    const size_t take = std::min(static_cast<size_t>(count), gText.size() - gAt);
    std::memcpy(buf, gText.data() + gAt, take);
    gAt += take;
    got = static_cast<int>(take);
    return 0;
}
int MemoryWrite(FileHandle, const void*, int count, int& stored) {
    stored = count;
    return 0;
}
int MemoryClose(FileHandle) { return 0; }
int MemoryIdentify(FileHandle, FileIdentity& id) {
    id = FileIdentity{1, 3, true, RegularFile, 0};
    return 0;
}
int MemoryEmpty(FileHandle) { return 0; }

// Every call the streams make is served from memory: a table built whole, so
// a call added to the table cannot be left to the real one.
const FileCalls MemoryCalls{MemoryOpen,
                            MemoryOpen,
                            MemoryRead,
                            MemoryWrite,
                            MemoryClose,
                            MemoryIdentify,
                            [](uint64_t, uint64_t& size) {
                                size = 0;
                                return 0;
                            },
                            MemoryEmpty,
                            [] { return FileHandle{1}; },
                            [](int) { std::abort(); }};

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
    gFileCalls = MemoryCalls;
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

void BM_CombineWords(benchmark::State& state) {
    std::mt19937_64 rng(42);
    const BigNumber n = Random(rng, static_cast<int>(state.range(0)));
    WideNumber x, y;
    PackNumber(n, x);
    y = x;
    y.word[0] /= 2;  // y < x
    // x := x and y := y: the cost does not depend on the values, and the
    // numbers stay the same from one round to the next.
    const Cofactors m{1, 0, 0, 1};
    for (auto _ : state) {
        CombineWords(x, y, m);
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_CombineWords)->Arg(16)->Arg(64)->Arg(254);

void BM_WriteNumber(benchmark::State& state) {
    std::mt19937_64 rng(42);
    const BigNumber n = Random(rng, static_cast<int>(state.range(0)));
    const FileCalls saved = gFileCalls;
    gFileCalls = MemoryCalls;
    RunOutput out{};  // an ordinary output: not verifying, nothing held
    out.file = 3;
    out.count = 0;
    for (auto _ : state) {
        WriteNumber(out, n);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0) * LimbDigits);
    gFileCalls = saved;
}
BENCHMARK(BM_WriteNumber)->Arg(1)->Arg(4)->Arg(64)->Arg(254);

}  // namespace

BENCHMARK_MAIN();
