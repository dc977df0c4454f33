/*
 * Gives the list editors' class routines their device access: a checked look-up of a slot's device
 * configuration, the choice of the slot that serves the RF lists, clash-free temporary labels, the
 * turning of a name into another list's REC_ENTRY_ID, and the RF unit's network tables.
 * RefreshNetworkLookups makes the tables that GetNetworkTables hands out afterwards, and both pick
 * their device through GbkNetworkDeviceSlot. Every call of AssignTemporaryLabel shares one
 * process-wide cycling character.
 */
#include "editors/book_helpers.h"

#include "profile/dataset.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/system_model.h"

TSyxDeviceConfiguration_cls& GbkDeviceConfiguration(int slot) {
    TSyxDeviceConfiguration_cls* cfg =
        (slot >= 0 && slot < kSlotCount) ? SyxDeviceTable[slot] : nullptr;
    // An out-of-range slot and a slot without a configuration both raise here, so callers may use
    // the returned reference without a null check.
    if (!cfg) throw EDatabaseError(QStringLiteral("No device configuration for slot %1").arg(slot));
    return *cfg;
}

int GbkNetworkDeviceSlot() {
    // With no current system configuration at all the answer is sdsRF_TX.
    return SyxCurrentSysCfg && SyxCurrentSysCfg->HasSlot(sdsRF1) ? sdsRF1 : sdsRF_TX;
}

int& TGbkBookServices::TemporaryLabelCharacter() {
    static int c = 32;
    return c;
}

void TGbkBookServices::AssignTemporaryLabel(Field& field) {
    QByteArray label = field.asString();
    int& c = TemporaryLabelCharacter();
    // An empty label becomes "?" and then "? ", so positions 0 and 1 exist below. Example: "AB"
    // with the character at 65 gives "?A", and the character moves on to 66.
    if (label.isEmpty()) label = "?";
    label[0] = '?';
    if (label.size() < 2) label.append(' ');
    // The cycling character steps on until no record of the table holds the label, so
    // the temporary label never clashes (at most one round of the 95 characters).
    const Dataset& table = field.dataset();
    for (int tries = 0; tries < 95; ++tries) {
        label[1] = static_cast<char>(c);
        // The character moves past the one just tried, so the next call starts from there; after
        // 126 it wraps to 32.
        c = c >= 126 ? 32 : c + 1;
        // A null result means that no record of the table holds the candidate label in this field.
        if (table.lookupAll(field.fieldName(), {FieldValue::bytes(label)}, field.fieldName())
                .isNull())
            break;
    }
    field.setString(label);
}

void TGbkBookServices::ResolveLinkedEntryId(int targetDevice, const QList<int>& sourceDevices,
                                            const QString& targetFieldName, const QByteArray& text,
                                            int targetList, const QString& indexName,
                                            int sourceList) {
    Dataset* source = nullptr;
    for (int slot : sourceDevices) {
        // The first slot that is in range and has a configuration supplies the source, even when
        // its table is null or closed; that case ends at the check below.
        if (slot >= 0 && slot < kSlotCount && SyxDeviceTable[slot]) {
            source = SyxDeviceTable[slot]->workTables[sourceList];
            break;
        }
    }
    TSyxDeviceConfiguration_cls* target =
        (targetDevice >= 0 && targetDevice < kSlotCount) ? SyxDeviceTable[targetDevice] : nullptr;
    Dataset* targetTable = target ? target->workTables[targetList] : nullptr;
    if (!source || !source->active() || !targetTable) return;
    // The search neither moves the source's cursor nor changes its view; the network
    // channel lists are searched over every network (as without their master link).
    const QString id = QStringLiteral("REC_ENTRY_ID");
    auto find = [&](const QString& fields, const QList<FieldValue>& keys) {
        return sourceList == kBookNetworkChannels ? source->lookupAll(fields, keys, id)
                                                  : source->lookup(fields, keys, id);
    };
    FieldValue found;
    if (indexName == QLatin1String("RF_LABEL")) {
        const int comma = text.indexOf(',');
        // Example: "CH1,USB" is looked up by label "CH1" and scan-mode name "USB"; ",USB" and
        // "CH1," have no text on one side of the comma, so the whole text is taken as the label.
        if (comma > 0 && comma + 1 < text.size())
            found =
                find(QStringLiteral("RF_LABEL;SCAN_MODE_NAME"),
                     {FieldValue::bytes(text.left(comma)), FieldValue::bytes(text.mid(comma + 1))});
        else
            found = find(QStringLiteral("RF_LABEL"), {FieldValue::bytes(text)});
    } else if (indexName.isEmpty()) {
        // With no index name, the text is matched against the first field of the source's primary
        // key; a source without one finds nothing.
        const IndexDef* pk = source->primaryIndex();
        if (pk && !pk->fields.isEmpty())
            found = find(pk->fields.first(), {FieldValue::bytes(text)});
    } else {
        found = find(indexName, {FieldValue::bytes(text)});
    }
    // Only a found id is written; the target field of the current record keeps its value
    // otherwise.
    if (!found.isNull()) targetTable->fieldByName(targetFieldName).setValue(found);
}

TGbkNetworkTables TGbkBookServices::GetNetworkTables() {
    TGbkNetworkTables t;
    t.slot = GbkNetworkDeviceSlot();
    // Any table pointer stays null when the slot has no configuration.
    if (TSyxDeviceConfiguration_cls* cfg = SyxDeviceTable[t.slot]) {
        t.channels = cfg->workTables[kBookChannel];
        t.networks = cfg->workTables[kBookNetwork];
        t.channelLists = cfg->workTables[kBookNetworkChannels];
    }
    return t;
}

void TGbkBookServices::RefreshNetworkLookups() {
    const int slot = GbkNetworkDeviceSlot();
    TSyxDeviceConfiguration_cls& cfg = GbkDeviceConfiguration(slot);
    TGdbDBCommonServices::CreateIndexedWorkCopy(
        slot, *GdbTemplates().ChanBk00, cfg.workTables[kBookChannel], QStringLiteral("LABEL"));
    Dataset* networks = nullptr;
    Dataset* channelLists = nullptr;
    // The two tables come back through the out-parameters, but GetNetworkTables reads them again
    // from the device's work tables.
    TWneNetworkBookServices::WneOpenNetworkTables(slot, networks, channelLists);
}
