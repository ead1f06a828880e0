// Runs the program under test as a separate process: the build's own
// program, or the one that LOWTERMS_PROGRAM names, after its launcher.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "support.h"

#ifndef LOWTERMS_EXE
#error "LOWTERMS_EXE must name the built program"
#endif

const std::vector<std::string>& ProgramWords() {
    static const std::vector<std::string> words = [] {
        std::vector<std::string> w;
        const char* named = std::getenv("LOWTERMS_PROGRAM");
        if (named == nullptr || *named == '\0') return std::vector<std::string>{LOWTERMS_EXE};
        std::istringstream split(named);
        for (std::string word; split >> word;) w.push_back(word);
        return w;
    }();
    return words;
}

bool ProgramIsForWindows() {
    const std::string& program = ProgramWords().back();
    return program.size() > 4 && program.compare(program.size() - 4, 4, ".exe") == 0;
}

std::string ProgramCommand() {
    std::string command;
    for (const std::string& word : ProgramWords()) {
        command += (command.empty() ? "'" : " '") + word + "'";
    }
    return command;
}

namespace {

// Runs words (a program found on PATH, then its arguments) and args in dir.
ChildResult Run(const std::vector<std::string>& words, const std::filesystem::path& dir,
                const std::vector<std::string>& args, const RunSetup& setup) {
    std::vector<char*> argv;
    for (const auto& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ChildResult r = RunInChild(
        [&] {
            if (chdir(dir.c_str()) != 0) CannotStart("cannot enter " + dir.string());
            const int devnull = open("/dev/null", O_RDONLY);
            dup2(devnull, STDIN_FILENO);
            signal(SIGPIPE, SIG_DFL);
            signal(SIGXFSZ, SIG_DFL);
            if (setup.prepare) setup.prepare();
            execvp(argv[0], argv.data());
            CannotStart(std::string("cannot start ") + argv[0]);
        },
        setup.meanwhile);
    if (r.status == CannotStartStatus && r.output.rfind(CannotStartMark, 0) == 0) {
        ADD_FAILURE() << r.output;
    }
    return r;
}

}  // namespace

ChildResult RunProgram(const std::filesystem::path& dir, const std::vector<std::string>& args) {
    ChildResult r = Run(ProgramWords(), dir, args, {});
    // Wine now and then fails around the program when many start at once:
    // status 1 before it runs, or 127 from the C library's loader as Wine
    // itself exits ("Inconsistency detected by ld.so: dl-fini.c"). The
    // program never ends with a status other than 0 without its report
    // line, so such a run is Wine's: it is tried again, twice at most, and
    // said so.
    const auto wineFailed = [](const ChildResult& run) {
        return ProgramIsForWindows() && (run.status == 1 || run.status == 127) &&
               run.output.empty();
    };
    for (int again = 0; again < 2 && wineFailed(r); ++again) {
        std::fprintf(stderr, "wine ended with status %d and no report; running it again\n",
                     r.status);
        r = Run(ProgramWords(), dir, args, {});
    }
    return r;
}

ChildResult RunExecutable(const char* exe, const std::filesystem::path& dir,
                          const std::vector<std::string>& args) {
    return Run({exe}, dir, args, {});
}

ChildResult RunProgramWith(const std::filesystem::path& dir, const RunSetup& setup) {
    return Run(ProgramWords(), dir, {}, setup);
}

ChildResult RunExecutableWith(const char* exe, const std::filesystem::path& dir,
                              const RunSetup& setup) {
    return Run({exe}, dir, {}, setup);
}
