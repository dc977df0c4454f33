#pragma once
// The trace log: a plain text file in which every part of the program writes lines at a
// level from 0 to 6 (letters O F E W I C A). Each line starts with the level letter, a
// hyphen and the time of day as "hh:nn:ss:zzz ". The level comes from "/loglevel="; level
// 0 writes nothing. An I/O error on the log does not stop the program: it goes on
// without the log.

#include <QByteArray>
#include <QString>

class Dataset;

enum GmnLogLevel {
    kLogOff = 0,
    kLogFatal = 1,
    kLogError = 2,
    kLogWarning = 3,
    kLogInfo = 4,
    kLogCall = 5,
    kLogAll = 6
};

void GmnOpenLog();
void GmnCloseLog();
bool GmnLogIsOpen();
int GmnLogLevel();
QString GmnLogFileName();

void GmnLog(int level, const QByteArray& text);
void GmnLog(int level, const QString& text);
void GmnLog(int level, const char* text);
void GmnLogBegin(int level, const QByteArray& text);
void GmnLogBegin(int level, const QString& text);
void GmnLogAppend(int level, const QByteArray& text);
void GmnLogAppend(int level, const QString& text);
void GmnLogEnd(int level, const QByteArray& text);
void GmnLogEnd(int level, const QString& text);
// Writes the bytes as hex pairs and their printable text on the current line; count 0
// dumps a zero-terminated text, a negative count no byte, at most 1000 bytes.
void GmnLogHexDump(int level, const char* buffer, int count);
// The table's state lines and its current record / every record.
void GmnLogTableRecord(int level, Dataset& table);
void GmnLogTableRecords(int level, Dataset& table);

// Control List items whose values are passwords; their values never reach the log.
bool GmnIsPasswordItem(qint64 itemId);
inline const QByteArray kLogMaskedValue = QByteArrayLiteral("********");

// Forgets the log state (tests, and a fresh start of the entry routine).
void GmnResetLog();
