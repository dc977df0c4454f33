/*
 * Sets up and tears down the profile model's globals for one test. start applies default options,
 * points the database services at a data folder and a new private folder, opens the database and
 * creates the constants. It then clears the device slots and creates the system configuration,
 * data limits and radio type before newProfile picks the system and radio type. The second
 * constructor first builds a template database from the edited catalogue inside the session's
 * temporary folder. The destructor frees everything and nulls each global, so a later session
 * starts from empty pointers.
 */
#include "profile_session.h"

#include <QDir>

#include "profile/constants.h"
#include "profile/data_limits.h"
#include "profile/db_services.h"
#include "profile/settings.h"
#include "profile/system_model.h"

ProfileSession::ProfileSession(const QString& radioType, int systemType) {
    start(TemplateDataFolder(), radioType, systemType);
}

ProfileSession::ProfileSession(const std::function<void(QList<CatalogueTable>&)>& change,
                               const QString& radioType, int systemType) {
    QList<CatalogueTable> tables = ParseCatalogueFolder(QStringLiteral(RUVO_CATALOGUE_DIR));
    change(tables);
    // The folder lives in the session's temporary folder, so the built database is removed with
    // it.
    const QString folder = env.file(QStringLiteral("Data"));
    QDir().mkpath(folder);
    BuildTemplateDatabase(tables, folder + QStringLiteral("/templates.db"));
    start(folder, radioType, systemType);
}

void ProfileSession::start(const QString& dataFolder, const QString& radioType, int systemType) {
    OptSetDefaults();
    TGdbDBCommonServices::SetFolders(dataFolder, TGdbDBCommonServices::MakePrivateFolder());
    TGdbDBCommonServices::OpenDatabase();
    GstCreateGlobalConstants();
    SyxBookDevice.fill(nullptr);
    SyxCurrentSysCfg = new TSyxCurrentSysCfg_cls;
    SyxCurrentSysCfg->SetSystemType(0);
    GlmBkDataLimits = new TGlmBkDataLimits_cls;
    SyxRadioType = new TSyxRadioType_cls;
    newProfile(systemType, radioType);
}

void ProfileSession::newProfile(int systemType, const QString& radioType) {
    // Device configurations of the previous profile are freed before the system type changes.
    SyxCurrentSysCfg->FreeDeviceConfigurations();
    SyxCurrentSysCfg->SetSystemType(systemType);
    SyxRadioType->SetRadioType(radioType);
    SyxCurrentSysCfg->LoadDefaultAccessRights();
}

ProfileSession::~ProfileSession() {
    // Device configurations go before the database is closed and the owning configuration is
    // deleted.
    SyxCurrentSysCfg->FreeDeviceConfigurations();
    TGdbDBCommonServices::CloseDatabase(false);
    delete SyxCurrentSysCfg;
    SyxCurrentSysCfg = nullptr;
    delete SyxRadioType;
    SyxRadioType = nullptr;
    delete GlmBkDataLimits;
    GlmBkDataLimits = nullptr;
    GstFreeGlobalConstants();
}
