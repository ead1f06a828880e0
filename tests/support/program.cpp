// Runs the built program as a separate process.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "support.h"

#ifndef LOWTERMS_EXE
#error "LOWTERMS_EXE must name the built program"
#endif

ChildResult RunProgram(const std::filesystem::path& dir, const std::vector<std::string>& args) {
    return RunExecutable(LOWTERMS_EXE, dir, args);
}

std::string ProgramCommand() { return std::string("'") + LOWTERMS_EXE + "'"; }

namespace {

ChildResult Run(const char* exe, const std::filesystem::path& dir,
                const std::vector<std::string>& args, const RunSetup& setup) {
    std::vector<char*> argv{const_cast<char*>(exe)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return RunInChild(
        [&] {
            if (chdir(dir.c_str()) != 0) _exit(120);
            const int devnull = open("/dev/null", O_RDONLY);
            dup2(devnull, STDIN_FILENO);
            signal(SIGPIPE, SIG_DFL);
            signal(SIGXFSZ, SIG_DFL);
            if (setup.prepare) setup.prepare();
            execv(exe, argv.data());
            _exit(121);
        },
        setup.meanwhile);
}

}  // namespace

ChildResult RunExecutable(const char* exe, const std::filesystem::path& dir,
                          const std::vector<std::string>& args) {
    return Run(exe, dir, args, {});
}

ChildResult RunProgramWith(const std::filesystem::path& dir, const RunSetup& setup) {
    return Run(LOWTERMS_EXE, dir, {}, setup);
}
