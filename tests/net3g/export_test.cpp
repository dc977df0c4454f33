// The 3G configuration export: the document line by line, the file-name rules, the
// network alias, the configuration name kept in the model, and the rule that a document
// the schema refuses is never written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "../support/scripted_prompts.h"
#include "../support/test_env.h"
#include "net3g/rte_export.h"
#include "profile/main_window_hooks.h"
#include "profile/name_crc.h"
#include "profile/networks_3g.h"
#include "profile/settings.h"

namespace {

// The network of tests/data/net3g/net1.rte.
void fillNet1(T3GNetwork& n) {
    n.SetNetworkAddress(77);
    // Each member is written as "address=callsign,"; 1022 is the highest node address the schema
    // accepts, since the schema test refuses 1023.
    n.Members = {"12=ALPHA,", "13=BRAVO,", "1022=CHARLIE,"};
    n.Groups = {"20=TEAM,G,12,13"};
    n.SetHasMessaging(true);
    n.SetGatewayType(1);
    // Address 13 is the member BRAVO, so the gateway configuration is written; a gateway address
    // that matches no member drops it, as the gateway-type test shows.
    n.SetGatewayAddress("13");
    n.SetEmailGatewayDomain("mail.example.org");
    // Each contact is written as "NAME=e-mail,phone"; ANN has no e-mail and SUE no phone, so each
    // optional half is left out once.
    n.ExternalContacts = {"JOE=joe@example.org,+44 1234 567", "ANN=,555 0101",
                          "SUE=sue@mail.example.net,"};
}

// Each test starts from default options, no remembered export file, an existing export folder
// inside the test environment, and one network "Net 1" filled as in net1.rte and reachable through
// the global network list.
class ExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The defaults come first, so the cleared export path that follows is not set again by
        // them.
        OptSetDefaults();
        RuvoOptions().CurrentExportRteFile.clear();
        QDir().mkpath(folder());
        // The export reaches the networks only through this global pointer; TearDown sets it back
        // to null so nothing keeps pointing at the fixture's member after the test.
        Current3GNetworks = &networks;
        // Every SetModified argument is recorded, so a test can count how often the export marked
        // the profile modified.
        RuvoMainWindowHooks().SetModified = [this](bool m) { modifiedCalls << m; };
        fillNet1(*networks.GetOrAdd("Net 1"));
    }
    void TearDown() override {
        Current3GNetworks = nullptr;
        // Assigning a default-constructed hook set drops the lambda that captured this fixture.
        RuvoMainWindowHooks() = TMainWindowHooks{};
    }
    QString folder() const { return env.file(QStringLiteral("export")); }
    QString file(const QString& name) const { return folder() + QLatin1Char('/') + name; }
    T3GNetwork& net1() { return *networks.Find("Net 1"); }
    // Runs the export with the file the user chooses in the dialog.
    void exportAs(const QString& chosen) {
        // The scripted prompts answer the next save dialog with this path.
        prompts.fileNames << chosen;
        WneExportConfiguration("Net 1");
    }

    TestEnvironment env;
    T3GNetworks networks;
    // The message boxes the export shows are recorded in prompts.boxes with text, caption and
    // icon, and the tests read them from there.
    ScriptedPrompts prompts;
    QList<bool> modifiedCalls;
};

// The chosen base name "Net1" equals the name made from "Net 1", so no configuration name is kept
// and SetModified is never called; the chosen path is still remembered for the next dialog.
TEST_F(ExportTest, TheExampleNetworkComesOutByteForByte) {
    exportAs(file(QStringLiteral("Net1.rte")));
    // If a box appeared, its text is printed so the failure shows why.
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.value(0).text.toStdString();
    EXPECT_EQ(ReadWholeFile(file(QStringLiteral("Net1.rte"))),
              ReadWholeFile(TestDataFile(QStringLiteral("net3g/net1.rte"))));
    EXPECT_EQ(net1().NetworkAlias, "NET1EEC5");
    EXPECT_TRUE(net1().ConfigName.isEmpty());  // the name made from the network's name
    EXPECT_TRUE(modifiedCalls.isEmpty());
    EXPECT_EQ(RuvoOptions().CurrentExportRteFile, file(QStringLiteral("Net1.rte")));
}

TEST_F(ExportTest, TheDialogProposesTheNameMadeFromTheNetworkAndStartsInTheProfilesFolder) {
    // The test expects seen to be filled, so the dialog call reaches this object; returning an
    // empty name ends the export at the dialog.
    struct Recorder : ScriptedPrompts {
        QString saveFileName(const QString&, const QString& filter, const QString& folder,
                             const QString& name) override {
            seen << filter << folder << name;
            return QString();
        }
        QStringList seen;
    } recorder;
    WneExportConfiguration("Net 1");
    // One dialog call records exactly three values, in the order filter, start folder, proposed
    // name.
    ASSERT_EQ(recorder.seen.size(), 3);
    EXPECT_EQ(recorder.seen[0],
              QStringLiteral("Halvern Velora software files (*.rte)|*.rte|Any file(*.*)|*.*"));
    // With no remembered export, the dialog starts in Profiles under the application data folder.
    EXPECT_EQ(recorder.seen[1], OptGetAppDataDir() + QStringLiteral("/Profiles"));
    EXPECT_EQ(recorder.seen[2], QStringLiteral("Net1.rte"));

    // A kept configuration name is proposed, in the folder of the last export.
    net1().ConfigName = "Alpha";
    RuvoOptions().CurrentExportRteFile = file(QStringLiteral("old.rte"));
    recorder.seen.clear();
    WneExportConfiguration("Net 1");
    // The start folder is the directory of the last exported file, not the file path itself.
    EXPECT_EQ(recorder.seen[1], folder());
    EXPECT_EQ(recorder.seen[2], QStringLiteral("Alpha.rte"));
}

// A base name that differs from the one made from the network is stored in ConfigName and written
// into the document, and SetModified(true) is called once.
TEST_F(ExportTest, AnotherNameIsKeptAsTheConfigurationNameAndMarksTheProfileModifiedOnce) {
    exportAs(file(QStringLiteral("Alpha.rte")));
    EXPECT_EQ(net1().ConfigName, "Alpha");
    EXPECT_EQ(modifiedCalls, QList<bool>{true});
    EXPECT_TRUE(
        ReadWholeFile(file(QStringLiteral("Alpha.rte"))).contains(R"(configuration_name="Alpha")"));
    // The same name again changes nothing the profile keeps.
    exportAs(file(QStringLiteral("Alpha.rte")));
    // Still one call: storing the same name again is not a change.
    EXPECT_EQ(modifiedCalls.size(), 1);
    // Back to the network's own name: the kept name goes, which is a change.
    exportAs(file(QStringLiteral("Net1.rte")));
    EXPECT_TRUE(net1().ConfigName.isEmpty());
    EXPECT_EQ(modifiedCalls.size(), 2);
}

// Only an exact lower-case ".rte" counts as the extension; anything else stays part of the name
// and ".rte" is added, so "x.RTE" is written as x.RTE.rte with the configuration name "x.RTE".
TEST_F(ExportTest, TheExtensionIsExactlyRte) {
    const struct {
        const char* chosen;
        const char* written;
        const char* config;
    } cases[] = {
        {"conf.xml", "conf.xml.rte", "conf.xml"},
        {"x.RTE", "x.RTE.rte", "x.RTE"},
        {"plain", "plain.rte", "plain"},
        {"done.rte", "done.rte", "done"},
    };
    // ConfigName is overwritten on each pass, so each check reads the value this case left.
    for (const auto& c : cases) {
        exportAs(file(QString::fromLatin1(c.chosen)));
        EXPECT_TRUE(QFile::exists(file(QString::fromLatin1(c.written)))) << c.chosen;
        EXPECT_EQ(net1().ConfigName, c.config) << c.chosen;
    }
}

// The messages quote the name without ".rte"; the first also lists the allowed characters after a
// blank line, and the last case has a base name longer than 80 characters.
TEST_F(ExportTest, BadFileNamesGiveAnErrorAndChangeNothing) {
    net1().ConfigName = "Kept";
    const struct {
        const char* chosen;
        const char* message;
    } cases[] = {
        {"my file.rte",
         "The file name 'my file' is not valid.\r\n\r\nThis file name cannot contain characters "
         "other than numbers, letters and the special characters '_', '.', '~', '$', '#'"},
        {"a-b.rte", "The file name 'a-b' is not valid."},
        {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA.rte",
         "File name "
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA "
         "has a length outside the range 1 to 80"},
    };
    for (const auto& c : cases) {
        prompts.boxes.clear();
        exportAs(file(QString::fromLatin1(c.chosen)));
        ASSERT_EQ(prompts.boxes.size(), 1) << c.chosen;
        // Only the start of each message is compared, so the hyphen case checks just its first
        // sentence.
        EXPECT_TRUE(prompts.boxes[0].text.startsWith(QString::fromLatin1(c.message)))
            << prompts.boxes[0].text.toStdString();
        EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("Error"));
        // Neither the kept name nor the alias changes, so the name check runs before the model is
        // touched.
        EXPECT_EQ(net1().ConfigName, "Kept");
        EXPECT_TRUE(net1().NetworkAlias.isEmpty());
    }
    // No file at all was created in the folder.
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(modifiedCalls.isEmpty());
}

// A file already at the target must keep its old contents, which shows that the document is
// checked against the schema before the target is opened for writing.
TEST_F(ExportTest, ADocumentTheSchemaRefusesIsNeverWritten) {
    const struct {
        const char* what;
        std::function<void(T3GNetwork&)> change;
        const char* reason;  // a part of the parser's reason
    } cases[] = {
        {"member address 1023", [](T3GNetwork& n) { n.Members[2] = "1023=CHARLIE,"; }, "1023"},
        {"2-character member", [](T3GNetwork& n) { n.Members[0] = "12=AL,"; }, "AL"},
        {"9-character member", [](T3GNetwork& n) { n.Members[0] = "12=ABCDEFGHI,"; }, "ABCDEFGHI"},
        {"typed quote in an e-mail",
         [](T3GNetwork& n) { n.ExternalContacts[0] = R"(JOE=joe"/><contact contact_name="EVE,)"; },
         "email_address"},
        {"network address 8192", [](T3GNetwork& n) { n.NetworkAddress = 8192; }, "8192"},
    };
    const QString target = file(QStringLiteral("Net1.rte"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("previous export");
    old.close();
    for (const auto& c : cases) {
        T3GNetwork& n = net1();
        // Refilling undoes the previous case's change, so each case differs from the example in
        // one way only.
        fillNet1(n);
        c.change(n);
        prompts.boxes.clear();
        exportAs(target);
        ASSERT_EQ(prompts.boxes.size(), 1) << c.what;
        EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("Warning")) << c.what;
        EXPECT_EQ(prompts.boxes[0].icon, MsgIcon::Warning);
        EXPECT_TRUE(prompts.boxes[0].text.contains(QString::fromLatin1(c.reason)))
            << c.what << ": " << prompts.boxes[0].text.toStdString();
        EXPECT_EQ(ReadWholeFile(target), "previous export") << c.what;
        // The names the export made stay in the model.
        EXPECT_EQ(n.NetworkAlias, "NET1EEC5");
    }
    // Only the old file is left; no other file was made beside it.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{QStringLiteral("Net1.rte")});
}

// BuildRteXml gets the configuration name directly; &, <, > and the double quote are each escaped
// inside attribute values.
TEST_F(ExportTest, AttributeValuesAreEscaped) {
    T3GNetwork n("A&B <x>");
    n.Members = {R"(12=A"B,)"};
    n.ExternalContacts = {"JOE=a&b@c.d,"};
    n.SetGatewayType(2);
    n.SetGatewayAddress("12");
    n.SetEmailGatewayDomain("d<o>m");
    n.NetworkAlias = "AB&";
    const QByteArray xml = BuildRteXml(n, "c&d");
    EXPECT_TRUE(xml.contains(R"(configuration_name="c&amp;d")"));
    EXPECT_TRUE(xml.contains(R"(network_alias="AB&amp;")"));
    EXPECT_TRUE(xml.contains(R"(node_callsign="A&quot;B")"));
    EXPECT_TRUE(xml.contains(R"(email_address="a&amp;b@c.d")"));
    EXPECT_TRUE(xml.contains(R"(email_domain="d&lt;o&gt;m")"));
}

// Type 0 writes no gateway block; 1 writes both e-mail and SMS addresses, 2 only e-mail, 3 only
// SMS. The set domain is used only when there is an e-mail gateway (types 1 and 2); otherwise the
// domain is made from the network name, here with the blank dropped and the hyphen kept.
TEST_F(ExportTest, TheGatewayAndDomainFollowTheGatewayType) {
    T3GNetwork n("Base-Camp North");
    n.Members = {"12=ALPHA,", "13=BRAVO,"};
    n.SetGatewayAddress("12");
    n.SetEmailGatewayDomain("mail.example.org");
    const struct {
        int type;
        const char* addresses;  // empty: no gateway configuration at all
        const char* domain;
    } cases[] = {
        {0, "", "Base-CampNorth.net"},
        {1, R"(<gateway_addresses email_gateway_node_address="12" sms_gateway_node_address="12"/>)",
         "mail.example.org"},
        {2, R"(<gateway_addresses email_gateway_node_address="12"/>)", "mail.example.org"},
        {3, R"(<gateway_addresses sms_gateway_node_address="12"/>)", "Base-CampNorth.net"},
    };
    for (const auto& c : cases) {
        n.SetGatewayType(c.type);
        const QByteArray xml = BuildRteXml(n, "x");
        EXPECT_EQ(xml.contains("quillet_gateway_configuration"), c.type != 0) << c.type;
        if (c.type) {
            EXPECT_TRUE(xml.contains(c.addresses)) << c.type;
        }
        // The closing quote is part of the pattern, so a longer domain cannot pass as a prefix.
        EXPECT_TRUE(xml.contains(QByteArray(R"(email_domain=")") + c.domain + '"')) << c.type;
        EXPECT_FALSE(xml.contains("gateway_contacts")) << c.type;  // no contacts
        // The gateway member has permission level 4.
        EXPECT_EQ(xml.contains(R"(<quillet_entry node_callsign="ALPHA" permission_level="4"/>)"),
                  c.type != 0);
    }
    // A gateway address that is no member's: no gateway configuration either.
    n.SetGatewayType(1);
    n.SetGatewayAddress("99");
    EXPECT_FALSE(BuildRteXml(n, "x").contains("quillet_gateway_configuration"));
    // A name with no usable characters falls back to network.net.
    T3GNetwork symbols("!!! ***");
    EXPECT_TRUE(BuildRteXml(symbols, "x").contains(R"(email_domain="network.net")"));
}

// Index i selects entry i of each table: six storage durations and seven message sizes.
TEST_F(ExportTest, TheTablesOfSizesAndDurations) {
    T3GNetwork n("N");
    const int days[] = {1, 7, 14, 30, 180, 365};
    const int kb[] = {5, 10, 20, 50, 100, 200, 500};
    for (int i = 0; i < 6; ++i) {
        n.SetMsgDurationIndex(i);
        EXPECT_TRUE(BuildRteXml(n, "x").contains(QByteArray(R"(message_storage_duration_days=")") +
                                                 QByteArray::number(days[i]) + '"'));
    }
    for (int i = 0; i < 7; ++i) {
        n.SetMaxMsgSizeIndex(i);
        EXPECT_TRUE(BuildRteXml(n, "x").contains(QByteArray(R"(maximum_message_size_kb=")") +
                                                 QByteArray::number(kb[i]) + '"'));
    }
}

// Index 7 is one past the size table and 200 is past the duration table; the error names the
// index. Boxes are not cleared between the two exports, so the second message is at index 1.
TEST_F(ExportTest, AnIndexNoTableHasIsReportedAndNothingIsWritten) {
    net1().MaxMsgSizeIndex = 7;
    exportAs(file(QStringLiteral("Net1.rte")));
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("Error"));
    EXPECT_TRUE(prompts.boxes[0].text.contains(QStringLiteral("maximum message size index 7")));
    net1().MaxMsgSizeIndex = 3;
    net1().MsgDurationIndex = 200;
    exportAs(file(QStringLiteral("Net1.rte")));
    EXPECT_TRUE(
        prompts.boxes[1].text.contains(QStringLiteral("message validity duration index 200")));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("Net1.rte"))));
}

// Opening a path below a regular file fails, and the message starts with the configuration file
// name in quotes.
TEST_F(ExportTest, AFailedWriteIsReported) {
    // A "folder" that is a file: nothing can be written into it, not even by root.
    const QString notAFolder = file(QStringLiteral("plain"));
    QFile f(notAFolder);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    exportAs(notAFolder + QStringLiteral("/Net1.rte"));
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("Error"));
    EXPECT_TRUE(prompts.boxes[0].text.startsWith(QStringLiteral("The configuration file \"")))
        << prompts.boxes[0].text.toStdString();
}

// An unknown network name and a null network list both end the export before any dialog or box.
TEST_F(ExportTest, NoConfigurationNoDialog) {
    WneExportConfiguration("Other");
    EXPECT_TRUE(prompts.boxes.isEmpty());
    Current3GNetworks = nullptr;
    WneExportConfiguration("Net 1");
    EXPECT_TRUE(prompts.boxes.isEmpty());
}

// The alias is the upper-cased name with blanks and hyphens dropped but ? and @ kept, cut to 11
// characters, then Rsd3GNameCrc as four upper-case hex digits, zero-padded; an empty name gives
// only those four digits.
TEST(NetworkAlias, ElevenCharactersAndTheCrc) {
    EXPECT_EQ(Wne3GNetworkAlias("Net 1"), "NET1EEC5");
    EXPECT_EQ(Wne3GNetworkAlias("Base-Camp North"), "BASECAMPNOR89FE");
    EXPECT_EQ(Wne3GNetworkAlias("a?b@c"),
              QByteArray("A?B@C") +
                  QByteArray::number(Rsd3GNameCrc("a?b@c"), 16).rightJustified(4, '0').toUpper());
    EXPECT_EQ(Wne3GNetworkAlias("").size(), 4);
    EXPECT_EQ(Wne3GNetworkAlias("ABCDEFGHIJKLMNOP"),
              "ABCDEFGHIJK" + QByteArray::number(Rsd3GNameCrc("ABCDEFGHIJKLMNOP"), 16)
                                  .rightJustified(4, '0')
                                  .toUpper());
}

// Letters, digits and _ . ~ $ # are kept, and a hyphen, blank or slash is dropped. The check
// refuses a non-ASCII letter and reports it in one box, recorded by the local prompts.
TEST(ExportFileName, TheFileNameCharacters) {
    EXPECT_EQ(WneExportFileNameFrom("Net 1"), "Net1");
    EXPECT_EQ(WneExportFileNameFrom("a_b.c~d$e#f-g h/i"), "a_b.c~d$e#fghi");
    ScriptedPrompts prompts;
    EXPECT_TRUE(WneCheckExportFileName(QStringLiteral("Az09_.~$#")));
    EXPECT_FALSE(WneCheckExportFileName(QStringLiteral("Ä")));
    EXPECT_EQ(prompts.boxes.size(), 1);
}

}  // namespace
