// peak_rss OUT PROGRAM [ARGS...]: runs PROGRAM as a child of this small
// process and writes the child's peak resident size in KiB to OUT. Its exit
// status is the child's. A probe is needed because a process forked from the
// large test process would count the test's pages as its own peak.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) return 125;
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[2], argv + 2);
        _exit(126);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return 125;
    FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) return 125;
    std::fprintf(out, "%ld\n", usage.ru_maxrss);
    std::fclose(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 124;
}
