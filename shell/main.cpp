// The program ruvo: start-up, the message loop and shut-down.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

#include "profile/command_line.h"
#include "profile/constants.h"
#include "profile/data_limits.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/settings.h"
#include "profile/system_model.h"
#include "profile/trace_log.h"
#include "shell/message_box_prompts.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ruvo"));
    MessageBoxPrompts prompts;
    SetRuvoPrompts(&prompts);
    GmnParseCommandLine();
    if (ApplicationTerminateRequested()) return 1;
    int status = 0;
    try {
        OptSetDefaults();
        OptEnsureDataDir();
        TGdbDBCommonServices::SetFolders(OptGetExeDir() + QStringLiteral("Data"), TGdbDBCommonServices::MakePrivateFolder());
        TGdbDBCommonServices::OpenDatabase();
        GstCreateGlobalConstants();
        GmnOpenLog();
        SyxBookDevice.fill(nullptr);
        SyxCurrentSysCfg = new TSyxCurrentSysCfg_cls;
        SyxCurrentSysCfg->SetSystemType(sstMobile);
        GlmBkDataLimits = new TGlmBkDataLimits_cls;
        SyxRadioType = new TSyxRadioType_cls;
        SyxRadioType->SetRadioType(SyxRadioType->names.value(RuvoOptions().DefaultTransceiverType));
        SyxCurrentSysCfg->LoadDefaultAccessRights();
    } catch (const RuvoException& e) {
        ShowError(e.message());
        return 1;
    }
    {
        QMainWindow window;
        window.setWindowTitle(QStringLiteral("Ruvo"));
        window.setCentralWidget(new QMdiArea);
        window.resize(900, 600);
        window.show();
        status = app.exec();
    }
    SyxCurrentSysCfg->FreeDeviceConfigurations();
    TGdbDBCommonServices::CloseDatabase(GmnParamIsSet(kParmKeepTemp));
    GmnLog(kLogInfo, "Shut down");
    GmnCloseLog();
    return status;
}
