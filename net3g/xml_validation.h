#pragma once
// Validation of an XML document against an XML Schema 1.0 that the program carries in
// its resources, with libxml2, in memory (no temporary files). The document is parsed
// without network access and without loading external entities or DTDs.

#include <QByteArray>
#include <QString>

// The schema of the 3G configuration files; resource names match without regard to case.
inline const QString kNet3GSchemaResource = QStringLiteral("HALVERN_KDF_SCHEMA");

// The text of a schema resource; false when the program has none of that name.
bool Net3GSchemaResource(const QString& resourceName, QByteArray& schema);

// True when the document conforms to the schema resource. Otherwise errorText holds the
// parser's reasons (the first few, one per line) and the result is false; a missing or
// unusable schema is a failure with its own text.
bool ValidateXmlAgainstResource(const QByteArray& document, const QString& resourceName,
                                QString& errorText);
// The same against a schema given as text.
bool ValidateXmlAgainstSchema(const QByteArray& document, const QByteArray& schema,
                              const QString& schemaName, QString& errorText);
