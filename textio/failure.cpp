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

int FormatReport(int code, Location where, char* text) {
    const unsigned low = static_cast<unsigned>(code) & 0xFF;
    int n = PutText(text, "Runtime error ");
    text[n++] = static_cast<char>('0' + low / 100);
    text[n++] = static_cast<char>('0' + low / 10 % 10);
    text[n++] = static_cast<char>('0' + low % 10);
    n += PutText(text + n, " at ");
    n += PutHex4(text + n, where.segment);
    text[n++] = ':';
    n += PutHex4(text + n, where.offset);
    n += PutText(text + n, ".\r\n");
    return n;
}

void Fail(int code, Location where) {
    // Closing comes first so buffered output reaches the file; whatever fails
    // here is not reported and does not change the code.
    CloseOpenStreamsQuietly();
    char text[ReportMaxLength];
    const int length = FormatReport(code, where, text);
    // One write, unbuffered: the report needs neither stdio nor the heap. A
    // report that cannot be written is lost; the status still carries it.
    int stored = 0;
    static_cast<void>(gFileCalls.write(gFileCalls.standardOutput(), text, length, stored));
    gFileCalls.exit(code & 0xFF);
    std::_Exit(code & 0xFF);
}
