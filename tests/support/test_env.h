#pragma once
// Test environment: a private temporary folder used as $XDG_DATA_HOME and $TMPDIR, so
// that settings, logs and work databases of a test never touch the user's files.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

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

// Readable failure output: byte texts with their control bytes as \xNN, texts as UTF-8.
void PrintTo(const QByteArray& bytes, std::ostream* os);
void PrintTo(const QString& text, std::ostream* os);
