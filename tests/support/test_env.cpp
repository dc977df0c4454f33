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

QString TemplateDataFolder() { return QFileInfo(QStringLiteral(RUVO_TEMPLATE_DB)).absolutePath(); }

QString TestDataFile(const QString& name) { return QStringLiteral(RUVO_TEST_DATA "/") + name; }

QByteArray ReadWholeFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
