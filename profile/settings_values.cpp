#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "profile/settings.h"

namespace {
TRuvoOptions gOptions;

QString defaultDataDir() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Halvern/RUVO");
}
}  // namespace

TRuvoOptions& RuvoOptions() { return gOptions; }

void OptSetDefaults() {
    gOptions = TRuvoOptions{};
    const QString root = OptGetDataDir();
    gOptions.CurrentImageFile = root + QStringLiteral("/Image/default.img");
    gOptions.CurrentImportZeltChannels = root + QStringLiteral("/Zelt/default.zelt");
    gOptions.CurrentImportProfile = root + QStringLiteral("/Profiles/Pask.ruvo");
    gOptions.CurrentExportProfile = root + QStringLiteral("/Profiles/Pask.ruvo");
    gOptions.CurrentExportRteFile = root + QStringLiteral("/Profiles/default.rte");
}

QString OptGetExeDir() {
    QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                               : QDir::currentPath();
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}

QString OptGetInstallRoot() {
    QString dir = OptGetExeDir();
    if (dir.endsWith(QStringLiteral("/bin/"), Qt::CaseInsensitive)) dir.chop(4);
    return dir;
}

QString OptGetDataDir() { return defaultDataDir(); }

bool OptEnsureDataDir() { return QDir().mkpath(OptGetDataDir()); }
