// Start-up and shut-down of the program in-process under the offscreen platform: the
// entry routine from its first step to the main window shown, and its shut-down after
// the main window has closed (the splash and the start profile left aside). Targets:
// start-up under 400 ms, shut-down under 200 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "profile/prompts.h"
#include "shell/entry_routine.h"
#include "shell/main_window.h"

namespace {

// Answers every box with its default and writes nothing.
class QuietPrompts : public Prompts {
  public:
    int messageBox(const QString&, const QString&, MsgIcon, int buttons,
                   int defaultButton) override {
        return defaultButton ? defaultButton : (buttons & mbOK) ? mrOk : mrCancel;
    }
};

TRuvoEntryOptions Options() {
    TRuvoEntryOptions options;
    options.dataFolder = QFileInfo(QStringLiteral(RUVO_TEMPLATE_DB)).absolutePath();
    options.openStartProfile = false;
    return options;
}

struct Times {
    double startUp;
    double shutDown;
};

// One run: start-up timed to the main window shown, the window closed as Exit closes it,
// then the shut-down timed.
Times OneRun() {
    QElapsedTimer clock;
    TRuvoEntry entry(Options());
    clock.start();
    if (!entry.StartUp()) std::abort();
    QCoreApplication::processEvents();
    const double up = clock.nsecsElapsed() / 1e6;
    entry.MainWindow()->close();
    clock.restart();
    entry.ShutDown();
    return {up, clock.nsecsElapsed() / 1e6};
}

void BM_StartUp(benchmark::State& state) {
    for (auto _ : state) {
        TRuvoEntry entry(Options());
        if (!entry.StartUp()) state.SkipWithError("start-up failed");
        QCoreApplication::processEvents();
        state.PauseTiming();
        entry.MainWindow()->close();
        entry.ShutDown();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ShutDown(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        TRuvoEntry entry(Options());
        if (!entry.StartUp()) state.SkipWithError("start-up failed");
        QCoreApplication::processEvents();
        entry.MainWindow()->close();
        state.ResumeTiming();
        entry.ShutDown();
    }
}
BENCHMARK(BM_ShutDown)->Unit(benchmark::kMillisecond)->Iterations(20);

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A private data root, temporary folder and runtime folder: the user's files stay untouched.
    QTemporaryDir root;
    QDir().mkpath(root.filePath(QStringLiteral("tmp")));
    QDir().mkpath(root.filePath(QStringLiteral("run")));
    QFile::setPermissions(root.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath(QStringLiteral("data"))));
    qputenv("TMPDIR", QFile::encodeName(root.filePath(QStringLiteral("tmp"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root.filePath(QStringLiteral("run"))));
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QuietPrompts prompts;
    SetRuvoPrompts(&prompts);

    // The first run opens the caches of the platform; the figures are of the runs after it.
    OneRun();
    std::vector<double> ups, downs;
    for (int i = 0; i < 20; ++i) {
        const Times t = OneRun();
        ups.push_back(t.startUp);
        downs.push_back(t.shutDown);
    }
    std::printf(
        "start-up to the main window shown: median %.1f ms, worst %.1f ms (target < 400 ms)\n",
        Median(ups), *std::max_element(ups.begin(), ups.end()));
    std::printf("shut-down: median %.1f ms, worst %.1f ms (target < 200 ms)\n", Median(downs),
                *std::max_element(downs.begin(), downs.end()));
    std::fflush(stdout);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SetRuvoPrompts(nullptr);
    return 0;
}
