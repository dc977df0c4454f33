/*
 * Provides the in-process test harness for the shell. At static initialisation it points
 * $XDG_RUNTIME_DIR at a private folder owned by the test run. ShellApp makes one QApplication that
 * lasts for the whole process. ModalScript replaces the program's modal runner so each modal
 * dialog is shown and then driven by a queued step. ShellSession builds on both: it writes
 * settings, then starts and shuts down a TRuvoEntry over the template data folder, and exposes the
 * main window, its actions and keyboard shortcuts to the tests.
 */
#include "shell_test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "device/ui/password_dialog.h"
#include "profile/settings.h"
#include "shell/main_window.h"

namespace {

// The runtime folder of the whole test run, made before any test changes $TMPDIR and
// removed when the run ends.
const QString gRuntime = [] {
    // The static QTemporaryDir lives until the process exits and deletes the folder then.
    // Owner-only permissions are set because XDG_RUNTIME_DIR is expected to be private to its
    // user.
    static QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    return dir.path();
}();

}  // namespace

QApplication& ShellApp() {
    (void)gRuntime;
    static int argc = 1;
    static char name[] = "test_shell";
    static char* argv[] = {name, nullptr};
    // Built once through a static lambda and never deleted. Quitting on the last window closed is
    // turned off so that closing every window in one test does not make the application quit for
    // the tests that follow.
    static QApplication* instance = [] {
        auto* app = new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        return app;
    }();
    return *instance;
}

QString ShellRuntimeFolder() {
    ShellApp();
    return qEnvironmentVariable("XDG_RUNTIME_DIR");
}

ModalScript::ModalScript() {
    // The previous runner is stored so the destructor can put it back. While this object lives,
    // every modal dialog passes through this lambda.
    previous_ = RsdSetModalRunner([this](QDialog& dialog) {
        shown << dialog.objectName();
        QPointer<QWidget> before = QApplication::activeWindow();
        // The result is preset to Rejected so a dialog that a step closes without choosing a
        // result reports a cancel.
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        (void)QTest::qWaitForWindowExposed(&dialog);
        QApplication::setActiveWindow(&dialog);
        auto* password = qobject_cast<TPasswordDlg*>(&dialog);
        // The password dialog is filled in and confirmed without using up a step, so steps queued
        // for later dialogs keep their order.
        if (password && !adminPassword.isEmpty()) {
            QTest::keyClicks(password->PasswordEdit(), adminPassword);
            QTest::mouseClick(password->OkButton(), Qt::LeftButton);
        } else if (steps.isEmpty()) {
            dialog.reject();
        } else {
            // Steps are taken strictly first in, first out. A dialog that opens from inside a step
            // (for example, the print dialog opening while a button click is still being handled)
            // takes the next step in the queue.
            steps.takeFirst()(dialog);
        }
        if (dialog.isVisible()) dialog.reject();  // a step that left it open cancels it
        // Restores the window that was active before, but only if it still exists; QPointer
        // becomes null once that widget is deleted.
        if (before) QApplication::setActiveWindow(before);
        return dialog.result();
    });
}

ModalScript::~ModalScript() {
    RsdSetModalRunner(previous_);
}

ShellSession::ShellSession() {
    ShellApp();
}

ShellSession::~ShellSession() {
    shutDown();
}

QString ShellSession::dataRoot() const {
    return OptGetDataDir();
}

void ShellSession::writeSettings(const QStringList& lines) {
    QDir().mkpath(dataRoot());
    QFile f(settingsFile());
    // The lines are joined with CR LF and end with one, so {"[A]","B=1"} is written as
    // "[A]\r\nB=1\r\n". If the file cannot be opened, nothing is written and no error is reported.
    if (f.open(QIODevice::WriteOnly)) f.write(lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
}

bool ShellSession::start(const QStringList& arguments, bool startProfile,
                         const QString& dataFolder) {
    TRuvoEntryOptions options;
    options.arguments = arguments;
    // An empty dataFolder falls back to the template data folder of the build.
    options.dataFolder = dataFolder.isEmpty() ? TemplateDataFolder() : dataFolder;
    options.openStartProfile = startProfile;
    entry = std::make_unique<TRuvoEntry>(options);
    return entry->StartUp();
}

void ShellSession::shutDown() {
    // Returns early when no entry exists, so an explicit shutDown followed by the destructor shuts
    // down only once.
    if (!entry) return;
    entry->ShutDown();
    entry.reset();
}

TQuorvMain_Form& ShellSession::main() const {
    return *entry->MainWindow();
}

QAction* ShellSession::action(const QString& name) const {
    return main().ActionNamed(name);
}

void ShellSession::shortcut(Qt::Key key) {
    QApplication::setActiveWindow(&main());
    QTest::keyClick(&main(), key, Qt::ControlModifier);
}

void ShellSession::trigger(const QString& name) {
    QAction* a = action(name);
    // A missing or disabled action is skipped, just as its menu item could not be chosen.
    if (a && a->isEnabled()) a->trigger();
}

void ClickRadio(QWidget* button) {
    // Clicks 8 pixels from the left edge at half the height, which lands on the indicator instead
    // of the middle of the label.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

void ClickButton(QWidget& dialog, const QString& objectName) {
    auto* button = dialog.findChild<QAbstractButton*>(objectName);
    // A button that is not found is ignored without any failure.
    if (button) QTest::mouseClick(button, Qt::LeftButton);
}
