// Test-only helpers: GMP as the oracle for values, a child-process runner for
// anything that ends the process, temporary folders, and a fault plan for the
// file-system seam.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bignum/bignum.h"
#include "oracle.h"

// ---- values ----

BigNumber FromDecimal(const std::string& digits);
std::string ToDecimal(const BigNumber& n);  // through GMP

// Success when n is canonical (see CanonicalFault).
::testing::AssertionResult IsCanonical(const BigNumber& n);

// RAII wrapper so tests can hold mpz values in containers and locals.
struct Mpz {
    mpz_t v;
    Mpz() { mpz_init(v); }
    explicit Mpz(const std::string& dec) { mpz_init_set_str(v, dec.c_str(), 10); }
    explicit Mpz(const BigNumber& n) {
        mpz_init(v);
        ToMpz(n, v);
    }
    Mpz(const Mpz& o) { mpz_init_set(v, o.v); }
    Mpz& operator=(const Mpz& o) {
        mpz_set(v, o.v);
        return *this;
    }
    ~Mpz() { mpz_clear(v); }
    std::string Str() const;
};

// A 128-bit word as a GMP value, and back (the value must be below 2^128).
__extension__ typedef unsigned __int128 TestWord128;
Mpz MpzOfWord(TestWord128 w);
TestWord128 WordOfMpz(const Mpz& m);

// Random numbers of an exact limb count (top limb not 0), drawn so that runs
// of 9999 and 0 limbs are common.
BigNumber RandomNumber(std::mt19937_64& rng, int limbs);

// The seed for randomised tests: LOWTERMS_SEED from the environment, else
// fallback. Printed so a failure can be replayed.
uint64_t TestSeed(uint64_t fallback);

// ---- processes ----

struct ChildResult {
    int status;          // exit status, or -signal when killed by one
    std::string output;  // everything the child wrote to standard output
};

// Runs body in a forked child whose standard output is captured; the child
// exits with 0 if body returns. meanwhile, if given, runs in this process
// while the child runs, before its output is collected.
ChildResult RunInChild(const std::function<void()>& body,
                       const std::function<void()>& meanwhile = {});

// The program under test (defined for the end-to-end tests only): the
// build's own, or the words of LOWTERMS_PROGRAM, a launcher and its
// arguments followed by a program built for another platform, such as
// "wine build/windows/run/lowterms.exe" or "qemu-aarch64 -L
// /usr/aarch64-linux-gnu build/arm64/run/lowterms".
const std::vector<std::string>& ProgramWords();
bool ProgramIsForWindows();  // the program is a .exe

// Runs the program under test in dir with no arguments and standard input on
// /dev/null.
ChildResult RunProgram(const std::filesystem::path& dir, const std::vector<std::string>& args = {});

// The command line that starts the program under test, for a shell.
std::string ProgramCommand();

// The same for any executable.
ChildResult RunExecutable(const char* exe, const std::filesystem::path& dir,
                          const std::vector<std::string>& args = {});

// How an end-to-end run is set up beyond the folder: prepare runs in the child
// just before the program starts (with SIGPIPE and SIGXFSZ at their defaults),
// meanwhile in the test while the program runs.
struct RunSetup {
    std::function<void()> prepare;
    std::function<void()> meanwhile;
};
ChildResult RunProgramWith(const std::filesystem::path& dir, const RunSetup& setup);
ChildResult RunExecutableWith(const char* exe, const std::filesystem::path& dir,
                              const RunSetup& setup);

// In a child that was to start a program: writes CannotStartMark, what, and
// the reason errno gives as one line to standard output and ends the child
// with CannotStartStatus. RunProgram and the like then fail the test with
// that line, so a status of their own is never taken for the program's.
constexpr const char* CannotStartMark = "test set-up: ";
constexpr int CannotStartStatus = 121;
[[noreturn]] void CannotStart(const std::string& what);

// The report line the failure convention prints.
std::string ReportLine(int code, Location where);

// The report line of a refusal as the README's tables give it, such as
// Documented(202, "0002:0024"): written out, so that a test that expects
// it sees a code or a site that changed in the headers.
std::string Documented(int code, const char* site);

// ---- files ----

struct TempDir {
    std::filesystem::path path;
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path operator/(const std::string& name) const { return path / name; }
};

void WriteFile(const std::filesystem::path& p, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& p);

// ---- the fault plan ----

enum class Call { Open, Read, Write, Close, Stat, Truncate, Storage };

// Makes the nth file call (1-based) of one kind fail with error, and the
// times - 1 calls of that kind after it too, or, for a write with shortBy >
// 0, store shortBy bytes fewer than asked. Opening counts the
// opens of the input and the output together (the output's second open, for
// reading, among them); Stat is identifying a file, Storage asking what
// keeps the input's volume, and Truncate emptying one. Every other call goes to the platform's
// call; the report on standard output is never counted. Installed into gFileCalls for the rest of
// the process.
struct FaultPlan {
    Call call;
    int nth;
    int error;
    int shortBy = 0;
    int times = 1;
};
void InjectFault(const FaultPlan& plan);

// The tables of file calls the program is built with, by name: the
// platform's own (the C library's on POSIX), and on Linux the kernel's calls
// made directly, which the release archives' program uses, both with files
// identified by statx and as on a kernel without it.
std::vector<std::pair<std::string, FileCalls>> PlatformTables();

// A RunInput that names no file, for tests that write without reading.
inline RunInput& NoInput() {
    static RunInput none{};
    none.file = NoFile;
    return none;
}
