#pragma once
// Support of the window tests: the application object, prompts that record every box
// instead of showing it, and the main-window hooks recorded.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "profile/prompts.h"

// Records every message box and answers with its default button.
class RecordingPrompts : public Prompts {
  public:
    struct Box {
        QString text, caption;
        MsgIcon icon;
    };
    RecordingPrompts() { previous_ = SetRuvoPrompts(this); }
    ~RecordingPrompts() override { SetRuvoPrompts(previous_); }
    int messageBox(const QString& text, const QString& caption, MsgIcon icon, int buttons,
                   int defaultButton) override {
        boxes.append({text, caption, icon});
        if (defaultButton) return defaultButton;
        return (buttons & mbOK) ? mrOk : mrCancel;
    }
    QList<Box> boxes;

  private:
    Prompts* previous_ = nullptr;
};

// Installs recording main-window hooks for the life of the object.
class RecordingMainWindow {
  public:
    RecordingMainWindow();
    ~RecordingMainWindow();
    QList<QPair<int, QString>> statusTexts;
    QList<bool> toolbarStates;
    int rebuilds = 0;
};
