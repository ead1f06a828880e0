// Big-number arithmetic for lowterms.
//
// Representation
// --------------
// A BigNumber is one fixed record of 256 signed 16-bit words:
//
//   word[0]         the length n, the number of limbs in use (1 .. MaxLimbs)
//   word[1 .. n]    the limbs, base LimbBase = 10000, least significant first
//   word[n+1 .. ]   always 0
//
// value = word[1] + word[2]*10000 + ... + word[n]*10000^(n-1)
//
// Canonical form, which every routine that builds a result keeps:
//   - every limb lies in 0 .. 9999;
//   - the top limb word[n] is not 0, except in the value zero;
//   - zero is the canonical zero: n = 1 and word[1] = 0 (length 0 is never
//     a valid number);
//   - every word above the length is 0. Routines read limbs above the
//     shorter operand's length and rely on finding 0 there, which is why a
//     result record is always zero-filled whole before it is built, and why
//     records are only ever copied whole (plain assignment does that).
//
// The record is how every number is stored and handed between routines.
// Inside a routine a number may be worked in wider words (bignum/internal.h),
// packed from its records once on entry and unpacked into records once on
// exit.
//
// Capacity: a record holds at most MaxLimbs = 255 limbs. AddNumbers and
// MulByDigit store a carry in the word above their operand's top limb, so
// their operands may have at most OperandLimbs = 254 limbs (1,016 decimal
// digits); an operand beyond that is refused through the failure report with
// code CodeArithmeticContract before anything is written, so no routine ever
// writes outside its record. Comparisons and DivMod take any record.
#pragma once

#include <cstdint>

#include "textio/textio.h"

constexpr int LimbBase = 10000;
constexpr int LimbDigits = 4;  // decimal digits per limb
constexpr int RecordWords = 256;
constexpr int MaxLimbs = 255;
constexpr int OperandLimbs = MaxLimbs - 1;
constexpr int OperandDigits = LimbDigits * OperandLimbs;  // 1,016

struct BigNumber {
    int16_t word[RecordWords];
};

// The three-way result of CompareShifted; callers test greater, less, equal.
enum CompareResult : int { cmpGreater = 0, cmpLess = 1, cmpEqual = 2 };

// Width to which every limb below the top one is padded when written: the
// length of the decimal text of 1000.
constexpr int PadWidth = 4;

// The reader's and the arithmetic's failure codes, CodeNoNumber,
// CodeNumberTooLong and CodeArithmeticContract, are defined with the failure
// report (textio/textio.h).

namespace sites {
constexpr Location NoNumber{0x0002, 0x0001};
constexpr Location NumberTooLong{0x0002, 0x0002};
constexpr Location AddOperand{0x0002, 0x0011};
constexpr Location MulOperand{0x0002, 0x0012};
constexpr Location SubOperand{0x0002, 0x0013};
constexpr Location CombineOperand{0x0002, 0x0014};
constexpr Location WideResult{0x0002, 0x0015};
constexpr Location DivideByZero{0x0002, 0x0021};
constexpr Location DigitOperand{0x0002, 0x0022};
constexpr Location DivideResults{0x0002, 0x0023};
constexpr Location DivideInexact{0x0002, 0x0024};
}  // namespace sites

// ---- record and comparisons ----

// Overwrites all 256 words of n and leaves the canonical zero.
void MakeZero(BigNumber& n);

// True exactly when a and b hold the same length and the same limbs.
bool IsEqual(BigNumber a, BigNumber b);

// True exactly when IsEqual(n, canonical zero), without copying n.
bool IsZero(const BigNumber& n);

// True exactly when a > b (false for equal values). Both canonical.
bool IsGreater(BigNumber a, BigNumber b);

// Compares p with q*10000^shift (q moved up by shift limbs); shift >= 0.
// Neither record is modified.
CompareResult CompareShifted(const BigNumber& p, const BigNumber& q, int16_t shift);

// ---- decimal text form ----

// Overwrites n with the next maximal run of decimal digits in the input and
// consumes the byte that ends it. Ends the run with CodeNoNumber when the
// input ends before a digit, and with CodeNumberTooLong as soon as the run
// needs more than OperandLimbs limbs (leading zeros never count).
void ReadNumber(RunInput& in, BigNumber& n);

// Appends n in decimal (no sign, no leading zeros) and CR LF to the output.
void WriteNumber(RunOutput& out, const BigNumber& n);

// ---- limb operations ----

// out := a + b. Operands are copies, so out may be a or b.
// Both operands have at most OperandLimbs limbs.
void AddNumbers(BigNumber a, BigNumber b, BigNumber& out);

// out := p * factor, 0 <= factor <= 9999; p has at most OperandLimbs limbs
// and is a different record from out.
void MulByDigit(const BigNumber& p, int32_t factor, BigNumber& out);

// x := x - y*10000^shift in place. The caller guarantees x >= y*10000^shift;
// y's limbs shifted up must lie within the record.
void SubShifted(BigNumber& x, const BigNumber& y, int16_t shift);

// ---- division ----

// quot := p div q, rem := p mod q, for any canonical p and q. quot and rem
// are two different records; either may be p or q. 0/0 gives quotient 1 and
// remainder 0; any other division by zero, and one record for both results,
// is refused.
void DivMod(const BigNumber& p, const BigNumber& q, BigNumber& quot, BigNumber& rem);

// quot := p div q for a q that divides p (the run's quotients by the common
// divisor): DivMod's quotient, faster. quot may be p or q. A divisor of zero
// with p > 0 is refused. A q that does not divide p is refused where the
// division finds a remainder, else only when the quotient fails a check
// modulo 10^16 - 1, which a difference that is a multiple of it passes.
void DivideExactly(const BigNumber& p, const BigNumber& q, BigNumber& quot);
