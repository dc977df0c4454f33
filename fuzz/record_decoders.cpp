// The record decoders of every list: the first byte chooses the list (0 to 7), the second
// the form (profile or device), the next two the record number; the rest is the record
// text. The decoded row is encoded again in both forms and compared as the engine does.
#include "files/record_decoders.h"

#include "editors/table_preparation.h"
#include "fuzz_target.h"
#include "profile/dataset.h"
#include "profile/errors.h"
#include "profile/record_text.h"
#include "profile/system_model.h"

RUVO_FUZZ_TARGET(record_decoders, "") {
    RuvoFuzzStartProfile();
    // The work tables of a Mobile profile, made when missing (at the first run, or after
    // another harness of the same program released its profile).
    const auto ready = [] {
        for (int slot : {sdsRF1, sdsJB1}) {
            const TSyxDeviceConfiguration_cls* cfg = SyxDeviceTable[slot];
            const Dataset* control = cfg ? cfg->workTables[kBookControl] : nullptr;
            if (!control || !control->active()) return false;
        }
        return true;
    };
    if (!ready()) {
        SyxCurrentSysCfg->FreeDeviceConfigurations();
        SyxCurrentSysCfg->SetSystemType(sstMobile);
        SyxRadioType->SetRadioType(QStringLiteral("Kelo"));
        SyxCurrentSysCfg->LoadDefaultAccessRights();
        TPrgTablePreparation::PrepareTables(prgOpen);
    }
    if (size < 4) return;
    const int list = data[0] % 8;
    const int target = data[1] & 1;
    const int number = (data[2] << 8 | data[3]) % 2100;
    const QByteArray text = RuvoFuzzBytes(data + 4, size - 4);
    const int slot = sdsRF1 + (list == kBookControl || list == kBookChannel ||
                                       list == kBookNetwork || list == kBookNet || list == kBookMode
                                   ? 0
                                   : sdsJB1 - sdsRF1);
    Dataset& table = SyxWorkTable(slot, list);
    if (table.recordCount() > 100) table.emptyTable();
    try {
        table.append();
        PbkDecoderOf(list)(slot, list, number, target, data[1] >> 1, text);
        table.post();
    } catch (const RuvoException&) {
        table.cancel();
        return;
    }
    try {
        QByteArray encoded;
        int word = 0;
        PbkEncoderOf(list)(slot, list, encoded, pbkProfile, true, word);
        PbkEncoderOf(list)(slot, list, encoded, pbkDevice, false, word);
        PbkCompareRecord(text, data[1] >> 1, slot, PbkEncoderOf(list), number, list);
    } catch (const RuvoException&) {
    }
}
