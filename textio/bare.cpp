// The program of the release archives runs without the C library: what it
// would take from it is here. The kernel starts the program at _start, which
// calls main and ends the process with main's value; the file calls go
// straight to the kernel (textio/linux.cpp); and the four routines that the
// compiler calls for copies and comparisons of memory are plain loops.
//
// Why: a statically linked C library brings its own start-up, which
// allocates, and an image whose writable part alone needs more room than
// a small `ulimit -d` gives (about 46 KiB), and whose whole needs more than
// a small `ulimit -v`; it then died by a signal before main where the
// dynamically linked program reported the limit. Without it the program
// needs only its own records and buffers, a few KiB, and it has no start-up
// work to do: nothing here runs before main (the build checks that the
// program has no constructors), and every global is constant-initialized.
#include <cstddef>
#include <cstdint>

#include "textio/linux.h"

FileCalls gFileCalls{linux_calls::OpenRead,       linux_calls::OpenWrite,
                     linux_calls::Read,           linux_calls::Write,
                     linux_calls::Close,          linux_calls::Identify,
                     linux_calls::LoopStorageOf,  linux_calls::Empty,
                     linux_calls::StandardOutput, linux_calls::Exit};

const int InterruptedError = linux_calls::Interrupted;

const uint32_t StatusMax = 0xFF;

void PreparePlatform() {
    // Setting a disposition to ignore fails only for an invalid signal.
    static_cast<void>(linux_calls::IgnoreSignal(linux_calls::SignalPipe));
    static_cast<void>(linux_calls::IgnoreSignal(linux_calls::SignalFileSize));
}

// The process's first instruction: the stack as the kernel left it, aligned
// to 16 bytes for the call; main's value is the exit status. The frame
// pointer and link register are cleared, so nothing unwinds past here.
#if defined(__x86_64__)
asm(R"(
    .text
    .globl _start
    .type _start, @function
_start:
    xor %ebp, %ebp
    and $-16, %rsp
    call main
    mov %eax, %edi
    call _Exit
    hlt
)");
#elif defined(__aarch64__)
asm(R"(
    .text
    .globl _start
    .type _start, %function
_start:
    mov x29, #0
    mov x30, #0
    bl main
    bl _Exit
    brk #0
)");
#else
#error "the program without the C library is built for Linux on x86-64 and arm64 only"
#endif

namespace {

// A word of memory at any address, which may alias anything.
using Word = uint64_t __attribute__((may_alias, aligned(1)));

}  // namespace

// The compiler calls these four for copies, fills and comparisons. Each goes
// a word at a time, then byte by byte; this file is built so that the
// compiler never turns their loops back into calls to themselves.
extern "C" {

void* memcpy(void* to, const void* from, size_t count) {
    auto* d = static_cast<unsigned char*>(to);
    const auto* s = static_cast<const unsigned char*>(from);
    for (; count >= sizeof(Word); count -= sizeof(Word), d += sizeof(Word), s += sizeof(Word)) {
        *reinterpret_cast<Word*>(d) = *reinterpret_cast<const Word*>(s);
    }
    for (; count > 0; --count) *d++ = *s++;
    return to;
}

void* memmove(void* to, const void* from, size_t count) {
    auto* d = static_cast<unsigned char*>(to);
    const auto* s = static_cast<const unsigned char*>(from);
    if (d <= s || d >= s + count) return memcpy(to, from, count);
    // The ranges overlap with the destination above: copy from the top down.
    while (count > 0) {
        --count;
        d[count] = s[count];
    }
    return to;
}

void* memset(void* to, int value, size_t count) {
    auto* d = static_cast<unsigned char*>(to);
    const auto byte = static_cast<unsigned char>(value);
    const uint64_t word = 0x0101010101010101ULL * byte;
    for (; count >= sizeof(Word); count -= sizeof(Word), d += sizeof(Word)) {
        *reinterpret_cast<Word*>(d) = word;
    }
    for (; count > 0; --count) *d++ = byte;
    return to;
}

int memcmp(const void* a, const void* b, size_t count) {
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    for (; count > 0; --count, ++x, ++y) {
        if (*x != *y) return *x < *y ? -1 : 1;
    }
    return 0;
}

// The C library's name for ending the process at once, which <cstdlib>
// declares and the failure report calls.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
[[noreturn]] void _Exit(int status) { linux_calls::Exit(status); }

}  // extern "C"
