/*
 * Converts and orders the values of table fields, each held as null, an integer, a double or
 * bytes, and writes doubles as text. The conversions fall back step by step, so every value gives
 * a number or a text and null gives 0 or empty. compare orders values of one kind without
 * converting them, and converts only when the kinds differ.
 */
#include "profile/field_value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "profile/text.h"

// Bytes are first read as an integer by ruvo::parseInt. Text it refuses is read as a double and
// rounded by ruvo::roundToInt64, so "2.5" reaches the rounding. Text that is neither number gives
// 0, as null does.
qint64 FieldValue::toInt() const {
    if (auto p = std::get_if<qint64>(&v_)) return *p;
    if (auto p = std::get_if<double>(&v_)) return ruvo::roundToInt64(*p);
    if (auto p = std::get_if<QByteArray>(&v_)) {
        qint64 v = 0;
        if (ruvo::parseInt(*p, v)) return v;
        bool ok = false;
        const double d = p->toDouble(&ok);
        return ok ? ruvo::roundToInt64(d) : 0;
    }
    return 0;
}

// Unlike toInt, bytes go straight to a double parse. Text that is not a number gives 0.0, and so
// does null.
double FieldValue::toFloat() const {
    if (auto p = std::get_if<qint64>(&v_)) return static_cast<double>(*p);
    if (auto p = std::get_if<double>(&v_)) return *p;
    if (auto p = std::get_if<QByteArray>(&v_)) {
        bool ok = false;
        const double d = p->toDouble(&ok);
        return ok ? d : 0.0;
    }
    return 0.0;
}

// Doubles go through FloatToText, so 1e-5 gives "1E-5". Null gives empty bytes.
QByteArray FieldValue::toBytes() const {
    if (auto p = std::get_if<qint64>(&v_)) return QByteArray::number(*p);
    if (auto p = std::get_if<double>(&v_)) return FloatToText(*p);
    if (auto p = std::get_if<QByteArray>(&v_)) return *p;
    return {};
}

int FieldValue::compare(const FieldValue& a, const FieldValue& b) {
    // Values of one kind, as the fields of a column are, compare without conversions.
    if (a.v_.index() == b.v_.index()) {
        switch (a.v_.index()) {
            case 0:
                return 0;
            case 1: {
                const qint64 x = *std::get_if<qint64>(&a.v_), y = *std::get_if<qint64>(&b.v_);
                return x == y ? 0 : (x < y ? -1 : 1);
            }
            case 2: {
                const double x = *std::get_if<double>(&a.v_), y = *std::get_if<double>(&b.v_);
                if (x == y) return 0;
                if (x < y) return -1;
                if (x > y) return 1;
                break;  // NaN: as below
            }
            default: {
                const QByteArray& x = *std::get_if<QByteArray>(&a.v_);
                const QByteArray& y = *std::get_if<QByteArray>(&b.v_);
                const qsizetype n = std::min(x.size(), y.size());
                const int c =
                    n ? std::memcmp(x.constData(), y.constData(), static_cast<size_t>(n)) : 0;
                if (c != 0) return c < 0 ? -1 : 1;
                return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
            }
        }
    }
    // From here the kinds differ, except for NaN doubles that broke out of the case above. A null
    // sorts before every other value.
    const bool an = a.isNull(), bn = b.isNull();
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    if (a.isBytes() || b.isBytes()) {
        // Two texts compare in place; a number against a text by the number's text.
        const QByteArray* pa = std::get_if<QByteArray>(&a.v_);
        const QByteArray* pb = std::get_if<QByteArray>(&b.v_);
        // Only the side that is not bytes is converted. An integer 10 against the bytes "9"
        // compares "10" with "9" and sorts first, because '1' is below '9'.
        const QByteArray ta = pa ? QByteArray() : a.toBytes(), tb = pb ? QByteArray() : b.toBytes();
        const QByteArray& x = pa ? *pa : ta;
        const QByteArray& y = pb ? *pb : tb;
        const int n = std::min(x.size(), y.size());
        const int c = n ? std::memcmp(x.constData(), y.constData(), static_cast<size_t>(n)) : 0;
        if (c != 0) return c < 0 ? -1 : 1;
        return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
    }
    if (a.isInteger() && b.isInteger()) {
        const qint64 x = a.toInt(), y = b.toInt();
        return x == y ? 0 : (x < y ? -1 : 1);
    }
    // An integer against a double compares both as doubles, so 2 sorts before 2.5.
    const double x = a.toFloat(), y = b.toFloat();
    return x == y ? 0 : (x < y ? -1 : 1);
}

QByteArray FloatToText(double v) {
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", v);
    QByteArray text(buf);
    // "1E-05" -> "1E-5", "1.5E+20" -> "1.5E+20"
    const int e = text.indexOf('E');
    // %.15G writes at least two exponent digits and always a sign. Leading zeros are stripped down
    // to one digit and a plus sign is dropped, so "1E-05" becomes "1E-5" and "1.5E+20" becomes
    // "1.5E20".
    if (e >= 0) {
        QByteArray mant = text.left(e), exp = text.mid(e + 1);
        const char sign = exp.at(0);
        exp = exp.mid(1);
        while (exp.size() > 1 && exp.startsWith('0')) exp.remove(0, 1);
        text = mant + 'E' + (sign == '-' ? QByteArray("-") : QByteArray()) + exp;
    }
    return text;
}
