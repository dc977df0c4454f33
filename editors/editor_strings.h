/*
 * Each text is an inline const QString, so the whole program shares one object per name. Texts are
 * completed in one of two ways. Some end in a space or a colon and have a number or name appended.
 * Others carry %1…%n markers for QString::arg. When several arg calls are chained, a value that
 * itself holds a marker such as "%2" gets replaced by the next call; the multi-argument arg
 * overload fills every marker in one pass and avoids this.
 */
#pragma once
// The texts of the list editors that reach the user: the messages of the book utilities,
// the access-rights and find dialogs and the Channel List editor, kept in one place as
// the program shows them.

#include <QString>

namespace gbk_text {

// Message box captions.
inline const QString kCaptionInformation = QStringLiteral("Information");
inline const QString kCaptionConfirmation = QStringLiteral("Confirmation");
inline const QString kCaptionWarning = QStringLiteral("Warning");
inline const QString kCaptionError = QStringLiteral("Error");

// Book utilities.
inline const QString kPasteMaximum =
    QStringLiteral("The maximum number of records you can paste into the list is ");
inline const QString kClearList = QStringLiteral("Clear list contents?");
inline const QString kClearChannelList = QStringLiteral("Clear contents of network channel list?");
inline const QString kEndOfList =
    QStringLiteral("End of list reached. Continue from the beginning?");
// The two wrap questions go with the two search directions. Searching forward ends at kEndOfList
// and offers a restart from the top; searching backward ends at kBeginningOfList and offers a
// restart from the bottom.
inline const QString kBeginningOfList =
    QStringLiteral("Beginning of list reached. Continue from the end?");
inline const QString kSelectedEntries = QStringLiteral("selected entries");
// Both suffixes start with a space, so they can be appended straight to a name: "Channel" +
// kEntrySuffix gives "Channel Entry".
inline const QString kEntrySuffix = QStringLiteral(" Entry");
inline const QString kFieldSuffix = QStringLiteral(" Field");
// A pasted record whose post fails for another reason than its name, or whose name
// cannot be made unique within the name field.
inline const QString kPasteStopped = QStringLiteral("The record \"%1\" could not be pasted: %2");
// This is the reason text for %2 of kPasteStopped: kPasteStopped.arg(QStringLiteral("CH1"),
// kPasteNoUniqueName) gives "The record "CH1" could not be pasted: no unique name fits into the
// name field".
inline const QString kPasteNoUniqueName = QStringLiteral("no unique name fits into the name field");
// The duplicate-key message of the database, and what the user is shown instead.
inline const QString kUniqueFirstField =
    QStringLiteral("The first field must be unique for every record in the list.");

// Access-rights dialog.
inline const QString kAccessRightsFor = QStringLiteral("Access Rights for the ");
// The spaces on both sides of the group title are part of the text that is shown; trimming them
// changes what appears.
inline const QString kAccessGroup = QStringLiteral("     Access Rights    ");
// There are six flags, a hidden one and a locked one for each of the three levels user, admin and
// factory. The pairs are declared in a different order at each level.
inline const QString kUserHidden = QStringLiteral("User Hidden");
inline const QString kUserLocked = QStringLiteral("User Locked");
inline const QString kAdminLocked = QStringLiteral("Admin Locked");
inline const QString kAdminHidden = QStringLiteral("Admin Hidden");
inline const QString kFactoryLocked = QStringLiteral("Factory Locked");
inline const QString kFactoryHidden = QStringLiteral("Factory Hidden");
inline const QString kAccessBoxHint =
    QStringLiteral("Up/DownArrow or tab - previous/next box; space bar - toggle setting");
// In Qt button and label texts, "&" underlines the next letter and makes Alt plus that letter a
// shortcut. "&OK" shows "OK" and answers Alt+O; a literal ampersand must be written "&&".
inline const QString kOkButton = QStringLiteral("&OK");
inline const QString kCancelButton = QStringLiteral("&Cancel");
inline const QString kHelpButton = QStringLiteral("&Help");

// Find dialog.
inline const QString kFindCaption = QStringLiteral("Find");
inline const QString kFindWhat = QStringLiteral("Fi&nd what:");
inline const QString kFindWholeWord = QStringLiteral("Match &whole word only");
inline const QString kFindMatchCase = QStringLiteral("Match &case");
inline const QString kFindDirection = QStringLiteral("Direction");
inline const QString kFindUp = QStringLiteral("&Up");
inline const QString kFindDown = QStringLiteral("&Down");
inline const QString kFindNext = QStringLiteral("&Find Next");
// Unlike kCancelButton, this Cancel has no "&", so the Find dialog's Cancel gets no Alt shortcut
// from its text.
inline const QString kFindCancel = QStringLiteral("Cancel");
// The prefix ends in two spaces so that a column title appended after it stays apart:
// kFindColumnPrefix + kColumnChannelName gives "Find :  Channel Name".
inline const QString kFindColumnPrefix = QStringLiteral("Find :  ");

// Channel List editor and Channel Clipboard.
inline const QString kChannelListCaption = QStringLiteral("Channel List");
inline const QString kChannelClipboardCaption = QStringLiteral("Channel Clipboard");
inline const QString kChannelsMenuItem = QStringLiteral("&Channels");
inline const QString kChannelClipboardMenuItem = QStringLiteral("C&hannel Clipboard");
// %1 takes the channel limit: kChannelMaximum.arg(200) gives "The maximum allowed number of
// channels in a profile is 200. A new entry cannot be created".
inline const QString kChannelMaximum = QStringLiteral(
    "The maximum allowed number of channels in a profile is %1. A new entry cannot be created");
inline const QString kModeErrorCaption = QStringLiteral("Mode Error");
// The two sentences are divided by a carriage return (\r), not a newline, written into the
// literal.
inline const QString kUnsupportedModes = QStringLiteral(
    "Some channels have modes which are not supported for this radio type.\rThese channels will be "
    "ignored by the radio when programming.");
// %1 takes the name of a list, for example .arg(kChannelListCaption) gives "The number of records
// in the Channel List could be truncated…".
inline const QString kTruncateChannels = QStringLiteral(
    "The number of records in the %1 could be truncated to the maximum number of records allowed "
    "for the "
    "current transceiver type");
inline const QString kColumnChannelName = QStringLiteral("Channel Name");
// The unit in brackets is part of the column title; a changed unit must be changed here as well.
inline const QString kColumnTx = QStringLiteral("Tx [kHz]");
inline const QString kColumnRx = QStringLiteral("Rx [kHz]");
inline const QString kColumnAllowedModes = QStringLiteral("Allowed Modes");
inline const QString kColumnAccessRights = QStringLiteral("Access Rights");
inline const QString kChannelGridHint = QStringLiteral(
    "Enter,Tab, Arrows - Navigate | Enter,Tab, Arrows - Navigate;  Shift+DownArrow - select "
    "records");
inline const QString kAllowedModesHint = QStringLiteral(
    "Alt+Down Arrow or click | Press Alt + DownArrow or click to setup allowed modes");
inline const QString kModePopupHint = QStringLiteral(
    "Up/DownArrow - Navigate; SpaceBar - ToggleMode; Enter/Esc - exit; RightMouse - DefaultMode");
// The range error of a frequency field.
inline const QString kFieldRange =
    QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4");
// %1 is put between single quotes, so an empty entry shows as ''.
inline const QString kNotAFloat = QStringLiteral("'%1' is not a valid floating point value");
// A pending edit that could not be posted as the window was left, and was dropped.
inline const QString kEditDropped = QStringLiteral("The change to the list could not be kept.");

// Phone Link List editor.
inline const QString kPhoneLinkListCaption = QStringLiteral("Phone Link List");
inline const QString kColumnPhoneLinkName = QStringLiteral("Phone Link Name");
inline const QString kColumnInterconnectAddress = QStringLiteral("Interconnect Address");
inline const QString kColumnNetworkName = QStringLiteral("Network~Name");
inline const QString kColumnChannel = QStringLiteral("Channel");
inline const QString kPhoneLinkMaximum = QStringLiteral(
    "The maximum allowed number of phone addresses in a profile is%1. A new entry cannot be "
    "created");

// Keypad List editor.
inline const QString kKeypadListCaption = QStringLiteral("Keypad List");
inline const QString kColumnKeyName = QStringLiteral("Key Name");
inline const QString kColumnUpperCase = QStringLiteral("Upper case~characters");
inline const QString kColumnLowerCase = QStringLiteral("Lower case~characters");
inline const QString kColumnDigit = QStringLiteral("Digit");
// The title ends in a space, so a number appended to it stays apart: kColumnMacroKey + "1" gives
// "Macro Key 1".
inline const QString kColumnMacroKey = QStringLiteral("Macro Key ");
// The same word "Special" is compared against KEY_NAME in keypad_services.cpp through its own
// QByteArray constant there. Renaming this text does not change that comparison.
inline const QString kSpecialKey = QStringLiteral("Special");
// keypad_services.cpp skips the custom key named "Invisible" through its own QByteArray copy of
// the word, so the two must be kept alike by hand.
inline const QString kInvisibleCustomKey = QStringLiteral("Invisible");
// kListCellHint is initialized from this text. Both are inline variables of this header and this
// one comes first, so it is initialized first and kListCellHint receives the full text.
inline const QString kCustomKeyHint = QStringLiteral(
    "Alt+DownArrow - show list; Up/DownArrow - navigate; Enter/Esc - accept/discard selection");

// NET List editor.
inline const QString kNetListCaption = QStringLiteral("NET List");
inline const QString kColumnNetName = QStringLiteral("NET Name");
inline const QString kColumnNetAddress = QStringLiteral("Address");
inline const QString kColumnNetNetwork = QStringLiteral("Network");
inline const QString kColumnOutgoingCalls = QStringLiteral("Outgoing~Calls");
inline const QString kColumnIncomingCalls = QStringLiteral("Incoming~Calls");
inline const QString kColumnLink = QStringLiteral("Link");
inline const QString kColumnResponse = QStringLiteral("Response");
inline const QString kColumnTuneTime = QStringLiteral("Tune Time~(secs)");
inline const QString kColumnLqaExchange = QStringLiteral("LQA~Exchange");
inline const QString kColumnSlotWidth = QStringLiteral("Slot Width");
inline const QString kColumnMemberAddress = QStringLiteral("Member Address");
inline const QString kColumnSlot = QStringLiteral("Slot");
inline const QString kMembersForNet = QStringLiteral("Members for NET:");
// %1 takes the NET limit; kNetMemberMaximum below takes the member limit of one NET in the same
// way.
inline const QString kNetMaximum = QStringLiteral(
    "The maximum allowed number of nets in a profile is %1. A new entry cannot be created");
inline const QString kNetMemberMaximum = QStringLiteral(
    "The maximum allowed number of members in a net list is %1. A new entry cannot be created");
inline const QString kClearNetMembers = QStringLiteral("Clear contents of NET member address list");
inline const QString kConfirmMemberSortCaption = QStringLiteral("Confirm Member Sort");
// As in kUnsupportedModes, a carriage return (\r) divides the warning from the question.
inline const QString kConfirmMemberSort = QStringLiteral(
    "Sorting the NET member address list may require reprogramming of other transceivers in the "
    "NET.\rDo you wish to continue?");

// Address List editor.
inline const QString kAddressListCaption = QStringLiteral("Address List");
// The trailing spaces are part of the title as shown.
inline const QString kColumnStationName = QStringLiteral("Name    ");
inline const QString kColumnCallType = QStringLiteral("Call");
inline const QString kColumnCallAddress = QStringLiteral("Address/Phone Number ");
inline const QString kColumnMessage = QStringLiteral("Message");
inline const QString kColumnAddressNetwork = QStringLiteral("Network");
inline const QString kColumnMode = QStringLiteral("Mode");
inline const QString kColumnPhoneLink = QStringLiteral("Phone Link");
inline const QString kAddressMaximum = QStringLiteral(
    "The maximum number of addresses in a profile is %1. A new entry cannot be created");
inline const QString kInvalidAddressCaption = QStringLiteral("Invalid Address");
// %1 takes the maximum number of characters, e.g. .arg(15) gives "Truncating address to maximum 15
// characters."
inline const QString kTruncatingAddress =
    QStringLiteral("Truncating address to maximum %1 characters.");
inline const QString kAddressErrorCaption = QStringLiteral("Address Error");
inline const QString kTooManyGroupAddresses = QStringLiteral("Too many group addresses.");
inline const QString kNoSpacesInAddress = QStringLiteral("No spaces permitted in address '%1'");
// A group address whose parts, each counted in steps of three characters, need more room
// than an address has: refused (it would be cut by the radio).
inline const QString kGroupAddressTooLong = QStringLiteral(
    "The group address '%1' is too long: its addresses may take at most %2 characters, each "
    "counted in steps of three.");

// Control List editor.
inline const QString kControlListCaption = QStringLiteral("Control List");
inline const QString kControlsMenuItem = QStringLiteral("C&ontrols");
inline const QString kParametersTab = QStringLiteral("Parameters       ");
inline const QString kSalesOptionsTab = QStringLiteral("Sales Options and Vafs");
inline const QString kSalesOptions = QStringLiteral("Sales Options");
inline const QString kValueAddedFeatures = QStringLiteral("Value Added Features");
inline const QString kTxD = QStringLiteral("TxD");
inline const QString kTxP = QStringLiteral("TxP");
inline const QString kTxE = QStringLiteral("TxE");
// Each of these three codes is also written out a second time, inside the matching hint below it
// (kTxDHint and the others). Changing one copy does not change the other.
inline const QString kTxDPart = QStringLiteral("62-40113");
inline const QString kTxPPart = QStringLiteral("62-40127");
inline const QString kTxEPart = QStringLiteral("62-40139");
inline const QString kTxDHint = QStringLiteral("TxD: prog Tx disable (62-40113)");
inline const QString kTxPHint = QStringLiteral("TxP: prog Tx/Rx disable (62-40127)");
inline const QString kTxEHint = QStringLiteral("TxE: prog enable (62-40139)");
inline const QString kAccessRightsItem = QStringLiteral("Access Rights");
inline const QString kCannotBeEdited = QStringLiteral("This setting cannot be edited");
inline const QString kInputValueRange = QStringLiteral("Input Value Range is ");
inline const QString kOnlyDigits = QStringLiteral("Only digits allowed");
// %1 takes the number of characters above the limit, e.g. .arg(7) gives "Exceeded limit on total
// Messages length by 7 characters".
inline const QString kMessagesTooLong =
    QStringLiteral("Exceeded limit on total Messages length by %1 characters");
inline const QString kAddressGridHint = QStringLiteral("Double Click or Delete - Edit adresses");
// How a spin edit shows the Control List's "no limit" value (the byte A5).
inline const QString kNoLimit = QStringLiteral("no limit");

// Edit Address dialog.
inline const QString kEditAddressCaption = QStringLiteral("Edit Address");
inline const QString kAddressLabel = QStringLiteral("Address");
inline const QString kNetworkLabel = QStringLiteral("Network");
inline const QString kAllNetworks = QStringLiteral("all");
// These two buttons of the Edit Address dialog carry no "&", unlike kOkButton and kCancelButton,
// so they have no Alt shortcut.
inline const QString kOk = QStringLiteral("OK");
inline const QString kCancel = QStringLiteral("Cancel");
// The text ends in a space and has the numeric limit appended, e.g. kAddressTooLong + "16".
inline const QString kAddressTooLong = QStringLiteral("The maximum allowed address length is ");
inline const QString kNoSpacesInSelfId = QStringLiteral("Spaces are not allowed in a Self ID");
inline const QString kNoQuestionMarksInSelfId =
    QStringLiteral("Question marks are not allowed in a Self ID");
// A comma would split the address list of item 108 into two addresses.
inline const QString kNoCommasInSelfId = QStringLiteral("Commas are not allowed in a Self ID");
inline const QString kNoCommasInNetwork =
    QStringLiteral("A network whose name holds a comma cannot be given a self address");
inline const QString kSelcallDigitsOnly =
    QStringLiteral("With Halvern Selcall network, selfid address must only contain numeric values");
inline const QString kInvalidSelfIdCaption = QStringLiteral("Invalid Selfid");

// Mode List viewer.
inline const QString kModeListCaption = QStringLiteral("Mode List");
inline const QString kModesMenuItem = QStringLiteral("&Modes");
inline const QString kColumnModeName = QStringLiteral("Mode Name");
inline const QString kColumnSideband = QStringLiteral("SB");
inline const QString kColumnIfWidth = QStringLiteral("IF Width");
inline const QString kColumnIfCentre = QStringLiteral("IF Centre");
inline const QString kModeGridHint =
    QStringLiteral("Enter,Tab, Arrows - Navigate; DownArrow - append");

// Network List editor and the network channel lists.
inline const QString kNetworkListCaption = QStringLiteral("Network List");
inline const QString kNetworksMenuItem = QStringLiteral("&Networks");
// %1 takes the network limit; kNetworkChannelMaximum takes the channel limit of one network's list
// in the same way.
inline const QString kNetworkMaximum = QStringLiteral(
    "The maximum allowed number of networks in a profile is %1. A new entry cannot be created");
inline const QString kNetworkChannelMaximum = QStringLiteral(
    "The maximum number of channels in a network list is %1. A new entry cannot be created");
inline const QString kColumnScan = QStringLiteral("Scan");
inline const QString kColumnCallSystem = QStringLiteral("Call~System");
inline const QString kColumnPrivacyMode = QStringLiteral("Privacy~Mode");
inline const QString kColumnPrivacyPassword = QStringLiteral("Privacy~Password");
inline const QString kColumnSoundingInterval = QStringLiteral("Sounding~Interval");
inline const QString kColumnPreamble = QStringLiteral("Preamble");
inline const QString kColumnCallDetectTime = QStringLiteral("Call Detect~Time");
inline const QString kChannelsForNetwork = QStringLiteral("Channels for network:");
// The find caption of the mode column of a network's channel list.
inline const QString kFindAllowedModes = QStringLiteral("Allowed Modes");
// The hint of a cell with a drop-down list (the same as the custom-key cell's).
inline const QString kListCellHint = kCustomKeyHint;

// The import of an older Vintra radio's channel file.
inline const QString kImportZeltTitle = QStringLiteral("Import Zelt Channels");
// The filter is written as pairs of a description and a pattern, all divided by '|': two pairs,
// one for channel files and one for any file.
inline const QString kZeltFilter = QStringLiteral("Channel Files(*.zlt)|*.zlt|Any file(*.*)|*.*");
inline const QString kZeltFolder = QStringLiteral("Zelt");
inline const QString kVintraOverwrite = QStringLiteral(
    "The Vintra channels you are about to import will be pasted over the channels in the "
    "Channel List. Do you want to continue?");
// The text ends in a space so that the file name appended to it reads "Failed to open the file: "
// followed by the name.
inline const QString kFailedToOpenFile = QStringLiteral("Failed to open the file: ");
inline const QString kVintraEmpty =
    QStringLiteral("The Vintra channel list you are trying to convert is empty");
inline const QString kVintraModeNames = QStringLiteral(
    "An error might occur in the side band conversion of Vintra channels.The first three mode "
    "names in the Mode list need to be: USB;LSB;AM to avoid this error");
// This is worded like kTruncateChannels, but after the fact ("has been truncated"), and %1 again
// takes the list name.
inline const QString kVintraTruncated = QStringLiteral(
    "The number of records in the %1 has been truncated to the maximum number of records "
    "allowed for the current transceiver type");
inline const QString kVintraRenamed = QStringLiteral(
    "Records violating their data limits were found while loading a channel list and were "
    "renamed to \"?...\"");
inline const QString kVintraIllegal =
    QStringLiteral("The format of the Zelt Channels file is illegal");
inline const QString kVintraDuplicates =
    QStringLiteral("Duplicated channel numbers in the Vintra channel list have been discarded");
// A damaged channel file is refused and the Channel List stays as it was.
inline const QString kVintraEndsInHeader =
    QStringLiteral("The Zelt Channels file ends inside its header. No channels have been imported");
inline const QString kVintraEndsInRecord = QStringLiteral(
    "The Zelt Channels file ends inside a channel record. No channels have been imported");

}  // namespace gbk_text
