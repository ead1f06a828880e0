// Test-only reference: the same job done with GMP (mpz_gcd and exact
// division), for whole-process comparisons. It reads "lowterms.out" whole,
// takes its first two digit runs, and writes the reduced pair as CR LF lines
// to "lowterms.2". No error reporting beyond a nonzero exit status.
#include <fcntl.h>
#include <gmp.h>
#include <unistd.h>

#include <cstring>

namespace {

char input[1 << 16];
char digits[2][1100];
char output[2300];

}  // namespace

int main() {
    const int in = open("lowterms.out", O_RDONLY);
    if (in < 0) return 2;
    ssize_t size = read(in, input, sizeof input);
    if (size < 0) return 5;
    close(in);
    int at = 0;
    for (auto& run : digits) {
        while (at < size && (input[at] < '0' || input[at] > '9')) ++at;
        int n = 0;
        while (at < size && input[at] >= '0' && input[at] <= '9' && n < 1099)
            run[n++] = input[at++];
        run[n] = '\0';
        if (n == 0) return 3;
    }
    mpz_t num, den, g;
    mpz_init_set_str(num, digits[0], 10);
    mpz_init_set_str(den, digits[1], 10);
    mpz_init(g);
    mpz_gcd(g, num, den);
    if (mpz_sgn(g) == 0) {
        mpz_set_ui(num, 1);
        mpz_set_ui(den, 1);
    } else {
        mpz_divexact(num, num, g);
        mpz_divexact(den, den, g);
    }
    mpz_get_str(output, 10, num);
    size_t length = std::strlen(output);
    std::memcpy(output + length, "\r\n", 2);
    mpz_get_str(output + length + 2, 10, den);
    length = std::strlen(output);
    std::memcpy(output + length, "\r\n", 2);
    length += 2;
    const int out = open("lowterms.2", O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0 || write(out, output, length) != static_cast<ssize_t>(length)) return 28;
    return close(out) == 0 ? 0 : 5;
}
