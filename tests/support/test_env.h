#pragma once
// Test environment: a private temporary folder used as $XDG_DATA_HOME and $TMPDIR, so
// that settings, logs and work databases of a test never touch the user's files.

#include <QString>
#include <QTemporaryDir>
#include <memory>

class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QByteArray oldXdg_, oldTmp_;
};

// The folder of the built template database.
QString TemplateDataFolder();
// The fixtures folder of the tests.
QString TestDataFile(const QString& name);
// Reads a whole file.
QByteArray ReadWholeFile(const QString& path);
