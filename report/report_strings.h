/*
 * Holds the fixed English texts of the User Profile Report as inline QString constants in one
 * namespace, grouped as page header and footer labels, Control List value texts, section titles
 * and column names. Being C++17 inline variables, each constant is a single object shared by every
 * translation unit that includes this header. They are built during static initialisation, before
 * main runs. The texts print exactly as stored, trailing spaces and runs of spaces included.
 */
#pragma once
// The texts of the "User Profile Report": page header and footer, the column headers of
// its sections and the value texts of the Control List.

#include <QString>

namespace qpr_text {

inline const QString kReportTitle = QStringLiteral("User Profile Report");
inline const QString kProfileNameLabel = QStringLiteral("User profile name:");
inline const QString kSystemTypeLabel = QStringLiteral("System type:");
inline const QString kDeviceLabel = QStringLiteral("Device:");
inline const QString kPageLabel = QStringLiteral("Page:");
// A plain word rather than a label, unlike the colon-ended texts above it.
inline const QString kUnnamed = QStringLiteral("unnamed");

// Control List value texts.
inline const QString kPasswordMask = QStringLiteral("******");
inline const QString kNoLimit = QStringLiteral("no limit");
inline const QString kVafPrefix = QStringLiteral("VAF = ");
// Exactly four entries in a fixed order, so any index used to pick one must stay within 0 to 3.
// None of these texts carries the VAF prefix of its own.
inline const QString kVafTexts[4] = {QStringLiteral("F Enabled"), QStringLiteral("F Disabled"),
                                     QStringLiteral("C Enabled"), QStringLiteral("C Disabled")};
// Unlike the VAF texts, the three sales option texts include their own "SO = " prefix.
inline const QString kSalesUndefined = QStringLiteral("SO = Undefined");
inline const QString kSalesOn = QStringLiteral("SO = On");
inline const QString kSalesOff = QStringLiteral("SO = Off");
// The Control List rows that are left out of the first RF unit's and the first junction
// box's sections.
inline const QString kNotSupported = QStringLiteral("not supported");

// Column headers: the title, then the columns left to right.
inline const QString kControlTitle = QStringLiteral("Control List");
// With kControlTitle above, these eleven titles follow the order of TQprHeaderCode's eleven codes,
// qhControl (21) to qhMacro (31).
inline const QString kChannelTitle = QStringLiteral("Channel List ");
inline const QString kNetworkTitle = QStringLiteral("Network List");
inline const QString kPhoneLinkTitle = QStringLiteral("Phone Links List ");
inline const QString kAddressTitle = QStringLiteral("Address List ");
inline const QString kKeypadTitle = QStringLiteral("Keypad List");
inline const QString kNetTitle = QStringLiteral("NET List");
inline const QString kModeTitle = QStringLiteral("Mode List");
inline const QString kNetworkChannelTitle = QStringLiteral("Network Channel List");
inline const QString kNetMemberTitle = QStringLiteral("NET Member List");
inline const QString kMacroTitle = QStringLiteral("Macro List");

// Column names. Units are part of the text in square brackets, such as kHz for Tx and Rx, sec for
// the detect time and preamble, and hr for the sounding interval.
inline const QString kAccessRights = QStringLiteral("Access Rights");
inline const QString kParameterName = QStringLiteral("Parameter Name");
inline const QString kParameterValue = QStringLiteral("Parameter Value");
inline const QString kChannelName = QStringLiteral("Channel Name");
inline const QString kTxKHz = QStringLiteral("Tx [kHz]");
inline const QString kRxKHz = QStringLiteral("Rx [kHz]");
inline const QString kAllowedModes = QStringLiteral("Allowed Modes");
inline const QString kNetworkName = QStringLiteral("Network Name");
inline const QString kCallSystem = QStringLiteral("Call System");
// Its inner runs of spaces are part of the text and print as stored.
inline const QString kCallDetectTime = QStringLiteral("Call Detect    Time    [sec]");
inline const QString kSoundingInterval = QStringLiteral("Sounding Interval   [hr]");
inline const QString kPrivacyMode = QStringLiteral("Privacy Mode");
inline const QString kPrivacyPassword = QStringLiteral("Privacy Password");
inline const QString kPreamble = QStringLiteral("Preamble   [sec]");
inline const QString kPhoneLinkName = QStringLiteral("Phone Link Name");
inline const QString kCallAddress = QStringLiteral("Call Address");
inline const QString kStationName = QStringLiteral("Station Name");
inline const QString kCallType = QStringLiteral("Call Type");
inline const QString kMessage = QStringLiteral("Message");
inline const QString kKeyName = QStringLiteral("Key Name");
inline const QString kUpperCase = QStringLiteral("Upper Case Characters ");
inline const QString kLowerCase = QStringLiteral("Lower Case Characters ");
inline const QString kDigits = QStringLiteral("Digits");
inline const QString kNetName = QStringLiteral("NET Name");
inline const QString kNetAddr = QStringLiteral("NET Addr");
inline const QString kNetwName = QStringLiteral("Netw Name");
inline const QString kOutgoingCalls = QStringLiteral("Outgoing Calls");
inline const QString kIncomingCalls = QStringLiteral("Incoming Calls");
inline const QString kLink = QStringLiteral("Link");
inline const QString kResponse = QStringLiteral("Response");
inline const QString kTuneTime = QStringLiteral("Tune Time");
inline const QString kLqa = QStringLiteral("LQA");
inline const QString kSlotWidth = QStringLiteral("Slot Width");
inline const QString kModeName = QStringLiteral("Mode Name");
inline const QString kSideband = QStringLiteral("Sideband");
inline const QString kIfWidth = QStringLiteral("IF Width");
inline const QString kIfCentre = QStringLiteral("IF Centre");
inline const QString kMode = QStringLiteral("Mode");
inline const QString kMemberAddress = QStringLiteral("Member Address");
// %1 is a QString::arg placeholder, so kMacro.arg(3) gives "Macro 3". Printed without arg, it
// shows "%1" literally.
inline const QString kMacro = QStringLiteral("Macro %1");

}  // namespace qpr_text
