/*
 * Supplies the record routines that the book editors share: numbering in REC_NUM_ID, copying to a
 * clipboard table, pasting with renaming on key clashes, deleting, renumbering and text search,
 * plus small helpers for lists and filters. Copies pair fields by position with the Slot field
 * left out, so the clipboard and the book tables must keep their fields in the same order.
 * Process-wide values live in function-local statics: PrepareNewRecordNumber leaves the number
 * that AssignNewRecordNumber writes, and the rename counter keeps rising across pastes.
 */
#include "editors/book_editing.h"

#include "editors/editor_strings.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/prompts.h"
#include "profile/system_model.h"
#include "profile/table_state_guard.h"
#include "profile/text.h"
#include "profile/trace_log.h"

namespace {

const QString kRecNum = QStringLiteral("REC_NUM_ID");
const QString kEntryId = QStringLiteral("REC_ENTRY_ID");
const QString kSlotField = QStringLiteral("Slot");

// The stored fields of a table that a copy carries, in their order.
QList<int> copiedFields(const Dataset& table) {
    QList<int> fields;
    for (int f = 0; f < table.dataFieldCount(); ++f)
        if (table.fieldDef(f).name != kSlotField) fields << f;
    return fields;
}

void copyByPosition(Dataset& target, Dataset& source) {
    const QList<int> from = copiedFields(source);
    const QList<int> to = copiedFields(target);
    for (int i = 0; i < from.size() && i < to.size(); ++i)
        target.field(to[i]).setValue(source.field(from[i]).value());
}

bool isEditing(const Dataset& table) {
    return table.state() == DataSetState::dsEdit || table.state() == DataSetState::dsInsert;
}

int digits(int n) {
    // Counts the characters of the decimal form: 12 gives 2, and 100 gives 3.
    return static_cast<int>(QByteArray::number(n).size());
}

}  // namespace

// ---------------------------------------------------------------- process-wide values

qint64& TGbkBookEditing::NewRecordNumber() {
    // A function-local static lives for the whole process and is shared by every table.
    static qint64 number = 0;
    return number;
}

int& TGbkBookEditing::RenameCounter() {
    static int counter = 0;
    return counter;
}

bool& TGbkBookEditing::ChannelClipboardMarker() {
    static bool marker = false;
    return marker;
}

TGbkPastedChannelModes& TGbkBookEditing::PastedChannelModes() {
    static TGbkPastedChannelModes modes;
    return modes;
}

bool TGbkBookEditing::IsChannelClipboard(const Dataset* table) {
    return table && table == GdbClipboard().Channels;
}

qint64 TGbkBookEditing::RecordNumber(Dataset& table) {
    return table.fieldByName(kRecNum).asInteger();
}

// ---------------------------------------------------------------- record numbering

void TGbkBookEditing::PrepareNewRecordNumber(Dataset& table) {
    qint64& n = NewRecordNumber();
    // An empty table gives 1. Otherwise the number is one below the current record's, or one above
    // it once the cursor is at the end. With the current record at 5 the new one gets 4; at the
    // end on 7 it gets 8.
    if (table.isEmpty())
        n = 1;
    else if (!table.eof())
        n = RecordNumber(table) - 1;
    else
        n = RecordNumber(table) + 1;
}

void TGbkBookEditing::AssignNewRecordNumber(Dataset& table, qint64 maximum,
                                            const QString& message) {
    // The record being inserted is part of the view already.
    const int held = table.recordCount() - (table.state() == DataSetState::dsInsert ? 1 : 0);
    // With maximum 100, a table holding 100 records is refused even while the new record shows as
    // the 101st; the insert is cancelled before the error is thrown.
    if (held >= maximum) {
        table.cancel();
        throw DBEditError(message);
    }
    table.fieldByName(kRecNum).setInteger(NewRecordNumber());
}

void TGbkBookEditing::MakeRoomForRecords(Dataset& table, qint64 maximum, int count) {
    // Nothing moves when the records would not fit, the table is empty or no records are coming.
    if (maximum < count + table.recordCount() || table.isEmpty() || count <= 0) return;
    TableStateGuard pass(table);
    pass.holdViews().detachBeforePost();
    Field& number = table.fieldByName(kRecNum);
    const qint64 c = number.asInteger();
    table.last();
    // Numbers rise from the last record backward, so each raised number lands on one already
    // vacated. With 1 to 4, the current record at 3 and count 2, 4 becomes 6 and 3 becomes 5. The
    // walk stops on 2, and next returns to the record now numbered 5.
    for (;;) {
        table.edit();
        number.setInteger(number.asInteger() + count);
        table.post();
        table.prior();
        if (number.asInteger() < c || table.bof()) break;
    }
    // Back on the record that was current: the one after the first record left alone.
    if (number.asInteger() < c) table.next();
}

void TGbkBookEditing::InitRecordAccess(Dataset& table) {
    // (The network channel lists have no access word of their own.)
    Field* access = table.findField(QStringLiteral("SYS_REC"));
    // Only a SYS_REC field that exists and is still null gets an access word, starting from 0.
    if (!access || !access->isNull()) return;
    int word = 0;
    TGdbDBCommonServices::WriteAccessWord(*access, word);
}

// ---------------------------------------------------------------- clipboard

void TGbkBookEditing::CopyRecordsToClipboard(Dataset& table, const QList<Bookmark>& records,
                                             Dataset& clipboard) {
    TableStateGuard pass(clipboard);
    pass.holdViews().cancelOnExit();  // a record that fails to go in is dropped
    clipboard.emptyTable();
    if (IsChannelClipboard(&clipboard)) ChannelClipboardMarker() = false;
    auto copyCurrent = [&] {
        clipboard.append();
        copyByPosition(clipboard, table);
        clipboard.post();
    };
    // With nothing selected the current record is copied. Selected records whose bookmark no
    // longer resolves are skipped.
    if (records.isEmpty()) {
        if (!table.isEmpty()) copyCurrent();
        return;
    }
    for (const Bookmark b : records)
        if (table.gotoBookmark(b)) copyCurrent();
}

bool TGbkBookEditing::PasteFits(const Dataset& table, const Dataset& clipboard, qint64 maximum) {
    // With maximum 100, 95 records held and 6 on the clipboard, 5 < 6, so the paste does not fit.
    return maximum - table.recordCount() >= clipboard.recordCount();
}

QByteArray TGbkBookEditing::NumberedName(const QByteArray& base, int counter, int size) {
    const QByteArray suffix = ' ' + QByteArray::number(counter);
    QByteArray name = base + suffix;
    // A size of 0 or less means no limit. Base Alpha with counter 12 gives Alpha 12. With size 7
    // the base is cut to 7 - 1 - 2 = 4 bytes, giving Alph 12. Without room for one base byte the
    // result is empty.
    if (size > 0 && name.size() > size) {
        const int keep = size - 1 - digits(counter);
        if (keep < 1) return {};
        name = base.left(keep) + suffix;
    }
    return name;
}

void TGbkBookEditing::PasteFromClipboard(Dataset& table, Dataset& clipboard, qint64 maximum,
                                         const TGbkPasteCallback& paste) {
    TableStateGuard pass(table);
    pass.holdViews().cancelOnExit();  // a record that fails to go in is dropped
    // Room is made in the numbering only for an indexed table.
    if (table.hasIndexes()) MakeRoomForRecords(table, maximum, clipboard.recordCount());
    const Bookmark here = table.bookmark();
    const bool fromChannelClipboard = IsChannelClipboard(&clipboard);
    Field& name = table.field(0);
    const int nameSize = table.fieldDef(0).size;
    clipboard.last();
    // The clipboard is walked from its last record to its first; an empty clipboard pastes
    // nothing.
    while (!clipboard.isEmpty() && !clipboard.bof()) {
        table.insert();
        const qint64 n = RecordNumber(table);
        if (paste) paste(table, clipboard, n);
        // The number the new record got on insert is written again after the callback, so the
        // callback's copy cannot change it.
        table.fieldByName(kRecNum).setInteger(n);
        const QByteArray base = name.asString();
        // The allowed modes are taken from the clipboard record before that record's post.
        if (fromChannelClipboard && PastedChannelModes().requested) {
            PastedChannelModes().allowedModes =
                clipboard.fieldByName(QStringLiteral("ALLOWED_MODES")).asInteger();
            PastedChannelModes().allowedModesName =
                clipboard.fieldByName(QStringLiteral("ALLOWED_MODES_NAME")).asString();
        }
        {
            // Channels from the channel clipboard go through the Channel List's rules.
            TableStateGuard rules(table);
            rules.detachBeforePost(!fromChannelClipboard);
            // Each refusal means a record holds the name tried; the table's records bound
            // the tries.
            int tries = table.totalRecordCount() + 2;
            for (;;) {
                try {
                    table.post();
                    break;
                } catch (const EDatabaseError& e) {
                    const QByteArray tried = name.asString();
                    QString reason = e.message();
                    // A key violation is retried under the next numbered name, and the shared
                    // counter advances after each use. An empty rename or exhausted tries change
                    // the reason to kPasteNoUniqueName.
                    if (e.message() == kKeyViolation) {
                        const QByteArray renamed = NumberedName(base, RenameCounter(), nameSize);
                        if (!renamed.isEmpty() && --tries > 0) {
                            name.setString(renamed);
                            ++RenameCounter();
                            continue;
                        }
                        reason = gbk_text::kPasteNoUniqueName;
                    }
                    // The log names the last name tried, while the message shown names the
                    // clipboard's original name.
                    GmnLog(kLogError, QStringLiteral("Paste stopped at \"%1\": %2")
                                          .arg(ruvo::cp1252ToString(tried), e.message()));
                    throw EDatabaseError(
                        gbk_text::kPasteStopped.arg(ruvo::cp1252ToString(base), reason));
                }
            }
        }
        clipboard.prior();
    }
    // Reached only when every clipboard record was posted.
    if (here) table.gotoBookmark(here);
}

// ---------------------------------------------------------------- delete, sort, find

int TGbkBookEditing::DeleteRecords(Dataset& table, const QList<Bookmark>& records) {
    TableStateGuard pass(table);
    pass.holdViews();
    // With nothing selected the current record is deleted, and 0 is returned for an empty table.
    if (records.isEmpty()) {
        if (table.isEmpty()) return 0;
        table.deleteRecord();
        return 1;
    }
    int deleted = 0;
    // Bookmarks are visited last to first; those that no longer resolve are skipped and not
    // counted.
    for (int i = records.size() - 1; i >= 0; --i) {
        if (!table.gotoBookmark(records[i])) continue;
        table.deleteRecord();
        ++deleted;
    }
    return deleted;
}

void TGbkBookEditing::RenumberRecords(Dataset& table) {
    // A pending edit or insert is settled through checkBrowseMode before the walk.
    if (isEditing(table)) table.checkBrowseMode();
    {
        TableStateGuard pass(table);
        pass.holdViews().detachBeforePost().keepIndex().cancelOnExit();
        // With the index name cleared, the walk follows the table's default order. Numbers become
        // 1 to N, and records that already hold their number are left untouched.
        table.setIndexName(QString());
        Field& number = table.fieldByName(kRecNum);
        qint64 n = 0;
        for (table.first(); !table.eof(); table.next()) {
            ++n;
            if (number.asInteger() == n) continue;
            table.edit();
            number.setInteger(n);
            table.post();
        }
    }
    table.first();
}

QByteArray TGbkBookEditing::FindKey(const QByteArray& text) {
    QByteArray key = text.left(255);
    // Only ASCII A to Z are lowered; other bytes, such as cp1252 letters above 127, stay as they
    // are. Text past 255 bytes is cut.
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

bool TGbkBookEditing::FindText(Dataset& table, const QString& text, const QString& fieldName,
                               bool wholeCell, bool forward) {
    if (isEditing(table)) table.checkBrowseMode();
    const QByteArray wanted = FindKey(ruvo::stringToCp1252(text));
    Field& field = table.fieldByName(fieldName);
    auto valueText = [&]() -> QByteArray {
        if (field.isNull()) return {};
        // String and memo fields are compared on their raw bytes, other types on their text form;
        // a null field gives an empty value.
        return FindKey(field.dataType() == FieldType::ftString ||
                               field.dataType() == FieldType::ftMemo
                           ? field.asBytes()
                           : field.asString());
    };
    auto matches = [&] {
        const QByteArray v = valueText();
        return wholeCell ? v == wanted : v.contains(wanted);
    };
    auto atEnd = [&] { return forward ? table.eof() : table.bof(); };
    auto step = [&] { forward ? table.next() : table.prior(); };
    // At the end: go on from the other end when the user agrees.
    auto wrap = [&] {
        const QString question = forward ? gbk_text::kEndOfList : gbk_text::kBeginningOfList;
        if (RuvoPrompts().messageBox(question, gbk_text::kCaptionConfirmation,
                                     MsgIcon::Confirmation, mbOK | mbCancel) != mrOk)
            return false;
        forward ? table.first() : table.last();
        return true;
    };

    const Bookmark start = table.bookmark();
    bool found = false;
    {
        TableStateGuard pass(table);
        pass.holdViews();
        if (!table.isEmpty()) {
            // The search starts past a match that is current.
            if (valueText().contains(wanted)) step();
            // The list is gone round once at most: after the question at its end, a whole
            // pass without a match ends the search.
            const int records = table.recordCount();
            int compared = 0;
            bool wrapped = false;
            auto wrapOnce = [&] {
                if (wrapped) return false;
                wrapped = true;
                return wrap();
            };
            // Starting at the end asks the wrap question at once.
            bool go = !atEnd() || wrapOnce();
            // compared counts every non-matching record since the start. So after the wrap, the
            // search stops once as many records as the table holds have been compared in all.
            while (go && !atEnd() && !(wrapped && compared >= records)) {
                if (matches()) {
                    found = true;
                    break;
                }
                ++compared;
                const Bookmark before = table.bookmark();
                step();
                // A step that leaves the bookmark unchanged is treated like the end, so a cursor
                // that cannot move gets one wrap and then stops.
                if (atEnd() || table.bookmark() == before) go = wrapOnce();
            }
        }
        // Without a match the cursor goes back to where the search began.
        if (!found && start) table.gotoBookmark(start);
    }
    return found;
}

// ---------------------------------------------------------------- class routines

void TGbkBookEditing::CopyRecordKeepEntryId(Dataset& target, Dataset& source, qint64 recordNumber) {
    (void)recordNumber;
    // The target's own REC_ENTRY_ID is saved and written back over what the positional copy put
    // there.
    const FieldValue own = target.fieldByName(kEntryId).value();
    copyByPosition(target, source);
    target.fieldByName(kEntryId).setValue(own);
}

void TGbkBookEditing::CopyRecordFields(Dataset& target, Dataset& source, qint64 recordNumber) {
    (void)recordNumber;
    copyByPosition(target, source);
}

void TGbkBookEditing::CopyLinkedValue(int targetDevice, const QList<int>& sourceDevices,
                                      const QString& targetFieldName, const QByteArray& name,
                                      int targetList, int sourceList) {
    // Out-of-range slot or list numbers end the call without a change.
    if (targetDevice < 0 || targetDevice >= kSlotCount || sourceList < 0 ||
        sourceList >= kBookCount || targetList < 0 || targetList >= kBookCount)
        return;
    TSyxDeviceConfiguration_cls* source = nullptr;
    // The source is the first listed slot that is in range and holds a device.
    for (int slot : sourceDevices)
        if (slot >= 0 && slot < kSlotCount && SyxDeviceTable[slot]) {
            source = SyxDeviceTable[slot];
            break;
        }
    TSyxDeviceConfiguration_cls* target = SyxDeviceTable[targetDevice];
    if (!source || !target) return;
    int index = -1;
    if (!source->bookLists[sourceList].FindByName(name, index)) return;
    Dataset* table = target->workTables[targetList];
    if (!table) return;
    // The found item's entryId goes into the current record of the target's work table, stored as
    // a float. A name missing from the source list changes nothing.
    table->fieldByName(targetFieldName)
        .setFloat(source->bookLists[sourceList].GetItem(index)->entryId);
}

void TGbkBookEditing::CopyEntryIdIfLinked(Dataset& source, Dataset& target,
                                          const QString& targetField, const QString& sourceField,
                                          const QString& testField) {
    // Copies only when the target's testField is not null.
    if (target.fieldByName(testField).isNull()) return;
    target.fieldByName(targetField).setFloat(source.fieldByName(sourceField).asFloat());
}

QString TGbkBookEditing::ComboItemValue(int index, const QStringList& items) {
    if (index < 0 || index >= items.size()) return {};
    const QString& item = items[index];
    const int tab = item.indexOf(QLatin1Char('\t'));
    // The value is whatever follows the first tab, at most 25 characters. An item without a tab,
    // or an index out of range, gives an empty string.
    return tab < 0 ? QString() : item.mid(tab + 1, 25);
}

bool TGbkBookEditing::FilterOutChannelRanges(const RecordRef& record) {
    return !record.text(QStringLiteral("RF_LABEL")).contains("...");
}

Filter TGbkBookEditing::ChannelRangeFilter() {
    // The expression and the record test carry the same rule: a label containing three dots is
    // left out.
    return Filter{QStringLiteral("not RF_LABEL like '*...*'"),
                  &TGbkBookEditing::FilterOutChannelRanges};
}

void TGbkBookEditing::TildeToSpace(QString& text) {
    text.replace(QLatin1Char('~'), QLatin1Char(' '));
}
