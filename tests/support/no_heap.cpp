// Linked into a test build of the program in place of the C library's
// allocator. From main on, any allocation ends the process with status 97 and
// a message on standard error, so a run that finishes normally provably used
// no heap. Before main the C library's own start-up may allocate (a static
// program's does, to find where it was loaded from): those requests are
// served from a small arena here, which is never given back. The program is
// linked with --wrap=main, so that the start-up calls __wrap_main, which arms
// the refusal and then enters the program's main.
#include <unistd.h>

#include <cstddef>

extern "C" int __real_main(int argc, char** argv, char** env);

namespace {

bool gArmed = false;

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

// The start-up's arena: a bump allocator aligned as malloc's results are.
constexpr size_t ArenaBytes = 64 * 1024;
constexpr size_t Alignment = alignof(std::max_align_t);
alignas(Alignment) unsigned char gArena[ArenaBytes];
size_t gUsed = 0;

void* StartUp(size_t bytes, const char* what) {
    if (gArmed) Refuse(what);
    const size_t rounded = (bytes + Alignment - 1) / Alignment * Alignment;
    if (rounded > ArenaBytes - gUsed) Refuse("start-up arena exhausted");
    void* p = gArena + gUsed;
    gUsed += rounded;
    return p;
}

}  // namespace

extern "C" {
int __wrap_main(int argc, char** argv, char** env) {
    gArmed = true;
    return __real_main(argc, argv, env);
}
void* malloc(size_t bytes) { return StartUp(bytes, "malloc"); }
void* calloc(size_t count, size_t size) {
    // The arena is static storage, zero from the start and never reused.
    if (size != 0 && count > ArenaBytes / size) Refuse("calloc beyond the start-up arena");
    return StartUp(count * size, "calloc");
}
void* realloc(void* p, size_t bytes) {
    if (p != nullptr || gArmed) Refuse("realloc");
    return StartUp(bytes, "realloc");
}
void* aligned_alloc(size_t, size_t) { Refuse("aligned_alloc"); }
void* memalign(size_t, size_t) { Refuse("memalign"); }
int posix_memalign(void**, size_t, size_t) { Refuse("posix_memalign"); }
void free(void* p) {
    if (p != nullptr && gArmed) Refuse("free");
}
}
