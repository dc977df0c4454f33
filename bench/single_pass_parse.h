#pragma once
// The plain way to read an INI file, which the benchmarks set the program's readers and
// writers against: the bytes read once and split into sections, keys and values.

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>

using ParsedIni = QHash<QByteArray, QHash<QByteArray, QByteArray>>;

inline ParsedIni SinglePassParse(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    ParsedIni sections;
    QHash<QByteArray, QByteArray>* current = nullptr;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        qsizetype end = bytes.indexOf("\r\n", pos);
        if (end < 0) end = bytes.size();
        const QByteArray line = bytes.mid(pos, end - pos);
        if (line.startsWith('[') && line.endsWith(']')) {
            current = &sections[line.mid(1, line.size() - 2)];
        } else if (current) {
            const qsizetype eq = line.indexOf('=');
            if (eq > 0) {
                QByteArray value = line.mid(eq + 1);
                value.replace("\\[", "[").replace("\\]", "]");
                current->insert(line.left(eq), value);
            }
        }
        pos = end + 2;
    }
    return sections;
}
