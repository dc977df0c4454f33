// The 3G network transfer: the configuration and contacts texts of a 3G ALE network
// travel through the transceiver's 3G store (object 36) as open, part and close
// commands; and the checksums it uses.
#include <cstring>

#include "device/device_access.h"
#include "device/device_strings.h"
#include "device/device_trace.h"
#include "profile/name_crc.h"
#include "profile/networks_3g.h"
#include "profile/text.h"
#include "profile/trace_log.h"
#include "profile/utilities.h"

using namespace rsd_trace;

namespace {

using Book = TRSdIFbBkProcIntrfce_cls;

constexpr quint16 kWriteOpen = 111;
constexpr quint16 kWritePart = 112;
constexpr quint16 kWriteClose = 113;
constexpr quint16 kReadOpen = 114;
constexpr quint16 kReadClose = 116;
constexpr int kMaxPartText = kNet3GMaxLineLength;  // characters of a part besides its NUL
constexpr int kMaxTotal = kNet3GMaxTextLength;     // the text length travels as 16 bits
constexpr int kShownLine = 40;  // characters of a refused line that its message shows
constexpr int kChunkBuffer = 100;
constexpr int kChunkHeader = 7;

// The 8-byte name of a text on the device: the prefix and the instance id, zero-filled.
QByteArray storeName(char prefix, const QByteArray& networkName) {
    QByteArray name = prefix + Book::Rsd3GInstanceId(networkName);
    name.resize(8, '\0');
    return name;
}

// One command to the 3G store, with the busy flag set around it.
int command(quint32 address, quint16 cmd, const QByteArray& data) {
    RsdBusyScope busy;
    return IFbCreateInstance(
        address, cmd, static_cast<quint16>(data.size()),
        data.isEmpty() ? nullptr : reinterpret_cast<const quint8*>(data.constData()));
}

int commandWithTries(const char* tag, quint32 address, quint16 cmd, const QByteArray& data) {
    RsdBusyScope busy;
    return tries(tag, 3, [&] { return command(address, cmd, data); });
}

}  // namespace

char RsdCrcChar(int value) {
    if (value < 0) value = 63;
    if (value <= 9) return static_cast<char>('0' + value);
    if (value <= 35) return static_cast<char>('A' + value - 10);
    if (value <= 61) return static_cast<char>('a' + value - 36);
    return value == 62 ? '#' : '$';
}

quint8 Book::RsdByteSum(const QByteArray& text, int start, int& length) {
    quint8 sum = 0;
    length = 0;
    for (int i = start - 1; i >= 0 && i < text.size(); ++i) {
        ++length;
        if (text.at(i) == '\0') return sum;
        sum = static_cast<quint8>(sum + static_cast<quint8>(text.at(i)));
    }
    return sum;  // the end of the text stands for the NUL
}

QByteArray Book::Rsd3GInstanceId(const QByteArray& networkName) {
    const quint16 crc = Rsd3GNameCrc(networkName);
    QByteArray id;
    for (char c : networkName) {
        if (id.size() == 4) break;
        if (c == ' ' || c == '\'' || c == '"' || c == '\\' || c == ',' || c == '.' || c == ';')
            continue;
        id += c;
    }
    id += RsdCrcChar(crc & 0x3F);
    id += RsdCrcChar((crc >> 6) & 0x3F);
    id += RsdCrcChar((crc >> 12) & 0x0F);
    return id;
}

void Book::Rsd3GWrite(quint32 address, const QByteArray& networkName, char prefix,
                      const QByteArray& text) {
    // The parts: each line up to and including its NUL (the end of the text adds one).
    QList<QByteArray> parts;
    for (int pos = 0; pos < text.size();) {
        const int nul = text.indexOf('\0', pos);
        const int end = nul < 0 ? text.size() : nul;
        parts << text.mid(pos, end - pos) + '\0';
        pos = end + 1;
    }
    // A text the protocol cannot carry is refused before anything reaches the device, with
    // a message that names the network and the line.
    const QString network = ruvo::cp1252ToString(networkName);
    const QString kind = prefix == '4' ? rsd_text::k3GContacts : rsd_text::k3GConfiguration;
    for (const QByteArray& part : parts) {
        const int length = static_cast<int>(part.size() - 1);
        if (length <= kMaxPartText) continue;
        line(kLogError, "IFb3GWriteOpen (" + addr(address) + ") line of " +
                            QByteArray::number(length) + " characters exceeds the part limit");
        QString shown = ruvo::cp1252ToString(part.left(length));
        if (shown.size() > kShownLine) shown = shown.left(kShownLine) + QStringLiteral("...");
        GmnRaiseError(
            rsd_text::k3GLineTooLong.arg(QString::number(length), QString::number(kMaxPartText),
                                         shown, kind, network),
            length);
    }
    if (text.size() > kMaxTotal) {
        line(kLogError, "IFb3GWriteOpen (" + addr(address) + ") text of " +
                            QByteArray::number(text.size()) + " bytes exceeds the length limit");
        GmnRaiseError(rsd_text::k3GTextTooLong.arg(QString::number(text.size()),
                                                   QString::number(kMaxTotal), kind, network),
                      static_cast<int>(text.size()));
    }

    line(kLogCall, "IFb3GWriteOpen (" + addr(address) + ")");
    QByteArray open;
    open += static_cast<char>((text.size() >> 8) & 0xFF);
    open += static_cast<char>(text.size() & 0xFF);
    open += storeName(prefix, networkName);
    open += '\0';
    int status = commandWithTries("IFb3GWriteOpen", address, kWriteOpen, open);
    if (status != 0) GmnRaiseError(rsd_text::k3GOpenWrite, status);

    for (const QByteArray& part : parts) {
        line(kLogCall, "IFb3GWriteBuffer (" + addr(address) + ")");
        int n = 0;
        const quint8 sum = RsdByteSum(part, 1, n);
        QByteArray data;
        data += static_cast<char>(sum);
        data += static_cast<char>((part.size() >> 8) & 0xFF);
        data += static_cast<char>(part.size() & 0xFF);
        data += part;
        status = command(address, kWritePart, data);
        if (status != 0) GmnRaiseError(rsd_text::k3GWriteBuffer, status);
    }

    line(kLogCall, "IFb3GWriteClose (" + addr(address) + ")");
    status = commandWithTries("IFb3GWriteClose", address, kWriteClose, QByteArray());
    if (status != 0) GmnRaiseError(rsd_text::k3GClose, status);
}

QByteArray Book::Rsd3GRead(quint32 address, const QByteArray& networkName, char prefix) {
    line(kLogCall, "IFb3GReadOpen (" + addr(address) + ")");
    QByteArray open = storeName(prefix, networkName);
    open += '\0';
    int status = commandWithTries("IFb3GReadOpen", address, kReadOpen, open);
    if (status != 0) GmnRaiseError(rsd_text::k3GOpenRead, status);

    QByteArray text;
    int offset = 0;
    int total = -1;
    char record[kChunkBuffer + 1];
    for (;;) {
        line(kLogCall, "IFb3GReadBuffer (" + addr(address) + ")");
        std::memset(record, 0, sizeof record);
        quint16 access = 0;
        {
            RsdBusyScope busy;
            status = IFbGetBkInstData(address, 1, record, &access, kChunkBuffer);
        }
        if (status != 0) GmnRaiseError(rsd_text::k3GReadBuffer, status);
        const auto* r = reinterpret_cast<const quint8*>(record);
        const int chunkTotal = (r[0] << 8) | r[1];
        const int after = (r[2] << 8) | r[3];
        const int length = (r[4] << 8) | r[5];
        // A chunk must fit the record, keep the total, advance the offset and stay within
        // the total; anything else would loop or write out of place.
        const bool sane = kChunkHeader + length <= kChunkBuffer &&
                          (total < 0 || chunkTotal == total) && offset + length <= chunkTotal &&
                          after <= chunkTotal &&
                          (after > offset || (chunkTotal == 0 && after == 0));
        if (!sane) {
            line(kLogError, "IFb3GReadBuffer (" + addr(address) + ") unexpected chunk: total " +
                                QByteArray::number(chunkTotal) + " offset " +
                                QByteArray::number(after) + " length " +
                                QByteArray::number(length));
            GmnRaiseError(rsd_text::k3GReadBuffer, -1);
        }
        quint8 sum = 0;
        for (int i = 0; i < length; ++i) sum = static_cast<quint8>(sum + r[kChunkHeader + i]);
        if (sum != r[6]) GmnRaiseError(rsd_text::k3GReadBuffer, sum);
        total = chunkTotal;
        text.resize(total, '\0');
        std::memcpy(text.data() + offset, record + kChunkHeader, static_cast<size_t>(length));
        offset = after;
        if (offset >= total) break;
    }

    line(kLogCall, "IFb3GReadClose (" + addr(address) + ")");
    status = commandWithTries("IFb3GReadClose", address, kReadClose, QByteArray());
    if (status != 0) GmnRaiseError(rsd_text::k3GClose, status);
    return text;
}
