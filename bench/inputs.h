// Test-only: the benchmarks' inputs, as decimal text, made the same way by
// make_inputs (for whole runs) and by the microbenchmarks (in process).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct InputPair {
    std::string numer;
    std::string denom;
};

// F(n-1-down) and F(n-down) for the largest Fibonacci number F(n) within
// digits: down = 0 is the longest chain of Euclid's steps for that size, and
// down = 0, 1, 2 are its three parity classes (even-odd, odd-odd, odd-even
// at 1,016 and 508 digits).
InputPair FibonacciPair(size_t digits, int down = 0);

// Two 1,016-digit numbers with a common factor of 500 digits, from a fixed
// seed.
InputPair FactorPair();

// ---- sets of distinct pairs, for benchmarks that start cold ----
//
// Every random digit is the next output of std::mt19937_64, whose sequence
// the C++ standard fixes, reduced modulo 10 (modulo 9, plus 1, for a leading
// digit): the same seed gives the same pairs on every platform and library.

// FibonacciPair(digits, down) for down = 0 .. count - 1: the count largest
// pairs of consecutive Fibonacci numbers within digits, or all of them from
// F(1)/F(2) = 1/1 up when there are fewer. Any count of 3 or more consecutive
// ones holds all three parity classes.
std::vector<InputPair> FibonacciSet(size_t digits, size_t count);

// count pairs of random numbers, each of low to high digits (its length drawn
// first, uniformly, then its digits; never 0), from the seed.
std::vector<InputPair> RandomSet(size_t low, size_t high, size_t count, uint64_t seed);

// count pairs of a random number of large digits and one of low to high
// digits (its length drawn uniformly), from the seed: numbers far apart in
// size, as a long fraction over a short denominator.
std::vector<InputPair> LopsidedSet(size_t large, size_t low, size_t high, size_t count,
                                   uint64_t seed);

// count pairs g*x and g*y, each with its own g of factor digits and coprime x
// and y of rest digits, so that g is their greatest common divisor: pairs of
// factor + rest or factor + rest - 1 digits, from the seed.
std::vector<InputPair> FactorSet(size_t factor, size_t rest, size_t count, uint64_t seed);

// Pairs in a cold set of random numbers (fewer distinct ones where the
// digits allow fewer, as at 1 digit): enough that the processor learns none
// of their outcomes as the benchmark goes round them. Measured on random
// 100-digit pairs: going round 64, GMP takes about half the time it takes on
// 1,024 or 4,096, and lowterms about four fifths; from 1,024 pairs up both
// times stay within a few hundredths. It is the count of distinct inputs
// that tells, not the memory they take: 64 pairs laid out 16 times over, in
// as much memory as 1,024, keep GMP at its time on 64, and 1,024 pairs laid
// out 16 times over, beyond the second-level cache, at its time on 1,024.
// This machine has no counter of mispredicted branches, so that it is the
// branch predictor that learns is inferred, not counted.
constexpr size_t RandomSetPairs = 1024;
// Pairs in a cold set of consecutive Fibonacci numbers: 64 already span the
// 13 digits below the length, and a larger set would reach shorter numbers.
// Their quotients are all 1, and they teach the processor little: on the
// 508-digit set, going round 16 pairs rather than 64 saves GMP about 4% of
// its time and lowterms about 2%.
constexpr size_t FibonacciSetPairs = 64;
// The most pairs of any set, for storage sized to hold one.
constexpr size_t MostSetPairs = RandomSetPairs;
static_assert(FibonacciSetPairs <= MostSetPairs);

// The cold sets of bench/arith.sh, in its order, each from its own fixed
// seed: RandomSetPairs pairs, or FibonacciSetPairs for the Fibonacci sets.
struct NamedSet {
    const char* name;
    std::vector<InputPair> (*pairs)();
};
const std::vector<NamedSet>& ColdSets();
