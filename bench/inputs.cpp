#include "inputs.h"

#include <gmp.h>

#include "oracle.h"

InputPair FibonacciPair(size_t digits, int down) {
    mpz_t a, b;
    mpz_inits(a, b, nullptr);
    unsigned long n = 2;
    while (true) {
        mpz_fib_ui(b, n + 1);
        if (MpzString(b).size() > digits) break;
        ++n;
    }
    mpz_fib2_ui(b, a, n - static_cast<unsigned long>(down));
    InputPair pair{MpzString(a), MpzString(b)};
    mpz_clears(a, b, nullptr);
    return pair;
}

InputPair FactorPair() {
    mpz_t g, x, y, low;
    mpz_inits(g, x, y, low, nullptr);
    gmp_randstate_t rng;
    gmp_randinit_default(rng);
    gmp_randseed_ui(rng, 7);
    auto digits = [&](mpz_t v, unsigned long count) {  // exactly count digits
        mpz_ui_pow_ui(low, 10, count - 1);
        mpz_mul_ui(v, low, 9);
        mpz_urandomm(v, rng, v);
        mpz_add(v, v, low);
    };
    digits(g, 500);
    digits(x, 516);
    digits(y, 516);
    mpz_mul(x, x, g);
    mpz_mul(y, y, g);
    InputPair pair{MpzString(x), MpzString(y)};
    gmp_randclear(rng);
    mpz_clears(g, x, y, low, nullptr);
    return pair;
}
