// The reduction driver: Euclid's algorithm and the program's whole run.
#pragma once

#include "bignum/bignum.h"

// The files of a run, relative to the current directory.
constexpr const char* InputName = "lowterms.out";
constexpr const char* OutputName = "lowterms.2";

// g := gcd(a, b) for any canonical records a and b (up to MaxLimbs limbs);
// gcd(0, 0) is the canonical zero. g is a different record from a and b,
// which are not modified.
void GreatestCommonDivisor(const BigNumber& a, const BigNumber& b, BigNumber& g);

// The program: reads InputName, writes the fraction in lowest terms to
// OutputName, and returns normally only when every file call succeeded.
void ReductionRun();
