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
    // A version that is not a number is a damaged header: its record layout is unknown.
    bool ok = false;
    const double version = bytes.mid(3, 3).toDouble(&ok);
    if (!ok || !std::isfinite(version)) {
        file.fault = TEdcVintraFault::UnreadableVersion;
        return file;
    }
    file.version = version;
    const int recordSize = EdcVintraRecordSize(file.version);
    qint64 at = EdcVintraHeaderSize(file.version);
    if (at > bytes.size()) {
        file.fault = TEdcVintraFault::EndsInHeader;
        return file;
    }
    file.fault = TEdcVintraFault::None;
    int expected = 1;
    // The records up to the end mark or the end of the file; a file that ends inside a
    // record was cut off, and none of its channels can be trusted to be all there is.
    while (at < bytes.size()) {
        if (at + recordSize > bytes.size()) {
            file.fault = TEdcVintraFault::EndsInRecord;
            file.channels.clear();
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
