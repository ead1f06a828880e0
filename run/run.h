// The reduction driver: Euclid's algorithm and the program's whole run.
#pragma once

#include "bignum/bignum.h"

// The files of a run, relative to the current directory.
constexpr const char* InputName = "lowterms.out";
constexpr const char* OutputName = "lowterms.2";

// g := gcd(a, b); gcd(0, 0) is the canonical zero. g is a different record
// from a and b, which are not modified. Takes most of Euclid's steps on the
// leading limbs and applies them to the whole values in one pass.
void GreatestCommonDivisor(const BigNumber& a, const BigNumber& b, BigNumber& g);

// The same divisor by Euclid's loop of whole divisions, one per step; kept as
// the reference the fast divisor is tested against.
void GreatestCommonDivisorPlain(const BigNumber& a, const BigNumber& b, BigNumber& g);

// The program: reads InputName, writes the fraction in lowest terms to
// OutputName, and returns normally only when every file call succeeded.
void ReductionRun();
