// The run's two text streams and the failure report.
//
// RunInput is a buffered byte stream over one file opened read-only; RunOutput
// a buffered byte stream over one file created for writing. Bytes pass both
// ways unchanged. Every file call is checked right after it; the first failure
// ends the process through the failure report: both streams are closed if
// open (buffered output written first, failures there ignored), one line
//   "Runtime error CCC at SSSS:OOOO.\r\n"
// goes to standard output, CCC the whole code, and the exit status is the
// code (see ExitStatus).
#pragma once

#include <cstdint>

// ---- the file-system seam ----

// A file as the platform knows it: a descriptor on POSIX, a handle on
// Windows. NoFile stands for none.
using FileHandle = intptr_t;
constexpr FileHandle NoFile = -1;

// What writing to a file can destroy. A regular file has contents and a
// size, and is emptied before it is written; a block device has contents
// but no size of its own, and is written over in place; anything else (a
// pipe, a terminal, a character device, a folder) is written as it is.
enum FileKind : uint8_t { StreamFile, RegularFile, BlockDevice };

// Which file is open: when known, equal volume and index mean the same file
// (POSIX always knows; Windows knows for files on a disk). A loop device is
// known by the file behind it, whose bytes it reads and writes. size is the
// length of a regular file in bytes, and 0 for anything else.
struct FileIdentity {
    uint64_t volume;
    uint64_t index;
    bool known;
    FileKind kind;
    uint64_t size;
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
    // size := the length in bytes of the loop device that the volume of an
    // identity is, or is a partition of (its bytes kept in a file), or 0
    // when it is none; 0 where the platform has no such thing.
    int (*loopStorage)(uint64_t volume, uint64_t& size);
    int (*empty)(FileHandle file);  // to length 0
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

// The program's own failure codes. Each is reported, and ends the process,
// as it is on every platform.
constexpr int CodeShortWrite = 101;          // a write stored fewer bytes than it was given
constexpr int CodeNoNumber = 200;            // the input ended before a number
constexpr int CodeNumberTooLong = 201;       // a digit run needs a 255th limb
constexpr int CodeArithmeticContract = 202;  // an operand outside a routine's contract
constexpr int CodeOutputIsInput = 203;       // nothing proves the output another file

// True for the codes above: CodeShortWrite and CodeNoNumber .. CodeOutputIsInput.
constexpr bool IsOwnCode(uint32_t code) {
    return code == CodeShortWrite || (code >= CodeNoNumber && code <= CodeOutputIsInput);
}
static_assert(CodeNumberTooLong == CodeNoNumber + 1 && CodeArithmeticContract == CodeNoNumber + 2 &&
                  CodeOutputIsInput == CodeNoNumber + 3,
              "IsOwnCode takes the codes from 200 on as one range");

// The largest exit status the platform keeps whole: 255 on POSIX, whose
// status has 8 bits, and 2^32 - 1 on Windows, whose status has 32.
extern const uint32_t StatusMax;

// The exit status of a POSIX failure whose error number the status cannot
// carry as itself: one of 256 and more, or one equal to a program's own code.
// It is none of those codes, and not 0, so no failure reads as success.
constexpr uint32_t StatusOtherError = 255;
static_assert(!IsOwnCode(StatusOtherError) && StatusOtherError != 0);

// The exit status for a failure: one of the program's own codes (own) as it
// is; a platform's error number as it is when the status keeps it whole and,
// on POSIX, it is none of the program's codes; else StatusOtherError.
uint32_t ExitStatus(uint32_t code, bool own);

// Ends the run with one of the program's own codes: closes any open stream,
// prints the report line, and exits with the code.
[[noreturn]] void Fail(int code, Location where);

// Ends the run for a file call that failed with the platform's error number
// error (never 0): the same, with ExitStatus(error, false) as the status. The
// report line carries the whole number.
[[noreturn]] void FailCall(int error, Location where);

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
    // Set when the output holds, whole, the same bytes as the input, so that
    // nothing shows it to be another file: then it is never emptied or
    // written, and the run succeeds only when what it would write is those
    // bytes exactly (textio/streams.cpp). held are they, heldCount their
    // number, matched how many of them the written bytes have matched so far,
    // and differs whether a written byte has not.
    bool verifying;
    bool differs;
    int heldCount;
    int matched;
    unsigned char held[InputBufferSize];
};

// Opens name for writing, creating it if it is missing, before anything of
// in has been read. The run ends with CodeOutputIsInput, before anything is
// emptied or written, when name leads to the file that in has open, as it
// was when it opened or as it is once name is open, and when nothing shows
// it to be another file (textio/streams.cpp); an output that holds the
// input's bytes whole is only compared with what the run writes. That
// showing may read in's first block, which ReadByte then delivers. An
// existing regular file is then emptied; a block device is written over, a
// pipe or a character device written as it is. An in whose file is NoFile
// has no file to protect.
void CreateOutput(RunOutput& out, const char* name, RunInput& in);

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
constexpr Location OpenOutputToCompare{0x0001, 0x0021};
constexpr Location InspectOutputToCompare{0x0001, 0x0022};
constexpr Location ReadOutputToCompare{0x0001, 0x0023};
constexpr Location CloseOutputToCompare{0x0001, 0x0024};
constexpr Location OutputNotProvenOther{0x0001, 0x0025};
constexpr Location InspectInputStorage{0x0001, 0x0026};
}  // namespace sites
