// Test-only reference: the floor of the job. It opens "lowterms.out", reads
// it to the end, and writes two fixed lines to "lowterms.2".
#include <fcntl.h>
#include <unistd.h>

namespace {

char buffer[4096];

}  // namespace

int main() {
    const int in = open("lowterms.out", O_RDONLY);
    if (in < 0) return 2;
    ssize_t got;
    while ((got = read(in, buffer, sizeof buffer)) > 0) {
    }
    close(in);
    const int out = open("lowterms.2", O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0 || write(out, "1\r\n1\r\n", 6) != 6) return 28;
    return close(out) == 0 ? 0 : 5;
}
