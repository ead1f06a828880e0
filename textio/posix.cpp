// The file-call table on POSIX: descriptors, errno, and the signals that a
// write can raise.
#include <fcntl.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "textio/storage.h"
#include "textio/textio.h"

namespace {

int OpenFile(const char* name, int flags, FileHandle& file) {
    const int fd = ::open(name, flags | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    file = fd;
    return 0;
}

int OpenRead(const char* name, FileHandle& file) { return OpenFile(name, O_RDONLY, file); }

// Without O_TRUNC: the output is emptied only once it is known not to be the
// input.
int OpenWrite(const char* name, FileHandle& file) {
    return OpenFile(name, O_WRONLY | O_CREAT, file);
}

int Read(FileHandle file, void* buffer, int count, int& got) {
    const ssize_t n = ::read(static_cast<int>(file), buffer, static_cast<size_t>(count));
    if (n < 0) return errno;
    got = static_cast<int>(n);
    return 0;
}

int Write(FileHandle file, const void* bytes, int count, int& stored) {
    const ssize_t n = ::write(static_cast<int>(file), bytes, static_cast<size_t>(count));
    if (n < 0) return errno;
    stored = static_cast<int>(n);
    return 0;
}

int Close(FileHandle file) { return ::close(static_cast<int>(file)) == 0 ? 0 : errno; }

// The file's device and inode, its kind, and a regular file's size. A loop
// device is the file behind it: the kernel tells that file's device and
// inode. Any other block device, a loop device with no file, or one the
// kernel does not answer for, is itself; as a block device it is written only
// once its bytes show it is not the input (textio/streams.cpp).
int Identify(FileHandle file, FileIdentity& id) {
    const int fd = static_cast<int>(file);
    struct stat info;
    if (::fstat(fd, &info) != 0) return errno;
    const FileKind kind = S_ISREG(info.st_mode)   ? RegularFile
                          : S_ISBLK(info.st_mode) ? BlockDevice
                                                  : StreamFile;
    id = FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino), true,
                      kind, kind == RegularFile ? static_cast<uint64_t>(info.st_size) : 0};
    if (kind == BlockDevice) {
        loop_info64 loop{};
        if (::ioctl(fd, LOOP_GET_STATUS64, &loop) == 0) {
            id.volume = loop.lo_device;
            id.index = loop.lo_inode;
        }
    }
    return 0;
}

int Empty(FileHandle file) { return ::ftruncate(static_cast<int>(file), 0) == 0 ? 0 : errno; }

FileHandle StandardOutput() { return STDOUT_FILENO; }

int LoopStorageOf(uint64_t volume, uint64_t& size) {
    return LoopStorage(volume, size, SysfsCalls{OpenRead, Read, Close});
}

}  // namespace

FileCalls gFileCalls{OpenRead, OpenWrite,     Read,  Write,          Close,
                     Identify, LoopStorageOf, Empty, StandardOutput, _exit};

const int InterruptedError = EINTR;

const uint32_t StatusMax = 0xFF;

void PreparePlatform() {
    // Setting a disposition to SIG_IGN fails only for an invalid signal.
    static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
    static_cast<void>(std::signal(SIGXFSZ, SIG_IGN));
}
