// The decimal text form: reading digit runs from fixture files, writing lines
// byte for byte, and the two refusals of the reader.
#include "bignum/internal.h"
#include "support.h"

namespace {

// Reads two numbers from a file holding bytes, in process.
std::pair<BigNumber, BigNumber> ReadTwo(const std::string& bytes,
                                        void (*reader)(RunInput&, BigNumber&) = ReadNumber) {
    TempDir dir;
    WriteFile(dir / "in", bytes);
    RunInput in;
    OpenInput(in, (dir / "in").c_str());
    BigNumber a, b;
    reader(in, a);
    reader(in, b);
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
    {"1016 digits, 1015 of them zeros", "1" + std::string(1015, '0') + " 2",
     "1" + std::string(1015, '0'), "2"},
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

// Runs a reader on bytes in a child, where a refusal may end the process.
ChildResult ReadTwoInChild(const std::string& bytes, void (*reader)(RunInput&, BigNumber&)) {
    return RunInChild([&] { ReadTwo(bytes, reader); });
}

struct RefusalCase {
    const char* name;
    std::string bytes;
    int code;
    const char* where;  // the site as the README gives it
};

const RefusalCase kRefusals[] = {
    {"empty input", "", 200, "0002:0001"},
    {"no digits", "-/. abc\r\n", 200, "0002:0001"},
    {"only byte 26", std::string(10, '\x1a'), 200, "0002:0001"},
    {"one number only", "42\r\n", 200, "0002:0001"},
    {"1017 digits", Digits(1017) + " 1", 201, "0002:0002"},
    // Zeros after the first digit count, whether limb 1 is 0 or not.
    {"1 and 1016 zeros", "1" + std::string(1016, '0') + " 1", 201, "0002:0002"},
    {"second number too long", "1 " + Digits(5000), 201, "0002:0002"},
};

TEST(ReadNumber, RefusesMissingAndOverlongNumbers) {
    for (const auto& c : kRefusals) {
        SCOPED_TRACE(c.name);
        // The block reader, and the plain one, refuse alike.
        for (auto reader : {ReadNumber, ReadNumberPlain}) {
            const ChildResult r = ReadTwoInChild(c.bytes, reader);
            EXPECT_EQ(r.status, c.code);
            EXPECT_EQ(r.output, Documented(c.code, c.where));
        }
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

// ---- the block forms against the plain ones ----

// Reads count numbers from bytes with the given reader, and then the byte
// after the last, through reads of at most chunk bytes (0: whole buffers).
struct Reading {
    std::vector<BigNumber> numbers;
    unsigned char next;
    bool atEnd;
};

int gChunk = 0;
FileCalls gPlatform;
int ChunkedRead(FileHandle file, void* buffer, int count, int& got) {
    return gPlatform.read(file, buffer, gChunk != 0 && count > gChunk ? gChunk : count, got);
}

Reading ReadWith(void (*reader)(RunInput&, BigNumber&), const std::string& bytes, int count,
                 size_t chunk) {
    TempDir dir;
    WriteFile(dir / "in", bytes);
    const FileCalls saved = gFileCalls;
    gPlatform = saved;
    gChunk = static_cast<int>(chunk);
    gFileCalls.read = ChunkedRead;
    RunInput in;
    OpenInput(in, (dir / "in").c_str());
    Reading r;
    for (int i = 0; i < count; ++i) {
        BigNumber n;
        reader(in, n);
        r.numbers.push_back(n);
    }
    r.next = ReadByte(in);
    r.atEnd = in.atEnd;
    CloseInput(in);
    gFileCalls = saved;
    return r;
}

// Both readers give the same records and consume the same bytes.
void CheckReaders(const std::string& bytes, int count, size_t chunk) {
    const Reading fast = ReadWith(ReadNumber, bytes, count, chunk);
    const Reading plain = ReadWith(ReadNumberPlain, bytes, count, chunk);
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(IsCanonical(fast.numbers[i])) << "number " << i << " chunk " << chunk;
        ASSERT_TRUE(IsEqual(fast.numbers[i], plain.numbers[i]))
            << "number " << i << " chunk " << chunk;
    }
    ASSERT_EQ(fast.next, plain.next) << "chunk " << chunk;
    ASSERT_EQ(fast.atEnd, plain.atEnd) << "chunk " << chunk;
}

TEST(ReadNumber, BlocksReadWhatBytesRead) {
    std::mt19937_64 rng(TestSeed(0xb10c));
    const char separators[] = {' ', '/', '\r', '\n', '-', '.', 'x', 26, 0, '\xff', ':', '/'};
    for (int k = 0; k < 300; ++k) {
        std::string text;
        const int count = 1 + static_cast<int>(rng() % 6);
        // Start anywhere within a few bytes of the first buffer's end, so that
        // runs cross it at every offset in a block.
        if (k % 3 == 0) text = std::string(InputBufferSize - 20 + rng() % 40, ' ');
        for (int i = 0; i < count; ++i) {
            text.append(rng() % 3, separators[rng() % sizeof separators]);
            if (i > 0 || rng() % 2) text += separators[rng() % sizeof separators];
            text.append(rng() % 4 == 0 ? rng() % 40 : 0, '0');
            const size_t digits = rng() % 3 == 0 ? rng() % 30 : rng() % (OperandDigits + 1);
            for (size_t d = 0; d < digits; ++d) text += static_cast<char>('0' + rng() % 10);
            if (digits == 0) text += '0';
        }
        // Bytes after the last number: separators, and at times digits that
        // a separator keeps apart from it, so that no run grows past the
        // limit (a 1,016-digit run with "12" glued on would be refused).
        text.append(rng() % 3, separators[rng() % sizeof separators]);
        if (rng() % 2) text += std::string(1, separators[rng() % sizeof separators]) + "12";
        const size_t chunk = k % 4 == 0 ? 1 + rng() % 13 : 0;
        ASSERT_NO_FATAL_FAILURE(CheckReaders(text, count, chunk)) << "k=" << k;
    }
}

TEST(ReadNumber, LongestRunEndsAtEveryPlaceAroundABufferEnd) {
    const std::string run = Digits(OperandDigits);
    for (int end = InputBufferSize - 10; end <= InputBufferSize + 10; ++end) {
        const std::string text = std::string(end - OperandDigits, '-') + run + " 5";
        ASSERT_NO_FATAL_FAILURE(CheckReaders(text, 2, 0)) << "end=" << end;
        ASSERT_NO_FATAL_FAILURE(CheckReaders(text.substr(0, text.size() - 2), 1, 0))
            << "end=" << end;
    }
}

TEST(WriteNumber, BlocksWriteWhatLimbsWrite) {
    std::mt19937_64 rng(TestSeed(0x3717e));
    for (int limbs = 1; limbs <= MaxLimbs; ++limbs) {
        const BigNumber n = RandomNumber(rng, limbs);
        TempDir dir;
        RunOutput fast;
        RunOutput plain;
        CreateOutput(fast, (dir / "fast").c_str(), NoInput());
        CreateOutput(plain, (dir / "plain").c_str(), NoInput());
        WriteNumber(fast, n);
        WriteNumberPlain(plain, n);
        CloseOutput(fast);
        CloseOutput(plain);
        ASSERT_EQ(ReadFile(dir / "fast"), ReadFile(dir / "plain")) << "limbs=" << limbs;
        ASSERT_EQ(ReadFile(dir / "fast"), ToDecimal(n) + "\r\n");
    }
}

}  // namespace
