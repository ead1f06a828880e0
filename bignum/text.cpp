// The decimal text form: digit runs in, decimal lines out, eight bytes at a
// time. The byte-at-a-time forms stay as the plain references.
//
// Blocks of eight bytes
// ---------------------
// A block is eight bytes loaded into one 64-bit word, the first byte lowest.
// The input stream keeps eight 0 bytes after its data, so a block may be
// loaded at any unread byte; 0 is not a digit, so no count below runs past
// the data. With x = block XOR 0x30 in every byte, a byte is a digit exactly
// when its x is 0 .. 9, and a '0' exactly when its x is 0.
//   - Digits: (x & 0x7F) + 0x76 (DigitOffset, 0x80 - 10) has bit 7 set
//     exactly when x & 0x7F >= 10, and is at most 0xF5, so no byte carries
//     into the next. With x's own bit 7 (x >= 0x80), that marks every
//     non-digit; the complement marks every digit.
//   - The number of leading bytes of a kind is the number of trailing zero
//     bits of the word that marks the others, over 8 (8 when there is none).
// Every test is made in each byte on its own, so a block answers exactly what
// eight single bytes would.
//
// Reading
// -------
// The significant digits (after the leading zeros, which are skipped) are
// copied, a block at a time, into a text that has eight '0' in front. The
// count is checked after each block, so the 1,017th significant digit is
// refused before anything more of the input is read (the block came from the
// buffer). At the end the text is read from the back in blocks of eight
// digits, two limbs at a time: with d the eight digit values (bytes - '0'),
// d*10 + (d >> 8) holds 10*d_i + d_(i+1) in byte i, each at most 99, with no
// carry between bytes; keeping the even bytes and doing the same with 100 in
// 16-bit lanes gives each run of four digits, at most 9999, in a 32-bit
// lane: the first four are the higher limb. The eight '0' in front make a
// short first block read as leading zeros. The first significant digit is not
// 0, so ceil(digits/4) limbs have a top limb that is not 0. The byte that ends
// the run is consumed, and nothing after it.
//
// Writing
// -------
// The whole line is built in a local text and handed to the stream at once;
// the stream writes it out in the same 128-byte buffers as it would byte by
// byte. Below the top limb, two limbs make a block of eight digits: with the
// higher limb in the low 32 bits and the lower limb in the high 32 bits, each
// limb t < 10^4 is split into t/100 and t mod 100 (t/100 = (t*5243) >> 19 for
// t < 43699, and t*5243 < 2^26 stays in its 32-bit lane), the two pairs are
// put in 16-bit lanes, and each pair y < 100 is split into y/10 and y mod 10
// in its byte pair (y/10 = (y*103) >> 10 for y < 179, and y*103 < 2^16
// stays in its lane). Adding '0' to each byte gives the eight characters in
// order, the first in the lowest byte.
//
// Bounds. A block is loaded at an unread byte or at the end of the data, so
// it reaches at most BlockBytes bytes past the data, into the InputSlack
// zero bytes that follow it. The significant digits are counted after each
// block copied, so the count is at most OperandDigits before a copy, and a
// copy ends at most Front + OperandDigits + BlockBytes bytes into the text.
// The lane masks and constants are for limbs of four digits, two limbs to a
// block; the static_asserts below check each multiplier over every value it
// meets.
#include <bit>
#include <cstring>

#include "bignum/internal.h"

namespace {

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

constexpr uint64_t EveryByte = 0x0101010101010101;
constexpr uint64_t HighBits = 0x8080808080808080;
constexpr uint64_t ZeroText = '0' * EveryByte;  // "00000000"
constexpr int BlockBytes = 8;
// Added to a byte's low seven bits, sets bit 7 exactly when they are 10 or
// more, and carries into no other byte (see the essay above).
constexpr uint64_t DigitOffset = 0x80 - 10;
static_assert(0x7F + DigitOffset <= 0xFF, "no byte of (x & ~HighBits) + offset carries");
static_assert(InputSlack >= BlockBytes,
              "a block loaded at the end of the data stays in the buffer");
static_assert(LimbDigits == 4 && 2 * LimbDigits == BlockBytes,
              "the lane masks are for two limbs of four digits to a block");

// t / 100 and y / 10 by a multiplication and a shift, in their lanes.
constexpr uint64_t HundredsFactor = 5243;
constexpr int HundredsShift = 19;
constexpr uint64_t TensFactor = 103;
constexpr int TensShift = 10;
constexpr bool SplitsHoldForEveryLimb() {
    for (uint64_t t = 0; t < LimbBase; ++t) {
        if ((t * HundredsFactor) >> HundredsShift != t / 100) return false;
        if (t * HundredsFactor >= (uint64_t{1} << 32)) return false;  // stays in its lane
    }
    for (uint64_t y = 0; y < 100; ++y) {
        if ((y * TensFactor) >> TensShift != y / 10) return false;
        if (y * TensFactor >= (uint64_t{1} << 16)) return false;
    }
    return true;
}
static_assert(SplitsHoldForEveryLimb(), "the multipliers divide every limb and pair exactly");

// Eight bytes from p, p[0] in the lowest byte.
uint64_t LoadBlock(const unsigned char* p) {
    uint64_t v = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, p, sizeof v);
    } else {
        for (int i = BlockBytes - 1; i >= 0; --i) v = v << 8 | p[i];
    }
    return v;
}

// Stores the eight bytes of v at p, the lowest byte first.
void StoreBlock(uint64_t v, char* p) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &v, sizeof v);
    } else {
        for (int i = 0; i < BlockBytes; ++i) p[i] = static_cast<char>(v >> (8 * i));
    }
}

// Bit 7 of each byte set exactly when that byte of the block is a digit.
uint64_t DigitMarks(uint64_t block) {
    const uint64_t x = block ^ ZeroText;
    const uint64_t over = (x & ~HighBits) + DigitOffset * EveryByte;
    return ~(over | x) & HighBits;
}

// The number of leading bytes of the block before the first marked one.
int LeadingUnmarked(uint64_t marks) { return std::countr_zero(marks) / 8; }

// The two limbs of eight digits: high gets the first four, low the last four.
void BlockToLimbs(const char* text, int16_t& high, int16_t& low) {
    uint64_t d = LoadBlock(reinterpret_cast<const unsigned char*>(text)) - ZeroText;
    d = (d * 10 + (d >> 8)) & 0x00FF00FF00FF00FF;
    d = (d * 100 + (d >> 16)) & 0x0000FFFF0000FFFF;
    high = static_cast<int16_t>(d & 0xFFFF);
    low = static_cast<int16_t>(d >> 32);
}

// Writes the eight digits of the limbs high and low (each 0 .. 9999), high
// first: each limb is split into two pairs of digits, and each pair into two
// digits, in all lanes at once (see the essay above).
void LimbsToBlock(int high, int low, char* text) {
    uint64_t v = static_cast<uint64_t>(high) | static_cast<uint64_t>(low) << 32;
    const uint64_t hundreds =
        ((v * HundredsFactor) >> HundredsShift) & 0x0000007F0000007F;  // v / 100 in each lane
    v = hundreds | (v - hundreds * 100) << 16;  // pairs of digits in 16-bit lanes, in text order
    const uint64_t tens = ((v * TensFactor) >> TensShift) & 0x000F000F000F000F;  // v / 10 each
    v = tens | (v - tens * 10) << 8;  // digits in bytes, in order
    StoreBlock(v + ZeroText, text);
}

// Writes the digits of v (0 .. 9999) with no leading zeros; returns how many.
int PutTopLimb(char* text, int v) {
    int width = 1;
    while (width < PadWidth && static_cast<uint64_t>(v) >= PowerOfTen[width]) ++width;
    for (int i = width - 1; i >= 0; --i) {
        text[i] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    return width;
}

}  // namespace

void ReadNumber(RunInput& in, BigNumber& n) {
    MakeZero(n);
    // The position is kept here and written back before each refill and at
    // the end.
    int at = in.next;
    // Skip to the first digit. Byte 26 may be data; only the stream's end
    // state means the end.
    for (;;) {
        if (at >= in.count) {
            in.next = at;
            if (!RefillInput(in)) Fail(CodeNoNumber, sites::NoNumber);
            at = 0;
        }
        const uint64_t digits = DigitMarks(LoadBlock(in.buffer + at));
        if (digits != 0) {
            at += LeadingUnmarked(digits);  // a digit inside the data (0 is none)
            break;
        }
        at += BlockBytes;
    }
    // Leading zeros leave the canonical zero as it is.
    for (;;) {
        // A '0' is a 0 byte of the block XOR "00000000"; a 0 past the data is
        // not a '0', so eight of them are inside the data.
        const int k = LeadingUnmarked(LoadBlock(in.buffer + at) ^ ZeroText);
        at += k;
        if (k == BlockBytes) continue;
        if (at < in.count) break;
        in.next = at;
        if (!RefillInput(in)) return;  // the number 0 ends with the data
        at = 0;
    }
    // The significant digits, copied with eight '0' in front.
    constexpr int Front = BlockBytes;
    constexpr int TextBytes = Front + OperandDigits + BlockBytes;  // see the bounds above
    char text[TextBytes];
    std::memset(text, '0', Front);
    int count = 0;
    for (;;) {
        // Whole blocks of digits. A block reaching past the data ends in its
        // 0 bytes, so it has a non-digit: no other bound is needed.
        uint64_t others;
        for (;;) {
            const uint64_t block = LoadBlock(in.buffer + at);
            std::memcpy(text + Front + count, in.buffer + at, BlockBytes);
            others = ~DigitMarks(block) & HighBits;
            if (others != 0) break;
            at += BlockBytes;
            count += BlockBytes;
            if (count > OperandDigits) Fail(CodeNumberTooLong, sites::NumberTooLong);
        }
        const int k = LeadingUnmarked(others);
        at += k;
        count += k;
        if (count > OperandDigits) Fail(CodeNumberTooLong, sites::NumberTooLong);
        if (at < in.count) {
            ++at;  // the byte that ends the run
            break;
        }
        in.next = at;
        if (!RefillInput(in)) break;  // the end of the data ends the run
        at = 0;
    }
    in.next = at;
    // Two limbs from each block of eight, from the back.
    int limb = 1;
    for (int end = Front + count; end > Front; end -= BlockBytes, limb += 2) {
        BlockToLimbs(text + end - BlockBytes, n.word[limb + 1], n.word[limb]);
    }
    if (count > 0) n.word[0] = static_cast<int16_t>((count + LimbDigits - 1) / LimbDigits);
}

void WriteNumber(RunOutput& out, const BigNumber& n) {
    char text[LimbDigits * MaxLimbs + 2];
    const int length = n.word[0];
    int k = PutTopLimb(text, n.word[length]);
    int i = length - 1;
    if (i % 2 != 0) {
        LimbsToBlock(n.word[i], 0, text + k);  // one limb on its own; the rest in pairs
        k += LimbDigits;
        --i;
    }
    for (; i >= 2; i -= 2, k += BlockBytes) LimbsToBlock(n.word[i], n.word[i - 1], text + k);
    text[k++] = '\r';
    text[k++] = '\n';
    WriteBytes(out, text, k);
}

void ReadNumberPlain(RunInput& in, BigNumber& n) {
    MakeZero(n);
    unsigned char c = ReadByte(in);
    while (!IsDigit(c)) {
        if (in.atEnd) Fail(CodeNoNumber, sites::NoNumber);
        c = ReadByte(in);
    }
    int significant = 0;
    while (IsDigit(c)) {
        if (n.word[0] > 1 || n.word[1] != 0 || c != '0') {
            if (++significant > OperandDigits) Fail(CodeNumberTooLong, sites::NumberTooLong);
        }
        // n := n*10 from the top limb down: limb i + 1 is already multiplied
        // when it takes the carry, a multiple of 10 below 9991 plus at most 9.
        int length = n.word[0];
        for (int i = length; i >= 1; --i) {
            const int t = n.word[i] * 10;
            n.word[i + 1] = static_cast<int16_t>(n.word[i + 1] + t / LimbBase);
            n.word[i] = static_cast<int16_t>(t % LimbBase);
        }
        n.word[1] = static_cast<int16_t>(n.word[1] + (c - '0'));
        if (n.word[length + 1] > 0) n.word[0] = static_cast<int16_t>(++length);
        c = ReadByte(in);
    }
}

void WriteNumberPlain(RunOutput& out, const BigNumber& n) {
    const int length = n.word[0];
    char text[PadWidth];
    WriteBytes(out, text, PutTopLimb(text, n.word[length]));
    for (int i = length - 1; i >= 1; --i) {
        const int width = PutTopLimb(text, n.word[i]);
        char padded[PadWidth];
        int k = 0;
        while (k < PadWidth - width) padded[k++] = '0';
        std::memcpy(padded + k, text, static_cast<size_t>(width));
        WriteBytes(out, padded, PadWidth);
    }
    WriteLineEnd(out);
}
