// The built program end to end, each run in a fresh temporary folder: output
// bytes, standard output and exit status.
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "support.h"

namespace {

namespace fs = std::filesystem;

// Windows' own error numbers, which the program reports there (GetLastError).
constexpr int WindowsFileNotFound = 2;
constexpr int WindowsAccessDenied = 5;
constexpr int WindowsInvalidParameter = 87;
constexpr int WindowsDiskFull = 112;
constexpr int WindowsCannotResolveName = 1921;  // a loop of links

#define SKIP_UNDER_WINE(reason) \
    if (ProgramIsForWindows()) GTEST_SKIP() << "not for the Windows program under Wine: " << reason

struct ProgramRun {
    ChildResult result;
    bool outputExists;
    std::string output;  // the bytes of lowterms.2
};

ProgramRun RunOn(const std::string& input, const std::vector<std::string>& args = {}) {
    TempDir dir;
    WriteFile(dir / "lowterms.out", input);
    const ChildResult r = RunProgram(dir.path, args);
    const bool exists = fs::exists(dir / "lowterms.2");
    return {r, exists, exists ? ReadFile(dir / "lowterms.2") : ""};
}

TEST(Program, WorkedRoad) {
    const ProgramRun run = RunOn("12/18\r\n");
    EXPECT_EQ(run.result.status, 0);
    EXPECT_EQ(run.result.output, "");
    EXPECT_EQ(run.output, "2\r\n3\r\n");
}

struct Reduction {
    std::string input;
    std::string numer;
    std::string denom;
};

const Reduction kReductions[] = {
    {"12 18", "2", "3"},
    {"18 12", "3", "2"},
    {"7/7", "1", "1"},
    {"5/35", "1", "7"},
    {"35 5", "7", "1"},
    {"0/5", "0", "1"},
    {"5/0", "1", "0"},
    {"0 0", "1", "1"},
    {"-4 / -6", "2", "3"},
    {"100000000 300000000", "1", "3"},
    {"123456789012345678901234567890/987654321098765432109876543210", "13717421", "109739369"},
    {"3 4 and more words 12 and digits 99 after it", "3", "4"},
    {"000012/00018", "2", "3"},
    {"3.5 7", "3", "5"},
};

TEST(Program, ReducesEachFraction) {
    for (const auto& c : kReductions) {
        SCOPED_TRACE(c.input);
        const ProgramRun run = RunOn(c.input);
        EXPECT_EQ(run.result.status, 0);
        EXPECT_EQ(run.result.output, "");
        EXPECT_EQ(run.output, c.numer + "\r\n" + c.denom + "\r\n");
    }
}

TEST(Program, IgnoresItsArguments) {
    const ProgramRun run = RunOn("12/18", {"--help", "other.out", "-v"});
    EXPECT_EQ(run.result.status, 0);
    EXPECT_EQ(run.result.output, "");
    EXPECT_EQ(run.output, "2\r\n3\r\n");
    // --help is no option either: in an empty folder it is a missing input.
    TempDir empty;
    const ChildResult help = RunProgram(empty.path, {"--help"});
    EXPECT_EQ(help.status, 2);
    EXPECT_EQ(help.output, "Runtime error 002 at 0001:0001.\r\n");
}

// The digits of a random number of the given length, no leading zero.
std::string RandomDigits(std::mt19937_64& rng, size_t digits) {
    std::string s(digits, '0');
    for (auto& c : s) c = static_cast<char>('0' + rng() % 10);
    s[0] = static_cast<char>('1' + rng() % 9);
    return s;
}

std::string RandomSeparator(std::mt19937_64& rng) {
    static const char kBytes[] = {' ', '/', '\r', '\n', '\t', '-', '.', 'x', ',', 26, 0, '\xff'};
    std::string s;
    const size_t n = 1 + rng() % 4;
    for (size_t i = 0; i < n; ++i) s += kBytes[rng() % sizeof kBytes];
    return s;
}

// 300 runs in six shards of 50, each with its own seed, so that the runs of
// the program (slow to start under the sanitizers) proceed in parallel.
class ProgramAgainstGmp : public ::testing::TestWithParam<int> {};

TEST_P(ProgramAgainstGmp, RandomFractions) {
    std::mt19937_64 rng(TestSeed(0xe2e) + static_cast<uint64_t>(GetParam()));
    for (int k = 0; k < 50; ++k) {
        // numerator = g*a, denominator = g*b, each at most 1,016 digits.
        const size_t gDigits = 1 + rng() % 600;
        Mpz g(RandomDigits(rng, gDigits));
        Mpz a(RandomDigits(rng, 1 + rng() % (1016 - gDigits)));
        Mpz b(RandomDigits(rng, 1 + rng() % (1016 - gDigits)));
        Mpz numer, denom;
        mpz_mul(numer.v, a.v, g.v);
        mpz_mul(denom.v, b.v, g.v);
        if (k % 50 == 0) mpz_set_ui(numer.v, 0);
        if (mpz_sizeinbase(numer.v, 10) > 1016 || mpz_sizeinbase(denom.v, 10) > 1016) continue;

        const std::string input = RandomSeparator(rng) + std::string(rng() % 30, '0') +
                                  numer.Str() + RandomSeparator(rng) + std::string(rng() % 3, '0') +
                                  denom.Str() + RandomSeparator(rng) + "junk 123 " +
                                  RandomDigits(rng, 20);
        Mpz common, wantN, wantD;
        mpz_gcd(common.v, numer.v, denom.v);
        mpz_divexact(wantN.v, numer.v, common.v);
        mpz_divexact(wantD.v, denom.v, common.v);

        const ProgramRun run = RunOn(input);
        ASSERT_EQ(run.result.status, 0) << "standard output: \"" << run.result.output
                                        << "\" numer=" << numer.Str() << " denom=" << denom.Str();
        ASSERT_EQ(run.output, wantN.Str() + "\r\n" + wantD.Str() + "\r\n")
            << "numer=" << numer.Str() << " denom=" << denom.Str();
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, ProgramAgainstGmp, ::testing::Range(0, 6));

// ---- failures ----

TEST(ProgramFailure, MissingInputCreatesNoOutput) {
    TempDir dir;
    ChildResult r = RunProgram(dir.path);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output, "Runtime error 002 at 0001:0001.\r\n");
    EXPECT_FALSE(fs::exists(dir / "lowterms.2"));

    // An existing output is left byte for byte as it was.
    const std::string old("earlier result\r\n\0\x1a", 18);
    WriteFile(dir / "lowterms.2", old);
    r = RunProgram(dir.path);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output, "Runtime error 002 at 0001:0001.\r\n");
    EXPECT_EQ(ReadFile(dir / "lowterms.2"), old);
}

TEST(ProgramFailure, InputIsAFolder) {
    TempDir dir;
    fs::create_directory(dir / "lowterms.out");
    const ChildResult r = RunProgram(dir.path);
    if (ProgramIsForWindows()) {
        // Windows refuses to open a folder as a file at all.
        EXPECT_EQ(r.status, WindowsAccessDenied);
        EXPECT_EQ(r.output, ReportLine(WindowsAccessDenied, sites::OpenInput));
        EXPECT_FALSE(fs::exists(dir / "lowterms.2"));
        return;
    }
    EXPECT_EQ(r.status, EISDIR);
    EXPECT_EQ(r.output, ReportLine(EISDIR, sites::ReadInput));
    EXPECT_EQ(ReadFile(dir / "lowterms.2"), "");  // created before the first read
}

struct OutputTrap {
    const char* name;
    std::function<void(const TempDir&)> make;
    int code;
    Location where;
};

TEST(ProgramFailure, OutputCannotBeWritten) {
    const bool windows = ProgramIsForWindows();
    const OutputTrap traps[] = {
        {"output is a folder", [](const TempDir& d) { fs::create_directory(d / "lowterms.2"); },
         windows ? WindowsAccessDenied : EISDIR, sites::CreateOutput},
        {"output links into a missing folder",
         [](const TempDir& d) { fs::create_symlink(d / "missing" / "file", d / "lowterms.2"); },
         windows ? WindowsFileNotFound : ENOENT, sites::CreateOutput},
        {"output is a loop of links",
         [](const TempDir& d) { fs::create_symlink("lowterms.2", d / "lowterms.2"); },
         windows ? WindowsCannotResolveName : ELOOP, sites::CreateOutput},
        {"output links to a full device",
         [](const TempDir& d) { fs::create_symlink("/dev/full", d / "lowterms.2"); },
         windows ? WindowsDiskFull : ENOSPC, sites::WriteAtClose},
    };
    for (const auto& t : traps) {
        SCOPED_TRACE(t.name);
        TempDir dir;
        WriteFile(dir / "lowterms.out", "12/18");
        t.make(dir);
        const ChildResult r = RunProgram(dir.path);
        // A status seen on Linux has 8 bits, Wine's too; the report has the
        // whole number, which is the status on Windows itself.
        EXPECT_EQ(r.status, t.code & 0xFF);
        EXPECT_EQ(r.output, ReportLine(t.code, t.where));
    }
}

TEST(ProgramFailure, FullDeviceFailsMidStreamForLongOutput) {
    TempDir dir;
    WriteFile(dir / "lowterms.out", std::string(1016, '7') + " 1");
    fs::create_symlink("/dev/full", dir / "lowterms.2");
    const ChildResult r = RunProgram(dir.path);
    const int full = ProgramIsForWindows() ? WindowsDiskFull : ENOSPC;
    EXPECT_EQ(r.status, full);
    EXPECT_EQ(r.output, ReportLine(full, sites::WriteFull));
}

// In a child about to start the program: when the process holds the rights
// that let it write and search past a file's mode bits (root does), gives them
// up for good, so that the program meets the mode bits as any user would. It
// stays the same user, so it may still reach a checkout in a private folder.
void GiveUpFileAccessOverrides() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capget, &header, data) != 0) CannotStart("capget");
    constexpr int Overrides[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH};
    static_assert(CAP_DAC_OVERRIDE < 32 && CAP_DAC_READ_SEARCH < 32, "both in the first word");
    bool held = false;
    for (const int cap : Overrides) held = held || (data[0].permitted & (1U << cap)) != 0;
    if (!held) return;
    for (const int cap : Overrides) {
        // From the bounding set, or a program run as root would get it back.
        if (prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0) CannotStart("dropping a capability");
        data[0].effective &= ~(1U << cap);
        data[0].permitted &= ~(1U << cap);
        data[0].inheritable &= ~(1U << cap);
    }
    if (syscall(SYS_capset, &header, data) != 0) CannotStart("capset");
}

TEST(ProgramFailure, ReadOnlyOutputIsReportedAndKept) {
    // Root may write a read-only file; the program runs without that right.
    if (geteuid() == 0 && ProgramIsForWindows()) {
        GTEST_SKIP() << "Wine's server opens the files, and it runs with root's rights here";
    }
    TempDir dir;
    WriteFile(dir / "lowterms.out", "12/18");
    WriteFile(dir / "lowterms.2", "an earlier result");
    fs::permissions(dir / "lowterms.2",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const ChildResult r = RunProgramWith(dir.path, {GiveUpFileAccessOverrides, {}});
    const int denied = ProgramIsForWindows() ? WindowsAccessDenied : EACCES;
    EXPECT_EQ(r.status, denied);
    EXPECT_EQ(r.output, ReportLine(denied, sites::CreateOutput));
    EXPECT_EQ(ReadFile(dir / "lowterms.2"), "an earlier result");
}

TEST(ProgramFailure, BadInputIsRefusedWithoutHanging) {
    const struct {
        const char* name;
        std::string input;
        int code;
        Location where;
    } cases[] = {
        {"empty input", "", CodeNoNumber, sites::NoNumber},
        {"one number", "12\r\n", CodeNoNumber, sites::NoNumber},
        {"no digits", "twelve/eighteen", CodeNoNumber, sites::NoNumber},
        {"numerator too long", std::string(1017, '9') + " 3", CodeNumberTooLong,
         sites::NumberTooLong},
        {"denominator too long", "3 1" + std::string(1016, '0'), CodeNumberTooLong,
         sites::NumberTooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = RunOn(c.input);
        EXPECT_EQ(run.result.status, c.code);
        EXPECT_EQ(run.result.output, ReportLine(c.code, c.where));
        EXPECT_TRUE(run.outputExists);
        EXPECT_EQ(run.output, "");
    }
}

TEST(ProgramFailure, OutputThatLeadsToTheInputLeavesTheInputWhole) {
    const std::string input = "12/18 and the rest of a precious file\r\n";
    const struct {
        const char* name;
        void (*make)(const TempDir&);
    } links[] = {
        {"hard link",
         [](const TempDir& d) { fs::create_hard_link(d / "lowterms.out", d / "lowterms.2"); }},
        {"symbolic link",
         [](const TempDir& d) { fs::create_symlink("lowterms.out", d / "lowterms.2"); }},
        {"symbolic link by a longer way",
         [](const TempDir& d) {
             fs::create_directory(d / "sub");
             fs::create_symlink(d / "sub" / ".." / "lowterms.out", d / "lowterms.2");
         }},
    };
    for (const auto& l : links) {
        SCOPED_TRACE(l.name);
        TempDir dir;
        WriteFile(dir / "lowterms.out", input);
        l.make(dir);
        const ChildResult r = RunProgram(dir.path);
        EXPECT_EQ(r.status, CodeOutputIsInput);
        EXPECT_EQ(r.output, ReportLine(CodeOutputIsInput, sites::OutputIsInput));
        EXPECT_EQ(ReadFile(dir / "lowterms.out"), input);
    }
}

// The input of the views below: whatever shows it under another name, it
// must come out of every run whole.
const std::string kPrecious = "12/18 and nothing may empty it\r\n";

// Runs script with sh in a mount namespace of its own, so that what it
// mounts goes away with it: as root (unshare -m) or, as anyone, in a user
// namespace too (unshare -rm). The script finds D (dir) and INPUT (kPrecious
// without its line end) in its environment and the program under test as
// the command "program"; it exits with 125 when it cannot mount what it
// needs.
ChildResult RunWithMounts(const TempDir& dir, const std::string& script, bool userNamespace) {
    const std::string setup = "export D='" + dir.path.string() + "' INPUT='" +
                              kPrecious.substr(0, kPrecious.size() - 2) + "'; program() { " +
                              ProgramCommand() + "; }; " + script;
    return RunExecutable("/usr/bin/unshare", dir.path,
                         {userNamespace ? "-rm" : "-m", "sh", "-c", setup});
}

// A view's case: how the files are laid out, where the program runs, and
// where the run ends (0 when it must succeed), with the file the input's
// bytes live in.
struct ViewCase {
    std::string name;
    std::string script;  // sets up, runs program in a folder, keeps its status
    Location where;      // of the refusal; {} for a run that succeeds
    std::string kept;    // the input's own file, from D
};

// Runs each case, and checks the run's end and that the input is whole.
void ExpectViewsHandled(const std::vector<ViewCase>& cases, bool userNamespace,
                        const char* cannotMount) {
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string script =
            c.script + "; status=$?; cat \"$D/" + c.kept + "\" > \"$D/kept\"; exit $status";
        const ChildResult r = RunWithMounts(dir, script, userNamespace);
        if (r.status == 125) GTEST_SKIP() << cannotMount;
        if (c.where.segment == 0) {
            EXPECT_EQ(r.status, 0) << r.output;
            EXPECT_EQ(r.output, "");
        } else {
            EXPECT_EQ(r.status, CodeOutputIsInput);
            EXPECT_EQ(r.output, ReportLine(CodeOutputIsInput, c.where));
            EXPECT_EQ(ReadFile(dir / "kept"), kPrecious);
        }
    }
}

// Lays out an overlay's folders in D, writes the input to layer L (lower or
// upper), mounts the overlay at D/merged with the extra options, and runs
// the rest of the script: the case's own steps.
std::string Overlay(const std::string& layer, const std::string& options, const std::string& then) {
    return "cd \"$D\" && mkdir -p lower upper work merged && printf '%s\\r\\n' \"$INPUT\" > " +
           layer +
           "/lowterms.out && mount -t overlay overlay -o lowerdir=lower,upperdir=upper,"
           "workdir=work" +
           options + " merged 2>/dev/null || exit 125; " + then;
}

TEST(ProgramFailure, OutputThatIsTheInputOnAUnionMountIsRefused) {
    SKIP_UNDER_WINE("Wine's server would have to start inside the new namespaces");
    if (!fs::exists("/usr/bin/unshare")) GTEST_SKIP() << "no /usr/bin/unshare (Debian: util-linux)";
    // Each overlay is mounted in a user and mount namespace of its own, so it
    // needs no root and goes away with the run.
    const std::string lowerTmpfs =
        "mkdir -p \"$D/lower\" && mount -t tmpfs lower \"$D/lower\" || exit 125; ";
    const Location same = sites::OutputIsInput;
    const Location unproven = sites::OutputNotProvenOther;
    const std::vector<ViewCase> cases = {
        // lowterms.2 links to lowterms.out, which has a second hard link in
        // the lower layer: opening the output copies the input up into a new
        // inode, which the input's descriptor then reads. The identities tell.
        {"copied up when the output opens",
         "cd \"$D\" && mkdir -p lower && printf '%s\\r\\n' \"$INPUT\" > lower/lowterms.out && "
         "ln lower/lowterms.out lower/spare && ln -s lowterms.out lower/lowterms.2; " +
             Overlay("lower", "", "cd merged && program"),
         same, "lower/lowterms.out"},
        // lowterms.2 names the input by its path in a layer: another device,
        // and an inode number that may or may not agree.
        {"the lower layer's own path",
         Overlay("lower", "",
                 "ln -s \"$D/lower/lowterms.out\" merged/lowterms.2 && cd merged && program"),
         unproven, "lower/lowterms.out"},
        {"the upper layer's own path",
         Overlay("upper", "",
                 "ln -s \"$D/upper/lowterms.out\" merged/lowterms.2 && cd merged && program"),
         unproven, "upper/lowterms.out"},
        // Once written through the view, the input lies in the upper layer,
        // which the view shows under the lower file's inode number.
        {"copied up, the output by the upper path",
         Overlay("lower", "",
                 ": >> merged/lowterms.out && ln -s \"$D/upper/lowterms.out\" merged/lowterms.2 && "
                 "cd merged && program"),
         unproven, "upper/lowterms.out"},
        {"copied up, the input by the upper path",
         Overlay("lower", "",
                 ": >> merged/lowterms.out && ln -s \"$D/merged/lowterms.out\" upper/lowterms.2 && "
                 "cd upper && program"),
         unproven, "upper/lowterms.out"},
        // Layers on two file systems: the view puts the layer's number in the
        // inode number's top bits.
        {"a lower layer of its own, inode numbers with the layer's",
         lowerTmpfs + Overlay("lower", ",xino=on",
                              "ln -s \"$D/lower/lowterms.out\" merged/lowterms.2 && cd merged && "
                              "program"),
         unproven, "lower/lowterms.out"},
    };
    ExpectViewsHandled(cases, true,
                       "no overlay can be mounted here (unshare -rm and mount -t overlay)");
}

TEST(ProgramFailure, FilesAlikeInSizeInodeAndTimeButNotInBytesAreTwoFiles) {
    SKIP_UNDER_WINE("Wine's server would have to start inside the new namespaces");
    if (!fs::exists("/usr/bin/unshare")) GTEST_SKIP() << "no /usr/bin/unshare (Debian: util-linux)";
    // The first files of two fresh tmpfs mounts, one of them an overlay's
    // lower layer: the same inode number, size and time, other bytes.
    const std::string script =
        "cd \"$D\" && mkdir lower upper work merged other && mount -t tmpfs lower lower && "
        "mount -t tmpfs other other || exit 125; printf '12/18\\r\\n' > lower/lowterms.out && "
        "printf 'abcdefg' > other/result && touch -d @1798070400 lower/lowterms.out other/result; "
        "[ \"$(stat -c %i lower/lowterms.out)\" = \"$(stat -c %i other/result)\" ] || exit 124; "
        "mount -t overlay overlay -o lowerdir=lower,upperdir=upper,workdir=work merged || exit "
        "125; "
        "ln -s \"$D/other/result\" merged/lowterms.2 && cd merged && program; status=$?; "
        "cat \"$D/other/result\" > \"$D/written\"; exit $status";
    TempDir dir;
    const ChildResult r = RunWithMounts(dir, script, true);
    if (r.status == 125) GTEST_SKIP() << "no tmpfs and overlay can be mounted here (unshare -rm)";
    if (r.status == 124) GTEST_SKIP() << "the two tmpfs mounts gave their first files other inodes";
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(ReadFile(dir / "written"), "2\r\n3\r\n");
}

TEST(ProgramFailure, OutputThatIsTheInputOnAnOverlayOfTwoExt4FileSystemsIsRefused) {
    SKIP_UNDER_WINE("Wine's server would have to start inside the new namespaces");
    if (geteuid() != 0) GTEST_SKIP() << "only root may mount an ext4 image";
    // Layers on two ext4 file systems, whose inode numbers have 32 bits: with
    // xino the view puts the layer's number in bit 33 and up.
    const std::vector<ViewCase> cases = {
        {"the lower layer's own path",
         "cd \"$D\" && truncate -s 8M a.img b.img && mkfs.ext4 -qF a.img && mkfs.ext4 -qF b.img && "
         "mkdir a b merged && mount -o loop a.img a && mount -o loop b.img b || exit 125; "
         "mkdir a/lower b/upper b/work && printf '%s\\r\\n' \"$INPUT\" > a/lower/lowterms.out && "
         "mount -t overlay overlay -o lowerdir=a/lower,upperdir=b/upper,workdir=b/work,xino=on "
         "merged || exit 125; ln -s \"$D/a/lower/lowterms.out\" merged/lowterms.2 && "
         "(cd merged && program)",
         sites::OutputNotProvenOther, "a/lower/lowterms.out"},
    };
    ExpectViewsHandled(cases, false,
                       "no ext4 image and overlay can be mounted here (mkfs.ext4, mount -o loop)");
}

TEST(ProgramFailure, OutputThatKeepsTheInputsFileSystemIsRefused) {
    SKIP_UNDER_WINE("Wine's server would have to start inside the new namespace");
    if (geteuid() != 0) GTEST_SKIP() << "only root may mount a disk image";
    // The input lies in an ext4 file system mounted from a disk image, and
    // lowterms.2 names the image: another file, of another size, whose
    // emptying would take the input and all beside it. A file shorter than
    // the image's loop device (here 100,000 bytes, more than the device's
    // 8,192 sectors) cannot be the image, and is written.
    const std::string mount =
        "cd \"$D\" && truncate -s 4M fs.img && mkfs.ext4 -qF fs.img && mkdir m && "
        "mount -o loop fs.img m || exit 125; printf '%s\\r\\n' \"$INPUT\" > m/lowterms.out; ";
    const std::vector<ViewCase> refused = {
        {"lowterms.2 links to the image",
         mount + "ln -s \"$D/fs.img\" m/lowterms.2 && (cd m && program)",
         sites::OutputNotProvenOther, "m/lowterms.out"},
    };
    ExpectViewsHandled(refused, false,
                       "no ext4 image can be mounted here (mkfs.ext4, mount -o loop)");
    TempDir dir;
    const ChildResult r = RunWithMounts(
        dir,
        mount +
            "head -c 100000 /dev/zero > other && ln -s \"$D/other\" m/lowterms.2 && "
            "(cd m && program); status=$?; cat other > written; stat -c %s fs.img > size; "
            "umount m; exit $status",
        false);
    if (r.status == 125) GTEST_SKIP() << "no ext4 image can be mounted here";
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(ReadFile(dir / "written"), "2\r\n3\r\n");
    EXPECT_EQ(ReadFile(dir / "size"), "4194304\n");
}

// Mounts a FUSE view at D/view with the command given, which runs in the
// foreground, and unmounts it when the script ends.
std::string Fuse(const std::string& mount, const std::string& then) {
    return "cd \"$D\" && mkdir -p view && { " + mount +
           " & } && trap 'umount \"$D/view\" 2>/dev/null' EXIT; for i in $(seq 100); do "
           "mountpoint -q view && break; sleep 0.05; done; mountpoint -q view || exit 125; " +
           then;
}

// A FUSE view shows a file under an inode number and a device of its own,
// the number its source's or one of its own: nothing ties it to the source.
void ExpectFuseViewsHandled(const char* tool, const std::vector<ViewCase>& cases) {
    if (ProgramIsForWindows()) {
        GTEST_SKIP() << "not for the Windows program under Wine: its server would have to start "
                        "inside the new namespace";
    }
    if (geteuid() != 0) GTEST_SKIP() << "only root may mount a FUSE file system here";
    if (!fs::exists(std::string("/usr/bin/") + tool)) {
        GTEST_SKIP() << "no " << tool << " (Debian: apt-get install " << tool << ")";
    }
    ExpectViewsHandled(cases, false, "no FUSE file system can be mounted here (/dev/fuse)");
}

TEST(ProgramFailure, OutputThatIsTheInputThroughBindfsIsRefused) {
    const std::string source =
        "mkdir -p src && printf '%s\\r\\n' \"$INPUT\" > src/lowterms.out && ";
    const std::string view = source + "bindfs -f src view";
    const Location refused = sites::OutputNotProvenOther;
    ExpectFuseViewsHandled(
        "bindfs",
        {{"the input through the view, the output its source",
          Fuse(view, "ln -s \"$D/src/lowterms.out\" view/lowterms.2 && (cd view && program)"),
          refused, "src/lowterms.out"},
         {"the input its source, the output through the view",
          Fuse(view, "ln -s \"$D/view/lowterms.out\" src/lowterms.2 && (cd src && program)"),
          refused, "src/lowterms.out"}});
}

TEST(ProgramFailure, OutputThatIsTheInputThroughFuseOverlayfsIsRefused) {
    const std::string view =
        "mkdir -p lower upper work && printf '%s\\r\\n' \"$INPUT\" > lower/lowterms.out && "
        "fuse-overlayfs -f -o lowerdir=lower,upperdir=upper,workdir=work view 2>/dev/null";
    const std::string output = "ln -s \"$D/lower/lowterms.out\" view/lowterms.2 && ";
    const Location refused = sites::OutputNotProvenOther;
    ExpectFuseViewsHandled(
        "fuse-overlayfs",
        {{"the output the lower layer's own file", Fuse(view, output + "(cd view && program)"),
          refused, "lower/lowterms.out"},
         // Read once through the view, the input's bytes are cached there.
         {"the same, the input read once before",
          Fuse(view, output + "cat view/lowterms.out > /dev/null && (cd view && program)"), refused,
          "lower/lowterms.out"}});
}

TEST(ProgramFailure, OutputThatIsALoopDeviceOverTheInputIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may attach a loop device";
    // A loop device writes the bytes of the file behind it. The input is
    // longer than a sector, so the device has room for the result.
    const std::string input = "12/18" + std::string(1200, ' ') + "\r\n";
    TempDir dir;
    WriteFile(dir / "lowterms.out", input);
    const ChildResult attach = RunExecutable(
        "/bin/sh", dir.path, {"-c", "exec losetup -f --show lowterms.out 2>/dev/null"});
    std::string device = attach.output;
    if (attach.status != 0 || device.empty()) {
        GTEST_SKIP() << "no loop device can be attached here (losetup, status " << attach.status
                     << ")";
    }
    device.pop_back();  // the line end
    fs::create_symlink(device, dir / "lowterms.2");
    const ChildResult r = RunProgram(dir.path);
    // When the kernel does not say which file is behind the device, the
    // device's own bytes must show it another file, and they are the input's.
    // strace makes the question fail, for a program that runs on its own.
    std::vector<std::pair<std::string, ChildResult>> unanswered;
    if (fs::exists("/usr/bin/strace") && ProgramWords().size() == 1) {
        for (const char* error : {"EIO", "ENOTTY", "EINTR"}) {
            unanswered.emplace_back(
                error,
                RunExecutable("/usr/bin/strace", dir.path,
                              {"-f", "-qq", "-o", "/dev/null", "-e", "trace=ioctl", "-e",
                               std::string("inject=ioctl:error=") + error, ProgramWords()[0]}));
        }
    }
    const ChildResult detach = RunExecutable("/usr/sbin/losetup", dir.path, {"-d", device});
    EXPECT_EQ(detach.status, 0) << "losetup -d " << device;
    if (ProgramIsForWindows()) {
        // Wine cannot identify the device, and refuses it there.
        EXPECT_EQ(r.status, WindowsInvalidParameter);
        EXPECT_EQ(r.output, ReportLine(WindowsInvalidParameter, sites::InspectOutput));
    } else {
        EXPECT_EQ(r.status, CodeOutputIsInput);
        EXPECT_EQ(r.output, ReportLine(CodeOutputIsInput, sites::OutputIsInput));
    }
    for (const auto& [error, run] : unanswered) {
        SCOPED_TRACE(std::string("the kernel's answer fails with ") + error);
        EXPECT_EQ(run.status, CodeOutputIsInput);
        EXPECT_EQ(run.output, ReportLine(CodeOutputIsInput, sites::OutputNotProvenOther));
    }
    EXPECT_EQ(ReadFile(dir / "lowterms.out"), input);
}

// ---- no death by signal ----

TEST(ProgramFailure, OutputPipeWhoseReaderHasGoneIsReported) {
    SKIP_UNDER_WINE(
        "Windows has no FIFOs; Wine opens one for reading and writing, so its reader "
        "never goes");
    // Both files are pipes, so the test decides the order: the program has
    // both open before its reader goes, and reads its input only after.
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "lowterms.out").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((dir / "lowterms.2").c_str(), 0600), 0);
    const auto feed = [&] {
        const int input = open((dir / "lowterms.out").c_str(), O_WRONLY);
        const int reader = open((dir / "lowterms.2").c_str(), O_RDONLY);
        close(reader);
        EXPECT_EQ(write(input, "12/18", 5), 5);
        close(input);
    };
    const ChildResult r = RunProgramWith(dir.path, {{}, feed});
    EXPECT_EQ(r.status, EPIPE);
    EXPECT_EQ(r.output, ReportLine(EPIPE, sites::WriteAtClose));
}

TEST(ProgramFailure, ReportToAClosedPipeStillEndsWithItsCode) {
    TempDir dir;
    const auto closedPipe = [] {
        int ends[2];
        if (pipe(ends) != 0) _exit(122);
        close(ends[0]);
        dup2(ends[1], STDOUT_FILENO);
    };
    const ChildResult r = RunProgramWith(dir.path, {closedPipe, {}});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output, "");
}

TEST(ProgramFailure, FileSizeLimitIsReportedNotASignal) {
    SKIP_UNDER_WINE("Wine writes files of its own and does not start under a file-size limit");
    const std::string numer(1016, '7');
    const std::string want = numer + "\r\n1\r\n";
    const struct {
        rlim_t limit;
        int code;
        Location where;
    } cases[] = {
        {0, EFBIG, sites::WriteFull},             // nothing may be written
        {100, CodeShortWrite, sites::WriteFull},  // the first buffer is cut short
        {128, EFBIG, sites::WriteFull},           // the second buffer cannot start
        {1020, CodeShortWrite, sites::WriteAtClose},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        TempDir dir;
        WriteFile(dir / "lowterms.out", numer + " 1");
        const auto limitFileSize = [&] {
            const rlimit limit{c.limit, c.limit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(122);
        };
        const ChildResult r = RunProgramWith(dir.path, {limitFileSize, {}});
        EXPECT_EQ(r.status, c.code);
        EXPECT_EQ(r.output, ReportLine(c.code, c.where));
        EXPECT_EQ(ReadFile(dir / "lowterms.2"), want.substr(0, c.limit));
    }
}

TEST(ProgramFailure, SmallMemoryLimitsAreNoDeathBySignal) {
    SKIP_UNDER_WINE("Wine itself needs more memory than these limits leave");
    if (ProgramWords().size() > 1) {
        GTEST_SKIP() << "the launcher " << ProgramWords()[0] << " would run under the limits too";
    }
    // The build's own program, linked against the C library, is the yardstick:
    // wherever it runs, or its loader reports the limit, the program under test
    // (the release archives' among them) must run or report too, never die by
    // a signal. Below the smallest of these the kernel cannot start either.
    const struct {
        int resource;
        const char* name;
        std::vector<rlim_t> kib;
    } limits[] = {
        {RLIMIT_DATA, "ulimit -d", {16, 32, 36, 48, 64, 96, 128, 160, 200, 256}},
        {RLIMIT_AS, "ulimit -v", {200, 300, 500, 700, 900, 1100, 1500, 2000, 3000, 4000}},
    };
    for (const auto& limit : limits) {
        for (const rlim_t kib : limit.kib) {
            SCOPED_TRACE(std::string(limit.name) + " " + std::to_string(kib));
            const RunSetup setup{[&] {
                                     const rlimit bytes{kib * 1024, kib * 1024};
                                     if (setrlimit(limit.resource, &bytes) != 0) _exit(122);
                                 },
                                 {}};
            TempDir yardstick;
            WriteFile(yardstick / "lowterms.out", "12/18");
            const ChildResult library = RunExecutableWith(LOWTERMS_EXE, yardstick.path, setup);
            TempDir dir;
            WriteFile(dir / "lowterms.out", "12/18");
            const ChildResult r = RunProgramWith(dir.path, setup);
            if (library.status < 0) continue;  // the kernel could not start it either
            EXPECT_GE(r.status, 0) << "ended by signal " << -r.status << " where the program "
                                   << LOWTERMS_EXE << " ended with status " << library.status;
            if (r.status == 0) {
                EXPECT_EQ(ReadFile(dir / "lowterms.2"), "2\r\n3\r\n");
            }
        }
    }
}

TEST(Program, RunsAgainOnWhatItWrote) {
    // A fraction in lowest terms, written as the program writes it, is its
    // own result: an output that holds the input's bytes is left as it is,
    // and the run succeeds, once more and with the result fed back as the
    // input. The 1,016-digit pair takes many of the output's buffers.
    const std::string numer(1016, '9');
    const std::string denom = numer.substr(0, 1015) + "8";
    for (const std::string& reduced :
         {std::string("2\r\n3\r\n"), numer + "\r\n" + denom + "\r\n"}) {
        SCOPED_TRACE(reduced.size());
        TempDir dir;
        WriteFile(dir / "lowterms.out", reduced);
        for (int run = 0; run < 2; ++run) {
            const ChildResult r = RunProgram(dir.path);
            EXPECT_EQ(r.status, 0) << r.output;
            EXPECT_EQ(ReadFile(dir / "lowterms.2"), reduced);
        }
        fs::remove(dir / "lowterms.out");
        fs::copy_file(dir / "lowterms.2", dir / "lowterms.out");
        const ChildResult again = RunProgram(dir.path);
        EXPECT_EQ(again.status, 0) << again.output;
        EXPECT_EQ(ReadFile(dir / "lowterms.2"), reduced);
        EXPECT_EQ(ReadFile(dir / "lowterms.out"), reduced);
    }
    // A copy of a fraction that is not its own result is refused, unchanged.
    TempDir dir;
    WriteFile(dir / "lowterms.out", "12/18\r\n");
    WriteFile(dir / "lowterms.2", "12/18\r\n");
    const ChildResult r = RunProgram(dir.path);
    EXPECT_EQ(r.status, CodeOutputIsInput);
    EXPECT_EQ(r.output, ReportLine(CodeOutputIsInput, sites::OutputNotProvenOther));
    EXPECT_EQ(ReadFile(dir / "lowterms.2"), "12/18\r\n");
}

TEST(Program, LargestNumbersThatFit) {
    // 10^1016 - 1 and 10^1016 - 2 are coprime; leading zeros do not count.
    const std::string numer(1016, '9');
    const std::string denom = numer.substr(0, 1015) + "8";
    const ProgramRun run = RunOn(std::string(5000, '0') + numer + "/" + denom);
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    EXPECT_EQ(run.output, numer + "\r\n" + denom + "\r\n");
}

}  // namespace
