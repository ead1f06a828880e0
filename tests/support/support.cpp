/*
 * Gives the tests values converted through GMP, child processes with captured output, scratch
 * folders, and file calls that fail on plan. RunInChild sets up the scratch root before it forks,
 * so a TempDir made in the child lies under the parent's root. InjectFault swaps the global
 * gFileCalls for wrappers that ask Due whether to fail and otherwise forward to the saved platform
 * table. Nothing here puts the old table back, but a plan installed inside a RunInChild body ends
 * with that child.
 */
#include "support.h"

#ifdef LOWTERMS_KERNEL_CALLS
#include "textio/linux.h"
#endif

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// One folder in the system's temporary folder holds every TempDir of a test
// process, the ones its children make included: a child that ends through
// the program's exit never runs its destructors. The process that made the
// folder removes it, and all in it, when it ends normally, a failing test
// included; its children leave it alone.
struct ScratchRoot {
    std::filesystem::path path;
    pid_t owner = 0;
    ScratchRoot() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lowterms-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::fprintf(stderr, "cannot make a temporary folder %s: %s\n", pattern.c_str(),
                         std::strerror(errno));
            std::abort();
        }
        path = pattern;
        owner = getpid();
    }
    ~ScratchRoot() {
        // A forked child holds a copy of this object, and if it ends through exit its copy is
        // destroyed too; the process id tells the two apart.
        if (getpid() != owner) return;
        std::error_code ignored;
        // Tests take rights away from folders; give them back so that all goes.
        for (auto it = std::filesystem::recursive_directory_iterator(path, ignored);
             !ignored && it != std::filesystem::recursive_directory_iterator();
             it.increment(ignored)) {
            // is_directory follows links, so without the second test a link would have the rights
            // of its target changed, perhaps outside the scratch folder. The iterator descends
            // only when incremented, so rights added here come in time.
            if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
            }
        }
        std::filesystem::remove_all(path, ignored);
    }
    ScratchRoot(const ScratchRoot&) = delete;
    ScratchRoot& operator=(const ScratchRoot&) = delete;
};

const std::filesystem::path& Scratch() {
    static const ScratchRoot root;
    return root.path;
}

}  // namespace

BigNumber FromDecimal(const std::string& digits) { return FromMpz(Mpz(digits).v); }

std::string Mpz::Str() const { return MpzString(v); }

std::string ToDecimal(const BigNumber& n) { return Mpz(n).Str(); }

Mpz MpzOfWord(TestWord128 w) {
    Mpz m;
    // The word goes in as two 64-bit halves: 2^64 + 5 sets 1, shifts it to 2^64, then adds 5.
    mpz_set_ui(m.v, static_cast<uint64_t>(w >> 64));
    mpz_mul_2exp(m.v, m.v, 64);
    mpz_add_ui(m.v, m.v, static_cast<uint64_t>(w));
    return m;
}

TestWord128 WordOfMpz(const Mpz& m) {
    Mpz high;
    mpz_tdiv_q_2exp(high.v, m.v, 64);
    // mpz_getlimbn gives 0 for a limb that is not there, so a zero value needs no case of its own.
    return (TestWord128{mpz_get_ui(high.v)} << 64) | mpz_getlimbn(m.v, 0);
}

::testing::AssertionResult IsCanonical(const BigNumber& n) {
    const std::string fault = CanonicalFault(n);
    if (fault.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << fault;
}

BigNumber RandomNumber(std::mt19937_64& rng, int limbs) {
    BigNumber n;
    for (auto& w : n.word) w = 0;
    n.word[0] = static_cast<int16_t>(limbs);
    // Drawn once for the whole number, so that one pattern runs through all its limbs.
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
                // The divisor, 1 to 5, is drawn anew for each limb: at i = 6, divisors 2, 4 and 5
                // give odd quotients and so 9999, while 1 and 3 give 0.
                limb = static_cast<int16_t>((i / (1 + rng() % 5)) % 2 ? 9999 : 0);
                break;
        }
        n.word[i] = limb;
    }
    // A zero top limb would make the number shorter than word[0] says, so it is replaced by 1 to
    // LimbBase - 1.
    if (n.word[limbs] == 0) n.word[limbs] = static_cast<int16_t>(1 + rng() % (LimbBase - 1));
    return n;
}

uint64_t TestSeed(uint64_t fallback) {
    uint64_t seed = fallback;
    // Base 0 lets the prefix choose the base: "0x10" is 16, "010" is 8 and "10" is ten.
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
    Scratch();  // made here, so that it is this process's and not a child's
    // Text still buffered at the fork would be copied into the child, whose own flush would then
    // send it down the pipe as output.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipefd[0]);
        dup2(pipefd[1], STDOUT_FILENO);
        close(pipefd[1]);
        body();
        // _exit does not flush stdio, so what body printed would be lost without this.
        std::fflush(nullptr);
        _exit(0);
    }
    // While this process holds a write end, the read below would never see the end of the output.
    close(pipefd[1]);
    // The pipe is not drained until this returns, so a child that fills it blocks meanwhile;
    // waiting here for such a child to end would hang.
    if (meanwhile) meanwhile();
    std::string out;
    char chunk[4096];
    ssize_t got;
    while ((got = read(pipefd[0], chunk, sizeof chunk)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0) out.append(chunk, static_cast<size_t>(got));
    }
    close(pipefd[0]);
    int wstatus = 0;
    // Reaped only after the pipe is drained, for the same reason. An exit with 3 gives 3, death by
    // SIGKILL gives -9.
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    const int status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -WTERMSIG(wstatus);
    return {status, out};
}

void CannotStart(const std::string& what) {
    const std::string line =
        std::string(CannotStartMark) + what + ": " + std::strerror(errno) + "\n";
    // Written directly, since _exit would drop buffered text. Run looks for the mark at the very
    // start of the output, together with the status.
    if (write(STDOUT_FILENO, line.data(), line.size()) < 0) {
        // Nothing more can be said; the status still tells.
    }
    _exit(CannotStartStatus);
}

std::string ReportLine(int code, Location where) {
    char text[64];
    // Code 5 at segment 2, offset 0x24 gives "Runtime error 005 at 0002:0024." and CR LF.
    std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.\r\n", code, where.segment,
                  where.offset);
    return text;
}

std::string Documented(int code, const char* site) {
    char text[64];
    std::snprintf(text, sizeof text, "Runtime error %03d at %s.\r\n", code, site);
    return text;
}

TempDir::TempDir() {
    std::string pattern = (Scratch() / "dir-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed: " << pattern;
    path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // A folder that cannot be deleted, say for want of rights, is left for ScratchRoot's
    // destructor, which restores rights first.
    std::filesystem::remove_all(path, ignored);
}

void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream f(p, std::ios::binary);
    f << bytes;
}

std::string ReadFile(const std::filesystem::path& p) {
    // A file that cannot be opened reads as an empty string, just like an empty file.
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

namespace {

FaultPlan gPlan;
// Indexed by Call, one counter per kind; a new kind needs a larger array.
int gSeen[7];
FileCalls gPlatform;  // the platform's own calls

// True when this call is the one the plan makes fail.
bool Due(Call call) {
    if (gPlan.call != call) return false;
    // Asking counts the call, so a wrapper must ask once per file call. With nth = 2 and times =
    // 3, calls 2, 3 and 4 fail and the fifth goes through.
    const int seen = ++gSeen[static_cast<int>(call)];
    return seen >= gPlan.nth && seen < gPlan.nth + gPlan.times;
}

int FaultyOpenRead(const char* name, FileHandle& file) {
    return Due(Call::Open) ? gPlan.error : gPlatform.openRead(name, file);
}

int FaultyOpenWrite(const char* name, FileHandle& file) {
    return Due(Call::Open) ? gPlan.error : gPlatform.openWrite(name, file);
}

int FaultyRead(FileHandle file, void* buffer, int count, int& got) {
    return Due(Call::Read) ? gPlan.error : gPlatform.read(file, buffer, count, got);
}

int FaultyWrite(FileHandle file, const void* bytes, int count, int& stored) {
    // Standard output is tested first, so that writing the report does not advance the count.
    if (file != gPlatform.standardOutput() && Due(Call::Write)) {
        if (gPlan.shortBy > 0) {
            // A short write returns the platform's own result, not the plan's error: with shortBy
            // 10, a count of 4096 stores 4086, and a count of 10 or less asks for 0 bytes.
            return gPlatform.write(file, bytes, count > gPlan.shortBy ? count - gPlan.shortBy : 0,
                                   stored);
        }
        return gPlan.error;
    }
    return gPlatform.write(file, bytes, count, stored);
}

int FaultyClose(FileHandle file) {
    if (Due(Call::Close)) {
        gPlatform.close(file);  // released either way, as a close that fails
        return gPlan.error;
    }
    return gPlatform.close(file);
}

int FaultyIdentify(FileHandle file, FileIdentity& id) {
    return Due(Call::Stat) ? gPlan.error : gPlatform.identify(file, id);
}

int FaultyLoopStorage(uint64_t volume, uint64_t& size) {
    return Due(Call::Storage) ? gPlan.error : gPlatform.loopStorage(volume, size);
}

int FaultyEmpty(FileHandle file) {
    return Due(Call::Truncate) ? gPlan.error : gPlatform.empty(file);
}

}  // namespace

void InjectFault(const FaultPlan& plan) {
    // Saved on the first call only. A second plan would otherwise take the wrappers for the
    // platform's calls, and they would call themselves without end.
    static const FileCalls platform = gFileCalls;
    gPlatform = platform;
    gPlan = plan;
    for (int& n : gSeen) n = 0;
    // The entries are matched by position, so they must follow the member order of FileCalls.
    gFileCalls = FileCalls{FaultyOpenRead,    FaultyOpenWrite, FaultyRead,
                           FaultyWrite,       FaultyClose,     FaultyIdentify,
                           FaultyLoopStorage, FaultyEmpty,     platform.standardOutput,
                           platform.exit};
}

std::vector<std::pair<std::string, FileCalls>> PlatformTables() {
    // Takes gFileCalls as it stands at the first call, which must therefore come before any
    // InjectFault in the same process.
    static const FileCalls platform = gFileCalls;
    std::vector<std::pair<std::string, FileCalls>> tables{{"the C library's calls", platform}};
#ifdef LOWTERMS_KERNEL_CALLS
    namespace k = linux_calls;
    const FileCalls kernel{k::OpenRead, k::OpenWrite,     k::Read,  k::Write,          k::Close,
                           k::Identify, k::LoopStorageOf, k::Empty, k::StandardOutput, k::Exit};
    tables.emplace_back("the kernel's calls made directly", kernel);
    FileCalls old = kernel;
    old.identify = k::IdentifyByStatus;
    tables.emplace_back("the kernel's calls, files identified as a kernel without statx does", old);
#endif
    return tables;
}
