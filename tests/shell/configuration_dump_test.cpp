// The configuration dump behind "/dump": the text rules of its values, the button and
// Alt+D with and without the switch and the Control List window, and the document written
// for the Control List that the window shows.
#include "shell/configuration_dump.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include "editors/ui/control_editor.h"
#include "shell/main_window.h"
#include "shell_test_support.h"

namespace {

// Each case runs DumpXmlText with its two switches. With spacesToCommas a run of blanks becomes a
// comma and one blank, so "UH  AL" gives "UH, AL". Without it a run shrinks to two blanks.
// spaceAfterCommas puts a blank after each comma. & < > are escaped, and double quotes are dropped
// here even though the DATA default of item 1 in BlocksOfEachKindOfControl keeps them as &quot;.
// Empty text stays empty.
TEST(ConfigurationDump, XmlTextRules) {
    struct Case {
        const char* text;
        bool spacesToCommas;
        bool spaceAfterCommas;
        const char* expected;
    };
    const Case cases[] = {
        {"UH  AL", true, true, "UH, AL"},
        {"AH", true, true, "AH"},
        {"", true, true, ""},
        {"a     b", false, false, "a  b"},  // five blanks end as two
        {"USB,LSB,AM", false, true, "USB, LSB, AM"},
        {"R&D \"x\"", false, false, "R&amp;D x"},
        {"<1 kHz>", false, false, "&lt;1 kHz&gt;"},
    };
    // Streaming c.text after the check names the failing case in the message.
    for (const Case& c : cases)
        EXPECT_EQ(DumpXmlText(QString::fromUtf8(c.text), c.spacesToCommas, c.spaceAfterCommas),
                  QString::fromUtf8(c.expected))
            << c.text;
}

// Fixture for the dump through the real main window. start() writes settings that skip the type
// question and start on type 4, starts the session with the given switches and notes the Profiles
// folder where dump files land. TearDown shuts the session down.
class DumpTest : public ::testing::Test {
  protected:
    void start(const QStringList& arguments) {
        // The settings are written before s.start so that the start reads them.
        s.writeSettings({QStringLiteral("[Transceiver]"),
                         QStringLiteral("PromptForTransceiverType=0"),
                         QStringLiteral("DefaultTransceiverType=4")});  // "Pask Voice"
        // ASSERT_TRUE here leaves only this helper, so a test goes on after a failed start; its
        // own checks then fail.
        ASSERT_TRUE(s.start(arguments));
        // Made the active window so that the Alt+D key clicks the tests send to it are taken as
        // the window's shortcut.
        QApplication::setActiveWindow(&s.main());
        profiles = s.dataRoot() + QStringLiteral("/Profiles");
    }
    void TearDown() override { s.shutDown(); }
    // Reads the file as UTF-8 and expects it to end with "</PROFILE>" and CRLF. It splits on CRLF
    // and drops the empty piece after the final CRLF, so lines[0] is the XML declaration and the
    // last line is "</PROFILE>". A file that won't open gives an empty list, which the caller's
    // size check then catches.
    QStringList readLines(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        const QString text = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(text.endsWith(QStringLiteral("</PROFILE>\r\n")));
        QStringList lines = text.split(QStringLiteral("\r\n"));
        lines.removeLast();
        return lines;
    }
    ShellSession s;
    QString profiles;
};

// Without /dump the Control List is opened, Alt+D is pressed and the button handler is called
// directly. None of these may show a box or write a file.
TEST_F(DumpTest, WithoutTheSwitchAltDDoesNothing) {
    start({});
    s.trigger(QStringLiteral("ViewControls_Action"));
    QCoreApplication::processEvents();
    QTest::keyClick(&s.main(), Qt::Key_D, Qt::AltModifier);
    // The handler is called directly, not through its hidden action, so the test expects the
    // handler itself to do nothing without the switch.
    s.main().DumpSpeedButtonClick();
    EXPECT_TRUE(s.prompts.boxes.isEmpty());
    EXPECT_TRUE(QDir(profiles).entryList(QDir::Files).isEmpty());
}

// The switch given in capitals still counts. With the Control List window never opened, Alt+D
// gives exactly one Information box, writes no file and leaves Dump_Action enabled.
TEST_F(DumpTest, WithTheControlListClosedItSaysSoAndWritesNothing) {
    start({QStringLiteral("/DUMP")});
    ASSERT_EQ(CtrControlBookEdit_Form, nullptr);
    QTest::keyClick(&s.main(), Qt::Key_D, Qt::AltModifier);
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(
        s.prompts.boxes[0].text,
        QStringLiteral("The Control Book form was not created. Cannot dump any information."));
    EXPECT_EQ(s.prompts.boxes[0].icon, MsgIcon::Information);
    EXPECT_TRUE(QDir(profiles).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(s.action(QStringLiteral("Dump_Action"))->isEnabled());
}

// A new profile has no file name yet, so the dump goes to the type's "_template" file, with the
// blank in "Pask Voice" turned into an underscore. The layout checked is: declaration, two empty
// lines, the PROFILE element, two empty lines, the Controls comment, CONTROL_REFS, then each block
// after an empty line.
TEST_F(DumpTest, TheControlListOfANewPaskVoiceProfile) {
    start({QStringLiteral("/dump")});
    ASSERT_EQ(SyxRadioType->currentName, QStringLiteral("Pask Voice"));
    s.trigger(QStringLiteral("ViewControls_Action"));
    QCoreApplication::processEvents();
    ASSERT_NE(CtrControlBookEdit_Form, nullptr);
    QTest::keyClick(&s.main(), Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(s.prompts.boxes.isEmpty());
    const QStringList lines = readLines(profiles + QStringLiteral("/Pask_Voice_template.xml"));
    // The checks below index up to lines[12], so at least 13 lines are needed.
    ASSERT_GT(lines.size(), 12);
    EXPECT_EQ(lines[0], QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], QString());
    // The created attribute differs on each run, so it is matched as any text without a quote.
    const QRegularExpression profile(QStringLiteral(
        "^<PROFILE name=\"Pask Voice\" logo_type=\"4\" lang=\"english\" version=\"5.18\" "
        "created=\"[^\"]+\" desc=\"Pask Voice radio\">$"));
    EXPECT_TRUE(profile.match(lines[3]).hasMatch()) << lines[3].toStdString();
    EXPECT_EQ(lines.mid(4, 4),
              (QStringList{QString(), QString(), QStringLiteral("\t<!--  Controls:  -->"),
                           QStringLiteral("\t<CONTROL_REFS>")}));
    // The first control block is the page's first row.
    const int first = CtrControlBookEdit_Form->CtrItemNumber(0);
    EXPECT_EQ(lines[8], QString());
    // Only the key's "<item number>_" prefix is checked; the name after it is not.
    EXPECT_TRUE(lines[9].startsWith(QStringLiteral("\t\t<CONTROL_REF key=\"%1_").arg(first)))
        << lines[9].toStdString();
    EXPECT_TRUE(lines[10].startsWith(QStringLiteral("\t\t\t<DATA default=\"")));
    EXPECT_TRUE(lines[11].startsWith(QStringLiteral("\t\t\t<ATTR range=\"")));
    EXPECT_EQ(lines[12], QStringLiteral("\t\t</CONTROL_REF>"));
    // One block per item control; the sections follow in order, the Pask Voice modes last.
    const QString text = lines.join(QLatin1Char('\n'));
    // One block per item control. The count is one less when CtrRowOf(108) is not negative, so
    // that item on the page gives no block.
    EXPECT_EQ(text.count(QStringLiteral("<CONTROL_REF ")),
              CtrControlBookEdit_Form->CtrItemCount() -
                  (CtrControlBookEdit_Form->CtrRowOf(108) >= 0 ? 1 : 0));
    // The lines were joined with '\n', so the CRLFs of the file show as '\n'. The document ends
    // with MODE_REFS for USB then LSB, an empty line, then "</PROFILE>".
    EXPECT_TRUE(
        text.endsWith(QStringLiteral("\t<MODE_REFS>\n\t\t<MODE_REF key=\"USB\"/>\n"
                                     "\t\t<MODE_REF key=\"LSB\"/>\n\t</MODE_REFS>\n\n"
                                     "</PROFILE>")))
        << text.right(200).toStdString();
    EXPECT_LT(text.indexOf(QStringLiteral("\t<VAF_REFS>")),
              text.indexOf(QStringLiteral("\t<SO_REFS>")));
    // Password items never show.
    for (int item : {106, 119, 162}) {
        const int at = text.indexOf(QStringLiteral("<CONTROL_REF key=\"%1_").arg(item));
        if (at < 0) continue;
        EXPECT_TRUE(text.mid(at)
                        .section(QLatin1Char('\n'), 1, 1)
                        .contains(QStringLiteral("default=\"******\"")));
    }
    // A successful dump leaves the command enabled for another run.
    EXPECT_TRUE(s.action(QStringLiteral("Dump_Action"))->isEnabled());

    // Once the profile has a name the type's own file is written.
    s.main().SetProfileCaption(QStringLiteral("site.ruvo"));
    // With a caption set, the same dump now writes Pask_Voice.xml without "_template".
    s.trigger(QStringLiteral("Dump_Action"));
    EXPECT_TRUE(QFile::exists(profiles + QStringLiteral("/Pask_Voice.xml")));
}

// DumpControls is called directly on the open form, and each expected block is compared as exact
// text. The form's shown values are dumped: the line edit's text with & < > and quotes escaped,
// and the note label's text turned into the rights list.
TEST_F(DumpTest, BlocksOfEachKindOfControl) {
    start({QStringLiteral("/dump")});
    s.trigger(QStringLiteral("ViewControls_Action"));
    QCoreApplication::processEvents();
    TCtrControlBookEdit_Form* form = CtrControlBookEdit_Form;
    ASSERT_NE(form, nullptr);
    // What the window shows is dumped, escaped for XML; the access marking as a list.
    auto* name = qobject_cast<QLineEdit*>(form->CtrItemControl(1));
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("A&B <x> \"q\""));
    // The note label's two blanks become ", " in rights, as DumpXmlText does with spacesToCommas.
    form->CtrItemNoteLabel(1)->setText(QStringLiteral("UH  AL"));
    QStringList lines;
    DumpControls(*form, lines);
    const QString text = lines.join(QLatin1Char('\n'));
    struct Case {
        int item;
        const char* block;
    };
    // The cases cover, per the expected text: free text with a length range, an integer with range
    // and increment, a value range "None,A-F", an integer with empty range and increment, a type
    // that lists its choices joined by ", ", and a password that is masked.
    const Case cases[] = {
        {1,
         "\t\t<CONTROL_REF key=\"1_RadioName\">\n"
         "\t\t\t<DATA default=\"A&amp;B &lt;x&gt; &quot;q&quot;\" type=\"Alphanumeric\"/>\n"
         "\t\t\t<ATTR range=\"0-16\" inc=\"\" ui_desc=\"1|Radio Name\" rights=\"UH, AL\"/>\n"
         "\t\t</CONTROL_REF>"},
        {2,
         "\t\t<CONTROL_REF key=\"2_MaxChannels\">\n"
         "\t\t\t<DATA default=\"100\" type=\"Integer\"/>\n"
         "\t\t\t<ATTR range=\"1-600\" inc=\"1\" ui_desc=\"2|Max Channels\" rights=\"\"/>\n"
         "\t\t</CONTROL_REF>"},
        {87,
         "\t\t<CONTROL_REF key=\"87_ScanGroup\">\n"
         "\t\t\t<DATA default=\"None\" type=\"Alphanumeric\"/>\n"
         "\t\t\t<ATTR range=\"None,A-F\" inc=\"1\" ui_desc=\"87|Scan Group\" rights=\"\"/>\n"
         "\t\t</CONTROL_REF>"},
        {25,
         "\t\t<CONTROL_REF key=\"25_ScanRate\">\n"
         "\t\t\t<DATA default=\"2\" type=\"Integer\"/>\n"
         "\t\t\t<ATTR range=\"\" inc=\"\" ui_desc=\"25|Scan Rate\" rights=\"\"/>\n"
         "\t\t</CONTROL_REF>"},
        {50,
         "\t\t<CONTROL_REF key=\"50_ChannelDisplay\">\n"
         "\t\t\t<DATA default=\"Name\" type=\"Name, Frequency, Name and Frequency\"/>\n"
         "\t\t\t<ATTR range=\"\" inc=\"\" ui_desc=\"50|Channel Display\" rights=\"\"/>\n"
         "\t\t</CONTROL_REF>"},
        {119,
         "\t\t<CONTROL_REF key=\"119_UserPassword\">\n"
         "\t\t\t<DATA default=\"******\" type=\"Alphanumeric\"/>\n"
         "\t\t\t<ATTR range=\"0-10\" inc=\"\" ui_desc=\"119|User Password\" rights=\"\"/>\n"
         "\t\t</CONTROL_REF>"},
    };
    // A '\n' is put before the text because lines[0] is empty, so the text starts
    // "\n\t\t<CONTROL_REF". With that '\n' added, the first block is also preceded by "\n\n" like
    // every other. Requiring "\n\n" makes each match start at a block's first line, after its
    // empty line.
    for (const Case& c : cases)
        EXPECT_TRUE(
            (QLatin1Char('\n') + text).contains(QLatin1String("\n\n") + QString::fromUtf8(c.block)))
            << c.item << "\n"
            << text.toStdString();
    // Every block starts with an empty line.
    EXPECT_TRUE(text.startsWith(QStringLiteral("\n\t\t<CONTROL_REF key=\"1_RadioName\">")));
}

}  // namespace
