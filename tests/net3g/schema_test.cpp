// The schema of the 3G configuration files, checked both ways: the example document and
// its allowed variants conform; each kind of invalid document is refused with a reason.
#include <gtest/gtest.h>

#include "../support/test_env.h"
#include "net3g/xml_validation.h"

namespace {

// This is the same stored document that the export test requires the export to reproduce byte for
// byte.
QByteArray example() {
    return ReadWholeFile(TestDataFile(QStringLiteral("net3g/net1.rte")));
}

// The EXPECT fails the test when the pattern is absent, so a mistyped pattern cannot pass
// unnoticed with the document unchanged; QByteArray::replace changes every occurrence.
QByteArray replaced(const char* from, const QByteArray& to) {
    QByteArray d = example();
    EXPECT_TRUE(d.contains(from)) << from;
    return d.replace(from, to);
}

// The contact list with n contacts.
QByteArray withContacts(int n) {
    QByteArray contacts;
    for (int i = 0; i < n; ++i)
        contacts += "\t\t\t\t<contact contact_name=\"C" + QByteArray::number(1000 + i) +
                    "\" phone_number=\"1\"/>\r\n";
    QByteArray d = example();
    // Everything from the first contact line up to the closing gateway_contacts tag is replaced,
    // so the example must hold at least one contact.
    const qsizetype from = d.indexOf("\t\t\t\t<contact ");
    const qsizetype to = d.indexOf("\t\t\t</gateway_contacts>");
    return d.replace(from, to - from, contacts);
}

// The radio address book with n entries.
QByteArray withEntries(int n) {
    QByteArray entries;
    for (int i = 0; i < n; ++i)
        entries += "\t\t\t\t<radio_address_book_entry node_address=\"" +
                   QByteArray::number(i % 1023) + "\" node_callsign=\"M" +
                   QByteArray::number(1000 + i) + "\"/>\r\n";
    QByteArray d = example();
    const qsizetype from = d.indexOf("\t\t\t\t<radio_address_book_entry ");
    const qsizetype to = d.indexOf("\t\t\t</radio_address_book_entries>");
    return d.replace(from, to - from, entries);
}

bool valid(const QByteArray& document, QString* reason = nullptr) {
    QString text;
    const bool ok = ValidateXmlAgainstResource(document, kNet3GSchemaResource, text);
    if (reason) *reason = text;
    // The reason must be empty exactly when validation succeeds; callers that pass no pointer
    // ignore it.
    EXPECT_EQ(ok, text.isEmpty());
    return ok;
}

// The schema starts with a comment before its schema element and has no namespace, import or
// include, so it validates on its own; an unknown resource name fails both the lookup and
// validation, with a reason.
TEST(Net3GSchema, TheSchemaResourceIsSelfContainedXsd10) {
    QByteArray schema;
    ASSERT_TRUE(Net3GSchemaResource(QStringLiteral("Halvern_kdf_schema"), schema));
    EXPECT_TRUE(schema.contains("<!-- KDF XML Schema"));
    EXPECT_LT(schema.indexOf("<!-- KDF XML Schema"), schema.indexOf("<xs:schema"));
    EXPECT_FALSE(schema.contains("targetNamespace"));
    EXPECT_FALSE(schema.contains("xs:import"));
    EXPECT_FALSE(schema.contains("xs:include"));
    EXPECT_FALSE(Net3GSchemaResource(QStringLiteral("other"), schema));
    QString reason;
    EXPECT_FALSE(ValidateXmlAgainstResource(example(), QStringLiteral("other"), reason));
    EXPECT_FALSE(reason.isEmpty());
}

// Each variant changes one value to an accepted limit: version 255, network address 8191, an
// 80-character name, a 253-character domain, 1000 contacts, 1023 entries, a three-character alias
// with symbols, and a 15-character alias.
TEST(Net3GSchema, ConformingDocuments) {
    EXPECT_TRUE(valid(example()));
    const QByteArray variants[] = {
        // No gateway at all (chat only), and a gateway without contacts.
        [] {
            QByteArray d = example();
            // The whole gateway configuration is removed, up to the closing quillet_configuration
            // tag.
            const qsizetype from = d.indexOf("\t\t<quillet_gateway_configuration>");
            const qsizetype to = d.indexOf("\t</quillet_configuration>");
            return d.remove(from, to - from);
        }(),
        [] {
            QByteArray d = example();
            // Only the gateway_contacts block is removed; the gateway addresses stay.
            const qsizetype from = d.indexOf("\t\t\t<gateway_contacts>");
            const qsizetype to = d.indexOf("\t\t</quillet_gateway_configuration>");
            return d.remove(from, to - from);
        }(),
        replaced(R"(permission_level="5"/>)",
                 R"(permission_level="0" symbol_code="33" echelon="9"/>)"),
        replaced("configuration_source=\"halvern\"", "configuration_source=\"quillet\""),
        replaced("configuration_version=\"8\"", "configuration_version=\"255\""),
        replaced("network_address=\"77\"", "network_address=\"8191\""),
        replaced("NET1EEC5", "A@?"),
        replaced("NET1EEC5", "ABCDEFGHIJK89FE"),
        replaced("configuration_name=\"Net1\"",
                 "configuration_name=\"" + QByteArray(80, 'a') + "\""),
        replaced("configuration_name=\"Net1\"", "configuration_name=\"a_b.c~d$e#f\""),
        replaced("node_address=\"12\"", "node_address=\"0\""),
        replaced("maximum_message_size_kb=\"50\"", "maximum_message_size_kb=\"1024\""),
        replaced("email_domain=\"mail.example.org\"",
                 "email_domain=\"" + QByteArray(253, 'a') + "\""),
        replaced("phone_number=\"555 0101\"", "phone_number=\"+\""),
        withContacts(1000),
        withEntries(1023),
    };
    for (const QByteArray& d : variants) {
        QString reason;
        EXPECT_TRUE(valid(d, &reason)) << reason.toStdString();
    }
}

// Most cases go one step past an accepted limit of the conforming test: an 81-character name,
// version 256, address 8192, node 1023, 1024 entries, 1001 contacts, a 254-character domain.
TEST(Net3GSchema, EachKindOfInvalidDocumentIsRefused) {
    const struct {
        const char* what;
        QByteArray document;
    } cases[] = {
        {"not XML", "<network_configuration>"},
        {"another root", replaced("network_configuration>", "configuration>")},
        {"a part missing",
         [] {
             QByteArray d = example();
             // Everything from the gateway-specific part to the closing root tag is removed.
             const qsizetype from = d.indexOf("\t<gateway_specific_configuration>");
             const qsizetype to = d.indexOf("</network_configuration>");
             return d.remove(from, to - from);
         }()},
        {"an unknown element", replaced("<address_book>", "<address_book><extra/>")},
        {"an unknown attribute",
         replaced("network_address=\"77\"", "network_address=\"77\" x=\"1\"")},
        {"a required attribute missing", replaced(" configuration_version=\"8\"", "")},
        {"configuration name with a blank", replaced("\"Net1\"", "\"Net 1\"")},
        {"configuration name of 81", replaced("\"Net1\"", "\"" + QByteArray(81, 'a') + "\"")},
        {"empty configuration name", replaced("\"Net1\"", "\"\"")},
        {"version 256", replaced("configuration_version=\"8\"", "configuration_version=\"256\"")},
        {"another source", replaced("\"halvern\"", "\"other\"")},
        {"alias in lower case", replaced("NET1EEC5", "net1eec5")},
        {"alias of 2", replaced("NET1EEC5", "AB")},
        {"alias of 16", replaced("NET1EEC5", "ABCDEFGHIJKLMNOP")},
        {"network address 8192", replaced("network_address=\"77\"", "network_address=\"8192\"")},
        {"network address not a number",
         replaced("network_address=\"77\"", "network_address=\"x\"")},
        {"node address 1023", replaced("node_address=\"1022\"", "node_address=\"1023\"")},
        {"negative node address", replaced("node_address=\"12\"", "node_address=\"-1\"")},
        {"callsign of 2", replaced("node_callsign=\"ALPHA\"/>", "node_callsign=\"AL\"/>")},
        {"callsign of 9", replaced("node_callsign=\"ALPHA\"/>", "node_callsign=\"ABCDEFGHI\"/>")},
        {"callsign in lower case",
         replaced("node_callsign=\"BRAVO\"/>", "node_callsign=\"bravo\"/>")},
        {"1024 entries", withEntries(1024)},
        {"permission level 6", replaced("permission_level=\"4\"", "permission_level=\"6\"")},
        {"echelon 10", replaced("permission_level=\"4\"", "permission_level=\"4\" echelon=\"10\"")},
        {"storage duration 0",
         replaced("message_storage_duration_days=\"365\"", "message_storage_duration_days=\"0\"")},
        {"storage duration 366", replaced("message_storage_duration_days=\"365\"",
                                          "message_storage_duration_days=\"366\"")},
        {"retry duration 0",
         replaced("message_retry_duration_days=\"1\"", "message_retry_duration_days=\"0\"")},
        {"message size 1025",
         replaced("maximum_message_size_kb=\"50\"", "maximum_message_size_kb=\"1025\"")},
        {"two gateway configurations",
         [] {
             QByteArray d = example();
             const qsizetype from = d.indexOf("\t\t<quillet_gateway_configuration>");
             const qsizetype to = d.indexOf("\t</quillet_configuration>");
             // A copy of the gateway block is inserted right after the original, before the
             // closing tag.
             return d.insert(to, d.mid(from, to - from));
         }()},
        {"gateway contacts without a contact", withContacts(0)},
        {"1001 contacts", withContacts(1001)},
        {"gateway node address 1023",
         replaced("sms_gateway_node_address=\"13\"", "sms_gateway_node_address=\"1023\"")},
        {"e-mail without an at sign", replaced("joe@example.org", "joe.example.org")},
        {"e-mail starting with the at sign", replaced("joe@example.org", "@example.org")},
        {"e-mail host starting with a dot", replaced("joe@example.org", "joe@.org")},
        {"e-mail host without a dot", replaced("joe@example.org", "joe@example")},
        {"e-mail host ending in its dot", replaced("joe@example.org", "joe@example.")},
        {"phone with a hyphen", replaced("555 0101", "555-0101")},
        {"phone with a second plus", replaced("+44 1234 567", "+44+1234")},
        {"empty domain", replaced("email_domain=\"mail.example.org\"", "email_domain=\"\"")},
        {"domain of 254", replaced("email_domain=\"mail.example.org\"",
                                   "email_domain=\"" + QByteArray(254, 'a') + "\"")},
        {"domain with an underscore", replaced("mail.example.org\"/>", "mail_example.org\"/>")},
    };
    for (const auto& c : cases) {
        QString reason;
        EXPECT_FALSE(valid(c.document, &reason)) << c.what;
        EXPECT_FALSE(reason.isEmpty()) << c.what;
    }
}

// The DOCTYPE names a DTD on a local port and an entity referring to a local file; validation must
// fail, and the reason must not contain text read from that file.
TEST(Net3GSchema, TheDocumentCannotReachOutside) {
    // An external entity and a DTD on the network are neither fetched nor expanded.
    const QByteArray d =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE network_configuration SYSTEM "
        "\"http://127.0.0.1:9/x.dtd\" [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>\n"
        "<network_configuration>&e;</network_configuration>\n";
    QString reason;
    EXPECT_FALSE(ValidateXmlAgainstResource(d, kNet3GSchemaResource, reason));
    EXPECT_FALSE(reason.contains(QStringLiteral("root:")));
}

}  // namespace
