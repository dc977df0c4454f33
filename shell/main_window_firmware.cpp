// Tools > Firmware Upgrade: the image file is chosen (or taken from a recent entry), the
// upgrade dialog opens for it, and the file joins the firmware recent-file list.
#include <QFileInfo>

#include "device/ui/firmware_upgrade_dialog.h"
#include "editors/ui/reopen_file.h"
#include "profile/prompts.h"
#include "profile/settings.h"
#include "shell/main_window.h"
#include "shell/shell_strings.h"

void TQuorvMain_Form::FirmwareUpgrade(const QString& fileName) {
    TRuvoOptions& options = RuvoOptions();
    if (options.SerialPort < 0) {
        RuvoPrompts().messageBox(shell_text::kNoComPort, shell_text::kComPortError, MsgIcon::Error,
                                 mbOK);
        return;
    }
    if (!fileName.isEmpty() && QFileInfo(fileName).isFile()) {
        options.CurrentImageFile = fileName;
    } else {
        const QString folder = options.CurrentImageFile.isEmpty()
                                   ? OptGetExeDir() + QStringLiteral("Image")
                                   : QFileInfo(options.CurrentImageFile).absolutePath();
        const QString chosen = RuvoPrompts().openFileName(shell_text::kSelectFirmwareFile,
                                                          shell_text::kFirmwareFilter, folder);
        if (chosen.isEmpty()) return;
        options.CurrentImageFile = chosen;
    }
    FwrOpenFirmwareUpgradeDlg(this);
    if (FirmwareRecentFiles()) FirmwareRecentFiles()->Add(options.CurrentImageFile);
}
