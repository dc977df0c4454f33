/*
 * Replaces files whole through a temporary sibling, works out the mode the new copy gets, and
 * offers helpers for read-only checks and owner-only folders and files. realTarget picks the file
 * to replace and RuvoPermissionsForWrite its mode. RuvoWriteFileAtomically ties them to mkstemp,
 * fsync, rename and a final fsync of the folder. Write failures surface as EWriteError carrying
 * the system's reason.
 */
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
    // Only a path that is itself a link is resolved; if realpath fails, the path is used as given.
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
    // write may accept fewer bytes than asked, so the loop continues from where it stopped, and a
    // call interrupted by a signal is retried.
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

mode_t RuvoPermissionsForWrite(const QString& path, RuvoFileAccess access) {
    struct stat old;
    if (::stat(realTarget(path).constData(), &old) == 0) {
        const mode_t mode = old.st_mode & 07777;
        // Example: an existing 0664 file keeps 0664 under Umask and becomes 0600 under OwnerOnly.
        return access == RuvoFileAccess::OwnerOnly ? (mode & ~mode_t(077)) : mode;
    }
    if (access == RuvoFileAccess::OwnerOnly) return 0600;
    // umask can only be read by setting it, so it is set to zero and put straight back; with umask
    // 022 a new file gets 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void RuvoWriteFileAtomically(const QString& path, const QByteArray& bytes, RuvoFileAccess access) {
    const QByteArray target = realTarget(path);
    const QFileInfo info(QFile::decodeName(target));
    // The temporary file sits in the target's own folder, so the rename stays within one file
    // system.
    QByteArray pattern = QFile::encodeName(info.absolutePath()) + "/." +
                         QFile::encodeName(info.fileName()) + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) fail(path, errno);

    // Keep the old file's permissions (and owner, when we may), never wider; a new file
    // gets those of its access rule. mkstemp's file is 0600 until then, so the bytes are
    // never readable by more users than the final file allows.
    const mode_t mode = RuvoPermissionsForWrite(path, access);
    struct stat old;
    if (::geteuid() == 0 && ::stat(target.constData(), &old) == 0 &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Not fatal: the file then belongs to the user that writes it.
    }

    int error = 0;
    // The errno of the first failing step is kept; a later close error does not replace it.
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0 || ::fchmod(fd, mode) != 0) error = errno;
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

bool RuvoMakePrivatePath(const QString& folder) {
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    QStringList missing;
    QString dir = absolute;
    while (!dir.isEmpty() && !QFileInfo(dir).exists()) {
        missing.prepend(dir);
        const QString parent = QFileInfo(dir).absolutePath();
        if (parent == dir) break;
        dir = parent;
    }
    for (const QString& d : missing)
        if (::mkdir(QFile::encodeName(d).constData(), 0700) != 0 && errno != EEXIST) return false;
    return QFileInfo(absolute).isDir();
}

bool RuvoNarrowToOwner(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::lstat(native.constData(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
    if ((st.st_mode & 077) == 0) return false;
    // The mask 07700 keeps the owner bits and setuid, setgid and sticky, so 0755 becomes 0700.
    return ::chmod(native.constData(), st.st_mode & 07700) == 0;
}
