/*
 * Inline QString constants give every file that includes this header one shared object per text.
 * Callers complete the "%1" forms with QString::arg, and several messages are built by joining two
 * constants, such as one ending in a blank line followed by a second text, or a prompt followed by
 * an example.
 */
#pragma once
// The texts of the 3G ALE network part that reach the user: the wizard's pages, the
// messages of its grids and checks, the Address List update report and the export.
// Kept here, in one place, as the program shows them. A "%1"... is filled in with
// QString::arg; "\r\n" is a line break.

#include <QString>

namespace net3g_text {

// ---- captions
inline const QString kError = QStringLiteral("Error");
// kError above is the caption fail() in the checks puts on its error boxes; these two are the
// other captions.
inline const QString kWarning = QStringLiteral("Warning");
inline const QString kConfirmation = QStringLiteral("Confirmation");

// ---- the wizard frame
inline const QString kWizardCaption = QStringLiteral("3G Network Configuration");
// Button texts of the wizard frame.
inline const QString kNext = QStringLiteral("Next");
inline const QString kBack = QStringLiteral("Back");
inline const QString kCancel = QStringLiteral("Cancel");
inline const QString kFinish = QStringLiteral("Finish");
// Caption of the button on the members and groups pages that starts the Address List copy.
inline const QString kUpdateAddressList = QStringLiteral("Update Address List");
// The doubled "\r\n" leaves a blank line between the warning and the question.
inline const QString kDiscardChanges =
    QStringLiteral("This will discard any changes.\r\n\r\nAre you sure?");

// ---- page 1: link protection
inline const QString kStep1Title = QStringLiteral("3G Network Configuration");
// Introductory text of the first page, naming the data applications the export serves.
inline const QString kStep1Text = QStringLiteral(
    "This wizard allows you to configure the parameters for a 3G ALE radio network, including "
    "configuration and file export for use with the Halvern Velora data applications: "
    "VeloraChat and VeloraNet.");
// Field labels of the first page; each ends with a colon, as shown beside its control.
inline const QString kLinkProtectionMode = QStringLiteral("Link Protection Mode:");
inline const QString kLinkProtectionKey = QStringLiteral("Link Protection Key:");
inline const QString kAdvancedParameters = QStringLiteral("Advanced Parameters");
inline const QString kNetworkAddress = QStringLiteral("Network Address:");
inline const QString kSynchronisationMode = QStringLiteral("Synchronisation Mode:");
inline const QString kTuneTime = QStringLiteral("Tune Time:");
inline const QString kCallsFromUnknown = QStringLiteral("Calls from Unknown:");
inline const QString kCallsToUnknown = QStringLiteral("Calls to Unknown:");
// The link-protection mode that keeps the key.
inline const QString kUseAddressAndKey = QStringLiteral("Use network address and key");
// The synchronisation mode without a time-of-day master.
inline const QString kAlwaysAsynchronous = QStringLiteral("Always asynchronous");

// ---- page 2: data applications
inline const QString kHVTitle = QStringLiteral("Halvern Velora Data Applications Configuration");
// Introductory text of the data-applications page.
inline const QString kHVText = QStringLiteral(
    "The Halvern Velora data applications provide chat, file transfer, SMS and email "
    "communications between HF stations and an external network when a VeloraNet gateway is "
    "used.");
inline const QString kVeloraSoftware = QStringLiteral("Halvern Velora Software");
// Labels of the message limits on the data-applications page.
inline const QString kMaximumMessageSize = QStringLiteral("Maximum Message Size:");
inline const QString kMessageValidityDuration = QStringLiteral("Message Validity Duration:");
inline const QString kVeloraNetConfiguration = QStringLiteral("VeloraNet Configuration");
inline const QString kGatewayChatOnly = QStringLiteral("Radio network with VeloraChat only");
// The gateway choices of the data-applications page.
inline const QString kGatewayEmailAndSms =
    QStringLiteral("Radio network with VeloraNet email and SMS gateway");
inline const QString kGatewayEmail = QStringLiteral("Radio network with VeloraNet email gateway");
inline const QString kGatewaySms = QStringLiteral("Radio network with VeloraNet SMS gateway");

// ---- page 3: members
inline const QString kMembersTitle = QStringLiteral("Network Members");
// Each page title names its page and the text beneath it says what to enter.
inline const QString kMembersText = QStringLiteral(
    "Enter the address and name of each member of the network. One member must be chosen as "
    "the time of day (TOD) master and is used by members to synchronise their clocks. The time "
    "of day master is ignored if the synchronisation mode is set to 'Always asynchronous'.");

// ---- page 4: groups
inline const QString kGroupsTitle = QStringLiteral("Groups");
inline const QString kGroupsText = QStringLiteral(
    "Groups allow a number of network members to be called using a single address and "
    "name.\r\n\r\nEnter the address and name for each group and the network members included "
    "in the group.");

// ---- page 5: gateway
inline const QString kGatewayTitle = QStringLiteral("Halvern VeloraNet Gateway Configuration");
inline const QString kGatewayText = QStringLiteral(
    "The VeloraNet gateway provides a connection to external email servers and mobile phone "
    "networks.");
inline const QString kGatewayGroup = QStringLiteral("Halvern VeloraNet");
// Both this hint and kSelectGateway ask for a member as gateway; a gateway address that matches no
// member is reported with kGatewayInvalid instead.
inline const QString kGatewayHint =
    QStringLiteral("Select a network member as the VeloraNet gateway.");
inline const QString kNetworkMember = QStringLiteral("Network Member:");
// The trailing space is part of the text as shown.
inline const QString kEmailGroup = QStringLiteral("Email ");
inline const QString kDomainName = QStringLiteral("Domain Name:");
inline const QString kDomainHint =
    QStringLiteral("A contact on the radio network will have the following email address:");
inline const QString kExampleName = QStringLiteral("<Name>");
inline const QString kExampleDomain = QStringLiteral("<Domain Name>");
// The example domain of the two domain messages.
inline const QString kDomainExample = QStringLiteral("'mail.example.com'");
inline const QString kSelectGateway =
    QStringLiteral("You must select a network member as the VeloraNet gateway");
// Net3GDomainError appends kDomainExample to this text and to kDomainInvalid, which is why both
// end where the example begins.
inline const QString kDomainMissing =
    QStringLiteral("An email domain name must be specified, for example ");
// %1 takes kNet3GMaxDomainLength.
inline const QString kDomainTooLong =
    QStringLiteral("The email gateway domain name has more than %1 characters");
inline const QString kDomainInvalid = QStringLiteral(
    "The domain name is not valid.\r\n\r\nIt cannot contain characters other than letters, "
    "numbers and the special characters '.' and '-'. For example, the following domain name is "
    "valid: ");

// ---- page 6: external contacts
inline const QString kContactsTitle = QStringLiteral("External Contacts");
inline const QString kContactsText =
    QStringLiteral("Specify the email and SMS contacts, external to the radio network.");
inline const QString kContactsRemoved =
    QStringLiteral("Contacts with no email address or mobile phone number will be removed.");

// ---- grid columns
inline const QString kColTodMaster = QStringLiteral("TOD Master");
// Grid column headers; the checks find cells by column index, not by these texts.
inline const QString kColAddress = QStringLiteral("Address");
inline const QString kColName = QStringLiteral("Name");
inline const QString kColMembers = QStringLiteral("Members");
inline const QString kColEmail = QStringLiteral("Email Address");
inline const QString kColMobile = QStringLiteral("Mobile Phone Number");

// ---- grid rules
inline const QString kAddressNotNumber =
    QStringLiteral("Address '%1' is not valid.\r\n\r\nAn address must be a number");
// ValidateAddress fills it as (kWordAddress, cell text, "0", kNet3GMaxAddress), giving "Address
// 1234567890 is outside the range 0 to" followed by the limit.
inline const QString kOutsideRange = QStringLiteral("%1 %2 is outside the range %3 to %4");
// Used when another row of the same grid holds the same number, so "07" and "7" clash.
inline const QString kAddressNotUnique = QStringLiteral("Address '%1' is not unique");
// Used when a group's address equals the number of a member's address.
inline const QString kGroupAddressNotUnique = QStringLiteral(
    "Address '%1' is not unique.\r\n\r\nAddresses must be unique across all network members and "
    "groups");
// CheckNameLength gives this for any empty name, member or contact alike.
inline const QString kMemberNameMissing = QStringLiteral("A member name must be specified");
// ValidateName fills it as (kWordName, name, "3", limit); an empty group name gets this rather
// than kMemberNameMissing.
inline const QString kLengthOutsideRange =
    QStringLiteral("%1 %2 has a length outside the range %3 to %4");
// The grid's name tests compare exactly, so names differing only in case pass them.
inline const QString kMemberNameNotUnique = QStringLiteral("Member name '%1' is not unique");
inline const QString kGroupNameNotUnique = QStringLiteral("Group name '%1' is not unique");
// Shown when a group's members cell is blank after trimming.
inline const QString kMemberListEmpty = QStringLiteral("Member list cannot be empty");
inline const QString kContactNameNotUnique = QStringLiteral("Contact name '%1' is not unique");
// Both also serve the whole-network contact check, which quotes the decoded stored value.
inline const QString kEmailInvalid = QStringLiteral("The email address '%1' is not valid");
inline const QString kMobileInvalid = QStringLiteral(
    "The mobile number '%1' is not valid.\r\n\r\nThis number may start with a '+' symbol but, "
    "otherwise, cannot contain characters other than numbers and spaces");
// Joined after kMemberNameInvalid, whose blank line separates the two; %1 takes
// kNet3GVeloraNameLength.
inline const QString kNameLongForVelora = QStringLiteral(
    "You cannot use Halvern Velora data applications if the network contains any members with "
    "a name longer than %1 characters");
// Words put into kOutsideRange and kLengthOutsideRange.
inline const QString kWordAddress = QStringLiteral("Address");
inline const QString kWordName = QStringLiteral("Name");

// ---- whole-network checks
inline const QString kGatewayNeedsMember = QStringLiteral(
    "You must specify at least one network member to use with the Halvern VeloraNet gateway.");
inline const QString kMemberNameInvalid =
    QStringLiteral("The member name '%1' is not valid.\r\n\r\n");
// %1 of each count message takes the matching maximum constant.
inline const QString kTooManyMembers =
    QStringLiteral("The number of member entries cannot exceed %1");
// Contact and member names are compared case-folded for this message, so "Bob" and "bob" clash.
inline const QString kContactClashesWithMember = QStringLiteral(
    "Contact name '%1' is not unique.\r\n\r\nNames must be unique across all network members "
    "and external contacts");
// Shown when no member line carries the network's gateway address.
inline const QString kGatewayInvalid = QStringLiteral("The VeloraNet gateway is invalid");
inline const QString kTooManyContacts =
    QStringLiteral("The number of external contact entries cannot exceed %1");

// ---- what the radio takes of the 3G texts (a line of at most 100 characters)
// "%1" names the value, "%2" is kOneCharacter or kCharacters, "%3" the most it may have.
inline const QString kTooLongForRadio =
    QStringLiteral("%1 is %2 too long for the radio: it may have at most %3 characters.");
// characters() picks between these by count: 1 gives "1 character", 5 gives "5 characters"; either
// fills %2 of kTooLongForRadio or %3 of kTextTooLongForRadio.
inline const QString kOneCharacter = QStringLiteral("1 character");
inline const QString kCharacters = QStringLiteral("%1 characters");
// Subjects for %1 of kTooLongForRadio, chosen by which value overflows; the contact ones take the
// contact's name.
inline const QString kWhatDomain = QStringLiteral("The email gateway domain name");
inline const QString kWhatContactEmail = QStringLiteral("The email address of contact '%1'");
inline const QString kWhatContactMobile = QStringLiteral("The mobile number of contact '%1'");
// Used when both email and mobile are set; the email's room then excludes the mobile number's
// length.
inline const QString kWhatContactEmailWithMobile =
    QStringLiteral("The email address of contact '%1' (with its mobile number)");
// keyedValue maps configuration keys to these: NetworkName, Configname, GatewayAddress and SelfId
// quote the value, LPKey names none, and any other key falls back to kWhatLine with "key: value".
inline const QString kWhatNetworkName = QStringLiteral("The network name '%1'");
inline const QString kWhatLinkProtectionKey = QStringLiteral("The link protection key");
inline const QString kWhatConfigName = QStringLiteral("The configuration name '%1'");
inline const QString kWhatGatewayAddress = QStringLiteral("The gateway address '%1'");
inline const QString kWhatSelfAddress = QStringLiteral("The self address '%1'");
// Member and group lines are named whole, quoted up to 60 characters plus an ellipsis.
inline const QString kWhatMemberLine = QStringLiteral("The member line '%1'");
inline const QString kWhatGroupLine = QStringLiteral("The group line '%1'");
inline const QString kWhatLine = QStringLiteral("The line '%1'");
// A whole text: "%1" kWhatConfiguration or kWhatContacts, "%2" the network, "%3" as above.
inline const QString kTextTooLongForRadio = QStringLiteral(
    "The 3G %1 text of network '%2' is %3 too long for the radio: it may have at most %4 "
    "characters.");
// Fills %1 of kTextTooLongForRadio, whose %4 is kNet3GMaxTextLength; a block 5 bytes over reads
// "... is 5 characters too long for the radio ...".
inline const QString kWhatConfiguration = QStringLiteral("configuration");
inline const QString kWhatContacts = QStringLiteral("external contacts");

// ---- Address List update
inline const QString kAddressListUpdates = QStringLiteral("Address List Updates");
// The ampersand marks the button's keyboard mnemonic under Qt's convention.
inline const QString kOkButton = QStringLiteral("&OK");
// %1 takes the entry's address decoded as Latin-1; one such line is added per refused entry.
inline const QString kNotCopied = QStringLiteral("Address %1 not copied");
// %1 takes the number of records appended or rewritten.
inline const QString kEntriesCopied = QStringLiteral("%1 entries copied (or merged)");
inline const QString kNoEntriesCopied = QStringLiteral("No entries copied");
// Appended as the last line whenever the record count has reached the limit when the copy ends.
inline const QString kNoMoreAddresses = QStringLiteral("No more Address List entries allowed");

// ---- export
inline const QString kExportFilter =
    QStringLiteral("Halvern Velora software files (*.rte)|*.rte|Any file(*.*)|*.*");
// kExportFilter above pairs each description with its pattern, separated by '|'.
inline const QString kExportExtension = QStringLiteral(".rte");
// %1 is the rejected file name.
inline const QString kFileNameInvalid = QStringLiteral(
    "The file name '%1' is not valid.\r\n\r\nThis file name cannot contain characters other than "
    "numbers, letters and the special characters '_', '.', '~', '$', '#'");
inline const QString kWordFileName = QStringLiteral("File name");
// A stored index that none of the export's tables has (a damaged profile file).
inline const QString kIndexOutOfRange = QStringLiteral(
    "The %1 index %2 of the 3G network '%3' is not valid.\r\n\r\nOpen the 3G wizard and choose "
    "the %1 again.");
// These fill %1 of kIndexOutOfRange, which uses %1 twice; %2 there is the stored index and %3 the
// network.
inline const QString kWordMessageSize = QStringLiteral("maximum message size");
inline const QString kWordMessageDuration = QStringLiteral("message validity duration");
// %1 is the file name, shown in quotes.
inline const QString kExportWriteFailed =
    QStringLiteral("The configuration file \"%1\" could not be written.\r\n\r\n%2");

// ---- the Network List window's 3G footer and checks
inline const QString kFooterHeader = QStringLiteral("Configuration of 3G network:");
inline const QString kOpenWizard = QStringLiteral("Open Wizard");
inline const QString kSelfAddressLabel = QStringLiteral("Halvern Velora network self address:");
inline const QString kConfigurationFileLabel =
    QStringLiteral("Halvern Velora configuration  file:");
inline const QString kExport = QStringLiteral("Export");
// An entry of the self-address list: the member's name and address.
inline const QString kSelfAddressEntry = QStringLiteral("%1(%2)");
// %1 is the channel's name.
inline const QString kChannelNeeds3GMode =
    QStringLiteral("Channel '%1' requires a wideband or 3k mode");
inline const QString kInvalid3GModes =
    QStringLiteral("There are 3G ALE networks that have invalid 3G modes.");

// ---- schema validation
inline const QString kSchemaMissing = QStringLiteral("The XML schema %1 is not available.");
// %1 names the schema in both messages; %2 carries why it cannot be used.
inline const QString kSchemaInvalid = QStringLiteral("The XML schema %1 cannot be used: %2");
inline const QString kDocumentInvalid = QStringLiteral("The document is not valid XML: %1");

}  // namespace net3g_text
