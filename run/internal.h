// Internal to the reduction driver: the plain reference of the common
// divisor, for the tests, fuzzers and benchmarks.
#pragma once

#include "run/run.h"

// The same divisor by Euclid's loop of whole divisions, one per step, ending
// with g := x + y: the reference the fast divisor is tested against. Operands
// of at most OperandLimbs limbs (the sum's limit).
void GreatestCommonDivisorPlain(const BigNumber& a, const BigNumber& b, BigNumber& g);
