#include "profile/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "profile/errors.h"
#include "profile/profile_strings.h"

namespace {

QString systemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void fail(const QString& path, int error) {
    throw EWriteError(ruvo::str::kCannotWriteFile.arg(path, systemText(error)));
}

// The file to replace: the target of a symbolic link, else the path itself.
QByteArray realTarget(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    char resolved[PATH_MAX];
    struct stat st;
    if (::lstat(native.constData(), &st) == 0 && S_ISLNK(st.st_mode) &&
        ::realpath(native.constData(), resolved) != nullptr)
        return QByteArray(resolved);
    return native;
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

}  // namespace

void RuvoWriteFileAtomically(const QString& path, const QByteArray& bytes) {
    const QByteArray target = realTarget(path);
    const QFileInfo info(QFile::decodeName(target));
    QByteArray pattern = QFile::encodeName(info.absolutePath()) + "/." +
                         QFile::encodeName(info.fileName()) + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) fail(path, errno);

    // Keep the old file's permissions (and owner, when we may); a new file gets the
    // permissions of an ordinary new file instead of mkstemp's 0600.
    struct stat old;
    mode_t mode;
    if (::stat(target.constData(), &old) == 0) {
        mode = old.st_mode & 07777;
        if (::geteuid() == 0 && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Not fatal: the file then belongs to the user that writes it.
        }
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    int error = 0;
    if (::fchmod(fd, mode) != 0 || !writeAll(fd, bytes) || ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(pattern.constData(), target.constData()) != 0) error = errno;
    if (error != 0) {
        ::unlink(pattern.constData());
        fail(path, error);
    }

    // Make the rename itself durable.
    const int dir = ::open(QFile::encodeName(info.absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

bool RuvoFileIsReadOnly(const QString& path) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}
