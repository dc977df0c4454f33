/*
 * Converts between Windows-1252 bytes and QString, reads decimal integers and rounds doubles
 * without throwing or overflowing. kHigh covers the only bytes whose code point can differ from
 * their own value: decoding looks a byte up in it, and encoding searches it for a code point.
 */
#include "profile/text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace ruvo {
namespace {

// Code points of the bytes 80 to 9F; 0 marks the five bytes the code page leaves
// undefined, which are carried through as the C1 control of the same value.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

QString cp1252ToString(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // A byte from 80 to 9F with a non-zero entry decodes to that entry; every other byte, the
        // undefined ones included, becomes the code point of its own value.
        if (b >= 0x80 && b <= 0x9F && kHigh[b - 0x80] != 0)
            out.append(QChar(kHigh[b - 0x80]));
        else
            out.append(QChar(b));
    }
    return out;
}

QByteArray stringToCp1252(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        // Every code point up to U+00FF, the C1 controls included, is written as its own byte;
        // only higher ones are searched in kHigh, and those not found become '?'.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF) || (u >= 0x80 && u <= 0x9F)) {
            out.append(static_cast<char>(u));
            continue;
        }
        char mapped = '?';
        for (int i = 0; i < 32; ++i) {
            if (kHigh[i] == u) {
                mapped = static_cast<char>(0x80 + i);
                break;
            }
        }
        out.append(mapped);
    }
    return out;
}

bool parseInt(QByteArrayView text, qint64& value) {
    const char* b = text.data();
    const char* e = b + text.size();
    if (b == e) return false;
    // The '+' is skipped because std::from_chars accepts only '-'. A lone "+" then leaves an empty
    // range, which from_chars rejects.
    if (*b == '+') ++b;
    qint64 v = 0;
    auto [p, ec] = std::from_chars(b, e, v, 10);
    // p != e rejects trailing characters such as blanks, so "12 " fails; digits beyond the 64-bit
    // range give errc::result_out_of_range and fail as well.
    if (ec != std::errc() || p != e) return false;
    value = v;
    return true;
}

qint64 parseIntDef(const QByteArray& text, qint64 def) {
    qint64 v = def;
    return parseInt(text, v) ? v : def;
}

bool parseInt32(QByteArrayView text, qint32& value) {
    qint64 v = 0;
    if (!parseInt(text, v) || v < std::numeric_limits<qint32>::min() ||
        v > std::numeric_limits<qint32>::max())
        return false;
    value = static_cast<qint32>(v);
    return true;
}

qint64 roundToInt64(double value) {
    if (std::isnan(value)) return 0;
    // std::nearbyint rounds in the current rounding mode, to even under the default: 2.5 gives 2
    // and -3.5 gives -4.
    const double r = std::nearbyint(value);
    // 2^63 is the first double above the range; the lowest value is exactly -2^63.
    if (r >= 9223372036854775808.0) return std::numeric_limits<qint64>::max();
    if (r <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(r);
}

}  // namespace ruvo
