#pragma once
// Safe replacement of a file's content. Every file the program writes (profile files, the
// settings file, the port map, recent lists, exports) goes through here: the bytes go to
// a temporary file in the same folder, which is flushed to the disk and then renamed over
// the old file. A failure at any step leaves the old file exactly as it was.
//
// The files of the data root (settings, trace log, recent-file lists, port map) hold the
// stored administrator password and the user's habits: they are the owner's alone. Other
// files (profiles, exports) get what the user's umask gives, since technicians pass them
// around.

#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

// Who may read a file the program creates.
enum class RuvoFileAccess {
    Umask,      // a new file gets 0666 less the umask
    OwnerOnly,  // a new file gets 0600; an existing one loses its group and other bits
};

// Replaces the file's content with the bytes. A new file gets the permissions of its
// access rule; an existing one keeps its permissions (narrowed to the owner for
// OwnerOnly), never wider. A symbolic link is followed, so the file it points to is
// replaced. Raises EWriteError with the system's reason when the bytes cannot be written.
void RuvoWriteFileAtomically(const QString& path, const QByteArray& bytes,
                             RuvoFileAccess access = RuvoFileAccess::Umask);

// The permissions a file written to the path gets: those of the file it replaces (for
// OwnerOnly without group and other bits), else those of a new file of that access rule.
mode_t RuvoPermissionsForWrite(const QString& path, RuvoFileAccess access);

// True when the file exists and none of its write permission bits is set. The program
// treats such a file as read-only whoever runs it, root included.
bool RuvoFileIsReadOnly(const QString& path);

// Creates the folder and every missing folder above it, each owner-only (0700). True when
// the folder exists afterwards.
bool RuvoMakePrivatePath(const QString& folder);

// Takes the group and other permission bits off an existing file or folder (not through a
// symbolic link). True when it had any and they were taken off.
bool RuvoNarrowToOwner(const QString& path);
