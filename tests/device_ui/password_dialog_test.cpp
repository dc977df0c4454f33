// The administrator password dialog, driven offscreen as a user would, alone and inside
// the login against the simulated radio.
#include "device/ui/password_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "../device/sim_fixture.h"
#include "device/admin_login.h"
#include "device/main_window_callbacks.h"
#include "device_ui_support.h"
#include "profile/settings.h"

namespace {

// Each test starts and ends with default options, no login state, no password prompt hook and no
// terminate request, so no test inherits an attempt count or an installed dialog from another.
class PasswordDialogTest : public SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        DeviceUiApp();
        OptSetDefaults();
        PrgResetLoginState();
        ResetApplicationTerminate();
    }
    void TearDown() override {
        // Clears the password prompt that PrgInstallPasswordDialog sets, so later tests do not
        // open the dialog.
        PrgSetPasswordPrompt({});
        PrgResetLoginState();
        ResetApplicationTerminate();
        // Puts back a default-constructed set of main-window callbacks in place of any a test
        // replaced.
        RuvoMainCallbacks() = TQuorvMainCallbacks();
        SimTest::TearDown();
    }
    // A step that types the text and presses OK, noting the attempt label.
    ScriptedDialogs::Step type(const QString& text) {
        // The label is read before typing, so labels holds what each dialog showed when it opened;
        // the dynamic_cast on a reference throws std::bad_cast if another kind of dialog is shown.
        return [this, text](QDialog& dialog) {
            auto& d = dynamic_cast<TPasswordDlg&>(dialog);
            labels << d.AttemptLabel()->text();
            QTest::keyClicks(d.PasswordEdit(), text);
            QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        };
    }
    // Attempt labels in the order the dialogs appeared, filled by the steps from type().
    QStringList labels;
    // Scripted answers to message boxes; the boxes it records are checked after a failed login.
    ScriptedPrompts prompts;
};

TEST_F(PasswordDialogTest, LooksAsItShould) {
    TPasswordDlg dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Password Dialog"));
    EXPECT_TRUE(dialog.isModal());
    EXPECT_NE(dialog.findChild<QLabel*>(), nullptr);
    bool prompt = false;
    for (QLabel* l : dialog.findChildren<QLabel*>())
        if (l->text() == QStringLiteral("Enter Admin password:")) prompt = true;
    EXPECT_TRUE(prompt);
    EXPECT_EQ(dialog.Attempt(), 0);
    EXPECT_TRUE(dialog.AttemptLabel()->text().isEmpty());
    // Tested as a bit in the alignment mask, so other flags may be set alongside right alignment.
    EXPECT_TRUE(dialog.AttemptLabel()->alignment() & Qt::AlignRight);
    // This ten-character limit is what cuts the thirteen letters in
    // OkStoresTheTextAndCancelDoesNot to ten.
    EXPECT_EQ(dialog.PasswordEdit()->maxLength(), 10);
    EXPECT_EQ(dialog.PasswordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(dialog.OkButton()->isDefault());
    EXPECT_EQ(dialog.OkButton()->text(), QStringLiteral("OK"));
    EXPECT_EQ(dialog.CancelButton()->text(), QStringLiteral("Cancel"));
    const QRect screen = dialog.screen()->availableGeometry();
    // The dialog counts as centred when its centre is within 10 pixels, by Manhattan distance, of
    // the centre of the available screen area.
    EXPECT_LE((dialog.geometry().center() - screen.center()).manhattanLength(), 10);
}

TEST_F(PasswordDialogTest, TheAttemptLabel) {
    struct Case {
        int attempt;
        const char* text;
    };
    TPasswordDlg dialog;
    // Only 1, 2 and 3 have their own texts; 4, 0 and -1 all give "(error)". The last case goes
    // back to 1 after an error, so the label must be rewritten when the number changes.
    for (const Case& c : {Case{1, "(first attempt)"}, Case{2, "(second attempt)"},
                          Case{3, "(last attempt)"}, Case{4, "(error)"}, Case{0, "(error)"},
                          Case{-1, "(error)"}, Case{1, "(first attempt)"}}) {
        dialog.SetAttempt(c.attempt);
        EXPECT_EQ(dialog.Attempt(), c.attempt);
        EXPECT_EQ(dialog.AttemptLabel()->text(), QString::fromLatin1(c.text)) << c.attempt;
    }
    // The same number again leaves the label alone.
    dialog.AttemptLabel()->setText(QStringLiteral("x"));
    // With the label overwritten by hand, SetAttempt(1) at the current attempt 1 leaves "x", which
    // shows it skips the update rather than writing the same text again.
    dialog.SetAttempt(1);
    EXPECT_EQ(dialog.AttemptLabel()->text(), QStringLiteral("x"));
}

TEST_F(PasswordDialogTest, OkStoresTheTextAndCancelDoesNot) {
    struct Case {
        QString typed;
        bool ok;
        QByteArray password;
    };
    // Ten asterisks come back as nine while nine stay nine; thirteen letters are cut to ten by the
    // edit's limit; Escape leaves the password empty.
    for (const Case& c : {Case{QStringLiteral("1234"), true, "1234"},
                          Case{QStringLiteral("**********"), true, "*********"},
                          Case{QStringLiteral("*********"), true, "*********"},
                          Case{QStringLiteral("abcdefghijklm"), true, "abcdefghij"},
                          Case{QStringLiteral("1234"), false, ""}}) {
        // A fresh dialog for each case, so no text carries over between cases.
        TPasswordDlg dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClicks(dialog.PasswordEdit(), c.typed);
        if (c.ok) {
            QTest::keyClick(dialog.PasswordEdit(), Qt::Key_Return);  // OK is the default
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        } else {
            QTest::keyClick(dialog.PasswordEdit(), Qt::Key_Escape);
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
        }
        // Return and Escape both close the dialog.
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.GetPassword(), c.password) << c.typed.toStdString();
    }
}

// The login asks through the dialog: the attempts shown, a right entry at the last attempt.
TEST_F(PasswordDialogTest, TheLoginAsksThroughTheDialog) {
    loadAndLink(QStringLiteral("program_checks_password.json"));
    PrgInstallPasswordDialog();
    ScriptedDialogs dialogs;
    // Two wrong entries, then the right one at the third showing; each step serves one showing of
    // the dialog.
    dialogs.steps = {type(QStringLiteral("one")), type(QStringLiteral("two")),
                     type(QStringLiteral("secret"))};
    EXPECT_EQ(PrgAdminLogin(), kPrgLoggedIn);
    EXPECT_EQ(labels,
              (QStringList{QStringLiteral("(first attempt)"), QStringLiteral("(second attempt)"),
                           QStringLiteral("(last attempt)")}));
    // The typed password must not reach the log.
    EXPECT_FALSE(log().contains("secret"));
}

TEST_F(PasswordDialogTest, AWrongLastEntryClosesTheProgram) {
    loadAndLink(QStringLiteral("mobile.json"));
    PrgInstallPasswordDialog();
    ScriptedDialogs dialogs;
    dialogs.steps = {type(QStringLiteral("a")), type(QStringLiteral("b")),
                     type(QStringLiteral("c")), type(QStringLiteral("1234"))};
    EXPECT_EQ(PrgAdminLogin(), kPrgLoginCancelled);
    EXPECT_EQ(dialogs.shown, 3);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_TRUE(prompts.boxes[0].text.startsWith(QStringLiteral("You have exceeded")));
    EXPECT_TRUE(ApplicationTerminateRequested());
}

TEST_F(PasswordDialogTest, TenAsterisksAreTriedAsNine) {
    loadAndLink(QStringLiteral("program_checks_password.json"));
    // The transceiver's password is nine asterisks.
    TRSdIFbBkProcIntrfce_cls::RsdSetBkInstData(0x3FE00015, 6, false, "Password Admin\x04*********",
                                               0x44);
    PrgInstallPasswordDialog();
    ScriptedDialogs dialogs;
    // The ten typed asterisks match the nine stored, so a single showing logs in.
    dialogs.steps = {type(QStringLiteral("**********"))};
    EXPECT_EQ(PrgAdminLogin(), kPrgLoggedIn);
    EXPECT_EQ(dialogs.shown, 1);
}

TEST_F(PasswordDialogTest, CancelInTheDialogCancelsTheLogin) {
    loadAndLink(QStringLiteral("mobile.json"));
    PrgInstallPasswordDialog();
    ScriptedDialogs dialogs;
    // Only Cancel is clicked: the login returns cancelled and the attempt counter stays at zero.
    dialogs.steps = {[](QDialog& d) {
        QTest::mouseClick(dynamic_cast<TPasswordDlg&>(d).CancelButton(), Qt::LeftButton);
    }};
    EXPECT_EQ(PrgAdminLogin(), kPrgLoginCancelled);
    EXPECT_EQ(PrgLoginAttempts, 0);
}

}  // namespace
