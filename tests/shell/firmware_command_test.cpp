// Tools > Firmware Upgrade and the firmware recent-file list: the serial-port check, the
// file dialog, the upgrade dialog opened for the chosen image, recent entries whose file
// exists or is gone, and an image that cannot be used.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>

#include "editors/ui/reopen_file.h"
#include "kelvane/firmware_image_writer.h"
#include "profile/settings.h"
#include "shell/main_window.h"
#include "shell_test_support.h"

namespace {

class FirmwareCommand : public ::testing::Test {
  protected:
    void start(bool withPort) {
        QStringList settings{QStringLiteral("[Transceiver]"),
                             QStringLiteral("PromptForTransceiverType=0")};
        if (withPort)
            settings << QStringLiteral("[Communications]") << QStringLiteral("SerialPort=0");
        s.writeSettings(settings);
        ASSERT_TRUE(s.start());
    }
    QString image(const QString& name) {
        QDir().mkpath(s.env.file(QStringLiteral("images")));
        return KlvWriteImage(s.env.file(QStringLiteral("images")), name, KlvImageSpec());
    }
    // A step that records the upgrade dialog's caption and closes it.
    ModalScript::Step closeUpgrade() {
        return [this](QDialog& d) {
            captions << d.windowTitle();
            d.reject();
        };
    }
    ShellSession s;
    QStringList captions;
};

TEST_F(FirmwareCommand, WithoutASerialPortNothingOpens) {
    start(false);
    s.trigger(QStringLiteral("FirmwareUpgrade_Action"));
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes[0].text, QStringLiteral("A COM port has not been selected"));
    EXPECT_EQ(s.prompts.boxes[0].caption, QStringLiteral("COM Port Error"));
    EXPECT_TRUE(s.dialogs.shown.isEmpty());
}

TEST_F(FirmwareCommand, TheChosenImageOpensTheDialogAndJoinsTheRecentList) {
    start(true);
    const QString first = image(QStringLiteral("first.img"));
    s.prompts.fileNames << first;
    s.dialogs.steps << closeUpgrade();
    s.trigger(QStringLiteral("FirmwareUpgrade_Action"));
    EXPECT_EQ(s.dialogs.shown, QStringList{QStringLiteral("FirmwareUpgrade_Form")});
    EXPECT_EQ(captions, QStringList{QStringLiteral("RF Unit Firmware upgrade")});
    EXPECT_EQ(RuvoOptions().CurrentImageFile, first);
    TRuvoReopenFile* recent = s.main().FirmwareRecentFiles();
    ASSERT_EQ(recent->Names(), QStringList{first});
    ASSERT_EQ(recent->Entries().size(), 1);
    EXPECT_TRUE(recent->Entries()[0]->isEnabled());

    // A recent entry whose file exists opens the dialog without the file dialog.
    s.dialogs.steps << closeUpgrade();
    recent->Entries()[0]->trigger();
    EXPECT_EQ(s.dialogs.shown.size(), 2);
    EXPECT_TRUE(s.prompts.fileNames.isEmpty());

    // A recent entry whose file is gone asks for a file.
    QFile::remove(first);
    const QString second = image(QStringLiteral("second.img"));
    s.prompts.fileNames << second;
    s.dialogs.steps << closeUpgrade();
    recent->Entries()[0]->trigger();
    EXPECT_TRUE(s.prompts.fileNames.isEmpty());
    EXPECT_EQ(s.dialogs.shown.size(), 3);
    EXPECT_EQ(recent->Names().first(), second);
}

TEST_F(FirmwareCommand, AnImageThatCannotBeUsedIsReportedAndNotRemembered) {
    start(true);
    const QString bad = s.env.file(QStringLiteral("bad.img"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(64, 'x'));
    f.close();
    s.prompts.fileNames << bad;
    s.trigger(QStringLiteral("FirmwareUpgrade_Action"));
    EXPECT_TRUE(s.dialogs.shown.isEmpty());
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes[0].text,
              QStringLiteral(
                  "Invalid Tessra firmware file signature.Selected file is not an firmware image"));
    EXPECT_TRUE(s.main().FirmwareRecentFiles()->Names().isEmpty());
}

}  // namespace
