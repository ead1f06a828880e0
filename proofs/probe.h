// The probe programs of the machine checks (proofs/lemma.py): each probe file
// includes one source of the arithmetic whole, internal routines and all, and
// registers commands that run them on the numbers a check gives. Test-only;
// the program never links a probe.
//
// Protocol: one command a line on standard input, "name arg ...", each
// argument a decimal integer; one reply a line on standard output: "ok" and
// the results, "refused CODE at SSSS:OOOO" when the routine ended the run
// through Fail, or "crashed ..." when it died. Each command runs in a forked
// child, so that neither a refusal nor a fault in the code ends the probe.
#pragma once

#include <gmp.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bignum/internal.h"

using ProbeArgs = std::vector<std::string>;
using ProbeResults = std::vector<std::string>;
using ProbeRun = ProbeResults (*)(const ProbeArgs& args);

// Adds a command of `arity` arguments (-1: any number); a probe file makes
// one static ProbeCommand for each.
struct ProbeCommand {
    ProbeCommand(const char* name, int arity, ProbeRun run);
};

// Adds named constants of the code to the reply of the command "constants".
struct ProbeConstant {
    ProbeConstant(const char* name, Uint128 value);
};

// Conversions between the protocol's decimal text and the code's forms.
Uint128 ToWord(const std::string& decimal);  // below 2^128
uint64_t ToWord64(const std::string& decimal);
int64_t ToSigned(const std::string& decimal);  // "-5" or "5", within 64 bits
std::string Text(Uint128 value);
std::string Text(const mpz_t value);
WideNumber ToWide(const std::string& decimal);  // canonical, at most WideWords words
std::string Text(const WideNumber& w);
BigNumber ToRecord(const std::string& decimal);  // canonical, at most MaxLimbs limbs
std::string Text(const BigNumber& n);

// The reply of an exhaustive run: "0 COUNT" when every one of COUNT inputs
// agreed, else "1" and what differed first.
ProbeResults Agreed(uint64_t count);
ProbeResults Differed(const std::string& what);
