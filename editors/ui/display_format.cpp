/*
 * Turns numbers into text by a display format, and input pictures into regular expressions, both
 * by plain string scanning in the C locale. FormatFloat splits the format once into prefix,
 * picture and suffix, then builds the digits from a fixed-point text of the absolute value.
 * PictureToRegex walks the picture left to right. pictureItem and pictureSequence call each other
 * for brackets, braces and repeats, and both advance one shared position.
 */
#include "editors/ui/display_format.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "profile/field_value.h"

namespace ruvo {

QString FormatFloat(const QString& format, double value) {
    if (format.isEmpty()) return QString::fromLatin1(FloatToText(value));
    // Split the format into its literal prefix, the number picture and a literal suffix.
    auto isPictureChar = [](QChar c) {
        return c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',') ||
               c == QLatin1Char('.');
    };
    // Only the first run of picture characters is the number; any later '#', '0', ',' or '.' lands
    // in the suffix and is copied as it stands. For "kHz ##0.0" the prefix is "kHz " and the
    // picture is "##0.0".
    qsizetype begin = 0;
    while (begin < format.size() && !isPictureChar(format[begin])) ++begin;
    qsizetype end = begin;
    while (end < format.size() && isPictureChar(format[end])) ++end;
    const QString prefix = format.left(begin);
    const QString suffix = format.mid(end);
    const QString picture = format.mid(begin, end - begin);

    const qsizetype point = picture.indexOf(QLatin1Char('.'));
    const QString intPart = point < 0 ? picture : picture.left(point);
    const QString decPart = point < 0 ? QString() : picture.mid(point + 1);
    const bool thousands = intPart.contains(QLatin1Char(','));
    const int intZeros = static_cast<int>(intPart.count(QLatin1Char('0')));
    const int decMin = static_cast<int>(decPart.count(QLatin1Char('0')));
    const int decMax = decMin + static_cast<int>(decPart.count(QLatin1Char('#')));

    // Rounds once to the widest decimal count, then trims the optional zeros. With "##,###.000"
    // and 1234.5 the digits are "1234.500", frac stays "500", and grouping inserts at 1, giving
    // "1,234.500". With "#.##" and 0.5 the text "0.50" becomes ".5".
    QString digits = QString::number(std::fabs(value), 'f', decMax);
    QString intDigits = digits, frac;
    if (const qsizetype p = digits.indexOf(QLatin1Char('.')); p >= 0) {
        intDigits = digits.left(p);
        frac = digits.mid(p + 1);
    }
    while (frac.size() > decMin && frac.endsWith(QLatin1Char('0'))) frac.chop(1);
    if (intDigits == QLatin1String("0") && intZeros == 0) intDigits.clear();
    while (intDigits.size() < intZeros) intDigits.prepend(QLatin1Char('0'));
    if (thousands) {
        for (qsizetype i = intDigits.size() - 3; i > 0; i -= 3)
            intDigits.insert(i, QLatin1Char(','));
    }
    QString text = intDigits;
    if (!frac.isEmpty()) text += QLatin1Char('.') + frac;
    // The sign is added only when a nonzero digit remains, so -0.0001 under "0.00" shows "0.00"
    // rather than "-0.00".
    const bool zero = std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c >= QLatin1Char('1') && c <= QLatin1Char('9');
    });
    if (value < 0 && !zero) text.prepend(QLatin1Char('-'));
    return prefix + text + suffix;
}

namespace {

// Reads one item of a picture at pos (advancing it) and returns its expression.
QString pictureItem(const QString& p, qsizetype& pos);

// Stops before either stop character, without consuming it, or at the end of the picture; the
// caller consumes the closer.
QString pictureSequence(const QString& p, qsizetype& pos, QChar stop1, QChar stop2) {
    QString out;
    while (pos < p.size() && p[pos] != stop1 && p[pos] != stop2) out += pictureItem(p, pos);
    return out;
}

QString pictureItem(const QString& p, qsizetype& pos) {
    const QChar c = p[pos++];
    switch (c.unicode()) {
        case '#':
            return QStringLiteral("[0-9]");
        case '?':
        case '&':
            return QStringLiteral("[A-Za-z]");
        case '@':
        case '!':
            return QStringLiteral(".");
        case ';':
            // A trailing ';' with nothing after it yields nothing.
            return pos < p.size() ? QRegularExpression::escape(QString(p[pos++])) : QString();
        case '[': {
            // Both stops are ']' because a bracket has a single closer; without a closer the whole
            // rest of the picture becomes the optional part.
            const QString inner = pictureSequence(p, pos, QLatin1Char(']'), QLatin1Char(']'));
            if (pos < p.size()) ++pos;  // the closing bracket
            return QStringLiteral("(?:") + inner + QStringLiteral(")?");
        }
        case '{': {
            QStringList alternatives;
            for (;;) {
                // Commas split the alternatives until '}' or the end: "{AM,FM}" gives "(?:AM|FM)".
                alternatives << pictureSequence(p, pos, QLatin1Char(','), QLatin1Char('}'));
                if (pos >= p.size()) break;
                if (p[pos++] == QLatin1Char('}')) break;
            }
            return QStringLiteral("(?:") + alternatives.join(QLatin1Char('|')) +
                   QStringLiteral(")");
        }
        case '*': {
            QString count;
            while (pos < p.size() && p[pos].isDigit()) count += p[pos++];
            // "*3#" gives "(?:[0-9]){0,3}"; a '*' with no item after its digits yields nothing.
            if (pos >= p.size()) return QString();
            const QString item = pictureItem(p, pos);
            return QStringLiteral("(?:") + item +
                   (count.isEmpty() ? QStringLiteral(")*")
                                    : QStringLiteral("){0,") + count + QLatin1Char('}'));
        }
        default:
            return QRegularExpression::escape(QString(c));
    }
}

}  // namespace

QString PictureToRegex(const QString& picture) {
    qsizetype pos = 0;
    QString out;
    while (pos < picture.size()) out += pictureItem(picture, pos);
    return out;
}

}  // namespace ruvo
