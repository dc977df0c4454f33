#pragma once
// The program's questions and notices to the user. GUI-free code asks through this
// interface; the shell installs the message-box implementation and tests install
// scripted answers, so that no box ever blocks a test or a headless run.

#include <QString>
#include <QStringList>

enum class MsgIcon { None, Error, Warning, Information, Confirmation };

// Buttons of a message box, combinable.
enum MsgButton : int {
    mbOK = 1,
    mbCancel = 2,
    mbYes = 4,
    mbNo = 8,
    mbAbort = 16,
    mbRetry = 32,
    mbIgnore = 64,
    mbAll = 128,
    mbYesToAll = 256,
    mbNoToAll = 512,
};

// Modal results, numbered as the forms of the program number them.
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
};

class Prompts {
  public:
    virtual ~Prompts() = default;
    // Shows a box and returns the modal result of the button pressed.
    virtual int messageBox(const QString& text, const QString& caption, MsgIcon icon, int buttons,
                           int defaultButton = 0) = 0;
    virtual void beep() {}
    // File dialogs return the chosen path, or an empty text when cancelled.
    virtual QString openFileName(const QString& title, const QString& filter,
                                 const QString& folder) {
        (void)title, (void)filter, (void)folder;
        return {};
    }
    virtual QString saveFileName(const QString& title, const QString& filter, const QString& folder,
                                 const QString& defaultName) {
        (void)title, (void)filter, (void)folder, (void)defaultName;
        return {};
    }
};

// The prompts in use; never null (a default writes the texts to standard error and
// answers with the default button).
Prompts& RuvoPrompts();
// Installs prompts (null restores the default); returns the previous ones.
Prompts* SetRuvoPrompts(Prompts* prompts);

// Shortcuts for the boxes the program shows most.
void ShowError(const QString& text, const QString& caption = QStringLiteral("Error"));
void ShowWarning(const QString& text, const QString& caption = QStringLiteral("Warning"));
void ShowInformation(const QString& text, const QString& caption = QStringLiteral("Information"));

// The application's request to end: the entry routine tests it before every stage of
// start-up, and the shell installs a hook that leaves the message loop.
void RequestApplicationTerminate();
bool ApplicationTerminateRequested();
void SetApplicationTerminateHook(void (*hook)());
void ResetApplicationTerminate();
