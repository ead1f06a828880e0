// The file calls of Linux made straight to the kernel, on x86-64 and arm64.
//
// Nothing here uses the C library: the kernel's own headers give the numbers
// of its calls and the layout of what they fill, and a call's result is its
// value or, from -4095 to -1, its error number negated. The one piece of
// assembly is Syscall; the C library's table (textio/posix.cpp), which the
// Debian package's program and every test use, is its portable counterpart,
// and the tests compare the two.
#include "textio/linux.h"

#include <asm/unistd.h>
#include <linux/fcntl.h>
#include <linux/loop.h>
#include <linux/stat.h>

namespace linux_calls {

namespace {

// The kernel's call number with up to five arguments; returns its result.
long Syscall(long number, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0) {
#if defined(__x86_64__)
    register long r10 asm("r10") = d;
    register long r8 asm("r8") = e;
    long result;
    asm volatile("syscall"
                 : "=a"(result)
                 : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10), "r"(r8)
                 : "rcx", "r11", "memory");
    return result;
#elif defined(__aarch64__)
    register long x8 asm("x8") = number;
    register long x0 asm("x0") = a;
    register long x1 asm("x1") = b;
    register long x2 asm("x2") = c;
    register long x3 asm("x3") = d;
    register long x4 asm("x4") = e;
    asm volatile("svc 0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2), "r"(x3), "r"(x4) : "memory");
    return x0;
#else
#error "the program without the C library is built for Linux on x86-64 and arm64 only"
#endif
}

// The error numbers of a call the kernel does not have, and of one a sandbox
// forbids.
constexpr int NoSuchCall = 38;   // ENOSYS
constexpr int NotPermitted = 1;  // EPERM

// 0 for a call that succeeded, else its error number.
int ErrorOf(long result) { return result < 0 && result >= -4095 ? static_cast<int>(-result) : 0; }

int OpenFile(const char* name, long flags, FileHandle& file) {
    const long fd =
        Syscall(__NR_openat, AT_FDCWD, reinterpret_cast<long>(name), flags | O_CLOEXEC, 0666);
    if (const int error = ErrorOf(fd)) return error;
    file = fd;
    return 0;
}

// A device's number as the C library's fstat gives it (makedev), and as a
// loop device tells its backing file's: the minor's low byte, the major, the
// rest of the minor, then the rest of the major.
uint64_t DeviceNumber(uint64_t major, uint64_t minor) {
    return (minor & 0xFF) | (major & 0xFFF) << 8 | (minor & ~uint64_t{0xFF}) << 12 |
           (major & ~uint64_t{0xFFF}) << 32;
}

// The kernel's struct stat of fstat, the fields this program reads, as each
// processor lays it out (x86-64's own, and the generic one of arm64).
#if defined(__x86_64__)
struct KernelStat {
    uint64_t dev, ino, nlink;
    uint32_t mode, uid, gid, pad0;
    uint64_t rdev;
    int64_t size, blksize, blocks;
    uint64_t times[6];
    int64_t unused[3];
};
static_assert(sizeof(KernelStat) == 144, "x86-64's struct stat");
#elif defined(__aarch64__)
struct KernelStat {
    uint64_t dev, ino;
    uint32_t mode, nlink, uid, gid;
    uint64_t rdev, pad1;
    int64_t size;
    int32_t blksize, pad2;
    int64_t blocks;
    uint64_t times[6];
    uint32_t unused[2];
};
static_assert(sizeof(KernelStat) == 128, "the generic struct stat of arm64");
#endif

// The file types of stx_mode, as every Linux has them.
constexpr unsigned TypeMask = 0170000;
constexpr unsigned TypeRegular = 0100000;
constexpr unsigned TypeBlock = 0060000;

// The kernel's sigaction for rt_sigaction: handler, flags, restorer, mask, on
// both processors.
struct Disposition {
    unsigned long handler;
    unsigned long flags;
    unsigned long restorer;
    unsigned long mask;
};
constexpr unsigned long Ignore = 1;  // SIG_IGN

}  // namespace

int OpenRead(const char* name, FileHandle& file) { return OpenFile(name, O_RDONLY, file); }

// Without O_TRUNC: the output is emptied only once it is shown to be another
// file than the input (textio/streams.cpp).
int OpenWrite(const char* name, FileHandle& file) {
    return OpenFile(name, O_WRONLY | O_CREAT, file);
}

int Read(FileHandle file, void* buffer, int count, int& got) {
    const long n = Syscall(__NR_read, file, reinterpret_cast<long>(buffer), count);
    if (const int error = ErrorOf(n)) return error;
    got = static_cast<int>(n);
    return 0;
}

int Write(FileHandle file, const void* bytes, int count, int& stored) {
    const long n = Syscall(__NR_write, file, reinterpret_cast<long>(bytes), count);
    if (const int error = ErrorOf(n)) return error;
    stored = static_cast<int>(n);
    return 0;
}

int Close(FileHandle file) { return ErrorOf(Syscall(__NR_close, file)); }

namespace {

// The identity from the fields that statx and fstat both give.
FileIdentity IdentityOf(uint64_t device, uint64_t inode, unsigned mode, uint64_t size) {
    const unsigned type = mode & TypeMask;
    const FileKind kind = type == TypeRegular ? RegularFile
                          : type == TypeBlock ? BlockDevice
                                              : StreamFile;
    return FileIdentity{device, inode, true, kind, kind == RegularFile ? size : 0};
}

// A loop device is the file behind it, when the kernel tells it.
void IdentifyLoopBacking(FileHandle file, FileIdentity& id) {
    if (id.kind != BlockDevice) return;
    loop_info64 loop{};
    if (ErrorOf(Syscall(__NR_ioctl, file, LOOP_GET_STATUS64, reinterpret_cast<long>(&loop))) == 0) {
        id.volume = loop.lo_device;
        id.index = loop.lo_inode;
    }
}

}  // namespace

// As textio/posix.cpp: the device and inode, the kind and a regular file's
// size; a loop device is the file behind it when the kernel tells it. By
// statx, which every kernel since 4.11 has, else (a kernel without it, or a
// sandbox that forbids it) by fstat.
int Identify(FileHandle file, FileIdentity& id) {
    struct statx info {};
    const long asked = STATX_TYPE | STATX_INO | STATX_SIZE;
    const int error = ErrorOf(Syscall(__NR_statx, file, reinterpret_cast<long>(""), AT_EMPTY_PATH,
                                      asked, reinterpret_cast<long>(&info)));
    if (error == NoSuchCall || error == NotPermitted) return IdentifyByStatus(file, id);
    if (error != 0) return error;
    id = IdentityOf(DeviceNumber(info.stx_dev_major, info.stx_dev_minor), info.stx_ino,
                    info.stx_mode, info.stx_size);
    IdentifyLoopBacking(file, id);
    return 0;
}

int IdentifyByStatus(FileHandle file, FileIdentity& id) {
    KernelStat info{};
    if (const int error = ErrorOf(Syscall(__NR_fstat, file, reinterpret_cast<long>(&info)))) {
        return error;
    }
    id = IdentityOf(info.dev, info.ino, info.mode, static_cast<uint64_t>(info.size));
    IdentifyLoopBacking(file, id);
    return 0;
}

int Empty(FileHandle file) { return ErrorOf(Syscall(__NR_ftruncate, file, 0)); }

FileHandle StandardOutput() { return 1; }

void Exit(int status) {
    for (;;) Syscall(__NR_exit_group, status);
}

int IgnoreSignal(int signal) {
    const Disposition ignore{Ignore, 0, 0, 0};
    return ErrorOf(
        Syscall(__NR_rt_sigaction, signal, reinterpret_cast<long>(&ignore), 0, sizeof ignore.mask));
}

}  // namespace linux_calls
