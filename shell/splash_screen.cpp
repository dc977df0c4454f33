/*
 * Builds and manages the single splash window held in the global SplashScreen. SplashShow replaces
 * any earlier splash and then either shows it modelessly or starts its single-shot timer and runs
 * it modally. The timer, a click released on the window, or SplashClose ends it. The picture label
 * fills the window and its mouse events go through the dialog's event filter, while the version
 * and notice labels sit above it.
 */
#include "shell/splash_screen.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>

#include "profile/db_services.h"
#include "profile/help_contexts.h"
#include "profile/settings.h"
#include "profile/ui/modal_runner.h"
#include "shell/shell_strings.h"

// Cleared by SplashClose and by the destructor, so it is never left pointing at a deleted splash.
TSplashScreen* SplashScreen = nullptr;

namespace {

constexpr int kWidth = 527;
constexpr int kHeight = 308;
constexpr int kHoldMs = 30000;

}  // namespace

QString TSplashScreen::BitmapPath() {
    QString folder = TGdbDBCommonServices::SharedDataFolder();
    // The text is appended straight to OptGetExeDir(); no separator is added here.
    if (folder.isEmpty()) folder = OptGetExeDir() + QStringLiteral("Data");
    return folder + QLatin1Char('/') + shell_text::kSplashFile;
}

TSplashScreen::TSplashScreen(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog) {
    setObjectName(QStringLiteral("SplashScreen"));
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x1f, 0x2d, 0x4a));
    setPalette(pal);

    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("Picture"));
    picture_->setGeometry(0, 0, kWidth, kHeight);
    picture_->setScaledContents(true);
    // The dialog filters the label's events, since the label covers the whole window.
    picture_->installEventFilter(this);
    QPixmap bitmap;
    // The existence check keeps a missing file away from load; either failure falls back to the
    // text.
    if (QFileInfo(BitmapPath()).isFile() && bitmap.load(BitmapPath())) {
        picture_->setPixmap(bitmap);
        hasBitmap_ = true;
    } else {
        // No picture: the program's name stands in its place.
        picture_->setText(shell_text::kApplicationTitle);
        picture_->setAlignment(Qt::AlignCenter);
        QFont big = picture_->font();
        big.setPointSize(36);
        big.setBold(true);
        picture_->setFont(big);
        picture_->setStyleSheet(QStringLiteral("color: white;"));
    }

    // Created after the picture, so these labels stack above it.
    version_ = new QLabel(shell_text::kVersion, this);
    version_->setObjectName(QStringLiteral("VersionLabel"));
    version_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    version_->adjustSize();
    version_->move(19, 280);

    notice_ = new QLabel(shell_text::kLegalNotice, this);
    notice_->setObjectName(QStringLiteral("NoticeLabel"));
    notice_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    notice_->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    notice_->adjustSize();
    // Puts the notice's right and bottom edges 8 pixels in from the window's.
    notice_->move(kWidth - notice_->width() - 8, kHeight - notice_->height() - 8);

    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &TSplashScreen::TimerTimer);
    THlpHelp_cls::AssignHelpContexts(this);
}

TSplashScreen::~TSplashScreen() {
    // SplashClose clears the global first, so this matters only for a splash deleted some other
    // way.
    if (SplashScreen == this) SplashScreen = nullptr;
}

void TSplashScreen::TimerTimer() {
    timer_->stop();
    accept();
    // Lets the close be processed before control returns to the caller.
    QCoreApplication::processEvents();
}

void TSplashScreen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the picture gets the wait cursor; since it fills the window, that covers it.
    if (hourglass) picture_->setCursor(Qt::WaitCursor);
    repaint();
}

bool TSplashScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picture_) {
        if (event->type() == QEvent::MouseButtonPress) {
            // Holding the mouse on the picture keeps the splash up a while longer.
            if (timer_->isActive()) timer_->start(kHoldMs);
            return false;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (picture_->rect().contains(mouse->position().toPoint())) accept();
            // Consumed here so the release is handled once; a release outside the picture leaves
            // the splash open.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSplashScreen::mouseReleaseEvent(QMouseEvent* event) {
    // Handles releases that reach the dialog itself rather than the picture.
    if (rect().contains(event->position().toPoint())) accept();
}

void SplashShow(int milliseconds, bool hourglass) {
    SplashClose();
    SplashScreen = new TSplashScreen;
    SplashScreen->hourglass = hourglass;
    // Zero or negative: no timer is started, so only SplashClose ends it; processEvents gets it
    // painted before returning.
    if (milliseconds <= 0) {
        SplashScreen->show();
        QCoreApplication::processEvents();
        return;
    }
    // Started before the modal run so the timeout can end it.
    SplashScreen->Timer()->start(milliseconds);
    RsdShowModal(*SplashScreen);
}

void SplashClose() {
    if (!SplashScreen) return;
    TSplashScreen* splash = SplashScreen;
    SplashScreen = nullptr;
    splash->close();
    delete splash;
}
