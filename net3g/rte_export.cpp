/*
 * Turns one 3G network from the profile into an XML configuration document and writes it to a file
 * the user picks. WneExportConfiguration drives the whole run. It finds the network and proposes a
 * name, then gets the path from WneChooseExportFile and checks the base name. It stores the
 * configuration name and network alias back into the network, builds the text with BuildRteXml,
 * validates it against the schema resource, and only then writes it atomically. BuildRteXml builds
 * its lines through Lines and escapes model texts with attribute. It turns stored indexes into
 * days and kilobytes through tableValue, which throws on an index outside its table.
 */
#include "net3g/rte_export.h"

#include <QDir>
#include <QFileInfo>

#include "net3g/net3g_strings.h"
#include "net3g/network_lines.h"
#include "net3g/xml_validation.h"
#include "profile/atomic_file.h"
#include "profile/errors.h"
#include "profile/main_window_hooks.h"
#include "profile/name_crc.h"
#include "profile/networks_3g.h"
#include "profile/prompts.h"
#include "profile/settings.h"
#include "profile/text.h"
#include "profile/trace_log.h"

using namespace net3g_text;

namespace {

// Written as configuration_version in the configuration_identification element of every document.
constexpr int kConfigurationVersion = 8;
// Upper limit, in characters, on the filtered base file name, which also becomes the configuration
// name.
constexpr int kMaxConfigurationName = 80;
// Counts only the name characters kept in the alias, so an alias has at most 15 characters with
// the four CRC digits.
constexpr int kAliasCharacters = 11;
// Message storage duration in days by MsgDurationIndex, maximum message size in KB by
// MaxMsgSizeIndex.
constexpr int kDurationDays[] = {1, 7, 14, 30, 180, 365};
constexpr int kMessageSizeKb[] = {5, 10, 20, 50, 100, 200, 500};

// ASCII-only test shared by WneExportFileNameFrom and WneCheckExportFileName; any other byte,
// including every byte above 127, fails.
bool fileNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '~' || c == '$' || c == '#';
}

// Unlike file names, alias characters include '?' and '@' but not '_', '.', '~', '$' or '#'.
bool aliasCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '?' || c == '@' || (c >= 'A' && c <= 'Z') ||
           (c >= 'a' && c <= 'z');
}

// Used only when emailDomain has to derive a domain from the network name.
bool domainCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-';
}

// A model text (Windows-1252 bytes) as an attribute value: UTF-8 with the characters that
// would end or break the value escaped.
QByteArray attribute(const QByteArray& bytes) {
    // The bytes are decoded first, so a byte above 127 becomes one Unicode character and leaves as
    // its multi-byte UTF-8 sequence, never as the raw byte.
    const QString text = ruvo::cp1252ToString(bytes);
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // Only these four are escaped; an apostrophe passes through because every value is written
        // inside double quotes.
        switch (c.unicode()) {
            case '&':
                out += QStringLiteral("&amp;");
                break;
            case '<':
                out += QStringLiteral("&lt;");
                break;
            case '>':
                out += QStringLiteral("&gt;");
                break;
            case '"':
                out += QStringLiteral("&quot;");
                break;
            default:
                out += c;
        }
    }
    return out.toUtf8();
}

// One table value by a stored index; a damaged profile can hold any number.
template <size_t N>
int tableValue(const int (&table)[N], int index, const QString& what, const T3GNetwork& network) {
    // For example, MsgDurationIndex 6 fails here because the duration table has six entries,
    // indexes 0 to 5; the error names the field, the index and the network.
    if (index < 0 || index >= static_cast<int>(N)) {
        GmnLog(kLogWarning,
               QStringLiteral("3G export: %1 index %2 out of range").arg(what).arg(index));
        throw RuvoGeneralError(
            kIndexOutOfRange.arg(what, QString::number(index), ruvo::cp1252ToString(network.Name)));
    }
    return table[index];
}

// The document's lines, each indented by its depth in tabs and ended by CR LF.
class Lines {
  public:
    // Depth 3 gives three tab characters, then the line, then CR LF.
    void add(int depth, const QByteArray& line) {
        text_.append(depth, '\t');
        text_ += line;
        text_ += "\r\n";
    }
    QByteArray text() const { return text_; }

  private:
    QByteArray text_;
};

QByteArray number(qint64 value) {
    return QByteArray::number(value);
}

QByteArray emailDomain(const T3GNetwork& network) {
    // Gateway types 1 and 2 use the entered email gateway domain, escaped; every other type
    // derives the domain from the network name.
    if (network.GatewayType == 1 || network.GatewayType == 2)
        return attribute(network.EmailGatewayDomain);
    QByteArray domain;
    for (char c : network.Name)
        if (domainCharacter(c)) domain += c;
    // A name "My Net!" gives "MyNet.net"; a name with none of the kept characters gives
    // "network.net". The derived text needs no escaping, because no kept character is one of the
    // four that attribute escapes.
    return domain.isEmpty() ? QByteArray("network.net") : domain + ".net";
}

}  // namespace

// Characters are dropped, not replaced, and order is kept: "Net 1/A" becomes "Net1A".
QByteArray WneExportFileNameFrom(const QByteArray& text) {
    QByteArray out;
    for (char c : text)
        if (fileNameCharacter(c)) out += c;
    return out;
}

bool WneCheckExportFileName(const QString& name) {
    for (QChar c : name) {
        // Any character at or above 128 fails outright; the first failing character shows the
        // message once and ends the check.
        if (c.unicode() < 128 && fileNameCharacter(static_cast<char>(c.unicode()))) continue;
        RuvoPrompts().messageBox(kFileNameInvalid.arg(name), kError, MsgIcon::Error, mbOK);
        return false;
    }
    return true;
}

QString WneChooseExportFile(const QString& proposedName) {
    const QString last = RuvoOptions().CurrentExportRteFile;
    // Starts in the folder of the last exported file, or in the Profiles folder under the
    // application data folder on first use.
    const QString folder = last.isEmpty() ? OptGetAppDataDir() + QStringLiteral("/Profiles")
                                          : QFileInfo(last).absolutePath();
    QString file = RuvoPrompts().saveFileName(QString(), kExportFilter, folder,
                                              proposedName + kExportExtension);
    // Cancelling returns empty and leaves CurrentExportRteFile unchanged.
    if (file.isEmpty()) return QString();
    // The extension must be exactly ".rte": "x.RTE" becomes "x.RTE.rte".
    const QString suffix = QFileInfo(file).suffix();
    // suffix() is the text after the last dot and the comparison is case-sensitive, so "x" becomes
    // "x.rte" and "x.rte" is kept.
    if (suffix.isEmpty() || QLatin1Char('.') + suffix != kExportExtension) file += kExportExtension;
    RuvoOptions().CurrentExportRteFile = file;
    return file;
}

QByteArray Wne3GNetworkAlias(const QByteArray& networkName) {
    QByteArray alias;
    for (char c : networkName) {
        // The limit counts kept characters only, so skipped characters do not use up any of the
        // 11.
        if (alias.size() == kAliasCharacters) break;
        if (aliasCharacter(c)) alias += c;
    }
    // The CRC is written in hexadecimal, padded on the left and upper-cased: a CRC of 0x3a gives
    // "3a", then "003a", then "003A".
    return alias.toUpper() +
           QByteArray::number(Rsd3GNameCrc(networkName), 16).rightJustified(4, '0').toUpper();
}

QByteArray BuildRteXml(const T3GNetwork& network, const QByteArray& configurationName) {
    // Both lookups run before any output is built, so a bad index throws before building anything;
    // WneExportConfiguration catches the exception and shows its message.
    const int days =
        tableValue(kDurationDays, network.MsgDurationIndex, kWordMessageDuration, network);
    const int kb = tableValue(kMessageSizeKb, network.MaxMsgSizeIndex, kWordMessageSize, network);

    QList<T3GMemberLine> members;
    members.reserve(network.Members.size());
    for (const QByteArray& line : network.Members) members << Net3GMemberOf(line);
    // Index of the first member whose address equals GatewayAddress, searched only when
    // GatewayType is not 0. When it stays -1, the gateway section is left out and every member
    // gets permission level 5.
    int gateway = -1;
    if (network.GatewayType != 0)
        for (int i = 0; i < members.size() && gateway < 0; ++i)
            if (members[i].address == network.GatewayAddress) gateway = i;

    Lines x;
    x.add(0, R"(<?xml version="1.0" encoding="utf-8"?>)");
    x.add(0, "<network_configuration>");
    x.add(1, R"(<configuration_identification configuration_name=")" +
                 attribute(configurationName) + R"(" configuration_version=")" +
                 number(kConfigurationVersion) + R"(" configuration_source="halvern"/>)");
    x.add(1, "<radio_vt9_configuration>");
    x.add(2, "<radio_arcs_configuration>");
    x.add(3, R"(<radio_arcs_network_data network_alias=")" + attribute(network.NetworkAlias) +
                 R"(" network_address=")" + number(network.NetworkAddress) + R"("/>)");
    x.add(2, "</radio_arcs_configuration>");
    x.add(2, "<radio_address_book>");
    x.add(3, "<radio_address_book_entries>");
    // Entries follow the order of the network's member lines; both address and callsign are
    // escaped.
    for (const T3GMemberLine& m : members)
        x.add(4, R"(<radio_address_book_entry node_address=")" + attribute(m.address) +
                     R"(" node_callsign=")" + attribute(m.name) + R"("/>)");
    x.add(3, "</radio_address_book_entries>");
    x.add(2, "</radio_address_book>");
    x.add(1, "</radio_vt9_configuration>");
    x.add(1, "<quillet_configuration>");
    x.add(2, "<quillet_end_node_configuration>");
    x.add(3, "<address_book>");
    // Same member order as the radio address book; the member at the gateway index gets permission
    // level 4, all others 5.
    for (int i = 0; i < members.size(); ++i)
        x.add(4, R"(<quillet_entry node_callsign=")" + attribute(members[i].name) +
                     R"(" permission_level=")" + number(i == gateway ? 4 : 5) + R"("/>)");
    x.add(3, "</address_book>");
    x.add(3, R"(<messaging_settings message_storage_duration_days=")" + number(days) +
                 R"(" maximum_message_size_kb=")" + number(kb) +
                 R"(" message_retry_duration_days="1"/>)");
    x.add(2, "</quillet_end_node_configuration>");
    if (gateway >= 0) {
        x.add(2, "<quillet_gateway_configuration>");
        const QByteArray address = attribute(members[gateway].address);
        QByteArray addresses;
        // Type 1 writes both attributes, type 2 only the email one and type 3 only the SMS one;
        // each holds the gateway member's address.
        if (network.GatewayType == 1 || network.GatewayType == 2)
            addresses += R"( email_gateway_node_address=")" + address + '"';
        if (network.GatewayType == 1 || network.GatewayType == 3)
            addresses += R"( sms_gateway_node_address=")" + address + '"';
        x.add(3, "<gateway_addresses" + addresses + "/>");
        // Contacts are written only inside the gateway section and only when there are any; an
        // empty email or mobile is left out rather than written as an empty attribute.
        if (!network.ExternalContacts.isEmpty()) {
            x.add(3, "<gateway_contacts>");
            for (const QByteArray& line : network.ExternalContacts) {
                const T3GContactLine c = Net3GContactOf(line);
                QByteArray attributes;
                if (!c.email.isEmpty())
                    attributes += R"( email_address=")" + attribute(c.email) + '"';
                if (!c.mobile.isEmpty())
                    attributes += R"( phone_number=")" + attribute(c.mobile) + '"';
                x.add(4,
                      R"(<contact contact_name=")" + attribute(c.name) + '"' + attributes + "/>");
            }
            x.add(3, "</gateway_contacts>");
        }
        x.add(2, "</quillet_gateway_configuration>");
    }
    x.add(1, "</quillet_configuration>");
    x.add(1, "<gateway_specific_configuration>");
    // Written in every document, with or without a gateway.
    x.add(2, R"(<email_gateway_parameters email_domain=")" + emailDomain(network) + R"("/>)");
    x.add(1, "</gateway_specific_configuration>");
    x.add(0, "</network_configuration>");
    return x.text();
}

void WneExportConfiguration(const QByteArray& networkName) {
    // Returns silently when there is no current network list or no network of that name.
    T3GNetwork* network = Current3GNetworks ? Current3GNetworks->Find(networkName) : nullptr;
    if (!network) return;
    const QByteArray defaultName = WneExportFileNameFrom(network->Name);
    // A stored ConfigName replaces the name derived from the network name as the dialog's
    // proposal.
    const QByteArray proposed = network->ConfigName.isEmpty() ? defaultName : network->ConfigName;
    const QString file = WneChooseExportFile(QString::fromLatin1(proposed));
    if (file.isEmpty()) return;

    // completeBaseName drops only the last suffix: "a.b.rte" gives "a.b", which becomes the
    // configuration name.
    const QString chosenBase = QFileInfo(file).completeBaseName();
    if (!WneCheckExportFileName(chosenBase)) return;
    const QByteArray base = WneExportFileNameFrom(chosenBase.toLatin1());
    // A file named ".rte" gives an empty base and passes the character check, but is rejected
    // here, as is a base longer than 80, before the profile is touched.
    if (base.isEmpty() || base.size() > kMaxConfigurationName) {
        RuvoPrompts().messageBox(
            kLengthOutsideRange.arg(kWordFileName, QString::fromLatin1(base), QStringLiteral("1"),
                                    QString::number(kMaxConfigurationName)),
            kError, MsgIcon::Error, mbOK);
        return;
    }
    // The configuration keeps the name only when it is not the one made from the network's
    // name; the profile changes only when what it keeps changes.
    const QByteArray stored = base == defaultName ? QByteArray() : base;
    if (stored != network->ConfigName) MainSetModified(true);
    network->ConfigName = stored;
    // The alias is recomputed from the name on every export, before BuildRteXml reads it. This
    // change and the one to ConfigName remain even when building, validation or writing fails
    // below.
    network->NetworkAlias = Wne3GNetworkAlias(network->Name);

    QByteArray document;
    try {
        document = BuildRteXml(*network, base);
    } catch (const RuvoException& e) {
        RuvoPrompts().messageBox(e.message(), kError, MsgIcon::Error, mbOK);
        return;
    }
    QString reason;
    // A document that fails the schema is logged, its reason is shown, and no file is created or
    // replaced.
    if (!ValidateXmlAgainstResource(document, kNet3GSchemaResource, reason)) {
        GmnLog(kLogWarning,
               QStringLiteral("3G export: %1 not written, the document is not valid: %2")
                   .arg(file, reason));
        RuvoPrompts().messageBox(reason, kWarning, MsgIcon::Warning, mbOK);
        return;
    }
    try {
        // Write failures are logged and shown with the path in native separators.
        RuvoWriteFileAtomically(file, document);
    } catch (const RuvoException& e) {
        GmnLog(kLogError, QStringLiteral("3G export: %1 not written: %2").arg(file, e.message()));
        RuvoPrompts().messageBox(
            kExportWriteFailed.arg(QDir::toNativeSeparators(file), e.message()), kError,
            MsgIcon::Error, mbOK);
        return;
    }
    GmnLog(kLogInfo, QStringLiteral("3G export: %1 written").arg(file));
}
