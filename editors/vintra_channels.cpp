#include "editors/vintra_channels.h"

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
    file.hasHeader = true;
    bool ok = false;
    const double version = bytes.mid(3, 3).toDouble(&ok);
    file.version = ok ? version : 0;
    const int recordSize = EdcVintraRecordSize(file.version);
    qint64 at = EdcVintraHeaderSize(file.version);
    int expected = 1;
    while (at + recordSize <= bytes.size()) {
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
