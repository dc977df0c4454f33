#pragma once
// Safe replacement of a file's content. Every file the program writes (profile files, the
// settings file, the port map, recent lists, exports) goes through here: the bytes go to
// a temporary file in the same folder, which is flushed to the disk and then renamed over
// the old file. A failure at any step leaves the old file exactly as it was.

#include <QByteArray>
#include <QString>

// Replaces the file's content with the bytes. A new file gets the permissions a newly
// created file gets (0666 less the umask); an existing one keeps its permissions. A
// symbolic link is followed, so the file it points to is replaced. Raises EWriteError
// with the system's reason when the bytes cannot be written.
void RuvoWriteFileAtomically(const QString& path, const QByteArray& bytes);

// True when the file exists and none of its write permission bits is set. The program
// treats such a file as read-only whoever runs it, root included.
bool RuvoFileIsReadOnly(const QString& path);
