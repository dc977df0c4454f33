/*
 * Holds the shell's user-visible texts, trace lines and XML fragments as C++17 inline variables,
 * so each constant exists once across every translation unit that includes the header. Most are
 * QString; the trace lines are plain char arrays. Many texts carry %1, %2 and further placeholders
 * for QString::arg. The dump fragments already contain the tab indentation and closing marks of
 * the lines they become, so callers only fill and join them.
 */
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
// %1 takes the quoted type name and %2 a second name; the literals are adjacent and joined by the
// compiler, so the space before each break belongs to the text.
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
// Takes the same two placeholders as kCannotLoadProfileType.
inline const QString kCannotCompareType = QStringLiteral(
    "Cannot compare with the \"%1\" transceiver. Please install Military Ruvo to work with %2 "
    "transceivers.");
inline const QString kUnknownType = QStringLiteral(
    "The profile is for the transceiver type \"%1\", which this program does not know.");
// %1 is filled with the file name and appears inside quotes.
inline const QString kProfileMissing = QStringLiteral("The profile file \"%1\" does not exist.");
// Breaks the line with a CR LF pair rather than a bare newline.
inline const QString kNotAProfile =
    QStringLiteral("The file \"%1\" is not a profile file.\r\nThe open profile stays as it is.");

// Labels of the main window.
inline const QString kListIs = QStringLiteral("List is ");
// %1 is the used count and %2 the total, e.g. 12 and 16 give "Total Channels Used 12 of 16".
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
inline const char kLogShutDown[] = "Shut down";
// Ending on a signal (SIGTERM, SIGHUP, SIGINT): nobody can be asked any more.
inline const char kLogEndingOnSignal[] = "Ending on ";
inline const char kLogChangesDropped[] = "Unsaved profile changes dropped";
// Put before the text of a prompt that is left unshown.
inline const char kLogNotAsked[] = "Not shown while ending: ";

// The transceiver-type dialog.
inline const QString kSelectTransceiverType = QStringLiteral("Select Transceiver Type");
// The leading and trailing spaces pad the group box title; kConversionParameters has the same
// padding.
inline const QString kTransceiverGroup = QStringLiteral(" Transceiver ");
inline const QString kTypeNotSpecified =
    QStringLiteral("Transceiver type is not specified. Please select a transceiver type.");

// The splash.
inline const QString kVersion = QStringLiteral("Version 5.18");
inline const QString kLegalNotice =
    QStringLiteral("Copyright \u00A9 Halvern. All rights reserved.");
// A file name only; the splash joins it to its data folder.
inline const QString kSplashFile = QStringLiteral("ruvo_splash.bmp");

// The configuration dump ("/dump"). Block lines are indented by tabs as the document
// nests them.
inline const QString kDumpHint = QStringLiteral("Dump current configuration to an xml file");
inline const QString kNoControlBookForm =
    QStringLiteral("The Control Book form was not created. Cannot dump any information.");
// Two alternative endings for the dump file's name.
inline const QString kDumpNamedSuffix = QStringLiteral(".xml");
inline const QString kDumpTemplateSuffix = QStringLiteral("_template.xml");
inline const QString kDumpXmlDeclaration =
    QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
// Five placeholders in order: name, logo type, version, creation time and description; the
// language is fixed to english.
inline const QString kDumpProfile = QStringLiteral(
    "<PROFILE name=\"%1\" logo_type=\"%2\" lang=\"english\" version=\"%3\" created=\"%4\" "
    "desc=\"%5\">");
inline const QString kDumpVersion = QStringLiteral("5.18");
inline const QString kDumpRadioSuffix = QStringLiteral(" radio");
inline const QString kDumpProfileEnd = QStringLiteral("</PROFILE>");
// Each fragment starts with as many tabs as its nesting depth: one for a block, two for a
// reference, three for its DATA, ATTR and DESC lines.
inline const QString kDumpControlsComment = QStringLiteral("\t<!--  Controls:  -->");
inline const QString kDumpControlRefs = QStringLiteral("\t<CONTROL_REFS>");
inline const QString kDumpControlRefsEnd = QStringLiteral("\t</CONTROL_REFS>");
inline const QString kDumpControlRef = QStringLiteral("\t\t<CONTROL_REF key=\"%1\">");
inline const QString kDumpControlRefEnd = QStringLiteral("\t\t</CONTROL_REF>");
// The generic DATA and ATTR lines take type and range as given; the text and number variants below
// fix the type and build the range as "%1-%2", so 1 and 16 give range="1-16".
inline const QString kDumpData = QStringLiteral("\t\t\t<DATA default=\"%1\" type=\"%2\"/>");
inline const QString kDumpAttr =
    QStringLiteral("\t\t\t<ATTR range=\"%1\" inc=\"%2\" ui_desc=\"%3\" rights=\"%4\"/>");
inline const QString kDumpTextData =
    QStringLiteral("\t\t\t<DATA default=\"%1\" type=\"Alphanumeric\"/>");
// For text entries inc is always empty; kDumpNumberAttr fills it from %3 and moves ui_desc and
// rights to %4 and %5.
inline const QString kDumpTextAttr =
    QStringLiteral("\t\t\t<ATTR range=\"%1-%2\" inc=\"\" ui_desc=\"%3\" rights=\"%4\"/>");
inline const QString kDumpNumberData =
    QStringLiteral("\t\t\t<DATA default=\"%1\" type=\"Integer\"/>");
inline const QString kDumpNumberAttr =
    QStringLiteral("\t\t\t<ATTR range=\"%1-%2\" inc=\"%3\" ui_desc=\"%4\" rights=\"%5\"/>");
inline const QString kDumpAlphanumeric = QStringLiteral("Alphanumeric");
inline const QString kDumpInteger = QStringLiteral("Integer");
// A fixed text of six asterisks, the same length whatever value it replaces.
inline const QString kDumpMaskedPassword = QStringLiteral("******");
inline const QString kDumpVafsComment = QStringLiteral("\t<!--  VAFs:  -->");
inline const QString kDumpVafRefs = QStringLiteral("\t<VAF_REFS>");
inline const QString kDumpVafRefsEnd = QStringLiteral("\t</VAF_REFS>");
inline const QString kDumpVafRef = QStringLiteral("\t\t<VAF_REF key=\"%1\">");
// locked and selected take the caller's values as given; kDumpSoData puts a raw attribute before
// them.
inline const QString kDumpVafData = QStringLiteral("\t\t\t<DATA locked=\"%1\" selected=\"%2\"/>");
inline const QString kDumpVafRefEnd = QStringLiteral("\t\t</VAF_REF>");
inline const QString kDumpDesc = QStringLiteral("\t\t\t<DESC>%1</DESC>");
inline const QString kDumpSalesComment = QStringLiteral("\t<!--  Sales Options:  -->");
inline const QString kDumpSoRefs = QStringLiteral("\t<SO_REFS>");
inline const QString kDumpSoRefsEnd = QStringLiteral("\t</SO_REFS>");
inline const QString kDumpSoRef = QStringLiteral("\t\t<SO_REF key=\"%1\">");
inline const QString kDumpSoData =
    QStringLiteral("\t\t\t<DATA raw=\"%1\" locked=\"%2\" selected=\"%3\"/>");
inline const QString kDumpSoRefEnd = QStringLiteral("\t\t</SO_REF>");
inline const QString kDumpTransmitKey = QStringLiteral("TxD/TxP/TxE");
inline const QString kDumpModesComment = QStringLiteral("\t<!--  Modes:  -->");
inline const QString kDumpModeRefs = QStringLiteral("\t<MODE_REFS>");
inline const QString kDumpModeRefsEnd = QStringLiteral("\t</MODE_REFS>");
// Self-closing, unlike the other REF fragments, so mode references have no end fragment.
inline const QString kDumpModeRef = QStringLiteral("\t\t<MODE_REF key=\"%1\"/>");

// The external profile converter.
inline const QString kConverterProgram = QStringLiteral("RuvoProfileConverter");
inline const QString kConverterNotInstalled =
    QStringLiteral("Ruvo Profile Converter is not installed on your computer.");
// %1 takes the process's error text, and the sentence's full stop follows it.
inline const QString kConverterStartError =
    QStringLiteral("Error opening Ruvo Profile Converter: %1.");
inline const QString kConvertCaption = QStringLiteral("Convert current profile");
inline const QString kConversionParameters = QStringLiteral(" Conversion Parameters ");
inline const QString kSelectTargetType = QStringLiteral("Select a radio type to convert to:");
inline const QString kOutputDirectory = QStringLiteral("Output directory:");
inline const QString kConvertedProfileName = QStringLiteral("Converted profile name:");
inline const QString kSelectOutputFolderHint =
    QStringLiteral("Select the output directory for the destination Ruvo profile ");
inline const QString kConvertButton = QStringLiteral("&Convert");
inline const QString kCancelButton = QStringLiteral("&Cancel");
inline const QString kDefaultConvertedName = QStringLiteral("converted_profile.ruvo");
// %1 is the target type and %2 the current one, e.g. "A_from_B.ruvo"; kDefaultConvertedName is the
// default read when no name is kept.
inline const QString kProposedProfileName = QStringLiteral("%1_from_%2.ruvo");

}  // namespace shell_text
