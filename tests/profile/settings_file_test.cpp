// The settings file: defaults, the exact file a first save writes, values from another
// machine's file, the enciphered password and damaged values.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "../support/test_env.h"
#include "profile/command_line.h"
#include "profile/private_ini.h"
#include "profile/settings.h"
#include "profile/system_model.h"
#include "profile/text_cipher.h"
#include "profile/trace_log.h"

namespace {

// Each test starts and ends from the defaults, because the options reached through RuvoOptions()
// outlive a single test and would otherwise carry one test's values into the next.
class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override { OptSetDefaults(); }
    // The log and the parsed command line are reset as well, so a log level or log file set by one
    // test does not reach the next.
    void TearDown() override {
        GmnResetLog();
        GmnResetCommandLine();
        OptSetDefaults();
    }

    // A fixture with its placeholders filled in, written as the settings file.
    void installSettings(const QString& fixture, const QByteArray& storedPassword = {}) {
        // A fixture holds the placeholder @PASSWORD@, and the helper fills it with the given
        // bytes; with an empty storedPassword the key ends up with no value.
        QByteArray bytes = ReadWholeFile(TestDataFile(QStringLiteral("settings/") + fixture));
        bytes.replace("@PASSWORD@", storedPassword);
        // A fresh environment has no data folder yet, so it is made before the file is opened; an
        // ASSERT failing inside this void helper ends only the helper, not the test.
        QDir().mkpath(OptGetDataDir());
        QFile f(OptSettingsFileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray settingsBytes() { return ReadWholeFile(OptSettingsFileName()); }

    TestEnvironment env;
};

TEST_F(SettingsTest, FirstStartReadsTheDefaultsAndFirstSaveWritesEveryKey) {
    // Precondition: nothing exists yet, so loading takes the first-start path.
    ASSERT_FALSE(QDir(OptGetDataDir()).exists());
    // With no settings file, loading creates an empty one, as the next two checks show, and leaves
    // every option at its default.
    OptLoadSettings();
    EXPECT_TRUE(QFile::exists(OptSettingsFileName()));
    EXPECT_EQ(settingsBytes(), QByteArray());
    const TRuvoOptions& o = RuvoOptions();
    EXPECT_EQ(o.SerialPort, -1);
    EXPECT_TRUE(o.OptUseToolbar);
    EXPECT_TRUE(o.PromptForTransceiverType);
    EXPECT_EQ(o.TimeZoneIndex, 42);
    // The default import profile lies under the data folder, so it is compared through
    // OptGetDataDir() rather than as a fixed text.
    EXPECT_EQ(o.CurrentImportProfile, OptGetDataDir() + "/Profiles/Pask.ruvo");
    EXPECT_EQ(o.DefaultAdminPassword, QString());

    // The first save writes every key, so the whole file can be compared byte for byte with the
    // expected one.
    OptSaveSettings();
    // The expected file stands @ROOT@ for the data folder, and the folder is escaped the way saved
    // values are before it replaces the placeholder.
    QByteArray expected = ReadWholeFile(TestDataFile(QStringLiteral("settings/ruvo_defaults.ini")));
    expected.replace("@ROOT@", RuvoEscapeValue(QFile::encodeName(OptGetDataDir())));
    EXPECT_EQ(settingsBytes(), expected);
}

TEST_F(SettingsTest, AnotherMachinesFileIsReadAndItsOtherSectionsKept) {
    // The password goes in enciphered with kCtrEncipher, and loading must decipher it back to the
    // plain text.
    installSettings(QStringLiteral("ruvo_other_machine.ini"),
                    CtrCodeString("Adm1n!", kCtrEncipher));
    OptLoadSettings();
    const TRuvoOptions& o = RuvoOptions();
    EXPECT_EQ(o.SerialPort, 2);
    EXPECT_EQ(o.CurrentImageFile, QStringLiteral("C:\\Data\\Image\\x.img"));
    EXPECT_EQ(o.TimeZoneIndex, 42);  // not a number: the default
    EXPECT_TRUE(o.LoadLastProfileOnStartup);
    EXPECT_FALSE(o.OptUseToolbar);
    EXPECT_TRUE(o.ShowUserLockedSettings);
    EXPECT_EQ(o.DefaultTransceiverType, 12);
    EXPECT_EQ(o.DefaultAdminPassword, QStringLiteral("Adm1n!"));
    EXPECT_FALSE(o.AlwaysUseOrPromptForChannels);
    EXPECT_FALSE(o.AlwaysUseOrPromptForNets);
    EXPECT_TRUE(o.AlwaysUseOrPromptForModes);
    EXPECT_EQ(o.CurrentExportRteFile, OptGetDataDir() + "/Profiles/default.rte");

    // Saving again checks that values read from the other machine's file are escaped and kept.
    OptSaveSettings();
    const QByteArray saved = settingsBytes();
    // Each backslash is written as \x5C followed by a comma, so C:\Data becomes C:\x5C,Data.
    EXPECT_TRUE(saved.contains("CurrentImageFile=C:\\x5C,Data\\x5C,Image\\x5C,x.img\r\n"));
    // A section that the options do not hold, [Profile Conversion], survives the save.
    EXPECT_TRUE(saved.contains("[Profile Conversion]\r\nLastTarget=3\r\n"));
    // Only the enciphered form of the password reaches the file, never the plain text.
    EXPECT_FALSE(saved.contains("Adm1n!"));
    EXPECT_FALSE(saved.contains("[Signature]"));
    // A reset and reload show that the escaped path and the enciphered password read back
    // unchanged.
    OptSetDefaults();
    OptLoadSettings();
    EXPECT_EQ(RuvoOptions().DefaultAdminPassword, QStringLiteral("Adm1n!"));
    EXPECT_EQ(RuvoOptions().CurrentImageFile, QStringLiteral("C:\\Data\\Image\\x.img"));
}

// A stored password that cannot be deciphered, and a text with a damaged escape, are
// logged and replaced; the rest of the file still loads.
TEST_F(SettingsTest, DamagedValuesDoNotStopTheProgram) {
    // Log level 6 and a log file let the test read back what loading reported about the damaged
    // values.
    GmnSetArguments({QStringLiteral("/loglevel=6"),
                     QStringLiteral("/logfile=") + env.file(QStringLiteral("log.txt"))});
    GmnParseCommandLine();
    // "not base64!" is stored as the password, a text that cannot be deciphered.
    installSettings(QStringLiteral("ruvo_other_machine.ini"), "not base64!");
    {
        // The block ends the TProfile before loading reads the same file; \xZZ, is a damaged
        // escape because ZZ is not hex.
        TProfile f(OptSettingsFileName());
        f.WriteString("General", "CurrentLoadProfile", "bad\\xZZ,escape");
    }
    OptLoadSettings();
    // Both damaged values fall back to empty, yet SerialPort still loads as 2, so one bad value
    // does not stop the rest of the file.
    EXPECT_EQ(RuvoOptions().DefaultAdminPassword, QString());
    EXPECT_EQ(RuvoOptions().CurrentLoadProfile, QString());
    EXPECT_EQ(RuvoOptions().SerialPort, 2);
    GmnCloseLog();
    const QByteArray log = ReadWholeFile(env.file(QStringLiteral("log.txt")));
    EXPECT_TRUE(log.contains("default administrator password cannot be read"));
    EXPECT_TRUE(log.contains("CurrentLoadProfile is damaged"));
    // The log names the damaged key but never contains the undecipherable text itself.
    EXPECT_FALSE(log.contains("not base64!"));
}

TEST_F(SettingsTest, TextsAndPathsComeBackUnchanged) {
    TRuvoOptions& o = RuvoOptions();
    // Non-ASCII letters, spaces, brackets and commas in a path, a semicolon list and a password
    // with umlauts test the escaping with characters a plain key=value line could break on.
    o.CurrentLoadProfile = QStringLiteral("/home/Łukasz/Profile [neu], v2.ruvo");
    o.OptProfileWindows_str = QStringLiteral("Channels;Networks");
    o.DefaultAdminPassword = QStringLiteral("pä55wörd");
    o.DaylightSavingsOffset = QStringLiteral("02:00:00 AM");
    OptSaveSettings();
    // A copy is taken because o is a reference to the options that OptSetDefaults is about to
    // overwrite.
    const TRuvoOptions saved = o;
    OptSetDefaults();
    OptLoadSettings();
    EXPECT_EQ(o.CurrentLoadProfile, saved.CurrentLoadProfile);
    EXPECT_EQ(o.OptProfileWindows_str, saved.OptProfileWindows_str);
    EXPECT_EQ(o.DefaultAdminPassword, saved.DefaultAdminPassword);
    EXPECT_EQ(o.DaylightSavingsOffset, saved.DaylightSavingsOffset);
}

TEST_F(SettingsTest, EverySaveWritesTheFileAndTheExtraDeviceOnlyWhenSet) {
    // The bytes of this first save are kept, so the end of the test can show that going back to
    // these values gives the very same file.
    OptSaveSettings();
    const QByteArray first = settingsBytes();
    EXPECT_FALSE(first.contains("ExtraSerialDevice"));
    RuvoOptions().OptUseToolbar = false;
    RuvoOptions().ExtraSerialDevice = QStringLiteral("/dev/pts/7");
    OptSaveSettings();
    const QByteArray second = settingsBytes();
    // ExtraSerialDevice follows SerialPort in [Communications], with each slash escaped as \x2F,.
    EXPECT_TRUE(second.contains(
        "[Communications]\r\nSerialPort=-1\r\nExtraSerialDevice=\\x2F,dev\\x2F,pts\\x2F,7\r\n"));
    EXPECT_TRUE(second.contains("OptUseToolbar=0\r\n"));
    // It is cleared before the reload, so the value checked below can only come from the file.
    RuvoOptions().ExtraSerialDevice.clear();
    OptSetDefaults();
    OptLoadSettings();
    EXPECT_FALSE(RuvoOptions().OptUseToolbar);
    EXPECT_EQ(RuvoOptions().ExtraSerialDevice, QStringLiteral("/dev/pts/7"));
    // Back at the defaults with an empty extra device, the save must equal the first one, so an
    // empty ExtraSerialDevice writes no key at all.
    RuvoOptions().ExtraSerialDevice.clear();
    RuvoOptions().OptUseToolbar = true;
    OptSaveSettings();
    EXPECT_EQ(settingsBytes(), first);
}

TEST_F(SettingsTest, ListOptionsBecomeTheProcessFlagsOfEveryPresentSlot) {
    // The global SyxCurrentSysCfg points at this local configuration and is set back to nullptr at
    // the end, so it never points at a destroyed object after the test.
    TSyxCurrentSysCfg_cls cfg;
    SyxCurrentSysCfg = &cfg;
    ASSERT_TRUE(cfg.SetSystemType(sstSimpleRC));
    TRuvoOptions& o = RuvoOptions();
    o.AlwaysUseOrPromptForChannels = false;
    o.AlwaysUseOrPromptForKeys = false;
    // The list options are copied into the process flags of each present slot; with these two
    // options off, every present slot gets the same flags, with two zeros among them.
    OptApplyListOptions();
    int present = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // A null entry in SyxDeviceTable is a slot the system type does not have, and it is
        // skipped.
        TSyxDeviceConfiguration_cls* d = SyxDeviceTable[static_cast<size_t>(slot)];
        if (!d) continue;
        ++present;
        EXPECT_EQ(std::vector<int>(d->process.begin(), d->process.end()),
                  (std::vector<int>{1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1}))
            << slot;
    }
    EXPECT_GE(present, 2);
    // This frees the configurations that SetSystemType made, before the local cfg goes out of
    // scope.
    cfg.FreeDeviceConfigurations();
    SyxCurrentSysCfg = nullptr;
}

}  // namespace
