#include "device/ui/wait_comms_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "device/device_strings.h"
#include "kelvane/kelvane.h"
#include "profile/ui/dialog_owner.h"

TWaitCommsForm::TWaitCommsForm(QWidget* owner, int port)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      port_(port),
      label_(new QLabel(rsd_text::kWaitForLink, this)),
      timer_(new QTimer(this)) {
    setModal(true);
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    label_->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    setFixedSize(360, 90);
    timer_->setInterval(1);
    timer_->setSingleShot(false);
    connect(timer_, &QTimer::timeout, this, &TWaitCommsForm::CommsTimerTimer);
    FormCreate();
}

void TWaitCommsForm::FormCreate() {
    setWindowTitle(QApplication::applicationDisplayName());
    shownFor_.start();
    timer_->start();
}

bool TWaitCommsForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == label_ && event->type() == QEvent::Paint) textPainted_ = true;
    return QDialog::eventFilter(watched, event);
}

void TWaitCommsForm::CommsTimerTimer() {
    // The library call holds the GUI thread until the link is made, and no window is
    // painted meanwhile: the link waits until this window shows its text (the timer
    // fires again until then), and the painted window reaches the screen first. A window
    // that is never painted (hidden under another) holds the link back two seconds at
    // most.
    if (!textPainted_ && shownFor_.elapsed() < kLongestPaintWaitMs) return;
    timer_->stop();  // the link is created exactly once
    QGuiApplication::sync();
    status_ = IFlCreateLink(port_);
    done_ = true;
    done(QDialog::Accepted);
}

int TWaitCommsForm::ShowModal() {
    if (screen()) move(screen()->availableGeometry().center() - rect().center());
    exec();
    return status_;
}

void TWaitCommsForm::closeEvent(QCloseEvent* event) {
    if (done_) {
        event->accept();
    } else {
        event->ignore();
    }
}

void TWaitCommsForm::reject() {
    if (done_) QDialog::reject();  // Escape does nothing while the link is being made
}

int RsdWaitWindowLinkWaiter::createLink(int port) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() {
            QApplication::restoreOverrideCursor();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible()) w->repaint();
        }
    } restore;
    auto form = std::make_unique<TWaitCommsForm>(RuvoDialogOwner(), port);
    return form->ShowModal();
}

void RsdInstallWaitWindow() {
    static RsdWaitWindowLinkWaiter waiter;
    RsdSetLinkWaiter(&waiter);
}
