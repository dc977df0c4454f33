#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TestEnvironment::TestEnvironment() {
    oldXdg_ = qgetenv("XDG_DATA_HOME");
    oldTmp_ = qgetenv("TMPDIR");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("data"))));
    QDir().mkpath(dir_.filePath(QStringLiteral("tmp")));
    qputenv("TMPDIR", QFile::encodeName(dir_.filePath(QStringLiteral("tmp"))));
}

TestEnvironment::~TestEnvironment() {
    qputenv("XDG_DATA_HOME", oldXdg_);
    qputenv("TMPDIR", oldTmp_);
}

QString TemplateDataFolder() {
    return QFileInfo(QStringLiteral(RUVO_TEMPLATE_DB)).absolutePath();
}

QString TestDataFile(const QString& name) {
    return QStringLiteral(RUVO_TEST_DATA "/") + name;
}

QByteArray ReadWholeFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"';
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == '\r') {
            *os << "\\r";
        } else if (b == '\n') {
            *os << "\\n";
        } else if (b < 0x20 || b >= 0x7F) {
            static const char hex[] = "0123456789ABCDEF";
            *os << "\\x" << hex[b >> 4] << hex[b & 15];
        } else {
            *os << c;
        }
    }
    *os << '"';
}

void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
