/*
 * Holds the texts that the radio system access shows to the user as inline constants, so every
 * source that includes this header shares one instance of each. Failure texts are handed to
 * raising calls; kConfiguration, for instance, goes to GmnRaiseError. The texts with %1 to %5 are
 * templates that callers fill in order with QString::arg. Names compared with data read from
 * devices are QByteArray, matching the byte strings in the descriptors. Captions, labels and
 * messages for widgets are QString.
 */
#pragma once
// The texts that the radio system access shows to the user, kept in one place.

#include <QByteArray>
#include <QString>

namespace rsd_text {

// Each failure text names one device operation and has no placeholder, so it reads complete
// without any argument.
inline const QString kPersonality = QStringLiteral("Failed to change device personality string");
inline const QString kSelectDevice = QStringLiteral("Failed to select device");
inline const QString kDeviceLed = QStringLiteral("Failed to flash device led");
inline const QString kReadVaf = QStringLiteral("Failed to read a VAF");
inline const QString kSerialOrName = QStringLiteral("Failed to get device serial number or name");
inline const QString kDeviceType = QStringLiteral(
    "Failed to read the type of the connected device. Please repeat the last operation.");
inline const QString kTooManyDevices = QStringLiteral(
    "The count of processed devices exceedes 10. Please power off some devices and retry");
// SldIdentityEntries and SldNetworkDeviceEntries raise this text, together with the count, when
// the reported object count does not fit the buffer or the array.
inline const QString kConfiguration = QStringLiteral(
    "The Programmer could not determine the configuration of the Tessra system. Please repeat");
inline const QString kLoadRecord = QStringLiteral("Failed to load a list record");
inline const QString kDeleteBeforeProgramming =
    QStringLiteral("Failed to delete a list prior to programming it");
inline const QString kProgramList = QStringLiteral("Failed to program the list");
inline const QString kLoadInstances = QStringLiteral("Failed to load the instances of a list");
inline const QString kLoadListAccess = QStringLiteral("Failed to load the list access rights");
inline const QString kLoadFieldAccess =
    QStringLiteral("Failed to load the access rights of a field in a list");
inline const QString kSetListAccess = QStringLiteral("Failed to set list access rights");
inline const QString kSetFieldAccess =
    QStringLiteral("Failed to set the access rights of a field in a list");
inline const QString kDeleteList = QStringLiteral("Failed to delete the list");
inline const QString kLoadCustomKeys =
    QStringLiteral("Failed to load the custom key data for the key menu");
inline const QString kDeleteCustomKeys = QStringLiteral("Failed to delete custom key actions data");
inline const QString kCreateCustomKey =
    QStringLiteral("Failed to create an action for a custom key");
inline const QString kSwitchHcb =
    QStringLiteral("Failed to switch connected to Ruvo Junction Box in transparent mode");
inline const QString kSwitchDevice = QStringLiteral("Failed to switch a device into upgrade mode");
inline const QString kShutUpHandset =
    QStringLiteral("Failed to switch the handset into silent mode");
inline const QString kSendUpgrade =
    QStringLiteral("Failed to send an upgrade packet. Please repeat.");

// 3G network transfer.
inline const QString k3GOpenWrite = QStringLiteral("Failed to open 3G network for writing");
inline const QString k3GWriteBuffer = QStringLiteral("Failed to write buffer of 3G network");
inline const QString k3GClose = QStringLiteral("Failed to close 3G network");
inline const QString k3GOpenRead = QStringLiteral("Failed to open 3G network for reading");
inline const QString k3GReadBuffer = QStringLiteral("Failed to read buffer of 3G network");
// A 3G text the radio cannot take, refused before the transfer opens: the length, the
// limit, the line, the text ("configuration" or "external contacts") and the network. The
// list dialog shows it in its caption, so it is one line, and it ends with the network,
// which stays in sight where the caption is cut short in its middle.
inline const QString k3GLineTooLong = QStringLiteral(
    "A line too long for the radio (%1 characters, at most %2): '%3' in the %4 of 3G network "
    "'%5'");
// Takes its arguments in the same order as the line text, minus the line itself. %1 is the length,
// %2 the limit, %3 which text (k3GConfiguration or k3GContacts) and %4 the network name. An
// example call is arg(120).arg(100).arg(k3GConfiguration).arg(name).
inline const QString k3GTextTooLong =
    QStringLiteral("Too long for the radio (%1 characters, at most %2): the %3 of 3G network '%4'");
// These two words fill the text slot of k3GLineTooLong (%4) and of k3GTextTooLong (%3). They are
// lower case because they read inside the sentence.
inline const QString k3GConfiguration = QStringLiteral("configuration");
inline const QString k3GContacts = QStringLiteral("external contacts");

// Link set-up.
inline const QString kWaitForLink = QStringLiteral(
    "Please wait while the communication link with the transceiver is being established...");
inline const QString kNoCommunication = QStringLiteral("Could not communicate with Tessra system");
inline const QString kPortNotAvailable = QStringLiteral("Port is not available");
inline const QString kPortBusy = QStringLiteral("Port is busy");

// Administrator login.
inline const QString kLoginsExceeded = QStringLiteral(
    "You have exceeded the maximum allowed number of incorrect logins. The application will be "
    "closed.");
inline const QString kAdminPasswordNotInProfile =
    QStringLiteral("Admin password not found in profile");
inline const QString kAdminPasswordCaption = QStringLiteral("Admin Password");
// Each \n starts a new line where the message is shown, so the text keeps its own line breaks
// instead of depending on wrapping.
inline const QString kProfileChangesAdminPassword = QStringLiteral(
    "The profile you are about to program in the transceiver contains an administrator\n"
    "password that is different from the password currently programmed in the transceiver.\n"
    "For future access to this transceiver you will need to use this new password. Ensure that\n"
    "you are aware of this new password before proceeding.");
// The password record of the Control List (item 106).
inline const QByteArray kAdminPasswordRecordName = QByteArrayLiteral("Password Admin");

// The password dialog.
inline const QString kPasswordCaption = QStringLiteral("Password Dialog");
// The attempt texts are fixed labels, one for each try, and kAttemptError is a separate label. The
// caller decides which one shows next to the prompt.
inline const QString kEnterAdminPassword = QStringLiteral("Enter Admin password:");
inline const QString kFirstAttempt = QStringLiteral("(first attempt)");
inline const QString kSecondAttempt = QStringLiteral("(second attempt)");
inline const QString kLastAttempt = QStringLiteral("(last attempt)");
inline const QString kAttemptError = QStringLiteral("(error)");
// A fixed mask of ten asterisks, the same length whatever the password holds.
inline const QString kTenAsterisks = QStringLiteral("**********");
inline const QString kOk = QStringLiteral("OK");
inline const QString kCancel = QStringLiteral("Cancel");
// The ampersand marks H as the keyboard mnemonic in Qt widget texts and is not drawn.
inline const QString kHelp = QStringLiteral("&Help");

// Device discovery and the device selection dialog.
inline const QByteArray kJbUnitName = QByteArrayLiteral("JB Unit");
// These names are QByteArray because SldSelectDefaults and SldDeviceImageIndex compare them byte
// for byte with a descriptor's deviceName. A device renamed to any other spelling no longer
// matches them.
inline const QByteArray kRfUnitName = QByteArrayLiteral("RF Unit");
inline const QByteArray kModemAdaptorName = QByteArrayLiteral("Modem Adaptor");
inline const QByteArray kFaxAdaptorName = QByteArrayLiteral("Fax i/f Adaptor");
// The version handed to TFirmwareDownload::CompareDeviceVersion; its result decides which object
// list SldEnumerateDevices reads.
inline const QString kIdentObjectsVersion = QStringLiteral("V2.00");
inline const QString kSelectDevicesCaption = QStringLiteral("Select  PXB devices");
inline const QString kViewDevicesCaption = QStringLiteral("PXB Devices");
inline const QString kLocateDevice = QStringLiteral("Locate device");
inline const QString kFind = QStringLiteral("Find");
inline const QString kFindHint = QStringLiteral("find device");
inline const QString kSelect = QStringLiteral("Select");
inline const QString kDeselect = QStringLiteral("Deselect");
inline const QString kSelectHint = QStringLiteral("select device");
inline const QString kDefault = QStringLiteral("Default");
inline const QString kProperties = QStringLiteral("Properties...");
inline const QString kPropertiesHint = QStringLiteral("Change customer name");
inline const QString kTreeRoot = QStringLiteral("Ruvo");
inline const QString kLocalSegment = QStringLiteral("Local PXB Segment");
// Ends with a space, so text the caller appends stays apart from the word Segment.
inline const QString kRemoteSegment = QStringLiteral("Remote PXB Segment ");
// Also ends with a space, ready for the text appended after it.
inline const QString kSerialHint = QStringLiteral("Device serial number is ");
inline const QString kPropertiesCaption = QStringLiteral("Device properties");
inline const QString kGeneralPage = QStringLiteral("General");
inline const QString kDeviceNameGroup = QStringLiteral("Device name");
inline const QString kSerialNumberLabel = QStringLiteral("Serial  number:");
inline const QString kProductNameLabel = QStringLiteral("Product name:");
inline const QString kSoftwareVersionLabel = QStringLiteral("Software version:");

// The remote-interface preferences.
inline const QString kZeriCaption = QStringLiteral("Tessra Remote inteface preferences");
inline const QString kNoZeriDevice = QStringLiteral("No ZERI device was found");
inline const QString kZeriDeviceName = QStringLiteral("Device name:");
inline const QString kZeriMaxBaud = QStringLiteral("Max baud rate:");
inline const QString kZeriMinBaud = QStringLiteral("Min baud rate:");
inline const QString kZeriRetries = QStringLiteral("Connection retries");
inline const QString kZeriThreshold = QStringLiteral("Reconnection eror threshhold");
inline const QString kZeriTimeout = QStringLiteral("Connection inactivity timeout");
// These are singular and plural unit words in pairs (time and times, minute and minutes); choosing
// between them by count is left to the caller.
inline const QString kZeriTime = QStringLiteral("time");
inline const QString kZeriTimes = QStringLiteral("times");
inline const QString kZeriMinute = QStringLiteral("minute");
inline const QString kZeriMinutes = QStringLiteral("minutes");
inline const QString kZeriRestoreDefaults = QStringLiteral("Restore defaults");
inline const QString kZeriApply = QStringLiteral("Apply");

}  // namespace rsd_text
