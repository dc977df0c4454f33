// The firmware upgrade dialog driven as a user drives it, against the simulated radio:
// its fields, start and abort, the counts, the changed-file question, the busy flag and
// the pre-checks (upgrade PINs, the suspect serial list with and without "/override", the
// blank password older firmware needs).
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "../device/sim_fixture.h"
#include "device/busy_flag.h"
#include "device/firmware_image.h"
#include "device/firmware_prechecks.h"
#include "device/ui/firmware_upgrade_dialog.h"
#include "device_ui_support.h"
#include "kelvane/firmware_image_writer.h"
#include "profile/errors.h"
#include "profile/settings.h"

namespace {

// A pump that lets the test act in the middle of a transfer, as the user would while the
// dialog processes its messages.
class ActingPump : public RsdPump {
  public:
    // Counts every pump call and runs the action once, on the call whose count equals actAt: with
    // actAt 3 the first two calls only count and the third runs it; with the default -1, or no
    // action set, nothing ever runs.
    void processEvents() override {
        ++calls;
        if (action && calls == actAt) action();
    }
    std::function<void()> action;
    int actAt = -1;
    // calls is never reset within a test, so the action fires at most once per test even across
    // several transfers.
    int calls = 0;
};

class FirmwareDialog : public SimTest {
  protected:
    // The application must exist before any widget is made, and the pump is installed after the
    // base setup so the dialog's waits run through acting; port 0 is the one the simulated radio
    // answers on here, as the port-1 case of TheLinkIsClosedOnEveryPath shows.
    void SetUp() override {
        DeviceUiApp();
        SimTest::SetUp();
        RsdSetWaitPump(&acting);
        RuvoOptions().SerialPort = 0;
        // The installation data supplies the upgrade PINs and the suspect serial list that the
        // pre-checks consult; TearDown removes it again.
        TFwrInstallationData data;
        data.longPin = "TSR-UPGRADE-20CHAR-1";
        data.shortPin = "TSRUPG-010";
        data.suspectSerials << QStringLiteral("01-00FF-EE00-0311-01");
        FwrSetInstallationData(&data);
    }
    void TearDown() override {
        FwrSetInstallationData(nullptr);
        SimTest::TearDown();
    }
    // Writes the spec as fw.img in the test directory and returns its path; every call overwrites
    // the same file that TheBusyFlagAndAChangedFile rewrites directly.
    QString image(const KlvImageSpec& spec) {
        return KlvWriteImage(env.path(), QStringLiteral("fw.img"), spec);
    }
    static QPushButton* button(QWidget& d, const char* name) {
        return d.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // Reads a line edit by object name; the edit must exist, as the result of findChild is
    // dereferenced unchecked.
    static QString field(QWidget& d, const char* name) {
        return d.findChild<QLineEdit*>(QString::fromLatin1(name))->text();
    }
    // Returns a section title of the statistics header: the tests read section 1 as the completed
    // count and section 3 as the aborted count, 0 and 2 being their labels.
    static QString header(TFwrFrmwareProg_Form& d, int section) {
        auto* h = d.findChild<QHeaderView*>(QStringLiteral("FwrUpgrdStatistics_Header"));
        return h->model()->headerData(section, Qt::Horizontal).toString();
    }
    // Texts of the message boxes the prompts recorded, in the order they were raised.
    QStringList texts() const {
        QStringList t;
        for (const auto& b : prompts.boxes) t << b.text;
        return t;
    }

    ActingPump acting;
    // Records each message box and answers it from its answers list; tests clear boxes between
    // steps so earlier messages do not count.
    ScriptedPrompts prompts;
};

TEST_F(FirmwareDialog, ShowsTheImageAndUpgradesTheRadio) {
    load(QStringLiteral("upgrade_single_box.json"));
    KlvImageSpec spec;
    spec.deviceType = 13;
    spec.description = "Transceiver main board";
    spec.release = "V5.02";
    spec.rangeEnd = 0x3000;
    // The spec leaves assembly number, build and language unset, so the expected values below for
    // those fields are what the image writer puts in by default.
    TFwrFrmwareProg_Form dialog(nullptr, image(spec));
    EXPECT_EQ(FwrFrmwareProg_Form, &dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Transceiver Firmware upgrade"));
    EXPECT_EQ(field(dialog, "FwrAssyDescr_Edit"), QStringLiteral("Transceiver main board"));
    EXPECT_EQ(field(dialog, "FwrAssembly_Edit"), QStringLiteral("10-12345-001"));
    EXPECT_EQ(field(dialog, "FwrRelease_Edit"), QStringLiteral("V5.02"));
    EXPECT_EQ(field(dialog, "FwrBuild_Edit"), QStringLiteral("B0042/2026-11-30"));
    EXPECT_EQ(field(dialog, "FwrLanguage_Edit"), QStringLiteral("English"));
    EXPECT_TRUE(dialog.SingleBoxImage());
    EXPECT_FALSE(dialog.BootloaderImage());
    // The header labels carry their padding, so the comparison is exact to the space.
    EXPECT_EQ(header(dialog, 0), QStringLiteral("              Upgrades:      Completed "));
    EXPECT_EQ(header(dialog, 1), QStringLiteral("0"));
    EXPECT_EQ(header(dialog, 2), QStringLiteral("Aborted "));
    EXPECT_EQ(header(dialog, 3), QStringLiteral("0"));
    // The setup is logged once, with the path in the file system's encoding followed by assembly,
    // description, release and build separated by spaces.
    EXPECT_TRUE(logCount("Firmware upgrade setup using file: " +
                         QFile::encodeName(env.file(QStringLiteral("fw.img"))) +
                         " 10-12345-001 Transceiver main board V5.02 B0042/2026-11-30") == 1);
    dialog.show();
    // The dialog's height is what it shows: it grows in width only.
    const int idleHeight = dialog.height();
    EXPECT_EQ(dialog.minimumHeight(), dialog.maximumHeight());
    QPushButton* start = button(dialog, "FwrStartStopProg_BitBtn");
    EXPECT_EQ(start->text(), QStringLiteral("&Program"));
    EXPECT_EQ(start->toolTip(), QStringLiteral("Start firmware upgrade"));
    EXPECT_FALSE(dialog.findChild<QProgressBar*>()->isVisible());
    // While the transfer runs the button aborts and Exit is disabled.
    bool sawAbortButton = false;
    int upgradingHeight = 0;
    bool closeRefused = false;
    // The action runs on the third pump call, inside the transfer, so it sees the dialog in its
    // upgrading state rather than idle.
    acting.actAt = 3;
    acting.action = [&] {
        upgradingHeight = dialog.maximumHeight();
        // close() returning false alone is not enough; the dialog must also still be visible for
        // the refusal to count.
        closeRefused = !dialog.close() && dialog.isVisible();
        sawAbortButton = start->text() == QStringLiteral("&Abort") &&
                         start->toolTip() == QStringLiteral("Abort firmware upgrade") &&
                         !button(dialog, "FwrDlgExit_BitBtn")->isEnabled() &&
                         dialog.findChild<QProgressBar*>()->isVisible();
    };
    // The click returns only once the transfer has finished, since the dialog pumps its waits
    // through acting inside the click; so every check below sees the end state.
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_TRUE(sawAbortButton);
    EXPECT_TRUE(closeRefused);
    EXPECT_GT(upgradingHeight, idleHeight);  // the phase and the gauge show
    // Once idle the phase and gauge are hidden again and the height limit goes back to the value
    // measured before the upgrade.
    EXPECT_EQ(dialog.maximumHeight(), idleHeight);
    EXPECT_EQ(header(dialog, 1), QStringLiteral("1"));
    EXPECT_EQ(dialog.CompletedCount(), 1);
    EXPECT_EQ(start->text(), QStringLiteral("&Program"));
    EXPECT_TRUE(button(dialog, "FwrDlgExit_BitBtn")->isEnabled());
    EXPECT_EQ(texts(),
              QStringList{QStringLiteral(
                  "The firmware upgrade was successful. Please power the Tessra system off.")});
    // A fresh link reads the version back from the simulated device, so the check proves the
    // release reached the radio, not just the dialog.
    char version[16] = {};
    IFlCreateLink(0);
    IFdGetVersion(0x3FE00001, version, sizeof version);
    EXPECT_EQ(QByteArray(version), QByteArray("V5.02"));
}

TEST_F(FirmwareDialog, TheSuccessMessageShowsWithTheUpgradeOver) {
    // When the success message shows, the gauge has run full and the dialog is idle
    // again: Program, not Abort, and Exit enabled.
    struct Seen {
        QString text;
        int gauge;
        bool upgrading;
        QString button;
        bool exitEnabled;
    };
    // Takes a snapshot of the dialog's gauge, state and buttons at the moment each message box is
    // raised, then lets the base class answer it.
    class WatchingPrompts : public ScriptedPrompts {
      public:
        int messageBox(const QString& text, const QString& caption, MsgIcon icon, int buttons,
                       int defaultButton) override {
            // dialog is set only after construction, so boxes raised by the constructor are not
            // recorded.
            if (dialog)
                seen << Seen{text, dialog->findChild<QProgressBar*>()->value(), dialog->Upgrading(),
                             button(*dialog, "FwrStartStopProg_BitBtn")->text(),
                             button(*dialog, "FwrDlgExit_BitBtn")->isEnabled()};
            return ScriptedPrompts::messageBox(text, caption, icon, buttons, defaultButton);
        }
        TFwrFrmwareProg_Form* dialog = nullptr;
        QList<Seen> seen;
    };
    const struct {
        const char* name;
        const char* scenario;
        quint32 deviceType;
        const char* description;
    } cases[] = {
        {"a single-box transceiver", "upgrade_single_box.json", 13, "Transceiver main board"},
        {"an RF unit, its version read back", "upgrade_mobile.json", 1, "RF Unit"},
    };
    for (const auto& c : cases) {
        QByteArray json =
            ReadWholeFile(TestDataFile(QStringLiteral("scenarios/") + QLatin1String(c.scenario)));
        // V3.11 in these scenarios trips the suspect-version pre-check (see PreChecksOfTheRfUnit);
        // V4.00 lets the upgrade go ahead. The edited copy goes to success.json so the data file
        // stays untouched.
        json.replace("\"V3.11\"", "\"V4.00\"");
        const QString scenario = env.file(QStringLiteral("success.json"));
        QFile f(scenario);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(json);
        f.close();
        // KlvReloadScenario returns 0 on success; anything else stops the case with its name.
        ASSERT_EQ(KlvReloadScenario(QFile::encodeName(scenario).constData()), 0) << c.name;
        KlvImageSpec spec;
        spec.deviceType = c.deviceType;
        spec.description = c.description;
        spec.release = "V4.10";
        spec.rangeEnd = 0x3000;
        WatchingPrompts watching;
        TFwrFrmwareProg_Form dialog(nullptr, image(spec));
        watching.dialog = &dialog;
        dialog.show();
        QTest::mouseClick(button(dialog, "FwrStartStopProg_BitBtn"), Qt::LeftButton);
        EXPECT_EQ(dialog.CompletedCount(), 1) << c.name;
        // Exactly one box must appear, and it must be the success message, so no warning precedes
        // it.
        ASSERT_EQ(watching.seen.size(), 1) << c.name;
        const Seen& s = watching.seen.first();
        EXPECT_EQ(s.text, QStringLiteral("The firmware upgrade was successful. Please power the "
                                         "Tessra system off."))
            << c.name;
        EXPECT_EQ(s.gauge, 100) << c.name;
        EXPECT_FALSE(s.upgrading) << c.name;
        EXPECT_EQ(s.button, QStringLiteral("&Program")) << c.name;
        EXPECT_TRUE(s.exitEnabled) << c.name;
    }
}

TEST_F(FirmwareDialog, AbortCountsAndReturnsToIdle) {
    load(QStringLiteral("upgrade_single_box.json"));
    KlvImageSpec spec;
    spec.deviceType = 13;
    // A larger range than in the first test makes the transfer long enough that the 40th pump call
    // still falls inside it.
    spec.rangeEnd = 0x8000;
    TFwrFrmwareProg_Form dialog(nullptr, image(spec));
    dialog.show();
    QPushButton* start = button(dialog, "FwrStartStopProg_BitBtn");
    acting.actAt = 40;
    // The second click lands on the same button while it reads Abort, which is how the user
    // aborts.
    acting.action = [&] { QTest::mouseClick(start, Qt::LeftButton); };
    // The journal is cleared so that its last line reflects the end of this upgrade alone.
    clearJournal();
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(dialog.AbortedCount(), 1);
    EXPECT_EQ(header(dialog, 3), QStringLiteral("1"));
    EXPECT_EQ(dialog.CompletedCount(), 0);
    EXPECT_FALSE(dialog.Upgrading());
    EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("FwrUpgrdPhase_Label"))->isVisible());
    // An abort raises no message box, unlike success or failure.
    EXPECT_TRUE(prompts.boxes.isEmpty());
    // The aborted transfer still closes the link, and that close is the last call made.
    EXPECT_EQ(journal().last(), QByteArray("IFlCloseConnection() -> 0"));
    // Closing is refused only while an upgrade runs.
    EXPECT_TRUE(dialog.close());
}

TEST_F(FirmwareDialog, TheBusyFlagAndAChangedFile) {
    load(QStringLiteral("upgrade_single_box.json"));
    KlvImageSpec spec;
    spec.deviceType = 13;
    spec.rangeEnd = 0x2000;
    const QString path = image(spec);
    TFwrFrmwareProg_Form dialog(nullptr, path);
    QPushButton* start = button(dialog, "FwrStartStopProg_BitBtn");
    {
        // The busy flag is held only for this block; while it is set, Program shows the warning
        // and opens no link.
        RsdBusyScope busy;
        QTest::mouseClick(start, Qt::LeftButton);
    }
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text,
              QStringLiteral("Previous upgrade still in progress. Wait a few seconds and retry."));
    EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("Warning"));
    EXPECT_EQ(journalCount("IFlCreateLink"), 0);

    // The file changes on disk: Cancel stops, No upgrades the image as first opened.
    spec.release = "V7.77";
    // The same file is rewritten with a new release, and its modification time is then moved a
    // minute ahead so the dialog sees a change even if the write kept the same timestamp.
    KlvWriteImage(env.path(), QStringLiteral("fw.img"), spec);
    {
        QFile touched(path);
        ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
        touched.setFileTime(QDateTime::currentDateTime().addSecs(60),
                            QFileDevice::FileModificationTime);
    }
    prompts.boxes.clear();
    // Answers are consumed in order, one per message box: Cancel here, No and Yes for the next two
    // clicks.
    prompts.answers << mrCancel;
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("File has changed. Reread it from disk?"));
    EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("Confirmation"));
    EXPECT_EQ(journalCount("IFlCreateLink"), 0);
    prompts.answers << mrNo;
    // With No the dialog keeps the image it read first, whose release is the writer's default
    // V4.10, and upgrades with it.
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(dialog.CompletedCount(), 1);
    EXPECT_EQ(field(dialog, "FwrRelease_Edit"), QStringLiteral("V4.10"));
    // Yes reads it again.
    prompts.answers << mrYes;
    // The file still differs from what the dialog holds, so the question is asked again; Yes
    // rereads it, the release field shows the new value and the upgrade runs.
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(field(dialog, "FwrRelease_Edit"), QStringLiteral("V7.77"));
    EXPECT_EQ(dialog.CompletedCount(), 2);
}

TEST_F(FirmwareDialog, PreChecksOfTheRfUnit) {
    struct Case {
        const char* name;
        const char* rfVersion;
        const char* release;
        bool override;
        // Answers given, in order, to the message boxes this case raises.
        QList<int> answers;
        const char* firstBox;  // null: none before the upgrade
        bool upgrades;
    };
    const Case cases[] = {
        {"a suspect serial is refused",
         "V3.11",
         "V4.10",
         false,
         {mrNo},
         "Ruvo has detected version 3.11 software in RF Unit.\rUpgrading the software is not "
         "permitted.\r\rClick Yes to view the Service Bulliten related to this problem.",
         false},
        {"with /override it is asked about",
         "V3.11",
         "V4.10",
         true,
         {mrYes},
         "Ruvo has detected version 3.11 software in RF Unit.\rUpgrading the software is "
         "subject to Service Bulliten 00-00001.\r\rClick Yes to proceed with upgrade.",
         true},
        {"and No refuses",
         "V3.11",
         "V4.10",
         true,
         {mrNo},
         "Ruvo has detected version 3.11 software in RF Unit.\rUpgrading the software is "
         "subject to Service Bulliten 00-00001.\r\rClick Yes to proceed with upgrade.",
         false},
        {"V3.00 refuses V2.99 without a blank password",
         "V3.00",
         "V2.99",
         false,
         {},
         "The transceiver does not have a blank admin password.\r\rDownloading this version of "
         "firmware to the transceiver can only.\rbe accomplished if the transceiver has a blank "
         "password.",
         false},
        {"another version goes on", "V4.00", "V4.10", false, {}, nullptr, true},
    };
    // Each case rebuilds the command line, adding /override only where the case asks, and reloads
    // the RF-unit scenario with its version replaced.
    for (const Case& c : cases) {
        GmnResetCommandLine();
        QStringList args{QStringLiteral("/loglevel=6"),
                         QStringLiteral("/logfile=") + env.file(QStringLiteral("log.txt")),
                         QStringLiteral("/appendlog")};
        if (c.override) args << QStringLiteral("/override");
        GmnSetArguments(args);
        const QString scenario = env.file(QStringLiteral("rf.json"));
        QByteArray json =
            ReadWholeFile(TestDataFile(QStringLiteral("scenarios/upgrade_mobile.json")));
        // Only the quoted V3.11 string is replaced, so the case's rfVersion becomes the version
        // the RF unit reports.
        json.replace("\"V3.11\"", QByteArray("\"") + c.rfVersion + "\"");
        QFile f(scenario);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(json);
        f.close();
        ASSERT_EQ(KlvReloadScenario(QFile::encodeName(scenario).constData()), 0);
        KlvImageSpec spec;
        // The spec sets no device type, so the writer's default type is used; the RF version and
        // the release together decide which pre-check applies.
        spec.release = c.release;
        spec.rangeEnd = 0x2000;
        prompts.boxes.clear();
        prompts.answers = c.answers;
        clearJournal();
        // With no steps, any modal dialog the pre-checks open is cancelled.
        ScriptedDialogs dialogs;
        TFwrFrmwareProg_Form dialog(nullptr, image(spec));
        dialog.show();
        QTest::mouseClick(button(dialog, "FwrStartStopProg_BitBtn"), Qt::LeftButton);
        if (c.firstBox) {
            ASSERT_FALSE(prompts.boxes.isEmpty()) << c.name;
            EXPECT_EQ(prompts.boxes[0].text, QString::fromLatin1(c.firstBox)) << c.name;
        }
        EXPECT_EQ(dialog.CompletedCount(), c.upgrades ? 1 : 0) << c.name;
        // A refusal closes the dialog and the link.
        EXPECT_EQ(dialog.isVisible(), c.upgrades) << c.name;
        // Equal counts of opens and closes show no link is left open whichever way the case ends.
        EXPECT_EQ(journalCount("IFlCreateLink"), journalCount("IFlCloseConnection")) << c.name;
        // The PINs never reach the journal or the log in the clear.
        EXPECT_FALSE(ReadWholeFile(journalPath()).contains("TSRUPG-010")) << c.name;
        EXPECT_FALSE(log().contains("TSRUPG-010")) << c.name;
    }
}

TEST_F(FirmwareDialog, ProgramAgainAfterAFailedUpgrade) {
    // The devices stop answering once during the transfer; the message shows, the dialog
    // returns to idle and Program again upgrades the radio (its RF unit left in its boot
    // loader included).
    QByteArray json = ReadWholeFile(TestDataFile(QStringLiteral("scenarios/upgrade_mobile.json")));
    // The RF unit reports V4.00 so the suspect-version pre-check lets the upgrade proceed.
    json.replace("\"V3.11\"", "\"V4.00\"");
    QJsonDocument doc = QJsonDocument::fromJson(json);
    QJsonObject root = doc.object();
    root.insert(QStringLiteral("upgrade"), QJsonObject{{QStringLiteral("ackDelayPolls"), 0}});
    // One injected fault makes the upgrade-acknowledge call lose its answer with status 9; times 1
    // means the second Program meets no fault.
    root.insert(
        QStringLiteral("faults"),
        QJsonArray{QJsonObject{{QStringLiteral("call"), QStringLiteral("IFfGetUpgrdCmndACK")},
                               {QStringLiteral("status"), 9},
                               {QStringLiteral("lostAnswer"), true},
                               {QStringLiteral("after"), 1},
                               {QStringLiteral("times"), 1}}});
    const QString scenario = env.file(QStringLiteral("retry.json"));
    QFile f(scenario);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QJsonDocument(root).toJson());
    f.close();
    ASSERT_EQ(KlvReloadScenario(QFile::encodeName(scenario).constData()), 0);
    KlvImageSpec spec;
    spec.rangeEnd = 0x4000;
    TFwrFrmwareProg_Form dialog(nullptr, image(spec));
    dialog.show();
    QPushButton* start = button(dialog, "FwrStartStopProg_BitBtn");
    QTest::mouseClick(start, Qt::LeftButton);
    // The only message of the failed run is the no-response one; no success box follows.
    EXPECT_EQ(
        texts(),
        QStringList{QStringLiteral("The programmed devices do not respond to upgrade commands")});
    EXPECT_FALSE(dialog.Upgrading());
    EXPECT_EQ(dialog.CompletedCount(), 0);
    // Boxes are cleared so the success check below sees only the second run's messages.
    prompts.boxes.clear();
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(dialog.CompletedCount(), 1);
    EXPECT_EQ(texts(), QStringList{QStringLiteral(
                           "The firmware upgrade was successful. Please power the Tessra system "
                           "off.")});
    char version[16] = {};
    ASSERT_EQ(IFlCreateLink(0), 0);
    IFdGetVersion(0x00200001, version, sizeof version);
    EXPECT_EQ(QByteArray(version), QByteArray("V4.10"));
    // The test's own IFlCreateLink above is never closed, so opens exceed closes by exactly one;
    // every link the dialog opened was closed.
    EXPECT_EQ(journalCount("IFlCreateLink"), journalCount("IFlCloseConnection") + 1);
}

// Every link the dialog opened is closed again: an open that succeeded is followed by a
// close before the next open and before the journal ends. Returns the first line at fault.
QString firstUnclosedLink(const QList<QByteArray>& journal) {
    // open holds the index of the last successful open not yet closed, or -1. A failed open, whose
    // line does not end in -> 0, sets nothing. For example, two successful opens with no close
    // between return the first line with (again) appended; an open with no close at all returns
    // that line; an empty journal returns an empty string.
    int open = -1;
    for (int i = 0; i < journal.size(); ++i) {
        const QByteArray& line = journal[i];
        if (line.startsWith("IFlCreateLink(")) {
            if (open >= 0) return QString::fromLatin1(journal[open]) + QStringLiteral(" (again)");
            if (line.endsWith("-> 0")) open = i;
        } else if (line.startsWith("IFlCloseConnection(")) {
            open = -1;
        }
    }
    return open >= 0 ? QString::fromLatin1(journal[open]) : QString();
}

TEST_F(FirmwareDialog, TheLinkIsClosedOnEveryPath) {
    struct Case {
        const char* name;
        const char* scenario;
        QList<QPair<QByteArray, QByteArray>> edits;  // replaced in the scenario's text
        QJsonArray faults;
        quint32 deviceType;
        const char* description;
        const char* release;
        int port;
        const char* message;  // the first message of the first Program
        bool dialogStays;
        bool secondUpgrades;  // Program again, once the faults are spent
    };
    // Builds a fault entry that fails the named call with the given status for the given number of
    // times; unlike the hand-written entry below, it sets no lostAnswer.
    auto fault = [](const char* call, int status, int times) {
        return QJsonObject{{QStringLiteral("call"), QString::fromLatin1(call)},
                           {QStringLiteral("status"), status},
                           {QStringLiteral("times"), times}};
    };
    const Case cases[] = {
        {"the identity listing fails three times",
         "upgrade_single_box.json",
         {},
         {fault("IFlGetIdentObjects", -3, 3)},
         13,
         "Transceiver main board",
         "V5.02",
         0,
         "The Programmer could not determine the configuration of the Tessra system. Please "
         "repeat",
         true,
         true},
        {"the cable device's version cannot be read",
         "upgrade_mobile.json",
         {{"\"V3.11\"", "\"V4.00\""}},
         {fault("IFdGetVersion", -3, 3)},
         2,
         "Junction Box Control Unit",
         "V2.30",
         0,
         "Failed to read the type of the connected device. Please repeat the last operation.",
         true,
         true},
        {"a pre-check refuses",
         "upgrade_mobile.json",
         {{"\"V3.11\"", "\"V3.00\""}},
         {},
         1,
         "RF Unit",
         "V2.99",
         0,
         "The transceiver does not have a blank admin password.\r\rDownloading this version of "
         "firmware to the transceiver can only.\rbe accomplished if the transceiver has a blank "
         "password.",
         false,
         false},
        {"the cable is on the junction box",
         "upgrade_single_box.json",
         {{"\"handset\": true", "\"handset\": false"}},
         {},
         13,
         "Transceiver main board",
         "V5.02",
         0,
         "Firmware upgrade via the Junction box serial ports is not supported. Please connect "
         "Ruvo via a 04-11111-002 cable to the handset",
         true,
         false},
        {"the devices stop answering",
         "upgrade_single_box.json",
         {},
         {QJsonObject{{QStringLiteral("call"), QStringLiteral("IFfGetUpgrdCmndACK")},
                      {QStringLiteral("status"), 9},
                      {QStringLiteral("lostAnswer"), true},
                      {QStringLiteral("times"), 1}}},
         13,
         "Transceiver main board",
         "V5.02",
         0,
         "The programmed devices do not respond to upgrade commands",
         true,
         true},
        {"no radio answers on the port",
         "upgrade_single_box.json",
         {},
         {},
         13,
         "Transceiver main board",
         "V5.02",
         1,
         "The Programmer could not communicate with the Tessra system. ",
         true,
         false},
    };
    for (const Case& c : cases) {
        QByteArray json =
            ReadWholeFile(TestDataFile(QStringLiteral("scenarios/") + QLatin1String(c.scenario)));
        // Edits apply in order as plain text replacements before parsing, so each from string must
        // match the scenario's text exactly.
        for (const auto& [from, to] : c.edits) json.replace(from, to);
        QJsonObject root = QJsonDocument::fromJson(json).object();
        // Inserting replaces any faults array the scenario already had; an empty array leaves the
        // case without faults.
        root.insert(QStringLiteral("faults"), c.faults);
        const QString scenario = env.file(QStringLiteral("paths.json"));
        QFile f(scenario);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(root).toJson());
        f.close();
        ASSERT_EQ(KlvReloadScenario(QFile::encodeName(scenario).constData()), 0) << c.name;
        // Port 1 is used only by the no-radio case; the value is put back to 0 after the loop.
        RuvoOptions().SerialPort = c.port;
        KlvImageSpec spec;
        spec.deviceType = c.deviceType;
        spec.description = c.description;
        spec.release = c.release;
        spec.rangeEnd = 0x2000;
        prompts.boxes.clear();
        clearJournal();
        // With no steps, every modal dialog opened on these paths is cancelled.
        ScriptedDialogs dialogs;
        TFwrFrmwareProg_Form dialog(nullptr, image(spec));
        dialog.show();
        QPushButton* start = button(dialog, "FwrStartStopProg_BitBtn");
        QTest::mouseClick(start, Qt::LeftButton);
        // Every path must raise at least one message box, and its first one is compared.
        ASSERT_FALSE(prompts.boxes.isEmpty()) << c.name;
        EXPECT_EQ(prompts.boxes[0].text, QString::fromLatin1(c.message)) << c.name;
        EXPECT_FALSE(dialog.Upgrading()) << c.name;
        EXPECT_EQ(dialog.CompletedCount(), 0) << c.name;
        EXPECT_EQ(dialog.isVisible(), c.dialogStays) << c.name;
        EXPECT_EQ(firstUnclosedLink(journal()), QString()) << c.name;
        // Where the dialog has closed itself there is nothing to press again.
        if (!c.dialogStays) continue;
        // Program again: one link at a time, and it is closed again.
        prompts.boxes.clear();
        // The faults have used up their times by now, so this run shows whether a retry works; the
        // journal is not cleared, so the link check spans both runs.
        QTest::mouseClick(start, Qt::LeftButton);
        EXPECT_EQ(dialog.CompletedCount(), c.secondUpgrades ? 1 : 0) << c.name;
        EXPECT_EQ(firstUnclosedLink(journal()), QString()) << c.name;
    }
    RuvoOptions().SerialPort = 0;
}

TEST_F(FirmwareDialog, AnImageThatCannotBeUsedShowsNoDialog) {
    // An image path that does not exist makes the opener throw before any dialog is shown and
    // leaves no global form behind.
    RuvoOptions().CurrentImageFile = env.file(QStringLiteral("absent.img"));
    ScriptedDialogs dialogs;
    EXPECT_THROW(FwrOpenFirmwareUpgradeDlg(), RuvoGeneralError);
    EXPECT_EQ(dialogs.shown, 0);
    EXPECT_EQ(FwrFrmwareProg_Form, nullptr);
    KlvImageSpec spec;
    RuvoOptions().CurrentImageFile = image(spec);
    // The step stands in for the user closing the dialog; once it is closed, the global pointer is
    // cleared.
    dialogs.steps << [](QDialog& d) { d.reject(); };
    FwrOpenFirmwareUpgradeDlg();
    EXPECT_EQ(dialogs.shown, 1);
    EXPECT_EQ(FwrFrmwareProg_Form, nullptr);  // freed when it closed
}

TEST_F(FirmwareDialog, TheDemonstrationImagesUpgradeTheDefaultRadio) {
    // The images installed beside the program, as a user finds them.
    QProcess writer;
    // Runs the program at the compile-time path KELVANE_IMAGES to write the installed images into
    // Image under the test directory, waiting at most ten seconds.
    writer.start(QStringLiteral(KELVANE_IMAGES), {env.file(QStringLiteral("Image"))});
    ASSERT_TRUE(writer.waitForFinished(10000));
    ASSERT_EQ(writer.exitCode(), 0);
    const QString scenario = env.file(QStringLiteral("default.json"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(RUVO_TEST_DATA "/../../kelvane/scenarios/default.json"),
                            scenario));
    // The copy is given owner read and write permission, whatever the source's were.
    QFile::setPermissions(scenario, QFile::ReadOwner | QFile::WriteOwner);
    // The default scenario is loaded so the images are tried against an unmodified radio.
    ASSERT_EQ(KlvReloadScenario(QFile::encodeName(scenario).constData()), 0);
    const struct {
        const char* file;
        const char* caption;
        quint32 device;  // null: the serial boot loader's image, not sent here
        const char* release;
    } images[] = {
        {"rf-unit-v4.10.img", "RF Unit Firmware upgrade", 0x00200001, "V4.10"},
        {"junction-box-v2.30.img", "Junction Box Control Unit Firmware upgrade", 0x3FE00001,
         "V2.30"},
        {"transceiver-bootloader-v1.05.img", "Transceiver Firmware upgrade", 0, "V1.05"},
    };
    for (const auto& i : images) {
        TFwrFrmwareProg_Form dialog(nullptr,
                                    env.file(QStringLiteral("Image/") + QLatin1String(i.file)));
        EXPECT_EQ(dialog.windowTitle(), QString::fromLatin1(i.caption)) << i.file;
        EXPECT_EQ(field(dialog, "FwrRelease_Edit"), QString::fromLatin1(i.release)) << i.file;
        // The boot loader image is only checked for its flag and caption, not sent.
        if (!i.device) {
            EXPECT_TRUE(dialog.BootloaderImage()) << i.file;
            continue;
        }
        prompts.boxes.clear();
        dialog.show();
        QTest::mouseClick(button(dialog, "FwrStartStopProg_BitBtn"), Qt::LeftButton);
        EXPECT_EQ(dialog.CompletedCount(), 1) << i.file;
        EXPECT_EQ(texts(), QStringList{QStringLiteral("The firmware upgrade was successful. "
                                                      "Please power the Tessra system off.")})
            << i.file;
        char version[16] = {};
        // A separate link reads the device's version and is closed again, so the next image's run
        // starts with no link open.
        ASSERT_EQ(IFlCreateLink(0), 0);
        IFdGetVersion(i.device, version, sizeof version);
        IFlCloseConnection();
        EXPECT_EQ(QByteArray(version), QByteArray(i.release)) << i.file;
    }
}

}  // namespace
