#pragma once
// Small routines shared by every part of the program: the error-raising routine, the
// process-wide record id counter, version texts, delimited pieces, percentages, file
// reads and blob fields.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

class Field;

// Writes "Exception:" + status + " " + text at level 2 and raises RuvoGeneralError with
// the text alone: the status goes to the trace log, never to the user.
[[noreturn]] void GmnRaiseError(const QString& text, int status);

// The next record entry id: the counter increased by 0.00001, added in extended
// precision and stored as a 64-bit float (0.00001, 0.00002, 0.00003 ...).
double GmnNextUniqueId();
// Sets the counter (tests, and nothing else).
void GmnResetUniqueId(double value = 0.0);

// A zero-filled text buffer of n characters rounded up to an even count.
QByteArray GmnStrAlloc(int n);
// Reads count bytes at the offset from the file's start; returns the number read.
qint64 GmnFileReadAt(QFile& file, qint64 offset, char* buffer, qint64 count);
// Splits a version text at its first "."; letters are dropped from both parts and
// further "." characters from the minor part.
void GmnVersionParts(const QString& text, QString& major, QString& minor);
// Appends the pieces of the text between delimiter characters to the list.
void GmnDelimitedPieces(const QString& delimiters, const QString& text, QStringList& lines);
void GmnDelimitedPieces(const QByteArray& delimiters, const QByteArray& text,
                        QList<QByteArray>& lines);
// value * percent / 100, rounded to the nearest integer, halves to even.
qint64 GmnPercentOf(qint64 value, qint64 percent);
// Writes count bytes into a blob field; reads up to count bytes of it into a zero-filled
// buffer.
void GmnWriteBlob(Field& field, const char* buffer, int count);
void GmnReadBlob(Field& field, char* buffer, int count);
