// GMP as an independent oracle for records: conversions that go limb by limb
// through GMP's own arithmetic, and the canonical-form check. No test
// framework, so fuzzers and benchmarks use it too.
#pragma once

#include <gmp.h>

#include <string>

#include "bignum/bignum.h"

// A canonical record holding v; aborts if v needs more than MaxLimbs limbs.
BigNumber FromMpz(const mpz_t v);

// v := the value of n.
void ToMpz(const BigNumber& n, mpz_t v);

// Empty when n is canonical (length 1..255, limbs 0..9999, top limb not 0
// unless the value is zero, every word above the length 0); else what is not.
std::string CanonicalFault(const BigNumber& n);

// The decimal text of v.
std::string MpzString(const mpz_t v);
