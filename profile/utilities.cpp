/*
 * Small helpers used across the program: raising a logged error, a process-wide id counter kept in
 * one static double, and routines for buffers, file reads, version and delimited texts,
 * percentages and blob fields.
 */
#include "profile/utilities.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "profile/dataset.h"
#include "profile/errors.h"
#include "profile/trace_log.h"

namespace {
// Shared by every caller of GmnNextUniqueId; only GmnResetUniqueId sets it directly.
double gUniqueId = 0.0;
}

void GmnRaiseError(const QString& text, int status) {
    GmnLog(kLogError,
           QStringLiteral("Exception:") + QString::number(status) + QLatin1Char(' ') + text);
    throw RuvoGeneralError(text);
}

double GmnNextUniqueId() {
    // The step is added in extended precision and the sum rounded to a double.
    const long double sum = static_cast<long double>(gUniqueId) + 0.00001L;
    gUniqueId = static_cast<double>(sum);
    return gUniqueId;
}

void GmnResetUniqueId(double value) {
    gUniqueId = value;
}

QByteArray GmnStrAlloc(int n) {
    if (n < 0) n = 0;
    // Example: n = 5 gives 6 bytes, n = 4 gives 4 bytes (5 & ~1 is 4), and n = 0 gives an empty
    // array. A negative n counts as 0.
    return QByteArray((n + 1) & ~1, '\0');
}

qint64 GmnFileReadAt(QFile& file, qint64 offset, char* buffer, qint64 count) {
    // A failed seek and a read error both return 0, so callers cannot tell them apart from reading
    // nothing.
    if (!file.seek(offset)) return 0;
    const qint64 n = file.read(buffer, count);
    return n < 0 ? 0 : n;
}

void GmnVersionParts(const QString& text, QString& major, QString& minor) {
    const int dot = text.indexOf(QLatin1Char('.'));
    // Example: "v1.2.3b" splits into "v1" and "2.3b"; after dots and letters are dropped, major is
    // "1" and minor is "23". Text without a dot gives an empty minor part.
    QString a = dot < 0 ? text : text.left(dot);
    QString b = dot < 0 ? QString() : text.mid(dot + 1);
    b.remove(QLatin1Char('.'));
    auto dropLetters = [](const QString& s) {
        QString out;
        for (QChar c : s)
            if (!c.isLetter()) out += c;
        return out;
    };
    major = dropLetters(a);
    minor = dropLetters(b);
}

void GmnDelimitedPieces(const QString& delimiters, const QString& text, QStringList& lines) {
    // Empty text adds nothing. Otherwise there is one more piece than there are delimiters, so
    // "a,,b" adds "a", "" and "b", and a trailing delimiter adds a final empty piece.
    if (text.isEmpty()) return;
    QString piece;
    for (QChar c : text) {
        if (delimiters.contains(c)) {
            lines << piece;
            piece.clear();
        } else {
            piece += c;
        }
    }
    lines << piece;
}

void GmnDelimitedPieces(const QByteArray& delimiters, const QByteArray& text,
                        QList<QByteArray>& lines) {
    if (text.isEmpty()) return;
    QByteArray piece;
    for (char c : text) {
        if (delimiters.contains(c)) {
            lines << piece;
            piece.clear();
        } else {
            piece += c;
        }
    }
    lines << piece;
}

qint64 GmnPercentOf(qint64 value, qint64 percent) {
    const long double x =
        static_cast<long double>(value) * static_cast<long double>(percent) / 100.0L;
    // Results outside the 64-bit range are clamped. Example: value 5 and percent 50 give 2.5,
    // which the default rounding mode takes to 2; 7 and 50 give 3.5, which is rounded to 4.
    if (x >= 9223372036854775807.0L) return std::numeric_limits<qint64>::max();
    if (x <= -9223372036854775807.0L) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::nearbyintl(x));
}

void GmnWriteBlob(Field& field, const char* buffer, int count) {
    field.setBytes(QByteArray(buffer, count < 0 ? 0 : count));
}

void GmnReadBlob(Field& field, char* buffer, int count) {
    if (count <= 0) return;
    // The buffer is cleared first so that bytes past a shorter blob read as zero; at most count
    // bytes are copied.
    std::memset(buffer, 0, static_cast<size_t>(count));
    const QByteArray b = field.asBytes();
    std::memcpy(buffer, b.constData(), static_cast<size_t>(std::min<qint64>(count, b.size())));
}
