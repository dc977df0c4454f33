#include "fuzz_target.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

#include "../tests/support/profile_session.h"
#include "profile/networks_3g.h"
#include "profile/prompts.h"
#include "profile/system_model.h"

std::vector<RuvoFuzzTarget>& RuvoFuzzTargets() {
    static std::vector<RuvoFuzzTarget> targets;
    return targets;
}

bool RuvoRegisterFuzzTarget(const char* name, const char* seeds, RuvoFuzzFunction run) {
    RuvoFuzzTargets().push_back({name, seeds, run});
    return true;
}

QStringList RuvoFuzzSeedFiles(const RuvoFuzzTarget& target) {
    QStringList files;
    const QDir data(QStringLiteral(RUVO_TEST_DATA));
    for (const QString& glob :
         QString::fromLatin1(target.seeds).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QFileInfo pattern(data.filePath(glob));
        const QDir folder(pattern.absolutePath());
        for (const QString& name : folder.entryList({pattern.fileName()}, QDir::Files, QDir::Name))
            files << folder.filePath(name);
    }
    return files;
}

QStringList RuvoFuzzKeptInputs(const RuvoFuzzTarget& target) {
    QStringList files;
    const QDir folder(QStringLiteral(RUVO_TEST_DATA "/fuzz/") + QLatin1String(target.name));
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        files << folder.filePath(name);
    return files;
}

namespace {

// Message boxes of the readers (warnings about damaged records) take their default answer
// without a word, so that a long search does not fill the terminal.
class SilentPrompts : public Prompts {
  public:
    int messageBox(const QString&, const QString&, MsgIcon, int buttons,
                   int defaultButton) override {
        if (defaultButton != 0) return defaultButton;
        if (buttons & mbOK) return mrOk;
        if (buttons & mbYes) return mrYes;
        return mrCancel;
    }
    void beep() override {}
};

}  // namespace

namespace {
// Kept to the end of the search and not destroyed at exit: the database services it
// started are process-wide statics of their own, gone before it at exit. A replay ends
// it itself (RuvoFuzzEndProfile), so that its temporary folder goes with it.
ProfileSession* gSession = nullptr;
}  // namespace

void RuvoFuzzStartProfile() {
    static SilentPrompts prompts;
    if (!gSession) {
        SetRuvoPrompts(&prompts);
        gSession = new ProfileSession;
    }
}

void RuvoFuzzEndProfile() {
    delete gSession;
    gSession = nullptr;
}

RuvoFuzzProfileRun::~RuvoFuzzProfileRun() {
    if (SyxCurrentSysCfg) SyxCurrentSysCfg->FreeDeviceConfigurations();
    if (Current3GNetworks) Current3GNetworks->Clear();
}

QString RuvoFuzzWriteFile(const QString& name, const QByteArray& bytes) {
    // Removed with its files when the process ends.
    static const QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/ruvo-fuzz-XXXXXX"));
    const QString folder = scratch.path();
    const QString path = folder + QLatin1Char('/') + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw RuvoFuzzCheckFailed("cannot write the fuzz input file " + path.toStdString());
    f.write(bytes);
    return path;
}
