/*
 * The fixed texts of the programming engine, all as QString constants apart from the two key names
 * at the end, which are QByteArray. Texts with %1 or %2 are templates that QString::arg fills in.
 * The five-entry and three-entry arrays share one index order, so a dialog mode picks its caption
 * by position.
 */
#pragma once
// The texts that the programming engine shows to the user or writes to the trace log as
// fixed words, kept in one place.

#include <QString>

namespace prg_text {

// Connection and run.
inline const QString kNoTessraCommunication =
    QStringLiteral("The Programmer could not communicate with the Tessra system. ");
// The dialog buttons decide what happens next: Yes keeps the default devices and No lets the user
// pick the devices.
inline const QString kMultipleDevices = QStringLiteral(
    "Multiple devices of the same type have been detected.\r\nChoose \"Yes\" to continue with "
    "default devices.\r\nChoose \"No\" to select devices manually.");
// This is a question, so its answer decides whether programming goes on into a transceiver of a
// different type.
inline const QString kDifferentRadioType = QStringLiteral(
    "The transceiver that is about to be programmed is of a different type to this profile. "
    "Programming may result in some inconsistencies.\r\nDo you wish to continue?");
inline const QString kProgrammingError = QStringLiteral("Programming error");
inline const QString kDifferentVersion = QStringLiteral(
    "This profile has been created with a different version of Ruvo.\r\rTo convert the profile "
    "to conform to this version of Ruvo,\rsave the profile to disk and then reload the profile.");
// The text holds pairs of description and pattern, with "|" between every field.
inline const QString kSaveFilter =
    QStringLiteral("Profile files (*.RUVO)|*.ruvo|Any file(*.*)|*.*");
// %1 takes the profile file name, which is shown between quotes.
inline const QString kProfileMissing = QStringLiteral("The profile file \"%1\" does not exist.");

// Programming.
inline const QString kSelfIdFailed = QStringLiteral(
    "Self Id list failed to program - Cycle power to transceiver and then try again");
// %1 takes the number of characters beyond the limit.
inline const QString kMessagesTooLong =
    QStringLiteral("Exceeded limit on total Messages length by %1 characters.");
// %1 takes how many channel list entries are over the limit.
inline const QString kTooManyChannelEntries =
    QStringLiteral("Exceeded limit on total channel list entries by %1.");
inline const QString kProgramList = QStringLiteral("Failed to program the list");
// A device left as the user must know: %1 the list, %2 the device.
inline const QString kListLeftInUse = QStringLiteral(
    "The %1 of the %2 is still marked in use: the device did not answer when the mark was "
    "cleared after programming. Program the list again.");
// %1 takes the device, in the same way as %2 in the text above.
inline const QString kUpdatesLeftOff = QStringLiteral(
    "The non-volatile updates of the %1 are still switched off: the device did not answer "
    "when they were switched on again after programming, so what was programmed may be lost "
    "when the transceiver is switched off. Program the transceiver again.");
// This is a lowercase phrase with no full stop, so it is meant to be set inside another sentence
// rather than shown alone.
inline const QString kCableDevice = QStringLiteral("device on the programming cable");

// Loading and comparing.
inline const QString kLoadRecord = QStringLiteral("Failed to load a list record");
// %1 takes the name of the list whose records were cut.
inline const QString kTruncated = QStringLiteral(
    "The number of records in the %1 has been truncated to the maximum number of records "
    "allowed for the current transceiver type");
// %1 takes the list name, as in the truncation text.
inline const QString kTooManyScanned = QStringLiteral(
    "The number of scanned channels in the %1 exceeded maximum allowed for the current "
    "tranciever type");
inline const QString kLimitViolations = QStringLiteral(
    "Records violating their data limits were found while loading a channel list and were "
    "renamed to \"?...\"");
// A single \r separates the two sentences.
inline const QString kMissingDefinitions = QStringLiteral(
    "The transceiver has some SCP(s) that are not in the latest firmware build.\rThe "
    "comparison is different for the Control List.");

// The Program/Load/Compare dialog: captions by dialog mode, state texts, status lines, and
// the messages whose failure the status line names.
inline const QString kSelectCaption[5] = {
    QStringLiteral("Select Lists To Program"), QStringLiteral("Select Lists To Load"),
    QStringLiteral("Select Lists To Compare"), QStringLiteral("Select Lists To Print"),
    QStringLiteral("Select Lists To Preview")};
// Like kSelectCaption, this array is indexed by dialog mode: 0 program, 1 load, 2 compare, 3
// print, 4 preview.
inline const QString kStartCaption[5] = {
    QStringLiteral("Start Programming"), QStringLiteral("Start Loading"),
    QStringLiteral("Start Comparing"), QStringLiteral("Start Printing"),
    QStringLiteral("Start Previewing")};
inline const QString kActionCaption[5] = {QStringLiteral("Program"), QStringLiteral("Load"),
                                          QStringLiteral("Compare"), QStringLiteral("Print"),
                                          QStringLiteral("Preview")};
// This array and the next have only three entries, for program, load and compare. Print and
// preview (index 3 and 4) have no running or failed caption, so only indexes 0 to 2 may be used.
inline const QString kRunningCaption[3] = {QStringLiteral("Programming ..."),
                                           QStringLiteral("Loading ..."),
                                           QStringLiteral("Comparing ...")};
inline const QString kFailedCaption[3] = {QStringLiteral("Programming Failed"),
                                          QStringLiteral("Loading Failed"),
                                          QStringLiteral("Comparing Failed")};
// These are the state texts for a list row and the overall result.
inline const QString kDone = QStringLiteral("Done");
inline const QString kDoneWithWarnings = QStringLiteral("Done with warnings");
inline const QString kStateProgramming = QStringLiteral("Programming...");
inline const QString kStateLoading = QStringLiteral("Loading...");
inline const QString kStateComparing = QStringLiteral("Comparing...");
inline const QString kStateSame = QStringLiteral("Same");
inline const QString kStateDifferent = QStringLiteral("Different");
inline const QString kStateFailed = QStringLiteral("Failed");
inline const QString kAborted = QStringLiteral("Aborted");
// These are the status lines that say why a run stopped.
inline const QString kCommunicationFailure = QStringLiteral("Communication failure");
inline const QString kIndeterminate = QStringLiteral("Tessra configuration indeterminate");
inline const QString kRfMissing = QStringLiteral("RF Unit was not detected");
inline const QString kJbMissing = QStringLiteral("JB Unit was not detected");
inline const QString kNoSerialMark = QStringLiteral("Failed to get device serial number or name");
// This is a longer form of kIndeterminate that also asks the user to repeat.
inline const QString kIndeterminateMark = QStringLiteral(
    "The Programmer could not determine the configuration of the Tessra system. Please repeat");

// Captions.
inline const QString kQuestion = QStringLiteral("Question");
// These are the captions of the message boxes.
inline const QString kWarning = QStringLiteral("Warning");
inline const QString kError = QStringLiteral("Error");

// Names a loaded custom key gets when the device holds none.
inline const QByteArray kUnnamedKey = QByteArrayLiteral("Unnamed");
// This is a byte array, unlike the texts above, because it becomes a key's raw name.
inline const QByteArray kInvisibleKey = QByteArrayLiteral("Invisible");

}  // namespace prg_text
