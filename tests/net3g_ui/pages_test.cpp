// Pages 3 to 6 of the 3G wizard: members with the changes they carry into the groups
// and the gateway, groups, the gateway page, external contacts, and the Address List
// update with its report window.
#include <QFile>
#include <QLayout>
#include <QPushButton>
#include <QScrollBar>

#include "files/profile_file.h"
#include "net3g/ui/address_updates_form.h"
#include "net3g/ui/contacts_page.h"
#include "net3g/ui/gateway_page.h"
#include "net3g/ui/groups_page.h"
#include "net3g/ui/members_page.h"
#include "profile/system_model.h"
#include "wizard_fixture.h"

namespace {

// Runs the whole 3G wizard through WizardFixture, where each queued step receives the page being
// shown and drives it with keys and clicks, ending with Next, Back or Cancel. SetUp stores NET1
// with members ALPHA at 1 and BRAVO at 12, and group TEAM at 20 holding both; messaging() adds a
// gateway of a given type at a member address. Tests check the page's working copy during the run,
// the stored network after runWizard returns, and the boxes and reports the fixture recorded. The
// last two tests show the Address List Updates window on its own.
class PagesTest : public WizardFixture {
  protected:
    void SetUp() override {
        WizardFixture::SetUp();
        T3GNetwork& n = stored();
        // A member entry reads address=name, and the group entry lists the member addresses 1 and
        // 12 after its name and G; later checks compare these strings after edits.
        n.Members = {"1=ALPHA,", "12=BRAVO,"};
        n.Groups = {"20=TEAM,G,1,12"};
    }
    // The gateway address defaults to 12, BRAVO's; tests pass 1 for ALPHA or 99 for no member.
    void messaging(int gatewayType, const QByteArray& gateway = "12") {
        T3GNetwork& n = stored();
        n.SetHasMessaging(true);
        n.SetGatewayType(gatewayType);
        n.SetGatewayAddress(gateway);
        // The domain is set so that pages checking it pass, unless a test clears it.
        n.SetEmailGatewayDomain("mail.example.org");
    }
};

TEST_F(PagesTest, AChangedMemberAddressIsCarriedIntoTheGroupsAndTheSavedProfile) {
    // Two Next clicks reach the members page; each lambda that follows handles one shown page, in
    // order.
    steps << next << next;
    steps << [](TWiz3GPage& p) {
        auto& s = as<TfrmWiz3GStep2>(p);
        EXPECT_EQ(s.Editor()->Cell(2, 0), QStringLiteral("1"));
        EXPECT_EQ(s.Editor()->Cell(3, 1), QStringLiteral("BRAVO"));
        clickCell(s.Editor(), 0, 2);
        // Ctrl+A selects the editor's text, so typing 5 replaces 1.
        key(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("5"));
        key(Qt::Key_Down);  // the row is left: its new address reaches the groups
        EXPECT_EQ(p.WorkingCopy().Groups, QList<QByteArray>{"20=TEAM,G,5,12"});
        click(p.NextButton());
    };
    steps << [](TWiz3GPage& p) {
        auto& s = as<TfrmWiz3GStep3>(p);
        EXPECT_EQ(s.Editor()->Cell(1, 0), QStringLiteral("20"));
        EXPECT_EQ(s.Editor()->Cell(2, 0), QStringLiteral("TEAM"));
        EXPECT_EQ(s.Editor()->Cell(3, 0), QStringLiteral("ALPHA,BRAVO"));
        click(p.NextButton());  // Finish: no data applications
    };
    EXPECT_TRUE(runWizard());
    const T3GNetwork& n = *networks.Find("NET1");
    EXPECT_EQ(n.Members, (QList<QByteArray>{"5=ALPHA,", "12=BRAVO,"}));
    EXPECT_EQ(n.Groups, QList<QByteArray>{"20=TEAM,G,5,12"});

    // The lists are prepared for saving before the file is written; the group line appears as
    // 3GGroup1= followed by the stored entry with its '=' turned into a comma, ending in CR LF.
    PrepareListTables(kSave);
    const QString file = session->env.file(QStringLiteral("net.ruvo"));
    TPrgProfileFiles::WriteProfileFile(file);
    const QByteArray text = ReadWholeFile(file);
    EXPECT_TRUE(text.contains("[RF1 NET1 3GGroups]\r\n3GGroup1=20,TEAM,G,5,12\r\n"))
        << text.constData();
}

TEST_F(PagesTest, ADeletedMemberLeavesTheGroupsAndTheGateway) {
    // Gateway type 1 at address 1, ALPHA, so deleting ALPHA must also clear the gateway address.
    messaging(1, "1");
    steps << next << next;
    steps << [](TWiz3GPage& p) {
        auto& s = as<TfrmWiz3GStep2>(p);
        clickCell(s.Editor(), 0, 0);
        key(Qt::Key_Delete);
        // Deleting a member removes its address from the group and empties a gateway that pointed
        // at it.
        EXPECT_EQ(p.WorkingCopy().Groups, QList<QByteArray>{"20=TEAM,G,12"});
        EXPECT_EQ(p.WorkingCopy().GatewayAddress, "");
        EXPECT_EQ(p.WorkingCopy().Members, QList<QByteArray>{"12=BRAVO,"});
        // Cancel on the changed page asks once before closing, and the stored network keeps its
        // old groups.
        click(p.CancelButton());
    };
    EXPECT_FALSE(runWizard());
    ASSERT_EQ(prompts.boxes.size(), 1);  // the deletion made the page dirty
    EXPECT_EQ(networks.Find("NET1")->Groups, QList<QByteArray>{"20=TEAM,G,1,12"});
    EXPECT_GT(listChanges, 0);  // the profile knows of the change nonetheless
}

TEST_F(PagesTest, MembersForTheGatewayAndTheirNames) {
    T3GNetwork& n = stored();
    n.Members.clear();
    n.Groups.clear();
    messaging(1);
    steps << next << next;
    steps << [this](TWiz3GPage& p) {
        auto& s = as<TfrmWiz3GStep2>(p);
        EXPECT_EQ(p.NextButton()->text(), QStringLiteral("Next"));  // a gateway needs members
        // Next with an empty grid is refused with a box, and the page stays.
        click(p.NextButton());
        ASSERT_EQ(prompts.boxes.size(), 1);
        EXPECT_EQ(prompts.boxes[0].text,
                  QStringLiteral("You must specify at least one network member to use with the "
                                 "Halvern VeloraNet gateway."));
        ASSERT_TRUE(p.isVisible());
        // With a gateway the name limit is 8, so ALPHABETA, nine letters set through SetCell past
        // the key filter, fails at Next.
        EXPECT_EQ(s.Editor()->nameLengthLimit, 8);
        s.Editor()->SetCell(2, 0, QStringLiteral("7"));
        s.Editor()->SetCell(3, 0, QStringLiteral("ALPHABETA"));
        click(p.NextButton());
        ASSERT_EQ(prompts.boxes.size(), 2);
        EXPECT_TRUE(prompts.boxes[1].text.startsWith(
            QStringLiteral("The member name 'ALPHABETA' is not valid.\r\n\r\nYou cannot use")));
        // Ok is queued as the answer to the question that Cancel asks on the changed page.
        prompts.answers << mrOk;
        click(p.CancelButton());
    };
    EXPECT_FALSE(runWizard());
}

TEST_F(PagesTest, TheGatewayPageChecksTheMemberAndTheDomain) {
    messaging(1, "99");
    stored().SetEmailGatewayDomain("");
    // Four Next clicks reach the gateway page.
    steps << next << next << next << next;
    steps << [this](TWiz3GPage& p) {
        auto& s = as<TfrmWiz3GStep4>(p);
        EXPECT_EQ(s.cbxGatewayNames->currentIndex(), -1);  // 99 is no member's
        EXPECT_EQ(s.lblExample->text(), QStringLiteral("<Name>@<Domain Name>"));
        click(p.NextButton());
        EXPECT_EQ(prompts.boxes.last().text,
                  QStringLiteral("You must select a network member as the VeloraNet gateway"));
        // Item 1 is BRAVO, as the stored gateway address of 12 at the end shows.
        s.cbxGatewayNames->setCurrentIndex(1);
        click(p.NextButton());
        EXPECT_TRUE(prompts.boxes.last().text.startsWith(
            QStringLiteral("An email domain name must be specified, for example '")));
        // The domain checks come in this order: missing, over 253 characters, not a valid name,
        // then too long for the radio.
        s.edtEmailGateway->setText(QString(254, QLatin1Char('a')));
        click(p.NextButton());
        EXPECT_EQ(prompts.boxes.last().text,
                  QStringLiteral("The email gateway domain name has more than 253 characters"));
        s.edtEmailGateway->setText(QStringLiteral("mail_x"));
        click(p.NextButton());
        EXPECT_TRUE(
            prompts.boxes.last().text.startsWith(QStringLiteral("The domain name is not valid.")));
        // The radio's line "EmailGatewayDomain: <domain>" holds at most 100 characters.
        s.edtEmailGateway->setText(QString(78, QLatin1Char('m')) + QStringLiteral(".org"));
        // 78 + 4 = 82 characters, which is 2 over the 80 that remain once the 20-character prefix
        // 'EmailGatewayDomain: ' takes its share of 100.
        click(p.NextButton());
        EXPECT_EQ(prompts.boxes.last().text,
                  QStringLiteral("The email gateway domain name is 2 characters too long for the "
                                 "radio: it may have at most 80 characters."));
        ASSERT_TRUE(p.isVisible());
        // After a failed check the focus goes back to the domain field.
        EXPECT_TRUE(s.edtEmailGateway->hasFocus());
        s.edtEmailGateway->setText(QStringLiteral("mail.example.org"));
        click(p.NextButton());
    };
    steps << [](TWiz3GPage& p) {
        EXPECT_EQ(p.WorkingCopy().GatewayAddress, "12");
        EXPECT_EQ(p.WorkingCopy().EmailGatewayDomain, "mail.example.org");
        click(p.NextButton());  // Finish
    };
    EXPECT_TRUE(runWizard());
    EXPECT_EQ(networks.Find("NET1")->GatewayAddress, "12");
}

TEST_F(PagesTest, AnSmsGatewayKeepsAHiddenEmailAfterBackAndDropsItAtFinish) {
    // Type 3 is SMS only, so the domain field is disabled and the contacts' e-mail column is
    // hidden.
    messaging(3);
    stored().ExternalContacts = {"JOE=joe@example.org,555", "ANN=ann@example.org,"};
    steps << next << next << next << next;
    steps << [](TWiz3GPage& p) {
        auto& s = as<TfrmWiz3GStep4>(p);
        EXPECT_FALSE(s.edtEmailGateway->isEnabled());
        EXPECT_TRUE(s.edtEmailGateway->text().isEmpty());
        // Next opens the contacts page while this step is still running; the lines after it run
        // only once that page has gone Back.
        click(p.NextButton());
        // Back from the contacts: what they hid is kept.
        EXPECT_EQ(p.WorkingCopy().ExternalContacts,
                  (QList<QByteArray>{"JOE=joe@example.org,555", "ANN=ann@example.org,"}));
        click(p.NextButton());
    };
    steps << [](TWiz3GPage& p) {
        auto& s = as<TfrmWiz3GStep5>(p);
        EXPECT_TRUE(s.Editor()->Cell(2, 0).isEmpty());
        EXPECT_EQ(s.Editor()->HiddenValue(2, 0), QStringLiteral("joe@example.org"));
        EXPECT_EQ(s.Editor()->Cell(3, 0), QStringLiteral("555"));
        click(p.BackButton());
    };
    steps << [this](TWiz3GPage& p) {
        prompts.answers << mrCancel;  // ANN has nothing left: the user stops first
        click(p.NextButton());
        ASSERT_TRUE(p.isVisible());
        EXPECT_EQ(prompts.boxes.last().text,
                  QStringLiteral("Contacts with no email address or mobile phone number will be "
                                 "removed."));
        EXPECT_EQ(prompts.boxes.last().caption, QStringLiteral("Warning"));
        // This Next finishes: ANN, with nothing left, is dropped, and JOE keeps only its phone
        // number.
        click(p.NextButton());
    };
    EXPECT_TRUE(runWizard());
    EXPECT_EQ(networks.Find("NET1")->ExternalContacts, QList<QByteArray>{"JOE=,555"});
}

TEST_F(PagesTest, FinishChecksTheContacts) {
    messaging(1);
    stored().ExternalContacts = {"JOE=bad,555"};
    // Five Next clicks reach the contacts page.
    steps << next << next << next << next << next;
    steps << [this](TWiz3GPage& p) {
        auto& s = as<TfrmWiz3GStep5>(p);
        click(p.NextButton());
        EXPECT_EQ(prompts.boxes.last().text,
                  QStringLiteral("The email address 'bad' is not valid"));
        ASSERT_TRUE(p.isVisible());
        // "JOE=<email>,555" would be a line of 103 characters.
        s.Editor()->SetCell(2, 0, QString(87, QLatin1Char('j')) + QStringLiteral("@example.org"));
        click(p.NextButton());
        // The message counts the 99-character e-mail against a limit of 92, 7 too many.
        EXPECT_EQ(prompts.boxes.last().text,
                  QStringLiteral("The email address of contact 'JOE' (with its mobile number) is "
                                 "7 characters too long for the radio: it may have at most 92 "
                                 "characters."));
        ASSERT_TRUE(p.isVisible());
        s.Editor()->SetCell(2, 0, QStringLiteral("joe@example.org"));
        click(p.NextButton());
    };
    EXPECT_TRUE(runWizard());
    EXPECT_EQ(networks.Find("NET1")->ExternalContacts,
              QList<QByteArray>{"JOE=joe@example.org,555"});
}

// A configuration read from a file with a line the radio cannot take: Finish says which
// value and by how much, and the wizard does not finish.
TEST_F(PagesTest, FinishSaysWhyTheRadioCannotTakeTheConfiguration) {
    // BRAVO's name is 100 B's, so its line of 3 + 100 + 1 = 104 characters is 4 over 100.
    stored().Members = {"1=ALPHA,", "12=" + QByteArray(100, 'B') + ","};
    steps << next << next << next;
    steps << [this](TWiz3GPage& p) {
        as<TfrmWiz3GStep3>(p);
        // With no gateway, the groups page is the last one and its button reads Finish.
        ASSERT_EQ(p.NextButton()->text(), QStringLiteral("Finish"));
        click(p.NextButton());
        // The message quotes the line cut to 60 characters, '12=' and 57 B's, followed by three
        // dots.
        EXPECT_EQ(prompts.boxes.last().text,
                  QStringLiteral("The member line '12=") + QString(57, QLatin1Char('B')) +
                      QStringLiteral("...' is 4 characters too long for the radio: it may have "
                                     "at most 100 characters."));
        ASSERT_TRUE(p.isVisible());
        click(p.CancelButton());
    };
    EXPECT_FALSE(runWizard());
}

TEST_F(PagesTest, UpdateAddressListReportsWhatItCopied) {
    Dataset& addresses = Table(SyxDeviceSlotOf(kBookAddress), kBookAddress);
    // The address book already holds ALPHA at 13.
    AddRecord(addresses, {{"STATION_NAME", B("ALPHA")}, {"CALL_ADDRESS", B("13")}});
    steps << next << next;
    steps << [](TWiz3GPage& p) {
        // Update on the members page and then on the groups page; each report window is recorded
        // and closed by the fixture.
        click(p.UpdateButton());
        click(p.NextButton());
    };
    steps << [](TWiz3GPage& p) {
        click(p.UpdateButton());
        click(p.CancelButton());
    };
    EXPECT_FALSE(runWizard());
    EXPECT_EQ(reports,
              (QStringList{QStringLiteral("1 entries copied (or merged)\nAddress 1 not copied"),
                           QStringLiteral("1 entries copied (or merged)\n")}));
    // ALPHA 1 met ALPHA 13: not copied; BRAVO and TEAM were appended.
    EXPECT_EQ(Column(addresses, "STATION_NAME"), (QList<QByteArray>{"ALPHA", "BRAVO", "TEAM"}));
}

TEST_F(PagesTest, UpdateAddressListOfAConflictingMember) {
    Dataset& addresses = Table(SyxDeviceSlotOf(kBookAddress), kBookAddress);
    AddRecord(addresses, {{"STATION_NAME", B("ALPHA")}, {"CALL_ADDRESS", B("13")}});
    // Member ALPHA at 12 conflicts with the book's ALPHA at 13, so nothing is copied and the
    // report has only the not-copied line.
    stored().Members = {"12=ALPHA,"};
    steps << next << next;
    steps << [](TWiz3GPage& p) {
        click(p.UpdateButton());
        click(p.CancelButton());
    };
    EXPECT_FALSE(runWizard());
    EXPECT_EQ(reports, QStringList{QStringLiteral("Address 12 not copied")});
}

TEST(AddressUpdatesForm, TwelveLinesShowTenWithAScrollBar) {
    TfrmMessage form(nullptr);
    QStringList lines;
    for (int i = 0; i < 12; ++i) lines << QStringLiteral("Address %1 not copied").arg(i);
    // Twelve lines exceed the ten the memo shows, so its height is fixed at ten lines with the
    // scroll bar always on, and the form is 70 pixels taller than the memo.
    form.SetMessage(lines.join(QStringLiteral("\r\n")));
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Address List Updates"));
    EXPECT_EQ(form.Memo()->height(), form.MemoHeight(10));
    // MemoHeight(10) is more than ten bare line heights.
    EXPECT_GT(form.MemoHeight(10), 10 * form.LineHeight());
    EXPECT_EQ(form.height(), form.MemoHeight(10) + 70);
    EXPECT_EQ(form.Memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    TfrmMessage small(nullptr);
    // One line needs no scroll bar.
    small.SetMessage(QStringLiteral("No entries copied"));
    small.show();
    EXPECT_EQ(small.Memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST(AddressUpdatesForm, AFixedSizeThatShowsTheWholeMessage) {
    // A dialog border: no resize and no maximise, and all of the form inside it.
    const struct {
        const char* name;
        int lines;
        QString longest;
    } cases[] = {
        {"one line", 1, QStringLiteral("No entries copied")},
        {"five lines", 5, QStringLiteral("Address 4 not copied")},
        {"twelve lines", 12, QStringLiteral("Address 11 not copied")},
        {"a long line", 3,
         QStringLiteral("Address 1234567890123456789012345678901234567890 not copied")},
    };
    // Each case puts its longest line last, and the checks require the width to fit it.
    for (const auto& c : cases) {
        QStringList lines;
        for (int i = 0; i < c.lines; ++i)
            lines << (i == c.lines - 1 ? c.longest
                                       : QStringLiteral("Address %1 not copied").arg(i));
        TfrmMessage form(nullptr);
        form.SetMessage(lines.join(QStringLiteral("\r\n")));
        form.show();
        // Equal minimum and maximum sizes fix the form's size.
        EXPECT_EQ(form.minimumSize(), form.maximumSize()) << c.name;
        EXPECT_EQ(form.size(), form.minimumSize()) << c.name;
        EXPECT_TRUE(form.windowFlags() & Qt::MSWindowsFixedSizeDialogHint) << c.name;
        EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint) << c.name;
        EXPECT_GE(form.height(), form.layout()->sizeHint().height()) << c.name;
        auto* ok = form.findChild<QPushButton*>(QStringLiteral("ok"));
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(form.rect().contains(ok->geometry())) << c.name;
        EXPECT_TRUE(form.rect().contains(form.Memo()->geometry())) << c.name;
        EXPECT_LE(form.Memo()->geometry().bottom(), ok->geometry().top()) << c.name;
        // No line runs out of the memo's sight.
        QCoreApplication::processEvents();
        // A maximum of 0 means no line is wider than the memo.
        EXPECT_EQ(form.Memo()->horizontalScrollBar()->maximum(), 0) << c.name;
    }
}

}  // namespace
