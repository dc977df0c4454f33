#pragma once
// The texts of the program's shell: the main window, the entry routine, the transceiver
// type dialog and the splash. Used as they stand.

#include <QString>

namespace shell_text {

inline const QString kApplicationTitle = QStringLiteral("Ruvo");
inline const QString kErrorCaption = QStringLiteral("Error");

// Caption forms of the main window.
inline const QString kCaptionTransceiver = QStringLiteral("Ruvo   Transceiver Type: ");
inline const QString kCaptionSystem = QStringLiteral("Ruvo   System Type: ");
inline const QString kCaptionProfile = QStringLiteral("     Profile: ");
inline const QString kUnnamed = QStringLiteral("unnamed");

// The save question.
inline const QString kSaveChanges = QStringLiteral("Save changes to the current profile?");
inline const QString kConfirmation = QStringLiteral("Confirmation");

// Serial port and transceiver types.
inline const QString kNoComPort = QStringLiteral("A COM port has not been selected");
inline const QString kComPortError = QStringLiteral("COM Port Error");
inline const QString kCannotLoadProfileType = QStringLiteral(
    "Cannot load the profile for the \"%1\" transceiver type. Please install Military Ruvo to work "
    "with "
    "%2 transceivers.");
inline const QString kCannotLoadFromType = QStringLiteral(
    "Cannot load a profile from the \"%1\" transceiver. Please install Military Ruvo to work with "
    "%2 "
    "transceivers.");
inline const QString kCannotProgramType = QStringLiteral(
    "Cannot program the \"%1\" transceiver with a profile. Please install Military Ruvo to work "
    "with "
    "%2 transceivers.");
inline const QString kCannotCompareType = QStringLiteral(
    "Cannot compare with the \"%1\" transceiver. Please install Military Ruvo to work with %2 "
    "transceivers.");
inline const QString kUnknownType = QStringLiteral(
    "The profile is for the transceiver type \"%1\", which this program does not know.");
inline const QString kProfileMissing = QStringLiteral("The profile file \"%1\" does not exist.");
inline const QString kNotAProfile =
    QStringLiteral("The file \"%1\" is not a profile file.\r\nThe open profile stays as it is.");

// Labels of the main window.
inline const QString kListIs = QStringLiteral("List is ");
inline const QString kChannelCount = QStringLiteral("Total Channels Used %1 of %2");
inline const QString kKeyViolation = QStringLiteral("Key violation.");
inline const QString kKeyViolationText =
    QStringLiteral("The first field must be unique for every record in the list.");

// The open dialog.
inline const QString kProfileFilter =
    QStringLiteral("Profile files (*.RUVO,*.QVL)|*.RUVO;*.QVL|Any file(*.*)|*.*");

// The firmware upgrade's file dialog.
inline const QString kSelectFirmwareFile = QStringLiteral("Select firmware program file");
inline const QString kFirmwareFilter = QStringLiteral("Firmware program files|*.img");

// Trace lines of start-up and shut-down.
inline const char kLogStartingUp[] = "Starting up";
inline const char kLogKeepingTemp[] = "Keeping Temp Files";
inline const char kLogDeletingApp[] = "Deleting App Table:";
inline const char kLogDeletingSys[] = "Deleting Sys Table:";

// The transceiver-type dialog.
inline const QString kSelectTransceiverType = QStringLiteral("Select Transceiver Type");
inline const QString kTransceiverGroup = QStringLiteral(" Transceiver ");
inline const QString kTypeNotSpecified =
    QStringLiteral("Transceiver type is not specified. Please select a transceiver type.");

// The splash.
inline const QString kVersion = QStringLiteral("Version 5.18");
inline const QString kLegalNotice =
    QStringLiteral("Copyright \u00A9 Halvern. All rights reserved.");
inline const QString kSplashFile = QStringLiteral("ruvo_splash.bmp");

}  // namespace shell_text
