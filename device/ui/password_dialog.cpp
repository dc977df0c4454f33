/*
 * Builds a small modal dialog with a prompt, an attempt label, a masked password edit and
 * OK/Cancel, and installs it as the login's password prompt. The prompt makes a fresh dialog for
 * each question, sets its attempt number, and shows it modally. On OK, accept copies the edit text
 * into password_, and GetPassword hands it out converted to Cp1252. On Cancel, the caller's
 * password buffer is left untouched.
 */
#include "device/ui/password_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "device/admin_login.h"
#include "device/device_strings.h"
#include "profile/prompts.h"
#include "profile/text.h"
#include "profile/ui/dialog_owner.h"
#include "profile/ui/modal_runner.h"

namespace {
constexpr int kPasswordMaxLength = 10;
}

TPasswordDlg::TPasswordDlg(QWidget* owner)
    : QDialog(owner),
      attemptLabel_(new QLabel(this)),
      edit_(new QLineEdit(this)),
      ok_(new QPushButton(rsd_text::kOk, this)),
      cancel_(new QPushButton(rsd_text::kCancel, this)) {
    setObjectName(QStringLiteral("PasswordDlg"));
    setModal(true);
    setWindowTitle(rsd_text::kPasswordCaption);
    auto* prompt = new QLabel(rsd_text::kEnterAdminPassword, this);
    attemptLabel_->setObjectName(QStringLiteral("AttemptLabel"));
    attemptLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit_->setObjectName(QStringLiteral("Password"));
    edit_->setMaxLength(kPasswordMaxLength);
    edit_->setEchoMode(QLineEdit::Password);
    edit_->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*"
    ok_->setObjectName(QStringLiteral("OKBtn"));
    ok_->setDefault(true);
    cancel_->setObjectName(QStringLiteral("CancelBtn"));
    connect(ok_, &QPushButton::clicked, this, &TPasswordDlg::accept);
    connect(cancel_, &QPushButton::clicked, this, &TPasswordDlg::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(prompt);
    top->addStretch();
    top->addWidget(attemptLabel_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(edit_);
    layout->addLayout(buttons);
}

void TPasswordDlg::SetAttempt(int attempt) {
    // attempt_ starts at 0, so the first call with any other number sets the label. A first call
    // with 0 returns at once and leaves the label empty.
    if (attempt == attempt_) return;
    attempt_ = attempt;
    switch (attempt) {
        case 1:
            attemptLabel_->setText(rsd_text::kFirstAttempt);
            break;
        case 2:
            attemptLabel_->setText(rsd_text::kSecondAttempt);
            break;
        case 3:
            attemptLabel_->setText(rsd_text::kLastAttempt);
            break;
        default:
            attemptLabel_->setText(rsd_text::kAttemptError);
            break;
    }
}

QByteArray TPasswordDlg::GetPassword() const {
    // The comparison is made on the QString before conversion, so only an exact ten-character
    // match is shortened.
    if (password_ == rsd_text::kTenAsterisks) return ruvo::stringToCp1252(password_.left(9));
    return ruvo::stringToCp1252(password_);
}

void TPasswordDlg::accept() {
    // The text is taken only on OK. A cancelled dialog keeps password_ empty.
    password_ = edit_->text();
    QDialog::accept();
}

void TPasswordDlg::showEvent(QShowEvent* event) {
    // Centres the dialog's rectangle on the available area before the base class shows it. With no
    // screen, the position is left as it was.
    if (screen()) move(screen()->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

void PrgInstallPasswordDialog() {
    PrgSetPasswordPrompt([](int attempt, QByteArray& password) {
        // Owned by the window that asks (the list dialog stays on top of the others), and
        // centred on the screen that holds it.
        TPasswordDlg dialog(RuvoDialogOwner());
        dialog.SetAttempt(attempt);
        // Cancel, Escape or closing the window all count as not accepted, and the caller's buffer
        // is not touched.
        if (RsdShowModal(dialog) != QDialog::Accepted) return int(mrCancel);
        // The password is written to the caller's buffer only after OK.
        password = dialog.GetPassword();
        return int(mrOk);
    });
}
