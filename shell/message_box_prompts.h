#pragma once
// The program's prompts as message boxes and file dialogs of the desktop.

#include "profile/prompts.h"

class MessageBoxPrompts : public Prompts {
  public:
    int messageBox(const QString& text, const QString& caption, MsgIcon icon, int buttons,
                   int defaultButton) override;
    void beep() override;
    QString openFileName(const QString& title, const QString& filter,
                         const QString& folder) override;
    QString saveFileName(const QString& title, const QString& filter, const QString& folder,
                         const QString& defaultName) override;
};
