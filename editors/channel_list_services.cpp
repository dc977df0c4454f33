#include "editors/channel_list_services.h"

#include "editors/book_helpers.h"
#include "profile/dataset.h"
#include "profile/db_services.h"

void TEdcChannelBookServices::EdcRebuildChannelBookList(Dataset& channels, TSyxBookList& list) {
    list.Clear();
    TGdbRefIntgrtyServices::FixEntryIds(channels, list, QStringLiteral("LABEL"));
}

void TEdcChannelBookServices::EdcReloadDeviceChannelBook(int slot) {
    TSyxDeviceConfiguration_cls& cfg = GbkDeviceConfiguration(slot);
    const TGdbTemplateTables& templates = GdbTemplates();
    Dataset*& channels = cfg.workTables[kBookChannel];
    TGdbDBCommonServices::CreateIndexedWorkCopy(slot, *templates.ChanBk00, channels,
                                                QStringLiteral("LABEL"));
    EdcRebuildChannelBookList(*channels, cfg.bookLists[kBookChannel]);

    // The Mode List lives in the Channel List's device.
    Dataset*& modes = cfg.workTables[kBookMode];
    TGdbDBCommonServices::CreateWorkCopy(slot, *templates.ModeBk00, modes);
    if (!modes->isEmpty()) return;
    TGdbDBCommonServices::LoadProfileRecords(*templates.ModeBk00, modes, 0,
                                             QStringLiteral("DEV_PROFILE_ID"));
    const quint16 modeSet = SyxRadioType ? SyxRadioTypeModeSet(SyxRadioType->currentName) : 0;
    TGbkTablePass pass(*modes);
    Field& name = modes->fieldByName(QStringLiteral("MODE_NAME"));
    modes->first();
    while (!modes->eof()) {
        const int index = SyxModeNameIndex(QString::fromLatin1(name.asString()));
        if (index >= kModeNameCount || !((modeSet >> index) & 1))
            modes->deleteRecord();
        else
            modes->next();
    }
    modes->first();
}

void TEdcChannelBookServices::EdcBuildDeviceModeList(int slot) {
    TSyxDeviceConfiguration_cls& cfg = GbkDeviceConfiguration(slot);
    TSyxBookList& list = cfg.bookLists[kBookMode];
    Dataset* modes = cfg.workTables[kBookMode];
    if (list.Count() > 0 || !modes || !modes->active()) return;
    const int name = modes->fieldIndex(QStringLiteral("MODE_NAME"));
    const int id = modes->fieldIndex(QStringLiteral("REC_ENTRY_ID"));
    for (int r = 0; r < modes->recordCount(); ++r)
        SyxAddBookRec(list, new TMdbBookRecord(modes->rowValue(r, name).toBytes(),
                                               id >= 0 ? modes->rowValue(r, id).toFloat() : 0.0));
}
