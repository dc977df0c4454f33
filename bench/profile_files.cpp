// Saving and reopening a maximal profile: 2,000 channels, 20 networks with 100 channel-list
// entries each, 500 addresses, 30 phone links, 20 NETs of 20 members and a full Control
// List; and the same with the record counts doubled (the reader takes at most 2,000
// channels and 20 networks, so the doubled file is read up to those caps).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include "files/profile_file.h"
#include "maximal_profile.h"

namespace {

void saveAndOpen(benchmark::State& state, int scale) {
    BenchProfileSession s;
    FillMaximalProfile(scale, prgSave);
    const QString file = s.dir.filePath(QStringLiteral("max.ruvo"));
    // The first save writes the profile as filled; the counters keep that round.
    double saveMs = -1, openMs = -1;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        TPrgTablePreparation::PrepareTables(prgSave);
        TPrgProfileFiles::WriteProfileFile(file);
        if (saveMs < 0) saveMs = t.nsecsElapsed() / 1e6;
        state.PauseTiming();
        s.newProfile();
        state.ResumeTiming();
        t.restart();
        TPrgTablePreparation::PrepareTables(prgOpen);
        TPrgProfileFiles::ReadProfileFile(file);
        TPrgProfileFiles::PrgAddMissingControlItems();
        GlmBkDataLimits->LoadLimits();
        if (openMs < 0) openMs = t.nsecsElapsed() / 1e6;
    }
    state.counters["save_ms"] = saveMs;
    state.counters["open_ms"] = openMs;
    state.counters["channels_read"] = bench_profile::T(sdsRF1, kBookChannel).recordCount();
}

void BM_SaveAndOpenMaximalProfile(benchmark::State& state) {
    saveAndOpen(state, 1);
}
void BM_SaveAndOpenDoubledProfile(benchmark::State& state) {
    saveAndOpen(state, 2);
}

}  // namespace

BENCHMARK(BM_SaveAndOpenMaximalProfile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveAndOpenDoubledProfile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
