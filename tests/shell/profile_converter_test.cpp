// The external profile converter: its two Tools entries stay hidden; run as their handlers
// they say when the converter is missing, start it (a stand-in script on the PATH) with
// the four arguments, write the copy of the profile without touching the profile's own
// file, delete the copy once the converter has ended, and keep the dialog's choices.
#include "shell/profile_converter.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include "device/engine_callbacks.h"
#include "device/programming_engine.h"
#include "profile/settings.h"
#include "shell/main_window.h"
#include "shell_test_support.h"

namespace {

// Each test runs with a PATH that reaches the converter only after installConverter puts it in
// bin, so the same fixture covers both the missing and the installed converter.
class ProfileConverterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The old PATH is saved before it is replaced, and TearDown restores it after the shell
        // has shut down.
        savedPath = qgetenv("PATH");
        bin = s.env.file(QStringLiteral("bin"));
        QDir().mkpath(bin);
        // Only the stand-in's folder and the system's tools.
        qputenv("PATH", QFile::encodeName(bin) + ":/usr/bin:/bin");
        ASSERT_TRUE(s.start());
        QApplication::setActiveWindow(&s.main());
    }
    void TearDown() override {
        s.shutDown();
        qputenv("PATH", savedPath);
    }
    // A converter that writes its arguments, one a line, and a copy of the profile it got.
    void installConverter() {
        const QString script = bin + QStringLiteral("/RuvoProfileConverter");
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "#!/bin/sh\n"
            "out=\"$(dirname \"$0\")\"\n"
            "[ -n \"$1\" ] && cp \"$1\" \"$out/received.ruvo\"\n"
            "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out/args.tmp\"\n"
            "mv \"$out/args.tmp\" \"$out/args.txt\"\n");
        f.close();
        // The owner execute bit is what lets the program start the script.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Waits up to 10 seconds for args.txt. On timeout it returns {"(none)"}, which matches no
    // expected list.
    QStringList arguments() {
        const QString path = bin + QStringLiteral("/args.txt");
        if (!QTest::qWaitFor([&] { return QFile::exists(path); }, 10000))
            return {QStringLiteral("(none)")};
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        // Splitting on '\n' leaves an empty string after the final newline, so that is dropped.
        // With no arguments the file is empty: split gives [""] and this turns it into [].
        lines.removeLast();
        return lines;
    }
    // Scans only the [Profile Conversion] section. "DestRadioType=3" gives "3", a key that is
    // absent gives "(missing)", and a settings file that cannot be read gives an empty string.
    QString setting(const QString& key) {
        QFile f(s.settingsFile());
        if (!f.open(QIODevice::ReadOnly)) return {};
        bool inSection = false;
        for (const QByteArray& raw : f.readAll().split('\n')) {
            // trimmed() also removes the CR of the CR LF line endings.
            const QString line = QString::fromLatin1(raw).trimmed();
            if (line.startsWith(QLatin1Char('[')))
                inSection = line == QStringLiteral("[Profile Conversion]");
            else if (inSection && line.startsWith(key + QLatin1Char('=')))
                return line.mid(key.size() + 1);
        }
        return QStringLiteral("(missing)");
    }
    QByteArray savedPath;
    QString bin;
    ShellSession s;
};

TEST_F(ProfileConverterTest, TheEntriesAreHidden) {
    for (const char* name : {"LaunchConverter_Action", "ConvertProfile_Action"})
        EXPECT_FALSE(s.action(QString::fromLatin1(name))->isVisible()) << name;
    // Nor is the separator after them shown.
    QMenu* tools = s.main().findChild<QMenu*>(QStringLiteral("Tools_Menu"));
    ASSERT_NE(tools, nullptr);
    const QList<QAction*> entries = tools->actions();
    // The separator is the third entry of the Tools menu, and it must be hidden together with the
    // two actions.
    ASSERT_GE(entries.size(), 3);
    EXPECT_TRUE(entries[2]->isSeparator());
    EXPECT_FALSE(entries[2]->isVisible());
}

TEST_F(ProfileConverterTest, AMissingConverterIsReported) {
    for (const char* name : {"LaunchConverter_Action", "ConvertProfile_Action"}) {
        // The boxes are cleared for each action so each one must raise exactly one error box by
        // itself.
        s.prompts.boxes.clear();
        s.action(QString::fromLatin1(name))->trigger();
        ASSERT_EQ(s.prompts.boxes.size(), 1) << name;
        EXPECT_EQ(s.prompts.boxes[0].text,
                  QStringLiteral("Ruvo Profile Converter is not installed on your computer."));
        EXPECT_EQ(s.prompts.boxes[0].caption, QStringLiteral("Error"));
        EXPECT_EQ(s.prompts.boxes[0].icon, MsgIcon::Error);
    }
    // No dialog opens when the converter is missing.
    EXPECT_TRUE(s.dialogs.shown.isEmpty());
}

TEST_F(ProfileConverterTest, LaunchStartsTheConverterWithoutArguments) {
    installConverter();
    s.action(QStringLiteral("LaunchConverter_Action"))->trigger();
    // An empty list means the script ran and received no arguments.
    EXPECT_EQ(arguments(), QStringList());
    EXPECT_TRUE(s.prompts.boxes.isEmpty());
}

TEST_F(ProfileConverterTest, ConvertHandsACopyOfTheProfileToTheConverter) {
    installConverter();
    const QString output = s.env.file(QStringLiteral("converted"));
    QDir().mkpath(output);
    // The injected folder chooser makes SpeedButton1 return output without a native dialog. It is
    // cleared after the trigger so later tests do not inherit it.
    TConvertCurrentProfileForm::SetFolderChooser([&](QWidget*, const QString&) { return output; });
    // The profile's file state, import profile and window caption are recorded so the test can
    // show the conversion left the open profile unchanged.
    const bool hadFile = ProfileHasFile;
    const QString importProfile = RuvoOptions().CurrentImportProfile;
    const QString caption = s.main().windowTitle();
    QString proposed;
    s.dialogs.steps << [&](QDialog& d) {
        auto& form = dynamic_cast<TConvertCurrentProfileForm&>(d);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Convert current profile"));
        EXPECT_EQ(form.DstRadioTypeComboBox->count(), 11);
        EXPECT_EQ(form.DstRadioTypeComboBox->currentIndex(), 0);  // nothing kept yet
        EXPECT_EQ(form.OutputDirectoryPanel->text(), OptGetDataDir());
        form.DstRadioTypeComboBox->setCurrentIndex(3);
        // The proposed name is read after choosing index 3, since the name depends on the chosen
        // target.
        proposed = form.DstProfileNameEdit->text();
        QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
        QTest::mouseClick(form.OkBitBtn, Qt::LeftButton);
    };
    s.action(QStringLiteral("ConvertProfile_Action"))->trigger();
    TConvertCurrentProfileForm::SetFolderChooser({});
    EXPECT_EQ(proposed, QStringLiteral("Mirn (2011) Mirn Mobile_from_Pask.ruvo"));
    const QStringList args = arguments();
    ASSERT_EQ(args.size(), 4) << args.join(QLatin1Char('|')).toStdString();
    // The copy is named with 32 uppercase hex digits and .ruvo, and it is written to the data
    // folder.
    const QRegularExpression copyName(QStringLiteral("^[0-9A-F]{32}\\.ruvo$"));
    EXPECT_EQ(QFileInfo(args[0]).absolutePath(), OptGetDataDir());
    EXPECT_TRUE(copyName.match(QFileInfo(args[0]).fileName()).hasMatch()) << args[0].toStdString();
    EXPECT_EQ(args[1], QStringLiteral("Mirn (2011) Mirn Mobile"));
    EXPECT_EQ(args[2], output + QStringLiteral("/Mirn (2011) Mirn Mobile_from_Pask.ruvo"));
    EXPECT_EQ(args[3], QStringLiteral("True"));
    // The converter got a profile file; the open profile keeps its own (none).
    QFile received(bin + QStringLiteral("/received.ruvo"));
    ASSERT_TRUE(received.open(QIODevice::ReadOnly));
    EXPECT_FALSE(received.readAll().isEmpty());
    EXPECT_EQ(ProfileHasFile, hadFile);
    EXPECT_EQ(RuvoOptions().CurrentImportProfile, importProfile);
    EXPECT_EQ(s.main().windowTitle(), caption);
    // The copy goes once the converter has ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(args[0]); }, 10000));
    // The choices are kept.
    EXPECT_EQ(setting(QStringLiteral("DestRadioType")), QStringLiteral("3"));
    EXPECT_EQ(setting(QStringLiteral("DestProfileDir")).isEmpty(), false);
    EXPECT_TRUE(s.prompts.boxes.isEmpty());
}

// A kept target of 42 lies outside the list, so the combo shows no selection (-1). OK then starts
// the converter with no arguments and writes no copy, and -1 is saved back as the setting.
TEST_F(ProfileConverterTest, AKeptTargetOutsideTheListStartsTheConverterBare) {
    installConverter();
    // The settings are rewritten between shutDown and start so the new start reads them.
    s.shutDown();
    s.writeSettings({QStringLiteral("[Profile Conversion]"), QStringLiteral("DestRadioType=42"),
                     QStringLiteral("DestProfileName=kept.ruvo")});
    ASSERT_TRUE(s.start());
    QString shownName;
    int index = 0;
    s.dialogs.steps << [&](QDialog& d) {
        auto& form = dynamic_cast<TConvertCurrentProfileForm&>(d);
        index = form.DstRadioTypeComboBox->currentIndex();
        shownName = form.DstProfileNameEdit->text();
        QTest::mouseClick(form.OkBitBtn, Qt::LeftButton);
    };
    s.action(QStringLiteral("ConvertProfile_Action"))->trigger();
    EXPECT_EQ(index, -1);
    EXPECT_EQ(shownName, QStringLiteral("kept.ruvo"));
    EXPECT_EQ(arguments(), QStringList());
    EXPECT_FALSE(QFile::exists(bin + QStringLiteral("/received.ruvo")));
    EXPECT_EQ(setting(QStringLiteral("DestRadioType")), QStringLiteral("-1"));
}

TEST_F(ProfileConverterTest, CancelWritesNothing) {
    installConverter();
    // A snapshot of the data folder's files is taken before the action, so any copy left behind
    // would show up as a difference.
    const QStringList before = QDir(OptGetDataDir()).entryList(QDir::Files);
    s.dialogs.steps << [&](QDialog& d) {
        auto& form = dynamic_cast<TConvertCurrentProfileForm&>(d);
        form.DstRadioTypeComboBox->setCurrentIndex(5);
        QTest::mouseClick(form.CancelBitBtn, Qt::LeftButton);
    };
    s.action(QStringLiteral("ConvertProfile_Action"))->trigger();
    // Waits 300 ms so a converter that had been started would have had time to write args.txt.
    QTest::qWait(300);
    EXPECT_FALSE(QFile::exists(bin + QStringLiteral("/args.txt")));
    EXPECT_EQ(QDir(OptGetDataDir()).entryList(QDir::Files), before);
    // After a cancel the combo choice of 5 is not saved.
    EXPECT_EQ(setting(QStringLiteral("DestRadioType")), QStringLiteral("(missing)"));
}

}  // namespace
