// The list dialog kept as data and the compare counters, without a radio.
#include <gtest/gtest.h>

#include "../support/profile_session.h"
#include "device/compare_counters.h"
#include "device/programming_engine.h"
#include "device/run_observer.h"
#include "profile/settings.h"
#include "profile/system_model.h"

namespace {

class ListDialog : public ::testing::Test {
  protected:
    // PrgListStates is global, so it is zeroed before each test; otherwise the row states left by
    // the last test would carry over.
    void SetUp() override { PrgListStates.fill(0); }
    ProfileSession session;
    int state(int row) const { return PrgListStates[static_cast<size_t>(row)]; }
    // A list counts as processed for a device only when that device's process flag for the list is
    // exactly 1.
    bool processed(int slot, int list) const {
        return SyxDeviceTable[slot]->process[static_cast<size_t>(list)] == 1;
    }
};

// In a program run, a failed Controls list marks only its own row. The run as a whole is not
// failed, so EndAction still gives "Done", with one beep.
TEST_F(ListDialog, AFailedControlsListOfAProgramRunMarksOnlyItsRow) {
    TPrgListDialogModel dialog(pdmProgram);
    dialog.BeginAction();
    dialog.ListFailed(kBookControl);
    EXPECT_EQ(state(kRowControls), plsFailed);
    EXPECT_EQ(state(kRowChannels), plsPending);
    EXPECT_FALSE(dialog.Failed());
    dialog.EndAction();
    EXPECT_EQ(dialog.Caption(), QStringLiteral("Done"));
    EXPECT_EQ(dialog.Beeps(), 1);
}

// A failed Channels list aborts the rows still pending. It keeps a row already done, and it leaves
// Modes, which a program run does not select, as it was. The caption turns to failed at once,
// EndAction keeps it, and the run beeps three times.
TEST_F(ListDialog, AFailedListAbortsThePendingRows) {
    TPrgListDialogModel dialog(pdmProgram);
    dialog.BeginAction();
    PrgListStates[kRowControls] = plsDone;
    dialog.ListFailed(kBookChannel);
    EXPECT_EQ(state(kRowControls), plsDone);
    EXPECT_EQ(state(kRowChannels), plsFailed);
    EXPECT_EQ(state(kRowNetworks), plsAborted);
    EXPECT_EQ(dialog.StateText(kRowNetworks), QStringLiteral("Aborted"));
    EXPECT_EQ(state(kRowModes), plsNotSelected);  // Modes is not programmed
    EXPECT_EQ(dialog.Caption(), QStringLiteral("Programming Failed"));
    dialog.EndAction();
    EXPECT_EQ(dialog.Caption(), QStringLiteral("Programming Failed"));
    EXPECT_EQ(dialog.Beeps(), 3);
}

TEST_F(ListDialog, OperationFailedNamesTheKindOfFailure) {
    struct Case {
        QString message;
        QString status;
    };
    // The status line is chosen from the start of the message: both communication messages give
    // "Communication failure", and a message of neither kind leaves the status empty. In every
    // case the caption is "Loading Failed: " followed by the message, and pending rows are
    // aborted.
    const QList<Case> cases = {
        {QStringLiteral("Failed to get device serial number or name"),
         QStringLiteral("Communication failure")},
        {QStringLiteral("The Programmer could not communicate with the Tessra system. "),
         QStringLiteral("Communication failure")},
        {QStringLiteral("The Programmer could not determine the configuration of the Tessra "
                        "system. Please repeat"),
         QStringLiteral("Tessra configuration indeterminate")},
        {QStringLiteral("Failed to load a list record"), QString()}};
    for (const Case& c : cases) {
        TPrgListDialogModel dialog(pdmLoad);
        dialog.BeginAction();
        dialog.OperationFailed(c.message);
        EXPECT_EQ(dialog.StatusLine(), c.status) << c.message.toStdString();
        EXPECT_EQ(dialog.Caption(), QStringLiteral("Loading Failed: ") + c.message);
        EXPECT_EQ(state(kRowChannels), plsAborted);
    }
}

TEST_F(ListDialog, ProgressStopsAtAHundred) {
    TPrgListDialogModel dialog(pdmCompare);
    dialog.BeginAction();
    dialog.StepProgress(1);
    EXPECT_EQ(dialog.Gauge(), 100);  // nothing to count: done at once
    dialog.BeginAction();
    // With a total of 3, one step gives 1*100/3 = 33. Six steps would give 200, so the later
    // checks prove the gauge is capped at 100.
    dialog.AddProgressTotal(3);
    dialog.StepProgress(1);
    EXPECT_EQ(dialog.Gauge(), 33);
    for (int i = 0; i < 5; ++i) dialog.StepProgress(1);
    EXPECT_EQ(dialog.Gauge(), 100);
}

TEST_F(ListDialog, AProgramRunWithNothingToWriteShowsAHundredAtTheFirstRecord) {
    TPrgListDialogModel dialog(pdmProgram);
    TPrgProgrammingProgress_Form run;
    // Stage 2 sets the gauge to 1 before any record. With no records to count, the first record
    // step jumps straight to 100.
    run.AdvanceStage(2);
    EXPECT_EQ(dialog.Gauge(), 1);
    run.StepRecordProgress(kBookChannel);
    EXPECT_EQ(dialog.Gauge(), 100);
}

TEST_F(ListDialog, AMissingRfUnitAbortsItsListsAndUnticksThem) {
    {
        TPrgListDialogModel dialog(pdmProgram);
        dialog.BeginAction();
        // Controls stays pending because that list is also written to the junction box. The RF
        // unit's own rows are aborted, and Channels is unticked with RF1's process flag cleared.
        // Phone Links, a row outside that group, stays pending.
        dialog.RfUnitMissing();
        EXPECT_EQ(dialog.StatusLine(), QStringLiteral("RF Unit was not detected"));
        EXPECT_TRUE(dialog.WarningShown(kRowControls));
        EXPECT_EQ(state(kRowControls), plsPending);  // programmed into the junction box still
        for (int row : {kRowChannels, kRowNetworks, kRowNets})
            EXPECT_EQ(state(row), plsAborted) << row;
        EXPECT_FALSE(dialog.Checked(kBookChannel));
        EXPECT_FALSE(processed(sdsRF1, kBookChannel));
        EXPECT_EQ(state(kRowPhoneLinks), plsPending);
    }
    {
        TPrgListDialogModel dialog(pdmLoad);
        dialog.BeginAction();
        dialog.JbUnitMissing();
        EXPECT_EQ(dialog.StatusLine(), QStringLiteral("JB Unit was not detected"));
        for (int row : {kRowControls, kRowPhoneLinks, kRowAddresses, kRowKeypad})
            EXPECT_EQ(state(row), plsAborted) << row;
        EXPECT_FALSE(processed(sdsJB1, kBookKeypad));
    }
}

TEST_F(ListDialog, LoadTicksModesWithChannels) {
    TPrgListDialogModel dialog(pdmLoad);
    EXPECT_TRUE(dialog.Checked(kBookMode));
    EXPECT_FALSE(dialog.Enabled(kBookMode));
    // The option is global; it is switched back at the end so that later tests see the default,
    // where Modes is ticked and disabled. With prompting on, unticking Channels enables Modes.
    RuvoOptions().PromptForSelectingListsToProcess = true;
    TPrgListDialogModel prompting(pdmLoad);
    prompting.SetChecked(kBookChannel, false);
    EXPECT_TRUE(prompting.Enabled(kBookMode));
    RuvoOptions().PromptForSelectingListsToProcess = false;
}

TEST_F(ListDialog, ACompareWithADifferentListEndsAsFailed) {
    TPrgListDialogModel dialog(pdmCompare);
    dialog.BeginAction();
    EXPECT_EQ(state(kRowModes), plsNotSelected);
    PrgListStates[kRowChannels] = plsDifferent;
    // A compare row left as different is enough to turn the caption into "Comparing Failed" at
    // EndAction, with one beep.
    dialog.EndAction();
    EXPECT_EQ(dialog.Caption(), QStringLiteral("Comparing Failed"));
    EXPECT_EQ(dialog.Beeps(), 1);
}

TEST_F(ListDialog, CompareCountersDecideSameOrDifferent) {
    using C = TPcmSystemVerifyResults_Form;
    TPrgListDialogModel dialog(pdmCompare);
    dialog.BeginAction();
    C::ResetCounters();
    // The Network Channels list matches only once the Network List itself has been checked.
    EXPECT_FALSE(C::ListMatches(kBookNetworkChannels));  // not before the Network List
    EXPECT_TRUE(C::ListMatches(kBookNetwork));
    EXPECT_TRUE(C::ListMatches(kBookNetworkChannels));
    // A field difference recorded for JB1's Address List makes that list fail to match.
    C::SetCounter(sdsJB1, kBookAddress, kPcmFieldAccessDiffers);
    EXPECT_FALSE(C::ListMatches(kBookAddress));
    // A device that takes no part does not count.
    SyxCurrentSysCfg->deviceSelected[2] = 0;
    EXPECT_TRUE(C::ListMatches(kBookAddress));
    SyxCurrentSysCfg->deviceSelected[2] = 1;
    dialog.SetChecked(kBookAddress, false);
    EXPECT_FALSE(C::ListMatches(kBookAddress));  // compared nowhere
}

}  // namespace
