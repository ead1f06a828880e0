// The file-call table on POSIX: descriptors, errno, and the signals that a
// write can raise.
#include <fcntl.h>
#include <linux/loop.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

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

// The file's device and inode. A loop device is the file behind it: the
// kernel tells that file's device and inode. Any other block device, or a
// loop device with no file, is itself.
int Identify(FileHandle file, FileIdentity& id) {
    const int fd = static_cast<int>(file);
    struct stat info;
    if (::fstat(fd, &info) != 0) return errno;
    id = FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino), true,
                      S_ISREG(info.st_mode)};
    id.size = static_cast<uint64_t>(info.st_size);
    id.modified = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    if (S_ISBLK(info.st_mode)) {
        loop_info64 loop{};
        if (::ioctl(fd, LOOP_GET_STATUS64, &loop) == 0) {
            id.volume = loop.lo_device;
            id.index = loop.lo_inode;
        }
    }
    return 0;
}

// Whether the file lies on an overlay.
int Layered(FileHandle file, bool& layered) {
    struct statfs volume;
    if (::fstatfs(static_cast<int>(file), &volume) != 0) return errno;
    layered = volume.f_type == OVERLAYFS_SUPER_MAGIC;
    return 0;
}

int Empty(FileHandle file) { return ::ftruncate(static_cast<int>(file), 0) == 0 ? 0 : errno; }

FileHandle StandardOutput() { return STDOUT_FILENO; }

}  // namespace

FileCalls gFileCalls{OpenRead, OpenWrite, Read,  Write,          Close,
                     Identify, Layered,   Empty, StandardOutput, _exit};

const int InterruptedError = EINTR;

const uint32_t StatusMask = 0xFF;

void PreparePlatform() {
    // Setting a disposition to SIG_IGN fails only for an invalid signal.
    static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
    static_cast<void>(std::signal(SIGXFSZ, SIG_IGN));
}
