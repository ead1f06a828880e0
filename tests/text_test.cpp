// The decimal text form: reading digit runs from fixture files, writing lines
// byte for byte, and the two refusals of the reader.
#include "support.h"

namespace {

// Reads two numbers from a file holding bytes, in process.
std::pair<BigNumber, BigNumber> ReadTwo(const std::string& bytes) {
    TempDir dir;
    WriteFile(dir / "in", bytes);
    RunInput in;
    OpenInput(in, (dir / "in").c_str());
    BigNumber a, b;
    ReadNumber(in, a);
    ReadNumber(in, b);
    CloseInput(in);
    return {a, b};
}

std::string Digits(size_t count, char first = '7') {
    std::string s(count, '0');
    for (size_t i = 0; i < count; ++i) s[i] = static_cast<char>('1' + (i * 7 + 3) % 9);
    s[0] = first;
    return s;
}

struct ReadCase {
    const char* name;
    std::string bytes;
    std::string first;
    std::string second;
};

const std::string k1016 = Digits(1016);

const ReadCase kReadCases[] = {
    {"space", "12 18", "12", "18"},
    {"slash and line end", "12/18\r\n", "12", "18"},
    {"signs are separators", "  -3/6", "3", "6"},
    {"point splits", "3.5 7", "3", "5"},
    {"two limbs", "12345 10000", "12345", "10000"},
    {"leading zeros", "007 000", "7", "0"},
    {"single zero", "0,0", "0", "0"},
    {"letters and tabs", "ab\t12cd34ef", "12", "34"},
    {"byte 26 inside the data",
     std::string("\x1a"
                 "12\x1a"
                 "34",
                 7),
     "12", "34"},
    {"no line end after the last number", "5 67", "5", "67"},
    {"run across a buffer boundary", std::string(4090, ' ') + "123456789 5", "123456789", "5"},
    {"exactly 1016 digits", k1016 + " " + k1016, k1016, k1016},
    {"leading zeros do not count", std::string(3000, '0') + k1016 + "/1", k1016, "1"},
    {"nul and high bytes",
     std::string("\0\xff"
                 "9\x80"
                 "8",
                 5),
     "9", "8"},
};

TEST(ReadNumber, DigitRunsGiveCanonicalRecords) {
    for (const auto& c : kReadCases) {
        SCOPED_TRACE(c.name);
        const auto [a, b] = ReadTwo(c.bytes);
        EXPECT_TRUE(IsCanonical(a));
        EXPECT_TRUE(IsCanonical(b));
        EXPECT_EQ(ToDecimal(a), c.first);
        EXPECT_EQ(ToDecimal(b), c.second);
    }
}

TEST(ReadNumber, ConsumesExactlyTheByteThatEndsTheRun) {
    TempDir dir;
    WriteFile(dir / "in", "12ab");
    RunInput in;
    OpenInput(in, (dir / "in").c_str());
    BigNumber n;
    ReadNumber(in, n);
    EXPECT_EQ(ReadByte(in), 'b');
    CloseInput(in);
}

// Runs the reader on bytes in a child, where a refusal may end the process.
ChildResult ReadTwoInChild(const std::string& bytes) {
    return RunInChild([&] { ReadTwo(bytes); });
}

struct RefusalCase {
    const char* name;
    std::string bytes;
    int code;
    Location where;
};

const RefusalCase kRefusals[] = {
    {"empty input", "", CodeNoNumber, sites::NoNumber},
    {"no digits", "-/. abc\r\n", CodeNoNumber, sites::NoNumber},
    {"only byte 26", std::string(10, '\x1a'), CodeNoNumber, sites::NoNumber},
    {"one number only", "42\r\n", CodeNoNumber, sites::NoNumber},
    {"1017 digits", Digits(1017) + " 1", CodeNumberTooLong, sites::NumberTooLong},
    {"second number too long", "1 " + Digits(5000), CodeNumberTooLong, sites::NumberTooLong},
};

TEST(ReadNumber, RefusesMissingAndOverlongNumbers) {
    for (const auto& c : kRefusals) {
        SCOPED_TRACE(c.name);
        const ChildResult r = ReadTwoInChild(c.bytes);
        EXPECT_EQ(r.status, c.code);
        EXPECT_EQ(r.output, ReportLine(c.code, c.where));
    }
}

// Writes n to a file through RunOutput and returns the file's bytes.
std::string Written(const BigNumber& n) {
    TempDir dir;
    RunOutput out;
    CreateOutput(out, (dir / "out").c_str(), NoInput());
    WriteNumber(out, n);
    CloseOutput(out);
    return ReadFile(dir / "out");
}

TEST(WriteNumber, InnerLimbsArePaddedTopLimbIsNot) {
    const char* values[] = {"0",        "7",         "9999",
                            "10000",    "10005",     "12345",
                            "99990001", "100000000", "100000000000000000001"};
    for (const char* v : values) EXPECT_EQ(Written(FromDecimal(v)), std::string(v) + "\r\n");
}

TEST(WriteNumber, LongLinesFlushMidStream) {
    TempDir dir;
    RunOutput out;
    CreateOutput(out, (dir / "out").c_str(), NoInput());
    WriteNumber(out, FromDecimal(k1016));
    // 1,018 bytes so far: seven full buffers are already in the file.
    EXPECT_EQ(ReadFile(dir / "out"), k1016.substr(0, 7 * OutputBufferSize));
    WriteNumber(out, FromDecimal("3"));
    CloseOutput(out);
    EXPECT_EQ(ReadFile(dir / "out"), k1016 + "\r\n3\r\n");
}

TEST(WriteNumber, ReadsBackWhatItWrites) {
    std::mt19937_64 rng(TestSeed(20261222));
    for (int limbs = 1; limbs <= OperandLimbs; limbs += 11) {
        const BigNumber n = RandomNumber(rng, limbs);
        const std::string text = Written(n);
        ASSERT_EQ(text, ToDecimal(n) + "\r\n");
        const auto [a, b] = ReadTwo(text + text);
        EXPECT_TRUE(IsEqual(a, n));
        EXPECT_TRUE(IsEqual(b, n));
    }
}

}  // namespace
