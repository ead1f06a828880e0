// Coverage builds only: the program and the tests' children end through
// _exit, which skips the coverage runtime's dump at exit. The link wraps
// _exit so the counters are written first.
extern "C" void __gcov_dump();
extern "C" [[noreturn]] void __real__exit(int status);

extern "C" [[noreturn]] void __wrap__exit(int status) {
    __gcov_dump();
    __real__exit(status);
}
