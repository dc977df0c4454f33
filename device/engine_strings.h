#pragma once
// The texts that the programming engine shows to the user or writes to the trace log as
// fixed words, kept in one place.

#include <QString>

namespace prg_text {

// Connection and run.
inline const QString kNoTessraCommunication =
    QStringLiteral("The Programmer could not communicate with the Tessra system. ");
inline const QString kMultipleDevices = QStringLiteral(
    "Multiple devices of the same type have been detected.\r\nChoose \"Yes\" to continue with "
    "default devices.\r\nChoose \"No\" to select devices manually.");
inline const QString kDifferentRadioType = QStringLiteral(
    "The transceiver that is about to be programmed is of a different type to this profile. "
    "Programming may result in some inconsistencies.\r\nDo you wish to continue?");
inline const QString kProgrammingError = QStringLiteral("Programming error");
inline const QString kDifferentVersion = QStringLiteral(
    "This profile has been created with a different version of Ruvo.\r\rTo convert the profile "
    "to conform to this version of Ruvo,\rsave the profile to disk and then reload the profile.");
inline const QString kSaveFilter =
    QStringLiteral("Profile files (*.RUVO)|*.ruvo|Any file(*.*)|*.*");
inline const QString kProfileMissing = QStringLiteral("The profile file \"%1\" does not exist.");
inline const QString kNoFileName = QStringLiteral("No profile file has been chosen.");

// Programming.
inline const QString kSelfIdFailed = QStringLiteral(
    "Self Id list failed to program - Cycle power to transceiver and then try again");
inline const QString kMessagesTooLong =
    QStringLiteral("Exceeded limit on total Messages length by %1 characters.");
inline const QString kTooManyChannelEntries =
    QStringLiteral("Exceeded limit on total channel list entries by %1.");
inline const QString kProgramList = QStringLiteral("Failed to program the list");

// Loading and comparing.
inline const QString kLoadRecord = QStringLiteral("Failed to load a list record");
inline const QString kTruncated = QStringLiteral(
    "The number of records in the %1 has been truncated to the maximum number of records "
    "allowed for the current transceiver type");
inline const QString kTooManyScanned = QStringLiteral(
    "The number of scanned channels in the %1 exceeded maximum allowed for the current "
    "tranciever type");
inline const QString kLimitViolations = QStringLiteral(
    "Records violating their data limits were found while loading a channel list and were "
    "renamed to \"?...\"");
inline const QString kMissingDefinitions = QStringLiteral(
    "The transceiver has some SCP(s) that are not in the latest firmware build.\rThe "
    "comparison is different for the Control List.");

// Captions.
inline const QString kQuestion = QStringLiteral("Question");
inline const QString kWarning = QStringLiteral("Warning");
inline const QString kError = QStringLiteral("Error");

// Names a loaded custom key gets when the device holds none.
inline const QByteArray kUnnamedKey = QByteArrayLiteral("Unnamed");
inline const QByteArray kInvisibleKey = QByteArrayLiteral("Invisible");

}  // namespace prg_text
