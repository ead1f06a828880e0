// The program's use of memory: no heap at all, and a peak that does not grow
// with the input.
#include <fstream>
#include <sstream>

#include "support.h"

namespace {

namespace fs = std::filesystem;

struct HeapCase {
    const char* name;
    bool inputExists;
    std::string input;
    int status;
    std::string output;  // lowterms.2 after a successful run
};

// Consecutive Fibonacci numbers: the longest chain of Euclid steps.
[[maybe_unused]] std::pair<std::string, std::string> FibonacciPair() {
    mpz_t a, b;
    mpz_inits(a, b, nullptr);
    mpz_fib2_ui(b, a, 4800);
    std::pair<std::string, std::string> pair{MpzString(a), MpzString(b)};
    mpz_clears(a, b, nullptr);
    return pair;
}

// Only where the build has the program with the refusing allocator (not
// under the sanitizers or coverage; see tests/CMakeLists.txt).
#ifdef LOWTERMS_NOHEAP_EXE
TEST(Resources, ARunUsesNoHeap) {
    const std::string numer(1016, '9');
    const std::string denom = numer.substr(0, 1015) + "8";
    const auto [fibA, fibB] = FibonacciPair();
    const HeapCase cases[] = {
        {"worked road", true, "12/18\r\n", 0, "2\r\n3\r\n"},
        {"largest numbers", true, numer + "/" + denom, 0, numer + "\r\n" + denom + "\r\n"},
        {"long Euclid chain", true, fibA + " " + fibB, 0, fibA + "\r\n" + fibB + "\r\n"},
        {"one number", true, "12", CodeNoNumber, ""},
        {"missing input", false, "", 2, ""},
    };
    {
        const std::string program = LOWTERMS_NOHEAP_EXE;
        for (const auto& c : cases) {
            SCOPED_TRACE(program + ": " + c.name);
            TempDir dir;
            if (c.inputExists) WriteFile(dir / "lowterms.out", c.input);
            const ChildResult r = RunExecutable(program.c_str(), dir.path);
            EXPECT_EQ(r.status, c.status);  // 97 would mean an allocation
            if (c.status == 0) {
                EXPECT_EQ(ReadFile(dir / "lowterms.2"), c.output);
            }
        }
    }
}
#endif

// Runs the program on the input in dir through the peak-size probe; returns
// the peak resident size in KiB.
long PeakKiB(const TempDir& dir) {
    const ChildResult r =
        RunExecutable(LOWTERMS_PEAK_RSS_EXE, dir.path, {(dir / "peak").string(), LOWTERMS_EXE});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(ReadFile(dir / "lowterms.2"), "2\r\n3\r\n");
    return std::stol(ReadFile(dir / "peak"));
}

// Writes count copies of chunk, then tail, without holding it all.
void WriteRepeated(const fs::path& p, const std::string& chunk, int count,
                   const std::string& tail) {
    std::ofstream f(p, std::ios::binary);
    for (int i = 0; i < count; ++i)
        f.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    f << tail;
}

TEST(Resources, MemoryStaysFlatAsTheInputGrows) {
    TempDir small;
    WriteFile(small / "lowterms.out", "12/18");
    const long base = PeakKiB(small);

    std::string separators(1 << 20, ' ');
    for (size_t i = 0; i < separators.size(); ++i) separators[i] = " \r\n\t-./x\x1a"[i % 10];
    TempDir wide;
    WriteRepeated(wide / "lowterms.out", separators, 32, "12/18");  // 32 MiB before the numbers
    const long afterSeparators = PeakKiB(wide);

    TempDir zeros;
    WriteRepeated(zeros / "lowterms.out", std::string(1000, '0'), 1000, "12/000018");
    const long afterZeros = PeakKiB(zeros);

    // A few pages of slack for the loader; the input itself must add nothing.
    EXPECT_LT(afterSeparators, base + 512) << "base " << base << " KiB";
    EXPECT_LT(afterZeros, base + 512) << "base " << base << " KiB";
}

}  // namespace
