#include "shell/engine_bridge.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "device/engine_callbacks.h"
#include "device/programming_engine.h"
#include "device/ui/device_selection_dialog.h"
#include "device/ui/list_run_dialog.h"
#include "profile/settings.h"
#include "profile/shell_services.h"
#include "profile/system_model.h"
#include "profile/ui/dialog_owner.h"
#include "shell/main_window.h"

namespace {

// The wait window of a save: "Please wait while the profile is being saved.", above the
// main window while the file is written.
QPointer<QDialog> gSaveWait;

void showSaveWait(QWidget* owner, bool shown) {
    if (!shown) {
        delete gSaveWait.data();
        return;
    }
    if (gSaveWait) return;
    auto* wait = new QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                                        Qt::CustomizeWindowHint);
    wait->setObjectName(QStringLiteral("WaitProfileSaveForm"));
    wait->setWindowTitle(SyxApplicationTitle().isEmpty() ? QStringLiteral("Ruvo")
                                                         : SyxApplicationTitle());
    auto* layout = new QVBoxLayout(wait);
    layout->addWidget(
        new QLabel(QStringLiteral("Please wait while the profile is being saved."), wait));
    gSaveWait = wait;
    wait->show();
    QCoreApplication::processEvents();
}

}  // namespace

void ShellConnectAndIdentify(int mode) {
    PrgConnectAndIdentify(mode);
}

bool ShellRunObjectExists() {
    return PrgProgrammingProgress != nullptr;
}

bool ShellSaveProfile(int mode) {
    PrgConnectAndIdentify(kPrgSave);
    if (!PrgProgrammingProgress) return false;
    if (mode == kPrgSave && ProfileHasFile) {
        PrgRun(kPrgSave);  // the profile's own file; a failed write raises
        return true;
    }
    // Save As (also a Save of a profile without a file). The engine marks the profile as
    // having a file only once it has written one, so the mark tells whether the dialog
    // was cancelled; the profile's own file stays its file meanwhile.
    const bool hadFile = ProfileHasFile;
    ProfileHasFile = false;
    try {
        PrgRun(kPrgSaveAs);
    } catch (...) {
        ProfileHasFile = hadFile;
        throw;
    }
    const bool written = ProfileHasFile;
    if (!written) ProfileHasFile = hadFile;
    return written;
}

bool ShellWriteProfileCopy(const QString& fileName) {
    TRuvoOptions& options = RuvoOptions();
    const QString exportProfile = options.CurrentExportProfile;
    const QString importProfile = options.CurrentImportProfile;
    const bool hadFile = ProfileHasFile;
    const auto restore = qScopeGuard([&] {
        options.CurrentExportProfile = exportProfile;
        options.CurrentImportProfile = importProfile;
        ProfileHasFile = hadFile;
    });
    PrgConnectAndIdentify(kPrgSave);
    if (!PrgProgrammingProgress) return false;
    PrgRun(kPrgSaveAs, fileName);
    return true;
}

void ShellRunOpen() {
    PrgRun(kPrgOpen);
}

int ShellTransceiverNumber() {
    if (!PrgProgrammingProgress) PrgProgrammingProgress = new TPrgProgrammingProgress_Form;
    return PrgProgrammingProgress->DetectRadioType();
}

void ShellUniformRun(int mode) {
    UniformRun(mode);
}

void ShellInstallEngineHooks(TQuorvMain_Form* window) {
    TPrgMainWindowCallbacks& hooks = PrgMainWindowCallbacks();
    hooks.AdoptTransceiverType = [window] { return window->AdoptTransceiverType(); };
    hooks.NewProfileFromFile = [window] {
        return window->NewProfile(window, 0, QString(), true, true);
    };
    hooks.SetModified = [window](bool modified) { window->SetModified(modified); };
    hooks.ShowListAccess = [window](int accessWord) {
        window->ShowListAccess(static_cast<quint16>(accessWord));
    };
    hooks.RefreshChannelEditor = [window] { window->RefreshChannelEditor(); };
    hooks.ResetToEmptyProfile = [window] { window->ResetToEmptyProfile(); };
    hooks.ShowSaveWait = [window](bool shown) { showSaveWait(window, shown); };
    hooks.SelectDevices = [](QList<TIDevDesc_Type>& devices) {
        // Over the list dialog, which stays on top, when the run asks from there.
        return SldSelectDevices(RuvoDialogOwner(), kSldListView, devices);
    };
    hooks.SetHourglass = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
}

void ShellRemoveEngineHooks() {
    // A run object that a cancelled login left behind goes with the main window.
    PrgFreeRunObject();
    PrgMainWindowCallbacks() = TPrgMainWindowCallbacks{};
    delete gSaveWait.data();
}
