// The firmware transfer through the device library against the simulated radio: the
// command headers, the block boundaries, the acknowledgements and their fault rules, the
// verification and the read-back of the RF version.
#include "device/firmware_download.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>

#include "device/firmware_image.h"
#include "kelvane/firmware_image_writer.h"
#include "profile/errors.h"
#include "profile/settings.h"
#include "sim_fixture.h"

namespace {

// The dialog's side, recorded.
class RecordingView : public TFwrUpgradeView {
  public:
    // Tests the firmware transfer run by TFirmwareDownload::Upgrade against the simulated radio,
    // using a view that records phases, progress, completion and resets, and scripted prompts that
    // record message boxes. Images come from the image writer and a KlvImageSpec; scenarios load
    // as stored or after a JSON change that adds faults or upgrade settings. Results are read from
    // three sides: the library journal, where packet lines are counted by their leading data; what
    // the simulated devices now hold and report as version; and the view and prompts. Several
    // tests also require every opened link to be closed, or the close to be the last library call,
    // after success, failure and abort alike.
    void SetPhase(const QString& text) override { phases << text; }
    void SetProgress(int percent) override {
        progress << percent;
        // With abortAtProgress set to n, UpgradeAborted turns true from the n-th progress report
        // on; -1 never aborts.
        if (abortAtProgress >= 0 && progress.size() >= abortAtProgress) aborted = true;
    }
    bool UpgradeAborted() const override { return aborted; }
    void UpgradeCompleted() override { ++completed; }
    void ResetToIdle() override { ++resets; }
    QStringList phases;
    QList<int> progress;
    bool aborted = false;
    int abortAtProgress = -1;
    int completed = 0;
    int resets = 0;
};

class FirmwareDownload : public SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        // Port 0, on which the tests' own links are made too.
        RuvoOptions().SerialPort = 0;
    }
    // Loads a fixture after a change to its JSON.
    void loadWith(const QString& fixture, const std::function<void(QJsonObject&)>& change) {
        // The fixture is read from the test data tree, changed in memory and written under a new
        // name in the fixture's folder, so the stored scenario stays as it is.
        QJsonObject root = QJsonDocument::fromJson(
                               ReadWholeFile(TestDataFile(QStringLiteral("scenarios/") + fixture)))
                               .object();
        change(root);
        const QString path = env.file(QStringLiteral("changed-") + fixture);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(root).toJson());
        f.close();
        ASSERT_EQ(KlvReloadScenario(QFile::encodeName(path).constData()), 0);
    }
    // Appends to the faults the scenario already has instead of replacing them.
    void addFault(QJsonObject& root, const QJsonObject& rule) {
        QJsonArray faults = root.value(QLatin1String("faults")).toArray();
        faults.append(rule);
        root.insert(QLatin1String("faults"), faults);
    }
    QString image(const KlvImageSpec& spec, const QString& name = QStringLiteral("fw.img")) {
        return KlvWriteImage(env.path(), name, spec);
    }
    // Runs the transfer; returns the message raised (empty when none).
    QString upgrade(const QString& path) {
        // Only RuvoGeneralError becomes text; success and a quiet abort both give an empty string,
        // so tests tell them apart through the view.
        TFirmwareImageFile file(path);
        try {
            TFirmwareDownload::Upgrade(file, view);
        } catch (const RuvoGeneralError& e) {
            return e.message();
        }
        return QString();
    }
    QByteArray upgraded() {
        quint32 size = 0;
        // The first call, with no buffer, only reports the size; the second copies that many
        // bytes.
        KlvUpgradedImage(nullptr, 0, &size);
        QByteArray bytes(static_cast<int>(size), '\0');
        KlvUpgradedImage(reinterpret_cast<quint8*>(bytes.data()), size, &size);
        return bytes;
    }
    QByteArray version(quint32 address) {
        char text[16] = {};
        // Opens and closes its own link, so the read stays outside the transfer and the open and
        // close counts stay equal.
        IFlCreateLink(0);
        IFdGetVersion(address, text, sizeof text);
        IFlCloseConnection();
        return QByteArray(text);
    }
    // The journal's lines of IFfSendUpgrdData whose data starts with the bytes given.
    int sent(const QByteArray& startMarker, const QByteArray& dataHex) {
        int n = 0;
        // Takes the marker as the call's first argument and compares the data, which follows the
        // first comma and space, by its leading hex.
        for (const QByteArray& l : journal())
            if (l.startsWith("IFfSendUpgrdData(" + startMarker + ", ") &&
                l.mid(l.indexOf(", ") + 2).startsWith(dataHex))
                ++n;
        return n;
    }
    QStringList messages() const {
        QStringList texts;
        for (const auto& b : prompts.boxes) texts << b.text;
        return texts;
    }

    ScriptedPrompts prompts;
    RecordingView view;
};

TEST_F(FirmwareDownload, HeadersCarryTheirCommandWordsAndCrc) {
    load(QStringLiteral("upgrade_mobile.json"));
    EXPECT_EQ(TFirmwareDownload::CommandWord(1, 8), 0xD888);
    EXPECT_EQ(TFirmwareDownload::CommandWord(13, 8), 0xDE88);
    EXPECT_EQ(TFirmwareDownload::CommandWord(2, 0x22), 0xD922);
    EXPECT_EQ(TFirmwareDownload::CommandWord(31, 8), 0xDF88);  // the type keeps to its 4 bits
    const QByteArray start = TFirmwareDownload::CommandHeader(1, 1, 0x01234000, 0x5000);
    // Only the first 12 bytes are compared as hex; the last two are the CRC, worked out below.
    ASSERT_EQ(start.size(), 14);
    EXPECT_EQ(start.left(12).toHex(), QByteArray("be08d88801234000") + "00005000");
    // The complement of the CRC-16 (1021 hex from FFFF hex) over bytes 0-11, low byte first.
    quint16 crc = 0xFFFF;
    for (int i = 0; i < 12; ++i) {
        // MSB-first CRC-16 with polynomial 0x1021: each byte goes into the high half of the
        // register, then eight shifts follow.
        crc ^= quint16(quint8(start[i]) << 8);
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    crc = quint16(~crc);
    EXPECT_EQ(quint8(start[12]), crc & 0xFF);
    EXPECT_EQ(quint8(start[13]), crc >> 8);
    EXPECT_EQ(TFirmwareDownload::CommandHeader(3, 2, 0, 0xCAFEBABE).left(12).toHex(),
              QByteArray("be08d90803000000cafebabe"));
    EXPECT_EQ(TFirmwareDownload::CommandHeader(5, 2, 0, 0)[4], char(4));  // 5 goes as 4
    // Reset codes: single-box images add their own code twice.
    EXPECT_EQ(TFirmwareDownload::ResetCodes(1), (QList<quint32>{1, 1, 3, 3, 2, 2}));
    EXPECT_EQ(TFirmwareDownload::ResetCodes(13), (QList<quint32>{1, 1, 3, 3, 13, 13, 2, 2}));
    // Type 7 adds no code of its own, unlike 13, and gets only the shared pairs.
    EXPECT_EQ(TFirmwareDownload::ResetCodes(7), (QList<quint32>{1, 1, 3, 3, 2, 2}));
    // The gauge.
    EXPECT_EQ(TFirmwareDownload::ProgressPercent(0, 1000), 0);
    // Half way gives 49, not 50; the gauge stops at 99 when done, beyond the total or with a zero
    // total, leaving 100 for a finished upgrade, as the RF test checks.
    EXPECT_EQ(TFirmwareDownload::ProgressPercent(500, 1000), 49);
    EXPECT_EQ(TFirmwareDownload::ProgressPercent(1000, 1000), 99);
    EXPECT_EQ(TFirmwareDownload::ProgressPercent(1001, 1000), 99);
    EXPECT_EQ(TFirmwareDownload::ProgressPercent(0, 0), 99);
}

TEST_F(FirmwareDownload, BlocksEndOnTheBoundariesOfTheDeviceType) {
    const struct {
        quint32 type;
        quint32 start, end;
        const char* blocks;
    } cases[] = {
        {2, 0, 0x5000, "0-4000 4000-5000"},
        {1, 0, 0x5000, "0-2000 2000-3000 3000-4000 4000-5000"},
        {7, 0x1000, 0x4000, "1000-4000"},
        {1, 0, 0x4000, "0-2000 2000-3000 3000-4000"},  // no empty block at the end
        {3, 0xF8000, 0x100400, "f8000-100000 100000-100400"},
    };
    for (const auto& c : cases) {
        // Reloaded for each case so every upgrade starts from the scenario's own state.
        load(QStringLiteral("upgrade_mobile.json"));
        KlvImageSpec spec;
        spec.deviceType = c.type;
        spec.description = "Junction box";
        spec.rangeStart = c.start;
        spec.rangeEnd = c.end;
        clearJournal();
        // An empty message for every case: all these ranges fit their type.
        EXPECT_EQ(upgrade(image(spec)), QString()) << c.type;
        // The addresses packet of each block: its start and end, 4 bytes each.
        QStringList seen;
        for (const QByteArray& l : journal()) {
            // Only packet-0 sends ending in the arguments 0, 8, 0 are address packets; other
            // packet-0 sends are skipped.
            if (!l.startsWith("IFfSendUpgrdData(0, [") || !l.contains("], 0, 8, 0)")) continue;
            const QByteArray hex = l.mid(l.indexOf('[') + 1, 16);
            // Printed in lowercase hex without leading zeros, the form of the expected strings,
            // e.g. f8000-100000.
            seen << QString::number(hex.left(8).toUInt(nullptr, 16), 16) + QLatin1Char('-') +
                        QString::number(hex.mid(8).toUInt(nullptr, 16), 16);
        }
        EXPECT_EQ(seen.join(QLatin1Char(' ')), QString::fromLatin1(c.blocks)) << c.type;
        // The devices hold width bytes per address of the range, so 0x5000 addresses give 0x5000
        // times the spec's width.
        EXPECT_EQ(upgraded().size(), qint64(c.end - c.start) * spec.width);
    }
}

TEST_F(FirmwareDownload, ABlockBeyondTheAddressSpaceIsRefused) {
    load(QStringLiteral("upgrade_mobile.json"));
    KlvImageSpec spec;
    spec.rangeStart = 0x100000;
    // The type 3 case of the block test sends the block 100000-100400 hex; with the spec's default
    // type the same block is refused.
    spec.rangeEnd = 0x100400;
    EXPECT_EQ(upgrade(image(spec)),
              QStringLiteral("Programmed firmware image size is larger than the address space of "
                             "the target device"));
    EXPECT_EQ(view.resets, 1);
    // A refusal still resets the view once and closes the link as the last library call.
    EXPECT_EQ(journal().last(), QByteArray("IFlCloseConnection() -> 0"));
}

TEST_F(FirmwareDownload, AnRfImageIsReceivedVerifiedAndReadBack) {
    load(QStringLiteral("upgrade_mobile.json"));
    KlvImageSpec spec;
    spec.rangeEnd = 0x3000;
    const QString path = image(spec);
    // Empty text means no error was raised; one completion and one reset show the dialog went
    // through to the end.
    EXPECT_EQ(upgrade(path), QString());
    EXPECT_EQ(view.completed, 1);
    EXPECT_EQ(view.resets, 1);
    EXPECT_TRUE(view.phases.contains(QStringLiteral("Start firmware upgrade")));
    EXPECT_TRUE(view.phases.contains(QStringLiteral("Verifying programmed data")));
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral(
                  "The firmware upgrade was successful. Please power the Tessra system off.")});
    // The devices hold the image with its signature sent as FF bytes.
    QByteArray expected = KlvMakeImage(spec);
    expected.replace(0, 16, QByteArray(16, '\xFF'));
    EXPECT_EQ(upgraded(), expected);
    // The RF unit runs the release; the junction box keeps its own.
    EXPECT_EQ(version(0x00200001), QByteArray("V4.10"));
    EXPECT_EQ(version(0x3FE00001), QByteArray("V2.20"));
    // Both devices were switched, the junction box as the forwarder; four start headers.
    EXPECT_EQ(journalCount("IFfSwitchDevIntoUpgrdMode"), 1);
    EXPECT_EQ(journalCount("IFfSwitchPXBDeviceFrwrdrMd"), 1);
    EXPECT_EQ(sent("126", "[BE08D88801"), 4);
    // Every link opened was closed: the transfer's and the quick check's.
    EXPECT_EQ(journalCount("IFlCreateLink"), journalCount("IFlCloseConnection"));
    // The gauge runs to 99 with the blocks and is full once the upgrade has succeeded.
    ASSERT_GT(view.progress.size(), 1);
    EXPECT_EQ(view.progress.last(), 100);
    for (int p : view.progress.mid(0, view.progress.size() - 1)) EXPECT_TRUE(p >= 0 && p <= 99);
}

TEST_F(FirmwareDownload, AcknowledgementFaultsFollowTheirRules) {
    const struct {
        const char* name;
        int status;
        int times;  // -1 always
        int after;
        const char* raised;  // null: the upgrade succeeds
        int announcements;   // block announcements sent
        int warnings;
    } cases[] = {
        {"status 4 once repeats the block", 4, 1, 0, nullptr, 3, 0},
        {"status 4 always gives up after five attempts", 4, -1, 0,
         "The programmed devices do not respond to upgrade commands", 5, 0},
        {"status 32 is warned once", 32, 2, 0, nullptr, 2, 1},
        {"another status fails at once", 9, 1, 0,
         "The programmed devices do not respond to upgrade commands", 1, 0},
    };
    for (const auto& c : cases) {
        // The scenario is changed afresh per row: no wait polls before an acknowledgement, and one
        // fault rule on the acknowledgement read.
        loadWith(QStringLiteral("upgrade_mobile.json"), [&](QJsonObject& root) {
            QJsonObject upgradeCfg{{QStringLiteral("ackDelayPolls"), 0}};
            root.insert(QStringLiteral("upgrade"), upgradeCfg);
            QJsonObject rule{{QStringLiteral("call"), QStringLiteral("IFfGetUpgrdCmndACK")},
                             {QStringLiteral("status"), c.status},
                             {QStringLiteral("lostAnswer"), true},
                             {QStringLiteral("after"), c.after}};
            // times is written only when positive, so the -1 row leaves it out and the fault holds
            // for every acknowledgement.
            if (c.times > 0) rule.insert(QStringLiteral("times"), c.times);
            addFault(root, rule);
        });
        // Prompts, view and journal are reset per row, so each count belongs to this row's
        // upgrade.
        prompts.boxes.clear();
        view = RecordingView();
        clearJournal();
        KlvImageSpec spec;
        spec.rangeEnd = 0x3000;  // two blocks: 0-2000 and 2000-3000 hex
        const QString message = upgrade(image(spec));
        EXPECT_EQ(message, c.raised ? QString::fromLatin1(c.raised) : QString()) << c.name;
        // Two blocks give two announcements when nothing fails: one repeat makes 3, giving up
        // makes 5, status 32 needs none, and another status stops after the first.
        EXPECT_EQ(sent("126", "[BE08D8A1"), c.announcements) << c.name;
        EXPECT_EQ(messages().count(QStringLiteral(
                      "No RF-unit connected or some devices are not responding to upgrade "
                      "commands. Please check whether all devices are programmed properly after "
                      "upgrade finish.")),
                  c.warnings)
            << c.name;
        EXPECT_EQ(view.completed, c.raised ? 0 : 1) << c.name;
        // Failed or not, the view is reset once and every link opened is closed.
        EXPECT_EQ(view.resets, 1) << c.name;
        EXPECT_EQ(journalCount("IFlCreateLink"), journalCount("IFlCloseConnection")) << c.name;
    }
}

TEST_F(FirmwareDownload, AFailedVerificationStartsAgainAtMostThreeTimes) {
    // verifyRepeats sets how often the verification fails: one failure allows a second run that
    // succeeds, while ten use up the three restarts in four runs.
    for (int repeats : {1, 10}) {
        loadWith(QStringLiteral("upgrade_mobile.json"), [&](QJsonObject& root) {
            root.insert(QStringLiteral("upgrade"),
                        QJsonObject{{QStringLiteral("ackDelayPolls"), 0},
                                    {QStringLiteral("verifyRepeats"), repeats}});
        });
        view = RecordingView();
        clearJournal();
        KlvImageSpec spec;
        spec.rangeEnd = 0x2000;
        const QString message = upgrade(image(spec));
        const int runs = repeats == 1 ? 2 : 4;
        // Each run sends four start headers and one end command for this range, so both counts
        // scale with the runs.
        EXPECT_EQ(sent("126", "[BE08D88801"), 4 * runs) << repeats;
        EXPECT_EQ(sent("126", "[BE08D88803"), runs) << repeats;
        if (repeats == 1) {
            EXPECT_EQ(message, QString());
            EXPECT_EQ(view.completed, 1);
        } else {
            EXPECT_EQ(message, QStringLiteral("The programmed devices could not verify the "
                                              "firmware image. Please repeat the upgrade."));
            EXPECT_EQ(view.completed, 0);
        }
    }
}

TEST_F(FirmwareDownload, ASilentJunctionBoxAndAForeignCable) {
    // The junction box does not answer: an RF image is refused, a single-box image goes
    // on without switching any device.
    loadWith(QStringLiteral("upgrade_single_box.json"), [](QJsonObject& root) {
        // The link section is copied, changed and put back, since QJsonObject::value returns a
        // copy.
        QJsonObject link = root.value(QStringLiteral("link")).toObject();
        link.insert(QStringLiteral("junctionBoxAnswers"), false);
        root.insert(QStringLiteral("link"), link);
    });
    KlvImageSpec rf;
    rf.rangeEnd = 0x2000;
    EXPECT_EQ(upgrade(image(rf)),
              QStringLiteral("The Junction Box does not appear to be operating correctly, or is "
                             "not functional. Try power cycling the Junction Box, and then attempt "
                             "the \u2018Firmware Upgrade\u2019 again."));
    clearJournal();
    view = RecordingView();
    KlvImageSpec box;
    box.deviceType = 13;
    box.description = "Transceiver main board";
    box.release = "V5.01";
    box.rangeEnd = 0x2000;
    EXPECT_EQ(upgrade(image(box, QStringLiteral("box.img"))), QString());
    EXPECT_EQ(view.completed, 1);
    EXPECT_EQ(journalCount("IFfSwitchDevIntoUpgrdMode"), 0);
    EXPECT_EQ(journalCount("IFfSwitchPXBDeviceFrwrdrMd"), 0);
    // The handset is still silenced once although no device is switched.
    EXPECT_EQ(journalCount("IFfShutUpHandset"), 1);
    EXPECT_EQ(sent("126", "[BE08DE8804"), 2);  // its own reset code twice

    // The cable on a junction-box port instead of the handset.
    loadWith(QStringLiteral("upgrade_mobile.json"), [](QJsonObject& root) {
        QJsonObject link = root.value(QStringLiteral("link")).toObject();
        link.insert(QStringLiteral("handset"), false);
        root.insert(QStringLiteral("link"), link);
    });
    EXPECT_EQ(upgrade(image(rf)),
              QStringLiteral("Firmware upgrade via the Junction box serial ports is not supported. "
                             "Please connect Ruvo via a 04-11111-002 cable to the handset"));
    // The refusal still ends with the link closed as the last library call.
    EXPECT_EQ(journal().last(), QByteArray("IFlCloseConnection() -> 0"));
}

TEST_F(FirmwareDownload, AnAbortStopsBetweenPacketsWithoutAMessage) {
    load(QStringLiteral("upgrade_mobile.json"));
    KlvImageSpec spec;
    spec.rangeEnd = 0x8000;
    // Abort turns on from the second progress report, early in a range of 0x8000 addresses.
    view.abortAtProgress = 2;
    clearJournal();
    EXPECT_EQ(upgrade(image(spec)), QString());
    EXPECT_EQ(view.completed, 0);
    EXPECT_EQ(view.resets, 0);  // the dialog went to idle by the abort itself
    EXPECT_TRUE(prompts.boxes.isEmpty());
    EXPECT_EQ(sent("126", "[BE08D88803"), 0);  // no end command
    EXPECT_EQ(journal().last(), QByteArray("IFlCloseConnection() -> 0"));
    // The devices hold no upgraded image, so an abort leaves nothing half written.
    EXPECT_EQ(upgraded(), QByteArray());
}

TEST_F(FirmwareDownload, AReadBackThatDiffersAsksForAPowerCycle) {
    loadWith(QStringLiteral("upgrade_mobile.json"), [](QJsonObject& root) {
        root.insert(QStringLiteral("upgrade"),
                    QJsonObject{{QStringLiteral("ackDelayPolls"), 0},
                                {QStringLiteral("versionAfter"), QStringLiteral("V9.99")}});
    });
    KlvImageSpec spec;
    spec.rangeEnd = 0x2000;
    // OK is scripted for the power-cycle prompt, so the read-back goes ahead instead of being
    // skipped.
    prompts.answers << mrOk;
    EXPECT_EQ(upgrade(image(spec)), QString());
    ASSERT_EQ(prompts.boxes.size(), 2);
    EXPECT_EQ(prompts.boxes[0].text,
              QStringLiteral("Please switch the transceiver off then on again.\r\rPress OK after "
                             "power on, then wait for verification of firmware upgrade.\rPress "
                             "Cancel to skip verification of firmware upgrade."));
    EXPECT_EQ(prompts.boxes[1].text,
              QStringLiteral("Readback of RF firmware version (V9.99) does not correspond to "
                             "download version"));
    EXPECT_EQ(prompts.boxes[1].caption, QStringLiteral("Information"));
    // The mismatch is logged three times with the expected V4.10 and the read V9.99, yet the
    // upgrade raises nothing.
    EXPECT_EQ(logCount("Readback of RF firmware version failed. Expected: V4.10 Retrieved: V9.99"),
              3);
    EXPECT_EQ(journalCount("IFlCreateLink"), journalCount("IFlCloseConnection"));
}

TEST_F(FirmwareDownload, VersionsForThePreChecks) {
    loadAndLink(QStringLiteral("upgrade_mobile.json"));
    QString text;
    // The version comes back both as text and as a number built from its digits: V3.11 gives 311.
    EXPECT_EQ(TFirmwareDownload::ReadRfVersion(text), 311);
    EXPECT_EQ(text, QStringLiteral("V3.11"));
    EXPECT_EQ(TFirmwareDownload::ReadRfSerial(), QByteArray("01-00ff-ee00-0311-01"));
    EXPECT_EQ(TFirmwareDownload::ControlPointVersion(), 220);
    EXPECT_FALSE(TFirmwareDownload::OnlyControlPoint());
    IFlCloseConnection();
    // A failing list of identity objects counts as no objects.
    loadWith(QStringLiteral("upgrade_mobile.json"), [this](QJsonObject& root) {
        addFault(root, QJsonObject{{QStringLiteral("call"), QStringLiteral("IFlGetIdentObjects")},
                                   {QStringLiteral("status"), -1004}});
    });
    // Made by hand because loadWith only reloads the scenario.
    ASSERT_EQ(IFlCreateLink(0), 0);
    // With the identity list failing, the reads give 0, empty text and an empty serial instead of
    // raising.
    EXPECT_EQ(TFirmwareDownload::ReadRfVersion(text), 0);
    EXPECT_EQ(text, QString());
    EXPECT_EQ(TFirmwareDownload::ReadRfSerial(), QByteArray());
    loadAndLink(QStringLiteral("upgrade_single_box.json"));
    EXPECT_TRUE(TFirmwareDownload::OnlyControlPoint());
}

TEST_F(FirmwareDownload, TheRadioTakesTheNextUpgradeAfterAFailureOrAnAbort) {
    // A device that stops answering once, then an abort: each time the next upgrade of the
    // same radio goes through.
    loadWith(QStringLiteral("upgrade_mobile.json"), [&](QJsonObject& root) {
        root.insert(QStringLiteral("upgrade"), QJsonObject{{QStringLiteral("ackDelayPolls"), 0}});
        addFault(root, QJsonObject{{QStringLiteral("call"), QStringLiteral("IFfGetUpgrdCmndACK")},
                                   {QStringLiteral("status"), 9},
                                   {QStringLiteral("lostAnswer"), true},
                                   {QStringLiteral("times"), 1}});
    });
    KlvImageSpec spec;
    spec.rangeEnd = 0x8000;
    // One image for all four runs; the status 9 fault hits once, so only the first run fails.
    const QString path = image(spec);
    EXPECT_EQ(upgrade(path),
              QStringLiteral("The programmed devices do not respond to upgrade commands"));
    EXPECT_EQ(upgrade(path), QString());
    EXPECT_EQ(view.completed, 1);
    view = RecordingView();
    view.abortAtProgress = 2;
    // The abort gives no message and no completion, and the run after it still completes.
    EXPECT_EQ(upgrade(path), QString());
    EXPECT_EQ(view.completed, 0);
    view = RecordingView();
    EXPECT_EQ(upgrade(path), QString());
    EXPECT_EQ(view.completed, 1);
    QByteArray expected = KlvMakeImage(spec);
    expected.replace(0, 16, QByteArray(16, '\xFF'));
    // After these runs the devices hold the full image and report the new RF version, as after a
    // clean first upgrade.
    EXPECT_EQ(upgraded(), expected);
    EXPECT_EQ(version(0x00200001), QByteArray("V4.10"));
    EXPECT_EQ(journalCount("IFlCreateLink"), journalCount("IFlCloseConnection"));
}

}  // namespace
