#pragma once
// The administrator login to the transceiver, made before the program reads or writes a
// radio system's lists and before a firmware upgrade through the serial boot loader. The
// transceiver either checks the administrator password itself or leaves the check to the
// program (its PIN check answers 2). The login tries the password the main window kept
// from an earlier login, then the default administrator password of the settings (in
// clear in memory), and otherwise asks the user through the password dialog, counting
// wrong entries against a limit of 3 for the whole program run.
//
// GUI-free: the dialog is reached through the password prompt below, which the windows
// library installs (device/ui/password_dialog.h) and tests replace.

#include <QByteArray>
#include <functional>

// Results of PrgAdminLogin.
enum TPrgLoginResult : int {
    kPrgLoggedIn = 0,
    kPrgNotLoggedIn = 1,  // the transceiver leaves the check to the program but holds no password
    kPrgLoginCancelled = 2,
};

// The most wrong entries counted before the program closes.
constexpr int kPrgMaxLoginAttempts = 3;

// The attempt number shown in the dialog and counted against the limit; lives for the
// program run (starts at 0).
extern int PrgLoginAttempts;
// The administrator password last tried or read during a login (memory only).
extern QByteArray PrgCurrentAdminPassword;

// Logs in as administrator; returns a TPrgLoginResult. Cancelled (2): the caller stops its
// operation silently. When the user exhausts the attempts, the message is shown, no
// further dialog opens, the login returns 2 and, as its last step, asks the main window to
// close the program (MainCloseProgram). Library failures of the password record's read and
// write are raised (RuvoGeneralError).
int PrgAdminLogin();

// More than 3 counted attempts: the message "You have exceeded ..." and the program is
// closed (deferred to the end of a running login). Returns true in that case.
bool PrgCheckLoginAttempts();

// Before programming: compares the profile's administrator password (Control List item
// 106) with the transceiver's and asks the user to confirm a change. True when
// programming may go on. Raises "Admin password not found in profile" when the Control
// List tables lack the item.
bool PrgCheckProfileAdminPassword();

// The deciphered form of a candidate password (the text cipher's decoding direction);
// false when the candidate is no stored form at all (not Base64), so that it has none.
bool PrgDecipheredPassword(const QByteArray& candidate, QByteArray& deciphered);

// Asks the user for the administrator password: shows the dialog with the attempt number;
// returns mrOk with the password entered, or mrCancel.
using TPrgPasswordPrompt = std::function<int(int attempt, QByteArray& password)>;
// Installs the prompt (an empty one: no dialog can be shown and every request is
// cancelled); returns the previous one.
TPrgPasswordPrompt PrgSetPasswordPrompt(TPrgPasswordPrompt prompt);

// Forgets the attempts and the current password (a fresh program run; tests).
void PrgResetLoginState();
