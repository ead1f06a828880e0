// Whether a volume lies on a loop device, and how large that device is, from
// Linux's sysfs: /sys/dev/block/MAJOR:MINOR is a device's folder, with loop/
// in it for a loop device, and a partition's folder lies in its disk's, so
// that ../loop/ is there for a partition of a loop device. size holds the
// device's length in 512-byte sectors, in decimal.
//
// Why it matters: a loop device shows the bytes of a file, its backing file,
// so the file system on it, and the input with it, is kept in that file. A
// backing file is at least as long as its device (the device is the file
// from an offset on, perhaps cut short), so a file shorter than the device is
// not it. The streams ask this of the input's volume before they empty a
// regular output (textio/streams.cpp). Written without the C library, as the
// release archives' program has none.
#include "textio/storage.h"

namespace {

constexpr int NoSuchFile = 2;  // ENOENT
constexpr uint64_t LoopMajor = 7;
constexpr uint64_t SectorBytes = 512;

// Appends the decimal digits of v at text[at ..]; returns the new end.
int PutDecimal(char* text, int at, uint64_t v) {
    char digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (count > 0) text[at++] = digits[--count];
    return at;
}

// Appends s at text[at ..]; returns the new end.
int PutText(char* text, int at, const char* s) {
    while (*s != '\0') text[at++] = *s++;
    return at;
}

}  // namespace

int LoopStorage(uint64_t volume, uint64_t& size, const SysfsCalls& calls) {
    size = 0;
    const uint64_t major = ((volume >> 8) & 0xFFF) | ((volume >> 32) & ~uint64_t{0xFFF});
    const uint64_t minor = (volume & 0xFF) | ((volume >> 12) & ~uint64_t{0xFF});
    // Major 0 is no device: a virtual, network or FUSE file system.
    if (major == 0) return 0;
    // "/sys/dev/block/" + two numbers of at most 20 digits + the longest
    // suffix, "/../loop/backing_file", and its end.
    char path[16 + 20 + 1 + 20 + 21 + 1];
    int at = PutText(path, 0, "/sys/dev/block/");
    at = PutDecimal(path, at, major);
    path[at++] = ':';
    at = PutDecimal(path, at, minor);
    if (major != LoopMajor) {
        path[PutText(path, at, "/../loop/backing_file")] = '\0';
        FileHandle file = NoFile;
        const int error = calls.openRead(path, file);
        if (error == NoSuchFile) return 0;  // no loop device's partition
        if (error != 0) return error;
        const int closed = calls.close(file);
        if (closed != 0) return closed;
    }
    path[PutText(path, at, "/size")] = '\0';
    FileHandle file = NoFile;
    int error = calls.openRead(path, file);
    if (error != 0) return error;
    char text[24];
    int got = 0;
    error = calls.read(file, text, static_cast<int>(sizeof text), got);
    const int closed = calls.close(file);
    if (error != 0) return error;
    if (closed != 0) return closed;
    uint64_t sectors = 0;
    for (int i = 0; i < got && text[i] >= '0' && text[i] <= '9'; ++i) {
        sectors = sectors * 10 + static_cast<uint64_t>(text[i] - '0');
    }
    size = sectors * SectorBytes;
    return 0;
}
