// Internal to textio: the file calls of Linux made directly, without the C
// library, for the program of the release archives (textio/bare.cpp). Each
// is the call of the same name in textio/posix.cpp made straight to the
// kernel, with the same results and error numbers: the tests compare the
// two (tests/streams_test.cpp), and run the release program end to end.
#pragma once

#include "textio/textio.h"

namespace linux_calls {

int OpenRead(const char* name, FileHandle& file);
int OpenWrite(const char* name, FileHandle& file);
int Read(FileHandle file, void* buffer, int count, int& got);
int Write(FileHandle file, const void* bytes, int count, int& stored);
int Close(FileHandle file);
int Identify(FileHandle file, FileIdentity& id);
// Identify's way on a kernel without statx, or in a sandbox that forbids it:
// by fstat, with the same result.
int IdentifyByStatus(FileHandle file, FileIdentity& id);
int Empty(FileHandle file);
FileHandle StandardOutput();
[[noreturn]] void Exit(int status);

// The error number of a call that a signal interrupted.
constexpr int Interrupted = 4;  // EINTR

// Sets the signal's disposition to ignore it; returns 0 or the error number.
int IgnoreSignal(int signal);
constexpr int SignalPipe = 13;      // SIGPIPE
constexpr int SignalFileSize = 25;  // SIGXFSZ

}  // namespace linux_calls
