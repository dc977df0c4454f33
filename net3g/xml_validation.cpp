/*
 * Checks an XML document against an XML Schema with libxml2, taking either schema bytes or one of
 * the program's schema resources by name. The work runs in three stages: compile the schema, parse
 * the document, then validate it. A failure at any stage returns false with a text built from
 * libxml2's own messages, at most five of them plus a count of the rest. The messages come through
 * the structured error callbacks into one Messages record per stage. The generic handler is
 * silenced for the whole call, and each libxml2 object lives in a unique_ptr with its matching
 * free function, so every return path releases them.
 */
#include "net3g/xml_validation.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <QFile>
#include <QStringList>
#include <memory>

#include "net3g/net3g_strings.h"

namespace {

// The schema resources of the program by their upper-case names.
struct SchemaResource {
    const char* name;
    const char* path;
};
// Names are matched case-insensitively, and the paths are Qt resource paths.
const SchemaResource kSchemas[] = {
    {"HALVERN_KDF_SCHEMA", ":/schema/halvern_kdf.xsd"},
};

// The parser's messages of one validation; only the first few are kept.
struct Messages {
    QStringList lines;
    int dropped = 0;
};
constexpr int kMaxMessages = 5;

// Errors without a message are ignored. A positive line number is put in front of the text.
void collect(void* context, const xmlError* error) {
    auto* m = static_cast<Messages*>(context);
    if (!error || !error->message) return;
    if (m->lines.size() >= kMaxMessages) {
        ++m->dropped;
        return;
    }
    QString text = QString::fromUtf8(error->message).trimmed();
    if (error->line > 0) text = QStringLiteral("Line %1: %2").arg(error->line).arg(text);
    m->lines << text;
}

// libxml2 2.12 made the error of the structured handler const.
#if LIBXML_VERSION >= 21200
void structuredError(void* context, const xmlError* error) {
    collect(context, error);
}
#else
void structuredError(void* context, xmlError* error) {
    collect(context, error);
}
#endif

// Messages of the generic handler (the parser context's own) are caught as well, so
// that nothing reaches standard error.
void genericError(void*, const char*, ...) {}

// For example, eight errors keep five lines and add "(3 more)".
QString joined(const Messages& m) {
    QString text = m.lines.join(QLatin1Char('\n'));
    if (m.dropped) text += QStringLiteral("\n(%1 more)").arg(m.dropped);
    return text;
}

// Deleters that let unique_ptr release each libxml2 object with the function made for it.
struct SchemaParserFree {
    void operator()(xmlSchemaParserCtxtPtr p) const { xmlSchemaFreeParserCtxt(p); }
};
struct SchemaFree {
    void operator()(xmlSchemaPtr p) const { xmlSchemaFree(p); }
};
struct ValidFree {
    void operator()(xmlSchemaValidCtxtPtr p) const { xmlSchemaFreeValidCtxt(p); }
};
struct DocFree {
    void operator()(xmlDocPtr p) const { xmlFreeDoc(p); }
};

// Keeps the generic error handler of libxml2 silent while it lives.
class QuietLibxml {
  public:
    QuietLibxml() { xmlSetGenericErrorFunc(nullptr, genericError); }
    // A null handler puts libxml2's default generic handler back.
    ~QuietLibxml() { xmlSetGenericErrorFunc(nullptr, nullptr); }
};

}  // namespace

// An unknown name returns false, and so does a listed resource that cannot be opened. The caller
// reports both as a missing schema.
bool Net3GSchemaResource(const QString& resourceName, QByteArray& schema) {
    for (const SchemaResource& r : kSchemas) {
        if (resourceName.compare(QLatin1String(r.name), Qt::CaseInsensitive) != 0) continue;
        QFile file(QString::fromLatin1(r.path));
        if (!file.open(QIODevice::ReadOnly)) return false;
        schema = file.readAll();
        return true;
    }
    return false;
}

bool ValidateXmlAgainstResource(const QByteArray& document, const QString& resourceName,
                                QString& errorText) {
    QByteArray schema;
    if (!Net3GSchemaResource(resourceName, schema)) {
        errorText = net3g_text::kSchemaMissing.arg(resourceName);
        return false;
    }
    return ValidateXmlAgainstSchema(document, schema, resourceName, errorText);
}

bool ValidateXmlAgainstSchema(const QByteArray& document, const QByteArray& schema,
                              const QString& schemaName, QString& errorText) {
    // A true result always leaves the text empty.
    errorText.clear();
    QuietLibxml quiet;
    Messages schemaMessages;
    std::unique_ptr<xmlSchemaParserCtxt, SchemaParserFree> parser(
        xmlSchemaNewMemParserCtxt(schema.constData(), static_cast<int>(schema.size())));
    if (!parser) {
        errorText = net3g_text::kSchemaMissing.arg(schemaName);
        return false;
    }
    // Schema messages go to their own record, so a compile failure reports only the schema's
    // faults.
    xmlSchemaSetParserStructuredErrors(parser.get(), structuredError, &schemaMessages);
    std::unique_ptr<xmlSchema, SchemaFree> compiled(xmlSchemaParse(parser.get()));
    if (!compiled) {
        errorText = net3g_text::kSchemaInvalid.arg(schemaName, joined(schemaMessages));
        return false;
    }

    Messages messages;
    // The global handler is set only around the read and reset right after, because it points at a
    // local record.
    xmlSetStructuredErrorFunc(&messages, structuredError);
    // No network, no entity expansion and no DTD loading: the document is only data.
    std::unique_ptr<xmlDoc, DocFree> doc(
        xmlReadMemory(document.constData(), static_cast<int>(document.size()), "document.xml",
                      nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    if (!doc) {
        // A placeholder keeps the error text from being empty when the parser said nothing.
        if (messages.lines.isEmpty()) messages.lines << QStringLiteral("no document");
        errorText = net3g_text::kDocumentInvalid.arg(joined(messages));
        return false;
    }

    std::unique_ptr<xmlSchemaValidCtxt, ValidFree> valid(xmlSchemaNewValidCtxt(compiled.get()));
    if (!valid) {
        errorText = net3g_text::kSchemaInvalid.arg(schemaName, QString());
        return false;
    }
    xmlSchemaSetValidStructuredErrors(valid.get(), structuredError, &messages);
    const int result = xmlSchemaValidateDoc(valid.get(), doc.get());
    // A zero result means valid. Any other value, a positive code for an invalid document or a
    // negative one for an internal failure, returns false.
    if (result == 0) return true;
    if (messages.lines.isEmpty()) messages.lines << QStringLiteral("validation failed");
    // Unlike the other failures, this text is the messages alone, without a wrapping message.
    errorText = joined(messages);
    return false;
}
