// The file-call table on Windows: Win32 handles and GetLastError() numbers.
//
// The files are opened with CreateFileW and read and written with ReadFile
// and WriteFile, which pass bytes as they are: no line ends are translated
// and byte 26 is an ordinary byte, as on every other platform. The report
// goes to the standard output handle the same way.
#include <windows.h>

#include "textio/textio.h"

namespace {

// The last error, never 0 for a call that failed.
int LastError() {
    const DWORD error = GetLastError();
    return error == ERROR_SUCCESS ? ERROR_GEN_FAILURE : static_cast<int>(error);
}

// The table holds a handle as the integer it is; Win32 takes it as a pointer.
HANDLE AsHandle(FileHandle file) {
    return reinterpret_cast<HANDLE>(file);  // NOLINT(performance-no-int-to-ptr): the handle itself
}

// Opens name (UTF-8) with the given access and disposition. Other programs
// may read, write or delete it meanwhile, so that the output can open the
// input's file and be refused for it (code 203) rather than for sharing.
int OpenFile(const char* name, DWORD access, DWORD disposition, FileHandle& file) {
    wchar_t wide[MAX_PATH * 4];
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, wide,
                            static_cast<int>(sizeof wide / sizeof wide[0])) == 0) {
        return LastError();
    }
    HANDLE handle =
        CreateFileW(wide, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return LastError();
    file = reinterpret_cast<FileHandle>(handle);
    return 0;
}

int OpenRead(const char* name, FileHandle& file) {
    return OpenFile(name, GENERIC_READ, OPEN_EXISTING, file);
}

// OPEN_ALWAYS creates a missing file and never empties an existing one.
int OpenWrite(const char* name, FileHandle& file) {
    return OpenFile(name, GENERIC_WRITE, OPEN_ALWAYS, file);
}

int Read(FileHandle file, void* buffer, int count, int& got) {
    DWORD n = 0;
    if (ReadFile(AsHandle(file), buffer, static_cast<DWORD>(count), &n, nullptr) == FALSE) {
        // A pipe whose writer has gone has simply ended.
        if (GetLastError() == ERROR_BROKEN_PIPE) {
            got = 0;
            return 0;
        }
        return LastError();
    }
    got = static_cast<int>(n);
    return 0;
}

int Write(FileHandle file, const void* bytes, int count, int& stored) {
    DWORD n = 0;
    if (WriteFile(AsHandle(file), bytes, static_cast<DWORD>(count), &n, nullptr) == FALSE) {
        return LastError();
    }
    stored = static_cast<int>(n);
    return 0;
}

int Close(FileHandle file) { return CloseHandle(AsHandle(file)) != FALSE ? 0 : LastError(); }

// A file on a disk has a volume serial number, a file index and a size; a
// console, a pipe or a device such as NUL has none of them, and nothing to
// empty.
int Identify(FileHandle file, FileIdentity& id) {
    id = FileIdentity{0, 0, false, StreamFile, 0};
    SetLastError(ERROR_SUCCESS);
    const DWORD type = GetFileType(AsHandle(file));
    if (type == FILE_TYPE_UNKNOWN && GetLastError() != ERROR_SUCCESS) return LastError();
    if (type != FILE_TYPE_DISK) return 0;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(AsHandle(file), &info) == FALSE) return LastError();
    id.volume = info.dwVolumeSerialNumber;
    id.index = static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    id.known = true;
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        id.kind = RegularFile;
        id.size = static_cast<uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    }
    return 0;
}

int Empty(FileHandle file) {
    LARGE_INTEGER start;
    start.QuadPart = 0;
    if (SetFilePointerEx(AsHandle(file), start, nullptr, FILE_BEGIN) == FALSE) return LastError();
    return SetEndOfFile(AsHandle(file)) != FALSE ? 0 : LastError();
}

FileHandle StandardOutput() {
    return reinterpret_cast<FileHandle>(GetStdHandle(STD_OUTPUT_HANDLE));
}

[[noreturn]] void Exit(int status) { ExitProcess(static_cast<UINT>(status)); }

}  // namespace

// Windows keeps no volume's bytes in a file that it shows as a loop device.
int LoopStorage(uint64_t /*volume*/, uint64_t& size) {
    size = 0;
    return 0;
}

FileCalls gFileCalls{OpenRead, OpenWrite,   Read,  Write,          Close,
                     Identify, LoopStorage, Empty, StandardOutput, Exit};

const uint32_t StatusMax = 0xFFFFFFFF;

// Windows calls are not interrupted by signals: no error number means it.
const int InterruptedError = -1;

// No dialog box may wait for a user, for a missing disk or a crash: the run
// reports and ends instead.
void PreparePlatform() { SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX); }
