/*
 * Holds the process's option values and works out the program's folders. The data root comes from
 * XDG_DATA_HOME, or ~/.local/share when that is unset, and the path defaults are built under it
 * each time they are asked for. OptSecureDataDir creates the root and its Profiles folder at
 * start-up and narrows the permissions of them and of the program's files to the owner.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "profile/atomic_file.h"
#include "profile/settings.h"
#include "profile/trace_log.h"

namespace {
// Until OptSetDefaults or OptLoadSettings runs, the path options here are empty, because the
// struct's own initializers leave them unset.
TRuvoOptions gOptions;

QString defaultDataDir() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset or empty XDG_DATA_HOME falls back to the home folder's .local/share.
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Halvern/RUVO");
}
}  // namespace

TRuvoOptions& RuvoOptions() {
    return gOptions;
}

TRuvoOptions OptDefaultValues() {
    TRuvoOptions o;
    const QString root = OptGetDataDir();
    o.CurrentImageFile = root + QStringLiteral("/Image/default.img");
    o.CurrentImportZeltChannels = root + QStringLiteral("/Zelt/default.zelt");
    o.CurrentImportProfile = root + QStringLiteral("/Profiles/Pask.ruvo");
    o.CurrentExportProfile = root + QStringLiteral("/Profiles/Pask.ruvo");
    o.CurrentExportRteFile = root + QStringLiteral("/Profiles/default.rte");
    return o;
}

void OptSetDefaults() {
    gOptions = OptDefaultValues();
}

QString OptGetExeDir() {
    QString dir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}

QString OptGetInstallRoot() {
    QString dir = OptGetExeDir();
    // chop(4) removes "bin/" but keeps the slash before it: "/opt/ruvo/bin/" becomes "/opt/ruvo/".
    // The check ignores case.
    if (dir.endsWith(QStringLiteral("/bin/"), Qt::CaseInsensitive)) dir.chop(4);
    return dir;
}

QString OptGetDataDir() {
    return defaultDataDir();
}

bool OptEnsureDataDir() {
    return RuvoMakePrivatePath(OptGetDataDir());
}

QStringList OptPrivateDataFiles() {
    return {QStringLiteral("ruvo.ini"), QStringLiteral("RUVOLOG.TXT"),
            QStringLiteral("Open.recent"), QStringLiteral("Upgrade.recent"),
            QStringLiteral("serialports.ini")};
}

bool OptSecureDataDir() {
    const QString root = OptGetDataDir();
    const QString profiles = root + QStringLiteral("/Profiles");
    // Only a failure to create the root stops this routine; a Profiles failure is left to show
    // when a profile is saved there.
    if (!OptEnsureDataDir()) return false;
    RuvoMakePrivatePath(profiles);  // a failure shows when a profile is saved there
    QStringList narrowed;
    for (const QString& folder : {root, profiles})
        if (RuvoNarrowToOwner(folder)) narrowed << folder;
    for (const QString& name : OptPrivateDataFiles()) {
        const QString file = root + QLatin1Char('/') + name;
        if (RuvoNarrowToOwner(file)) narrowed << file;
    }
    // The warning is written only when some folder or file was narrowed, and then as one line.
    if (!narrowed.isEmpty())
        GmnLog(kLogWarning, QStringLiteral("Data root: access of other users taken off ") +
                                narrowed.join(QStringLiteral(", ")));
    return true;
}
