// RunInput and RunOutput over the file-system seam.
//
// Every call is checked at once; a call that a signal interrupted is tried
// again, for opening, reading, writing and emptying. A close interrupted by a
// signal is taken as done: on POSIX the descriptor is released either way,
// and closing it again could only fail.
//
// Why the output never empties the input
// ---------------------------------------
// The output is opened without emptying it, and emptied only once it is known
// to be another file than the input: a name that leads back to the input (a
// hard or symbolic link) must not destroy what it was about to read. A file
// is known by its volume and index (device and inode on POSIX), taken from
// the open descriptors, so the names and links that led there do not matter.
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
//
// One file can also show under two identities. A union mount shows a file of
// a layer under its own device, so "lowterms.2" may name, by the layer's own
// path, the very file that "lowterms.out" reads through the mount: the
// devices differ and the inode numbers agree, but for the layer's number
// that an overlay may put in the top bits. Two files, one of them seen
// through a union mount, whose inode numbers agree below those bits and
// whose sizes and times of last change to the nanosecond are equal, are
// therefore taken for one: for two different files to meet all three is
// next to impossible, and the price of a mistake is a refusal, with nothing
// lost. Only two files alike in all three are asked whether they lie on a
// union mount, so a run pays nothing for the question. A loop device writes
// the bytes of the file behind it, so it is identified as that file. A view
// that numbers its inodes by path (some FUSE file systems) shows even a hard
// link under another number; nothing the program can see tells those apart,
// and they are not refused.
#include <cstring>

#include "textio/registry.h"
#include "textio/textio.h"

namespace {

// The streams open right now; one of each at a time.
RunInput* gOpenInput = nullptr;
RunOutput* gOpenOutput = nullptr;

// Makes the file call `call` (a function of no arguments returning 0 or an
// error), again while a signal interrupts it; returns 0 or the error.
template <typename FileCall>
int Retrying(FileCall call) {
    int error;
    do {
        error = call();
    } while (error == InterruptedError);
    return error;
}

// Returns 0, or the error number of a close that failed.
int CloseChecked(FileHandle file) {
    const int error = gFileCalls.close(file);
    return error == InterruptedError ? 0 : error;
}

// Writes the whole buffer. Returns 0, CodeShortWrite, or an error number.
// The buffer counts as handed over either way, so nothing is written twice.
int FlushBuffer(RunOutput& out) {
    const int count = out.count;
    out.count = 0;
    if (count == 0) return 0;
    int stored = 0;
    const int error =
        Retrying([&] { return gFileCalls.write(out.file, out.buffer, count, stored); });
    if (error != 0) return error;
    if (stored < count) return CodeShortWrite;
    return 0;
}

// The low bits of an index that a union mount keeps of its layer's own: above
// them it may put the number of the layer (an overlay's xino).
constexpr uint64_t LayerIndexMask = (uint64_t{1} << 48) - 1;

bool SameIdentity(const FileIdentity& a, const FileIdentity& b) {
    return a.known && b.known && a.volume == b.volume && a.index == b.index;
}

// Two regular files on different volumes whose indices agree below the
// layer's bits and whose sizes and times of last change agree: one file, if
// either is seen through a union mount.
bool AlikeAcrossLayers(const FileIdentity& a, const FileIdentity& b) {
    return a.known && b.known && a.regular && b.regular && a.volume != b.volume &&
           ((a.index ^ b.index) & LayerIndexMask) == 0 && a.size == b.size &&
           a.modified == b.modified;
}

// Whether the open files a and b, of identities ida and idb, are one file
// (see above). Whether a file is seen through a union mount is asked only of
// files alike across layers, which two different files next to never are.
bool SameFile(FileHandle a, const FileIdentity& ida, FileHandle b, const FileIdentity& idb) {
    if (SameIdentity(ida, idb)) return true;
    if (!AlikeAcrossLayers(ida, idb)) return false;
    const FileHandle files[] = {a, b};
    for (const FileHandle file : files) {
        bool layered = false;
        const int error = gFileCalls.layered(file, layered);
        if (error != 0) Fail(error, sites::InspectLayers);
        if (layered) return true;
    }
    return false;
}

// to[0 .. count-1] := from[0 .. count-1], the two apart. A short run, such
// as the line of a small number, is copied in place by fixed-size moves
// (overlapping ones for the ends): for it a call into the C library would
// cost more than the copy, and the first such call more again, as it binds
// the library's symbol.
void CopyBytes(unsigned char* to, const char* from, int count) {
    constexpr int Long = 16;
    if (count >= Long) {
        std::memcpy(to, from, static_cast<size_t>(count));
    } else if (count >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + count - 8, from + count - 8, 8);
    } else if (count >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + count - 4, from + count - 4, 4);
    } else {
        if (count > 0) to[0] = static_cast<unsigned char>(from[0]);
        if (count > 1) to[1] = static_cast<unsigned char>(from[1]);
        if (count > 2) to[2] = static_cast<unsigned char>(from[2]);
    }
}

}  // namespace

void CloseOpenStreamsQuietly() {
    if (gOpenOutput != nullptr) {
        RunOutput& out = *gOpenOutput;
        gOpenOutput = nullptr;
        FlushBuffer(out);
        CloseChecked(out.file);
    }
    if (gOpenInput != nullptr) {
        RunInput& in = *gOpenInput;
        gOpenInput = nullptr;
        CloseChecked(in.file);
    }
}

void OpenInput(RunInput& in, const char* name) {
    in.file = NoFile;
    in.id = FileIdentity{0, 0, false, false};
    in.atEnd = false;
    in.next = 0;
    in.count = 0;
    FileHandle file = NoFile;
    int error = Retrying([&] { return gFileCalls.openRead(name, file); });
    if (error != 0) Fail(error, sites::OpenInput);
    in.file = file;
    gOpenInput = &in;
    error = gFileCalls.identify(file, in.id);
    if (error != 0) Fail(error, sites::InspectInput);
}

bool RefillInput(RunInput& in) {
    in.next = 0;
    in.count = 0;
    if (in.atEnd) return false;
    int got = 0;
    const int error =
        Retrying([&] { return gFileCalls.read(in.file, in.buffer, InputBufferSize, got); });
    if (error != 0) Fail(error, sites::ReadInput);
    in.count = got;
    std::memset(in.buffer + in.count, 0, InputSlack);
    if (got == 0) in.atEnd = true;
    return got > 0;
}

void CloseInput(RunInput& in) {
    if (gOpenInput == &in) gOpenInput = nullptr;
    const int error = CloseChecked(in.file);
    if (error != 0) Fail(error, sites::CloseInput);
}

void CreateOutput(RunOutput& out, const char* name, const RunInput& in) {
    out.file = NoFile;
    out.count = 0;
    FileHandle file = NoFile;
    int error = Retrying([&] { return gFileCalls.openWrite(name, file); });
    if (error != 0) Fail(error, sites::CreateOutput);
    out.file = file;
    gOpenOutput = &out;
    FileIdentity id;
    error = gFileCalls.identify(file, id);
    if (error != 0) Fail(error, sites::InspectOutput);
    bool same = in.file != NoFile && SameFile(file, id, in.file, in.id);
    if (!same && in.file != NoFile) {
        // Which file the input is now that the output is open (see above).
        FileIdentity now;
        error = gFileCalls.identify(in.file, now);
        if (error != 0) Fail(error, sites::ReinspectInput);
        same = SameFile(file, id, in.file, now);
    }
    if (same) Fail(CodeOutputIsInput, sites::OutputIsInput);
    // Only a regular file has contents to empty; a device or a pipe is
    // written as it is.
    if (!id.regular) return;
    error = Retrying([&] { return gFileCalls.empty(file); });
    if (error != 0) Fail(error, sites::EmptyOutput);
}

void WriteBytes(RunOutput& out, const char* bytes, int count) {
    while (count > 0) {
        const int room = OutputBufferSize - out.count;
        const int take = count < room ? count : room;
        CopyBytes(out.buffer + out.count, bytes, take);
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
    const int closeError = CloseChecked(out.file);
    if (flushError != 0) Fail(flushError, sites::WriteAtClose);
    if (closeError != 0) Fail(closeError, sites::CloseOutput);
}
