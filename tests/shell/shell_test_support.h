#pragma once
// Support of the shell's tests: the application object, a script for the modal dialogs,
// and the program started in-process through its entry routine over a private data root.

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

#include "device/wait_services.h"
#include "profile/ui/modal_runner.h"
#include "shell/entry_routine.h"
#include "support/scripted_prompts.h"
#include "support/test_env.h"

class QAction;
class TQuorvMain_Form;

// The application, made on first use and left to the end of the process. It also points
// $XDG_RUNTIME_DIR at a private folder of the test run, where the single-instance socket
// lives.
QApplication& ShellApp();
QString ShellRuntimeFolder();

// Installs a modal runner for the life of the object: each modal dialog is shown, handed
// to the next step (which acts as the user and closes it) and its result returned. A
// dialog without a step is cancelled. The object names of the dialogs shown are kept.
class ModalScript {
  public:
    using Step = std::function<void(QDialog& dialog)>;
    ModalScript();
    ~ModalScript();
    QList<Step> steps;
    QStringList shown;
    // When set, the administrator password dialog is answered with it (taking no step).
    QString adminPassword;

  private:
    TRsdModalRunner previous_;
};

// The program started in-process: private data root and temporary folder, scripted
// boxes and dialogs, the template database of the build.
class ShellSession {
  public:
    ShellSession();
    ~ShellSession();
    // Writes the settings file before the start (lines joined with CR LF).
    void writeSettings(const QStringList& lines);
    // Starts the program; false when the entry routine ended the start.
    bool start(const QStringList& arguments = {}, bool startProfile = false,
               const QString& dataFolder = {});
    void shutDown();
    TQuorvMain_Form& main() const;
    QAction* action(const QString& name) const;
    // Presses Ctrl and the key on the main window, made the active window first.
    void shortcut(Qt::Key key);
    // Triggers the action as its menu item would.
    void trigger(const QString& name);
    QString dataRoot() const;
    QString settingsFile() const { return dataRoot() + QStringLiteral("/ruvo.ini"); }
    QString logFile() const { return dataRoot() + QStringLiteral("/RUVOLOG.TXT"); }

    TestEnvironment env;
    ScriptedPrompts prompts;
    ModalScript dialogs;
    std::unique_ptr<TRuvoEntry> entry;
};

// Waits of the radio system access cost no time.
class InstantClock : public RsdClock {
  public:
    quint64 ticks() override { return now; }
    void sleep(int ms) override { now += static_cast<quint64>(ms > 0 ? ms : 1); }
    quint64 now = 1000;
};

// Clicks a radio button or check box on its indicator.
void ClickRadio(QWidget* button);
// Clicks a button of a dialog by its object name.
void ClickButton(QWidget& dialog, const QString& objectName);
