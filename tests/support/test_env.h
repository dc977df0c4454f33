#pragma once
// Test environment: a private temporary folder used as $XDG_DATA_HOME and $TMPDIR, so
// that settings, logs and work databases of a test never touch the user's files.

#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>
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

// Permission bits of a file or folder (07777), or -1 when it does not exist.
int FileMode(const QString& path);
// The folder itself and everything below it that grants any permission to the group or to
// other users, each as "path mode" in octal.
QStringList OpenToOthers(const QString& folder);
// Whether another user ("nobody") can read the file, tried in a child process; nothing when
// the test does not run as root (only root can become another user).
std::optional<bool> OtherUserCanRead(const QString& path);

// Sets the process's umask for the scope.
class ScopedUmask {
  public:
    explicit ScopedUmask(mode_t mask);
    ~ScopedUmask();

  private:
    mode_t old_;
};
