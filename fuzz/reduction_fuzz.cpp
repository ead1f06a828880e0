// The whole reduction over arbitrary input bytes, in process: the file seam
// serves the bytes as "lowterms.out" in uneven chunks, collects "lowterms.2"
// and the report, and catches the end of the process. Every outcome is checked
// against GMP on the first two digit runs, found here independently.
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "oracle.h"
#include "run/run.h"

namespace {

constexpr FileHandle InputFile = 100;
constexpr FileHandle OutputFile = 101;
constexpr FileHandle ReportFile = 1;

const uint8_t* gData;
size_t gSize;
size_t gPosition;
std::string gOutput;
std::string gReport;
int gStatus;
std::jmp_buf gEscape;

int FakeOpenRead(const char* name, FileHandle& file) {
    if (std::strcmp(name, InputName) != 0) return ENOENT;
    file = InputFile;
    return 0;
}

int FakeOpenWrite(const char* name, FileHandle& file) {
    if (std::strcmp(name, OutputName) != 0) return ENOENT;
    file = OutputFile;
    return 0;
}

int FakeRead(FileHandle file, void* buf, int count, int& got) {
    if (file != InputFile) return EBADF;
    size_t take = 1 + gPosition % 61;  // uneven chunks exercise every refill
    if (take > static_cast<size_t>(count)) take = static_cast<size_t>(count);
    if (take > gSize - gPosition) take = gSize - gPosition;
    std::memcpy(buf, gData + gPosition, take);
    gPosition += take;
    got = static_cast<int>(take);
    return 0;
}

int FakeWrite(FileHandle file, const void* buf, int count, int& stored) {
    std::string& sink = file == OutputFile ? gOutput : gReport;
    sink.append(static_cast<const char*>(buf), static_cast<size_t>(count));
    stored = count;
    return 0;
}

int FakeClose(FileHandle) { return 0; }

// The two files are distinct regular files.
int FakeIdentify(FileHandle file, FileIdentity& id) {
    id = FileIdentity{1, static_cast<uint64_t>(file), true, RegularFile, 0};
    return 0;
}

// Neither file lies on a loop device.
int FakeLoopStorage(uint64_t, uint64_t& size) {
    size = 0;
    return 0;
}

int FakeEmpty(FileHandle file) {
    if (file == OutputFile) gOutput.clear();
    return 0;
}

FileHandle FakeStandardOutput() { return ReportFile; }

[[noreturn]] void FakeExit(int status) {
    gStatus = status;
    std::longjmp(gEscape, 1);
}

struct Expected {
    int code;
    Location where;
    std::string output;
};

// Finds the next digit run from position i and stores it without leading
// zeros; returns 0, or the refusal code for a missing or over-long run.
int NextRun(const uint8_t* data, size_t size, size_t& i, std::string& digits) {
    while (i < size && !(data[i] >= '0' && data[i] <= '9')) ++i;
    if (i >= size) return CodeNoNumber;
    digits.clear();
    for (; i < size && data[i] >= '0' && data[i] <= '9'; ++i) {
        if (digits.empty() && data[i] == '0') continue;
        digits += static_cast<char>(data[i]);
        if (digits.size() > 4 * OperandLimbs) return CodeNumberTooLong;
    }
    if (digits.empty()) digits = "0";
    ++i;  // the byte that ends the run
    return 0;
}

Expected Oracle(const uint8_t* data, size_t size) {
    size_t i = 0;
    std::string runs[2];
    for (auto& run : runs) {
        const int code = NextRun(data, size, i, run);
        if (code == CodeNoNumber) return {code, sites::NoNumber, ""};
        if (code == CodeNumberTooLong) return {code, sites::NumberTooLong, ""};
    }
    mpz_t n, d, g;
    mpz_init_set_str(n, runs[0].c_str(), 10);
    mpz_init_set_str(d, runs[1].c_str(), 10);
    mpz_init(g);
    mpz_gcd(g, n, d);
    if (mpz_sgn(g) == 0) {
        mpz_set_ui(n, 1);
        mpz_set_ui(d, 1);
    } else {
        mpz_divexact(n, n, g);
        mpz_divexact(d, d, g);
    }
    Expected e{0, {}, MpzString(n) + "\r\n" + MpzString(d) + "\r\n"};
    mpz_clears(n, d, g, nullptr);
    return e;
}

[[noreturn]] void Mismatch(const char* what, const std::string& got, const std::string& want) {
    std::fprintf(stderr, "mismatch in %s\n got: %s\nwant: %s\n", what, got.c_str(), want.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gFileCalls = FileCalls{FakeOpenRead, FakeOpenWrite,   FakeRead,  FakeWrite,          FakeClose,
                           FakeIdentify, FakeLoopStorage, FakeEmpty, FakeStandardOutput, FakeExit};
    gData = data;
    gSize = size;
    gPosition = 0;
    gOutput.clear();
    gReport.clear();
    gStatus = -1;
    if (setjmp(gEscape) == 0) {
        ReductionRun();
        gStatus = 0;
    }
    const Expected want = Oracle(data, size);
    if (gStatus != want.code) {
        Mismatch("status", std::to_string(gStatus), std::to_string(want.code));
    }
    if (want.code == 0) {
        if (!gReport.empty()) Mismatch("report", gReport, "");
        if (gOutput != want.output) Mismatch("output", gOutput, want.output);
    } else {
        char report[64];
        std::snprintf(report, sizeof report, "Runtime error %03d at %04X:%04X.\r\n", want.code,
                      want.where.segment, want.where.offset);
        if (gReport != report) Mismatch("report", gReport, report);
        if (!gOutput.empty()) Mismatch("output", gOutput, "");
    }
    return 0;
}
