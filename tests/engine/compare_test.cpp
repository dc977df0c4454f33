// Compare after the radio was changed behind the profile's back: the changed list shows
// Different, every other list Same, and no device copy stays in the profile.
#include <functional>

#include "device/programming_engine.h"
#include "engine_fixture.h"
#include "profile/system_model.h"

namespace {

// One device-side edit: name labels the test instance, change runs while the link is open, and
// list is the row expected to read Different.
struct DeviceChange {
    const char* name;
    std::function<void()> change;
    int list;
};

class CompareAfterChange : public EngineTest, public ::testing::WithParamInterface<DeviceChange> {
  protected:
    // Builds the profile and programs it into the device, so that device and profile start out
    // equal. A failure reports the dialog caption.
    void programmed() {
        buildProfile();
        TPrgListDialogModel dialog(pdmProgram);
        runOperation(kPrgProgram, dialog);
        ASSERT_FALSE(dialog.Failed()) << dialog.Caption().toStdString();
    }
    // Records the compare added as the device's versions, in every table.
    int deviceCopies() {
        int n = 0;
        // Null device slots and tables without DEV_PROFILE_ID are skipped.
        for (TSyxDeviceConfiguration_cls* cfg : SyxDeviceTable) {
            if (!cfg) continue;
            for (Dataset* t : cfg->workTables) {
                if (!t || !t->hasField(QStringLiteral("DEV_PROFILE_ID"))) continue;
                // The comparison adds 1 for each row whose id matches this exact string.
                for (const QByteArray& id : Column(*t, "DEV_PROFILE_ID")) n += id == "2147483647";
            }
        }
        return n;
    }
};

TEST_P(CompareAfterChange, OnlyTheChangedListIsDifferent) {
    programmed();
    // The link is open only for the change itself and is closed before the comparison runs.
    ASSERT_EQ(IFlCreateLink(0), 0);
    GetParam().change();
    IFlCloseConnection();

    TPrgListDialogModel dialog(pdmCompare);
    runOperation(kPrgCompare, dialog);
    EXPECT_FALSE(dialog.Failed()) << dialog.Caption().toStdString();
    QList<int> expected;
    // Rows run from 0 to kBookMode. The kBookMode row is never selected, the param's list is
    // Different and every other list is Same; for NetMember, only kBookNet is Different.
    for (int list = 0; list <= kBookMode; ++list)
        expected << (list == kBookMode         ? plsNotSelected
                     : list == GetParam().list ? plsDifferent
                                               : plsSame);
    EXPECT_EQ(rowStates(), expected);
    // The test expects this caption together with Failed() being false.
    EXPECT_EQ(dialog.Caption(), QStringLiteral("Comparing Failed"));
    EXPECT_EQ(deviceCopies(), 0);
}

// Each entry edits one item on the device through an IFb call. The instance name comes from the
// name field.
INSTANTIATE_TEST_SUITE_P(
    Engine, CompareAfterChange,
    ::testing::Values(
        DeviceChange{"ChannelRecord",
                     [] {
                         IFbSetBkInstData(0x00200009, 1, 0,
                                          "CH1\x04"
                                          "2100000\x04"
                                          "2000000\x04"
                                          "1\x04"
                                          "1",
                                          0);
                     },
                     kBookChannel},
        DeviceChange{"ExtraChannel",
                     [] {
                         IFbSetBkInstData(0x00200009, 60, 1,
                                          "CH9\x04"
                                          "5000000\x04\x04"
                                          "1\x04"
                                          "1",
                                          0);
                     },
                     kBookChannel},
        DeviceChange{"ChannelFieldAccess", [] { IFbSetAccField(0x00200009, 1, 3, kAccUserLocked); },
                     kBookChannel},
        DeviceChange{"NetworkChannelEntry",
                     [] {
                         // Same number of entries, one of them another channel.
                         IFbDelLlFNData(0x0020000A, 1, 9, 7, 1);
                         IFbSetLlFNData(0x0020000A, 1, 9, "CH4\x01\x03");
                     },
                     kBookNetwork},
        DeviceChange{"NetMember", [] { IFbDelLlFNData(0x00200022, 1, 4, 6, 1); }, kBookNet},
        DeviceChange{"PhoneLink",
                     [] {
                         IFbSetBkInstData(0x3FE0001C, 1, 0,
                                          "PL1\x04"
                                          "999\x04NET A\x04"
                                          "CH1\x01USB",
                                          0);
                     },
                     kBookPhoneLink},
        DeviceChange{"AddressListAccess", [] { IFbSetAccBk(0x3FE0001A, kAccAdminLocked); },
                     kBookAddress},
        DeviceChange{"Message", [] { IFbSetOneBkItemData(0x3FE00015, 31, 2, 0, "OTHER TEXT", 0); },
                     kBookControl},
        DeviceChange{"WelcomeText",
                     [] {
                         IFbSetBkInstData(0x3FE00015, 35, 0,
                                          "Welcome Text\x04"
                                          "HELLO\x04\x04",
                                          0);
                     },
                     kBookControl},
        DeviceChange{"StartupText",
                     [] { IFbSetBkInstData(0x3FE00015, 68, 0, "Start-up Text 1\x04\x04OTHER", 0); },
                     kBookControl},
        DeviceChange{"EmptyAddressList", [] { IFbDeleteBk(0x3FE0001A); }, kBookAddress},
        DeviceChange{"KeyName",
                     [] {
                         IFbSetBkInstData(0x3FE00011, 3, 0,
                                          "Key X\x04"
                                          "0\x04"
                                          "DEF\x04"
                                          "def\x04"
                                          "3",
                                          0);
                     },
                     kBookKeypad}),
    [](const auto& info) { return std::string(info.param.name); });

// Uses the fixture without a parameter and rewrites the CH2 record on the device. It then checks
// that each channel in the profile holds its own REC_CMPR_RSLT, that the table still has 4
// records, and that no device copies remain.
TEST_F(CompareAfterChange, RecordsKeepTheirResultsAfterTheCompare) {
    programmed();
    ASSERT_EQ(IFlCreateLink(0), 0);
    IFbSetBkInstData(0x00200009, 2, 0,
                     "CH2\x04"
                     "3100000\x04"
                     "3000000\x04"
                     "2\x04"
                     "3",
                     0);
    IFlCloseConnection();
    TPrgListDialogModel dialog(pdmCompare);
    runOperation(kPrgCompare, dialog);
    Dataset& channels = Table(sdsRF1, kBookChannel);
    EXPECT_EQ(ValueOf(channels, "LABEL", B("CH1"), "REC_CMPR_RSLT"), "2");
    EXPECT_EQ(ValueOf(channels, "LABEL", B("CH2"), "REC_CMPR_RSLT"), "3");
    EXPECT_EQ(channels.recordCount(), 4);
    EXPECT_EQ(deviceCopies(), 0);
}

}  // namespace
