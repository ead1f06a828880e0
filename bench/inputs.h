// Test-only: the benchmarks' inputs, as decimal text, made the same way by
// make_inputs (for whole runs) and by the microbenchmarks (in process).
#pragma once

#include <cstddef>
#include <string>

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
