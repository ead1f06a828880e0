// The run, in the order its failures must surface: the input opens before the
// output is created, and both numbers are read before anything is computed.
#include <csignal>

#include "run/run.h"

namespace {

// Run-wide records and streams: static storage, nothing on the heap.
BigNumber Numer;
BigNumber Denom;
BigNumber Common;
BigNumber Quot;
BigNumber Rem;
RunInput Input;
RunOutput Output;

}  // namespace

void ReductionRun() {
    // A write to a pipe whose reader has gone, or past the file-size limit,
    // would otherwise end the process by a signal, without its report. Ignored,
    // they make the write fail with EPIPE or EFBIG, which the report carries.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    OpenInput(Input, InputName);
    CreateOutput(Output, OutputName, Input);
    ReadNumber(Input, Numer);
    ReadNumber(Input, Denom);
    CloseInput(Input);
    GreatestCommonDivisor(Numer, Denom, Common);
    DivMod(Numer, Common, Quot, Rem);
    WriteNumber(Output, Quot);
    DivMod(Denom, Common, Quot, Rem);
    WriteNumber(Output, Quot);
    CloseOutput(Output);
}
