#pragma once
// The administrator password dialog of the login: a small modal dialog centred on the
// screen that asks for the password and shows which attempt this is. The login creates it
// for each question through the password prompt that PrgInstallPasswordDialog installs.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TPasswordDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TPasswordDlg(QWidget* owner = nullptr);
    // Shows the attempt: "(first attempt)" for 1, "(second attempt)" for 2, "(last
    // attempt)" for 3 and "(error)" for any other number; the same number again changes
    // nothing.
    void SetAttempt(int attempt);
    int Attempt() const { return attempt_; }
    // The password stored by OK; ten asterisks (the edit box's longest text made of the
    // character it shows) come back as nine.
    QByteArray GetPassword() const;

    QLineEdit* PasswordEdit() const { return edit_; }
    QLabel* AttemptLabel() const { return attemptLabel_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

    void accept() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    int attempt_ = 0;
    QString password_;
    QLabel* attemptLabel_;
    QLineEdit* edit_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

// Makes the administrator login ask through this dialog (shown with RsdShowModal).
void PrgInstallPasswordDialog();
