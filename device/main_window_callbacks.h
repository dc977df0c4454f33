#pragma once
// What the radio system access asks of the main window: its administrator flag and the
// administrator password it keeps for the program run, and closing the program. The main
// window installs these hooks when it is created; until then (and in tests that leave
// them empty) the flag reads false, the kept password empty, setting them does nothing,
// and closing the program requests the application's termination.

#include <QByteArray>
#include <functional>

struct TQuorvMainCallbacks {
    // The administrator flag: true once an administrator login succeeded.
    std::function<bool()> AdminVerified;
    // Writes the flag; false also clears the kept administrator password.
    std::function<void(bool value)> SetAdminVerified;
    // The administrator password the main window keeps (in memory only, never saved).
    std::function<QByteArray()> AdminPassword;
    std::function<void(const QByteArray& password)> SetAdminPassword;
    // Closes the program in order. Called when the running operation has given up (the
    // login attempts are exhausted); it must only request the close, which takes place
    // when control returns to the message loop.
    std::function<void()> CloseProgram;
};

// The hooks in use; empty members take the defaults above.
TQuorvMainCallbacks& RuvoMainCallbacks();

// The calls through the hooks, with their defaults.
bool MainAdminVerified();
void MainSetAdminVerified(bool value);
QByteArray MainAdminPassword();
void MainSetAdminPassword(const QByteArray& password);
void MainCloseProgram();
