/*
 * Converts between GMP integers and records, which keep the limb count in word[0] and the limbs
 * from word[1] up, least significant first, and checks a record's form.
 */
#include "oracle.h"

#include <cstdio>
#include <cstdlib>

BigNumber FromMpz(const mpz_t v) {
    BigNumber n;
    // CanonicalFault rejects nonzero words above the length.
    for (auto& w : n.word) w = 0;
    mpz_t rest;
    mpz_init_set(rest, v);
    int length = 0;
    // The body runs once even for zero, giving length 1 and a zero limb.
    do {
        if (++length > MaxLimbs) {
            std::fprintf(stderr, "oracle: value does not fit a record\n");
            std::abort();
        }
        // Stores the remainder while rest becomes the quotient: 120005 gives limbs 5, then 12.
        n.word[length] = static_cast<int16_t>(mpz_tdiv_q_ui(rest, rest, LimbBase));
    } while (mpz_sgn(rest) != 0);
    n.word[0] = static_cast<int16_t>(length);
    mpz_clear(rest);
    return n;
}

void ToMpz(const BigNumber& n, mpz_t v) {
    mpz_set_ui(v, 0);
    // Top limb first: 12, then 12 * 10000 + 5 = 120005.
    for (int i = n.word[0]; i >= 1; --i) {
        mpz_mul_ui(v, v, LimbBase);
        mpz_add_ui(v, v, static_cast<unsigned long>(n.word[i]));
    }
}

std::string CanonicalFault(const BigNumber& n) {
    const int length = n.word[0];
    // Checked first, because length bounds the indexing below.
    if (length < 1 || length > MaxLimbs) return "length " + std::to_string(length);
    for (int i = 1; i <= length; ++i) {
        if (n.word[i] < 0 || n.word[i] >= LimbBase) {
            return "limb " + std::to_string(i) + " is " + std::to_string(n.word[i]);
        }
    }
    if (length > 1 && n.word[length] == 0) return "leading zero limb at " + std::to_string(length);
    for (int i = length + 1; i < RecordWords; ++i) {
        if (n.word[i] != 0) {
            return "word " + std::to_string(i) + " above length is " + std::to_string(n.word[i]);
        }
    }
    return "";
}

std::string MpzString(const mpz_t v) {
    std::string out(mpz_sizeinbase(v, 10) + 2, '\0');
    mpz_get_str(out.data(), 10, v);
    // mpz_sizeinbase may overestimate by one digit, so cut at the terminator.
    out.resize(out.find('\0'));
    return out;
}
