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

// count pairs g*x and g*y, each with its own g of factor digits and coprime x
// and y of rest digits, so that g is their greatest common divisor: pairs of
// factor + rest or factor + rest - 1 digits, from the seed.
std::vector<InputPair> FactorSet(size_t factor, size_t rest, size_t count, uint64_t seed);

// The cold sets of bench/arith.sh, in its order, each of ColdSetPairs pairs
// from its own fixed seed.
constexpr size_t ColdSetPairs = 64;
struct NamedSet {
    const char* name;
    std::vector<InputPair> (*pairs)();
};
const std::vector<NamedSet>& ColdSets();
