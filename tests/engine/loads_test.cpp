// Loads that warn, range entries, the Mode List read once, and devices whose firmware
// predates the NET List or the start-up texts.
#include "device/programming_engine.h"
#include "engine_fixture.h"
#include "profile/system_model.h"

namespace {

class Loads : public EngineTest {
  protected:
    // Programs the current profile onto the simulated devices and ends the test at the first
    // failed run, with the dialog caption as the reason. The load tests call it first so the
    // device has lists to give back.
    void program() {
        TPrgListDialogModel dialog(pdmProgram);
        runOperation(kPrgProgram, dialog);
        ASSERT_FALSE(dialog.Failed()) << dialog.Caption().toStdString();
    }
    // Loads the devices' lists into the profile's tables. A failed run ends the test the same way
    // as program().
    void loadIntoNewProfile() {
        TPrgListDialogModel dialog(pdmLoad);
        runOperation(kPrgLoad, dialog);
        ASSERT_FALSE(dialog.Failed()) << dialog.Caption().toStdString();
    }
    // Collects, in the order they were shown, the texts of the message boxes whose caption is
    // exactly "Warning". Boxes with other captions, such as "Error" or "Question", are left out.
    QStringList warnings() const {
        QStringList out;
        for (const auto& b : prompts->boxes)
            if (b.caption == QStringLiteral("Warning")) out << b.text;
        return out;
    }
};

TEST_F(Loads, ChannelsBeyondTheTransceiverTypesMaximumAreLeftOutWithAWarning) {
    PrepareListTables(kProgram);
    // Adds 401 channels labelled C1 to C401, with frequencies 2001 to 2401. The load keeps 400 of
    // them and drops the last one, C401.
    for (int i = 1; i <= 401; ++i) AddChannel("C" + QByteArray::number(i), 2000 + i, 1);
    program();
    loadIntoNewProfile();
    EXPECT_EQ(Table(sdsRF1, kBookChannel).recordCount(), 400);
    EXPECT_TRUE(warnings().contains(QStringLiteral(
        "The number of records in the Channel List has been truncated to the maximum number of "
        "records allowed for the current transceiver type")));
    EXPECT_FALSE(Column(Table(sdsRF1, kBookChannel), "LABEL").contains("C401"));
}

TEST_F(Loads, AChannelOutsideTheLimitsIsRenamedWithAWarning) {
    buildProfile();
    program();
    ASSERT_EQ(IFlCreateLink(0), 0);
    // Writes instance 2 of the channel address directly onto the device after programming, outside
    // the profile's checks. The following load therefore meets a record whose values lie outside
    // the limits.
    IFbSetBkInstData(0x00200009, 2, 0,
                     "CH2\x04"
                     "100000\x04"
                     "3000000\x04"
                     "2\x04"
                     "3",
                     0);
    IFlCloseConnection();
    loadIntoNewProfile();
    const QList<QByteArray> labels = Column(Table(sdsRF1, kBookChannel), "LABEL");
    EXPECT_FALSE(labels.contains("CH2"));
    // Exactly one label starts with "?", so only the damaged record is renamed and every other
    // channel keeps its name.
    EXPECT_EQ(std::count_if(labels.begin(), labels.end(),
                            [](const QByteArray& l) { return l.startsWith('?'); }),
              1);
    EXPECT_TRUE(
        warnings().contains(QStringLiteral("Records violating their data limits were found while "
                                           "loading a channel list and were renamed "
                                           "to \"?...\"")));
}

TEST_F(Loads, ScannedChannelsBeyondTheMaximumAreWarned) {
    PrepareListTables(kProgram);
    const double network = AddNetwork("SCAN NET", 0);
    // Marks the network as scanned, so its 101 channel entries count against the scanned-channel
    // maximum.
    ASSERT_TRUE(SetField(Table(sdsRF1, kBookNetwork), "NETW_NAME", B("SCAN NET"), "SCAN_FLAG",
                         FieldValue::integer(1)));
    for (int i = 1; i <= 101; ++i) {
        const double channel = AddChannel("S" + QByteArray::number(i), 2000 + i, 1);
        AddNetworkChannel(network, "S" + QByteArray::number(i), channel, 1);
    }
    program();
    loadIntoNewProfile();
    EXPECT_TRUE(
        warnings().contains(QStringLiteral("The number of scanned channels in the Network Channels "
                                           "exceeded maximum allowed for the current tranciever "
                                           "type")));
}

TEST_F(Loads, ARangeEntryLoadsWithItsDotsAndNoChannel) {
    PrepareListTables(kProgram);
    const double channel = AddChannel("CH1", 2000, 1);
    AddChannel("CH9", 9000, 1);
    const double network = AddNetwork("NET R", 0);
    AddNetworkChannel(network, "CH1", channel, 1);
    AddNetworkChannel(network, "CH1...", 0, 0);  // the channels from CH1 on
    program();
    loadIntoNewProfile();
    Dataset& entries = Table(sdsRF1, kBookNetworkChannels);
    // The detail table shows the entries of the current network. The master is therefore put on
    // its first record before the columns are read.
    Table(sdsRF1, kBookNetwork).first();
    EXPECT_EQ(Column(entries, "RF_LABEL"), (QList<QByteArray>{"CH1", "CH1..."}));
    const QList<QByteArray> links = Column(entries, "CHAN_BK_ENTRY_ID");
    // The plain entry keeps its link to CH1, while the range entry, added with channel id 0, comes
    // back with an empty link.
    EXPECT_FALSE(links[0].isEmpty());
    EXPECT_TRUE(links[1].isEmpty());
}

TEST_F(Loads, TheModeListIsReadOnceBeforeTheChannels) {
    buildProfile();
    program();
    clearJournal();
    loadIntoNewProfile();
    // n is the position of each call among the IFbGetBkInstData calls. firstMode and firstChannel
    // stay -1 until they hold the position of the first mode read and of the first call to
    // 0x00200009.
    int modeReads = 0, firstMode = -1, firstChannel = -1, n = 0;
    for (const QByteArray& l : journalCalls("IFbGetBkInstData")) {
        if (l.startsWith("IFbGetBkInstData(0x00200008, 1,")) {
            ++modeReads;
            if (firstMode < 0) firstMode = n;
        }
        if (l.startsWith("IFbGetBkInstData(0x00200009") && firstChannel < 0) firstChannel = n;
        ++n;
    }
    // Expects one mode read only, placed before any channel read, and a whole Mode List of 15
    // records.
    EXPECT_EQ(modeReads, 1);
    EXPECT_LT(firstMode, firstChannel);
    EXPECT_EQ(PrgListStates[kRowModes], plsDone);
    EXPECT_EQ(Table(sdsRF1, kBookMode).recordCount(), 15);
}

TEST_F(Loads, AnRfUnitBeforeVersion4HasNoNetList) {
    useScenario(QStringLiteral("engine_mobile_old_rf.json"));
    buildProfile();
    TPrgListDialogModel dialog(pdmProgram);
    runOperation(kPrgProgram, dialog);
    EXPECT_FALSE(dialog.Failed());
    EXPECT_EQ(dialog.Gauge(), 100);
    // The NET List row is never reached and stays pending, yet the gauge still ends at 100.
    EXPECT_EQ(PrgListStates[kRowNets], plsPending);
    for (const QByteArray& l : journal()) EXPECT_FALSE(l.contains("0x00200022")) << l.constData();
    // Load and Compare neither ask for the NET List's count nor count it: the gauge ends
    // full.
    for (int mode : {kPrgLoad, kPrgCompare}) {
        clearJournal();
        TPrgListDialogModel run(mode == kPrgLoad ? pdmLoad : pdmCompare);
        runOperation(mode, run);
        EXPECT_FALSE(run.Failed());
        EXPECT_EQ(run.Gauge(), 100) << mode;
        for (const QByteArray& l : journal())
            EXPECT_FALSE(l.contains("0x00200022")) << mode << " " << l.constData();
    }
}

TEST_F(Loads, StartupTextsOfAJunctionBoxBeforeVersion340AreNotCompared) {
    useScenario(QStringLiteral("engine_mobile_old_jb.json"));
    buildProfile();
    program();
    ASSERT_EQ(IFlCreateLink(0), 0);
    // Changes item 68 of 0x3FE00015 after programming. With this firmware the compare leaves the
    // start-up texts out, so the Controls row still reads as the same.
    IFbSetBkInstData(0x3FE00015, 68, 0, "Start-up Text 1\x04\x04OTHER", 0);
    IFlCloseConnection();
    TPrgListDialogModel dialog(pdmCompare);
    runOperation(kPrgCompare, dialog);
    EXPECT_EQ(PrgListStates[kRowControls], plsSame);
}

}  // namespace
