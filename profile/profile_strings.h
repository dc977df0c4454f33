/*
 * Gathers the user-facing texts as namespace-scope inline constants, so every translation unit
 * that includes the header shares one object per name rather than a copy of its own. The QString
 * constants are built with QStringLiteral. The two Control List entries are constexpr char arrays
 * because they are handed to a dataset field's setString, as PbkAppendUnsupportedControl does.
 * Texts holding %1 or %2 are templates that the caller fills with QString::arg, in placeholder
 * order.
 */
#pragma once
// The texts of the profile subsystem that reach the user: file errors, the cipher's format
// error and the Preferences dialog. Kept here, in one place, as the program shows them.

#include <QString>

namespace ruvo::str {

// File classes.
inline const QString kStreamWriteError = QStringLiteral("Stream write error");
// Each of these three file templates takes two arguments, filled in order by arg; the first one
// sits inside the quotation marks.
inline const QString kCannotCreateFile = QStringLiteral("Cannot create file \"%1\". %2");
inline const QString kCannotOpenFile = QStringLiteral("Cannot open file \"%1\". %2");
inline const QString kCannotWriteFile = QStringLiteral("Cannot write file \"%1\". %2");
// notAnInteger in record_text.cpp builds the same wording from its own literal, so editing this
// constant does not change the message that the field scanner throws.
inline const QString kNotAnInteger = QStringLiteral("'%1' is not a valid integer value");

// Text cipher.
inline const QString kInvalidFormat = QStringLiteral("Input is not an valid %1 Format.");
inline const QString kMimeBase64 = QStringLiteral("MIME Base 64");

// Shell services.
inline const QString kOutOfResources =
    QStringLiteral("The operating system is out of memory or resources");
inline const QString kUnexpectedError = QStringLiteral("Unexpected error");

// A Control List item the devices do not support (its definition's type is "x"): its
// stored name and value.
inline constexpr char kControlUnsupportedName[] = "not supported";
// This is a one-byte C string; PbkAppendUnsupportedControl stores it as the VALUE of the Control
// List row it appends.
inline constexpr char kControlUnsupportedValue[] = "x";

// Message box captions.
inline const QString kCaptionWarning = QStringLiteral("Warning");
// ShowError and ShowWarning in prompts.h default their captions to their own literals of the same
// words, not to these constants.
inline const QString kCaptionError = QStringLiteral("Error");

// Preferences dialog.
inline const QString kPreferences = QStringLiteral("Preferences");
inline const QString kComPortNotValid = QStringLiteral("COM port '%1' is not valid");
inline const QString kComPrefix = QStringLiteral("COM");
inline const QString kOk = QStringLiteral("OK");
inline const QString kCancel = QStringLiteral("Cancel");
// In Qt the ampersand marks the following letter as the button's keyboard mnemonic and is not
// drawn.
inline const QString kHelpButton = QStringLiteral("&Help");
inline const QString kPageCommunications = QStringLiteral("Communications");
inline const QString kPageGeneral = QStringLiteral("General");
inline const QString kPageAccessRights = QStringLiteral("Access Rights");
inline const QString kPageTransceiverType = QStringLiteral("Transceiver Type");
inline const QString kPageListProcessing = QStringLiteral("List Processing");
inline const QString kSerialPortSelection = QStringLiteral("Serial port selection");
inline const QString kLoadLastProfile = QStringLiteral("Load last profile on startup");
inline const QString kEnableToolbar = QStringLiteral("Enable toolbar");
inline const QString kSettingsDisplayed = QStringLiteral("Settings displayed in the Control List");
inline const QString kShowUserHidden = QStringLiteral("Show user hidden settings ");
inline const QString kShowUserLocked = QStringLiteral("Show user locked settings");
inline const QString kShowAdminHidden = QStringLiteral("Show admin hidden settings");
inline const QString kShowAdminLocked = QStringLiteral("Show admin locked settings");
inline const QString kShowFactoryHidden = QStringLiteral("Show factory hidden settings");
inline const QString kShowFactoryLocked = QStringLiteral("Show factory locked settings");
inline const QString kDefaultAdminPassword = QStringLiteral("Default admin password");
inline const QString kPromptForType =
    QStringLiteral("Prompt for transceiver type when creating a new profile");
inline const QString kDefaultTransceiverType = QStringLiteral("Default transceiver type");
inline const QString kAllowListSelection =
    QStringLiteral("Allow selection of lists before processing");
inline const QString kSelectListsByDefault = QStringLiteral("Select these lists by default");
inline const QString kListControls = QStringLiteral("Controls");
inline const QString kListModes = QStringLiteral("Modes");
inline const QString kListChannels = QStringLiteral("Channels");
inline const QString kListNetworks = QStringLiteral("Networks");
inline const QString kListNets = QStringLiteral("NETs");
inline const QString kListPhoneLinks = QStringLiteral("Phone Links");
inline const QString kListAddresses = QStringLiteral("Addresses");
inline const QString kListKeypad = QStringLiteral("Keypad");

// Help window.
inline const QString kHelpWindowTitle = QStringLiteral("Tessra System Programmer");

}  // namespace ruvo::str
