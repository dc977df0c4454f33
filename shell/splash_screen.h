#pragma once
// TSplashScreen: the picture window shown at start-up and by Help > About: the splash
// bitmap with the program's version and a one-line legal notice. It closes itself after
// the time given or on a click; pressing the mouse on the picture keeps it 30 seconds
// more. It can also stay up without a time limit while the start profile opens.
//
// The bitmap is "ruvo_splash.bmp" in the program's Data folder; without a readable
// bitmap the window shows the texts on a plain background.

#include <QDialog>

class QLabel;
class QTimer;

class TSplashScreen : public QDialog {
    Q_OBJECT
  public:
    explicit TSplashScreen(QWidget* parent = nullptr);
    ~TSplashScreen() override;

    // The hourglass flag given to SplashShow.
    bool hourglass = false;
    QTimer* Timer() const { return timer_; }
    QLabel* Picture() const { return picture_; }
    QLabel* VersionLabel() const { return version_; }
    bool HasBitmap() const { return hasBitmap_; }

    // The bitmap's path.
    static QString BitmapPath();

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void TimerTimer();

    QLabel* picture_;
    QLabel* version_;
    QLabel* notice_;
    QTimer* timer_;
    bool hasBitmap_ = false;
};

// The splash now shown, or null.
extern TSplashScreen* SplashScreen;

// Creates the splash. With milliseconds of 0 or less it is shown modelessly and the call
// returns at once; otherwise it is shown modally until its timer (or a click) closes it.
void SplashShow(int milliseconds, bool hourglass);
// Closes and frees the splash when one is shown.
void SplashClose();
