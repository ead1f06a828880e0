/*
 * Builds the fractions that the benchmarks reduce, as pairs of decimal strings. The Fibonacci
 * builders find the largest index whose number still fits the digit limit and step down from
 * there, with no randomness. The random builders draw from one generator seeded per call, so the
 * order of the draws is part of the result: moving, adding or dropping a draw changes the pairs
 * that follow it. ColdSets ties names to builder calls with fixed sizes and seeds, and makes no
 * pairs itself.
 */
#include "inputs.h"

#include <gmp.h>

#include <random>

#include "oracle.h"

// Stops with F(n) the largest within digits: for digits = 1, F(7) = 13 ends the search at n = 6,
// and down = 0 gives 5 and 8. down must stay below n, as the subtraction is unsigned.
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
    // Draws from 0 to 9 * low - 1 and then adds low: for count = 3, 0 to 899 becomes 100 to 999.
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

std::vector<InputPair> FibonacciSet(size_t digits, size_t count) {
    // F(n) is the largest Fibonacci number within digits, found by stepping
    // (a, b) = (F(n), F(n+1)) up; mpz_sizeinbase may count one digit too many.
    mpz_t a, b;
    mpz_init_set_ui(a, 1);  // F(2)
    mpz_init_set_ui(b, 2);  // F(3)
    unsigned long n = 2;
    while (mpz_sizeinbase(b, 10) <= digits || MpzString(b).size() <= digits) {
        // a becomes F(n+2), and the swap leaves (F(n+1), F(n+2)).
        mpz_add(a, a, b);
        mpz_swap(a, b);
        ++n;
    }
    std::vector<InputPair> set;
    // n - down stays at 2 or more, so the last possible pair is F(1), F(2). One digit gives n = 6
    // and at most five pairs, 5/8 down to 1/1.
    for (size_t down = 0; down < count && down + 1 < n; ++down) {
        mpz_fib2_ui(b, a, n - down);
        set.push_back(InputPair{MpzString(a), MpzString(b)});
    }
    mpz_clears(a, b, nullptr);
    return set;
}

namespace {

// A number of exactly `digits` decimal digits, the first not 0.
std::string RandomDigits(std::mt19937_64& rng, size_t digits) {
    // digits must be at least 1, since the first character is always written.
    std::string text(digits, '0');
    text[0] = static_cast<char>('1' + rng() % 9);
    for (size_t i = 1; i < digits; ++i) text[i] = static_cast<char>('0' + rng() % 10);
    return text;
}

}  // namespace

std::vector<InputPair> RandomSet(size_t low, size_t high, size_t count, uint64_t seed) {
    std::mt19937_64 rng(seed);
    // Needs low <= high. A draw is used up even when the two are equal.
    const auto length = [&] { return low + static_cast<size_t>(rng() % (high - low + 1)); };
    std::vector<InputPair> set;
    for (size_t k = 0; k < count; ++k) {
        const size_t first = length();
        std::string numer = RandomDigits(rng, first);
        const size_t second = length();
        set.push_back(InputPair{std::move(numer), RandomDigits(rng, second)});
    }
    return set;
}

std::vector<InputPair> LopsidedSet(size_t large, size_t low, size_t high, size_t count,
                                   uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<InputPair> set;
    for (size_t k = 0; k < count; ++k) {
        std::string numer = RandomDigits(rng, large);
        const size_t second = low + static_cast<size_t>(rng() % (high - low + 1));
        set.push_back(InputPair{std::move(numer), RandomDigits(rng, second)});
    }
    return set;
}

std::vector<InputPair> FactorSet(size_t factor, size_t rest, size_t count, uint64_t seed) {
    std::mt19937_64 rng(seed);
    mpz_t g, x, y, common;
    mpz_inits(g, x, y, common, nullptr);
    std::vector<InputPair> set;
    for (size_t k = 0; k < count; ++k) {
        mpz_set_str(g, RandomDigits(rng, factor).c_str(), 10);
        // Redraws both cofactors but keeps g. Were a factor left common to x and y, the divisor of
        // the products would be larger than g.
        do {
            mpz_set_str(x, RandomDigits(rng, rest).c_str(), 10);
            mpz_set_str(y, RandomDigits(rng, rest).c_str(), 10);
            mpz_gcd(common, x, y);
        } while (mpz_cmp_ui(common, 1) != 0);
        mpz_mul(x, x, g);
        mpz_mul(y, y, g);
        set.push_back(InputPair{MpzString(x), MpzString(y)});
    }
    mpz_clears(g, x, y, common, nullptr);
    return set;
}

const std::vector<NamedSet>& ColdSets() {
    // Built once, on the first call, and kept until the program ends, so callers may hold pointers
    // to its entries. The lambdas capture nothing, which lets them convert to the plain function
    // pointer in NamedSet.
    static const std::vector<NamedSet> sets = {
        {"fibonacci-1016", [] { return FibonacciSet(1016, FibonacciSetPairs); }},
        {"fibonacci-508", [] { return FibonacciSet(508, FibonacciSetPairs); }},
        {"random-1016", [] { return RandomSet(1016, 1016, RandomSetPairs, 1); }},
        {"factor-1016", [] { return FactorSet(501, 515, RandomSetPairs, 2); }},
        {"random-1-4", [] { return RandomSet(1, 4, RandomSetPairs, 3); }},
        {"random-17", [] { return RandomSet(17, 17, RandomSetPairs, 4); }},
        {"random-100", [] { return RandomSet(100, 100, RandomSetPairs, 5); }},
        {"lopsided-1-19", [] { return LopsidedSet(1016, 1, 19, RandomSetPairs, 6); }},
        {"lopsided-20-300", [] { return LopsidedSet(1016, 20, 300, RandomSetPairs, 7); }},
        {"lopsided-1000-1006", [] { return LopsidedSet(1016, 1000, 1006, RandomSetPairs, 8); }},
    };
    return sets;
}
