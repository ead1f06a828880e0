// Test-only: writes the comparison script's inputs into the folders given:
// typical (12/18), worst (the two largest consecutive Fibonacci numbers
// within 1,016 digits), factor (two 1,016-digit numbers with a 500-digit
// common factor, from a fixed seed) and half (the two largest consecutive
// Fibonacci numbers within 508 digits); or, asked for one size, the pair of
// consecutive Fibonacci numbers within it.
#include <cstdio>
#include <string>

#include "inputs.h"

namespace {

bool Write(const std::string& folder, const InputPair& pair) {
    FILE* f = std::fopen((folder + "/lowterms.out").c_str(), "wb");
    if (f == nullptr) return false;
    std::fputs((pair.numer + "/" + pair.denom + "\r\n").c_str(), f);
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "fibonacci") {
        // make_inputs fibonacci DIGITS FOLDER: one pair, for the growth plot.
        return Write(argv[3], FibonacciPair(std::stoul(argv[2]))) ? 0 : 1;
    }
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: make_inputs TYPICAL WORST FACTOR HALF\n"
                     "       make_inputs fibonacci DIGITS FOLDER\n");
        return 2;
    }
    const bool ok = Write(argv[1], InputPair{"12", "18"}) && Write(argv[2], FibonacciPair(1016)) &&
                    Write(argv[3], FactorPair()) && Write(argv[4], FibonacciPair(508));
    return ok ? 0 : 1;
}
