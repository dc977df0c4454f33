#include "editors/vintra_channels.h"

#include <cmath>

namespace {

constexpr double kLongFormatVersion = 4.0;
constexpr unsigned char kAbsent = 0xFF;  // the high byte of a frequency that is not there

quint16 word(const char* p) {
    return static_cast<quint16>(static_cast<unsigned char>(p[0]) |
                                (static_cast<unsigned char>(p[1]) << 8));
}

// A NUL-ended text of at most `size` bytes.
QByteArray text(const char* p, int size) {
    int n = 0;
    while (n < size && p[n] != '\0') ++n;
    return QByteArray(p, n);
}

// What may follow the last whole record: an end mark (a channel number of 0, cut short)
// or the filler some tools leave at the end of a file (NUL, 1A hex, CR, LF).
bool endsTheList(const QByteArray& tail) {
    if (tail.size() >= 2 && word(tail.constData()) == 0) return true;
    for (char c : tail)
        if (c != '\0' && c != '\x1A' && c != '\r' && c != '\n') return false;
    return true;
}

// The header's three version characters as a number; text that is not a number counts
// as 0, the layout of the oldest files.
double versionOf(const QByteArray& text) {
    if (text.contains('\0')) return 0;  // a digit and NUL bytes is no number either
    bool ok = false;
    const double version = text.toDouble(&ok);
    return ok && std::isfinite(version) ? version : 0;
}

}  // namespace

int EdcVintraHeaderSize(double version) {
    return kEdcVintraHeaderStart + (version >= kLongFormatVersion ? 47 : 42);
}

int EdcVintraRecordSize(double version) {
    return version >= kLongFormatVersion ? 51 : 47;
}

TEdcVintraFile EdcReadVintraChannels(const QByteArray& bytes) {
    TEdcVintraFile file;
    if (bytes.size() < kEdcVintraHeaderStart) return file;
    file.version = versionOf(bytes.mid(3, 3));
    const int recordSize = EdcVintraRecordSize(file.version);
    qint64 at = EdcVintraHeaderSize(file.version);
    if (at > bytes.size()) {
        file.fault = TEdcVintraFault::EndsInHeader;
        return file;
    }
    file.fault = TEdcVintraFault::None;
    int expected = 1;
    // The records up to the end mark or the end of the file. A tail shorter than a record
    // ends the list when it is an end mark (a channel number of 0) or end-of-file filler;
    // anything else is a record cut off, and none of the file's channels can be trusted
    // to be all there is.
    while (at < bytes.size()) {
        if (at + recordSize > bytes.size()) {
            if (!endsTheList(bytes.mid(at))) {
                file.fault = TEdcVintraFault::EndsInRecord;
                file.channels.clear();
            }
            break;
        }
        const char* r = bytes.constData() + at;
        at += recordSize;
        TEdcVintraChannel c;
        c.number = word(r);
        if (c.number == 0) break;
        if (c.number < expected) {
            file.illegalOrder = true;
            break;
        }
        expected = c.number + 1;
        c.hasTx = static_cast<unsigned char>(r[3]) != kAbsent;
        if (c.hasTx) c.txTens = qint64(word(r + 2)) * 100 + static_cast<unsigned char>(r[4]);
        c.hasRx = static_cast<unsigned char>(r[6]) != kAbsent;
        if (c.hasRx) c.rxTens = qint64(word(r + 5)) * 100 + static_cast<unsigned char>(r[7]);
        c.modeLetters = text(r + 8, 4);
        c.name = text(r + 26, 20);
        file.channels << c;
    }
    return file;
}
