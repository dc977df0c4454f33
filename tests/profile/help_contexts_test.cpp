// Help contexts: assignment by form and control names, inheritance from parents, the help
// key, long hints, a topic page with its anchor for every context in use, and the page on
// editing lists telling how an entry is added.
#include "profile/help_contexts.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QObject>

#include "../support/test_env.h"
#include "profile/main_window_hooks.h"

namespace {

// Creates a child QObject owned by parent, so it is deleted with the form or group on the stack,
// and names it so the name lookup of AssignHelpContexts can match it.
QObject* child(QObject* parent, const char* name) {
    auto* o = new QObject(parent);
    o->setObjectName(QString::fromLatin1(name));
    return o;
}

TEST(HelpContexts, AssignedByNameAndInheritedByUnnamedControls) {
    QObject form;
    form.setObjectName(QStringLiteral("OptionsForm"));
    QObject* port = child(&form, "OptSerialPort_ComboBox");
    QObject* group = child(&form, "OptDefaultType_GroupBox");
    QObject* radio = child(group, "OptKelo_RadioButton");
    QObject* other = child(&form, "SomethingElse");
    // One call assigns the form and its descendants; the expectations show that a child whose name
    // is not listed, such as SomethingElse, takes the form's context 8001.
    THlpHelp_cls::AssignHelpContexts(&form);
    EXPECT_EQ(THlpHelp_cls::HelpContext(&form), 8001);
    EXPECT_EQ(THlpHelp_cls::HelpContext(port), 2519);
    EXPECT_EQ(THlpHelp_cls::HelpContext(radio), 8003);
    EXPECT_EQ(THlpHelp_cls::HelpContext(other), 8001);

    QObject unknown;
    unknown.setObjectName(QStringLiteral("NotInTheTable"));
    // An object whose name is not in the table keeps the context set on it before the assignment,
    // here 4001; a null object reads as context 1.
    THlpHelp_cls::SetHelpContext(&unknown, 4001);
    THlpHelp_cls::AssignHelpContexts(&unknown);
    EXPECT_EQ(THlpHelp_cls::HelpContext(&unknown), 4001);  // keeps its context
    EXPECT_EQ(THlpHelp_cls::HelpContext(nullptr), 1);
}

TEST(HelpContexts, TheHelpKeyShowsTheControlsTopic) {
    QList<int> shown;
    // The viewer records each context it is asked to show, so the order of requests can be
    // compared; it is reset to an empty function at the end so that no later call reaches this
    // lambda and its captured local list.
    THlpHelp_cls::SetViewer([&](const QString&, int context) {
        shown.append(context);
        return true;
    });
    QObject form;
    form.setObjectName(QStringLiteral("WneNetworkBookEdit_Form"));
    QObject* privacy = child(&form, "WnePrivacyPassword_Edit");
    THlpHelp_cls::AssignHelpContexts(&form);
    THlpHelp_cls::HandleHelpKey(privacy, 1);
    THlpHelp_cls::HandleHelpKey(privacy, 2);  // only request 1 shows help
    THlpHelp_cls::HandleHelpKey(&form, 1);
    // With a viewer set, SyxShowHelp shows hcContents, the third entry after the control's 4008
    // and the form's 4001.
    EXPECT_TRUE(SyxShowHelp(QStringLiteral("/opt/ruvo/")));
    EXPECT_EQ(shown, (QList<int>{4008, 4001, hcContents}));
    THlpHelp_cls::SetViewer({});
    EXPECT_FALSE(SyxShowHelp(QStringLiteral("/opt/ruvo/")));  // no help system: no topic
}

TEST(HelpContexts, LongHintInThePanelZero) {
    QList<QPair<int, QString>> panels;
    // The status hook collects panel and text pairs; it is cleared before the check so the
    // captured list is not touched after the test.
    RuvoMainWindowHooks().ShowStatusText = [&](int panel, const QString& text) {
        panels.append({panel, text});
    };
    QObject a, b, c;
    a.setProperty("hint", QStringLiteral("Port|Serial port of the programming cable"));
    b.setProperty("hint", QStringLiteral("Whole hint"));
    c.setProperty("toolTip", QStringLiteral("Tip|Long tip"));
    // Each object yields the text after the first bar, or the whole hint when there is none; c has
    // only a toolTip property, which is split the same way.
    for (QObject* o : {&a, &b, &c}) THlpHelp_cls::ShowHintInStatusBar(o);
    RuvoMainWindowHooks().ShowStatusText = nullptr;
    EXPECT_EQ(panels, (QList<QPair<int, QString>>{{0, "Serial port of the programming cable"},
                                                  {0, "Whole hint"},
                                                  {0, "Long tip"}}));
}

TEST(HelpContexts, EveryContextHasAPageAndAnchor) {
    QList<int> contexts{hcContents};
    for (const THlpContextEntry& e : THlpHelp_cls::ContextTable()) contexts.append(e.context);
    for (int context : contexts) {
        const QString topic = THlpHelp_cls::TopicPage(context);
        // A topic is page#anchor: section 0 is the page and section 1 the anchor, empty when there
        // is no '#', in which case only the page must exist.
        const QString page = topic.section('#', 0, 0);
        const QString anchor = topic.section('#', 1);
        const QByteArray html =
            ReadWholeFile(TestDataFile(QStringLiteral("../../resources/help/") + page));
        ASSERT_FALSE(html.isEmpty()) << context << " " << page.toStdString();
        if (!anchor.isEmpty()) {
            EXPECT_TRUE(html.contains("<a name=\"" + anchor.toUtf8() + "\">"))
                << topic.toStdString();
        }
    }
}

// In an empty grid a click and typing make no row: the page the Edit commands lead to
// says which keys do.
TEST(HelpContexts, TheEditingPageSaysHowToAddTheFirstEntry) {
    // simplified collapses runs of whitespace, so phrases broken across lines in the HTML still
    // match.
    const QString page = THlpHelp_cls::TopicPage(hcPaste).section('#', 0, 0);
    const QString html =
        QString::fromUtf8(
            ReadWholeFile(TestDataFile(QStringLiteral("../../resources/help/") + page)))
            .simplified();
    ASSERT_FALSE(html.isEmpty()) << page.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<a name=\"adding\">")));
    for (const char* text :
         {"press <b>Insert</b>", "<b>Down</b> on the last row", "In an empty list, clicking"})
        EXPECT_TRUE(html.contains(QLatin1String(text))) << text;
}

}  // namespace
