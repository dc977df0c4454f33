#pragma once
// Byte texts of the program. Record texts, Control List values, INI files and device
// data are Windows-1252 byte strings in which control bytes (01, 03, 04, 0C, A5) are
// data; they stay QByteArray from the database to the files and the device library and
// become QString only where a window shows or edits them.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace ruvo {

// Decodes Windows-1252 bytes to text for display (undefined code points map to U+FFFD
// substitutes of their own byte so that the round trip keeps them).
QString cp1252ToString(const QByteArray& bytes);
// Encodes text to Windows-1252 bytes; characters the code page lacks become '?'.
QByteArray stringToCp1252(const QString& text);

// Reads a decimal integer as the platform's StrToIntDef does: optional sign, digits,
// no surrounding blanks; returns false (value untouched) when it is not one.
bool parseInt(QByteArrayView text, qint64& value);
qint64 parseIntDef(const QByteArray& text, qint64 def);
// The same for a 32-bit integer, as the platform's StrToInt reads it: a text outside the
// 32-bit range is no number either.
bool parseInt32(QByteArrayView text, qint32& value);

// A floating-point value rounded to the nearest integer (halves to even) and clamped into
// the 64-bit range; not-a-number gives 0. Every conversion of a stored number to an
// integer goes through here, so that none can overflow whatever a file or a device held.
qint64 roundToInt64(double value);

}  // namespace ruvo
