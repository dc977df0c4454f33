#pragma once
// What the timing programs of the editor windows share: the program started in-process
// (offscreen unless a platform is chosen) over a private data root with the settings
// given and the template database of the build, with every box answered by its default
// and written to standard error.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "profile/prompts.h"
#include "shell/entry_routine.h"
#include "shell/main_window.h"

class QuietPrompts : public Prompts {
  public:
    int messageBox(const QString& text, const QString&, MsgIcon, int buttons,
                   int defaultButton) override {
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
        return defaultButton ? defaultButton : (buttons & mbOK) ? mrOk : mrCancel;
    }
};

// The environment of the program: made before the application object (it chooses the
// platform and the folders), the settings file written with the lines given.
class BenchHome {
  public:
    explicit BenchHome(const QByteArray& settings) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("data"))));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_.path()));
        qputenv("TMPDIR", QFile::encodeName(dir_.path()));
        QDir().mkpath(dir_.filePath(QStringLiteral("data/Halvern/RUVO")));
        QFile file(dir_.filePath(QStringLiteral("data/Halvern/RUVO/ruvo.ini")));
        if (file.open(QIODevice::WriteOnly)) file.write(settings);
    }

  private:
    QTemporaryDir dir_;
};

// The program started through its entry routine (after the application object is made),
// its main window 1024 x 768 and active; shut down when the object goes.
class BenchProgram {
  public:
    BenchProgram() {
        SetRuvoPrompts(&prompts_);
        TRuvoEntryOptions options;
        options.dataFolder = QFileInfo(QStringLiteral(RUVO_TEMPLATE_DB)).absolutePath();
        options.openStartProfile = false;
        entry_ = std::make_unique<TRuvoEntry>(options);
        if (!entry_->StartUp()) return;
        main_ = entry_->MainWindow();
        main_->resize(1024, 768);
        QApplication::setActiveWindow(main_);
    }
    ~BenchProgram() {
        if (main_) {
            main_->SetModified(false);
            main_->close();
        }
        if (entry_) entry_->ShutDown();
        entry_.reset();
        SetRuvoPrompts(nullptr);
    }
    BenchProgram(const BenchProgram&) = delete;
    BenchProgram& operator=(const BenchProgram&) = delete;
    // Null when the start failed.
    TQuorvMain_Form* main() const { return main_; }

  private:
    QuietPrompts prompts_;
    std::unique_ptr<TRuvoEntry> entry_;
    TQuorvMain_Form* main_ = nullptr;
};

// The measurements of one step of a window: the wall clock and the GUI thread's processor
// time of each run (the wall clock of a busy machine runs ahead of it), per run or, with a
// divisor, per key.
struct Timing {
    const char* what;
    std::vector<double> ms;
    std::vector<double> cpu;
    double divisor = 1;
};

inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Runs the step and the painting the event loop does after it.
inline void timed(Timing& t, const std::function<void()>& step) {
    QElapsedTimer clock;
    const double cpu = threadCpuMs();
    clock.start();
    step();
    QCoreApplication::processEvents();
    t.ms.push_back(clock.nsecsElapsed() / 1e6 / t.divisor);
    t.cpu.push_back((threadCpuMs() - cpu) / t.divisor);
}

// Prints the median and the slowest run and the median processor time.
inline void report(const Timing& t) {
    std::vector<double> v = t.ms, c = t.cpu;
    std::sort(v.begin(), v.end());
    std::sort(c.begin(), c.end());
    std::printf("%-52s median %7.2f ms   slowest %7.2f ms   processor %7.2f ms   (%zu runs)\n",
                t.what, v[v.size() / 2], v.back(), c[c.size() / 2], v.size());
}
