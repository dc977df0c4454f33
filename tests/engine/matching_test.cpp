// The devices on the bus given to the profile's slots, the device choice, the radio-type
// check, the limit checks, and the link closed on every way out of a connection or run.
#include "device/admin_login.h"
#include "device/engine_callbacks.h"
#include "device/programming_engine.h"
#include "engine_fixture.h"
#include "profile/errors.h"
#include "profile/settings.h"
#include "profile/system_model.h"

namespace {

// Whether the run wrote any record to a device of the base.
bool wroteTo(const QList<QByteArray>& writes, const char* base) {
    // "IFbSetBkInstData(" is 17 characters long, so mid(17, 6) takes the first six characters of
    // the address argument. For example, a write to 0x3FE00009 gives "0x3FE0", which is compared
    // with the first six characters of base.
    for (const QByteArray& l : writes)
        if (l.mid(17, 6) == QByteArray(base).mid(0, 6)) return true;
    return false;
}

// Builds a device entry as the selection dialog hands it back; only the serial number, the product
// name and the selected flag are set.
TIDevDesc_Type descriptor(const char* serial, const char* product, bool selected) {
    TIDevDesc_Type d;
    d.serialNumber = serial;
    d.productName = product;
    d.selected = selected;
    return d;
}

const char kJbProduct[] = "Tessra Junction Box";

class Matching : public EngineTest {
  protected:
    // Sets up a two-junction-box profile from its own scenario; the profile is created before
    // buildProfile fills it.
    void dualMobile() {
        useScenario(QStringLiteral("dual_mobile.json"));
        session->newProfile(sstDualMobile, QStringLiteral("Kelo"));
        buildProfile();
    }
    // Counts the message boxes shown so far whose caption equals the given one.
    int boxes(const QString& caption) const {
        int n = 0;
        for (const auto& b : prompts->boxes) n += b.caption == caption;
        return n;
    }
};

TEST_F(Matching, TwoJunctionBoxesAskAndYesKeepsTheDefaultPairing) {
    dualMobile();
    // The single scripted answer goes to the question about several devices of the same type.
    prompts->answers = {mrYes};
    TPrgListDialogModel dialog(pdmProgram);
    runOperation(kPrgProgram, dialog);
    EXPECT_FALSE(dialog.Failed()) << dialog.Caption().toStdString();
    ASSERT_EQ(boxes(QStringLiteral("Question")), 1);
    EXPECT_TRUE(prompts->boxes.first().text.startsWith(
        QStringLiteral("Multiple devices of the same type")));
    // Both boxes are candidates of the junction-box slot and both take its lists.
    const QList<QByteArray> writes = journalCalls("IFbSetBkInstData");
    // Both boxes, at 0x3FE0 and 0x0040, receive writes, and the device at 0x0020 is written too.
    EXPECT_TRUE(wroteTo(writes, "0x3FE0"));
    EXPECT_TRUE(wroteTo(writes, "0x0040"));
    EXPECT_TRUE(wroteTo(writes, "0x0020"));
}

TEST_F(Matching, AManualChoiceGoesToTheDevicesOfTheSameSerialNumber) {
    dualMobile();
    // Answering mrNo makes the engine call SelectDevices, whose entries are then matched to the
    // found devices by serial number.
    prompts->answers = {mrNo};
    // The dialog lists the devices in its own order, with serial numbers in small letters.
    PrgMainWindowCallbacks().SelectDevices = [](QList<TIDevDesc_Type>& devices) {
        devices = {descriptor("01-0007-0809-1000-01", "Tessra RF Unit", true),
                   descriptor("02-0001-0203-0405-99", kJbProduct, false),
                   descriptor("02-0001-0203-0405-06", kJbProduct, true)};
        return static_cast<int>(mrOk);
    };
    TPrgListDialogModel dialog(pdmProgram);
    runOperation(kPrgProgram, dialog);
    EXPECT_FALSE(dialog.Failed()) << dialog.Caption().toStdString();
    const QList<QByteArray> writes = journalCalls("IFbSetBkInstData");
    // Only the box marked selected in the dialog, "-06", gets the junction box's lists. Its device
    // at 0x3FE0 is written; the "-99" box at 0x0040 is not.
    EXPECT_TRUE(wroteTo(writes, "0x3FE0"));
    EXPECT_FALSE(wroteTo(writes, "0x0040"));
    EXPECT_TRUE(wroteTo(writes, "0x0020"));
}

TEST_F(Matching, TheAdvancedChoiceOfAProgramRunIsAppliedWithoutAsking) {
    dualMobile();
    TPrgListDialogModel dialog(pdmProgram);
    // The advanced selection comes in yet another order and picks "-99" instead. With it set, no
    // question box appears and only the 0x0040 box is written.
    dialog.SetAdvancedSelection({descriptor("02-0001-0203-0405-06", kJbProduct, false),
                                 descriptor("02-0001-0203-0405-99", kJbProduct, true),
                                 descriptor("01-0007-0809-1000-01", "Tessra RF Unit", true)},
                                true);
    runOperation(kPrgProgram, dialog);
    EXPECT_EQ(boxes(QStringLiteral("Question")), 0);
    const QList<QByteArray> writes = journalCalls("IFbSetBkInstData");
    EXPECT_FALSE(wroteTo(writes, "0x3FE0"));
    EXPECT_TRUE(wroteTo(writes, "0x0040"));
}

TEST_F(Matching, ASingleBoxServesBothSlots) {
    useScenario(QStringLiteral("single_box.json"));
    buildProfile();
    TPrgListDialogModel dialog(pdmProgram);
    runOperation(kPrgProgram, dialog);
    EXPECT_FALSE(dialog.Failed()) << dialog.Caption().toStdString();
    // An empty status line means no device was reported as not detected.
    EXPECT_TRUE(dialog.StatusLine().isEmpty());
    EXPECT_EQ(boxes(QStringLiteral("Question")), 0);
    const QList<QByteArray> writes = journalCalls("IFbSetBkInstData");
    bool channels = false, keys = false;
    for (const QByteArray& l : writes) {
        // The one box takes both the writes at 0x3FE00009 and those at 0x3FE00011.
        channels = channels || l.startsWith("IFbSetBkInstData(0x3FE00009");
        keys = keys || l.startsWith("IFbSetBkInstData(0x3FE00011");
    }
    EXPECT_TRUE(channels);
    EXPECT_TRUE(keys);
}

TEST_F(Matching, ABoxOfCode0CKeepsTheLinkOfTheConnection) {
    useScenario(QStringLiteral("single_box_0c.json"));
    buildProfile();
    TPrgListDialogModel dialog(pdmProgram);
    // Connects and identifies without running, so PrgSkipOwnLink can be read between the two
    // steps. The run that follows is started by hand.
    PrgConnectAndIdentify(kPrgProgram);
    EXPECT_EQ(PrgSkipOwnLink, 1);
    dialog.BeginAction();
    PrgRun(kPrgProgram);
    EXPECT_FALSE(dialog.Failed()) << dialog.Caption().toStdString();
    // Across the connection and the run, only one link was created.
    EXPECT_EQ(journalCalls("IFlCreateLink").size(), 1);
}

TEST_F(Matching, AMissingRfUnitAbortsItsListsAndTheSelectionComesBack) {
    useScenario(QStringLiteral("rf_missing.json"));
    buildProfile();
    TPrgListDialogModel dialog(pdmProgram);
    runOperation(kPrgProgram, dialog);
    EXPECT_EQ(dialog.StatusLine(), QStringLiteral("RF Unit was not detected"));
    // Eight rows: the rows that need the missing RF unit end aborted, the rest are done, and the
    // last row stays not selected.
    EXPECT_EQ(rowStates(), (QList<int>{plsDone, plsAborted, plsAborted, plsDone, plsDone, plsDone,
                                       plsAborted, plsNotSelected}));
    // Both devices' process flags are still 1 after the run, so the list selection is there for
    // the next run.
    EXPECT_EQ(SyxDeviceTable[sdsRF1]->process[kBookChannel], 1);
    EXPECT_EQ(SyxDeviceTable[sdsJB1]->process[kBookNetwork], 1);
}

TEST_F(Matching, ATransceiverOfAnotherTypeIsProgrammedOnlyWhenTheUserAgrees) {
    session->newProfile(sstMobile, QStringLiteral("Pask"));
    buildProfile();
    // mrCancel is the answer to the warning about a transceiver of another type.
    prompts->answers = {mrCancel};
    {
        TPrgListDialogModel dialog(pdmProgram);
        runOperation(kPrgProgram, dialog);
        // Cancelling that warning closes the dialog normally rather than as a failed run.
        EXPECT_TRUE(dialog.ClosedOk());
        EXPECT_FALSE(dialog.Failed());
    }
    ASSERT_FALSE(prompts->boxes.isEmpty());
    EXPECT_EQ(prompts->boxes.last().caption, QStringLiteral("Warning"));
    EXPECT_TRUE(prompts->boxes.last().text.startsWith(
        QStringLiteral("The transceiver that is about to be programmed")));
    // Expects two beeps, no record written, and the link closed as the last call.
    EXPECT_EQ(prompts->beeps, 2);
    EXPECT_TRUE(journalCalls("IFbSetBkInstData").isEmpty());
    EXPECT_TRUE(journal().last().startsWith("IFlCloseConnection("));

    clearJournal();
    // A second run answers mrOk to the same warning, and this time records are written.
    prompts->answers = {mrOk};
    TPrgListDialogModel dialog(pdmProgram);
    runOperation(kPrgProgram, dialog);
    EXPECT_FALSE(dialog.Failed()) << dialog.Caption().toStdString();
    EXPECT_FALSE(journalCalls("IFbSetBkInstData").isEmpty());
}

TEST_F(Matching, ARadioTypeThatIsNoNumberIsUnknown) {
    buildProfile();
    ASSERT_EQ(IFlCreateLink(0), 0);
    // Writes a value that is not a number to item 37 of 0x3FE00015; after identification,
    // DetectRadioType reads it as the radio type.
    IFbSetBkInstData(0x3FE00015, 37, 0,
                     "Radio Type\x04"
                     "abc",
                     0x18);
    TPrgProgrammingProgress_Form run;
    run.ListBusObjects();
    run.IdentifyDevices(true);
    // -1 stands for an unknown type. The program run that follows is cancelled at its prompt and
    // still closes normally.
    EXPECT_EQ(run.DetectRadioType(), -1);
    IFlCloseConnection();
    prompts->answers = {mrCancel};
    TPrgListDialogModel dialog(pdmProgram);
    runOperation(kPrgProgram, dialog);
    EXPECT_TRUE(dialog.ClosedOk());
}

TEST_F(Matching, TheFoundDeviceTableHoldsSixtyFourDevices) {
    ASSERT_EQ(IFlCreateLink(0), 0);
    TPrgProgrammingProgress_Form run;
    // Supplies 70 bus objects, all at one address, which is more than the found-device table
    // holds.
    run.UseBusObjects(std::vector<quint32>(70, 0x3FE00001));
    run.IdentifyDevices(true);
    // The table stops at kPrgFoundDevices entries, and its last slot, index 63, holds the
    // identified box's serial number like the others.
    EXPECT_EQ(run.foundCount(), kPrgFoundDevices);
    EXPECT_EQ(run.found[63].serialText, QByteArray("02-0001-0203-0405-06"));
}

TEST_F(Matching, ACancelledLoginLeavesNoLinkOpen) {
    buildProfile();
    {
        TPrgListDialogModel dialog(pdmProgram);
        runOperation(kPrgProgram, dialog);  // the transceiver now holds the profile's password
    }
    // After this change the transceiver's stored password no longer matches. The login is
    // cancelled, and PrgConnectAndIdentify throws EAbort instead of returning.
    RuvoOptions().DefaultAdminPassword = QStringLiteral("9999");
    PrgResetLoginState();
    clearJournal();
    EXPECT_THROW(PrgConnectAndIdentify(kPrgCompare), EAbort);
    // Even when the connection throws, closing the link is its last call.
    EXPECT_TRUE(journal().last().startsWith("IFlCloseConnection("));
}

TEST_F(Matching, ADialogClosedWithoutARunClosesTheLink) {
    buildProfile();
    PrgConnectAndIdentify(kPrgCompare);
    ASSERT_NE(PrgProgrammingProgress, nullptr);
    // Freeing the run object without a run clears the global pointer and closes the link that the
    // connection opened.
    PrgFreeRunObject();
    EXPECT_EQ(PrgProgrammingProgress, nullptr);
    EXPECT_TRUE(journal().last().startsWith("IFlCloseConnection("));
}

// One instance of Limits: its name, the length of each of the ten messages, the total channel
// entries wanted, and the expected error text, which is empty when the run must program.
struct LimitCase {
    const char* name;
    int messageLength;  // of each of the ten messages
    int channelEntries;
    QString box;  // empty: programming goes on
};

// Parameterised over LimitCase while keeping the Matching helpers.
class Limits : public Matching, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(Limits, AreCheckedBeforeAnythingIsWritten) {
    const LimitCase& c = GetParam();
    buildProfile();
    // The check reads the junction box's copy of the Mobile Control List, made for the run.
    Dataset& control = Table(sdsRF1, kBookControl);
    // Items 200 to 209 are set as the ten messages, each of messageLength letters. For example, 64
    // gives 640 characters in all and 65 gives 650.
    for (int item = 200; item <= 209; ++item)
        ASSERT_TRUE(SetField(control, "ITEM_ID", FieldValue::integer(item), "VALUE",
                             B(QByteArray(c.messageLength, 'M'))));
    // Adds channelEntries − 3 entries, all labelled "CH4" with channel id 0, to a new network. The
    // expected messages count 500 entries as allowed and 501 as one over.
    if (c.channelEntries > 3) {
        const double network = AddNetwork("NET BIG", 0);
        for (int i = 3; i < c.channelEntries; ++i) AddNetworkChannel(network, "CH4", 0, 1);
    }
    TPrgListDialogModel dialog(pdmProgram);
    runOperation(kPrgProgram, dialog);
    // An error box appears exactly in the cases that expect one.
    EXPECT_EQ(boxes(QStringLiteral("Error")) > 0, !c.box.isEmpty());
    if (!c.box.isEmpty()) {
        EXPECT_EQ(prompts->boxes.last().text, c.box);
        // The check comes before any write: nothing reached the device, and the link is closed
        // last.
        EXPECT_TRUE(journalCalls("IFbSetBkInstData").isEmpty());
        EXPECT_TRUE(journal().last().startsWith("IFlCloseConnection("));
    } else {
        EXPECT_FALSE(journalCalls("IFbSetBkInstData").isEmpty());
    }
}

// 640 message characters pass and 650 are 10 over; 500 entries pass and 501 are 1 over. Each
// instance is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(
    Engine, Limits,
    ::testing::Values(
        LimitCase{"MessagesOf640", 64, 3, QString()},
        LimitCase{"MessagesOf650", 65, 3,
                  QStringLiteral("Exceeded limit on total Messages length by 10 characters.")},
        LimitCase{"FiveHundredEntries", 10, 500, QString()},
        LimitCase{"FiveHundredAndOneEntries", 10, 501,
                  QStringLiteral("Exceeded limit on total channel list entries by 1.")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST_F(Matching, IdentifyListsTheDevicesAndClosesTheLink) {
    PrgConnectAndIdentify(kPrgSave);  // only makes the run object
    // The identify run reads two devices' serial numbers, frees the run object and closes the
    // link.
    PrgRun(kPrgIdentify);
    EXPECT_EQ(PrgProgrammingProgress, nullptr);
    EXPECT_EQ(journalCalls("IFdGetESNAndProdName").size(), 2);
    EXPECT_TRUE(journal().last().startsWith("IFlCloseConnection("));
}

TEST_F(Matching, PrintPreparesTheTablesOfTheSelectedDevices) {
    // Slot 2's selection flag is cleared. The print prepares no address table for that device and
    // leaves the flag as it was.
    SyxCurrentSysCfg->deviceSelected[2] = 0;  // the junction box takes no part
    PrgConnectAndIdentify(kPrgSave);
    PrgRun(kPrgPrint);
    EXPECT_NE(SyxDeviceTable[sdsRF1]->workTables[kBookChannel], nullptr);
    EXPECT_EQ(SyxDeviceTable[sdsJB1]->workTables[kBookAddress], nullptr);
    EXPECT_EQ(SyxCurrentSysCfg->deviceSelected[2], 0);
}

}  // namespace

namespace {

TEST_F(Matching, ADifferenceOnOneOfTwoJunctionBoxesMakesTheListDifferent) {
    dualMobile();
    prompts->answers = {mrYes};
    {
        TPrgListDialogModel dialog(pdmProgram);
        runOperation(kPrgProgram, dialog);
        ASSERT_FALSE(dialog.Failed()) << dialog.Caption().toStdString();
    }
    ASSERT_EQ(IFlCreateLink(0), 0);
    // After both boxes are programmed, changes instance 2 at 0x0040001A, on the second box only.
    IFbSetBkInstData(0x0040001A, 2, 0,
                     "ST2\x04"
                     "2,\x04"
                     "CHANGED\x04\x04\x04",
                     0);
    IFlCloseConnection();
    prompts->answers = {mrYes};
    TPrgListDialogModel dialog(pdmCompare);
    runOperation(kPrgCompare, dialog);
    EXPECT_FALSE(dialog.Failed()) << dialog.Caption().toStdString();
    // The one changed record on one box is enough to make Addresses different, even though the
    // other box still matches. Phone Links and Channels stay the same.
    EXPECT_EQ(PrgListStates[kRowAddresses], plsDifferent);
    EXPECT_EQ(PrgListStates[kRowPhoneLinks], plsSame);
    EXPECT_EQ(PrgListStates[kRowChannels], plsSame);
}

}  // namespace

namespace {

TEST_F(Matching, ACancelledDeviceChoiceKeepsTheDefaultPairingOverANewLink) {
    dualMobile();
    prompts->answers = {mrNo};
    // The selection dialog closes the link it made, whatever the user chose.
    PrgMainWindowCallbacks().SelectDevices = [](QList<TIDevDesc_Type>&) {
        IFlCloseConnection();
        return static_cast<int>(mrCancel);
    };
    TPrgListDialogModel dialog(pdmProgram);
    runOperation(kPrgProgram, dialog);
    // The run goes on with the default pairing over a link of its own, writes both boxes and
    // closes that link at the end.
    EXPECT_FALSE(dialog.Failed()) << dialog.Caption().toStdString();
    const QList<QByteArray> writes = journalCalls("IFbSetBkInstData");
    EXPECT_TRUE(wroteTo(writes, "0x3FE0"));
    EXPECT_TRUE(wroteTo(writes, "0x0040"));
    EXPECT_TRUE(journal().last().startsWith("IFlCloseConnection("));
}

}  // namespace
