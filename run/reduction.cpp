// The run, in the order its failures must surface: the input opens before the
// output is created, and both numbers are read before anything is computed.
#include "run/run.h"

namespace {

// Run-wide records and streams: static storage, nothing on the heap.
BigNumber Numer;
BigNumber Denom;
BigNumber Common;
BigNumber Quot;
RunInput Input;
RunOutput Output;

}  // namespace

void ReductionRun() {
    // On POSIX, no signal of a failed write may end the run without its report.
    PreparePlatform();
    OpenInput(Input, InputName);
    CreateOutput(Output, OutputName, Input);
    ReadNumber(Input, Numer);
    ReadNumber(Input, Denom);
    CloseInput(Input);
    GreatestCommonDivisor(Numer, Denom, Common);
    // The common divisor divides both: their quotients are exact.
    DivideExactly(Numer, Common, Quot);
    WriteNumber(Output, Quot);
    DivideExactly(Denom, Common, Quot);
    WriteNumber(Output, Quot);
    CloseOutput(Output);
}
