// The run's two text streams and the failure report.
//
// RunInput is a buffered byte stream over one file opened read-only; RunOutput
// a buffered byte stream over one file created for writing. Bytes pass both
// ways unchanged. Every file call is checked right after it; the first failure
// ends the process through Fail: both streams are closed if open (buffered
// output written first, failures there ignored), one line
//   "Runtime error CCC at SSSS:OOOO.\r\n"
// goes to standard output, and the exit status is the code's low 8 bits.
#pragma once

#include <cstdint>

// ---- the file-system seam ----

// A file as the platform knows it: a descriptor on POSIX, a handle on
// Windows. NoFile stands for none.
using FileHandle = intptr_t;
constexpr FileHandle NoFile = -1;

// Which file is open: when known, equal volume and index mean the same file
// (POSIX always knows; Windows knows for files on a disk). regular is false
// for a device or a pipe, which has no contents to empty. A loop device is
// known by the file behind it, whose bytes it reads and writes.
//
// A union mount (an overlay) shows the file of one of its layers under a
// device of its own, so the same file has another volume there than through
// the layer itself. So a file is also known by its size and its time of last
// change (to the nanosecond), which tell it apart from another with the same
// index when one of the two is seen through a union mount (see
// textio/streams.cpp).
struct FileIdentity {
    uint64_t volume;
    uint64_t index;
    bool known;
    bool regular;
    uint64_t size = 0;
    int64_t modified = 0;  // nanoseconds since the epoch
};

// Every file call the streams and the failure report make goes through this
// table, and so does the end of the process, so a test can make any single
// call fail and a harness can catch a failure without losing the process.
// Each call returns 0 or the platform's own error number for the failure
// (errno on POSIX, GetLastError() on Windows). Defaults to the platform's
// calls (textio/posix.cpp or textio/windows.cpp).
struct FileCalls {
    int (*openRead)(const char* name, FileHandle& file);   // an existing file, reading only
    int (*openWrite)(const char* name, FileHandle& file);  // created if missing, never emptied
    int (*read)(FileHandle file, void* buffer, int count, int& got);  // got is 0 at the end
    int (*write)(FileHandle file, const void* bytes, int count, int& stored);
    int (*close)(FileHandle file);
    int (*identify)(FileHandle file, FileIdentity& id);
    int (*layered)(FileHandle file, bool& layered);  // seen through a union mount
    int (*empty)(FileHandle file);                   // to length 0
    FileHandle (*standardOutput)();
    void (*exit)(int status);  // must not return; Fail ends the process if it does
};

extern FileCalls gFileCalls;

// The error number of a call that a signal interrupted, which the streams
// try again; platforms without such a thing give a number no call returns.
extern const int InterruptedError;

// Prepares the platform for a run before any file call: on POSIX, a write
// to a pipe whose reader has gone, or past the file-size limit, would end
// the process by a signal, without its report; ignored, the write fails and
// the report carries the error.
void PreparePlatform();

// ---- failure report ----

// A check site: two 16-bit groups printed as SSSS:OOOO in uppercase hex.
struct Location {
    uint16_t segment;
    uint16_t offset;
};

// Code for a write that stored fewer bytes than it was given.
constexpr int CodeShortWrite = 101;

// Code for an output name that leads to the input file itself.
constexpr int CodeOutputIsInput = 203;

// The bits of a code that the report prints and the process ends with: the
// low 8 on POSIX, whose exit status has 8 bits and whose error numbers all fit
// them; all 32 on Windows, whose exit status has 32 bits and whose error
// numbers reach far above 255, so that none is cut to another's number, to
// one of the program's own codes, or to 0.
extern const uint32_t StatusMask;

// Closes any open stream, prints the report line, exits with code &
// StatusMask.
[[noreturn]] void Fail(int code, Location where);

// Fills text (at least ReportMaxLength bytes) with the report line for code,
// in decimal with at least three digits (leading zeros), and returns its
// length.
constexpr int ReportMaxLength = 40;
int FormatReport(uint32_t code, Location where, char* text);

// ---- input ----

constexpr int InputBufferSize = 4096;

// The buffer has InputSlack bytes more than a read fills, and the InputSlack
// bytes just after the buffered data are always 0: a reader may load a block
// of up to eight bytes at any unread byte, and finds a 0 (a non-digit) past
// the data.
constexpr int InputSlack = 8;

// End of data is sticky: from then on every read yields EndByte and atEnd is
// true. EndByte may also occur as an ordinary byte inside the data, so only
// atEnd tells the end.
constexpr unsigned char EndByte = 26;

struct RunInput {
    FileHandle file;
    FileIdentity id;  // which file is open, so the output can be told apart
    bool atEnd;
    int next;   // index of the next unread byte in buffer
    int count;  // bytes held in buffer
    unsigned char buffer[InputBufferSize + InputSlack];
};

// Opens the existing file name for reading only and notes which file it is.
void OpenInput(RunInput& in, const char* name);

// Reads the next bytes of the file into the buffer, from its start, and
// returns true; returns false at and after the end of the data, which sets
// atEnd and leaves nothing buffered. Called only when every buffered byte has
// been consumed.
bool RefillInput(RunInput& in);

// Returns the next byte, or EndByte at and after the end of the data.
inline unsigned char ReadByte(RunInput& in) {
    if (in.next < in.count || RefillInput(in)) return in.buffer[in.next++];
    return EndByte;
}

// Closes the input file.
void CloseInput(RunInput& in);

// ---- output ----

constexpr int OutputBufferSize = 128;

struct RunOutput {
    FileHandle file;
    int count;  // bytes held in buffer
    unsigned char buffer[OutputBufferSize];
};

// Opens name for writing, creating it if it is missing. The run ends with
// CodeOutputIsInput, before anything is emptied, when name leads to the file
// that in has open, as it was when it opened or as it is once name is open;
// otherwise an existing regular file is emptied. Devices and pipes are
// written as they are. An in whose file is NoFile has no file to protect.
void CreateOutput(RunOutput& out, const char* name, const RunInput& in);

// Appends count bytes; the buffer is written out each time it fills.
void WriteBytes(RunOutput& out, const char* bytes, int count);

// Appends CR LF.
void WriteLineEnd(RunOutput& out);

// Writes out what is buffered, then closes the file.
void CloseOutput(RunOutput& out);

// ---- check sites ----

namespace sites {
constexpr Location OpenInput{0x0001, 0x0001};
constexpr Location ReadInput{0x0001, 0x0002};
constexpr Location CloseInput{0x0001, 0x0003};
constexpr Location InspectInput{0x0001, 0x0004};
constexpr Location CreateOutput{0x0001, 0x0011};
constexpr Location WriteFull{0x0001, 0x0012};
constexpr Location WriteAtClose{0x0001, 0x0013};
constexpr Location CloseOutput{0x0001, 0x0014};
constexpr Location InspectOutput{0x0001, 0x0015};
constexpr Location EmptyOutput{0x0001, 0x0016};
constexpr Location OutputIsInput{0x0001, 0x0017};
constexpr Location ReinspectInput{0x0001, 0x0018};
constexpr Location InspectLayers{0x0001, 0x0019};
}  // namespace sites
