#include "shell/entry_routine.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QIcon>
#include <QPointer>

#include "device/admin_login.h"
#include "device/ui/firmware_upgrade_dialog.h"
#include "device/ui/password_dialog.h"
#include "device/ui/wait_comms_form.h"
#include "editors/ui/channel_editor.h"
#include "editors/ui/control_editor.h"
#include "editors/ui/list_editors.h"
#include "editors/ui/mode_viewer.h"
#include "editors/ui/network_editor.h"
#include "profile/command_line.h"
#include "profile/constants.h"
#include "profile/data_limits.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/networks_3g.h"
#include "profile/prompts.h"
#include "profile/settings.h"
#include "profile/shell_services.h"
#include "profile/system_model.h"
#include "profile/trace_log.h"
#include "profile/ui/help_window.h"
#include "shell/ending_signals.h"
#include "shell/main_window.h"
#include "shell/shell_strings.h"
#include "shell/splash_screen.h"

namespace {

constexpr int kStatusStartFailed = 1;
constexpr int kStatusCommandLine = 2;

QPointer<QEventLoop> gLoop;

void leaveLoop() {
    if (gLoop) gLoop->quit();
}

class Hourglass {
  public:
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

QString messageOf(const std::exception& e) {
    const auto* ruvo = dynamic_cast<const RuvoException*>(&e);
    return ruvo ? ruvo->message() : QString::fromLocal8Bit(e.what());
}

// The prompts while the program ends on a signal: nobody is there to answer, so a box is
// written into the trace log instead and answered with its most cautious button.
class UnaskedPrompts : public Prompts {
  public:
    UnaskedPrompts() : previous_(SetRuvoPrompts(this)) {}
    ~UnaskedPrompts() override { SetRuvoPrompts(previous_); }
    UnaskedPrompts(const UnaskedPrompts&) = delete;
    UnaskedPrompts& operator=(const UnaskedPrompts&) = delete;

    int messageBox(const QString& text, const QString& caption, MsgIcon, int buttons,
                   int) override {
        GmnLog(kLogWarning, shell_text::kLogNotAsked + caption + QStringLiteral(": ") + text);
        if (buttons & mbCancel) return mrCancel;
        if (buttons & mbNo) return mrNo;
        return mrOk;
    }

  private:
    Prompts* previous_;
};

// The boxes, dialogs and menus open over the program's windows when it ends on a signal
// belong to loops further down the stack that never run again; some of them live on those
// loops' stacks. They are hidden and let go of, so that closing and deleting the windows
// that own them does not delete them too.
void releaseOpenPopups(const QWidget* mainWindow) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == mainWindow || !top->isVisible() || !top->parentWidget()) continue;
        top->hide();
        top->setParent(nullptr, top->windowFlags());
    }
}

}  // namespace

TRuvoEntry::TRuvoEntry(TRuvoEntryOptions options) : options_(std::move(options)) {}

TRuvoEntry::~TRuvoEntry() {
    ShutDown();
}

bool TRuvoEntry::StartUp() {
    Hourglass busy;
    ResetApplicationTerminate();
    // The program's own icon, once for the application: every window without an icon of
    // its own (the main window, the editor windows, the dialogs) shows it.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/ruvo.svg")));
    if (!SyxCheckSingleInstance(shell_text::kApplicationTitle)) {
        exitStatus_ = 0;  // handed over to the running instance
        return false;
    }

    // The command line before anything is opened: an invalid one ends the program here.
    GmnResetCommandLine();
    GmnSetArguments(options_.arguments);
    if (!GmnParseCommandLine() || ApplicationTerminateRequested()) {
        exitStatus_ = kStatusCommandLine;
        return false;
    }

    const QString dataFolder = options_.dataFolder.isEmpty()
                                   ? OptGetExeDir() + QStringLiteral("Data")
                                   : options_.dataFolder;
    try {
        OptSetDefaults();
        // The data root holds the stored administrator password: owner-only. The user's
        // profiles live in its "Profiles" folder, not beside the program.
        if (!OptSecureDataDir())
            throw EFCreateError(QStringLiteral("Cannot create the folder %1").arg(OptGetDataDir()));
        OptLoadSettings();
        TGdbDBCommonServices::SetFolders(dataFolder, TGdbDBCommonServices::MakePrivateFolder());
        databaseOpen_ = true;
        TGdbDBCommonServices::OpenDatabase();
    } catch (const std::exception& e) {
        const QString message = messageOf(e);
        if (databaseOpen_)
            TGdbDBCommonServices::CloseDatabase(false);  // no private folder left behind
        databaseOpen_ = false;
        RuvoPrompts().messageBox(message, shell_text::kErrorCaption, MsgIcon::Warning, mbOK);
        RequestApplicationTerminate();
        exitStatus_ = kStatusStartFailed;
        return false;
    }

    GstCreateGlobalConstants();
    PrgInstallPasswordDialog();
    RsdInstallWaitWindow();
    RuvoInstallHelp();
    EdcRegisterChannelEditors();
    RuvoRegisterListEditors();
    CtrRegisterControlEditor();
    MdbRegisterModeViewer();
    WneRegisterNetworkEditor();
    TQuorvMain_Form::SetFirmwareUpgradeDialog(
        [] { FwrOpenFirmwareUpgradeDlg(QApplication::activeWindow()); });

    try {
        main_ = new TQuorvMain_Form(options_.arguments);
    } catch (const std::exception& e) {
        RuvoPrompts().messageBox(messageOf(e), shell_text::kErrorCaption, MsgIcon::Warning, mbOK);
        main_ = nullptr;
        shutDownDone_ = true;
        GmnResetLog();
        freeGlobals();
        TGdbDBCommonServices::CloseDatabase(false);
        databaseOpen_ = false;
        exitStatus_ = kStatusStartFailed;
        return false;
    }
    if (TSyxSingleInstance* instance = SyxInstance()) {
        QObject::connect(instance, &TSyxSingleInstance::activationRequested, main_,
                         [window = main_] {
                             if (window->isMinimized()) window->showNormal();
                             SyxForceForeground(window);
                         });
    }
    SetApplicationTerminateHook(&leaveLoop);

    // From here on the shut-down steps run whatever happens.
    main_->Guard([this] {
        main_->SetWindowStateCode(RuvoOptions().LastMainWinMode);
        main_->CreateChannelEditor();
        if (options_.openStartProfile) main_->QuorvLoadStartProfile();
    });
    if (options_.showMainWindow && !ApplicationTerminateRequested()) main_->show();
    return true;
}

void TRuvoEntry::Exec() {
    if (!main_ || ApplicationTerminateRequested()) return;
    QEventLoop loop;
    gLoop = &loop;
    QObject::connect(main_, &TQuorvMain_Form::closed, &loop, &QEventLoop::quit);
    if (!ApplicationTerminateRequested()) loop.exec();
    gLoop = nullptr;
}

void TRuvoEntry::DeleteTempTables(bool keepTemp) {
    if (keepTemp) {
        GmnLog(kLogInfo, shell_text::kLogKeepingTemp);
    } else {
        const QByteArray app(shell_text::kLogDeletingApp);
        for (const auto& t : TGdbDBCommonServices::Registry(TGdbRegistry::App).tables())
            GmnLog(kLogAll, app + t->tableName().toUtf8());
        const QByteArray sys(shell_text::kLogDeletingSys);
        for (const auto& t : TGdbDBCommonServices::Registry(TGdbRegistry::Sys).tables())
            GmnLog(kLogAll, sys + t->tableName().toUtf8());
    }
    TGdbDBCommonServices::CloseDatabase(keepTemp);
}

void TRuvoEntry::freeGlobals() {
    if (SyxCurrentSysCfg) SyxCurrentSysCfg->FreeDeviceConfigurations();
    delete SyxCurrentSysCfg;
    SyxCurrentSysCfg = nullptr;
    delete SyxRadioType;
    SyxRadioType = nullptr;
    delete GlmBkDataLimits;
    GlmBkDataLimits = nullptr;
    delete Current3GNetworks;
    Current3GNetworks = nullptr;
    GstFreeGlobalConstants();
    ProfileHasFile = false;
}

void TRuvoEntry::ShutDown() {
    if (shutDownDone_ || !main_) return;
    shutDownDone_ = true;
    inShutDown_ = true;
    SetApplicationTerminateHook(nullptr);

    RuvoOptions().LastMainWinMode = main_->WindowStateCode();
    // A loop ended without the close sequence (the application was asked to terminate):
    // the main window still closes its editors and writes its lists.
    main_->ShutDown();
    // The windows go before the objects they use.
    SplashClose();
    SyxCloseHelp();
    delete main_;
    main_ = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    try {
        OptSaveSettings();
    } catch (const std::exception& e) {
        GmnLog(kLogError, QStringLiteral("Settings not written: ") + messageOf(e));
        RuvoPrompts().messageBox(messageOf(e), shell_text::kErrorCaption, MsgIcon::Error, mbOK);
    }
    try {
        DeleteTempTables(GmnParamIsSet(kParmKeepTemp));
    } catch (const std::exception& e) {
        GmnLog(kLogError, QStringLiteral("Temporary tables not deleted: ") + messageOf(e));
    }
    databaseOpen_ = false;
    GmnLog(kLogInfo, shell_text::kLogShutDown);
    GmnResetLog();
    GmnResetCommandLine();
    freeGlobals();
    inShutDown_ = false;
}

bool TRuvoEntry::EndOnSignal(int signalNumber) {
    // The shut-down under way (the signal came while it processed events) finishes as it is.
    if (inShutDown_) return false;
    UnaskedPrompts unasked;
    GmnLog(kLogInfo, shell_text::kLogEndingOnSignal + TRuvoEndingSignals::Name(signalNumber));
    if (main_ && !shutDownDone_) {
        main_->CloseWithoutAsking();
        releaseOpenPopups(main_);
        ShutDown();
    }
    return true;
}

int RuvoMain(const QStringList& arguments) {
    TRuvoEntry entry(TRuvoEntryOptions{arguments, QString(), true, true});
    // SIGTERM, SIGHUP and SIGINT end the program as an Exit that cannot ask, from
    // whichever loop runs when they come, and then end the process as the signal would.
    TRuvoEndingSignals endingSignals;
    QObject::connect(&endingSignals, &TRuvoEndingSignals::received, [&entry](int signalNumber) {
        if (entry.EndOnSignal(signalNumber)) TRuvoEndingSignals::EndProcess(signalNumber);
    });
    if (!entry.StartUp()) return entry.ExitStatus();
    entry.Exec();
    entry.ShutDown();
    return entry.ExitStatus();
}
