// Failure paths of Program and Load against the simulated radio, driven by fault rules:
// the list states, the in-use marks, the non-volatile update switch, the link, and the
// open profile after a failed load.
#include <map>

#include "device/engine_callbacks.h"
#include "device/programming_engine.h"
#include "engine_fixture.h"
#include "profile/errors.h"
#include "profile/system_model.h"

namespace {

// Every in-use mark set during the run is cleared again.
void ExpectInUseMarksCleared(const QList<QByteArray>& marks) {
    // A std::map keeps the last value per address, since later journal lines overwrite earlier
    // ones. The address is the text between '(' and the first comma, and the value is the single
    // character two past it. Worked: "IFbMarkInUse(0x00200009, 0)" gives 0x00200009 → "0".
    std::map<QByteArray, QByteArray> last;
    for (const QByteArray& line : marks) {
        const int open = line.indexOf('('), comma = line.indexOf(',');
        last[line.mid(open + 1, comma - open - 1)] = line.mid(comma + 2, 1);
    }
    // An empty journal fails here, so the check cannot pass with no marks at all.
    EXPECT_FALSE(last.empty());
    for (const auto& [address, value] : last) EXPECT_EQ(value, "0") << address.constData();
}

struct ProgramFault {
    const char* name;
    const char* rule;
    QList<int> states;  // by list id 0 to 7
    const char* message;
};

class ProgramFaults : public EngineTest, public ::testing::WithParamInterface<ProgramFault> {};

TEST_P(ProgramFaults, TheFailedListIsMarkedAndTheRunEndsCleanly) {
    const ProgramFault& c = GetParam();
    buildProfile();
    addFault(c.rule);
    // The journal is cleared after the fault is added, so the counts below cover only this run.
    clearJournal();
    TPrgListDialogModel dialog(pdmProgram);
    runOperation(kPrgProgram, dialog);
    EXPECT_TRUE(dialog.Failed());
    EXPECT_EQ(rowStates(), c.states);
    EXPECT_EQ(dialog.Caption(),
              QStringLiteral("Programming Failed: ") + QString::fromLatin1(c.message));
    ExpectInUseMarksCleared(journalCalls("IFbMarkInUse"));
    const QList<QByteArray> nv = journalCalls("IFbJBNVEnableUpdates");
    // Whichever list fails, there are exactly two non-volatile update calls: the first passes 0
    // and the last passes 2.
    ASSERT_EQ(nv.size(), 2);
    EXPECT_TRUE(nv.first().startsWith("IFbJBNVEnableUpdates(0x3FE00013, 0)"));
    EXPECT_TRUE(nv.last().startsWith("IFbJBNVEnableUpdates(0x3FE00013, 2)"));
    // The link is closed as the run's very last call, and the progress object is gone afterwards.
    EXPECT_TRUE(journal().last().startsWith("IFlCloseConnection("));
    EXPECT_EQ(PrgProgrammingProgress, nullptr);
    // The selection is the one the dialog's Action made (every list but the Mode List).
    for (int list = 0; list < kBookCount; ++list)
        EXPECT_EQ(SyxDeviceTable[sdsRF1]->process[list], list == kBookMode ? 0 : 1) << list;
}

constexpr int D = plsDone, F = plsFailed, A = plsAborted, N = plsNotSelected;

// Lists after the failed one in the run are aborted, and the Mode List is never selected. The
// AddressFieldAccess and NetMembers rows expect list 6 to run after list 2 and before list 3: in
// AddressFieldAccess, list 6 is done while list 5 is aborted.
INSTANTIATE_TEST_SUITE_P(
    Engine, ProgramFaults,
    ::testing::Values(
        ProgramFault{"ChannelRecord",
                     R"({"call": "IFbSetBkInstData", "address": "0x00200009", "status": -1004})",
                     {D, F, A, A, A, A, A, N},
                     "Failed to program the list"},
        ProgramFault{"NetworkDeletion",
                     R"({"call": "IFbDeleteBk", "address": "0x0020000A", "status": -1008})",
                     {D, D, F, A, A, A, A, N},
                     "Failed to delete the list"},
        ProgramFault{"AddressFieldAccess",
                     R"({"call": "IFbSetAccField", "address": "0x3FE0001A", "status": -1007})",
                     {D, D, D, D, F, A, D, N},
                     "Failed to set the access rights of a field in a list"},
        ProgramFault{"NetMembers",
                     R"({"call": "IFbGetFNData", "address": "0x00200022", "status": -1004})",
                     {D, D, D, A, A, A, F, N},
                     "Failed to program the list"}),
    [](const auto& info) { return std::string(info.param.name); });

// A Control List record failure marks row 0 failed, yet the dialog reports no failure and the
// caption is "Done". "times" limits how often the rule applies.
TEST_F(EngineTest, AFailedControlRecordIsAWarningAndTheRunGoesOn) {
    buildProfile();
    addFault(
        R"({"call": "IFbSetBkInstData", "address": "0x3FE00015", "status": -1004, "times": 3})");
    TPrgListDialogModel dialog(pdmProgram);
    runOperation(kPrgProgram, dialog);
    EXPECT_FALSE(dialog.Failed());
    EXPECT_EQ(rowStates(), (QList<int>{F, D, D, D, D, D, D, N}));
    EXPECT_EQ(dialog.Caption(), QStringLiteral("Done"));
}

TEST_F(EngineTest, AKeyThatNeverReadsBackIsWrittenSixTimesThenWarned) {
    buildProfile();
    // The custom keys of key 1 never reach the device.
    addFault(R"({"call": "IFbSetLlFNData", "address": "0x3FE00011", "status": -1004})");
    TPrgListDialogModel dialog(pdmProgram);
    runOperation(kPrgProgram, dialog);
    int writes = 0;
    for (const QByteArray& l : journalCalls("IFbSetBkInstData"))
        if (l.startsWith("IFbSetBkInstData(0x3FE00011, 1,")) ++writes;
    EXPECT_EQ(writes, 6);
    EXPECT_EQ(rowStates(), (QList<int>{D, D, D, D, D, F, D, N}));
    // The failed sub-list write is told once, at the end of the run.
    int shown = 0;
    for (const auto& box : prompts->boxes)
        if (box.caption == QStringLiteral("Programming error")) {
            ++shown;
            EXPECT_EQ(box.text, QStringLiteral("Self Id list failed to program - Cycle power to "
                                               "transceiver and then try again"));
        }
    EXPECT_EQ(shown, 1);
}

// With the read-back fault limited to three times, the key is written twice, list 5 ends done and
// no warning follows.
TEST_F(EngineTest, AKeyThatReadsBackAtTheSecondWriteIsNotWarned) {
    buildProfile();
    addFault(R"({"call": "IFbSetLlFNData", "address": "0x3FE00011", "status": -1004, "times": 3})");
    TPrgListDialogModel dialog(pdmProgram);
    runOperation(kPrgProgram, dialog);
    int writes = 0;
    for (const QByteArray& l : journalCalls("IFbSetBkInstData"))
        if (l.startsWith("IFbSetBkInstData(0x3FE00011, 1,")) ++writes;
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(rowStates(), (QList<int>{D, D, D, D, D, D, D, N}));
}

// None of the delete, write or access calls names the Channel List address that the other cases
// use. It is still marked in use exactly twice, set then cleared.
TEST_F(EngineTest, AFactoryLockedListIsNeitherDeletedNorWritten) {
    buildProfile();
    SyxDeviceTable[sdsRF1]->listAccess[kBookChannel] = kAccFactoryLocked;
    TPrgListDialogModel dialog(pdmProgram);
    runOperation(kPrgProgram, dialog);
    EXPECT_FALSE(dialog.Failed());
    for (const char* call : {"IFbDeleteBk", "IFbSetBkInstData", "IFbSetAccBk"})
        for (const QByteArray& l : journalCalls(call))
            EXPECT_FALSE(l.contains("0x00200009")) << l.constData();
    QList<QByteArray> marks;
    for (const QByteArray& l : journalCalls("IFbMarkInUse"))
        if (l.contains("0x00200009")) marks << l;
    ASSERT_EQ(marks.size(), 2);
    EXPECT_TRUE(marks[0].contains(", 1)"));
    EXPECT_TRUE(marks[1].contains(", 0)"));
}

TEST_F(EngineTest, AFailedProgramRunStillMergesTheMobileControlList) {
    buildProfile();
    Dataset& rf = Table(sdsRF1, kBookControl);
    const QList<QByteArray> items = Column(rf, "ITEM_ID");
    // The RF unit's Control List is written; the junction box's list access word fails.
    addFault(R"({"call": "IFbSetAccBk", "address": "0x3FE0001E", "status": -1008, "after": 1})");
    TPrgListDialogModel dialog(pdmProgram);
    runOperation(kPrgProgram, dialog);
    EXPECT_TRUE(dialog.Failed());
    EXPECT_EQ(PrgListStates[kRowControls], plsFailed);
    QList<QByteArray> after = Column(rf, "ITEM_ID");
    QList<QByteArray> expected = items;
    // Both columns are sorted, so only the set of items counts, not their order.
    std::sort(after.begin(), after.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(after, expected);
    EXPECT_TRUE(Table(sdsJB1, kBookControl).isEmpty());
}

TEST_F(EngineTest, AFailedLoadLeavesTheOpenProfileAsItWas) {
    buildProfile();
    {
        TPrgListDialogModel dialog(pdmProgram);
        runOperation(kPrgProgram, dialog);
        ASSERT_FALSE(dialog.Failed());
    }
    // The profile differs from the radio, so that a half-done load would show.
    ASSERT_TRUE(SetField(Table(sdsRF1, kBookChannel), "LABEL", B("CH4"), "LABEL", B("CH4 LOCAL")));
    ASSERT_TRUE(SetField(Table(sdsJB1, kBookAddress), "STATION_NAME", B("ST2"), "MESSAGE",
                         B("LOCAL ONLY")));
    std::map<int, ListContent> before;
    for (int list : kRoundTripLists) before[list] = content(list);
    before[kBookMode] = content(kBookMode);
    const auto access = SyxDeviceTable[sdsRF1]->listAccess;

    // The main window keeps the open profile when the load starts.
    PrgMainWindowCallbacks().AdoptTransceiverType = [] { return true; };
    addFault(R"({"call": "IFbGetBkInstData", "address": "0x3FE0001A", "status": -1004})");
    TPrgListDialogModel dialog(pdmLoad);
    runOperation(kPrgLoad, dialog);
    EXPECT_TRUE(dialog.Failed());
    // On load, the Mode List row (list 7) ends done, unlike on Program.
    EXPECT_EQ(rowStates(), (QList<int>{D, D, D, D, F, A, D, D}));
    for (const auto& [list, c] : before)
        EXPECT_EQ(ContentDifferences(content(list), c), "") << "list " << list;
    // The RF unit's list access words are unchanged too.
    EXPECT_EQ(SyxDeviceTable[sdsRF1]->listAccess, access);
    EXPECT_TRUE(journal().last().startsWith("IFlCloseConnection("));
}

TEST_F(EngineTest, AFailedLoadIntoANewProfileLeavesItEmpty) {
    buildProfile();
    {
        TPrgListDialogModel dialog(pdmProgram);
        runOperation(kPrgProgram, dialog);
        ASSERT_FALSE(dialog.Failed());
    }
    // AdoptTransceiverType stays as SetUp reset it, unlike in the previous test.
    addFault(R"({"call": "IFbGetLlFNData", "address": "0x0020000A", "status": -1004})");
    TPrgListDialogModel dialog(pdmLoad);
    runOperation(kPrgLoad, dialog);
    EXPECT_TRUE(dialog.Failed());
    EXPECT_EQ(PrgListStates[kRowNetworks], plsFailed);
    // The channels read before the failure are not left behind as a loaded list.
    EXPECT_TRUE(Table(sdsRF1, kBookChannel).isEmpty());
    EXPECT_TRUE(Table(sdsRF1, kBookNetwork).isEmpty());
    // The Channel List is not left marked modified.
    EXPECT_EQ(SyxDeviceTable[sdsRF1]->modified[kBookChannel], 0);
}

}  // namespace

namespace {

// A failed listing of the identity objects while connecting makes no RF unit of 4.00 or
// later look like an older one: the operation fails with the listing's message, before
// anything is written or read.
TEST_F(EngineTest, AFailedIdentityListingWhileConnectingFailsTheOperation) {
    buildProfile();
    addFault(R"({"call": "IFlGetIdentObjects", "status": -1004})");
    // The rule has no "times", so it holds for all three modes. Each pass sets the callback again,
    // clears the journal and frees the run object at its end. Reaching ADD_FAILURE means no
    // exception was thrown.
    for (int mode : {kPrgProgram, kPrgLoad, kPrgCompare}) {
        PrgMainWindowCallbacks().AdoptTransceiverType = [] { return true; };
        clearJournal();
        TPrgListDialogModel dialog(mode);
        try {
            runOperation(mode, dialog);
            ADD_FAILURE() << "mode " << mode << " connected";
        } catch (const RuvoGeneralError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("The Programmer could not determine the "
                                                  "configuration of the Tessra system. Please "
                                                  "repeat"));
        }
        for (const char* call : {"IFbSetBkInstData", "IFbGetBkInstData", "IFbGetBkInstNums"})
            EXPECT_TRUE(journalCalls(call).isEmpty()) << mode << ' ' << call;
        EXPECT_TRUE(journal().last().startsWith("IFlCloseConnection(")) << mode;
        PrgFreeRunObject();
    }
}

// The custom-key actions the junction box holds (its control object).
QByteArray JunctionBoxActions() {
    // Opens link 0, reads the actions and closes the link again. Trailing zero bytes are chopped,
    // as content() does.
    EXPECT_EQ(IFlCreateLink(0), 0);
    QByteArray actions;
    TRSdIFbBkProcIntrfce_cls::RsdGetCKActions(0x3FE00013, 2000, actions);
    IFlCloseConnection();
    while (actions.endsWith('\0')) actions.chop(1);
    return actions;
}

// An answer lost after the device added the actions: the retry leaves the device holding
// them once, as one write would.
TEST_F(EngineTest, ALostAnswerToACustomKeyActionWriteDoesNotDoubleTheActions) {
    buildProfile();
    {
        TPrgListDialogModel dialog(pdmProgram);
        runOperation(kPrgProgram, dialog);
        ASSERT_EQ(dialog.Caption(), QStringLiteral("Done"));
    }
    const QByteArray once = JunctionBoxActions();
    ASSERT_FALSE(once.isEmpty());
    // The first Program run sets the baseline. The rules then lose the answer to the first or the
    // second action write, one per pass, and pile up in the file. Comparing in hex gives a
    // readable failure message.
    for (int after : {0, 1}) {
        addFault(QByteArrayLiteral(R"({"call": "IFbCrCKActn", "status": -1004, "lostAnswer": true,
                                       "times": 1, "after": )") +
                 QByteArray::number(after) + '}');
        TPrgListDialogModel dialog(pdmProgram);
        runOperation(kPrgProgram, dialog);
        EXPECT_EQ(dialog.Caption(), QStringLiteral("Done"));
        EXPECT_EQ(JunctionBoxActions().toHex(), once.toHex()) << "lost answer of write " << after;
    }
}

// A list left marked in use, or the non-volatile updates left switched off, is told: the
// run ends "Done with warnings", the row shows its warning and a box names the device.
struct LeftBehind {
    const char* name;
    const char* rule;
    // Row -1 is for the non-volatile updates case, where no row shows the warning.
    int row;  // the row that shows the warning, -1 none
    const char* text;
};

class DeviceLeftBehind : public EngineTest, public ::testing::WithParamInterface<LeftBehind> {};

TEST_P(DeviceLeftBehind, TheRunSaysWhichDeviceWasLeftSo) {
    const LeftBehind& c = GetParam();
    buildProfile();
    addFault(c.rule);
    TPrgListDialogModel dialog(pdmProgram);
    runOperation(kPrgProgram, dialog);
    EXPECT_FALSE(dialog.Failed());
    EXPECT_EQ(dialog.Caption(), QStringLiteral("Done with warnings"));
    EXPECT_EQ(rowStates(), (QList<int>{D, D, D, D, D, D, D, N}));
    // Only c.row shows a warning. Every row still ends done, and exactly one run warning matches
    // the last box.
    for (int row = 0; row < kPrgListRowCount; ++row)
        EXPECT_EQ(dialog.WarningShown(row), row == c.row) << row;
    ASSERT_EQ(dialog.RunWarnings().size(), 1);
    EXPECT_EQ(dialog.RunWarnings().first(), QString::fromLatin1(c.text));
    ASSERT_FALSE(prompts->boxes.isEmpty());
    EXPECT_EQ(prompts->boxes.last().caption, QStringLiteral("Warning"));
    EXPECT_EQ(prompts->boxes.last().text, QString::fromLatin1(c.text));
}

// The serials in the texts are in the 1-2-2-2-1 byte form that PrgFormatSerial produces.
INSTANTIATE_TEST_SUITE_P(
    Engine, DeviceLeftBehind,
    ::testing::Values(
        LeftBehind{"ChannelListInUse",
                   R"({"call": "IFbMarkInUse", "address": "0x00200009", "after": 1,
                       "status": -1004})",
                   kRowChannels,
                   "The Channel List of the RF Unit (01-0007-0809-1000-01) is still marked in "
                   "use: the device did not answer when the mark was cleared after programming. "
                   "Program the list again."},
        LeftBehind{"KeypadInUse",
                   R"({"call": "IFbMarkInUse", "address": "0x3FE00011", "after": 1,
                       "status": -1004})",
                   kRowKeypad,
                   "The Keypad List of the Junction Box (02-0001-0203-0405-06) is still marked in "
                   "use: the device did not answer when the mark was cleared after programming. "
                   "Program the list again."},
        LeftBehind{"UpdatesOff", R"({"call": "IFbJBNVEnableUpdates", "after": 1, "status": -1004})",
                   -1,
                   "The non-volatile updates of the Tessra Junction Box (02-0001-0203-0405-06) "
                   "are still switched off: the device did not answer when they were switched "
                   "on again after programming, so what was programmed may be lost when the "
                   "transceiver is switched off. Program the transceiver again."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
