// Test-only: writes the comparison script's inputs into the folders given:
// typical (12/18), worst (the two largest consecutive Fibonacci numbers
// within 1,016 digits), factor (two 1,016-digit numbers with a 500-digit
// common factor, from a fixed seed) and half (the two largest consecutive
// Fibonacci numbers within 508 digits); or, asked for one size, the pair of
// consecutive Fibonacci numbers within it.
#include <gmp.h>

#include <cstdio>
#include <string>

namespace {

bool Write(const std::string& folder, const std::string& text) {
    FILE* f = std::fopen((folder + "/lowterms.out").c_str(), "wb");
    if (f == nullptr) return false;
    std::fputs(text.c_str(), f);
    return std::fclose(f) == 0;
}

std::string Str(const mpz_t v) {
    std::string s(mpz_sizeinbase(v, 10) + 2, '\0');
    mpz_get_str(s.data(), 10, v);
    s.resize(s.find('\0'));
    return s;
}

}  // namespace

// F(n-1)/F(n) for the largest F(n) within the given number of digits.
std::string Fibonacci(size_t digits) {
    mpz_t a, b;
    mpz_inits(a, b, nullptr);
    unsigned long n = 2;
    while (true) {
        mpz_fib2_ui(b, a, n + 1);
        if (Str(b).size() > digits) break;
        ++n;
    }
    mpz_fib2_ui(b, a, n);
    std::string text = Str(a) + "/" + Str(b) + "\r\n";
    mpz_clears(a, b, nullptr);
    return text;
}

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "fibonacci") {
        // make_inputs fibonacci DIGITS FOLDER: one pair, for the growth plot.
        return Write(argv[3], Fibonacci(std::stoul(argv[2]))) ? 0 : 1;
    }
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: make_inputs TYPICAL WORST FACTOR HALF\n"
                     "       make_inputs fibonacci DIGITS FOLDER\n");
        return 2;
    }
    mpz_t g, x, y, low;
    mpz_inits(g, x, y, low, nullptr);
    auto fibonacci = [](size_t digits) { return Fibonacci(digits); };
    const std::string worst = fibonacci(1016);
    const std::string half = fibonacci(508);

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
    const std::string factor = Str(x) + "/" + Str(y) + "\r\n";
    gmp_randclear(rng);
    mpz_clears(g, x, y, low, nullptr);
    const bool ok = Write(argv[1], "12/18\r\n") && Write(argv[2], worst) &&
                    Write(argv[3], factor) && Write(argv[4], half);
    return ok ? 0 : 1;
}
