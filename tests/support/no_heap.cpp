// Linked into a test build of the program in place of the C library's
// allocator: any allocation ends the process with status 97 and a message on
// standard error, so a run that finishes normally provably used no heap.
#include <unistd.h>

#include <cstddef>

namespace {

[[noreturn]] void Refuse(const char* what) {
    const char prefix[] = "heap allocation: ";
    ssize_t ignored = write(STDERR_FILENO, prefix, sizeof prefix - 1);
    size_t n = 0;
    while (what[n] != '\0') ++n;
    ignored = write(STDERR_FILENO, what, n);
    ignored = write(STDERR_FILENO, "\n", 1);
    (void)ignored;
    _exit(97);
}

}  // namespace

extern "C" {
void* malloc(size_t) { Refuse("malloc"); }
void* calloc(size_t, size_t) { Refuse("calloc"); }
void* realloc(void*, size_t) { Refuse("realloc"); }
void* aligned_alloc(size_t, size_t) { Refuse("aligned_alloc"); }
void* memalign(size_t, size_t) { Refuse("memalign"); }
int posix_memalign(void**, size_t, size_t) { Refuse("posix_memalign"); }
void free(void* p) {
    if (p != nullptr) Refuse("free");
}
}
