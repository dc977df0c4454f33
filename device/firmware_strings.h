/*
 * Holds the firmware upgrade's message, caption, button and log texts as inline QString constants
 * in namespace fwr_text, so each constant is one object across every translation unit that
 * includes it. Texts meant for message boxes break their lines with \r.
 */
#pragma once
// The texts of the firmware upgrade (image file, dialog, transfer through the device
// library and the serial boot loader), kept in one place.

#include <QString>

namespace fwr_text {

// The image file.
inline const QString kOpenFailed = QStringLiteral("Failed to open the file: ");
// Raised by the image constructor when the first 16 bytes differ from the signature, which
// includes files shorter than 16 bytes.
inline const QString kBadSignature =
    QStringLiteral("Invalid Tessra firmware file signature.Selected file is not an firmware image");
// Raised by DeviceTypeName when the table has no entry for the code, and for codes above
// 0x7FFFFFFF.
inline const QString kBadDeviceType =
    QStringLiteral("Invalid device type specified in firmware file");
// Raised when the width is outside 1 to 8 or range 0 ends before it starts.
inline const QString kBadHeader = QStringLiteral(
    "Invalid Tessra firmware file header. Selected file is not a usable firmware image");

// The dialog.
inline const QString kCaptionSuffix = QStringLiteral(" Firmware upgrade");
// Ends in ": " so that a file name can follow it.
inline const QString kSetupLog = QStringLiteral("Firmware upgrade setup using file: ");
// The & marks the mnemonic letter of a Qt button text, here P; the same holds for the abort and
// exit texts.
inline const QString kProgram = QStringLiteral("&Program");
inline const QString kAbort = QStringLiteral("&Abort");
inline const QString kStartHint = QStringLiteral("Start firmware upgrade");
inline const QString kAbortHint = QStringLiteral("Abort firmware upgrade");
inline const QString kExit = QStringLiteral("E&xit");
inline const QString kExitHint = QStringLiteral("Exit this dialog");
inline const QString kUpgrades = QStringLiteral("              Upgrades:      Completed ");
inline const QString kAborted = QStringLiteral("Aborted ");
inline const QString kStepMode = QStringLiteral("Pkt step mode");
inline const QString kAssembly = QStringLiteral("Assembly:");
inline const QString kRelease = QStringLiteral("Release:");
inline const QString kBuild = QStringLiteral("Build:");
inline const QString kLanguage = QStringLiteral("Language:");
inline const QString kStillBusy =
    QStringLiteral("Previous upgrade still in progress. Wait a few seconds and retry.");
inline const QString kFileChanged = QStringLiteral("File has changed. Reread it from disk?");
inline const QString kWarning = QStringLiteral("Warning");
inline const QString kConfirmation = QStringLiteral("Confirmation");
inline const QString kError = QStringLiteral("Error");
inline const QString kInformation = QStringLiteral("Information");

// Pre-checks.
inline const QString kProblemBootloader = QStringLiteral("Problem Bootloader");
// Shown by the pre-checks with Yes and No for an RF unit at 3.11 whose serial is on the suspect
// list while the override is not set. Yes opens the service bulletin help topic, and the upgrade
// is refused with either answer.
inline const QString kSuspectRefused = QStringLiteral(
    "Ruvo has detected version 3.11 software in RF Unit.\rUpgrading the software is not "
    "permitted.\r\rClick Yes to view the Service Bulliten related to this problem.");
// Shown when the override parameter is set for the same RF unit; only Yes lets the upgrade go on.
inline const QString kSuspectOverride = QStringLiteral(
    "Ruvo has detected version 3.11 software in RF Unit.\rUpgrading the software is subject to "
    "Service Bulliten 00-00001.\r\rClick Yes to proceed with upgrade.");
inline const QString kServiceBulletin = QStringLiteral("UG00-00001");
inline const QString kNonBlankCaption = QStringLiteral("Non-Blank Admin Password");
// Shown with OK alone when the device refuses an empty PIN while the device is at 3.00 or above
// and the image's release is below 3.00; the upgrade then stops.
inline const QString kNonBlankPassword = QStringLiteral(
    "The transceiver does not have a blank admin password.\r\rDownloading this version of "
    "firmware to the transceiver can only.\rbe accomplished if the transceiver has a blank "
    "password.");
inline const QString kHardwareConflictCaption = QStringLiteral("Hardware Conflict");
// Shown with OK and Cancel when the control point is at 2.20 or above and the image's release is
// below 2.20; only OK goes on.
inline const QString kHardwareConflict = QStringLiteral(
    "If you download this firmware your Junction Box\rhardware version must be below 05.\r\r"
    "Press OK to continue with download.");

// The transfer through the device library.
inline const QString kNoCommunication =
    QStringLiteral("The Programmer could not communicate with the Tessra system. ");
inline const QString kJunctionBoxSilent = QStringLiteral(
    "The Junction Box does not appear to be operating correctly, or is not functional. Try power "
    "cycling the Junction Box, and then attempt the \u2018Firmware Upgrade\u2019 again.");
inline const QString kNotHandset = QStringLiteral(
    "Firmware upgrade via the Junction box serial ports is not supported. Please connect Ruvo "
    "via a 04-11111-002 cable to the handset");
inline const QString kSwitching = QStringLiteral(" Switching devices into upgrade mode");
inline const QString kStartUpgrade = QStringLiteral("Start firmware upgrade");
inline const QString kFirmwareUpgrade = QStringLiteral(" Firmware upgrade");
inline const QString kWaitingLastBlock =
    QStringLiteral("Waiting for last data block to be programmed");
inline const QString kVerifying = QStringLiteral("Verifying programmed data");
inline const QString kTooLarge = QStringLiteral(
    "Programmed firmware image size is larger than the address space of the target device");
inline const QString kReadFailed =
    QStringLiteral("Failed to read programmed data from firmware file. Please repeat.");
inline const QString kPartialAnswer = QStringLiteral(
    "No RF-unit connected or some devices are not responding to upgrade commands. Please check "
    "whether all devices are programmed properly after upgrade finish.");
inline const QString kNoResponse =
    QStringLiteral("The programmed devices do not respond to upgrade commands");
inline const QString kVerifyKeepsFailing = QStringLiteral(
    "The programmed devices could not verify the firmware image. Please repeat the upgrade.");
// The text names OK and Cancel, so it belongs in a box that offers those two buttons.
inline const QString kPowerCycle = QStringLiteral(
    "Please switch the transceiver off then on again.\r\rPress OK after power on, then wait for "
    "verification of firmware upgrade.\rPress Cancel to skip verification of firmware upgrade.");
inline const QString kVerifyingVersion =
    QStringLiteral("Please wait... Verifying firmware version number.");
inline const QString kUpgradeOk = QStringLiteral("The firmware upgrade was successful.");
inline const QString kUpgradeOkPowerOff =
    QStringLiteral("The firmware upgrade was successful. Please power the Tessra system off.");
inline const QString kNoCommsAfter =
    QStringLiteral("Unable to open comms to Tessra. Verify manually for correct firmware upgrade.");
// This prefix and the suffix below form one message with a text placed between the parentheses.
inline const QString kReadbackPrefix = QStringLiteral("Readback of RF firmware version (");
inline const QString kReadbackSuffix = QStringLiteral(") does not correspond to download version");
inline const QString kNoRfVersion = QStringLiteral(
    "Unable to retrieve RF version mumber. Verify manually for correct firmware upgrade.");

// The serial boot loader.
inline const QString kSendFailed =
    QStringLiteral("Failed to send an upgrade packet. Please repeat.");
inline const QString kErasing = QStringLiteral("Erasing old firmware");

}  // namespace fwr_text
