/*
 * Keeps one function-static set of main-window hooks and forwards each call to its hook, or uses a
 * default when the hook is empty: false, an empty password, doing nothing, or requesting
 * termination.
 */
#include "device/main_window_callbacks.h"

#include "profile/prompts.h"

TQuorvMainCallbacks& RuvoMainCallbacks() {
    static TQuorvMainCallbacks callbacks;
    return callbacks;
}

bool MainAdminVerified() {
    // Bound by reference, so the std::function is not copied on each call.
    const auto& hook = RuvoMainCallbacks().AdminVerified;
    return hook ? hook() : false;
}

void MainSetAdminVerified(bool value) {
    if (const auto& hook = RuvoMainCallbacks().SetAdminVerified) hook(value);
}

QByteArray MainAdminPassword() {
    const auto& hook = RuvoMainCallbacks().AdminPassword;
    return hook ? hook() : QByteArray();
}

void MainSetAdminPassword(const QByteArray& password) {
    if (const auto& hook = RuvoMainCallbacks().SetAdminPassword) hook(password);
}

void MainCloseProgram() {
    if (const auto& hook = RuvoMainCallbacks().CloseProgram) {
        hook();
    } else {
        RequestApplicationTerminate();
    }
}
