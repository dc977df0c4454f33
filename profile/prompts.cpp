/*
 * Routes every box through one installed Prompts object, falling back to a standard-error
 * implementation while none is installed. It also keeps the program's terminate flag and an
 * optional hook that runs on request.
 */
#include "profile/prompts.h"

#include <cstdio>

namespace {

// Headless default: writes the box to standard error and takes its default answer.
class StderrPrompts : public Prompts {
  public:
    int messageBox(const QString& text, const QString& caption, MsgIcon, int buttons,
                   int defaultButton) override {
        std::fprintf(stderr, "[%s] %s\n", qPrintable(caption), qPrintable(text));
        // A nonzero defaultButton is returned unchanged. Otherwise OK wins, then Yes, then Cancel:
        // buttons mbYes|mbNo with no default give mrYes.
        if (defaultButton != 0) return defaultButton;
        if (buttons & mbOK) return mrOk;
        if (buttons & mbYes) return mrYes;
        return mrCancel;
    }
};

StderrPrompts gDefaultPrompts;
// Only the pointer is kept, so an installed object must outlive its installation.
Prompts* gPrompts = nullptr;
bool gTerminate = false;
void (*gTerminateHook)() = nullptr;

}  // namespace

Prompts& RuvoPrompts() {
    return gPrompts ? *gPrompts : gDefaultPrompts;
}

Prompts* SetRuvoPrompts(Prompts* prompts) {
    Prompts* old = gPrompts;
    gPrompts = prompts;
    return old;
}

void ShowError(const QString& text, const QString& caption) {
    RuvoPrompts().messageBox(text, caption, MsgIcon::Error, mbOK);
}
void ShowWarning(const QString& text, const QString& caption) {
    RuvoPrompts().messageBox(text, caption, MsgIcon::Warning, mbOK);
}
void ShowInformation(const QString& text, const QString& caption) {
    RuvoPrompts().messageBox(text, caption, MsgIcon::Information, mbOK);
}

void RequestApplicationTerminate() {
    // The flag is set before the hook runs, so the hook already sees the request as made.
    gTerminate = true;
    if (gTerminateHook) gTerminateHook();
}
bool ApplicationTerminateRequested() {
    return gTerminate;
}
void SetApplicationTerminateHook(void (*hook)()) {
    gTerminateHook = hook;
}
// Clears only the flag; an installed hook stays in place.
void ResetApplicationTerminate() {
    gTerminate = false;
}
