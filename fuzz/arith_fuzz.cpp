// The arithmetic on records that the fuzzer's bytes build in canonical form,
// against GMP, including the canonical form of every result, and the fast
// routines against their plain references.
//
// Bytes: length of a, length of b (each 1 + byte % 255), two bytes of digit
// factor, one byte choosing the shift, then two bytes per limb of a, then of
// b (each taken mod 10000; missing bytes read as 0), then eight bytes for each
// of four cofactors of a combination, then three words of 128-by-64 division.
// Top zero limbs are trimmed so the records are canonical.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bignum/internal.h"
#include "oracle.h"
#include "run/internal.h"

namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    unsigned Byte() { return at < size ? data[at++] : 0; }
    uint64_t Word() {
        uint64_t raw = 0;
        for (int i = 0; i < 8; ++i) raw = raw << 8 | Byte();
        return raw;
    }
    // A cofactor in -CofactorLimit..CofactorLimit; missing bytes give 0.
    int64_t Cofactor() {
        const uint64_t span = 2 * static_cast<uint64_t>(CofactorLimit) + 1;
        const auto v = static_cast<int64_t>(Word() % span);
        return v > CofactorLimit ? v - static_cast<int64_t>(span) : v;
    }
};

BigNumber Build(Reader& in, int limbs) {
    BigNumber n;
    MakeZero(n);
    for (int i = 1; i <= limbs; ++i) {
        const unsigned hi = in.Byte();
        n.word[i] = static_cast<int16_t>((hi << 8 | in.Byte()) % LimbBase);
    }
    int length = limbs;
    while (length > 1 && n.word[length] == 0) --length;
    n.word[0] = static_cast<int16_t>(length);
    return n;
}

struct Value {
    mpz_t v;
    Value() { mpz_init(v); }
    explicit Value(const BigNumber& n) {
        mpz_init(v);
        ToMpz(n, v);
    }
    ~Value() { mpz_clear(v); }
};

void Check(const char* what, const BigNumber& got, const mpz_t want, const mpz_t a, const mpz_t b) {
    const std::string fault = CanonicalFault(got);
    Value g(got);
    if (fault.empty() && mpz_cmp(g.v, want) == 0) return;
    std::fprintf(stderr, "%s wrong (%s)\n a=%s\n b=%s\n got=%s\nwant=%s\n", what, fault.c_str(),
                 MpzString(a).c_str(), MpzString(b).c_str(), MpzString(g.v).c_str(),
                 MpzString(want).c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    const int la = 1 + static_cast<int>(in.Byte() % MaxLimbs);
    const int lb = 1 + static_cast<int>(in.Byte() % MaxLimbs);
    const unsigned factorHi = in.Byte();
    const int32_t factor = static_cast<int32_t>((factorHi << 8 | in.Byte()) % LimbBase);
    const unsigned shiftSeed = in.Byte();
    const BigNumber a = Build(in, la);
    const BigNumber b = Build(in, lb);
    const Value ma(a), mb(b);
    Value want, want2;

    BigNumber out;
    const bool operands = a.word[0] <= OperandLimbs && b.word[0] <= OperandLimbs;
    if (operands) {
        AddNumbers(a, b, out);
        mpz_add(want.v, ma.v, mb.v);
        Check("AddNumbers", out, want.v, ma.v, mb.v);
        MulByDigit(a, factor, out);
        mpz_mul_ui(want.v, ma.v, static_cast<unsigned long>(factor));
        Check("MulByDigit", out, want.v, ma.v, mb.v);
    }

    // A value below 2^64 is read alike by both readers, and written back
    // alike by both writers; a larger one is refused by both.
    uint64_t small = 0;
    uint64_t smallPlain = 0;
    const bool isSmall = ReadSmallValue(a, small);
    if (isSmall != ReadSmallValuePlain(a, smallPlain) || (isSmall && small != smallPlain) ||
        isSmall != (mpz_sizeinbase(ma.v, 2) <= 64)) {
        std::fprintf(stderr, "ReadSmallValue wrong\n a=%s\n", MpzString(ma.v).c_str());
        std::abort();
    }
    if (isSmall) {
        SetSmallValue(out, small);
        Check("SetSmallValue", out, ma.v, ma.v, mb.v);
        SetSmallValuePlain(out, small);
        Check("SetSmallValuePlain", out, ma.v, ma.v, mb.v);
    }

    // Packed and unpacked again, the record is the same.
    WideNumber wa;
    WideNumber wb;
    PackNumber(a, wa);
    PackNumber(b, wb);
    UnpackNumber(wa, out);
    Check("PackNumber and UnpackNumber", out, ma.v, ma.v, mb.v);

    // The larger less the smaller, moved up by a shift at which it still fits.
    const bool aLarger = mpz_cmp(ma.v, mb.v) >= 0;
    BigNumber x = aLarger ? a : b;
    const BigNumber& y = aLarger ? b : a;
    const mpz_t& mx = aLarger ? ma.v : mb.v;
    const mpz_t& my = aLarger ? mb.v : ma.v;
    int maxShift = MaxLimbs - y.word[0];
    if (mpz_sgn(my) != 0) {
        maxShift = 0;
        Value scaled;
        mpz_mul_ui(scaled.v, my, LimbBase);
        while (mpz_cmp(scaled.v, mx) <= 0) {
            ++maxShift;
            mpz_mul_ui(scaled.v, scaled.v, LimbBase);
        }
    }
    const int16_t shift = static_cast<int16_t>(shiftSeed % (maxShift + 1));
    mpz_ui_pow_ui(want.v, LimbBase, static_cast<unsigned long>(shift));
    mpz_mul(want.v, want.v, my);
    mpz_sub(want.v, mx, want.v);
    SubShifted(x, y, shift);
    Check("SubShifted", x, want.v, ma.v, mb.v);

    BigNumber quot, rem;
    if (mpz_sgn(mb.v) != 0) {
        DivMod(a, b, quot, rem);
        mpz_tdiv_qr(want.v, want2.v, ma.v, mb.v);
        Check("DivMod quotient", quot, want.v, ma.v, mb.v);
        Check("DivMod remainder", rem, want2.v, ma.v, mb.v);
        if (mpz_cmp(ma.v, mb.v) > 0 && b.word[0] <= OperandLimbs) {
            BigNumber plainQuot, plainRem;
            MakeZero(plainQuot);
            LongDividePlain(a, b, plainQuot, plainRem);
            Check("LongDividePlain quotient", plainQuot, want.v, ma.v, mb.v);
            Check("LongDividePlain remainder", plainRem, want2.v, ma.v, mb.v);
        }
    } else if (mpz_sgn(ma.v) == 0) {
        DivMod(a, b, quot, rem);
        mpz_set_ui(want.v, 1);
        mpz_set_ui(want2.v, 0);
        Check("DivMod 0/0 quotient", quot, want.v, ma.v, mb.v);
        Check("DivMod 0/0 remainder", rem, want2.v, ma.v, mb.v);
    }

    // The product divided exactly by each factor (0/0 is 1), when it fits.
    Value product;
    mpz_mul(product.v, ma.v, mb.v);
    if (mpz_sizeinbase(product.v, 10) <= static_cast<size_t>(OperandDigits)) {
        const BigNumber p = FromMpz(product.v);
        DivideExactly(p, b, quot);
        if (mpz_sgn(mb.v) == 0) {
            mpz_set_ui(want.v, 1);
            Check("DivideExactly by 0", quot, want.v, ma.v, mb.v);
        } else {
            Check("DivideExactly by b", quot, ma.v, ma.v, mb.v);
        }
        if (mpz_sgn(ma.v) != 0) {
            DivideExactly(p, a, quot);
            Check("DivideExactly by a", quot, mb.v, ma.v, mb.v);
        }
        if (mpz_sgn(mb.v) != 0) {
            DivideExactlyPlain(p, b, quot);
            Check("DivideExactlyPlain by b", quot, ma.v, ma.v, mb.v);
        }
    }

    BigNumber g;
    GreatestCommonDivisor(a, b, g);
    mpz_gcd(want.v, ma.v, mb.v);
    Check("GreatestCommonDivisor", g, want.v, ma.v, mb.v);
    if (operands) {
        GreatestCommonDivisorPlain(a, b, g);
        Check("GreatestCommonDivisorPlain", g, want.v, ma.v, mb.v);
    }

    // A combination, when both of its results are not negative and fit.
    const Cofactors m{in.Cofactor(), in.Cofactor(), in.Cofactor(), in.Cofactor()};
    Value term;
    mpz_mul_si(want.v, ma.v, static_cast<long>(m.a));
    mpz_mul_si(term.v, mb.v, static_cast<long>(m.b));
    mpz_add(want.v, want.v, term.v);
    mpz_mul_si(want2.v, ma.v, static_cast<long>(m.c));
    mpz_mul_si(term.v, mb.v, static_cast<long>(m.d));
    mpz_add(want2.v, want2.v, term.v);
    if (mpz_sgn(want.v) >= 0 && mpz_sgn(want2.v) >= 0 &&
        mpz_sizeinbase(want.v, 10) <= 4 * MaxLimbs - 1 &&
        mpz_sizeinbase(want2.v, 10) <= 4 * MaxLimbs - 1) {
        CombineWords(wa, wb, m);
        UnpackNumber(wa, out);
        Check("CombineWords first", out, want.v, ma.v, mb.v);
        UnpackNumber(wb, out);
        Check("CombineWords second", out, want2.v, ma.v, mb.v);
    }

    // Both paths of the 128-by-64 division agree with each other and GMP.
    const uint64_t d = in.Word() | 1;
    const uint64_t hi = in.Word() % d;
    const uint64_t lo = in.Word();
    uint64_t r1;
    uint64_t r2;
    const uint64_t q1 = DivideWide(hi, lo, d, r1);
    const uint64_t q2 = DivideWidePortable(hi, lo, d, r2);
    mpz_set_ui(want.v, hi);
    mpz_mul_2exp(want.v, want.v, 64);
    mpz_add_ui(want.v, want.v, lo);
    mpz_tdiv_qr_ui(want.v, want2.v, want.v, d);
    if (q1 != q2 || r1 != r2 || q1 != mpz_get_ui(want.v) || r1 != mpz_get_ui(want2.v)) {
        std::fprintf(stderr, "DivideWide wrong: hi=%llu lo=%llu d=%llu\n",
                     static_cast<unsigned long long>(hi), static_cast<unsigned long long>(lo),
                     static_cast<unsigned long long>(d));
        std::abort();
    }

    // The common divisor's two finishes in 64-bit words, on two of those
    // words, agree with each other and GMP.
    const uint64_t g1 = GcdOfWords(lo, hi);
    mpz_set_ui(want.v, lo);
    mpz_set_ui(want2.v, hi);
    mpz_gcd(want.v, want.v, want2.v);
    if (g1 != GcdOfWordsPlain(lo, hi) || g1 != mpz_get_ui(want.v)) {
        std::fprintf(stderr, "GcdOfWords wrong: %llu, %llu\n", static_cast<unsigned long long>(lo),
                     static_cast<unsigned long long>(hi));
        std::abort();
    }
    return 0;
}
