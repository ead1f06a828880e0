// The two streams and the failure report, driven through the file-system seam
// so that every single call can be made to fail.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <sstream>

#ifdef LOWTERMS_KERNEL_CALLS
#include "textio/linux.h"
#endif

#include "support.h"

namespace {

const std::string kInputBytes(5000, 'x');  // two full reads and the end
const std::string kOld = "an earlier output";
const std::string kFirst(100, 'a');
const std::string kSecond(200, 'b');

// Opens in, creates out over an existing file, writes 100 bytes (buffered),
// reads the whole input, writes 200 more (two full-buffer writes, 44 bytes
// left buffered), closes the input, then the output (one last write).
void Scenario(const TempDir& dir) {
    RunInput in;
    RunOutput out;
    OpenInput(in, (dir / "in").c_str());
    CreateOutput(out, (dir / "out").c_str(), in);
    WriteBytes(out, kFirst.data(), static_cast<int>(kFirst.size()));
    do ReadByte(in);
    while (!in.atEnd);
    WriteBytes(out, kSecond.data(), static_cast<int>(kSecond.size()));
    CloseInput(in);
    CloseOutput(out);
}

struct FaultCase {
    const char* name;
    FaultPlan plan;
    int code;  // 0: the scenario completes
    Location where;
    bool emptied;        // false: the earlier output is still there, unchanged
    size_t outputBytes;  // else a prefix of kFirst + kSecond
};

const FaultCase kFaultCases[] = {
    {"no fault", {Call::Open, 0, 0}, 0, {}, true, 300},
    {"open input", {Call::Open, 1, EACCES}, EACCES, sites::OpenInput, false, 0},
    {"inspect input", {Call::Stat, 1, EIO}, EIO, sites::InspectInput, false, 0},
    {"create output", {Call::Open, 2, EROFS}, EROFS, sites::CreateOutput, false, 0},
    {"inspect output", {Call::Stat, 2, EIO}, EIO, sites::InspectOutput, false, 0},
    {"inspect input again", {Call::Stat, 3, EIO}, EIO, sites::ReinspectInput, false, 0},
    {"empty output", {Call::Truncate, 1, EPERM}, EPERM, sites::EmptyOutput, false, 0},
    {"first read", {Call::Read, 1, EISDIR}, EISDIR, sites::ReadInput, true, 100},
    {"later read", {Call::Read, 2, EIO}, EIO, sites::ReadInput, true, 100},
    {"first full write", {Call::Write, 1, ENOSPC}, ENOSPC, sites::WriteFull, true, 0},
    {"second full write", {Call::Write, 2, ENOSPC}, ENOSPC, sites::WriteFull, true, 128},
    {"short write", {Call::Write, 2, 0, 28}, CodeShortWrite, sites::WriteFull, true, 228},
    {"write at close", {Call::Write, 3, EDQUOT}, EDQUOT, sites::WriteAtClose, true, 256},
    {"close input", {Call::Close, 1, EIO}, EIO, sites::CloseInput, true, 300},
    {"close output", {Call::Close, 2, EIO}, EIO, sites::CloseOutput, true, 300},
    {"interrupted open", {Call::Open, 1, EINTR}, 0, {}, true, 300},
    {"interrupted truncate", {Call::Truncate, 1, EINTR}, 0, {}, true, 300},
    {"interrupted read", {Call::Read, 2, EINTR}, 0, {}, true, 300},
    {"interrupted write", {Call::Write, 1, EINTR}, 0, {}, true, 300},
    {"interrupted close of the output",
     {Call::Close, 2, EINTR},
     EINTR,
     sites::CloseOutput,
     true,
     300},
    {"interrupted close of the input",
     {Call::Close, 1, EINTR},
     EINTR,
     sites::CloseInput,
     true,
     300},
    {"a read interrupted 63 times", {Call::Read, 2, EINTR, 0, 63}, 0, {}, true, 300},
    {"a read interrupted for ever",
     {Call::Read, 2, EINTR, 0, 1000},
     EINTR,
     sites::ReadInput,
     true,
     100},
    {"a write interrupted for ever",
     {Call::Write, 1, EINTR, 0, 1000},
     EINTR,
     sites::WriteFull,
     true,
     0},
    {"an emptying interrupted for ever",
     {Call::Truncate, 1, EINTR, 0, 1000},
     EINTR,
     sites::EmptyOutput,
     false,
     0},
};

// Runs the scenario with each fault in turn, over each table of file calls
// the program is built with: the C library's, and on Linux the kernel's
// calls made directly, the release archives' (textio/linux.cpp).
void ExpectEveryFaultReported(const FaultCase* cases, size_t count, const std::string& old) {
    const std::string all = kFirst + kSecond;
    for (const auto& [table, calls] : PlatformTables()) {
        SCOPED_TRACE(table);
        for (size_t k = 0; k < count; ++k) {
            const FaultCase& c = cases[k];
            SCOPED_TRACE(c.name);
            TempDir dir;
            WriteFile(dir / "in", kInputBytes);
            WriteFile(dir / "out", old);
            const ChildResult r = RunInChild([&] {
                gFileCalls = calls;
                InjectFault(c.plan);
                Scenario(dir);
            });
            EXPECT_EQ(r.status, c.code);
            EXPECT_EQ(r.output, c.code == 0 ? "" : ReportLine(c.code, c.where));
            EXPECT_EQ(ReadFile(dir / "out"), c.emptied ? all.substr(0, c.outputBytes) : old);
            EXPECT_EQ(ReadFile(dir / "in"), kInputBytes);
        }
    }
}

TEST(Streams, EveryFileCallIsCheckedAndReported) {
    ExpectEveryFaultReported(kFaultCases, std::size(kFaultCases), kOld);
}

// The same scenario with an output of the input's size: only its bytes show
// it another file. It differs from the input at the last byte of the input's
// first block, so every one of the 32 reads that compare the two is made.
std::string SameSizeOutput() {
    std::string bytes = kInputBytes;
    bytes[InputBufferSize - 1] = 'y';
    return bytes;
}

const FaultCase kCompareFaultCases[] = {
    {"no fault", {Call::Open, 0, 0}, 0, {}, true, 300},
    {"the input's first read, before the output is shown another",
     {Call::Read, 1, EIO},
     EIO,
     sites::ReadInput,
     false,
     0},
    {"open the output to compare",
     {Call::Open, 3, EACCES},
     EACCES,
     sites::OpenOutputToCompare,
     false,
     0},
    {"inspect it", {Call::Stat, 4, EIO}, EIO, sites::InspectOutputToCompare, false, 0},
    {"its first read", {Call::Read, 2, EIO}, EIO, sites::ReadOutputToCompare, false, 0},
    {"its last read", {Call::Read, 33, EIO}, EIO, sites::ReadOutputToCompare, false, 0},
    {"close it", {Call::Close, 1, EIO}, EIO, sites::CloseOutputToCompare, false, 0},
    {"empty the output", {Call::Truncate, 1, EPERM}, EPERM, sites::EmptyOutput, false, 0},
    {"interrupted open", {Call::Open, 3, EINTR}, 0, {}, true, 300},
    {"interrupted read", {Call::Read, 17, EINTR}, 0, {}, true, 300},
    {"interrupted close", {Call::Close, 1, EINTR}, EINTR, sites::CloseOutputToCompare, false, 0},
    {"an open interrupted for ever",
     {Call::Open, 3, EINTR, 0, 1000},
     EINTR,
     sites::OpenOutputToCompare,
     false,
     0},
};

TEST(Streams, EveryCallThatComparesTheOutputIsCheckedAndReported) {
    ExpectEveryFaultReported(kCompareFaultCases, std::size(kCompareFaultCases), SameSizeOutput());
}

// How the test's view shows the files. By default it shows the input under
// an identity of its own, as a union mount or a FUSE file system may: the
// input's volume is changed, so that no identity ties it to the output, even
// to a hard link of it.
struct View {
    bool inputMoves;       // instead, the input is shown as itself until the output is
                           // open, then as a new file (a copy-up)
    bool inputIsPipe;      // the input is shown as a pipe, which has no size
    bool readerElsewhere;  // the output's second descriptor, which reads it to
                           // compare, is shown as another file
    bool blockDevice;      // the output is shown as a block device
};
FileCalls gPlatformCalls;
View gView;
int gInputFile = -1;
int gOutputFile = -1;
int gInputIdentified = 0;
int gOpens = 0;

FileCalls ViewCalls() {
    gPlatformCalls = gFileCalls;
    FileCalls calls = gFileCalls;
    calls.openRead = [](const char* name, FileHandle& file) {
        ++gOpens;
        return gPlatformCalls.openRead(name, file);
    };
    calls.openWrite = [](const char* name, FileHandle& file) {
        const int error = gPlatformCalls.openWrite(name, file);
        gOutputFile = static_cast<int>(file);
        return error;
    };
    calls.identify = [](FileHandle file, FileIdentity& id) {
        const int error = gPlatformCalls.identify(file, id);
        if (file == gInputFile) {
            if (!gView.inputMoves) id.volume ^= 1;
            if (gView.inputMoves && gInputIdentified > 0) id.index ^= 1;
            if (gView.inputIsPipe) {
                id.kind = StreamFile;
                id.size = 0;
            }
            ++gInputIdentified;
        } else {
            if (file != gOutputFile && gView.readerElsewhere) id.index ^= 1;
            if (gView.blockDevice) {
                id.kind = BlockDevice;
                id.size = 0;
            }
        }
        return error;
    };
    return calls;
}

TEST(Streams, TheOutputIsDestroyedOnlyOnceShownAnotherFile) {
    const std::string input = kInputBytes;  // longer than one read
    std::string lastOfBlock = input;
    lastOfBlock[InputBufferSize - 1] = 'y';
    std::string pastBlock = input;
    pastBlock[InputBufferSize] = 'y';
    const std::string written = "new";
    const View viewed{false, false, false, false};
    const View moved{true, false, false, false};
    const View pipe{false, true, false, false};
    const View elsewhere{false, false, true, false};
    const View device{false, false, false, true};
    const struct {
        const char* name;
        std::string input;
        const char* output;  // nullptr: no output; "=": a hard link of the input
        View view;
        Location refused;   // {}: shown another file
        int opens;          // opens for reading, the input's among them
        const char* after;  // for a shown output, what it holds once written
    } cases[] = {
        {"no output yet", input, nullptr, viewed, {}, 1, "new"},
        {"an empty output", input, "", viewed, {}, 1, "new"},
        {"an output of another size", input, "2\r\n3\r\n", viewed, {}, 1, "new"},
        {"an empty input", "", "2\r\n3\r\n", viewed, {}, 1, "new"},
        {"a pipe as input, no output yet", input, nullptr, pipe, {}, 1, "new"},
        {"a pipe as input, an output of other bytes", input, "2\r\n3\r\n", pipe, {}, 2, "new"},
        {"a pipe as input, an output of its bytes", "12/18", "12/18", pipe,
         sites::OutputNotProvenOther, 2, nullptr},
        {"same size, differs at its first byte", "12/18\r\n", "22/18\r\n", viewed, {}, 2, "new"},
        {"same size, differs at the last byte of the first block",
         input,
         lastOfBlock.c_str(),
         viewed,
         {},
         2,
         "new"},
        {"the input itself, by a hard link", input, "=", viewed, sites::OutputNotProvenOther, 2,
         nullptr},
        {"the input as it was when it opened, by a hard link", input, "=", moved,
         sites::OutputIsInput, 1, nullptr},
        {"a copy of the input", input, input.c_str(), viewed, sites::OutputNotProvenOther, 2,
         nullptr},
        {"differs only past the first block", input, pastBlock.c_str(), viewed,
         sites::OutputNotProvenOther, 2, nullptr},
        {"differs, but reopened it is another file", "12/18\r\n", "22/18\r\n", elsewhere,
         sites::OutputNotProvenOther, 2, nullptr},
        {"a block device holding the input's bytes", "12/18\r\n", "12/18\r\n and more", device,
         sites::OutputNotProvenOther, 2, nullptr},
        {"a block device holding the start of the input's bytes", "12/18\r\n", "12/1", device,
         sites::OutputNotProvenOther, 2, nullptr},
        {"a block device holding other bytes",
         "12/18\r\n",
         "22/18\r\n and more",
         device,
         {},
         2,
         "new18\r\n and more"},
        {"an empty block device", "12/18\r\n", "", device, {}, 2, "new"},
        {"a block device and an empty input", "", "12/18", device, {}, 1, "new18"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / "in", c.input);
        if (c.output != nullptr && std::string(c.output) == "=") {
            std::filesystem::create_hard_link(dir / "in", dir / "out");
        } else if (c.output != nullptr) {
            WriteFile(dir / "out", c.output);
        }
        const std::string before = c.output == nullptr ? "" : ReadFile(dir / "out");
        const ChildResult r = RunInChild([&] {
            gFileCalls = ViewCalls();
            gView = c.view;
            gOpens = 0;
            RunInput in;
            RunOutput out;
            OpenInput(in, (dir / "in").c_str());
            gInputFile = static_cast<int>(in.file);
            // The view's identity is the one the input is known by.
            gFileCalls.identify(in.file, in.id);
            CreateOutput(out, (dir / "out").c_str(), in);
            if (gOpens != c.opens) _exit(99);
            // What the run reads is the input's bytes, whether or not the
            // comparison read them first.
            std::string read;
            for (unsigned char b = ReadByte(in); !in.atEnd; b = ReadByte(in)) {
                read += static_cast<char>(b);
            }
            if (read != c.input) _exit(98);
            WriteBytes(out, written.data(), static_cast<int>(written.size()));
            CloseOutput(out);
            CloseInput(in);
        });
        if (c.refused.segment == 0) {
            EXPECT_EQ(r.status, 0) << r.output;
            EXPECT_EQ(ReadFile(dir / "out"), c.after);
        } else {
            EXPECT_EQ(r.status, CodeOutputIsInput);
            EXPECT_EQ(r.output, ReportLine(CodeOutputIsInput, c.refused));
            EXPECT_EQ(ReadFile(dir / "out"), before);
        }
        EXPECT_EQ(ReadFile(dir / "in"), c.input);
    }
}

TEST(Streams, OutputThatIsTheInputIsRefusedUntouched) {
    namespace fs = std::filesystem;
    const struct {
        const char* name;
        const char* output;
        void (*make)(const TempDir&);
    } paths[] = {
        {"the same name", "in", [](const TempDir&) {}},
        {"a hard link", "out", [](const TempDir& d) { fs::create_hard_link(d / "in", d / "out"); }},
        {"a symbolic link", "out", [](const TempDir& d) { fs::create_symlink("in", d / "out"); }},
    };
    for (const auto& p : paths) {
        SCOPED_TRACE(p.name);
        TempDir dir;
        WriteFile(dir / "in", kInputBytes);
        p.make(dir);
        const ChildResult r = RunInChild([&] {
            RunInput in;
            RunOutput out;
            OpenInput(in, (dir / "in").c_str());
            CreateOutput(out, (dir / p.output).c_str(), in);
        });
        EXPECT_EQ(r.status, CodeOutputIsInput);
        EXPECT_EQ(r.output, ReportLine(CodeOutputIsInput, sites::OutputIsInput));
        EXPECT_EQ(ReadFile(dir / "in"), kInputBytes);
    }
}

TEST(Streams, MissingInputReportsCodeTwo) {
    TempDir dir;
    const ChildResult r = RunInChild([&] {
        RunInput in;
        OpenInput(in, (dir / "absent").c_str());
    });
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output, "Runtime error 002 at 0001:0001.\r\n");
}

TEST(Streams, ReportPrintsTheWholeCodeWithAtLeastThreeDigits) {
    // Windows' error numbers reach far above 255, down to multiples of 256
    // that 8 bits would print as 000.
    const struct {
        uint32_t code;
        const char* line;
    } cases[] = {
        {0, "Runtime error 000 at ABCD:0012.\r\n"},
        {2, "Runtime error 002 at ABCD:0012.\r\n"},
        {254, "Runtime error 254 at ABCD:0012.\r\n"},
        {1224, "Runtime error 1224 at ABCD:0012.\r\n"},
        {1280, "Runtime error 1280 at ABCD:0012.\r\n"},
        {65536, "Runtime error 65536 at ABCD:0012.\r\n"},
        {4294967295U, "Runtime error 4294967295 at ABCD:0012.\r\n"},
    };
    for (const auto& c : cases) {
        char text[ReportMaxLength];
        const int n = FormatReport(c.code, Location{0xABCD, 0x0012}, text);
        EXPECT_EQ(std::string(text, n), c.line);
    }
}

TEST(Streams, NoErrorNumberReadsAsSuccessOrAsTheProgramsOwnCode) {
    // A POSIX status keeps 8 bits; FUSE passes a server's error numbers of up
    // to 511 through, and 101 is both ENETUNREACH and the short-write code.
    const struct {
        int error;
        int status;
    } cases[] = {
        {EIO, EIO},
        {254, 254},
        {255, StatusOtherError},
        {256, StatusOtherError},
        {512, StatusOtherError},
        {456, StatusOtherError},
        {459, StatusOtherError},
        {101, StatusOtherError},
        {200, StatusOtherError},
        {203, StatusOtherError},
        {70000, StatusOtherError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        TempDir dir;
        WriteFile(dir / "in", kInputBytes);
        const ChildResult r = RunInChild([&] {
            InjectFault({Call::Read, 1, c.error});
            RunInput in;
            OpenInput(in, (dir / "in").c_str());
            ReadByte(in);
        });
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.output, ReportLine(c.error, sites::ReadInput));
    }
    // The program's own codes are the status as they are.
    for (const int code : {CodeShortWrite, CodeNoNumber, CodeNumberTooLong, CodeArithmeticContract,
                           CodeOutputIsInput}) {
        const ChildResult r = RunInChild([&] { Fail(code, Location{2, 1}); });
        EXPECT_EQ(r.status, code);
        EXPECT_EQ(r.output, ReportLine(code, Location{2, 1}));
    }
}

TEST(Streams, EndOfDataIsStickyAndOnlyTheEndStateMeansIt) {
    TempDir dir;
    WriteFile(dir / "in", std::string("a\x1a", 2));
    RunInput in;
    OpenInput(in, (dir / "in").c_str());
    EXPECT_EQ(ReadByte(in), 'a');
    EXPECT_EQ(ReadByte(in), EndByte);
    EXPECT_FALSE(in.atEnd);  // byte 26 as data
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ReadByte(in), EndByte);
        EXPECT_TRUE(in.atEnd);
    }
    CloseInput(in);
}

TEST(Streams, OutputIsWrittenInFullBuffersAndAtClose) {
    TempDir dir;
    RunOutput out;
    CreateOutput(out, (dir / "out").c_str(), NoInput());
    const std::string bytes(300, 'z');
    WriteBytes(out, bytes.data(), 127);
    EXPECT_EQ(ReadFile(dir / "out").size(), 0u);
    WriteBytes(out, bytes.data(), 1);
    EXPECT_EQ(ReadFile(dir / "out").size(), 128u);
    WriteBytes(out, bytes.data(), 172);
    EXPECT_EQ(ReadFile(dir / "out").size(), 256u);
    CloseOutput(out);
    EXPECT_EQ(ReadFile(dir / "out"), bytes);
}

TEST(Streams, CreatingEmptiesAnExistingFile) {
    TempDir dir;
    WriteFile(dir / "out", "old contents that must go");
    RunOutput out;
    CreateOutput(out, (dir / "out").c_str(), NoInput());
    WriteLineEnd(out);
    CloseOutput(out);
    EXPECT_EQ(ReadFile(dir / "out"), "\r\n");
}

// What each call of a table gives on a set of files: errors, identities,
// bytes. The kernel's table must give what the C library's gives.
std::string Observe(const FileCalls& calls, const TempDir& dir) {
    std::ostringstream seen;
    // An identity is told by whether it is the descriptor's as fstat gives it.
    const auto identity = [&](FileHandle file) {
        FileIdentity id{};
        const int error = calls.identify(file, id);
        struct stat info {};
        fstat(static_cast<int>(file), &info);
        const bool same = id.known && id.volume == info.st_dev && id.index == info.st_ino;
        seen << " identify " << error << (same ? " itself" : " another") << " kind "
             << static_cast<int>(id.kind) << " size " << id.size;
    };
    for (const char* name : {"file", "missing", "folder", "loop", "/dev/null"}) {
        const std::string path = name[0] == '/' ? name : (dir / name).string();
        seen << "\n" << name << ":";
        FileHandle file = NoFile;
        {
            const int error = calls.openRead(path.c_str(), file);
            seen << " openRead " << error;
            if (error == 0) {
                identity(file);
                char buffer[64];
                int got = -1;
                seen << " read " << calls.read(file, buffer, sizeof buffer, got) << " got " << got;
                if (got > 0) seen << " '" << std::string(buffer, static_cast<size_t>(got)) << "'";
                seen << " write " << calls.write(file, "x", 1, got);
                seen << " empty " << calls.empty(file);
                seen << " close " << calls.close(file);
            }
        }
        const std::string out =
            (dir / (std::string("out-") + (name[0] == '/' ? "null" : name))).string();
        const std::string target = std::string(name) == "file" ? out : path;
        {
            const int error = calls.openWrite(target.c_str(), file);
            seen << " openWrite " << error;
            if (error == 0) {
                int stored = -1;
                seen << " write " << calls.write(file, "abc", 3, stored) << " stored " << stored;
                identity(file);
                seen << " empty " << calls.empty(file);
                identity(file);
                seen << " close " << calls.close(file);
            }
        }
    }
    int stored = 0;
    seen << "\nclosed: close " << calls.close(999) << " write " << calls.write(999, "x", 1, stored);
    FileHandle full = NoFile;
    seen << "\nfull: openWrite " << calls.openWrite("/dev/full", full);
    seen << " write " << calls.write(full, "x", 1, stored) << " close " << calls.close(full);
    return seen.str();
}

#ifdef LOWTERMS_KERNEL_CALLS
TEST(Streams, TheKernelsCallsGiveWhatTheCLibrarysGive) {
    const auto tables = PlatformTables();
    ASSERT_EQ(tables.size(), 3U);
    // Two folders alike, one for each table.
    const auto observe = [](const FileCalls& calls) {
        TempDir dir;
        WriteFile(dir / "file", "12/18\r\n");
        std::filesystem::create_directory(dir / "folder");
        std::filesystem::create_symlink("loop", dir / "loop");
        return Observe(calls, dir);
    };
    const std::string library = observe(tables[0].second);
    for (size_t k = 1; k < tables.size(); ++k) {
        SCOPED_TRACE(tables[k].first);
        EXPECT_EQ(observe(tables[k].second), library);
    }
    // Both saw the files as they are.
    EXPECT_NE(library.find("file: openRead 0 identify 0 itself kind 1 size 7"), std::string::npos)
        << library;
    EXPECT_NE(library.find("'12/18\r\n'"), std::string::npos) << library;
    EXPECT_NE(library.find("missing: openRead " + std::to_string(ENOENT)), std::string::npos);
    EXPECT_NE(library.find("read " + std::to_string(EISDIR)), std::string::npos);
    EXPECT_NE(library.find("loop: openRead " + std::to_string(ELOOP)), std::string::npos);
    EXPECT_NE(library.find("full: openWrite 0 write " + std::to_string(ENOSPC)), std::string::npos);

    // The end of the process, and the signal a write to a pipe whose reader
    // has gone raises, which the program ignores.
    for (const auto& [name, calls] : tables) {
        SCOPED_TRACE(name);
        EXPECT_EQ(RunInChild([&] { calls.exit(7); }).status, 7);
    }
    const ChildResult ignored = RunInChild([] {
        namespace k = linux_calls;
        if (k::IgnoreSignal(k::SignalPipe) != 0) _exit(90);
        int ends[2];
        if (pipe(ends) != 0) _exit(91);
        close(ends[0]);
        int stored = 0;
        _exit(k::Write(ends[1], "x", 1, stored) == EPIPE ? 0 : 92);
    });
    EXPECT_EQ(ignored.status, 0);
    static_assert(linux_calls::Interrupted == EINTR && linux_calls::SignalPipe == SIGPIPE &&
                  linux_calls::SignalFileSize == SIGXFSZ);
}
#endif

}  // namespace
