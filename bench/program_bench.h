#pragma once
// What the timing programs of the editor windows share: the program started in-process
// (offscreen unless a platform is chosen) over a private data root with the settings
// given and the template database of the build, with every box answered by its default
// and written to standard error.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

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
