/*
 * Builds, fills and checks a device's Channel List and Mode List tables and their named-entry
 * lists. EdcReloadDeviceChannelBook makes both work tables and the channel entries;
 * EdcBuildDeviceModeList then turns the mode records into entries. A mode's bit in ALLOWED_MODES
 * is its row position in the Mode List, and EdcModeChoices, EdcDefaultModes and EdcModeNames share
 * that rule to turn a mask into the "/"-joined ALLOWED_MODES_NAME. The post rules, the paste check
 * and the truncation act on the Channel List of the device that SyxBookDevice names for the
 * Channel List.
 */
#include "editors/channel_list_services.h"

#include "editors/book_editing.h"
#include "editors/book_helpers.h"
#include "editors/editor_strings.h"
#include "profile/dataset.h"
#include "profile/db_services.h"
#include "profile/prompts.h"
#include "profile/table_state_guard.h"
#include "profile/trace_log.h"

void TEdcChannelBookServices::EdcRebuildChannelBookList(Dataset& channels, TSyxBookList& list) {
    TGdbRefIntgrtyServices::RefreshEntryIds(channels, list, QStringLiteral("LABEL"));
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
    // A Mode List that already holds records returns here, so the trimming below runs only on a
    // fresh fill from the template defaults.
    if (!modes->isEmpty()) return;
    TGdbDBCommonServices::LoadProfileRecords(*templates.ModeBk00, modes, 0,
                                             QStringLiteral("DEV_PROFILE_ID"));
    // Each mode's bit in this mask is its SyxModeNameIndex; with no radio type the mask is 0, and
    // the loop below then deletes every mode.
    const quint16 modeSet = SyxRadioType ? SyxRadioTypeModeSet(SyxRadioType->currentName) : 0;
    TableStateGuard pass(modes);
    // For the walk the guard holds the table's views and detaches its events until it goes out of
    // scope.
    pass.holdViews().detachEvents();
    Field& name = modes->fieldByName(QStringLiteral("MODE_NAME"));
    modes->first();
    // The cursor moves on only for kept records; the loop relies on a deleted record's place being
    // taken by the following one.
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
    // Runs once: a list that already has entries, or a missing or closed mode table, leaves
    // everything as it is.
    if (list.Count() > 0 || !modes || !modes->active()) return;
    const int name = modes->fieldIndex(QStringLiteral("MODE_NAME"));
    const int id = modes->fieldIndex(QStringLiteral("REC_ENTRY_ID"));
    for (int r = 0; r < modes->recordCount(); ++r)
        SyxAddBookRec(list, new TMdbBookRecord(modes->rowValue(r, name).toBytes(),
                                               id >= 0 ? modes->rowValue(r, id).toFloat() : 0.0));
}

// ---------------------------------------------------------------- the Channel List's rules

int TEdcChannelBookServices::EdcChannelListSlot() {
    return SyxDeviceSlotOf(kBookChannel);
}

Dataset* TEdcChannelBookServices::EdcChannelListTable() {
    const TSyxDeviceConfiguration_cls* cfg = SyxBookDevice[kBookChannel];
    Dataset* t = cfg ? cfg->workTables[kBookChannel] : nullptr;
    return t && t->active() ? t : nullptr;
}

Dataset* TEdcChannelBookServices::EdcChannelModeTable() {
    const TSyxDeviceConfiguration_cls* cfg = SyxBookDevice[kBookChannel];
    Dataset* t = cfg ? cfg->workTables[kBookMode] : nullptr;
    return t && t->active() ? t : nullptr;
}

QString TEdcChannelBookServices::EdcMaximumMessage(qint64 maximum) {
    return gbk_text::kChannelMaximum.arg(maximum);
}

void TEdcChannelBookServices::EdcBeforePost(Dataset& channels, qint64 defaultMask,
                                            const QByteArray& defaultNames) {
    Field& rx = channels.fieldByName(QStringLiteral("RX_FREQ"));
    if (rx.isNull()) rx.setValue(channels.fieldByName(QStringLiteral("TX_FREQ")).value());
    TGbkBookEditing::InitRecordAccess(channels);
    Field& names = channels.fieldByName(QStringLiteral("ALLOWED_MODES_NAME"));
    // The defaults are applied only when the names are empty; the mask is then overwritten with
    // them, whatever it held before.
    if (names.asString().isEmpty()) {
        names.setString(defaultNames);
        channels.fieldByName(QStringLiteral("ALLOWED_MODES")).setInteger(defaultMask);
    }
}

bool TEdcChannelBookServices::EdcIncompleteChannel(Dataset& channels) {
    // An empty table has no current record, so nothing counts as incomplete.
    if (channels.isEmpty()) return false;
    return channels.fieldByName(QStringLiteral("LABEL")).asString().isEmpty() ||
           (channels.fieldByName(QStringLiteral("TX_FREQ")).isNull() &&
            channels.fieldByName(QStringLiteral("RX_FREQ")).isNull());
}

QList<TEdcModeChoice> TEdcChannelBookServices::EdcModeChoices(const Dataset* modes,
                                                              const QList<QByteArray>& only) {
    QList<TEdcModeChoice> choices;
    if (!modes || !modes->active()) return choices;
    const int name = modes->fieldIndex(QStringLiteral("MODE_NAME"));
    // At most 32 rows are read, and a choice's bit stays its row number even when only filters
    // rows out. Example: AM, USB, LSB with only {LSB} gives just {LSB, 2}.
    for (int r = 0; r < modes->recordCount() && r < 32; ++r) {
        const QByteArray n = modes->rowValue(r, name).toBytes();
        if (only.isEmpty() || only.contains(n)) choices << TEdcModeChoice{n, r};
    }
    return choices;
}

void TEdcChannelBookServices::EdcDefaultModes(const QList<TEdcModeChoice>& modes, qint64& mask,
                                              QByteArray& names) {
    const int index = SyxRadioType ? SyxRadioType->defaultSidebandIndex : 0;
    // Without a radio type the index is 0 and the mask 1. The names are those of the choice whose
    // bit equals the index, the last such one winning, or empty when none matches; the mask is not
    // worked out from them.
    mask = SyxRadioType ? SyxRadioType->defaultSidebandMask : 1;
    names.clear();
    for (const TEdcModeChoice& m : modes)
        if (m.bit == index) names = m.name;
}

QByteArray TEdcChannelBookServices::EdcModeNames(const QList<TEdcModeChoice>& modes, qint64 mask) {
    QByteArray names;
    for (const TEdcModeChoice& m : modes)
        if (mask & (qint64(1) << m.bit))
            names += (names.isEmpty() ? QByteArray() : QByteArray("/")) + m.name;
    return names;
}

bool TEdcChannelBookServices::EdcCheckPastedModes() {
    Dataset* channels = EdcChannelListTable();
    Dataset* modes = EdcChannelModeTable();
    // With no Channel List there is nothing to check; with no Mode List every channel fails, since
    // no name is known.
    if (!channels) return true;
    QList<QByteArray> known;
    if (modes) {
        const int name = modes->fieldIndex(QStringLiteral("MODE_NAME"));
        for (int r = 0; r < modes->recordCount(); ++r) known << modes->rowValue(r, name).toBytes();
    }
    const int field = channels->fieldIndex(QStringLiteral("ALLOWED_MODES_NAME"));
    for (int r = 0; r < channels->recordCount(); ++r) {
        const QByteArray names = channels->rowValue(r, field).toBytes();
        bool ok = !names.isEmpty();
        // A piece left empty by the split, as in "AM//USB", is not a known name either, so such a
        // channel fails.
        for (const QByteArray& n : names.split('/'))
            if (!known.contains(n)) ok = false;
        if (!ok) {
            RuvoPrompts().messageBox(gbk_text::kUnsupportedModes, gbk_text::kModeErrorCaption,
                                     MsgIcon::None, mbOK);
            return false;
        }
    }
    return true;
}

int TEdcChannelBookServices::EdcTruncateToMaxChannels(int limit) {
    Dataset* channels = EdcChannelListTable();
    if (!channels || limit < 0 || channels->recordCount() <= limit) return 0;
    // Cancel leaves the list untouched and returns 0.
    if (RuvoPrompts().messageBox(gbk_text::kTruncateChannels.arg(gbk_text::kChannelListCaption),
                                 gbk_text::kCaptionWarning, MsgIcon::Warning,
                                 mbOK | mbCancel) != mrOk)
        return 0;
    // A record still in edit or insert is brought back to browse first, so that the deletes below
    // do not meet it.
    if (channels->state() != DataSetState::dsBrowse) channels->checkBrowseMode();
    int deleted = 0;
    {
        TableStateGuard pass(channels);
        pass.holdViews().detachEvents().keepIndex();
        channels->setIndexName(QStringLiteral("REC_NUM_ID"));
        // In REC_NUM_ID order record limit+1 is the first to go, and each delete brings the next
        // one under the cursor. Example: limit 100 with 130 channels deletes 30.
        channels->setRecNo(limit + 1);
        while (channels->recordCount() > limit) {
            channels->deleteRecord();
            ++deleted;
        }
    }
    // After the guard has put back the index, the list shows again from its first channel.
    channels->first();
    GmnLog(kLogInfo, QStringLiteral("Channel List cut to %1 channels").arg(limit));
    return deleted;
}
