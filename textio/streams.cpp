// RunInput and RunOutput over the file-system seam.
//
// Every call is checked at once. An open, read, write or emptying that says
// it was interrupted is tried again, RetryLimit times in all at most: the
// program installs no signal handler, so the interruption can only come from
// a file system that gives it (some network and FUSE ones do), and one that
// gives it every time must not keep the run waiting for ever; after that it
// is reported like any other failure. A close is never tried again, as the
// descriptor is released either way; any error it gives, an interruption
// among them, is reported, as the file system's last write may not have
// reached the file.
//
// Why the output never destroys the input
// -----------------------------------------
// The output is opened without emptying it, and nothing in it is destroyed (a
// regular file emptied, a block device written over) until the program has
// shown that it is another file than the input. Many ways lead two names to
// one file: hard and symbolic links, a loop device over the input, a union
// mount (an overlay) that shows a layer's file under another device and
// inode, a FUSE view that keeps the inode numbers of its source or numbers
// its files by path. An identity (volume and index, device and inode on
// POSIX) can prove that two descriptors are one file; no identity can prove
// two files different, since a view may show one file under any number. So
// sameness ends the run, and so does anything short of a proof of the
// contrary:
//
//  1. One file: the output's identity equals the input's, as it was when it
//     opened or as it is once the output is open. Opening can change which
//     file the input is: on a union mount, opening a lower layer's file for
//     writing can copy it up into a new inode, which the input's descriptor
//     then reads. After the output's open every call acts on the two
//     descriptors alone, and the input, opened for reading only, is never
//     copied up by anything this program does.
//  2. Another file, shown by any one of:
//     a. the output is a regular file of size 0: it holds nothing to lose
//        (a file the open has just created is one);
//     b. both are regular files, and their sizes, taken once both are open,
//        differ: one file has one size;
//     c. the input's first block, which the run reads first in any case, is
//        empty: the input holds nothing to lose;
//     d. the output, read from its start through a second descriptor shown
//        to be the same file as the output's, differs from the input's first
//        block at some offset, or has no bytes at all: one file reads alike
//        through any of its names.
//     Otherwise the run ends, both files as they were.
//
// A pipe, a terminal or a character device stores nothing that writing
// destroys, and is written as it is. An ordinary run, whose output is
// missing or holds an earlier result of another size, makes no call beyond
// identifying the two files; d's calls (a second open, its identification,
// its reads and its close) are made only for an output of the input's size or
// a block device. A view that changes the bytes it shows (an encrypting file
// system) or serves stale sizes, and a change that another process makes at
// the same time, are beyond what any check here could see.
#include <cstring>

#include "textio/registry.h"
#include "textio/textio.h"

namespace {

// The streams open right now; one of each at a time.
RunInput* gOpenInput = nullptr;
RunOutput* gOpenOutput = nullptr;

// How often a call is made in all while it says it was interrupted.
constexpr int RetryLimit = 64;

// Makes the file call `call` (a function of no arguments returning 0 or an
// error), again while it says it was interrupted, RetryLimit times in all at
// most; returns 0 or the error.
template <typename FileCall>
int Retrying(FileCall call) {
    int error = call();
    for (int tries = 1; error == InterruptedError && tries < RetryLimit; ++tries) error = call();
    return error;
}

// Returns 0, or the error number of a close that failed.
int CloseChecked(FileHandle file) { return gFileCalls.close(file); }

// Writes the whole buffer. Returns 0 or the error number of the write, and
// sets cut when the write stored fewer bytes than it was given. The buffer
// counts as handed over either way, so nothing is written twice.
int FlushBuffer(RunOutput& out, bool& cut) {
    const int count = out.count;
    out.count = 0;
    cut = false;
    if (count == 0) return 0;
    int stored = 0;
    const int error =
        Retrying([&] { return gFileCalls.write(out.file, out.buffer, count, stored); });
    if (error == 0) cut = stored < count;
    return error;
}

// Ends the run when a flush failed, with its error number or CodeShortWrite.
void CheckFlush(int error, bool cut, Location where) {
    if (error != 0) FailCall(error, where);
    if (cut) Fail(CodeShortWrite, where);
}

bool SameIdentity(const FileIdentity& a, const FileIdentity& b) {
    return a.known && b.known && a.volume == b.volume && a.index == b.index;
}

// True when the output, of identity id, is shown another file than the
// input (d above): its bytes, read from its start through a second
// descriptor on name, differ from the input's first block, or it has none.
// Reads that block into in first; the run has read nothing yet. Uses the
// output's empty buffer for the output's bytes.
bool ReadsOtherwise(RunOutput& out, const char* name, const FileIdentity& id, RunInput& in) {
    if (!RefillInput(in)) return true;  // c: the input holds nothing to lose
    FileHandle reader = NoFile;
    int error = Retrying([&] { return gFileCalls.openRead(name, reader); });
    if (error != 0) FailCall(error, sites::OpenOutputToCompare);
    FileIdentity readerId;
    error = gFileCalls.identify(reader, readerId);
    if (error != 0) FailCall(error, sites::InspectOutputToCompare);
    // A name that now leads to another file shows nothing about the output.
    bool otherwise = false;
    if (SameIdentity(readerId, id)) {
        for (int offset = 0; offset < in.count;) {
            const int want =
                in.count - offset < OutputBufferSize ? in.count - offset : OutputBufferSize;
            int got = 0;
            error = Retrying([&] { return gFileCalls.read(reader, out.buffer, want, got); });
            if (error != 0) FailCall(error, sites::ReadOutputToCompare);
            if (got == 0) {
                otherwise = offset == 0;  // no bytes: nothing to lose
                break;
            }
            if (std::memcmp(out.buffer, in.buffer + offset, static_cast<size_t>(got)) != 0) {
                otherwise = true;
                break;
            }
            offset += got;
        }
    }
    error = CloseChecked(reader);
    if (error != 0) FailCall(error, sites::CloseOutputToCompare);
    return otherwise;
}

// True when the output, of identity id, is shown another file than the
// input, whose identity is now once the output is open (2 above).
bool ProvenOther(RunOutput& out, const char* name, const FileIdentity& id, RunInput& in,
                 const FileIdentity& now) {
    if (id.kind == RegularFile && id.size == 0) return true;
    if (id.kind == RegularFile && now.kind == RegularFile && id.size != now.size) return true;
    return ReadsOtherwise(out, name, id, in);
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
        bool cut = false;
        FlushBuffer(out, cut);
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
    in.id = FileIdentity{0, 0, false, StreamFile, 0};
    in.atEnd = false;
    in.next = 0;
    in.count = 0;
    FileHandle file = NoFile;
    int error = Retrying([&] { return gFileCalls.openRead(name, file); });
    if (error != 0) FailCall(error, sites::OpenInput);
    in.file = file;
    gOpenInput = &in;
    error = gFileCalls.identify(file, in.id);
    if (error != 0) FailCall(error, sites::InspectInput);
}

bool RefillInput(RunInput& in) {
    in.next = 0;
    in.count = 0;
    if (in.atEnd) return false;
    int got = 0;
    const int error =
        Retrying([&] { return gFileCalls.read(in.file, in.buffer, InputBufferSize, got); });
    if (error != 0) FailCall(error, sites::ReadInput);
    in.count = got;
    std::memset(in.buffer + in.count, 0, InputSlack);
    if (got == 0) in.atEnd = true;
    return got > 0;
}

void CloseInput(RunInput& in) {
    if (gOpenInput == &in) gOpenInput = nullptr;
    const int error = CloseChecked(in.file);
    if (error != 0) FailCall(error, sites::CloseInput);
}

void CreateOutput(RunOutput& out, const char* name, RunInput& in) {
    out.file = NoFile;
    out.count = 0;
    FileHandle file = NoFile;
    int error = Retrying([&] { return gFileCalls.openWrite(name, file); });
    if (error != 0) FailCall(error, sites::CreateOutput);
    out.file = file;
    gOpenOutput = &out;
    FileIdentity id;
    error = gFileCalls.identify(file, id);
    if (error != 0) FailCall(error, sites::InspectOutput);
    if (in.file != NoFile) {
        if (SameIdentity(id, in.id)) Fail(CodeOutputIsInput, sites::OutputIsInput);
        // Which file the input is now that the output is open (1 above).
        FileIdentity now;
        error = gFileCalls.identify(in.file, now);
        if (error != 0) FailCall(error, sites::ReinspectInput);
        if (SameIdentity(id, now)) Fail(CodeOutputIsInput, sites::OutputIsInput);
        if (id.kind != StreamFile && !ProvenOther(out, name, id, in, now)) {
            Fail(CodeOutputIsInput, sites::OutputNotProvenOther);
        }
    }
    // Only a regular file has contents to empty; a block device is written
    // over, a pipe or a character device written as it is.
    if (id.kind != RegularFile) return;
    error = Retrying([&] { return gFileCalls.empty(file); });
    if (error != 0) FailCall(error, sites::EmptyOutput);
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
            bool cut = false;
            const int error = FlushBuffer(out, cut);
            CheckFlush(error, cut, sites::WriteFull);
        }
    }
}

void WriteLineEnd(RunOutput& out) { WriteBytes(out, "\r\n", 2); }

void CloseOutput(RunOutput& out) {
    if (gOpenOutput == &out) gOpenOutput = nullptr;
    bool cut = false;
    const int flushError = FlushBuffer(out, cut);
    // The file is closed even when the last write failed, then that is reported.
    const int closeError = CloseChecked(out.file);
    CheckFlush(flushError, cut, sites::WriteAtClose);
    if (closeError != 0) FailCall(closeError, sites::CloseOutput);
}
