// The two streams and the failure report, driven through the file-system seam
// so that every single call can be made to fail.
#include <cerrno>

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
    {"interrupted close", {Call::Close, 2, EINTR}, 0, {}, true, 300},
};

TEST(Streams, EveryFileCallIsCheckedAndReported) {
    const std::string all = kFirst + kSecond;
    for (const auto& c : kFaultCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / "in", kInputBytes);
        WriteFile(dir / "out", kOld);
        const ChildResult r = RunInChild([&] {
            InjectFault(c.plan);
            Scenario(dir);
        });
        EXPECT_EQ(r.status, c.code & 0xFF);
        EXPECT_EQ(r.output, c.code == 0 ? "" : ReportLine(c.code, c.where));
        EXPECT_EQ(ReadFile(dir / "out"), c.emptied ? all.substr(0, c.outputBytes) : kOld);
        EXPECT_EQ(ReadFile(dir / "in"), kInputBytes);
    }
}

// Identities as a union mount shows them: the input's descriptor on one
// device, the output's on another, and whether each file is seen through a
// union mount, or the error that asking gives.
struct LayerView {
    FileIdentity input, output;
    bool inputLayered, outputLayered;
    int error;
};
LayerView gView;
int gInputFile = -1;
int gLayeredAsked = 0;

FileCalls LayerViewCalls() {
    FileCalls calls = gFileCalls;
    calls.identify = [](FileHandle file, FileIdentity& id) {
        id = file == gInputFile ? gView.input : gView.output;
        return 0;
    };
    calls.layered = [](FileHandle file, bool& layered) {
        ++gLayeredAsked;
        layered = file == gInputFile ? gView.inputLayered : gView.outputLayered;
        return gView.error;
    };
    return calls;
}

TEST(Streams, TheInputSeenThroughAUnionMountIsKnownByIndexSizeAndTime) {
    // The overlay's view puts its layer's number in the index's top bits.
    const FileIdentity viewed{41, (uint64_t{1} << 63) | 2, true, true, 5000, 1798078165123456789};
    const FileIdentity layer{65024, 2, true, true, 5000, 1798078165123456789};
    FileIdentity otherSize = layer;
    otherSize.size = 4999;
    FileIdentity otherTime = layer;
    otherTime.modified += 1;
    FileIdentity otherIndex = layer;
    otherIndex.index = 3;
    const struct {
        const char* name;
        LayerView view;
        int code;  // 0: the output is emptied
        Location where;
        int asked;  // how often layered was asked, at most
    } cases[] = {
        {"input through the mount, output its layer's file",
         {viewed, layer, true, false, 0},
         CodeOutputIsInput,
         sites::OutputIsInput,
         2},
        {"output through the mount",
         {layer, viewed, false, true, 0},
         CodeOutputIsInput,
         sites::OutputIsInput,
         2},
        {"alike, but neither through a mount", {viewed, layer, false, false, 0}, 0, {}, 4},
        {"another size", {viewed, otherSize, true, false, 0}, 0, {}, 0},
        {"another time", {viewed, otherTime, true, false, 0}, 0, {}, 0},
        {"another index", {viewed, otherIndex, true, false, 0}, 0, {}, 0},
        {"asking fails", {viewed, layer, true, false, EIO}, EIO, sites::InspectLayers, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / "in", kInputBytes);
        WriteFile(dir / "out", kOld);
        const ChildResult r = RunInChild([&] {
            RunInput in;
            RunOutput out;
            OpenInput(in, (dir / "in").c_str());
            gInputFile = static_cast<int>(in.file);
            gView = c.view;
            gLayeredAsked = 0;
            gFileCalls = LayerViewCalls();
            CreateOutput(out, (dir / "out").c_str(), in);
            if (gLayeredAsked > c.asked) _exit(99);
        });
        EXPECT_EQ(r.status, c.code);
        EXPECT_EQ(r.output, c.code == 0 ? "" : ReportLine(c.code, c.where));
        EXPECT_EQ(ReadFile(dir / "out"), c.code == 0 ? "" : kOld);
        EXPECT_EQ(ReadFile(dir / "in"), kInputBytes);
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

TEST(Streams, PosixReportKeepsTheCodesLowEightBits) {
    const ChildResult r = RunInChild([] { Fail(300, Location{0, 1}); });
    EXPECT_EQ(r.status, 300 & 0xFF);
    EXPECT_EQ(r.output, "Runtime error 044 at 0000:0001.\r\n");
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

}  // namespace
