// Saving and reopening a maximal profile: 2,000 channels, 20 networks with 100 channel-list
// entries each, 500 addresses, 30 phone links, 20 NETs of 20 members and a full Control
// List; and a profile of half as many records, which the reader takes whole as it takes the
// maximal one (it reads at most 2,000 channels and 20 networks). Each is set against one
// plain parse pass over the saved file: the targets are a save and an open of the maximal
// profile within five parse passes each, and the maximal profile at most doubling the half
// profile's times.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>

#include "editors/table_preparation.h"
#include "files/profile_file.h"
#include "maximal_profile.h"
#include "profile/constants.h"
#include "profile/data_limits.h"
#include "profile/db_services.h"
#include "profile/networks_3g.h"
#include "profile/settings.h"
#include "profile/system_model.h"
#include "profile/utilities.h"
#include "single_pass_parse.h"

namespace {

// The least thread CPU time and wall time of the rounds of one step.
struct Least {
    double cpuMs = 1e300;
    double wallMs = 1e300;
    template <class Step>
    void measure(Step step) {
        timespec a{}, b{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
        QElapsedTimer wall;
        wall.start();
        step();
        const double w = wall.nsecsElapsed() / 1e6;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
        cpuMs = std::min(cpuMs, (b.tv_sec - a.tv_sec) * 1e3 + (b.tv_nsec - a.tv_nsec) / 1e6);
        wallMs = std::min(wallMs, w);
    }
};

struct Figures {
    Least save, open, parse;
    qint64 fileBytes = 0;
    int keys = 0;
};
std::map<double, Figures> gFigures;  // by scale

// The two timed steps, kept as functions of their own so that a profiler can single
// them out.
[[gnu::noinline]] void TimedSave(const QString& file) {
    TPrgTablePreparation::PrepareTables(prgSave);
    TPrgProfileFiles::WriteProfileFile(file);
}
[[gnu::noinline]] void TimedOpen(const QString& file) {
    TPrgTablePreparation::PrepareTables(prgOpen);
    TPrgProfileFiles::ReadProfileFile(file);
    TPrgProfileFiles::PrgAddMissingControlItems();
    GlmBkDataLimits->LoadLimits();
}

// Saves, parses and opens the profile in rounds (the machine may be busy: each step's
// least time counts).
void saveAndOpen(benchmark::State& state, double scale) {
    BenchProfileSession s;
    const QString file = s.dir.filePath(QStringLiteral("max.ruvo"));
    Figures& fig = gFigures[scale];
    for (auto _ : state) {
        // Each round saves the profile as filled (an open keeps only what the limits take).
        state.PauseTiming();
        s.newProfile();
        FillMaximalProfile(scale, prgSave);
        state.ResumeTiming();
        QElapsedTimer round;
        round.start();
        fig.save.measure([&] { TimedSave(file); });
        // The first pass after a save runs on memory the save has just handed back to
        // the system and pays for taking it again; the least of three passes is the
        // parse's own cost, so the ratios are not flattered by it.
        for (int pass = 0; pass < 3; ++pass) {
            fig.parse.measure([&] {
                const ParsedIni parsed = SinglePassParse(file);
                fig.keys = 0;
                for (const auto& section : parsed) fig.keys += static_cast<int>(section.size());
            });
        }
        s.newProfile();
        fig.open.measure([&] { TimedOpen(file); });
        state.SetIterationTime(round.nsecsElapsed() / 1e9);
    }
    fig.fileBytes = QFileInfo(file).size();
    state.counters["save_ms"] = fig.save.cpuMs;
    state.counters["open_ms"] = fig.open.cpuMs;
    state.counters["parse_ms"] = fig.parse.cpuMs;
    state.counters["channels_read"] = bench_profile::T(sdsRF1, kBookChannel).recordCount();
}

void BM_SaveAndOpenMaximalProfile(benchmark::State& state) {
    saveAndOpen(state, 1);
}
void BM_SaveAndOpenHalfProfile(benchmark::State& state) {
    saveAndOpen(state, 0.5);
}

}  // namespace

BENCHMARK(BM_SaveAndOpenMaximalProfile)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();
BENCHMARK(BM_SaveAndOpenHalfProfile)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto verdict = [](bool met) { return met ? "met" : "MISSED"; };
    for (const auto& [scale, f] : gFigures) {
        // The targets are the maximal profile's: the half one has the same full Control List
        // and default keys and modes, which weigh more against its shorter file.
        const bool targets = scale == 1;
        const auto target = [&](double ms, double parseMs) {
            return !targets            ? ""
                   : ms <= 5 * parseMs ? "   target <= 5   met"
                                       : "   target <= 5   MISSED";
        };
        std::printf(
            "\n%s profile: file of %lld bytes, %d keys (least of the rounds; thread CPU "
            "time, wall time in brackets)\n",
            targets ? "Maximal" : "Half", static_cast<long long>(f.fileBytes), f.keys);
        std::printf("  one parse pass of the saved file %8.2f ms (%.2f)\n", f.parse.cpuMs,
                    f.parse.wallMs);
        std::printf("  save %8.2f ms (%.2f)   save/parse %5.2f (%.2f)%s\n", f.save.cpuMs,
                    f.save.wallMs, f.save.cpuMs / f.parse.cpuMs, f.save.wallMs / f.parse.wallMs,
                    target(f.save.cpuMs, f.parse.cpuMs));
        std::printf("  open %8.2f ms (%.2f)   open/parse %5.2f (%.2f)%s\n", f.open.cpuMs,
                    f.open.wallMs, f.open.cpuMs / f.parse.cpuMs, f.open.wallMs / f.parse.wallMs,
                    target(f.open.cpuMs, f.parse.cpuMs));
    }
    if (gFigures.count(0.5) && gFigures.count(1)) {
        const Figures& a = gFigures[0.5];
        const Figures& b = gFigures[1];
        std::printf(
            "\nMaximal against half (both read whole: twice the records; the parse pass of "
            "the file %.2f)\n",
            b.parse.cpuMs / a.parse.cpuMs);
        std::printf("  save %.2f (%.2f)   open %.2f (%.2f)   target <= 2   %s\n",
                    b.save.cpuMs / a.save.cpuMs, b.save.wallMs / a.save.wallMs,
                    b.open.cpuMs / a.open.cpuMs, b.open.wallMs / a.open.wallMs,
                    verdict(b.save.cpuMs <= 2 * a.save.cpuMs && b.open.cpuMs <= 2 * a.open.cpuMs));
    }
    return 0;
}
