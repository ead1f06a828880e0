// Internal to the arithmetic: the wide working form, the routines that only
// division and the common divisor use, and the plain routines kept as the
// references the fast ones are tested against. The program hands numbers
// between routines only as BigNumber records (bignum/bignum.h); the tests,
// fuzzers and benchmarks include this header too.
//
// The wide form
// -------------
// A WideNumber holds a value in words of base WordBase = LimbBase^4 = 10^16,
// least significant first: word j holds limbs 4j+1 .. 4j+4 of the record,
//
//   value = word[0] + word[1]*10^16 + ... + word[length-1]*10^(16*(length-1)),
//
// with the record's rules carried over:
//   - every word lies in 0 .. WordBase - 1;
//   - the top word word[length-1] is not 0, except in the value zero, which
//     is length 1 with word 0 equal to 0;
//   - every word above the length is 0.
// A record of MaxLimbs limbs packs into RecordWideWords = 64 words, the top
// one holding three limbs. WideWords leaves one word more, so that a result
// too long for a record can still be formed, and is refused when it is
// unpacked.
//
// Words need 54 bits (10^16 < 2^53.2); a product of two words, and every sum
// the routines form from such products, fits the 128-bit words of
// Uint128/Int128, which only ever multiply, add, subtract and shift. No
// routine divides a 128-bit word with '/' or '%', which would call a library
// routine: DivideWide does it.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "bignum/bignum.h"

#ifndef __SIZEOF_INT128__
#error "lowterms needs a compiler with 128-bit integers (GCC or Clang on a 64-bit target)"
#endif
__extension__ typedef unsigned __int128 Uint128;
__extension__ typedef __int128 Int128;

constexpr int LimbsPerWord = 4;
constexpr uint64_t WordBase = uint64_t{LimbBase} * LimbBase * LimbBase * LimbBase;  // 10^16
constexpr int WordDigits = LimbDigits * LimbsPerWord;                               // 16
constexpr int RecordWideWords = (MaxLimbs + LimbsPerWord - 1) / LimbsPerWord;       // 64
constexpr int WideWords = RecordWideWords + 1;
static_assert(WordBase < (uint64_t{1} << 54), "a word and a carry fit 64 bits with room");

// The words come first, so that a read or a write just below word 0, as
// well as just above the last, lands outside the array, where the
// sanitizers' checks see it.
struct WideNumber {
    uint64_t word[WideWords];
    int32_t length;
};

// 10^k for k = 0 .. WordDigits.
constexpr uint64_t PowerOfTen[WordDigits + 1] = {1,
                                                 10,
                                                 100,
                                                 1000,
                                                 10000,
                                                 100000,
                                                 1000000,
                                                 10000000,
                                                 100000000,
                                                 1000000000,
                                                 10000000000,
                                                 100000000000,
                                                 1000000000000,
                                                 10000000000000,
                                                 100000000000000,
                                                 1000000000000000,
                                                 10000000000000000};
constexpr bool PowersOfTenHold() {
    for (int k = 1; k <= WordDigits; ++k) {
        if (PowerOfTen[k] != 10 * PowerOfTen[k - 1]) return false;
    }
    return PowerOfTen[0] == 1;
}
static_assert(PowersOfTenHold() && PowerOfTen[LimbDigits] == LimbBase &&
                  PowerOfTen[WordDigits] == WordBase,
              "PowerOfTen[k] is 10^k");

// The number of decimal digits of v, 1 .. WordDigits, for 0 <= v < WordBase
// (1 for 0). o = v | 1 has v's count (10^t is even for t >= 1, and 0 and 1
// have one digit each). With b = bit_width(o), 2^(b-1) <= o < 2^b; with T =
// floor(log10 2^b), floor(log10 o) is T or T - 1, as log10 2^(b-1) > log10
// 2^b - 1; so the count is T + 1 when o >= 10^T, else T. Log10OfPowerOfTwo(b)
// is T for every b up to 54 (W < 2^54), checked below.
constexpr int Log10OfPowerOfTwo(int b) { return (b * 1233) >> 12; }
inline int DigitCount(uint64_t v) {
    const uint64_t o = v | 1;
    const int t = Log10OfPowerOfTwo(static_cast<int>(std::bit_width(o)));
    return t + (o >= PowerOfTen[t] ? 1 : 0);
}
constexpr bool DigitCountEstimateHolds() {
    for (int b = 1; b <= 54; ++b) {
        int t = 0;  // the largest with 10^t <= 2^b
        while (t < WordDigits && PowerOfTen[t + 1] <= (uint64_t{1} << b)) ++t;
        if (Log10OfPowerOfTwo(b) != t) return false;
    }
    return true;
}
static_assert(WordBase <= (uint64_t{1} << 54) && DigitCountEstimateHolds(),
              "floor(log10 2^b) by a multiplication, for every bit width of a word");

// floor(x / 10^r) by one multiplication, for x < WordBase and 0 <= r <=
// WordDigits: (x * multiplier) >> shift. With d = 10^r, multiplier M =
// floor(2^k / d) + 1 and e = M*d - 2^k (0 < e <= d), write x = q*d + m,
// m < d: x*M/2^k = q + m/d + x*e/(d*2^k), which stays below q + 1 when x*e <
// 2^k, as m <= d - 1; so the floor is q. k is the least shift from 64 up for
// which 2^54*e < 2^k (x < W < 2^54) and M < 2^64; for r = 0, M = 2^63 and k =
// 63. The table is built, and its condition checked, at compile time.
struct Reciprocal {
    uint64_t multiplier;
    int shift;
};
constexpr int ReciprocalInputBits = 54;
static_assert(WordBase <= (uint64_t{1} << ReciprocalInputBits));
constexpr Reciprocal MakeReciprocal(int r) {
    if (r == 0) return Reciprocal{uint64_t{1} << 63, 63};
    const Uint128 d = PowerOfTen[r];
    for (int k = 64; k < 128; ++k) {
        const Uint128 m = (Uint128{1} << k) / d + 1;
        const Uint128 e = m * d - (Uint128{1} << k);
        if (m < (Uint128{1} << 64) && (e << ReciprocalInputBits) < (Uint128{1} << k)) {
            return Reciprocal{static_cast<uint64_t>(m), k};
        }
    }
    return Reciprocal{0, 0};  // no such shift: refused below
}
constexpr Reciprocal PowerOfTenReciprocal[WordDigits + 1] = {
    MakeReciprocal(0),  MakeReciprocal(1),  MakeReciprocal(2),  MakeReciprocal(3),
    MakeReciprocal(4),  MakeReciprocal(5),  MakeReciprocal(6),  MakeReciprocal(7),
    MakeReciprocal(8),  MakeReciprocal(9),  MakeReciprocal(10), MakeReciprocal(11),
    MakeReciprocal(12), MakeReciprocal(13), MakeReciprocal(14), MakeReciprocal(15),
    MakeReciprocal(16)};
constexpr bool EveryReciprocalFound() {
    return std::ranges::all_of(PowerOfTenReciprocal,
                               [](const Reciprocal& r) { return r.shift != 0; });
}
static_assert(EveryReciprocalFound(), "a multiplier and shift for every power of ten");

inline uint64_t DivideByPowerOfTen(uint64_t x, int r) {
    const Reciprocal& k = PowerOfTenReciprocal[r];
    return static_cast<uint64_t>((Uint128{x} * k.multiplier) >> k.shift);
}

// ---- zero-filling a whole record ----

// Overwrites every byte of r, a BigNumber or a WideNumber, with 0: the fill
// that the record discipline asks for before a result is built. Plain 8-byte
// stores, unrolled whole, which the compiler merges into vector stores (16
// bytes on x86-64 and arm64); left as a loop, or written as std::memset, GCC
// makes it one string instruction (rep stos), which costs more to start on
// x86-64 than the 32 stores take: the stores halved the time of a reduction
// of 1 to 4 digits (bench/arith.sh). A compiler may still call memset for it:
// the bytes are the same.
template <typename Record>
inline void ZeroFill(Record& r) {
    static_assert(std::is_trivially_copyable_v<Record> && sizeof(Record) % 8 == 0,
                  "a record is whole 8-byte stores of plain data");
    auto* bytes = reinterpret_cast<unsigned char*>(&r);
    constexpr uint64_t zero = 0;
#pragma GCC unroll 128
    for (size_t at = 0; at < sizeof(Record); at += sizeof zero)
        std::memcpy(bytes + at, &zero, sizeof zero);
}
static_assert(sizeof(BigNumber) / 8 <= 128 && sizeof(WideNumber) / 8 <= 128,
              "the unrolling covers a whole record");

// ---- canonical lengths ----

// Sets n's length to the highest index from top down to 1 whose limb is not
// 0 (1 for zero). The caller guarantees every limb above top is 0.
void SetCanonicalLength(BigNumber& n, int top);

// Sets w's length to the highest count from top down to 1 whose top word is
// not 0 (1 for zero). The caller guarantees every word from index top up is 0.
void SetWideLength(WideNumber& w, int top);

// ---- small values: below 2^64 ----
//
// A small value is one below 2^64, which a 64-bit word holds; it has at most
// SmallLimbs = 5 limbs, as R^4 = 10^16 <= 2^64 - 1 < 10^20 = R^5 (proof in
// bignum/record.cpp).
constexpr int SmallLimbs = LimbsPerWord + 1;

// True when the canonical n is small, with its value in value (left as it
// was otherwise). One limb is read alone; any other length of at most
// SmallLimbs, limbs 1 .. SmallLimbs whatever the length (those above it are
// 0), four at a time.
bool ReadSmallValue(const BigNumber& n, uint64_t& value);

// n := value, zero-filled first and canonical, for any 64-bit value: one
// limb by itself, any other value's five limbs at once, with no loop.
void SetSmallValue(BigNumber& n, uint64_t value);

// ReadSmallValue's and SetSmallValue's results limb by limb, from the top
// and from the bottom: the references they are tested against.
bool ReadSmallValuePlain(const BigNumber& n, uint64_t& value);
void SetSmallValuePlain(BigNumber& n, uint64_t value);

// ---- double-word values: two words, below W^2 = 10^32 ----
//
// A record of at most DoubleWordLimbs = 8 limbs has a value below R^8 = W^2
// < 2^107, which a 128-bit word holds (proof in bignum/record.cpp).
constexpr int DoubleWordLimbs = 2 * LimbsPerWord;

// True when the canonical n has at most DoubleWordLimbs limbs, with its value
// in value (left as it was otherwise): limbs 1 .. 8 whatever the length
// (those above it are 0), four at a time.
bool ReadDoubleWordValue(const BigNumber& n, Uint128& value);

// ReadDoubleWordValue's result limb by limb, from the top: its reference.
bool ReadDoubleWordValuePlain(const BigNumber& n, Uint128& value);

// ---- 128-by-64 division ----

// Returns floor((hi*2^64 + lo) / d) and sets rem to the remainder. The caller
// guarantees hi < d, so that d > 0 and the quotient fits 64 bits. Plain C++:
// Knuth's algorithm D on 32-bit digits, with d shifted until its top bit is
// set, so each estimate is at most two too large.
inline uint64_t DivideWidePortable(uint64_t hi, uint64_t lo, uint64_t d, uint64_t& rem) {
    constexpr uint64_t Half = uint64_t{1} << 32;
    const int s = std::countl_zero(d);  // 0 .. 63, as d > 0
    d <<= s;
    // hi < d, so shifting both left by s loses nothing of hi.
    hi = s == 0 ? hi : (hi << s) | (lo >> (64 - s));
    lo <<= s;
    const uint64_t d1 = d >> 32, d0 = d & (Half - 1);
    const uint64_t l1 = lo >> 32, l0 = lo & (Half - 1);
    // The upper digit of the quotient: floor((hi*2^32 + l1) / d) < 2^32.
    uint64_t q1 = hi / d1;
    uint64_t r = hi - q1 * d1;
    while (q1 >= Half || q1 * d0 > (r << 32 | l1)) {
        --q1;
        r += d1;
        if (r >= Half) break;
    }
    // What is left, hi*2^32 + l1 - q1*d, is below d: its low 64 bits are it.
    const uint64_t mid = (hi << 32 | l1) - q1 * d;
    uint64_t q0 = mid / d1;
    r = mid - q0 * d1;
    while (q0 >= Half || q0 * d0 > (r << 32 | l0)) {
        --q0;
        r += d1;
        if (r >= Half) break;
    }
    rem = ((mid << 32 | l0) - q0 * d) >> s;
    return q1 << 32 | q0;
}

// DivideWidePortable's result, by the processor's own 128-by-64 division
// where the build has one (x86-64 without LOWTERMS_PORTABLE_DIVIDE), else by
// the portable path. The same contract: hi < d, or the processor faults.
inline uint64_t DivideWide(uint64_t hi, uint64_t lo, uint64_t d, uint64_t& rem) {
#if defined(__x86_64__) && !defined(LOWTERMS_PORTABLE_DIVIDE)
    uint64_t q;
    __asm__("divq %[d]" : "=a"(q), "=d"(rem) : "a"(lo), "d"(hi), [d] "rm"(d) : "cc");
    return q;
#else
    return DivideWidePortable(hi, lo, d, rem);
#endif
}

// True when DivideWide is the processor's instruction in this build.
constexpr bool DivideWideIsNative() {
#if defined(__x86_64__) && !defined(LOWTERMS_PORTABLE_DIVIDE)
    return true;
#else
    return false;
#endif
}

// Tells the compiler that v may have changed, so that it keeps v's value in
// v's register instead of a copy of an earlier value that it could recompute;
// placed before a test of v, it asks GCC to keep that test apart from the ones
// before, a branch of its own. It changes no value: the portable path does
// nothing, and keeps nothing apart.
inline void KeepInRegister(uint64_t& v) {
#if defined(__GNUC__) && !defined(LOWTERMS_PORTABLE_DIVIDE)
    __asm__("" : "+r"(v));
#else
    (void)v;
#endif
}

// ---- splitting a sum by the word base ----
//
// Every word the combination and the division write is a 128-bit sum s split
// into s div W and s mod W. A division by the constant W becomes a
// multiplication by its reciprocal: with the shift k = SplitShift = 53 and
// R = SplitReciprocal = floor(2^(k+64) / W),
//
//   t = floor(s / 2^k),  q' = floor(t*R / 2^64),  r' = s - q'*W.
//
// Why q' is at most 2 below q = floor(s/W). Write s = t*2^k + e with 0 <= e
// < 2^k, and 2^(k+64)/W = R + g with 0 <= g < 1. Then s/W = t*(R + g)/2^64
// + e/W, so s/W - t*R/2^64 = t*g/2^64 + e/W < 1 + 1, as t < 2^64 (s <
// 2^(k+64)) and 2^k < W. So q' <= t*R/2^64 <= s/W gives q' <= q, and q' >
// t*R/2^64 - 1 > s/W - 3 >= q - 3 gives q' >= q - 2. Hence 0 <= r' < 3W <
// 2^64: r' is the low 64 bits of s less those of q'*W, and at most two
// steps of r' -= W, q' += 1 while r' >= W make them q and s mod W.
// R < 2^64 as W > 2^k.
constexpr int SplitShift = 53;
constexpr int SplitBits = SplitShift + 64;  // a sum to split is below 2^SplitBits
constexpr uint64_t SplitReciprocal =
    static_cast<uint64_t>((Uint128{1} << SplitBits) / WordBase);  // at compile time
static_assert((uint64_t{1} << SplitShift) < WordBase && WordBase < (uint64_t{1} << 54),
              "2^k < W, so e/W < 1 and R < 2^64");
static_assert(3 * Uint128{WordBase} < (Uint128{1} << 64),
              "the first remainder, below 3W, fits 64 bits");

// Returns s div WordBase and sets low to s mod WordBase, for s < 2^SplitBits,
// by the reciprocal (see above): no division.
inline uint64_t SplitByWord(Uint128 s, uint64_t& low) {
    const auto t = static_cast<uint64_t>(s >> SplitShift);
    auto q = static_cast<uint64_t>((Uint128{t} * SplitReciprocal) >> 64);
    uint64_t r = static_cast<uint64_t>(s) - q * WordBase;
    // At most two corrections, by branches: measured, they are faster here
    // than arithmetic that avoids them, as the processor goes on past a
    // predicted branch instead of waiting for the carry that depends on it.
    if (r >= WordBase) {
        r -= WordBase;
        ++q;
        if (r >= WordBase) {
            r -= WordBase;
            ++q;
        }
    }
    low = r;
    return q;
}

// A sum below W^2, such as a product of two words with a carry, is split
// more closely with the same reciprocal: with k' = ProductShift = 43,
//
//   t = floor(s / 2^k'),  q' = floor(t*R / 2^74),  r' = s - q'*W.
//
// 2^k'/W = (R + g)/2^74, so s/W - t*R/2^74 = t*g/2^74 + e/W with e = s mod
// 2^k'. Both terms are at least 0, so q' <= q; and for s < 2^107, t < 2^64,
// so they are below 2^64/2^74 + 2^k'/W < 0.001 + 0.001. So q' is q, or q - 1
// when s mod W < 0.002*W: one correction, on a branch almost never taken.
constexpr int ProductShift = 43;
constexpr int ProductBits = ProductShift + 64;  // a sum to split is below 2^ProductBits
static_assert(SplitBits - 64 - ProductShift == 10 && ProductBits == 107,
              "q' = (t*R / 2^64) / 2^10, and t*g/2^74 < 2^(ProductBits - ProductShift - 74) "
              "= 2^-10 < 0.001");
static_assert(Uint128{WordBase} * WordBase <= (Uint128{1} << ProductBits),
              "a sum below W^2 is one SplitProduct takes");
static_assert((uint64_t{1} << ProductShift) * 1000 < WordBase,
              "e/W < 0.001, so q' is at most 1 below q and r' < 2W");

// Returns s div WordBase and sets low to s mod WordBase, for s < 2^ProductBits
// (every sum below W^2), by the reciprocal with one rare correction.
inline uint64_t SplitProduct(Uint128 s, uint64_t& low) {
    const auto t = static_cast<uint64_t>(s >> ProductShift);
    auto q = static_cast<uint64_t>((Uint128{t} * SplitReciprocal) >> 64) >>
             (SplitBits - 64 - ProductShift);
    uint64_t r = static_cast<uint64_t>(s) - q * WordBase;
    if (r >= WordBase) [[unlikely]] {
        r -= WordBase;
        ++q;
    }
    low = r;
    return q;
}

// SplitProduct(s + carry, low), for s + carry < 2^ProductBits, with the
// carry added to s's two halves apart. The result is the same; the form is
// for the compiler, which inside the combination's loop otherwise keeps a
// 128-bit sum of a product and a carry on the stack, on the carry's chain.
inline uint64_t SplitProductPlus(Uint128 s, uint64_t carry, uint64_t& low) {
    uint64_t lo = static_cast<uint64_t>(s) + carry;
    const uint64_t hi = static_cast<uint64_t>(s >> 64) + (lo < carry ? 1 : 0);
    const uint64_t t = (hi << (64 - ProductShift)) | (lo >> ProductShift);  // s + carry >> 43
    auto q = static_cast<uint64_t>((Uint128{t} * SplitReciprocal) >> 64) >>
             (SplitBits - 64 - ProductShift);
    lo -= q * WordBase;
    if (lo >= WordBase) [[unlikely]] {
        lo -= WordBase;
        ++q;
    }
    low = lo;
    return q;
}

// SplitByWord's and SplitProduct's result by a 128-by-64 division: the
// reference they are tested against. The caller guarantees s < WordBase * 2^64.
inline uint64_t SplitByWordPlain(Uint128 s, uint64_t& low) {
    return DivideWide(static_cast<uint64_t>(s >> 64), static_cast<uint64_t>(s), WordBase, low);
}

// ---- the inverse of 5^16 modulo 2^64 ----
//
// W = 2^16 * 5^16, so a whole number n*W, shifted down by 16 bits, is n*5^16,
// whose low 64 bits times F = (5^16)^(-1) mod 2^64 are n mod 2^64: an exact
// quotient by W in a shift and one multiplication (exact division's carries,
// the binary form's unpacking).

// The inverse of an odd x modulo 2^64: x*x ≡ 1 (mod 2^3), and each step
// y := y*(2 - x*y) doubles the bits that are right.
constexpr uint64_t InverseModTwo64(uint64_t x) {
    uint64_t y = x;
    for (int bits = 3; bits < 64; bits *= 2) y *= 2 - x * y;
    return y;
}
constexpr uint64_t FivePower = WordBase >> WordDigits;  // 5^16
static_assert(FivePower << WordDigits == WordBase && FivePower % 2 == 1,
              "W = 2^16 * 5^16, 5^16 odd");
constexpr uint64_t FiveInverse = InverseModTwo64(FivePower);
static_assert(FiveInverse * FivePower == 1, "F*5^16 ≡ 1 (mod 2^64)");

// ---- products by a fixed factor modulo the word base ----
//
// For a fixed factor K < W and its reciprocal K' = floor(K*2^64 / W), and any
// x < 2^64, with h = floor(x*K' / 2^64): as K*2^64 = K'*W + f with 0 <= f <
// W, x*K/W - x*K'/2^64 = x*f/(W*2^64) lies in [0, 1), so h is floor(x*K/W)
// or one less, and x*K - h*W lies in 0 .. 2W - 1: the low 64 bits of x*K
// less those of h*W, as 2W < 2^64. Two multiplications and no correction,
// for a number ≡ x*K (mod W) that is not always below W.
struct WordFactor {
    uint64_t value;       // K < W
    uint64_t reciprocal;  // floor(K*2^64 / W)
};
static_assert(2 * Uint128{WordBase} < (Uint128{1} << 64), "x*K - h*W < 2W fits 64 bits");

// The factor k < W with its reciprocal; sets rest to k*2^64 mod W, the
// division's remainder.
inline WordFactor MakeWordFactor(uint64_t k, uint64_t& rest) {
    return {k, DivideWide(k, 0, WordBase, rest)};
}

// A number ≡ x*k (mod W) within 0 .. 2W - 1, for any x < 2^64 (see above).
inline uint64_t MulModWordLoose(uint64_t x, WordFactor k) {
    const auto h = static_cast<uint64_t>((Uint128{x} * k.reciprocal) >> 64);
    return x * k.value - h * WordBase;
}

// ---- packing ----

// w := the value of the canonical record n, zero-filled first and canonical.
void PackNumber(const BigNumber& n, WideNumber& w);

// n := the value of the canonical w, zero-filled first and canonical. A value
// of more than MaxLimbs limbs is refused (CodeArithmeticContract) before n
// is written.
void UnpackNumber(const WideNumber& w, BigNumber& n);

// ---- the combination of two numbers by a matrix of cofactors ----

// The cofactors of a combination: a 2x2 matrix of signed whole numbers, each
// of magnitude at most CofactorLimit. A plain record.
constexpr int64_t CofactorLimit = (int64_t{1} << 62) - 1;
// A matrix whose magnitudes are all at most SmallCofactorLimit, about
// 2^52.85, the largest S with 2*S*W <= 2^ProductBits, combines faster
// (bignum/wide.cpp); the common divisor's steps keep within it.
constexpr uint64_t SmallCofactorLimit =
    static_cast<uint64_t>((Uint128{1} << (ProductBits - 1)) / WordBase);
static_assert(2 * Uint128{SmallCofactorLimit} * WordBase <= (Uint128{1} << ProductBits) &&
                  2 * Uint128{SmallCofactorLimit + 1} * WordBase > (Uint128{1} << ProductBits),
              "the largest magnitude whose sums of a combination SplitProduct takes");
struct Cofactors {
    int64_t a, b, c, d;
};

// x := a*x + b*y and y := c*x + d*y at once, in place, canonical; x and y
// are two different canonical numbers (one object for both is refused). The
// caller guarantees both results are not negative and fit WideWords words;
// cofactors beyond CofactorLimit, and results that break the guarantee, are
// refused (CodeArithmeticContract): the run ends, so a refused result is
// never seen.
void CombineWords(WideNumber& x, WideNumber& y, const Cofactors& cof);

// ---- the binary form ----
//
// A BinaryNumber holds a value in limbs of base 2^64, least significant
// first, with the wide form's rules: the top limb is not 0 except in the
// value zero (length 1, limb 0 equal to 0), and every limb above the length
// is 0. BinaryLimbs = 54 limbs hold every wide value (bignum/binary.cpp).
// The common divisor takes its longest working values in this form.
constexpr int BinaryLimbs = 54;
struct BinaryNumber {
    uint64_t limb[BinaryLimbs];
    int32_t length;
};

// x := a and y := b, canonical, for canonical a and b; both zero-filled first.
void PackBinaryPair(const WideNumber& a, const WideNumber& b, BinaryNumber& x, BinaryNumber& y);

// w := x, canonical and zero-filled first, for a canonical x; a value of more
// than WideWords words is refused (CodeArithmeticContract).
void UnpackBinary(const BinaryNumber& x, WideNumber& w);

// x := a*x + b*y and y := c*x + d*y at once, in place, canonical, for two
// different canonical numbers and a matrix with the sign pattern of
// Euclid's steps and magnitudes within CofactorLimit. The caller guarantees
// both results are not negative and below 2^(64n), n the longer operand's
// length; anything else is refused (CodeArithmeticContract).
void CombineBinary(BinaryNumber& x, BinaryNumber& y, const Cofactors& cof);

// x := x - q*y, canonical, for canonical x and y with q*y <= x; anything
// else is refused (CodeArithmeticContract).
void SubtractMultiple(BinaryNumber& x, const BinaryNumber& y, uint64_t q);

// x := x mod y, canonical, for canonical x and y with q*y <= x < (q + 2)*y:
// x - q*y, less y once more when that is at least y. Anything else is
// refused (CodeArithmeticContract).
void TakeRemainder(BinaryNumber& x, const BinaryNumber& y, uint64_t q);

// -1, 0 or 1 as x is less than, equal to or greater than y; both canonical.
int CompareBinary(const BinaryNumber& x, const BinaryNumber& y);

// ---- division ----

// quot := p div q (when quot is not null) and rem := p mod q, canonical, for
// canonical p and q > 0. rem is a different number from p and q; quot from
// all three. Knuth's algorithm D in base WordBase; a one-word q takes short
// division.
void DivideWords(const WideNumber& p, const WideNumber& q, WideNumber* quot, WideNumber& rem);

// p mod d for a canonical record p and 0 < d < 2^64, read from the record's
// limbs four at a time from the top word down: one division a word, or on
// long records, for d up to a limit, one a group of words.
uint64_t RemainderByWord(const BigNumber& p, uint64_t d);

// Long division proper, for records p > q > 0; quot arrives as the canonical
// zero. Packs both operands, divides them with DivideWords, and unpacks the
// quotient and the remainder; a one-limb q takes short division on the
// record.
void LongDivide(const BigNumber& p, const BigNumber& q, BigNumber& quot, BigNumber& rem);

// ---- plain references ----

// DivideExactly's result for q > 0 the plain way: both numbers packed into
// the wide form and, when q has a factor 2 or 5, both scaled; the quotient's
// words taken row by row, each product split and its borrow carried; the
// same check. The reference the columns of bignum/exact.cpp are tested
// against, with the same refusals.
void DivideExactlyPlain(const BigNumber& p, const BigNumber& q, BigNumber& quot);
// The largest d (0..9999) with d*q*10000^shift <= rem, by binary search over
// the whole range; subtracts that from rem. The caller guarantees
// rem < 10000*q*10000^shift (so q != 0) and q of at most OperandLimbs limbs;
// anything else is refused.
int32_t QuotientDigit(BigNumber& rem, const BigNumber& q, int16_t shift);

// LongDivide's result limb by limb from the top, each quotient limb found by
// QuotientDigit: the reference the wide division is tested against. p > q,
// q of at most OperandLimbs limbs, quot arriving as the canonical zero.
void LongDividePlain(const BigNumber& p, const BigNumber& q, BigNumber& quot, BigNumber& rem);

// ReadNumber's result one byte at a time, the number multiplied by ten in
// place for each digit: the reference the block reader is tested against.
void ReadNumberPlain(RunInput& in, BigNumber& n);

// WriteNumber's bytes, one limb at a time.
void WriteNumberPlain(RunOutput& out, const BigNumber& n);
