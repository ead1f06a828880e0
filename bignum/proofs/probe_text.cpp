// Probes of the text form's lanes (bignum/text.cpp), each run over every
// input of its domain against the plain arithmetic of digits: the checks in
// text.py.
#include "bignum/text.cpp"

#include "probe.h"

namespace {

const ProbeConstant constants[] = {
    {"BlockBytes", BlockBytes},       {"DigitOffset", DigitOffset}, {"InputSlack", InputSlack},
    {"OperandDigits", OperandDigits}, {"LimbBase", LimbBase},       {"PadWidth", PadWidth},
};

// Eight digits in text order, the first the most significant.
struct Digits {
    char text[BlockBytes];
    void Set(uint64_t value) {
        for (int i = BlockBytes - 1; i >= 0; --i, value /= 10)
            text[i] = static_cast<char>('0' + value % 10);
    }
    void Increment() {
        int i = BlockBytes - 1;
        while (i >= 0 && text[i] == '9') text[i--] = '0';
        if (i >= 0) ++text[i];
    }
};

// Every block of eight digits gives its two limbs: 10^8 blocks.
ProbeResults BlockToLimbsEvery(const ProbeArgs&) {
    Digits d;
    d.Set(0);
    for (uint64_t v = 0; v < 100000000; ++v, d.Increment()) {
        int16_t high;
        int16_t low;
        BlockToLimbs(d.text, high, low);
        if (static_cast<uint64_t>(high) != v / 10000 || static_cast<uint64_t>(low) != v % 10000) {
            return Differed("block_" + std::to_string(v) + "_gives_" + std::to_string(high) + "," +
                            std::to_string(low));
        }
    }
    return Agreed(100000000);
}
const ProbeCommand blockToLimbs("block_to_limbs_every", 0, BlockToLimbsEvery);

// Every pair of limbs gives its eight digits: 10^8 pairs.
ProbeResults LimbsToBlockEvery(const ProbeArgs&) {
    Digits d;
    d.Set(0);
    char text[BlockBytes];
    for (int high = 0; high < LimbBase; ++high) {
        for (int low = 0; low < LimbBase; ++low, d.Increment()) {
            LimbsToBlock(high, low, text);
            if (std::memcmp(text, d.text, BlockBytes) != 0) {
                return Differed("limbs_" + std::to_string(high) + "," + std::to_string(low) +
                                "_give_" + std::string(text, BlockBytes));
            }
        }
    }
    return Agreed(100000000);
}
const ProbeCommand limbsToBlock("limbs_to_block_every", 0, LimbsToBlockEvery);

// The marks of a block, byte by byte: bit 7 of byte i set exactly when byte
// i is a digit.
uint64_t MarksByByte(uint64_t block) {
    uint64_t marks = 0;
    for (int i = 0; i < BlockBytes; ++i) {
        if (IsDigit(static_cast<unsigned char>(block >> (8 * i))))
            marks |= uint64_t{0x80} << (8 * i);
    }
    return marks;
}

// Every byte in every lane, and every pair of bytes in every two lanes side
// by side, over backgrounds of digits and of non-digits, give the marks that
// the bytes give one at a time; as no lane carries into the next (the
// essay's bound), that covers every one of the 2^64 blocks.
ProbeResults DigitMarksEvery(const ProbeArgs&) {
    uint64_t count = 0;
    for (const uint64_t background :
         {uint64_t{0}, ZeroText, ~uint64_t{0}, uint64_t{0x3939393939393939}}) {
        for (int lane = 0; lane + 1 < BlockBytes; ++lane) {
            for (uint64_t pair = 0; pair < 0x10000; ++pair, ++count) {
                const int shift = 8 * lane;
                const uint64_t block = (background & ~(uint64_t{0xFFFF} << shift)) | pair << shift;
                if (DigitMarks(block) != MarksByByte(block)) {
                    return Differed("block_" + std::to_string(block));
                }
            }
        }
    }
    return Agreed(count);
}
const ProbeCommand digitMarks("digit_marks_every", 0, DigitMarksEvery);

// Every pattern of marks gives the count of bytes before the first mark.
ProbeResults LeadingUnmarkedEvery(const ProbeArgs&) {
    for (unsigned pattern = 0; pattern < 256; ++pattern) {
        uint64_t marks = 0;
        int first = BlockBytes;
        for (int i = BlockBytes - 1; i >= 0; --i) {
            if ((pattern >> i & 1) != 0) {
                marks |= uint64_t{0x80} << (8 * i);
                first = i;
            }
        }
        if (LeadingUnmarked(marks) != first) return Differed("pattern_" + std::to_string(pattern));
    }
    return Agreed(256);
}
const ProbeCommand leadingUnmarked("leading_unmarked_every", 0, LeadingUnmarkedEvery);

// Every limb's top-limb text is its decimal digits, no leading zero.
ProbeResults PutTopLimbEvery(const ProbeArgs&) {
    for (int v = 0; v < LimbBase; ++v) {
        char text[PadWidth + 1] = {};
        const int width = PutTopLimb(text, v);
        if (std::string(text, static_cast<size_t>(width)) != std::to_string(v)) {
            return Differed("limb_" + std::to_string(v));
        }
    }
    return Agreed(LimbBase);
}
const ProbeCommand putTopLimb("put_top_limb_every", 0, PutTopLimbEvery);

}  // namespace
