/*
 * Keeps one QApplication for the whole test process and, while a ScriptedDialogs object lives,
 * installs a modal runner that shows each dialog, hands it to the next scripted step and returns
 * its result.
 */
#include "device_ui_support.h"

#include <QTest>

QApplication& DeviceUiApp() {
    static int argc = 1;
    static char name[] = "test_device_ui";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

ScriptedDialogs::ScriptedDialogs() {
    previous_ = RsdSetModalRunner([this](QDialog& dialog) {
        ++shown;
        dialog.show();
        (void)QTest::qWaitForWindowExposed(&dialog);
        if (steps.isEmpty()) {
            dialog.reject();
        } else {
            steps.takeFirst()(dialog);
        }
        if (dialog.isVisible()) dialog.reject();  // a step that left it open cancels it
        return dialog.result();
    });
}

ScriptedDialogs::~ScriptedDialogs() {
    // Puts back the runner that was active at construction.
    RsdSetModalRunner(previous_);
}
