// Test-only: the wall time of whole runs, with as little of the launcher in
// it as the system allows (posix_spawn, then waitpid).
//   run_times ROUNDS FOLDER PROGRAM...
// Runs each program once per round, in turn, in FOLDER, ROUNDS rounds, and
// prints the median of each program's runs in microseconds, one line each,
// in the order given. Fails when a run does not exit with status 0.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern char** environ;

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: run_times ROUNDS FOLDER PROGRAM...\n");
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    if (rounds < 1 || chdir(argv[2]) != 0) {
        std::fprintf(stderr, "run_times: bad rounds or folder\n");
        return 2;
    }
    const int programs = argc - 3;
    std::vector<std::vector<double>> micros(static_cast<size_t>(programs));
    for (int r = 0; r < rounds; ++r) {
        for (int p = 0; p < programs; ++p) {
            char* args[] = {argv[3 + p], nullptr};
            const auto start = std::chrono::steady_clock::now();
            pid_t pid = 0;
            int status = 0;
            if (posix_spawn(&pid, args[0], nullptr, nullptr, args, environ) != 0 ||
                waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                std::fprintf(stderr, "run_times: %s did not run to status 0\n", args[0]);
                return 1;
            }
            const auto end = std::chrono::steady_clock::now();
            micros[static_cast<size_t>(p)].push_back(
                std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    for (auto& v : micros) {
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        std::printf("%.0f\n", n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
    }
    return 0;
}
