#include "support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

BigNumber FromDecimal(const std::string& digits) { return FromMpz(Mpz(digits).v); }

std::string Mpz::Str() const { return MpzString(v); }

std::string ToDecimal(const BigNumber& n) { return Mpz(n).Str(); }

::testing::AssertionResult IsCanonical(const BigNumber& n) {
    const std::string fault = CanonicalFault(n);
    if (fault.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << fault;
}

BigNumber RandomNumber(std::mt19937_64& rng, int limbs) {
    BigNumber n;
    for (auto& w : n.word) w = 0;
    n.word[0] = static_cast<int16_t>(limbs);
    const int style = static_cast<int>(rng() % 4);
    for (int i = 1; i <= limbs; ++i) {
        int16_t limb;
        switch (style) {
            case 0:  // uniform
                limb = static_cast<int16_t>(rng() % LimbBase);
                break;
            case 1:  // mostly 9999
                limb = static_cast<int16_t>(rng() % 8 ? 9999 : rng() % LimbBase);
                break;
            case 2:  // mostly 0
                limb = static_cast<int16_t>(rng() % 8 ? 0 : rng() % LimbBase);
                break;
            default:  // runs of 0 and 9999
                limb = static_cast<int16_t>((i / (1 + rng() % 5)) % 2 ? 9999 : 0);
                break;
        }
        n.word[i] = limb;
    }
    if (n.word[limbs] == 0) n.word[limbs] = static_cast<int16_t>(1 + rng() % (LimbBase - 1));
    return n;
}

uint64_t TestSeed(uint64_t fallback) {
    uint64_t seed = fallback;
    if (const char* s = std::getenv("LOWTERMS_SEED")) seed = std::strtoull(s, nullptr, 0);
    std::printf("random seed %llu (set LOWTERMS_SEED to replay)\n",
                static_cast<unsigned long long>(seed));
    return seed;
}

ChildResult RunInChild(const std::function<void()>& body, const std::function<void()>& meanwhile) {
    int pipefd[2];
    if (pipe(pipefd) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {-1, ""};
    }
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipefd[0]);
        dup2(pipefd[1], STDOUT_FILENO);
        close(pipefd[1]);
        body();
        std::fflush(nullptr);
        _exit(0);
    }
    close(pipefd[1]);
    if (meanwhile) meanwhile();
    std::string out;
    char chunk[4096];
    ssize_t got;
    while ((got = read(pipefd[0], chunk, sizeof chunk)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0) out.append(chunk, static_cast<size_t>(got));
    }
    close(pipefd[0]);
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    const int status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -WTERMSIG(wstatus);
    return {status, out};
}

std::string ReportLine(int code, Location where) {
    char text[64];
    std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.\r\n", code & 0xFF,
                  where.segment, where.offset);
    return text;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lowterms-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream f(p, std::ios::binary);
    f << bytes;
}

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

namespace {

FaultPlan gPlan;
int gSeen[6];

// True when this call is the one the plan makes fail.
bool Due(Call call) { return gPlan.call == call && ++gSeen[static_cast<int>(call)] == gPlan.nth; }

int FaultyOpen(const char* path, int flags, mode_t mode) {
    if (Due(Call::Open)) {
        errno = gPlan.error;
        return -1;
    }
    return open(path, flags, mode);
}

ssize_t FaultyRead(int fd, void* buf, size_t count) {
    if (Due(Call::Read)) {
        errno = gPlan.error;
        return -1;
    }
    return read(fd, buf, count);
}

ssize_t FaultyWrite(int fd, const void* buf, size_t count) {
    if (fd != STDOUT_FILENO && Due(Call::Write)) {
        if (gPlan.shortBy > 0) {
            const size_t stored =
                count > static_cast<size_t>(gPlan.shortBy) ? count - gPlan.shortBy : 0;
            return write(fd, buf, stored);
        }
        errno = gPlan.error;
        return -1;
    }
    return write(fd, buf, count);
}

int FaultyClose(int fd) {
    if (Due(Call::Close)) {
        close(fd);
        errno = gPlan.error;
        return -1;
    }
    return close(fd);
}

int FaultyStat(int fd, struct stat* info) {
    if (Due(Call::Stat)) {
        errno = gPlan.error;
        return -1;
    }
    return fstat(fd, info);
}

int FaultyTruncate(int fd, off_t length) {
    if (Due(Call::Truncate)) {
        errno = gPlan.error;
        return -1;
    }
    return ftruncate(fd, length);
}

}  // namespace

void InjectFault(const FaultPlan& plan) {
    gPlan = plan;
    for (int& n : gSeen) n = 0;
    gFileCalls = FileCalls{FaultyOpen, FaultyRead,     FaultyWrite, FaultyClose,
                           FaultyStat, FaultyTruncate, _exit};
}
