// Internal to textio: what a volume's bytes are kept in, as Linux's sysfs
// tells it, for the file-call tables of textio/posix.cpp and textio/linux.cpp.
#pragma once

#include "textio/textio.h"

// The table's calls that LoopStorage reads sysfs with.
struct SysfsCalls {
    int (*openRead)(const char* name, FileHandle& file);
    int (*read)(FileHandle file, void* buffer, int count, int& got);
    int (*close)(FileHandle file);
};

// size := the size in bytes of the loop device that the volume (a device
// number as the C library's makedev forms it) is, or is a partition of; 0
// when it is none. Returns 0 or the error number of a sysfs call that failed.
int LoopStorage(uint64_t volume, uint64_t& size, const SysfsCalls& calls);
