// The administrator login against the simulated radio: the transceiver checking the
// password itself and leaving the check to the program, the stored default password, the
// password dialog's attempts, the close after the last wrong entry and the passwords kept
// out of the trace log and the library journal.
#include "device/admin_login.h"

#include <QFile>
#include <optional>

#include "../support/profile_session.h"
#include "device/device_access.h"
#include "device/main_window_callbacks.h"
#include "profile/dataset.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/settings.h"
#include "profile/system_model.h"
#include "profile/text_cipher.h"
#include "sim_fixture.h"

namespace {

using Dev = TRSdIFdDevDataAccIntrfce_cls;
using Book = TRSdIFbBkProcIntrfce_cls;

// Prompts that also note each message box among the login's events.
class EventPrompts : public ScriptedPrompts {
  public:
    // Notes a message before answering it, so the order of the box among the verified, not
    // verified and close events can be checked.
    explicit EventPrompts(QStringList& events) : events_(events) {}
    int messageBox(const QString& text, const QString& caption, MsgIcon icon, int buttons,
                   int defaultButton) override {
        events_ << QStringLiteral("message");
        return ScriptedPrompts::messageBox(text, caption, icon, buttons, defaultButton);
    }

  private:
    QStringList& events_;
};

// Replaces the main window's callbacks and the password prompt with lambdas on the fields below,
// so each test sets what the main window holds and reads what the login did.
class LoginTest : public SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        // Options, login state and the terminate request are reset so an attempt count or default
        // password from an earlier test does not carry over.
        OptSetDefaults();
        PrgResetLoginState();
        ResetApplicationTerminate();
        TQuorvMainCallbacks& main = RuvoMainCallbacks();
        main.AdminVerified = [this] { return verified; };
        main.SetAdminVerified = [this](bool value) {
            verified = value;
            // Losing verification also drops the kept password.
            if (!value) cached.clear();
            events << (value ? QStringLiteral("verified") : QStringLiteral("not verified"));
        };
        main.AdminPassword = [this] { return cached; };
        main.SetAdminPassword = [this](const QByteArray& password) { cached = password; };
        main.CloseProgram = [this] { events << QStringLiteral("close"); };
        // Each prompt records its attempt number, then takes the next entry: a nullopt is consumed
        // and answers Cancel, as does an empty list; anything else is returned with OK. With
        // {"wrong", nullopt}, attempt 1 gets wrong and attempt 2 is cancelled.
        PrgSetPasswordPrompt([this](int attempt, QByteArray& password) {
            attemptsShown << attempt;
            events << QStringLiteral("dialog");
            if (entries.isEmpty() || !entries.first()) {
                if (!entries.isEmpty()) entries.removeFirst();
                return int(mrCancel);
            }
            password = *entries.takeFirst();
            return int(mrOk);
        });
    }
    void TearDown() override {
        // Default callbacks and an empty prompt go back before the fixture is destroyed, so no
        // later code calls lambdas holding this fixture.
        RuvoMainCallbacks() = TQuorvMainCallbacks();
        PrgSetPasswordPrompt({});
        PrgResetLoginState();
        ResetApplicationTerminate();
        OptSetDefaults();
        SimTest::TearDown();
    }
    // The password the device holds in its record.
    QByteArray devicePassword() {
        quint16 access = 0;
        // The record's text is split at byte 0x04 and its second field taken; value(1) gives an
        // empty array when there are fewer fields.
        return Book::RsdGetBkInstData(0x3FE00015, 6, access, 1500).split('\x04').value(1);
    }
    // Neither the trace log nor the journal shows any of the texts.
    void expectNowhere(const QList<QByteArray>& secrets) {
        const QByteArray trace = log();
        const QByteArray calls = ReadWholeFile(journalPath());
        // The look is not empty-handed: the calls were traced and journalled.
        EXPECT_TRUE(trace.contains("RSdIFdVerifyAdminPin(") || trace.contains("PrgAdminLogin"));
        EXPECT_TRUE(calls.contains("IFdVerifyAdminPin("));
        for (const QByteArray& s : secrets) {
            EXPECT_FALSE(trace.contains(s)) << s.constData();
            EXPECT_FALSE(calls.contains(s)) << s.constData();
        }
    }

    bool verified = false;
    QByteArray cached;
    QStringList events;
    QList<std::optional<QByteArray>> entries;  // nullopt: Cancel
    QList<int> attemptsShown;
    // Declared after events, so events is constructed before the prompts take their reference to
    // it.
    EventPrompts prompts{events};
};

// ------------------------------------------------------------------ the transceiver checks

TEST_F(LoginTest, TheDefaultPasswordLogsInWithoutTheDialog) {
    loadAndLink(QStringLiteral("mobile.json"));
    RuvoOptions().DefaultAdminPassword = QStringLiteral("1234");
    // The transceiver accepts the default, so no dialog is shown and nothing is counted.
    EXPECT_EQ(PrgAdminLogin(), kPrgLoggedIn);
    EXPECT_TRUE(attemptsShown.isEmpty());
    EXPECT_EQ(PrgLoginAttempts, 0);
    EXPECT_TRUE(verified);
    EXPECT_EQ(prompts.beeps, 0);
    expectNowhere({"1234"});
}

TEST_F(LoginTest, TheKeptPasswordIsTriedFirst) {
    loadAndLink(QStringLiteral("mobile.json"));
    verified = true;
    cached = "1234";
    // The journal is cleared after linking so the count below covers only this login's PIN checks:
    // one, for the kept password.
    clearJournal();
    EXPECT_EQ(PrgAdminLogin(), kPrgLoggedIn);
    EXPECT_EQ(journalCount("IFdVerifyAdminPin"), 1);
    EXPECT_EQ(PrgCurrentAdminPassword, "1234");
    EXPECT_TRUE(attemptsShown.isEmpty());
}

TEST_F(LoginTest, WrongEntriesCountUntilTheRightOne) {
    loadAndLink(QStringLiteral("mobile.json"));
    RuvoOptions().DefaultAdminPassword = QStringLiteral("0000");
    // The default 0000 is wrong, so the dialog opens: wrong1 at attempt 1, wrong2 at 2, and 1234
    // accepted at 3.
    entries = {QByteArray("wrong1"), QByteArray("wrong2"), QByteArray("1234")};
    EXPECT_EQ(PrgAdminLogin(), kPrgLoggedIn);
    EXPECT_EQ(attemptsShown, (QList<int>{1, 2, 3}));
    EXPECT_EQ(PrgLoginAttempts, 0);  // the transceiver checked: the count starts afresh
    EXPECT_EQ(prompts.beeps, 3);
    EXPECT_TRUE(verified);
    EXPECT_EQ(cached, "1234");  // the main window keeps the accepted entry
    EXPECT_TRUE(prompts.boxes.isEmpty());
    expectNowhere({"wrong1", "wrong2", "1234", "0000"});
}

TEST_F(LoginTest, CancelGivesTheAttemptBack) {
    loadAndLink(QStringLiteral("mobile.json"));
    entries = {QByteArray("wrong"), std::nullopt};
    EXPECT_EQ(PrgAdminLogin(), kPrgLoginCancelled);
    EXPECT_EQ(attemptsShown, (QList<int>{1, 2}));
    // The wrong entry counts; the attempt cancelled at the second dialog is given back, leaving 1.
    EXPECT_EQ(PrgLoginAttempts, 1);
    EXPECT_FALSE(verified);
    EXPECT_TRUE(cached.isEmpty());
    EXPECT_FALSE(events.contains(QStringLiteral("close")));
}

// The fourth wrong entry: the message, no further dialog, the login gives up and only then
// is the program closed.
TEST_F(LoginTest, ExhaustedAttemptsEndTheLoginThenCloseTheProgram) {
    struct Case {
        const char* scenario;
        QList<int> attempts;
    };
    for (const Case& c :
         {Case{"mobile.json", {1, 2, 3}}, Case{"program_checks_password.json", {1, 2, 3}}}) {
        SCOPED_TRACE(c.scenario);
        // Each scenario starts from a fresh login state and empty records of events, attempts and
        // boxes.
        PrgResetLoginState();
        events.clear();
        attemptsShown.clear();
        prompts.boxes.clear();
        loadAndLink(QString::fromLatin1(c.scenario));
        // Three wrong entries use up the attempts; 1234 is left unread, which the size check of 1
        // proves.
        entries = {QByteArray("w1"), QByteArray("w2"), QByteArray("w3"), QByteArray("1234")};
        EXPECT_EQ(PrgAdminLogin(), kPrgLoginCancelled);
        EXPECT_EQ(attemptsShown, c.attempts);
        EXPECT_EQ(entries.size(), 1);  // never asked a fourth time
        ASSERT_EQ(prompts.boxes.size(), 1);
        EXPECT_EQ(
            prompts.boxes[0].text,
            QStringLiteral("You have exceeded the maximum allowed number of incorrect logins. "
                           "The application will be closed."));
        EXPECT_EQ(prompts.boxes[0].icon, MsgIcon::None);
        EXPECT_FALSE(verified);
        ASSERT_GE(events.size(), 3);
        // The last three events must be the message, then the loss of verification, then the
        // close, and the close comes only once.
        EXPECT_EQ(events.mid(events.size() - 3),
                  (QStringList{QStringLiteral("message"), QStringLiteral("not verified"),
                               QStringLiteral("close")}));
        EXPECT_EQ(events.count(QStringLiteral("close")), 1);
        // The connection is closed so the next scenario links afresh.
        IFlCloseConnection();
    }
}

TEST_F(LoginTest, WithoutAMainWindowTheApplicationIsAskedToEnd) {
    loadAndLink(QStringLiteral("mobile.json"));
    // With default callbacks there is no main window to close, so three wrong entries end in a
    // terminate request.
    RuvoMainCallbacks() = TQuorvMainCallbacks();
    entries = {QByteArray("a"), QByteArray("b"), QByteArray("c")};
    EXPECT_EQ(PrgAdminLogin(), kPrgLoginCancelled);
    EXPECT_TRUE(ApplicationTerminateRequested());
}

TEST_F(LoginTest, TheStoredFormOfThePasswordLogsInAndReplacesIt) {
    loadAndLink(QStringLiteral("mobile.json"));
    // stored is the enciphered form of 1234; given as the default it logs in, and the device's
    // record then holds that form.
    const QByteArray stored = CtrCodeString("1234", kCtrEncipher);
    RuvoOptions().DefaultAdminPassword = QString::fromLatin1(stored);
    EXPECT_EQ(PrgAdminLogin(), kPrgLoggedIn);
    EXPECT_TRUE(attemptsShown.isEmpty());
    EXPECT_EQ(devicePassword(), stored);
    EXPECT_EQ(PrgLoginAttempts, 0);
    quint8 accepted = 0;
    // The replaced password now verifies in its stored form.
    Dev::RSdIFdVerifyAdminPin(stored, accepted);
    EXPECT_EQ(accepted, 1);
    expectNowhere({"1234", stored});
}

// Typed texts that are no stored form at all are simply wrong passwords.
TEST_F(LoginTest, EntriesThatAreNotBase64AreWrongPasswords) {
    for (const char* scenario : {"mobile.json", "program_checks_password.json"}) {
        SCOPED_TRACE(scenario);
        PrgResetLoginState();
        attemptsShown.clear();
        loadAndLink(QString::fromLatin1(scenario));
        // Each scenario has its own right password, entered third after two texts that are not
        // Base64.
        const QByteArray right = QByteArray(scenario).startsWith("mobile") ? "1234" : "secret";
        entries = {QByteArray("ab#"), QByteArray("x=y"), right};
        // The default %% is no stored form either and is simply wrong, so the dialog opens for all
        // three entries.
        RuvoOptions().DefaultAdminPassword = QStringLiteral("%%");
        EXPECT_NO_THROW(EXPECT_EQ(PrgAdminLogin(), kPrgLoggedIn));
        EXPECT_EQ(attemptsShown.size(), 3);
        IFlCloseConnection();
    }
    QByteArray plain;
    // Deciphering reports failure for a text that is no stored form and round-trips one made by
    // CtrCodeString.
    EXPECT_FALSE(PrgDecipheredPassword("ab#", plain));
    EXPECT_TRUE(PrgDecipheredPassword(CtrCodeString("pw", kCtrEncipher), plain));
    EXPECT_EQ(plain, "pw");
}

// A PIN check whose answer is lost never reads as accepted, even when the device took it.
TEST_F(LoginTest, AFailedPinCheckNeverPassesAsALogin) {
    loadAndLink(QStringLiteral("pin_answer_lost.json"));
    // accepted starts at 7 to show that the failed check writes 0 into it rather than leaving it.
    quint8 accepted = 7;
    EXPECT_EQ(Dev::RSdIFdVerifyAdminPin("1234", accepted), -1004);
    EXPECT_EQ(accepted, 0);
    // The single check shows as three journalled calls.
    EXPECT_EQ(journalCount("IFdVerifyAdminPin"), 3);

    // Even with a kept password, verification and the default all set, the lost answer ends in one
    // dialog that is cancelled, and verification is dropped.
    verified = true;
    cached = "1234";
    RuvoOptions().DefaultAdminPassword = QStringLiteral("1234");
    entries = {std::nullopt};
    EXPECT_EQ(PrgAdminLogin(), kPrgLoginCancelled);
    EXPECT_FALSE(verified);
    EXPECT_EQ(attemptsShown, QList<int>{1});
}

// ------------------------------------------------------------------ the program checks

TEST_F(LoginTest, ProgramChecksTheDefaultPassword) {
    loadAndLink(QStringLiteral("program_checks_password.json"));
    RuvoOptions().DefaultAdminPassword = QStringLiteral("secret");
    EXPECT_EQ(PrgAdminLogin(), kPrgLoggedIn);
    EXPECT_TRUE(attemptsShown.isEmpty());
    // Here the count starts at 1, and a default accepted by the program leaves it there.
    EXPECT_EQ(PrgLoginAttempts, 1);
    EXPECT_EQ(PrgCurrentAdminPassword, "secret");
    EXPECT_TRUE(verified);
    expectNowhere({"secret"});
}

TEST_F(LoginTest, ProgramChecksEntriesUpToTheLastAttempt) {
    loadAndLink(QStringLiteral("program_checks_password.json"));
    RuvoOptions().DefaultAdminPassword = QStringLiteral("nope");
    // The default nope fails, then bad1 and bad2, and secret is accepted at the third dialog; the
    // count stays 1.
    entries = {QByteArray("bad1"), QByteArray("bad2"), QByteArray("secret")};
    EXPECT_EQ(PrgAdminLogin(), kPrgLoggedIn);
    EXPECT_EQ(attemptsShown, (QList<int>{1, 2, 3}));
    EXPECT_EQ(PrgLoginAttempts, 1);
    EXPECT_EQ(cached, "secret");
    EXPECT_TRUE(verified);
    EXPECT_EQ(prompts.beeps, 3);
    expectNowhere({"bad1", "bad2", "secret", "nope"});
}

TEST_F(LoginTest, ProgramChecksCancel) {
    loadAndLink(QStringLiteral("program_checks_password.json"));
    entries = {std::nullopt};
    EXPECT_EQ(PrgAdminLogin(), kPrgLoginCancelled);
    EXPECT_EQ(PrgLoginAttempts, 1);  // the program-checks count starts at 1 and is not given back
    EXPECT_FALSE(verified);
}

TEST_F(LoginTest, ProgramChecksATransceiverWithoutPassword) {
    loadAndLink(QStringLiteral("program_checks_no_password.json"));
    verified = true;
    // A transceiver without a password gives no login and no dialog, and drops an earlier
    // verification.
    EXPECT_EQ(PrgAdminLogin(), kPrgNotLoggedIn);
    EXPECT_FALSE(verified);
    EXPECT_TRUE(attemptsShown.isEmpty());
}

TEST_F(LoginTest, ProgramChecksTheStoredFormAndReplacesThePassword) {
    loadAndLink(QStringLiteral("program_checks_password.json"));
    const QByteArray stored = CtrCodeString("secret", kCtrEncipher);
    // The stored form typed into the dialog is accepted and becomes both the device's password and
    // the current one.
    entries = {stored};
    EXPECT_EQ(PrgAdminLogin(), kPrgLoggedIn);
    EXPECT_EQ(devicePassword(), stored);
    EXPECT_EQ(PrgCurrentAdminPassword, stored);
    expectNowhere({"secret", stored});
}

// ------------------------------------------------------------------ the stored default

TEST_F(LoginTest, TheSettingsFileKeepsTheDefaultPasswordEnciphered) {
    loadAndLink(QStringLiteral("mobile.json"));
    RuvoOptions().DefaultAdminPassword = QStringLiteral("1234");
    // The settings are saved, read back after resetting to defaults, and the deciphered default
    // then logs in without the dialog.
    OptSaveSettings();
    const QByteArray file = ReadWholeFile(OptSettingsFileName());
    EXPECT_TRUE(file.contains("DefaultAdminPassword"));
    EXPECT_FALSE(file.contains("1234"));
    OptSetDefaults();
    OptLoadSettings();
    EXPECT_EQ(RuvoOptions().DefaultAdminPassword, QStringLiteral("1234"));
    EXPECT_EQ(PrgAdminLogin(), kPrgLoggedIn);
    EXPECT_TRUE(attemptsShown.isEmpty());
}

// ------------------------------------------------------------------ the profile's password

class ProfilePasswordTest : public LoginTest {
  protected:
    void SetUp() override {
        LoginTest::SetUp();
        // The session is made after the base setup and released before the base teardown, the
        // reverse order.
        session = std::make_unique<ProfileSession>();
    }
    void TearDown() override {
        session.reset();
        LoginTest::TearDown();
    }
    Dataset& controlTable() {
        // Builds the default control list in the slot that holds the control book and returns its
        // work table.
        const int slot = SyxDeviceSlotOf(kBookControl);
        GmnBuildDefaultControlList(slot);
        return *SyxDeviceTable[slot]->workTables[kBookControl];
    }
    void setProfilePassword(const QByteArray& value) {
        Dataset& t = controlTable();
        // Writes the profile's password into VALUE of the record with ITEM_ID 106.
        ASSERT_TRUE(t.locate(QStringLiteral("ITEM_ID"), {FieldValue::integer(106)}));
        t.edit();
        t.fieldByName(QStringLiteral("VALUE")).setString(value);
        t.post();
    }
    std::unique_ptr<ProfileSession> session;
};

TEST_F(ProfilePasswordTest, TheSamePasswordGoesOnWithoutAQuestion) {
    loadAndLink(QStringLiteral("mobile.json"));
    setProfilePassword("1234");
    // The profile holds the same 1234 as the transceiver, so no box is shown.
    EXPECT_TRUE(PrgCheckProfileAdminPassword());
    EXPECT_TRUE(prompts.boxes.isEmpty());
    expectNowhere({"1234"});
}

TEST_F(ProfilePasswordTest, ADifferentPasswordIsConfirmedOrRefused) {
    loadAndLink(QStringLiteral("mobile.json"));
    setProfilePassword("9876");
    PrgCurrentAdminPassword = "1234";
    // Answers are used in order: Cancel refuses the first check, OK lets the second go on.
    prompts.answers = {mrCancel, mrOk};
    EXPECT_FALSE(PrgCheckProfileAdminPassword());
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("Admin Password"));
    EXPECT_EQ(prompts.boxes[0].icon, MsgIcon::Warning);
    EXPECT_EQ(prompts.boxes[0].buttons, mbOK | mbCancel);
    EXPECT_TRUE(prompts.boxes[0].text.startsWith(
        QStringLiteral("The profile you are about to program in the transceiver contains an "
                       "administrator\npassword that is different")));
    // The journal is cleared so its last call is the one the second check made.
    clearJournal();
    EXPECT_TRUE(PrgCheckProfileAdminPassword());
    // After OK the login's own password is checked again for administrator access.
    const QList<QByteArray> calls = journal();
    EXPECT_TRUE(calls.last().startsWith("IFdVerifyAdminPin"));
    expectNowhere({"1234", "9876"});
}

TEST_F(ProfilePasswordTest, ProgramChecksComparesWithTheRecord) {
    loadAndLink(QStringLiteral("program_checks_password.json"));
    setProfilePassword("secret");
    // The program compares the profile with the device's record: secret matches, while other
    // brings the question and Cancel refuses.
    EXPECT_TRUE(PrgCheckProfileAdminPassword());
    setProfilePassword("other");
    prompts.answers = {mrCancel};
    EXPECT_FALSE(PrgCheckProfileAdminPassword());
    IFlCloseConnection();
    loadAndLink(QStringLiteral("program_checks_no_password.json"));
    EXPECT_TRUE(PrgCheckProfileAdminPassword());  // a transceiver without a password takes any
}

TEST_F(ProfilePasswordTest, AProfileWithoutTheItemIsAnError) {
    loadAndLink(QStringLiteral("mobile.json"));
    Dataset& t = controlTable();
    ASSERT_TRUE(t.locate(QStringLiteral("ITEM_ID"), {FieldValue::integer(106)}));
    // Deleting the password record makes the check throw; ADD_FAILURE marks the test if it returns
    // instead.
    t.deleteRecord();
    try {
        PrgCheckProfileAdminPassword();
        ADD_FAILURE() << "no error";
    } catch (const RuvoGeneralError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Admin password not found in profile"));
    }
}

TEST_F(ProfilePasswordTest, NoControlListTableMeansNoPassword) {
    loadAndLink(QStringLiteral("program_checks_no_password.json"));
    EXPECT_TRUE(PrgCheckProfileAdminPassword());
    IFlCloseConnection();
    loadAndLink(QStringLiteral("mobile.json"));
    prompts.answers = {mrCancel};
    EXPECT_FALSE(PrgCheckProfileAdminPassword());  // the empty text differs from "1234"
}

}  // namespace
