// The 3G wizard's pages and the Address List Updates window on a real X display: every
// caption, label and button shown whole, the grids' columns within the grid, the member
// picker inside the page.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include "net3g/ui/address_updates_form.h"
#include "net3g/ui/contacts_page.h"
#include "net3g/ui/data_applications_page.h"
#include "net3g/ui/gateway_page.h"
#include "net3g/ui/groups_page.h"
#include "net3g/ui/link_protection_page.h"
#include "net3g/ui/members_page.h"
#include "profile/networks_3g.h"
#include "shell/shell_test_support.h"
#include "xvfb_display.h"

namespace {

// Each test gets a network named NET1 with three members, one group, messaging on, a gateway and
// one external contact, so that the grids have rows and the pages have texts to lay out.
class WizardLayout : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test stops here when no Xvfb server runs, before any widget is made, because sizes
        // on the offscreen platform say nothing about clipping.
        RUVO_NEEDS_X_DISPLAY();
        ShellApp();
        network.Members = {"1=ALPHA,", "12=BRAVO,", "13=CHARLIE,"};
        network.Groups = {"20=TEAM,G,1,12"};
        network.SetHasMessaging(true);
        network.SetGatewayType(1);
        network.SetGatewayAddress("12");
        network.SetEmailGatewayDomain("mail.example.org");
        network.ExternalContacts = {"JOE=joe@example.org,+44 1234 567"};
    }
    // Shows the page and checks it; the grid, when it has one, fits its columns.
    void check(TWiz3GPage& page, TUIBase* grid = nullptr) {
        // Waiting for the window to be exposed and then handling pending events lets layouts and
        // deferred resizes settle before any size is read.
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        QCoreApplication::processEvents();
        // Each wizard page must keep the fixed size its class declares, whatever its content.
        EXPECT_EQ(page.size(), QSize(TWiz3GPage::kWidth, TWiz3GPage::kHeight));
        ExpectNothingClipped(page, page.objectName().toStdString());
        // Pages without a grid end after the clipping check.
        if (!grid) return;
        TRuvoStringGrid* g = grid->Grid();
        int width = 0;
        // A column total wider than the viewport would need horizontal scrolling, which the next
        // check also rejects directly.
        for (int c = 0; c < g->columnCount(); ++c) width += g->columnWidth(c);
        EXPECT_LE(width, g->viewport()->width()) << page.objectName().toStdString();
        EXPECT_FALSE(g->horizontalScrollBar()->isVisible());
    }
    T3GNetwork network{"NET1"};
};

TEST_F(WizardLayout, EveryPageShowsItsTextsWhole) {
    TfrmWiz3GStep1 step1(nullptr, network);
    // Checking the advanced option makes the controls it reveals visible, since
    // ExpectNothingClipped skips hidden widgets.
    step1.chkAdvanced->setChecked(true);
    check(step1);
    TfrmWiz3GHVConfig step2(nullptr, network);
    check(step2);
    TfrmWiz3GStep2 members(nullptr, network);
    check(members, members.Editor());
    TfrmWiz3GStep3 groups(nullptr, network);
    check(groups, groups.Editor());
    TfrmWiz3GStep4 gateway(nullptr, network);
    check(gateway);
    TfrmWiz3GStep5 contacts(nullptr, network);
    check(contacts, contacts.Editor());
}

TEST_F(WizardLayout, TheMemberPickerOpensOverItsCellInsideThePage) {
    TfrmWiz3GStep3 groups(nullptr, network);
    check(groups, groups.Editor());
    TUIGrpAddresses* editor = groups.Editor();
    // The picker is opened on row 0 and its list toggled open, and events are then handled so both
    // have their final geometry.
    editor->OpenPicker(0);
    editor->TogglePickerList();
    QCoreApplication::processEvents();
    TRuvoStringGrid* g = editor->Grid();
    // Column 3 of row 0 is the cell the picker must cover exactly.
    const QRect cell = g->visualRect(g->model()->index(0, 3));
    EXPECT_EQ(editor->Picker()->geometry(), cell);
    QListWidget* list = editor->PickerList();
    ASSERT_TRUE(list->isVisible());
    // The list must lie wholly inside its parent, so it is not cut off at the page's edge.
    EXPECT_TRUE(list->parentWidget()->rect().contains(list->geometry()));
    // Every item must fit without scrolling, taking each row to be as tall as the first.
    EXPECT_GE(list->height(), list->count() * list->sizeHintForRow(0));
}

TEST_F(WizardLayout, TheAddressListUpdatesWindowShowsWholeLines) {
    TfrmMessage form(nullptr);
    QStringList lines = {QStringLiteral("2 entries copied (or merged)")};
    // One summary line and eleven more make twelve lines, more than the memo can show, so its
    // scroll bar must appear.
    for (int i = 0; i < 11; ++i) lines << QStringLiteral("Address %1 not copied").arg(i);
    // The test relies on each CR LF separated line becoming its own text block, since it looks the
    // lines up by block number.
    form.SetMessage(lines.join(QStringLiteral("\r\n")));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ExpectNothingClipped(form, "Address List Updates");
    QPlainTextEdit* memo = form.Memo();
    EXPECT_TRUE(memo->verticalScrollBar()->isVisible());
    // Ten whole lines, the first at the top.
    const QRect first = memo->cursorRect(QTextCursor(memo->document()->findBlockByNumber(0)));
    const QRect tenth = memo->cursorRect(QTextCursor(memo->document()->findBlockByNumber(9)));
    EXPECT_GE(first.top(), 0);
    EXPECT_LE(tenth.bottom(), memo->viewport()->height());
    // Nothing of the eleventh line shows under them.
    const QRect eleventh = memo->cursorRect(QTextCursor(memo->document()->findBlockByNumber(10)));
    // With the eleventh line starting at or below the viewport's bottom, the memo shows exactly
    // ten whole lines.
    EXPECT_GE(eleventh.top(), memo->viewport()->height());
}

}  // namespace
