/*
 * Runs the checks made before a firmware upgrade over the device link, using installation data
 * read once from two template tables and kept in a function-static cache. FwrInstallationData
 * fills the cache on first use, and FwrSetInstallationData replaces or clears it.
 * FwrUpgradePreChecks offers the PINs first. Then, depending on the PIN status and on whether the
 * image describes an RF unit, it reads a device version and applies the serial-list,
 * blank-password or hardware-conflict check, prompting the user where needed.
 */
#include "device/firmware_prechecks.h"

#include <optional>

#include "device/device_access.h"
#include "device/firmware_download.h"
#include "device/firmware_image.h"
#include "device/firmware_strings.h"
#include "profile/command_line.h"
#include "profile/dataset.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/help_contexts.h"
#include "profile/prompts.h"
#include "profile/settings.h"
#include "profile/trace_log.h"

namespace {

// The optional separates "not read yet" from data that was read but is empty.
std::optional<TFwrInstallationData>& cached() {
    static std::optional<TFwrInstallationData> data;
    return data;
}

// An exception from either table is logged and keeps whatever was read before it. The result is
// cached all the same, so the tables are not read again until FwrSetInstallationData(nullptr).
TFwrInstallationData readInstallationData() {
    TFwrInstallationData data;
    try {
        Database& db = TGdbDBCommonServices::TemplateDatabase();
        Dataset pins(db, QStringLiteral("UpgPin00.db"));
        pins.open();
        for (pins.first(); !pins.eof(); pins.next()) {
            const QByteArray pin = pins.fieldByName(QStringLiteral("PIN")).asString();
            const qint64 number = pins.fieldByName(QStringLiteral("PIN_NO")).asInteger();
            // PIN_NO 1 is the long PIN and 2 the short one; other numbers are ignored, and of
            // duplicate rows the last one wins.
            if (number == 1) data.longPin = pin;
            if (number == 2) data.shortPin = pin;
        }
        Dataset serials(db, QStringLiteral("UpgEsn00.db"));
        serials.open();
        for (serials.first(); !serials.eof(); serials.next())
            data.suspectSerials << QString::fromLatin1(
                serials.fieldByName(QStringLiteral("ESN")).asString().trimmed().toUpper());
    } catch (const RuvoException& e) {
        GmnLog(kLogError, QStringLiteral("Firmware upgrade data not found: ") + e.message());
    }
    return data;
}

// Offers a PIN; returns the status and the device's result byte.
int offerPin(const QByteArray& pin, quint8& result) {
    return TRSdIFdDevDataAccIntrfce_cls::RSdIFdVerifyAdminPin(pin, result);
}

}  // namespace

const TFwrInstallationData& FwrInstallationData() {
    if (!cached()) cached() = readInstallationData();
    return *cached();
}

void FwrSetInstallationData(const TFwrInstallationData* data) {
    if (data)
        cached() = *data;
    else
        cached().reset();
}

bool FwrUpgradePreChecks(const TFirmwareImageFile& image) {
    const TFwrInstallationData& data = FwrInstallationData();
    const int release = RsdVersionNumber(QString::fromLatin1(image.Release()));
    const bool rfImage = image.AssemblyDescription().contains("RF Unit");
    quint8 result = 0;
    // In control-point-only mode the long PIN is offered, then the short one while the result byte
    // stays 0; the statuses are ignored and no further check runs.
    if (TFirmwareDownload::OnlyControlPoint()) {
        offerPin(data.longPin, result);
        if (result == 0) offerPin(data.shortPin, result);
        return true;
    }
    // Here the short PIN goes first, and the long one follows only if the result byte is still 0.
    int status = offerPin(data.shortPin, result);
    if (result == 0) status = offerPin(data.longPin, result);
    // A final status other than 2, or an RF image, leads to the version checks; otherwise only the
    // junction-box warning remains.
    if (status != 2 || rfImage) {
        int v = 0;
        if (rfImage) {
            try {
                QString text;
                v = TFirmwareDownload::ReadRfVersion(text);
            } catch (const RuvoGeneralError&) {
                // A failed RF version read counts as 312: it skips the 3.11 serial check but still
                // counts as 300 or above for the blank-password check.
                v = 312;
            }
        } else {
            v = TFirmwareDownload::ControlPointVersion();
        }
        if (rfImage && v == 311) {
            // Without the override parameter a listed serial refuses the upgrade, and Yes only
            // opens the bulletin help topic. With the override the user must answer Yes to go on.
            if (!GmnParamIsSet(kParmOverride)) {
                const QString serial = QString::fromLatin1(TFirmwareDownload::ReadRfSerial());
                if (data.suspectSerials.contains(serial, Qt::CaseInsensitive)) {
                    if (RuvoPrompts().messageBox(fwr_text::kSuspectRefused,
                                                 fwr_text::kProblemBootloader, MsgIcon::Error,
                                                 mbYes | mbNo) == mrYes)
                        THlpHelp_cls::ShowTopic(OptGetInstallRoot(), hcServiceBulletin);
                    return false;
                }
            } else if (RuvoPrompts().messageBox(fwr_text::kSuspectOverride,
                                                fwr_text::kProblemBootloader, MsgIcon::Error,
                                                mbYes | mbNo) != mrYes) {
                return false;
            }
        }
        // An empty PIN is offered, and a result byte of 0 means the device refused it.
        if (v >= 300 && release < 300) {
            result = 0;
            offerPin(QByteArray(), result);
            if (result == 0) {
                RuvoPrompts().messageBox(fwr_text::kNonBlankPassword, fwr_text::kNonBlankCaption,
                                         MsgIcon::Error, mbOK);
                return false;
            }
        }
        return true;
    }
    // A control point at 2.20 (220) or above with a release below 220 asks the user, and only OK
    // continues.
    if (TFirmwareDownload::ControlPointVersion() >= 220 && release < 220) {
        return RuvoPrompts().messageBox(fwr_text::kHardwareConflict,
                                        fwr_text::kHardwareConflictCaption, MsgIcon::Warning,
                                        mbOK | mbCancel) == mrOk;
    }
    return true;
}
