/*
 * Splits and builds the "key=value" lines of a 3G network's members, groups and contacts. Each
 * line is split at its first "=", and each reader returns empty parts rather than failing on
 * malformed text. Each builder writes the form its reader takes apart. The address helpers test
 * for digits and strip leading zeros.
 */
#include "net3g/network_lines.h"

QByteArray Net3GLineKey(const QByteArray& line) {
    const qsizetype eq = line.indexOf('=');
    return eq < 0 ? QByteArray() : line.left(eq);
}

QByteArray Net3GLineValue(const QByteArray& line) {
    const qsizetype eq = line.indexOf('=');
    return eq < 0 ? QByteArray() : line.mid(eq + 1);
}

T3GMemberLine Net3GMemberOf(const QByteArray& line) {
    QByteArray value = Net3GLineValue(line);
    // Drops the last character, whatever it is: "12=BOB," gives address "12" and name "BOB".
    if (!value.isEmpty()) value.chop(1);
    return {Net3GLineKey(line), value};
}

QByteArray Net3GMemberLine(const QByteArray& address, const QByteArray& name) {
    return address + '=' + name + ',';
}

T3GGroupLine Net3GGroupOf(const QByteArray& line) {
    T3GGroupLine g;
    g.address = Net3GLineKey(line);
    QByteArray value = Net3GLineValue(line);
    // Every ",G," becomes ",", so "TEAM,G,1,12" reads as "TEAM,1,12": name "TEAM", members "1" and
    // "12". In "TEAM,G," the empty address is left out.
    value.replace(",G,", ",");
    const qsizetype comma = value.indexOf(',');
    g.name = comma < 0 ? value : value.left(comma);
    if (comma >= 0)
        for (const QByteArray& a : value.mid(comma + 1).split(','))
            if (!a.isEmpty()) g.members << a;
    return g;
}

QByteArray Net3GGroupLine(const QByteArray& address, const QByteArray& name,
                          const QList<QByteArray>& members) {
    QByteArray line = address + '=' + name + ",G,";
    for (qsizetype i = 0; i < members.size(); ++i) {
        // Commas go only between members, so an empty list gives "20=TEAM,G,", which reads back
        // with no members.
        if (i) line += ',';
        line += members[i];
    }
    return line;
}

T3GContactLine Net3GContactOf(const QByteArray& line) {
    T3GContactLine c;
    c.name = Net3GLineKey(line);
    const QByteArray value = Net3GLineValue(line);
    const qsizetype comma = value.indexOf(',');
    c.email = comma < 0 ? value : value.left(comma);
    // The mobile number is everything after the first comma, including any further commas. A value
    // without a comma is all e-mail address.
    c.mobile = comma < 0 ? QByteArray() : value.mid(comma + 1);
    return c;
}

QByteArray Net3GContactLine(const QByteArray& name, const QByteArray& email,
                            const QByteArray& mobile) {
    return name + '=' + email + ',' + mobile;
}

bool IsAllDigits(const QByteArray& text) {
    if (text.isEmpty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

QByteArray Net3GNormalAddress(const QByteArray& text) {
    if (!IsAllDigits(text)) return text;
    qsizetype i = 0;
    while (i + 1 < text.size() && text[i] == '0') ++i;
    const QByteArray digits = text.mid(i);
    // When more than nine digits remain, the original text is returned unchanged: "01234567890"
    // stays as it is.
    return digits.size() <= 9 ? digits : text;
}
