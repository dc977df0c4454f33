// The wait window of the link set-up, driven offscreen.
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "../device/sim_fixture.h"
#include "device/ui/wait_comms_form.h"
#include "device_ui_support.h"

namespace {

class WaitWindow : public SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        DeviceUiApp();
        QApplication::setApplicationDisplayName(QStringLiteral("Ruvo"));
    }
    void TearDown() override {
        RsdSetLinkWaiter(nullptr);
        SimTest::TearDown();
    }
};

TEST_F(WaitWindow, CreatesTheLinkOnceFromItsTimerAndClosesWithTheStatus) {
    load(QStringLiteral("mobile.json"));
    TWaitCommsForm form(nullptr, 0);
    EXPECT_EQ(form.status(), -1);
    EXPECT_EQ(form.label()->text(), QStringLiteral("Please wait while the communication link with "
                                                   "the transceiver is being established..."));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Ruvo"));
    EXPECT_TRUE(form.CommsTimer()->isActive());
    EXPECT_EQ(form.CommsTimer()->interval(), 1);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(form.ShowModal(), 0);
    EXPECT_FALSE(form.CommsTimer()->isActive());
    EXPECT_EQ(journalCount("IFlCreateLink"), 1);
}

TEST_F(WaitWindow, CreatesTheLinkOnlyOnceItShowsItsText) {
    load(QStringLiteral("mobile.json"));
    TWaitCommsForm form(nullptr, 0);
    // Its timer runs while the window is not on the screen yet: no link is made.
    for (int i = 0; i < 10; ++i) {
        QThread::msleep(2);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(form.CommsTimer()->isActive());
    EXPECT_EQ(form.status(), -1);
    EXPECT_EQ(journalCount("IFlCreateLink"), 0);
    // Shown, the window paints its text and caption before the link is made.
    class PaintWatch : public QObject {
      public:
        explicit PaintWatch(TWaitCommsForm& f) : form(f) { f.label()->installEventFilter(this); }
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                statusAtPaint << form.status() << (form.windowTitle() == QLatin1String("Ruvo"));
            return false;
        }
        TWaitCommsForm& form;
        QList<int> statusAtPaint;
    } watch(form);
    EXPECT_EQ(form.ShowModal(), 0);
    EXPECT_TRUE(form.TextPainted());
    ASSERT_GE(watch.statusAtPaint.size(), 2);
    EXPECT_EQ(watch.statusAtPaint[0], -1);  // the link was not made yet
    EXPECT_EQ(watch.statusAtPaint[1], 1);   // with its caption
    EXPECT_EQ(journalCount("IFlCreateLink"), 1);
}

TEST_F(WaitWindow, TheUserCannotCloseIt) {
    load(QStringLiteral("mobile.json"));
    TWaitCommsForm form(nullptr, 0);
    form.CommsTimer()->stop();  // hold the link creation back while the user tries
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::keyClick(&form, Qt::Key_Escape);
    form.close();
    EXPECT_TRUE(form.isVisible());
    form.CommsTimer()->start();
    EXPECT_EQ(form.ShowModal(), 0);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(WaitWindow, TheLayerOpensLinksThroughTheWindow) {
    load(QStringLiteral("mobile.json"));
    RsdInstallWaitWindow();
    bool sawWindow = false;
    bool busy = false;
    // Look at the window while it is up (its timer has not run yet).
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TWaitCommsForm*>(w) && w->isVisible()) sawWindow = true;
        busy = RsdSynchroniser().IsBusy();
    });
    EXPECT_EQ(TRSdIFlTessraLinkCntrl_cls::RsdCreateLink(0), 0);
    EXPECT_TRUE(sawWindow);
    EXPECT_TRUE(busy);
    EXPECT_FALSE(RsdSynchroniser().IsBusy());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // A link that cannot be made comes back as its status.
    EXPECT_EQ(TRSdIFlTessraLinkCntrl_cls::RsdCreateLink(1), KLV_NO_ANSWER);
    EXPECT_TRUE(log().contains("RsdCreateLink failed  returned status:-1004"));
}

}  // namespace
