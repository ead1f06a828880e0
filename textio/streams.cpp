// RunInput and RunOutput over the file-system seam.
//
// Every call is checked at once; EINTR is retried for open, read, write and
// ftruncate. A close interrupted by a signal is taken as done: on this
// platform the descriptor is released either way, and closing it again could
// only fail.
//
// Why the output never empties the input
// ---------------------------------------
// The output is opened without emptying it, and emptied only once it is known
// to be another file than the input: a name that leads back to the input (a
// hard or symbolic link) must not destroy what it was about to read. A file
// is known by its device and inode, taken from the open descriptors, so the
// names and links that led there do not matter.
//
// Opening can itself change which file the input is. On a union mount, opening
// a file of a lower layer for writing copies it up into the upper layer;
// when it has other hard links, the copy is a new inode, and the input's
// descriptor, which the mount redirects to the copy, now has that new
// identity too, while the one noted when the input opened is the old one. So
// after the output is open, the input is identified again through its own
// descriptor, and the output is refused when it is the input as it was or as
// it is now. This is the only place that needs it: a copy-up, or an
// automounter mounting something along the way, happens while a name is
// being opened, and after the output's open every later call (emptying,
// writing, closing) acts on the two descriptors alone; the input, opened for
// reading only, is never copied up by anything this program does. A change
// made by another process at the same time is outside what any check here
// could see.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "textio/registry.h"
#include "textio/textio.h"

namespace {

int PosixOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

constexpr FileCalls PosixFileCalls{PosixOpen, ::read,      ::write, ::close,
                                   ::fstat,   ::ftruncate, ::_exit};

// The streams open right now; one of each at a time.
RunInput* gOpenInput = nullptr;
RunOutput* gOpenOutput = nullptr;

int OpenRetrying(const char* name, int flags, mode_t mode) {
    int fd;
    do {
        fd = gFileCalls.open(name, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Returns 0, or the error number of a close that failed.
int CloseChecked(int fd) {
    if (gFileCalls.close(fd) == 0 || errno == EINTR) return 0;
    return errno;
}

// Writes the whole buffer. Returns 0, CodeShortWrite, or an error number.
// The buffer counts as handed over either way, so nothing is written twice.
int FlushBuffer(RunOutput& out) {
    const int count = out.count;
    out.count = 0;
    if (count == 0) return 0;
    ssize_t stored;
    do {
        stored = gFileCalls.write(out.fd, out.buffer, static_cast<size_t>(count));
    } while (stored < 0 && errno == EINTR);
    if (stored < 0) return errno;
    if (stored < count) return CodeShortWrite;
    return 0;
}

}  // namespace

FileCalls gFileCalls = PosixFileCalls;

void CloseOpenStreamsQuietly() {
    if (gOpenOutput != nullptr) {
        RunOutput& out = *gOpenOutput;
        gOpenOutput = nullptr;
        FlushBuffer(out);
        CloseChecked(out.fd);
    }
    if (gOpenInput != nullptr) {
        RunInput& in = *gOpenInput;
        gOpenInput = nullptr;
        CloseChecked(in.fd);
    }
}

void OpenInput(RunInput& in, const char* name) {
    in.fd = -1;
    in.device = 0;
    in.inode = 0;
    in.atEnd = false;
    in.next = 0;
    in.count = 0;
    const int fd = OpenRetrying(name, O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) Fail(errno, sites::OpenInput);
    in.fd = fd;
    gOpenInput = &in;
    struct stat info;
    if (gFileCalls.fstat(fd, &info) != 0) Fail(errno, sites::InspectInput);
    in.device = info.st_dev;
    in.inode = info.st_ino;
}

bool RefillInput(RunInput& in) {
    in.next = 0;
    in.count = 0;
    if (in.atEnd) return false;
    ssize_t got;
    do {
        got = gFileCalls.read(in.fd, in.buffer, InputBufferSize);
    } while (got < 0 && errno == EINTR);
    if (got < 0) Fail(errno, sites::ReadInput);
    in.count = static_cast<int>(got);
    std::memset(in.buffer + in.count, 0, InputSlack);
    if (got == 0) in.atEnd = true;
    return got > 0;
}

void CloseInput(RunInput& in) {
    if (gOpenInput == &in) gOpenInput = nullptr;
    const int error = CloseChecked(in.fd);
    if (error != 0) Fail(error, sites::CloseInput);
}

void CreateOutput(RunOutput& out, const char* name, const RunInput& in) {
    out.fd = -1;
    out.count = 0;
    const int fd = OpenRetrying(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) Fail(errno, sites::CreateOutput);
    out.fd = fd;
    gOpenOutput = &out;
    struct stat info;
    if (gFileCalls.fstat(fd, &info) != 0) Fail(errno, sites::InspectOutput);
    bool same = info.st_dev == in.device && info.st_ino == in.inode;
    if (!same && in.fd >= 0) {
        // Which file the input is now that the output is open (see above).
        struct stat now;
        if (gFileCalls.fstat(in.fd, &now) != 0) Fail(errno, sites::ReinspectInput);
        same = info.st_dev == now.st_dev && info.st_ino == now.st_ino;
    }
    if (same) Fail(CodeOutputIsInput, sites::OutputIsInput);
    // Only a regular file has contents to empty; a device or a pipe is not
    // truncated (it cannot be) and is written as it is.
    if (S_ISREG(info.st_mode)) {
        int done;
        do {
            done = gFileCalls.ftruncate(fd, 0);
        } while (done != 0 && errno == EINTR);
        if (done != 0) Fail(errno, sites::EmptyOutput);
    }
}

void WriteBytes(RunOutput& out, const char* bytes, int count) {
    while (count > 0) {
        const int room = OutputBufferSize - out.count;
        const int take = count < room ? count : room;
        std::memcpy(out.buffer + out.count, bytes, static_cast<size_t>(take));
        out.count += take;
        bytes += take;
        count -= take;
        if (out.count == OutputBufferSize) {
            const int error = FlushBuffer(out);
            if (error != 0) Fail(error, sites::WriteFull);
        }
    }
}

void WriteLineEnd(RunOutput& out) { WriteBytes(out, "\r\n", 2); }

void CloseOutput(RunOutput& out) {
    if (gOpenOutput == &out) gOpenOutput = nullptr;
    const int flushError = FlushBuffer(out);
    // The file is closed even when the last write failed, then that is reported.
    const int closeError = CloseChecked(out.fd);
    if (flushError != 0) Fail(flushError, sites::WriteAtClose);
    if (closeError != 0) Fail(closeError, sites::CloseOutput);
}
