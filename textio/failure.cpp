// The failure report: the one way the process ends on a failed file call or a
// refused operand.
#include <cstdlib>

#include "textio/registry.h"
#include "textio/textio.h"

namespace {

char HexDigit(unsigned v) { return "0123456789ABCDEF"[v & 0xF]; }

int PutHex4(char* text, uint16_t v) {
    for (int i = 0; i < 4; ++i) text[i] = HexDigit(v >> (12 - 4 * i));
    return 4;
}

int PutText(char* text, const char* s) {
    int n = 0;
    while (s[n] != '\0') {
        text[n] = s[n];
        ++n;
    }
    return n;
}

}  // namespace

int FormatReport(uint32_t code, Location where, char* text) {
    int n = PutText(text, "Runtime error ");
    // The digits from the lowest up, then in order: at least three, at most
    // the ten of 2^32 - 1.
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + code % 10);
        code /= 10;
    } while (code != 0);
    while (count < 3) digits[count++] = '0';
    while (count > 0) text[n++] = digits[--count];
    n += PutText(text + n, " at ");
    n += PutHex4(text + n, where.segment);
    text[n++] = ':';
    n += PutHex4(text + n, where.offset);
    n += PutText(text + n, ".\r\n");
    return n;
}

uint32_t ExitStatus(uint32_t code, bool own) {
    if (own) return code;
    const bool kept = StatusMax > 0xFF || !IsOwnCode(code);
    return code != 0 && code <= StatusMax && kept ? code : StatusOtherError;
}

namespace {

// Closing comes first so buffered output reaches the file; whatever fails
// there is not reported and does not change the code. Then the line with the
// whole code, and the end of the process with status.
[[noreturn]] void Report(uint32_t code, uint32_t status, Location where) {
    CloseOpenStreamsQuietly();
    char text[ReportMaxLength];
    const int length = FormatReport(code, where, text);
    // One write, unbuffered: the report needs neither stdio nor the heap. A
    // report that cannot be written is lost; the status still carries it.
    int stored = 0;
    static_cast<void>(gFileCalls.write(gFileCalls.standardOutput(), text, length, stored));
    gFileCalls.exit(static_cast<int>(status));
    std::_Exit(static_cast<int>(status));
}

}  // namespace

void Fail(int code, Location where) {
    const auto own = static_cast<uint32_t>(code);
    Report(own, ExitStatus(own, true), where);
}

void FailCall(int error, Location where) {
    const auto number = static_cast<uint32_t>(error);
    Report(number, ExitStatus(number, false), where);
}
