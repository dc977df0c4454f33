// The wrappers' failure rules against the simulated radio: retries then raise, return the
// status, log only; the busy flag; the statuses that count as success.
#include <functional>

#include "device/device_access.h"
#include "profile/errors.h"
#include "sim_fixture.h"

namespace {

using Link = TRSdIFlTessraLinkCntrl_cls;
using Dev = TRSdIFdDevDataAccIntrfce_cls;
using Book = TRSdIFbBkProcIntrfce_cls;
using Fw = TRSdIFfFwrUpgrdIntrfce_cls;

// Tests that each device-library wrapper keeps its own failure rule against scenarios with set
// faults. The tests check how often a wrapper calls the library, whether it raises, returns the
// status or only logs, and which lines reach the trace log. One table of cases runs against one
// loaded scenario, with the log and journal emptied before each row. Further tests check single
// wrappers, the link calls and the nesting counter behind RsdSynchroniser's busy flag, which every
// case must leave idle. The two constants are the list addresses the book cases use.
constexpr quint32 kRfChannels = 0x00200009;
constexpr quint32 kRfNetworks = 0x0020000A;

class FailureRules : public SimTest {};

// One row of the rule table; a null text field skips its check.
struct RuleCase {
    const char* name;
    std::function<void()> call;
    const char* libraryCall;  // the journal's name of the library function
    int libraryCalls;         // how many times the wrapper called it
    const char* raised;       // the user's message, or null when nothing is raised
    const char* logged;       // a line the trace log must hold (or null)
    const char* notLogged;    // a line it must not hold (or null)
};

TEST_F(FailureRules, EachWrapperAppliesItsRule) {
    // Call counts show the rule: three for a raise or a third-try success, two for the retry after
    // status 7, and one where the first answer is final.
    const RuleCase cases[] = {
        {"raise after three tries", [] { Book::RsdGetBkAcc(kRfChannels); }, "IFbGetAccBk", 3,
         "Failed to load the list access rights",
         "Exception:-1004 Failed to load the list access rights", nullptr},
        {"succeed on the third try", [] { Book::RsdSetBkAcc(kRfChannels, 4); }, "IFbSetAccBk", 3,
         nullptr, "RsdSetBkAcc try 1 returned status:-1004", "Exception:"},
        {"log only", [] { Book::RsdMarkInUse(kRfChannels, 1); }, "IFbMarkInUse", 3, nullptr,
         "RsdMarkInUse failed! returned status:-1004", "Exception:"},
        {"return the status",
         [] { EXPECT_EQ(Book::RsdSetLlFnData(kRfNetworks, 1, 9, "A\x01\x03"), -1007); },
         "IFbSetLlFNData", 3, nullptr, "RsdSetLlFnData try 0 returned status:-1007", "Exception:"},
        {"retry after a plain failure",
         [] { EXPECT_TRUE(Book::RsdGetBkInstNums(kRfNetworks).isEmpty()); }, "IFbGetBkInstNums", 2,
         nullptr, "RsdGetBkInstNums try 0 returned status:7", nullptr},
        {"too many devices raised without an exception line",
         [] {
             quint8 buffer[400];
             quint16 count = 0;
             quint32 size = 384;
             // 384 of the 400 bytes are offered; status -1018 becomes the device-count message,
             // logged as a try line only.
             Link::RsdGetIdentObjects(count, buffer, size);
         },
         "IFlGetIdentObjects", 3,
         "The count of processed devices exceedes 10. Please power off some devices and retry",
         "RsdGetIdentObjects try 1 returned status:-1018", "Exception:"},
        {"a deleted empty list counts as done", [] { Book::RsdDeleteBk(kRfNetworks); },
         "IFbDeleteBk", 3, nullptr, "RsdDeleteBk try 1 returned status:22", "Exception:"},
        {"a replaced record counts as written",
         [] {
             Book::RsdSetBkInstData(kRfChannels, 1, true,
                                    "CH1\x04"
                                    "5000000",
                                    0);
         },
         "IFbSetBkInstData", 1, nullptr, "RsdSetBkInstData (200009) 1/0 - ",
         "RsdSetBkInstData try"},
        {"no custom keys is no error",
         [] {
             QByteArray buffer;
             // -1016 goes back to the caller after one call, without a retry.
             EXPECT_EQ(Book::RsdGetCKActions(0x00200013, 1000, buffer), -1016);
         },
         "IFbGetCKActnsData", 1, nullptr, nullptr, "RsdGetCKAction try"},
        {"a write to an unknown record raises",
         [] { Book::RsdSetBkInstData(kRfChannels, 7, false, "CH7", 0); }, "IFbSetBkInstData", 3,
         "Failed to program the list", "Exception:-1006 Failed to program the list", nullptr},
        {"a record refused in one try",
         [] { Book::RsdSetBkInstData(kRfChannels, 7, false, "CH7", 0, false); }, "IFbSetBkInstData",
         1, "Failed to program the list", nullptr, "RsdSetBkInstData try"},
        {"a version read retries without try lines", [] { Dev::RsdGetVersion(0x00400001); },
         "IFdGetVersion", 3,
         "Failed to read the type of the connected device. Please repeat the last operation.",
         nullptr, "try 0"},
    };
    // Try lines count from 0 for some wrappers and from 1 for others, as the expected texts show.
    loadAndLink(QStringLiteral("failure_rules.json"));
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Reads and drops the log so far; without this, row 2's check for no Exception line would
        // see the one row 1 wrote.
        log();
        clearJournal();
        QString raised;
        try {
            c.call();
        } catch (const RuvoGeneralError& e) {
            raised = e.message();
        }
        EXPECT_EQ(raised, c.raised ? QString::fromLatin1(c.raised) : QString());
        EXPECT_EQ(journalCount(c.libraryCall), c.libraryCalls);
        const QByteArray text = log();
        if (c.logged) {
            EXPECT_TRUE(text.contains(c.logged)) << text.constData();
        }
        if (c.notLogged) {
            EXPECT_FALSE(text.contains(c.notLogged)) << text.constData();
        }
        // Checked after every row, raised or not.
        EXPECT_FALSE(RsdSynchroniser().IsBusy());
    }
}

TEST_F(FailureRules, TheOptionByteOutOfRangeIsReturnedAndLogged) {
    loadAndLink(QStringLiteral("failure_rules.json"));
    // Option 0 of this RF unit holds 4, out of range: the value is still returned, and the log
    // holds both the range line and one with a question mark.
    EXPECT_EQ(Dev::RsdGetVAF(0x00200001, 0), 4);
    const QByteArray text = log();
    EXPECT_TRUE(text.contains("RsdGetVAF (200001) 0-> out of range - 4"));
    EXPECT_TRUE(text.contains("RsdGetVAF (200001) 0->?"));
}

TEST_F(FailureRules, AFieldAccessReadRecoversAfterFailedTries) {
    loadAndLink(QStringLiteral("failure_rules.json"));
    EXPECT_EQ(Book::RsdGetFieldAcc(kRfChannels, 1, 2), 0);  // passes the first call
    clearJournal();
    EXPECT_THROW(Book::RsdGetFieldAcc(kRfChannels, 1, 2), RuvoGeneralError);  // three failures
    EXPECT_EQ(Book::RsdGetFieldAcc(kRfChannels, 1, 2), 0);
    // Four calls after clearing: three failed tries in the raise and one passing read, so a raise
    // does not block the next call.
    EXPECT_EQ(journalCount("IFbGetAccField"), 4);
}

TEST_F(FailureRules, TheSilentHandsetIsToleratedAndStillWaits) {
    loadAndLink(QStringLiteral("mobile.json"));
    Fw::RsdUpgradeShutupHandset();
    const quint64 before = clock.now;
    Fw::RsdUpgradeShutupHandset();  // -1001: the handset is silent already
    // The pause is kept on -1001 too, measured on the fixture's simulated clock.
    EXPECT_GE(clock.now - before, 500u);
    EXPECT_EQ(journalCount("IFfShutUpHandset"), 2);
}

TEST_F(FailureRules, TheLinkWrappersReturnTheirStatus) {
    // Loaded without a link, so the link wrappers are tried on their own.
    load(QStringLiteral("mobile.json"));
    EXPECT_EQ(Link::RsdOpenCom(7, 9600), -14);
    // Port 7 is tried three times before -14 comes back.
    EXPECT_EQ(journalCount("IFlOpenComPort"), 3);
    EXPECT_EQ(Link::RsdOpenCom(2, 9600), KLV_PORT_BUSY);
    EXPECT_EQ(Link::RsdOpenCom(0, 9600), 0);
    EXPECT_EQ(Link::RsdCreateLink(1), KLV_NO_ANSWER);  // nothing answers on the second port
    // No retry on a missing answer: a single library call.
    EXPECT_EQ(journalCount("IFlCreateLink"), 1);
    const quint64 before = clock.now;
    EXPECT_EQ(Link::RsdCreateLink(0), 0);
    EXPECT_GE(clock.now - before, 500u);  // the link settles
    const QByteArray text = log();
    EXPECT_TRUE(text.contains("RsdOpenCom port:7 baud:9600"));
    EXPECT_TRUE(text.contains("RsdOpenCom try 1 returned status:-14"));
    EXPECT_TRUE(text.contains("RsdOpenCom failed  returned status:-14"));
    EXPECT_TRUE(text.contains("RsdCreateLink failed  returned status:-1004"));
}

// The busy flag is set while the library works and cleared afterwards, also after a raise.
class RecordingWaiter : public RsdLinkWaiter {
  public:
    // Samples the busy flag while the wrapper is inside its library call, then makes the link so
    // the wrapper sees a normal result.
    int createLink(int port) override {
        busyDuringCall = RsdSynchroniser().IsBusy();
        return IFlCreateLink(port);
    }
    bool busyDuringCall = false;
};

TEST_F(FailureRules, TheBusyFlagSpansTheLibraryCall) {
    load(QStringLiteral("failure_rules.json"));
    RecordingWaiter waiter;
    RsdSetLinkWaiter(&waiter);
    EXPECT_EQ(Link::RsdCreateLink(0), 0);
    // Detached before the local waiter goes out of scope.
    RsdSetLinkWaiter(nullptr);
    EXPECT_TRUE(waiter.busyDuringCall);
    EXPECT_FALSE(RsdSynchroniser().IsBusy());
    EXPECT_THROW(Book::RsdGetBkAcc(kRfChannels), RuvoGeneralError);
    // A raising wrapper still brings the depth back to zero.
    EXPECT_EQ(RsdSynchroniser().Depth(), 0);
    {
        // Scopes count nesting: two open give depth 2, and the flag stays set after the inner one
        // closes.
        RsdBusyScope outer;
        {
            RsdBusyScope inner;
            EXPECT_EQ(RsdSynchroniser().Depth(), 2);
        }
        EXPECT_TRUE(RsdSynchroniser().IsBusy());
    }
    EXPECT_FALSE(RsdSynchroniser().IsBusy());
    RsdSynchroniser().Leave();  // an unmatched leave does not go below zero
    EXPECT_EQ(RsdSynchroniser().Depth(), 0);
}

}  // namespace
