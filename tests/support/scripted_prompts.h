/*
 * Replaces the program's prompt handler for the object's lifetime and puts the previous one back
 * on destruction, so nested instances must end in reverse order. Each message box is recorded and
 * answered from a queue, and file dialogs take names from a second queue.
 */
#pragma once
// Prompts for tests: records every box and answers from a script (default: the box's
// default button, else OK / Yes).

#include <QList>
#include <QString>

#include "profile/prompts.h"

class ScriptedPrompts : public Prompts {
  public:
    // The default button is not recorded.
    struct Box {
        QString text;
        QString caption;
        MsgIcon icon;
        int buttons;
    };
    ScriptedPrompts() { previous_ = SetRuvoPrompts(this); }
    ~ScriptedPrompts() override { SetRuvoPrompts(previous_); }
    int messageBox(const QString& text, const QString& caption, MsgIcon icon, int buttons,
                   int defaultButton) override {
        boxes << Box{text, caption, icon, buttons};
        // Answers are used first in, first out; after that, an OK box gives mrOk, a Yes box mrYes,
        // else mrCancel.
        if (!answers.isEmpty()) return answers.takeFirst();
        if (defaultButton) return defaultButton;
        if (buttons & mbOK) return mrOk;
        if (buttons & mbYes) return mrYes;
        return mrCancel;
    }
    void beep() override { ++beeps; }
    // Both file dialogs draw from one shared queue; an empty queue gives an empty name.
    QString openFileName(const QString&, const QString&, const QString&) override {
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    }
    QString saveFileName(const QString&, const QString&, const QString&, const QString&) override {
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    }
    QList<Box> boxes;
    QList<int> answers;
    QStringList fileNames;
    int beeps = 0;

  private:
    Prompts* previous_ = nullptr;
};
