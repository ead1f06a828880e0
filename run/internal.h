// Internal to the reduction driver: the common divisor's finish in 64-bit
// and 128-bit words, and the plain references, for the tests, fuzzers and benchmarks.
#pragma once

#include <cstdint>

#include "bignum/internal.h"
#include "run/run.h"

// The same divisor by Euclid's loop of whole divisions, one per step, ending
// with g := x + y: the reference the fast divisor is tested against. Operands
// of at most OperandLimbs limbs (the sum's limit).
void GreatestCommonDivisorPlain(const BigNumber& a, const BigNumber& b, BigNumber& g);

// gcd(u, v) for any 64-bit values (0 when both are 0), by the binary steps:
// subtractions and shifts, no division (run/gcd.cpp). The common divisor
// finishes with it.
uint64_t GcdOfWords(uint64_t u, uint64_t v);

// The same by Euclid's steps, each remainder by a division unless the
// quotient is 1: the reference GcdOfWords is tested against.
uint64_t GcdOfWordsPlain(uint64_t u, uint64_t v);

// gcd(u, v) for any 128-bit values (0 when both are 0), by the same binary
// steps in 128-bit words until both are below 2^64, then GcdOfWords. The
// common divisor finishes with it below 2^128; its references are
// Euclid's steps on records (GreatestCommonDivisorPlain) and GMP.
Uint128 GcdOfDoubleWords(Uint128 u, Uint128 v);

// The matrix of as many of Euclid's steps on the working values u >= v (u
// of at least two words) as their window proves, taken the quick way or by
// a division each; false when it proves none. What each pass of the common
// divisor combines, for the tests.
bool ProveWindowSteps(const WideNumber& u, const WideNumber& v, bool divided, Cofactors& m);

// The window of the working values u >= v (u of at least two words) as each
// pass of the common divisor takes it: U and V, and whether they are u and v
// themselves (true) or u and v divided by a power of ten. For the tests.
bool TakeWindowOf(const WideNumber& u, const WideNumber& v, Uint128& U, Uint128& V);

// The same for the binary working values u >= v, u of at least three limbs:
// the window U = floor(u/2^s), V = floor(v/2^s) with 2^125 <= U < 2^126,
// and whether it is exact (never). For the tests.
bool BinaryWindowOf(const BinaryNumber& u, const BinaryNumber& v, Uint128& U, Uint128& V);

// The matrix of Euclid's steps that the binary window of u >= v proves, as
// the loop in the binary form takes it; false when it proves none. For the
// tests.
bool ProveBinaryWindowSteps(const BinaryNumber& u, const BinaryNumber& v, bool divided,
                            Cofactors& m);
