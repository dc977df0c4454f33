/*
 * Builds the Mode List work table of the device that holds the Channel List, and pastes modes into
 * it from the mode clipboard. MdbPrepareModeTable fills an empty table from the template and, for
 * the Pask type, removes some modes. MdbPasteFromClipboard appends clipboard records and renames
 * clashing names through NumberedName and the shared RenameCounter. It runs each new record
 * through MdbBeforePost, so sideband, IF width and IF centre hold allowed values before posting.
 * The counter lives across calls and goes back to 1 at the end of every paste that gets past the
 * checks.
 */
#include "editors/mode_list_services.h"

#include <QStringList>
#include <cmath>

#include "editors/editor_strings.h"
#include "profile/constants.h"
#include "profile/db_services.h"
#include "profile/prompts.h"
#include "profile/system_model.h"
#include "profile/table_state_guard.h"
#include "profile/utilities.h"

namespace {

const QString kName = QStringLiteral("MODE_NAME");
const QString kSideband = QStringLiteral("SB_VALUE");
const QString kWidth = QStringLiteral("IF_WIDTH");
const QString kCentre = QStringLiteral("IF_CENTER");

// The six IF widths a mode may have.
const QList<qint64>& ifWidths() {
    static const QList<qint64> widths = {6000, 3000, 2700, 2500, 500, 0};
    return widths;
}

// Scans the rows by index without moving the cursor; the comparison is byte for byte, so "USB" and
// "usb" are different names.
bool nameExists(const Dataset& modes, const QByteArray& name) {
    const int f = modes.fieldIndex(kName);
    for (int r = 0; r < modes.recordCount(); ++r)
        if (modes.rowValue(r, f).toBytes() == name) return true;
    return false;
}

}  // namespace

Dataset* TMdbModeBookServices::MdbPrepareModeTable() {
    const int slot = SyxDeviceSlotOf(kBookChannel);
    if (slot < 0 || !SyxDeviceTable[slot]) return nullptr;
    TSyxDeviceConfiguration_cls& cfg = *SyxDeviceTable[slot];
    // A reference into the device's table array, so the work copy made here stays with the device
    // and is found again on the next call.
    Dataset*& modes = cfg.workTables[kBookMode];
    TGdbDBCommonServices::CreateWorkCopy(slot, *GdbTemplates().ModeBk00, modes);
    if (modes->isEmpty()) {
        TGdbDBCommonServices::LoadProfileRecords(*GdbTemplates().ModeBk00, modes, 0,
                                                 QStringLiteral("DEV_PROFILE_ID"));
        // The Pask type has no AM modes.
        if (SyxRadioType && SyxRadioType->currentName == QLatin1String("Pask")) {
            TableStateGuard guard(*modes);
            guard.holdViews().detachEvents();
            modes->first();
            // next() runs only when a record is kept; the loop relies on deleteRecord leaving the
            // cursor on the following record, so every record with SB_VALUE 2 goes and none is
            // skipped.
            while (!modes->eof()) {
                if (modes->fieldByName(kSideband).asInteger() == 2)
                    modes->deleteRecord();
                else
                    modes->next();
            }
        }
        // A freshly filled table is left on its first mode; a table that already held modes keeps
        // its cursor.
        modes->first();
    }
    return modes;
}

void TMdbModeBookServices::MdbBeforePost(Dataset& modes) {
    Field& sb = modes.fieldByName(kSideband);
    // With no radio type the replacement sideband is 0.
    if (sb.isNull() || sb.asInteger() < 0 || sb.asInteger() > 2)
        sb.setInteger(SyxRadioType ? SyxRadioType->defaultSidebandIndex : 0);
    Field& width = modes.fieldByName(kWidth);
    if (width.isNull() || !ifWidths().contains(width.asInteger())) width.setInteger(6000);
    Field& centre = modes.fieldByName(kCentre);
    // The centre comes from the width as it stands after the width check: 2700 gives 1350, 500
    // gives 250, 0 gives 0. A centre already set is kept, even when it no longer fits the width.
    if (centre.isNull())
        centre.setInteger(static_cast<qint64>(std::lround(width.asInteger() / 2.0)));
}

int& TMdbModeBookServices::RenameCounter() {
    static int counter = 1;
    return counter;
}

QByteArray TMdbModeBookServices::NumberedName(const QByteArray& name, int counter) {
    const QByteArray base = name.size() > 4 ? name.left(4) : name;
    return counter <= 9 ? base + ' ' + QByteArray::number(counter)
                        : base + QByteArray::number(counter);
}

bool TMdbModeBookServices::MdbPasteFromClipboard(Dataset& modes, Dataset& clipboard) {
    // Room is checked for the whole clipboard first: 30 modes and 3 clipboard records give 2 < 3,
    // so the message shows and nothing is pasted. An empty clipboard returns false afterwards,
    // with no message.
    if (kMdbMaxModes - modes.recordCount() < clipboard.recordCount()) {
        RuvoPrompts().messageBox(gbk_text::kPasteMaximum + QString::number(kMdbMaxModes),
                                 gbk_text::kCaptionInformation, MsgIcon::Warning, mbOK);
        return false;
    }
    if (clipboard.isEmpty()) return false;
    int& counter = RenameCounter();
    const Bookmark here = modes.bookmark();
    {
        TableStateGuard guard(modes);
        guard.holdViews().cancelOnExit();
        // Fields are copied by position, and only as many as both tables have.
        const int fields = std::min(modes.dataFieldCount(), clipboard.dataFieldCount());
        bool stopped = false;
        // Walking from the last record means the clipboard's last mode is appended first.
        for (int r = clipboard.recordCount() - 1; r >= 0; --r) {
            const QByteArray original =
                clipboard.rowValue(r, clipboard.fieldIndex(kName)).toBytes();
            QByteArray name = original;
            // A name the list holds already is numbered until one is free; the paste stops
            // when the counter runs out.
            while (nameExists(modes, name)) {
                name = NumberedName(original, counter);
                // Worked: "USB" tries "USB 1", then "USB 3", "USB 5"; "NARROW", cut to "NARR",
                // tries every number, and "NARR12" from 10 on.
                counter += original.size() <= 4 ? 2 : 1;
                // The paste stops only when the counter has reached kMdbMaxModes and the name just
                // built is still taken; modes appended before that stay.
                if (counter >= kMdbMaxModes && nameExists(modes, name)) {
                    counter = 1;
                    stopped = true;
                    break;
                }
            }
            if (stopped) break;
            modes.append();
            for (int f = 0; f < fields; ++f) modes.field(f).setValue(clipboard.rowValue(r, f));
            modes.fieldByName(kName).setString(name);
            // A pasted mode is a record of its own, after the others.
            modes.fieldByName(QStringLiteral("REC_ENTRY_ID")).setFloat(GmnNextUniqueId());
            modes.fieldByName(QStringLiteral("REC_NUM_ID")).setInteger(modes.recordCount());
            // The same sideband, width and centre rules as an edited mode apply before the post.
            MdbBeforePost(modes);
            modes.post();
            const int sb = static_cast<int>(modes.fieldByName(kSideband).asInteger());
            // A sideband of 0, 1 or 2 whose GstModsHavingSB list exists has that list recalculated
            // after each post.
            if (sb >= 0 && sb < 3 && GstModsHavingSB[static_cast<size_t>(sb)])
                GstRecalcModsHavingSB(*GstModsHavingSB[static_cast<size_t>(sb)], modes);
        }
    }
    // Reset here as well as on a stop, so the next paste numbers from 1 again.
    counter = 1;
    if (modes.bookmarkValid(here)) modes.gotoBookmark(here);
    return true;
}

void TMdbModeBookServices::MdbMarkModified() {
    // Nothing happens when no device is listed for the Channel List.
    if (TSyxDeviceConfiguration_cls* cfg = SyxBookDevice[kBookChannel])
        cfg->modified[kBookMode] = 1;
}
