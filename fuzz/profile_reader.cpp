// The profile file reader: the bytes as a profile file, opened as the program opens one (a
// new profile of the file's transceiver type, the tables prepared, the file read, missing
// Control List items added, the limits reloaded); what was read is then saved.
#include "editors/table_preparation.h"
#include "files/profile_file.h"
#include "fuzz_target.h"
#include "profile/data_limits.h"
#include "profile/errors.h"
#include "profile/networks_3g.h"
#include "profile/private_ini.h"
#include "profile/system_model.h"

RUVO_FUZZ_TARGET(profile_reader, "profiles/*.ruvo ini/*.ruvo") {
    const RuvoFuzzProfileRun run;
    if (!Current3GNetworks) Current3GNetworks = new T3GNetworks;
    const QString file = RuvoFuzzWriteFile(QStringLiteral("input.ruvo"), RuvoFuzzBytes(data, size));
    try {
        QString type = QStringLiteral("Kelo");
        {
            auto ini = RuvoOpenPrivateIni(file);
            const QString named =
                QString::fromLatin1(RuvoIniReadString("General", "TransceiverType", "", *ini));
            if (SyxRadioTypeCode(named) >= 0) type = named;
            TPrivateIniFile::CloseAndFree(ini, false);
        }
        SyxCurrentSysCfg->FreeDeviceConfigurations();
        SyxCurrentSysCfg->SetSystemType(sstMobile);
        SyxRadioType->SetRadioType(type);
        SyxCurrentSysCfg->LoadDefaultAccessRights();
        Current3GNetworks->Clear();
        TPrgTablePreparation::PrepareTables(prgOpen);
        TPrgProfileFiles::ReadProfileFile(file);
        TPrgProfileFiles::PrgAddMissingControlItems();
        GlmBkDataLimits->LoadLimits();
    } catch (const RuvoException&) {
        return;  // refused with the reader's message
    }
    try {
        TPrgTablePreparation::PrepareTables(prgSave);
        TPrgProfileFiles::WriteProfileFile(RuvoFuzzWriteFile(QStringLiteral("saved.ruvo"), {}));
    } catch (const RuvoException&) {
    }
}
