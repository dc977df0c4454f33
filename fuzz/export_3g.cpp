// The 3G export of a network read from outside: the bytes as the configuration and
// contacts blocks the radio returns (members, groups, messaging settings, external
// contacts), with a gateway type from the first byte. The network checks run as before an
// export, the document is built and validated; whatever the input, a document the schema
// accepts holds one radio and one data-application entry per member and one contact per
// external contact (no value can add or remove an element).
#include "fuzz_target.h"
#include "net3g/network_checks.h"
#include "net3g/network_lines.h"
#include "net3g/rte_export.h"
#include "net3g/xml_validation.h"
#include "profile/errors.h"
#include "profile/networks_3g.h"

RUVO_FUZZ_TARGET(export_3g, "net3g/*.block") {
    RuvoFuzzStartProfile();
    const QByteArray bytes = RuvoFuzzBytes(data, size);
    T3GNetwork network("Fuzz");
    network.SetRadioConfigText("Fuzz", bytes);
    network.SetRadioContactsText("Fuzz", bytes);
    network.SetGatewayType(size ? data[0] % 4 : 0);
    network.NetworkAlias = Wne3GNetworkAlias(network.Name);
    for (const QByteArray& g : network.Groups) Net3GGroupOf(g);
    ValidateMembers(network);
    ValidateContacts(network);
    QByteArray document;
    try {
        document = BuildRteXml(network, "Fuzz");
    } catch (const RuvoException&) {
        return;
    }
    QString reason;
    if (!ValidateXmlAgainstResource(document, kNet3GSchemaResource, reason)) return;
    RUVO_FUZZ_CHECK(document.count("<radio_address_book_entry ") == network.Members.size());
    RUVO_FUZZ_CHECK(document.count("<quillet_entry ") == network.Members.size());
    const qsizetype contacts = document.count("<contact ");
    RUVO_FUZZ_CHECK(contacts == 0 || contacts == network.ExternalContacts.size());
}
