/*
 * Implements the environment and helpers for tests. The environment points XDG_DATA_HOME and
 * TMPDIR into a temporary folder and restores the saved values afterwards. The helpers cover
 * fixture paths, gtest printers, permission-bit checks, a read test run as user nobody, and a
 * scoped umask.
 */
#include "test_env.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

TestEnvironment::TestEnvironment() {
    oldXdg_ = qgetenv("XDG_DATA_HOME");
    oldTmp_ = qgetenv("TMPDIR");
    // dir_ is built before the body runs, so its path already exists here.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("data"))));
    // Only tmp is created; data is left for the code under test to make.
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

int FileMode(const QString& path) {
    struct stat st;
    // lstat reports a symbolic link's own mode, not that of its target.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return static_cast<int>(st.st_mode & 07777);
}

QStringList OpenToOthers(const QString& folder) {
    QStringList open;
    auto check = [&](const QString& path) {
        const int mode = FileMode(path);
        // Any group or other bit counts: 0644 leaves 044, so the entry is listed as "path 644".
        if (mode >= 0 && (mode & 077) != 0)
            open << path + QStringLiteral(" ") + QString::number(mode, 8);
    };
    check(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) check(it.next());
    return open;
}

std::optional<bool> OtherUserCanRead(const QString& path) {
    const struct passwd* nobody = ::getpwnam("nobody");
    // Switching to another user needs root, and it only works if a nobody account exists.
    if (::geteuid() != 0 || !nobody) return std::nullopt;
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    const QByteArray native = QFile::encodeName(path);
    const pid_t child = ::fork();
    if (child == 0) {
        // Exit 3 means privileges could not be dropped, 1 means the open failed and 0 means it
        // succeeded. _exit skips the copied parent's exit handlers.
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(3);
        const int fd = ::open(native.constData(), O_RDONLY);
        ::_exit(fd >= 0 ? 0 : 1);
    }
    int status = 0;
    // A fork or wait failure, a signal, or exit code 3 gives no answer rather than false.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) > 1)
        return std::nullopt;
    return WEXITSTATUS(status) == 0;
}

// umask returns the previous mask, which is kept for the destructor.
ScopedUmask::ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
ScopedUmask::~ScopedUmask() {
    ::umask(old_);
}
