// The 3G wizard's frame and its first two pages: the working copy and its commit, the
// page chain with its results, the single cancel question, the link-protection and
// data-application pages.
#include <QComboBox>

#include "files/profile_file.h"
#include "net3g/net3g_strings.h"
#include "net3g/ui/contacts_page.h"
#include "net3g/ui/data_applications_page.h"
#include "net3g/ui/gateway_page.h"
#include "net3g/ui/groups_page.h"
#include "net3g/ui/link_protection_page.h"
#include "net3g/ui/members_page.h"
#include "net3g/ui/wizard_3g.h"
#include "profile/text_cipher.h"
#include "wizard_fixture.h"

namespace {

using namespace net3g_text;

// Splits the network's parameter text at each comma so a test can compare single fields:
// "NET1,a,0,1" gives {"NET1", "a", "0", "1"}.
QList<QByteArray> parameterFields(const T3GNetwork& n) {
    return n.GetParametersText().split(',');
}

// The runner hands each page shown to the next step in the order the steps were appended, so the
// three steps here are the link page, the data-application page and the members page, as
// pagesShown confirms afterwards.
TEST_F(WizardFixture, ANewNetworkStartsFromTheDefaults) {
    steps << [](TWiz3GPage& p) {
        auto& s = as<TfrmWiz3GStep1>(p);
        EXPECT_EQ(p.windowTitle(), QStringLiteral("3G Network Configuration"));
        EXPECT_EQ(p.size(), QSize(781, 642));
        EXPECT_EQ(s.cbxLinkProtectionMode->currentText(),
                  QStringLiteral("Use network address and key"));
        EXPECT_TRUE(s.edtLinkProtectionKey->text().isEmpty());
        EXPECT_TRUE(s.edtLinkProtectionKey->isEnabled());
        EXPECT_EQ(s.speNetworkAddress->value(), 0);
        EXPECT_EQ(s.cbxSyncMode->currentText(), QStringLiteral("GPS"));
        EXPECT_EQ(s.speTuneTime->value(), 720);
        EXPECT_EQ(s.cbxCallsFromUnknown->currentText(), QStringLiteral("Allow"));
        EXPECT_EQ(s.cbxCallsToUnknown->currentText(), QStringLiteral("Allow"));
        EXPECT_FALSE(s.chkAdvanced->isChecked());
        // With the Advanced box off, the network address cannot be edited.
        EXPECT_FALSE(s.speNetworkAddress->isEnabled());
        // The first page has no Back button at all, not just a disabled one.
        EXPECT_EQ(p.BackButton(), nullptr);
        click(p.NextButton());
    };
    steps << [](TWiz3GPage& p) {
        auto& s = as<TfrmWiz3GHVConfig>(p);
        EXPECT_FALSE(s.chkVelora->isChecked());
        EXPECT_EQ(s.cbxMaxMsgSize->currentText(), QStringLiteral("50 KB"));
        EXPECT_EQ(s.cbxMsgDuration->currentText(), QStringLiteral("12 Months"));
        EXPECT_FALSE(s.cbxMsgDuration->isVisible());
        EXPECT_FALSE(s.cbxMaxMsgSize->isEnabled());
        EXPECT_TRUE(s.rbGateway[0]->isChecked());
        EXPECT_FALSE(s.rbGateway[0]->isEnabled());
        click(p.NextButton());
    };
    // The caption is polled for up to 1000 ms, because it turns to Finish on a timer tick and not
    // when the page opens.
    steps << [](TWiz3GPage& p) {
        // No data applications and no members: Next becomes Finish on the timer's tick.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return p.NextButton()->text() == QStringLiteral("Finish"); }, 1000));
        click(p.NextButton());
    };
    // Nothing is stored before the run, so whatever Finish stores was built from the defaults.
    EXPECT_FALSE(networks.Find("NET1"));
    EXPECT_TRUE(runWizard());
    EXPECT_EQ(pagesShown,
              (QStringList{QStringLiteral("TfrmWiz3GStep1"), QStringLiteral("TfrmWiz3GHVConfig"),
                           QStringLiteral("TfrmWiz3GStep2")}));
    const T3GNetwork* n = networks.Find("NET1");
    ASSERT_NE(n, nullptr);
    // The key field is whatever CtrCodeString makes of an empty key and 0, so this expectation
    // follows that function; 720 is the tune time the first page showed.
    EXPECT_EQ(n->GetParametersText(), "NET1," + CtrCodeString("", 0) + ",0,1,0,0,720,0,0");
    EXPECT_FALSE(n->HasMessaging);
    // These are the stored indexes behind the "50 KB" and "12 Months" the second page showed
    // without a change.
    EXPECT_EQ(n->MaxMsgSizeIndex, 3);
    EXPECT_EQ(n->MsgDurationIndex, 5);
    // The configuration is new in the profile.
    EXPECT_EQ(modifiedCalls, QList<bool>{true});
    EXPECT_TRUE(prompts.boxes.isEmpty());
}

TEST_F(WizardFixture, CancelAsksOnceOnThePageWhereItWasPressed) {
    // stored() puts NET1 in the list before the run, so the wizard edits an existing configuration
    // rather than a new one.
    T3GNetwork& n = stored();
    n.Members = {"12=ALPHA,"};
    n.SetHasMessaging(true);
    n.SetGatewayType(1);
    n.SetGatewayAddress("12");
    n.SetEmailGatewayDomain("mail.example.org");
    // Four Next steps pass the first four pages, so the fifth step acts on the gateway page.
    steps << next << next << next << next;  // link, data applications, members, groups
    steps << [this](TWiz3GPage& p) {
        auto& s = as<TfrmWiz3GStep4>(p);
        EXPECT_EQ(s.cbxGatewayNames->currentText(), QStringLiteral("ALPHA"));
        // The example label is "<Name>@" followed by the domain, and it follows each key typed in
        // the domain box, as the next check shows.
        EXPECT_EQ(s.lblExample->text(), QStringLiteral("<Name>@mail.example.org"));
        s.edtEmailGateway->setFocus();
        type(QStringLiteral("x"));
        EXPECT_EQ(s.lblExample->text(), QStringLiteral("<Name>@mail.example.orgx"));
        // The answer is queued before the click, because the confirmation box appears during the
        // click and takes its answer from the queue then.
        prompts.answers << mrCancel;  // the first time the user thinks better of it
        click(p.CancelButton());
        // The run stops here if the first Cancel closed the page, since the second click would
        // then act on a closed page.
        ASSERT_TRUE(p.isVisible());
        // No answer is queued for this second question; the run still returns false, so this press
        // closes the page.
        click(p.CancelButton());
    };
    EXPECT_FALSE(runWizard());
    // Two boxes for two presses: each press asks exactly once.
    ASSERT_EQ(prompts.boxes.size(), 2);
    for (const auto& box : prompts.boxes) {
        EXPECT_EQ(box.text, QStringLiteral("This will discard any changes.\r\n\r\nAre you sure?"));
        EXPECT_EQ(box.caption, QStringLiteral("Confirmation"));
        EXPECT_EQ(box.buttons, mbOK | mbCancel);
    }
    // The typed "x" lived only in the working copy; after the cancel the stored network still has
    // its old domain.
    EXPECT_EQ(networks.Find("NET1")->EmailGatewayDomain, "mail.example.org");
}

// With nothing changed, Cancel closes without a question, stores no configuration and raises no
// change event on the 3G list.
TEST_F(WizardFixture, CancelWithoutChangesAsksNothingAndKeepsNoConfiguration) {
    steps << [](TWiz3GPage& p) { click(p.CancelButton()); };
    EXPECT_FALSE(runWizard());
    EXPECT_TRUE(prompts.boxes.isEmpty());
    EXPECT_EQ(networks.Find("NET1"), nullptr);
    EXPECT_EQ(listChanges, 0);
    // Esc cancels as the button does, also from a cell of a grid.
    steps << [](TWiz3GPage& p) { QTest::keyClick(&p, Qt::Key_Escape); };
    EXPECT_FALSE(runWizard());
    // Two Next steps reach the members page.
    steps << next << next;
    steps << [](TWiz3GPage& p) {
        auto& s = as<TfrmWiz3GStep2>(p);
        // With no members the grid opens a cell editor by itself; key() sends Esc to the focused
        // widget, so Esc reaches that editor, and the run must still end cancelled.
        ASSERT_NE(s.Editor()->Grid()->CellEditor(), nullptr);  // an empty list opens its cell
        key(Qt::Key_Escape);
    };
    EXPECT_FALSE(runWizard());
    EXPECT_TRUE(prompts.boxes.isEmpty());
    // On the groups' member picker the first Esc closes its list, the next the page.
    stored().Members = {"1=ALPHA,", "12=BRAVO,"};
    stored().Groups = {"20=TEAM,G,1,12"};
    steps << next << next << next;
    steps << [](TWiz3GPage& p) {
        auto& s = as<TfrmWiz3GStep3>(p);
        // This opens the member picker on the group row 0 and drops down its list.
        s.Editor()->OpenPicker(0);
        s.Editor()->TogglePickerList();
        ASSERT_TRUE(s.Editor()->PickerList()->isVisible());
        key(Qt::Key_Escape);
        EXPECT_FALSE(s.Editor()->PickerList()->isVisible());
        EXPECT_TRUE(p.isVisible());
        key(Qt::Key_Escape);
    };
    EXPECT_FALSE(runWizard());
    EXPECT_TRUE(prompts.boxes.isEmpty());
    // The group list stored before the run comes back unchanged after the cancel.
    EXPECT_EQ(networks.Find("NET1")->Groups, QList<QByteArray>{"20=TEAM,G,1,12"});
}

TEST_F(WizardFixture, AlwaysAsynchronousMakesTheFirstMemberTheMaster) {
    stored().Members = {"12=ALPHA,", "13=BRAVO,"};
    steps << [](TWiz3GPage& p) {
        // In "12=ALPHA," the address is 12, so choosing this mode takes the first member's address
        // as the master.
        choose(&p, "cbxSyncMode", QStringLiteral("Always asynchronous"));
        EXPECT_EQ(p.WorkingCopy().MasterAddress, 12);
        click(p.NextButton());
    };
    steps << next;
    steps << [](TWiz3GPage& p) {
        auto& s = as<TfrmWiz3GStep2>(p);
        // The master is the first member's row.
        EXPECT_EQ(s.Editor()->MasterRow(), 0);
        // The grid has the keyboard from the start: Down moves to the second member.
        EXPECT_EQ(focus(), s.Editor()->Grid());
        key(Qt::Key_Down);
        EXPECT_EQ(s.Editor()->CurrentRow(), 1);
        // The asynchronous network's master column does not apply.
        EXPECT_FALSE(s.Editor()->Button(0)->isEnabled());
        EXPECT_TRUE(s.Editor()->CellIsGreyed(1, 0));
        // Members exist, so the groups page still follows and this page keeps Next.
        EXPECT_EQ(p.NextButton()->text(), QStringLiteral("Next"));
        click(p.NextButton());
    };
    steps << [](TWiz3GPage& p) {
        EXPECT_EQ(p.objectName(), QStringLiteral("TfrmWiz3GStep3"));
        EXPECT_EQ(p.NextButton()->text(), QStringLiteral("Finish"));
        click(p.NextButton());
    };
    EXPECT_TRUE(runWizard());
    // From the fourth field on; the 12 here is the master address taken from the first member.
    EXPECT_EQ(parameterFields(*networks.Find("NET1")).mid(3),
              (QList<QByteArray>{"1", "1", "12", "720", "0", "0"}));
    // A change reached the working copy: the profile was told.
    EXPECT_GT(listChanges, 0);
}

// The key box takes hexadecimal digits and shows them upper-case: "a1g" becomes "A1", and the
// rejected "g" costs one beep.
TEST_F(WizardFixture, TheKeyTakesHexadecimalDigitsInUpperCase) {
    steps << [this](TWiz3GPage& p) {
        auto& s = as<TfrmWiz3GStep1>(p);
        s.edtLinkProtectionKey->setFocus();
        type(QStringLiteral("a1g"));
        EXPECT_EQ(s.edtLinkProtectionKey->text(), QStringLiteral("A1"));
        EXPECT_EQ(prompts.beeps, 1);
        // A spin box takes digits only.
        s.chkAdvanced->setChecked(true);
        s.speTuneTime->setFocus();
        type(QStringLiteral("x"));
        EXPECT_EQ(prompts.beeps, 2);
        // Another mode empties and disables the key.
        choose(&p, "cbxLinkProtectionMode", QStringLiteral("Use network address only"));
        EXPECT_TRUE(s.edtLinkProtectionKey->text().isEmpty());
        EXPECT_FALSE(s.edtLinkProtectionKey->isEnabled());
        choose(&p, "cbxLinkProtectionMode", QStringLiteral("Use network address and key"));
        s.edtLinkProtectionKey->setFocus();
        type(QStringLiteral("0f"));
        click(p.NextButton());
    };
    // The data-application page passes unchanged.
    steps << [](TWiz3GPage& p) { click(p.NextButton()); };
    steps << [](TWiz3GPage& p) {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return p.NextButton()->text() == QStringLiteral("Finish"); }, 1000));
        click(p.NextButton());
    };
    EXPECT_TRUE(runWizard());
    // The "0f" typed after the mode came back is stored upper-case.
    EXPECT_EQ(networks.Find("NET1")->LinkProtectionKey, "0F");
}

TEST_F(WizardFixture, ChangesOfTheAddressSyncModeAndAdvancedBoxMakeCancelAsk) {
    // Each change alone must count as a change; the loop runs the wizard once per change.
    const std::function<void(TfrmWiz3GStep1&)> changes[] = {
        [](TfrmWiz3GStep1& s) { s.chkAdvanced->setChecked(true); },
        [](TfrmWiz3GStep1& s) { s.speNetworkAddress->setValue(77); },
        [](TfrmWiz3GStep1& s) { s.cbxSyncMode->setCurrentIndex(2); },
    };
    for (const auto& change : changes) {
        // The boxes are cleared per run, so the count below belongs to this change alone.
        prompts.boxes.clear();
        // The step keeps change by reference, which holds because runWizard consumes the step in
        // this same iteration.
        steps << [&](TWiz3GPage& p) {
            change(as<TfrmWiz3GStep1>(p));
            click(p.CancelButton());
        };
        EXPECT_FALSE(runWizard());
        EXPECT_EQ(prompts.boxes.size(), 1);
    }
}

TEST_F(WizardFixture, BackKeepsThePageAndTheDataApplicationsOffClearTheSelfId) {
    T3GNetwork& n = stored();
    n.SetHasMessaging(true);
    n.SetSelfId("ALPHA(12)");
    // Each click on Next runs the next page modally and returns only when that page has closed;
    // the second page ends with Back, so this page is still open when the click returns.
    steps << [this](TWiz3GPage& p) {
        click(p.NextButton());
        // Back on page 2 came back here; Next shows page 2 again with what it stored.
        ASSERT_TRUE(p.isVisible());
        // Index 5 and gateway type 2 are what the second page's first visit chose before pressing
        // Back.
        EXPECT_EQ(p.WorkingCopy().MaxMsgSizeIndex, 5);
        EXPECT_EQ(p.WorkingCopy().GatewayType, 2);
        click(p.NextButton());
    };
    steps << [](TWiz3GPage& p) {
        auto& s = as<TfrmWiz3GHVConfig>(p);
        EXPECT_TRUE(s.cbxMaxMsgSize->isEnabled());
        s.cbxMaxMsgSize->setCurrentIndex(5);
        click(s.rbGateway[2]);
        click(p.BackButton());
    };
    steps << [](TWiz3GPage& p) {
        auto& s = as<TfrmWiz3GHVConfig>(p);
        EXPECT_EQ(s.cbxMaxMsgSize->currentText(), QStringLiteral("200 KB"));
        EXPECT_TRUE(s.rbGateway[2]->isChecked());
        // The data applications were on because the stored network had messaging; this click turns
        // them off.
        click(s.chkVelora);  // the data applications off
        EXPECT_FALSE(s.cbxMaxMsgSize->isEnabled());
        click(p.NextButton());
    };
    steps << [](TWiz3GPage& p) {
        // With the data applications off, the working copy's self id is empty.
        EXPECT_EQ(p.WorkingCopy().SelfId, "");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return p.NextButton()->text() == QStringLiteral("Finish"); }, 1000));
        click(p.NextButton());
    };
    EXPECT_TRUE(runWizard());
    EXPECT_FALSE(networks.Find("NET1")->HasMessaging);
    EXPECT_TRUE(networks.Find("NET1")->SelfId.isEmpty());
}

TEST_F(WizardFixture, FinishWithoutAGatewayEmptiesTheExternalContacts) {
    // Gateway type 0 with external contacts stored beforehand.
    T3GNetwork& n = stored();
    n.Members = {"12=ALPHA,"};
    n.SetHasMessaging(true);
    n.SetGatewayType(0);
    n.ExternalContacts = {"JOE=joe@example.org,"};
    // These pass the link, data-application and members pages; the next page is the groups page.
    steps << next << next << next;
    steps << [](TWiz3GPage& p) {
        EXPECT_EQ(p.NextButton()->text(), QStringLiteral("Finish"));  // groups, chat only
        click(p.NextButton());
    };
    EXPECT_TRUE(runWizard());
    // Finish with gateway type 0 stores the network with no external contacts.
    EXPECT_TRUE(networks.Find("NET1")->ExternalContacts.isEmpty());
}

// Without a 3G network list, WneRun3GWizard returns false and shows no page.
TEST_F(WizardFixture, NoThreeGListNoWizard) {
    Current3GNetworks = nullptr;
    EXPECT_FALSE(WneRun3GWizard(nullptr, "NET1"));
    EXPECT_TRUE(pagesShown.isEmpty());
}

}  // namespace
