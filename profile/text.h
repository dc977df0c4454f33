#pragma once
// Byte texts of the program. Record texts, Control List values, INI files and device
// data are Windows-1252 byte strings in which control bytes (01, 03, 04, 0C, A5) are
// data; they stay QByteArray from the database to the files and the device library and
// become QString only where a window shows or edits them.

#include <QByteArray>
#include <QString>

namespace ruvo {

// Decodes Windows-1252 bytes to text for display (undefined code points map to U+FFFD
// substitutes of their own byte so that the round trip keeps them).
QString cp1252ToString(const QByteArray& bytes);
// Encodes text to Windows-1252 bytes; characters the code page lacks become '?'.
QByteArray stringToCp1252(const QString& text);

// Reads a decimal integer as the platform's StrToIntDef does: optional sign, digits,
// no surrounding blanks; returns false (value untouched) when it is not one.
bool parseInt(const QByteArray& text, qint64& value);
qint64 parseIntDef(const QByteArray& text, qint64 def);

}  // namespace ruvo
