#pragma once
// Support of the window tests of the radio system access: the one application object of
// the suite and a modal runner that drives each dialog instead of its own loop.

#include <QApplication>
#include <QDialog>
#include <QList>
#include <functional>

#include "profile/ui/modal_runner.h"

// The application, made on first use and left to the end of the process: ending it from a
// static destructor would run after Qt's own statics are gone.
QApplication& DeviceUiApp();

// Installs a runner for the life of the object: each modal dialog is shown, handed to the
// next step of the script (which acts as the user and closes it) and its result returned.
// A dialog without a step is cancelled.
class ScriptedDialogs {
  public:
    using Step = std::function<void(QDialog& dialog)>;
    ScriptedDialogs();
    ~ScriptedDialogs();
    QList<Step> steps;
    int shown = 0;

  private:
    TRsdModalRunner previous_;
};
