// The help window: topics by context from the built-in pages or the installation's own,
// one window for all requests, F1 on a focused control, and the Preferences dialog's Help.
#include "profile/ui/help_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

#include "../support/test_env.h"
#include "profile/help_contexts.h"
#include "profile/settings.h"
#include "profile/ui/options_form.h"
#include "ui_test_support.h"

namespace {

// Counts the visible top-level help windows; a help window that has been closed is hidden, so it
// no longer counts even before it is deleted.
int helpWindowCount() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<THelpWindow*>(w) && w->isVisible()) ++n;
    return n;
}

// SetUp calls RuvoInstallHelp before every test; TearDown closes help and runs the deferred
// deletes, so no help window survives into the next test.
class HelpWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { RuvoInstallHelp(); }
    void TearDown() override {
        SyxCloseHelp();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The dialog needs port services; a single port whose probe always answers keeps the probe
    // from touching real devices.
    std::unique_ptr<TOptionsForm> preferences() {
        TOptionsFormServices services;
        services.listPorts = [] { return QList<TSerialPortInfo>{{1, "/dev/ttyS0"}}; };
        services.probePort = [](const TSerialPortInfo&) { return true; };
        auto form = std::make_unique<TOptionsForm>(nullptr, services);
        form->show();
        return form;
    }
    TestEnvironment env;
    RecordingPrompts prompts;
};

// Each context number maps to a built-in page and, for some, an anchor within it; an unknown
// number such as 99999 falls back to the contents page.
TEST_F(HelpWindowTest, TopicsOfContextsInOneWindow) {
    struct {
        int context;
        const char* url;
        const char* title;
    } cases[] = {
        {hcSerialPort, "qrc:/help/preferences.html#communications", "Preferences"},
        {hcNetworkPrivacyPassword, "qrc:/help/networks.html#privacy", "Network List"},
        {hcContents, "qrc:/help/index.html", "Ruvo help"},
        {99999, "qrc:/help/index.html", "Ruvo help"},
    };
    THelpWindow* first = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.context);
        ASSERT_TRUE(THlpHelp_cls::ShowTopic(QString(), c.context));
        THelpWindow* w = RuvoHelpWindow();
        ASSERT_NE(w, nullptr);
        if (!first) first = w;
        EXPECT_EQ(w, first);  // a second request brings the open window forward
        EXPECT_EQ(helpWindowCount(), 1);
        EXPECT_EQ(w->source().toString(), QString::fromLatin1(c.url));
        EXPECT_EQ(w->document()->metaInformation(QTextDocument::DocumentTitle),
                  QString::fromLatin1(c.title));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Tessra System Programmer"));
    }
    // SyxCloseHelp leaves the window to a deferred delete, so posted deletes are run before
    // checking that it is gone.
    SyxCloseHelp();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(RuvoHelpWindow(), nullptr);
    EXPECT_EQ(helpWindowCount(), 0);
    EXPECT_TRUE(SyxShowHelp(QString()));  // closed: a new window opens
    ASSERT_NE(RuvoHelpWindow(), nullptr);
    EXPECT_EQ(helpWindowCount(), 1);
}

// A page under the installation's help folder is used instead of the built-in page of the same
// name, with the anchor kept; its title comes from the file written here.
TEST_F(HelpWindowTest, TheInstallationsOwnPagesComeFirst) {
    const QString root = env.file(QStringLiteral("install/"));
    QDir().mkpath(root + "help");
    QFile page(root + "help/preferences.html");
    page.open(QIODevice::WriteOnly);
    page.write(
        "<html><head><title>Site preferences</title></head><body><a "
        "name=\"lists\"></a>Lists</body></html>");
    page.close();
    // hcPrefListProcessing maps to preferences.html, anchor lists, which the page written above
    // provides.
    THlpHelp_cls::ShowTopic(root, hcPrefListProcessing);
    QUrl expected = QUrl::fromLocalFile(root + "help/preferences.html");
    expected.setFragment(QStringLiteral("lists"));
    EXPECT_EQ(RuvoHelpWindow()->source(), expected);
    EXPECT_EQ(RuvoHelpWindow()->document()->metaInformation(QTextDocument::DocumentTitle),
              QStringLiteral("Site preferences"));
    THlpHelp_cls::ShowTopic(root, hcChannels);  // a page the installation lacks: the built-in one
    EXPECT_EQ(RuvoHelpWindow()->source().toString(), QStringLiteral("qrc:/help/channels.html"));
}

// F1 shows the topic of whichever control has focus: the port box gives the communications anchor,
// while the OK button gives the preferences page with no anchor, and both requests use one window.
TEST_F(HelpWindowTest, F1ShowsTheTopicOfTheFocusedControl) {
    auto form = preferences();
    QComboBox* port = form->findChild<QComboBox*>(QStringLiteral("OptSerialPort_ComboBox"));
    ASSERT_NE(port, nullptr);
    port->setFocus();
    QTest::keyClick(port, Qt::Key_F1);
    ASSERT_NE(RuvoHelpWindow(), nullptr);
    EXPECT_EQ(RuvoHelpWindow()->source().toString(),
              QStringLiteral("qrc:/help/preferences.html#communications"));
    EXPECT_TRUE(form->isVisible());  // the key went to help, not to the dialog

    QPushButton* ok = form->findChild<QPushButton*>(QStringLiteral("OptOk_BitBtn"));
    QTest::keyClick(ok, Qt::Key_F1);
    EXPECT_EQ(RuvoHelpWindow()->source().toString(), QStringLiteral("qrc:/help/preferences.html"));
    EXPECT_EQ(helpWindowCount(), 1);
}

// The dialog's Help button opens the contents page, not a topic of the dialog, and leaves the
// dialog open.
TEST_F(HelpWindowTest, ThePreferencesHelpButtonShowsTheContents) {
    auto form = preferences();
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("OptHelp_BitBtn")),
                      Qt::LeftButton);
    ASSERT_NE(RuvoHelpWindow(), nullptr);
    EXPECT_EQ(RuvoHelpWindow()->source().toString(), QStringLiteral("qrc:/help/index.html"));
    EXPECT_TRUE(form->isVisible());
}

// A request while the window is minimised restores it and loads the new page in it instead of
// opening another window.
TEST_F(HelpWindowTest, AMinimisedWindowIsRestored) {
    THlpHelp_cls::ShowTopic(QString(), hcModes);
    THelpWindow* w = RuvoHelpWindow();
    w->showMinimized();
    THlpHelp_cls::ShowTopic(QString(), hcKeypad);
    EXPECT_EQ(RuvoHelpWindow(), w);
    EXPECT_FALSE(w->isMinimized());
    EXPECT_EQ(w->source().toString(), QStringLiteral("qrc:/help/keypad.html"));
}

}  // namespace
