#include "shell/engine_bridge.h"

#include "profile/errors.h"

namespace {

[[noreturn]] void noEngine() {
    throw RuvoGeneralError(QStringLiteral("This build of the program has no programming engine."));
}

}  // namespace

void ShellConnectAndIdentify(int mode) {
    (void)mode;
    noEngine();
}

bool ShellRunObjectExists() { return false; }

bool ShellSaveProfile(int mode) {
    (void)mode;
    noEngine();
}

void ShellRunOpen() { noEngine(); }

int ShellTransceiverNumber() { return -1; }

void ShellUniformRun(int mode) {
    (void)mode;
    noEngine();
}

void ShellInstallEngineHooks(TQuorvMain_Form* window) { (void)window; }

void ShellRemoveEngineHooks() {}
