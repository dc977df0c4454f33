// The splash: shown without the bitmap when it is missing, closed by its timer or a click,
// kept longer while the mouse is pressed on it; About shows it for five seconds.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QTimer>

#include "shell/main_window.h"
#include "shell/splash_screen.h"
#include "shell_test_support.h"

namespace {

// Checks the splash layout when no bitmap is present: the window size, the version text and where
// it sits, and that it stays on top.
TEST(Splash, MissingBitmapShowsTheTextsAlone) {
    ShellApp();
    TestEnvironment env;
    TSplashScreen splash;
    EXPECT_FALSE(splash.HasBitmap());  // the build installs no splash bitmap
    EXPECT_EQ(splash.size(), QSize(527, 308));
    EXPECT_EQ(splash.VersionLabel()->text(), QStringLiteral("Version 5.18"));
    EXPECT_EQ(splash.VersionLabel()->pos(), QPoint(19, 280));
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(Splash, TimerClosesTheModalSplash) {
    ShellApp();
    TestEnvironment env;
    ModalScript dialogs;
    bool closedByTimer = false;
    dialogs.steps << [&](QDialog& d) {
        auto& splash = dynamic_cast<TSplashScreen&>(d);
        EXPECT_EQ(splash.Timer()->interval(), 50);
        // Waits up to 2 seconds for the 50 ms timer to close the splash. A result of Accepted
        // shows the timer closed it, not the runner's fallback reject.
        QTRY_VERIFY_WITH_TIMEOUT(!splash.isVisible(), 2000);
        closedByTimer = splash.result() == QDialog::Accepted;
    };
    SplashShow(50, true);
    EXPECT_TRUE(closedByTimer);
    // The global SplashScreen pointer outlives the modal run and is cleared only by SplashClose.
    ASSERT_NE(SplashScreen, nullptr);
    SplashClose();
    EXPECT_EQ(SplashScreen, nullptr);
}

TEST(Splash, ClickClosesAndPressingHoldsItLonger) {
    ShellApp();
    TestEnvironment env;
    ModalScript dialogs;
    int held = 0;
    bool visibleAfterPress = false;
    dialogs.steps << [&](QDialog& d) {
        auto& splash = dynamic_cast<TSplashScreen&>(d);
        // Pressing on the picture raises the timer to 30000 ms and keeps the splash open; the
        // release completes the click, which closes it.
        QTest::mousePress(splash.Picture(), Qt::LeftButton);
        held = splash.Timer()->interval();
        visibleAfterPress = splash.isVisible();
        QTest::mouseRelease(splash.Picture(), Qt::LeftButton);
    };
    SplashShow(5000, false);
    EXPECT_EQ(held, 30000);
    EXPECT_TRUE(visibleAfterPress);
    // Once the step returns, the click has hidden the splash, but it still exists until
    // SplashClose.
    EXPECT_FALSE(SplashScreen->isVisible());
    SplashClose();
}

TEST(Splash, ModelessSplashWhileTheStartProfileOpens) {
    ShellApp();
    TestEnvironment env;
    ModalScript dialogs;
    // A zero interval with true shows the splash modeless: no modal dialog runs, so no step is
    // used, and no timer runs.
    SplashShow(0, true);
    ASSERT_NE(SplashScreen, nullptr);
    EXPECT_TRUE(SplashScreen->isVisible());
    EXPECT_FALSE(SplashScreen->Timer()->isActive());
    EXPECT_TRUE(dialogs.shown.isEmpty());
    SplashClose();
    EXPECT_EQ(SplashScreen, nullptr);
}

TEST(Splash, AboutShowsItForFiveSecondsWithoutTheHourglass) {
    ShellSession s;
    ASSERT_TRUE(s.start());
    int interval = 0;
    bool hourglass = true;
    s.dialogs.steps << [&](QDialog& d) {
        auto& splash = dynamic_cast<TSplashScreen&>(d);
        interval = splash.Timer()->interval();
        // About must not show the hourglass; the step accepts the splash instead of waiting out
        // its 5000 ms.
        hourglass = splash.hourglass;
        d.accept();
    };
    s.trigger(QStringLiteral("About_Action"));
    EXPECT_EQ(interval, 5000);
    EXPECT_FALSE(hourglass);
    // When About's splash has closed, the global pointer is already reset.
    EXPECT_EQ(SplashScreen, nullptr);
}

}  // namespace
