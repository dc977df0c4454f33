// The entry points libFuzzer calls in a fuzz_<name> program, which holds one harness.
// RUVO_FUZZ_LIST_SEEDS=1 in the environment makes the program print its seed files and
// its kept inputs, one a line, and end (scripts/fuzz builds the corpus from them).
#include <cstdio>
#include <cstdlib>

#include "fuzz_target.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (RuvoFuzzTargets().size() != 1) {
        std::fprintf(stderr, "A fuzz program holds exactly one harness (%zu found)\n",
                     RuvoFuzzTargets().size());
        std::abort();
    }
    if (std::getenv("RUVO_FUZZ_LIST_SEEDS")) {
        const RuvoFuzzTarget& t = RuvoFuzzTargets().front();
        for (const QString& f : RuvoFuzzSeedFiles(t) + RuvoFuzzKeptInputs(t))
            std::printf("%s\n", qPrintable(f));
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RuvoFuzzTargets().front().run(data, size);
    return 0;
}
