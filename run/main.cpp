// lowterms: brings the fraction in "lowterms.out" to lowest terms and writes
// it to "lowterms.2". Arguments are ignored.
#include "run/run.h"

int main() {
    ReductionRun();
    return 0;
}
