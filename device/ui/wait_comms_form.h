#pragma once
// The wait window of the link set-up: a small modal window that tells the user to wait
// while it creates the link to the radio system from a 1 ms timer, once it shows its text,
// then closes with the status of the link creation. The user cannot close it.

#include <QDialog>
#include <QElapsedTimer>

#include "device/device_access.h"

class QLabel;
class QTimer;

class TWaitCommsForm : public QDialog {
    Q_OBJECT
  public:
    TWaitCommsForm(QWidget* owner, int port);
    // Shows the window modally; returns the status of the link creation (-1 when the
    // timer never ran).
    int ShowModal();
    int status() const { return status_; }
    // Whether the window has painted its text (the link is created only then).
    bool TextPainted() const { return textPainted_; }
    QLabel* label() const { return label_; }
    QTimer* CommsTimer() const { return timer_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FormCreate();
    void CommsTimerTimer();

    int port_;
    int status_ = -1;
    bool done_ = false;
    bool textPainted_ = false;
    QElapsedTimer shownFor_;
    static constexpr qint64 kLongestPaintWaitMs = 2000;
    QLabel* label_;
    QTimer* timer_;
};

// Creates the link through the wait window: the hourglass cursor while it runs, then the
// open windows repainted.
class RsdWaitWindowLinkWaiter : public RsdLinkWaiter {
  public:
    int createLink(int port) override;
};

// Makes the device-access layer open links through the wait window.
void RsdInstallWaitWindow();
