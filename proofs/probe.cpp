// The probes' command loop (see probe.h).
#include "probe.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <sstream>

#include "oracle.h"

namespace {

// The longest a command may run; the longest, the exhaustive runs, take
// about two seconds.
constexpr unsigned ProbeSeconds = 20;

// Arity is compared with the number of arguments in main before run is called, so a command's
// function can index its arguments up to that count unchecked; a negative arity skips the
// comparison.
struct Entry {
    int arity;
    ProbeRun run;
};

// The map is local to the function so that it exists at first use: static ProbeCommand objects in
// other source files may be constructed before this file's own statics.
std::map<std::string, Entry>& Commands() {
    static std::map<std::string, Entry> commands;
    return commands;
}

std::vector<std::pair<std::string, Uint128>>& Constants() {
    static std::vector<std::pair<std::string, Uint128>> constants;
    return constants;
}

ProbeResults ListConstants(const ProbeArgs&) {
    ProbeResults out;
    for (const auto& [name, value] : Constants()) {
        out.push_back(name);
        out.push_back(Text(value));
    }
    return out;
}
const ProbeCommand listConstants("constants", 0, ListConstants);

void Die(const std::string& what) {
    std::fprintf(stderr, "probe: %s\n", what.c_str());
    std::exit(2);
}

// Runs the command in a child whose standard output is a pipe: what the
// child writes there is its reply, or the report of its refusal.
std::string RunGuarded(const Entry& entry, const ProbeArgs& args) {
    int pipefd[2];
    if (pipe(pipefd) != 0) Die("pipe failed");
    // Text still buffered at the fork would be copied into the child, and an exit there through
    // std::exit would write it into the pipe as part of the reply.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) Die("fork failed");
    if (pid == 0) {
        // A routine that does not end is a failure too: the alarm ends it.
        alarm(ProbeSeconds);
        close(pipefd[0]);
        dup2(pipefd[1], STDOUT_FILENO);
        close(pipefd[1]);
        // The reply is built whole and written only once the routine has returned, so a refused
        // run leaves nothing but its report in the pipe.
        std::string line = "ok";
        for (const std::string& r : entry.run(args)) line += " " + r;
        line += "\n";
        if (write(STDOUT_FILENO, line.data(), line.size()) < 0) _exit(3);
        _exit(0);
    }
    // The parent's copy of the write end has to go first, or the read below would never see end of
    // file.
    close(pipefd[1]);
    std::string out;
    char chunk[4096];
    ssize_t got;
    // The pipe is drained before waitpid, since a child whose reply overfills the pipe blocks
    // until someone reads.
    while ((got = read(pipefd[0], chunk, sizeof chunk)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0) out.append(chunk, static_cast<size_t>(got));
    }
    close(pipefd[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return out;
    if (WIFEXITED(status)) {
        // "Runtime error 202 at 0002:0024.\r\n" from Fail.
        unsigned code = 0, segment = 0, offset = 0;
        if (std::sscanf(out.c_str(), "Runtime error %u at %x:%x", &code, &segment, &offset) == 3) {
            char text[64];
            std::snprintf(text, sizeof text, "refused %03u at %04X:%04X\n", code, segment, offset);
            return text;
        }
        // Die in the child also ends here, as "crashed with status 2"; its message goes to
        // standard error and not into the reply.
        return "crashed with status " + std::to_string(WEXITSTATUS(status)) + "\n";
    }
    // A run stopped by the alarm is reported here, as SIGALRM.
    return "crashed by signal " + std::to_string(WTERMSIG(status)) + " (" +
           strsignal(WTERMSIG(status)) + ")\n";
}

}  // namespace

ProbeCommand::ProbeCommand(const char* name, int arity, ProbeRun run) {
    // A name registered twice keeps the later entry.
    Commands()[name] = Entry{arity, run};
}

ProbeConstant::ProbeConstant(const char* name, Uint128 value) {
    Constants().emplace_back(name, value);
}

Uint128 ToWord(const std::string& decimal) {
    Uint128 v = 0;
    for (char c : decimal) {
        if (c < '0' || c > '9') Die("not a whole number: " + decimal);
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    return v;
}

uint64_t ToWord64(const std::string& decimal) {
    const Uint128 v = ToWord(decimal);
    if (v >> 64 != 0) Die("beyond 64 bits: " + decimal);
    return static_cast<uint64_t>(v);
}

int64_t ToSigned(const std::string& decimal) {
    const bool negative = !decimal.empty() && decimal[0] == '-';
    const Uint128 v = ToWord(negative ? decimal.substr(1) : decimal);
    // The negative side reaches one further: 2^63 is accepted after a minus sign, but only 2^63 -
    // 1 without one.
    if (v > (Uint128{1} << 63) - (negative ? 0 : 1)) Die("beyond 64 signed bits: " + decimal);
    // Subtracting 1 before the cast keeps 2^63 within int64_t: "-5" gives -4 - 1, and
    // "-9223372036854775808" gives -(2^63 - 1) - 1.
    return negative ? -static_cast<int64_t>(v - 1) - 1 : static_cast<int64_t>(v);
}

std::string Text(Uint128 value) {
    std::string digits;
    // The body runs before the test, so that 0 gives "0" and not an empty string.
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value != 0);
    return digits;
}

std::string Text(const mpz_t value) { return MpzString(value); }

// Splits off words from the lowest up: each division leaves the quotient in v and returns the
// remainder as the next word. With WordBase 10^16, 10^16 + 5 becomes word[0] = 5, word[1] = 1,
// length 2; zero becomes one word of 0.
WideNumber ToWide(const std::string& decimal) {
    mpz_t v;
    mpz_init_set_str(v, decimal.c_str(), 10);
    WideNumber w{};
    int length = 0;
    do {
        // Tested before the store, so a number of exactly WideWords words passes and one more
        // never writes past the array.
        if (length == WideWords) Die("beyond the wide form: " + decimal);
        w.word[length++] = mpz_tdiv_q_ui(v, v, WordBase);
    } while (mpz_sgn(v) != 0);
    mpz_clear(v);
    w.length = length;
    return w;
}

std::string Text(const WideNumber& w) {
    mpz_t v;
    mpz_init(v);
    // Horner's rule from the top word down, the inverse of ToWide.
    for (int i = w.length - 1; i >= 0; --i) {
        mpz_mul_ui(v, v, WordBase);
        mpz_add_ui(v, v, w.word[i]);
    }
    std::string text = MpzString(v);
    mpz_clear(v);
    return text;
}

BigNumber ToRecord(const std::string& decimal) {
    mpz_t v;
    mpz_init_set_str(v, decimal.c_str(), 10);
    const BigNumber n = FromMpz(v);
    mpz_clear(v);
    return n;
}

std::string Text(const BigNumber& n) {
    mpz_t v;
    mpz_init(v);
    ToMpz(n, v);
    std::string text = MpzString(v);
    mpz_clear(v);
    return text;
}

ProbeResults Agreed(uint64_t count) { return {"0", std::to_string(count)}; }

ProbeResults Differed(const std::string& what) { return {"1", what}; }

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string name;
        words >> name;
        // A blank line gets no reply at all.
        if (name.empty()) continue;
        ProbeArgs args;
        for (std::string a; words >> a;) args.push_back(a);
        const auto found = Commands().find(name);
        std::string reply;
        if (found == Commands().end()) {
            // A bad name or argument count is answered like a failed run, without a fork, and the
            // loop goes on to the next line.
            reply = "crashed: no command " + name + "\n";
        } else if (found->second.arity >= 0 &&
                   static_cast<size_t>(found->second.arity) != args.size()) {
            reply = "crashed: " + name + " takes " + std::to_string(found->second.arity) +
                    " arguments\n";
        } else {
            reply = RunGuarded(found->second, args);
        }
        std::fputs(reply.c_str(), stdout);
        // Flushed after each reply, so that a caller waiting on a pipe for this answer gets it
        // before sending the next command.
        std::fflush(stdout);
    }
    return 0;
}
