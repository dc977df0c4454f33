// Program, Load and Compare of a whole Mobile profile against the simulated radio.
#include <map>

#include "device/compare_counters.h"
#include "device/programming_engine.h"
#include "engine_fixture.h"
#include "profile/networks_3g.h"
#include "profile/system_model.h"

namespace {

// Expected row states after Program: seven rows done and the last one not selected.
const QList<int> kDone = {plsDone, plsDone, plsDone, plsDone,
                          plsDone, plsDone, plsDone, plsNotSelected};
// Expected row states after comparing against an unchanged device: seven rows the same and the
// last one not selected.
const QList<int> kSame = {plsSame, plsSame, plsSame, plsSame,
                          plsSame, plsSame, plsSame, plsNotSelected};

}  // namespace

TEST_F(EngineTest, ProgramThenLoadGivesTheProfileBackAndCompareFindsItTheSame) {
    buildProfile();
    std::map<int, ListContent> original;
    // Snapshots each round-trip list before anything runs; both later content checks compare
    // against this snapshot.
    for (int list : kRoundTripLists) original[list] = content(list);
    ASSERT_EQ(original[kBookNetworkChannels].size(), 2);
    ASSERT_EQ(original[11].size(), 1);

    {
        TPrgListDialogModel dialog(pdmProgram);
        runOperation(kPrgProgram, dialog);
        EXPECT_FALSE(dialog.Failed()) << dialog.Caption().toStdString();
        EXPECT_EQ(dialog.Caption(), QStringLiteral("Done"));
        EXPECT_EQ(rowStates(), kDone);
        EXPECT_EQ(PrgListStates[kRowNetworkChannels], plsDone);
        EXPECT_EQ(dialog.Gauge(), 100);
    }
    // The run object is freed once the program run ends.
    EXPECT_EQ(PrgProgrammingProgress, nullptr);
    // The Mobile Control List is whole again with the RF unit.
    EXPECT_TRUE(Table(sdsJB1, kBookControl).isEmpty());
    // The programmed profile is the one it was.
    for (int list : kRoundTripLists)
        EXPECT_EQ(ContentDifferences(content(list), original[list]), "") << "list " << list;

    {
        TPrgListDialogModel dialog(pdmCompare);
        runOperation(kPrgCompare, dialog);
        EXPECT_FALSE(dialog.Failed()) << dialog.Caption().toStdString();
        EXPECT_EQ(rowStates(), kSame) << dialog.Caption().toStdString();
        EXPECT_EQ(dialog.Caption(), QStringLiteral("Done"));
    }

    {
        // The load replaces the tables with what the device holds. The snapshot still matches
        // afterwards, so the lists survived the way out and back unchanged.
        TPrgListDialogModel dialog(pdmLoad);
        runOperation(kPrgLoad, dialog);
        EXPECT_FALSE(dialog.Failed()) << dialog.Caption().toStdString();
        EXPECT_EQ(dialog.Caption(), QStringLiteral("Done"));
    }
    for (int list : kRoundTripLists)
        EXPECT_EQ(ContentDifferences(content(list), original[list]), "") << "list " << list;

    {
        // A compare after the load still finds every list the same as the device.
        TPrgListDialogModel dialog(pdmCompare);
        runOperation(kPrgCompare, dialog);
        EXPECT_EQ(rowStates(), kSame) << dialog.Caption().toStdString();
    }
}
