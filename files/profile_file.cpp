/*
 * Saves and loads a radio profile as an INI-style text file. ProfileWriter walks every device slot
 * the current system has and puts into a text builder a General section, a Devices index and
 * per-device list sections, along with their sub-lists (network channels, 3G data, net members,
 * macros and custom key actions). WriteProfileFile then writes that text to a temporary file and
 * renames it over the target. ProfileReader does the reverse from the Devices index: it empties
 * each list's work table (except on the Vaf pass), appends one record per line through the list's
 * decoder, and records invalid Control List values in the shared profile-file state, which
 * ReadProfileFile reports once the file is closed. Both classes throw when a list's work table is
 * missing or inactive, and the 3G line helpers and NormaliseActionBlob are also declared for use
 * outside the two classes.
 */
#include "files/profile_file.h"

#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <charconv>
#include <cstdio>

#include "editors/book_helpers.h"
#include "editors/channel_list_services.h"
#include "editors/control_list_services.h"
#include "editors/network_list_services.h"
#include "editors/table_preparation.h"
#include "files/record_decoders.h"
#include "profile/atomic_file.h"
#include "profile/constants.h"
#include "profile/data_limits.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/field_lookup.h"
#include "profile/list_facts.h"
#include "profile/networks_3g.h"
#include "profile/private_ini.h"
#include "profile/prompts.h"
#include "profile/record_text.h"
#include "profile/settings.h"
#include "profile/system_model.h"
#include "profile/table_state_guard.h"
#include "profile/text.h"
#include "profile/trace_log.h"
#include "profile/utilities.h"

namespace {

using Bytes = QByteArray;

// Joins a prefix and a device code with one blank, e.g. "Device" and code "XY" give "Device XY";
// writer and reader both build section names this way, so their names match.
Bytes sectionName(const Bytes& prefix, const Bytes& code) {
    return prefix + ' ' + code;
}
Bytes slotCode(int slot) {
    return SyxSlotInfo(slot).profileCode;
}
Field& F(Dataset& t, const char* name) {
    return FieldNamed(t, name);
}

TSyxDeviceConfiguration_cls& config(int slot) {
    return GbkDeviceConfiguration(slot);
}

// The field access words of a list as the profile stores them.
struct AccessRange {
    int first = 0;
    int count = 0;
};
// Maps a list to its first access word index and its count of words, from the global field access
// range table. A zero firstIndex, or no global table (which yields a zero range), gives a count of
// 0, so no ItemAccess values are written or read. E.g. firstIndex 5, firstField 3, lastField 6
// give {5, 4}.
AccessRange accessRange(int list) {
    const TGstFieldAccessRange r =
        GstGlobalConst ? GstGlobalConst->fieldAccessRanges[static_cast<size_t>(list)]
                       : TGstFieldAccessRange{0, 0, 0};
    if (r.firstIndex == 0) return {};
    return {r.firstIndex, r.lastField - r.firstField + 1};
}

// A key of the form prefix and number ("Channel12"), as the prefix followed by
// QByteArray::number's text of the number, written into the buffer; the writer makes one
// for every record.
QByteArrayView numberedKey(std::string& buffer, QByteArrayView prefix, int number) {
    // Sixteen chars hold any int's decimal text, sign included; to_chars writes no terminator, so
    // only the bytes up to the returned end are appended.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    buffer.assign(prefix.data(), static_cast<size_t>(prefix.size()));
    buffer.append(digits, static_cast<size_t>(end - digits));
    // The view points into the caller's buffer and is valid only until that buffer is written
    // again; every caller passes key_, so each key must be used before the next numberedKey call.
    // E.g. prefix "Chan" and number 12 give "Chan12".
    return QByteArrayView(buffer.data(), static_cast<qsizetype>(buffer.size()));
}

// ---------------------------------------------------------------- writer

class ProfileWriter {
  public:
    explicit ProfileWriter(TIniTextBuilder& f) : f_(f) {}

    // Writes General, then for each slot the current system has, a "DevN" entry in Devices and a
    // "Device <code>" section with Type, Label and Data. N counts from 1 over present slots only,
    // so a missing slot leaves no gap. Only the RF list slot and sdsJB1 get list sections; every
    // other present slot gets an empty Data value.
    void write() {
        writeGeneral();
        int n = 0;
        const int rfSlot = TPrgTablePreparation::RfListSlot();
        for (int slot = 0; slot < kSlotCount; ++slot) {
            if (!SyxCurrentSysCfg->HasSlot(slot)) continue;
            const Bytes code = slotCode(slot);
            writeString("Devices", "Dev" + Bytes::number(++n), code);
            const Bytes device = sectionName("Device", code);
            writeInteger(device, "Type", slot);
            writeString(device, "Label", QuorvLngGlobalConst->text(kVocSlotText + slot).toLatin1());
            QList<Bytes> data;
            if (slot == rfSlot) {
                controlSection(slot);
                bookSection(slot, kBookMode, "Mode", "Mode");
                bookSection(slot, kBookChannel, "Channel", "Channel");
                bookSection(slot, kBookNetwork, "Network", "Network");
                bookSection(slot, kBookNet, "Net", "Net");
                data = {"Control", "Mode", "Channel", "Network", "Net"};
            } else if (slot == sdsJB1) {
                controlSection(slot);
                bookSection(slot, kBookPhoneLink, "PhoneLink", "PhoneLink");
                bookSection(slot, kBookAddress, "Address", "Address");
                bookSection(slot, kBookKeypad, "Keypad", "Key");
                customKeyActions(slot);
                data = {"Control", "PhoneLink", "Address", "Macro", "Keypad"};
                // Runs after the JB device's Control section has been written, because it moves
                // the JB Control table's records into the RF table and then empties the JB table.
                mergeMobileControlList();
            }
            // Item names are joined with the 0x04 byte, the same separator the ItemAccess and
            // macro lines use.
            writeString(device, "Data", data.join('\x04'));
        }
    }

  private:
    // Created uses the system locale's short date and long time, converted to code page 1252 and
    // written raw, while the other General values go through escaping. ProfileName is left out
    // when empty, but Comment is written even when empty.
    void writeGeneral() {
        writeString("General", "RuvoVersion", kProfileFileVersion);
        writeString("General", "RuvoDate", kProfileFileDate);
        writeString("General", "FormatVersion", kProfileFileVersion);
        const QDateTime now = QDateTime::currentDateTime();
        const QLocale locale = QLocale::system();
        writeRaw("General", "Created",
                 ruvo::stringToCp1252(locale.toString(now.date(), QLocale::ShortFormat) +
                                      QLatin1Char(' ') +
                                      locale.toString(now.time(), QLocale::LongFormat)));
        writeString("General", "TransceiverType", SyxRadioType->currentName.toLatin1());
        const TPrgProfileFileState& st = PrgProfileFileState();
        if (!st.profileName.isEmpty()) writeString("General", "ProfileName", st.profileName);
        writeString("General", "Comment", st.comment);
    }

    // Returns the slot's work table for a list and throws a RuvoGeneralError naming the list when
    // it is missing or inactive. That stops the save, and WriteProfileFile then removes the
    // temporary file.
    Dataset* table(int slot, int list) {
        TSyxDeviceConfiguration_cls& cfg = config(slot);
        Dataset* t = cfg.workTables[list];
        if (!t || !t->active())
            throw RuvoGeneralError(QStringLiteral("The %1 is not prepared for saving")
                                       .arg(QuorvLngGlobalConst->text(kVocListName + list)));
        return t;
    }

    // Writes one ItemAccess line holding the slot's access words for the list, in order from the
    // range's first index and joined by 0x04; a list with no access range gets none.
    void itemAccess(const Bytes& section, int slot, int list) {
        const AccessRange r = accessRange(list);
        if (r.count == 0) return;
        QList<Bytes> words;
        for (int k = 0; k < r.count; ++k)
            words << Bytes::number(config(slot).fieldAccess[static_cast<size_t>(r.first + k)]);
        writeString(section, "ItemAccess", words.join('\x04'));
    }

    // The Control List: in a Mobile system each device's section holds that device's
    // items numbered below 1999.
    void controlSection(int slot) {
        // With no active table only ListAccess is written, so the Control List's access word is
        // saved even when its records are not.
        Dataset* t = config(slot).workTables[kBookControl];
        if (!t || !t->active()) {
            writeInteger(sectionName("Control", slotCode(slot)), "ListAccess",
                         config(slot).listAccess[kBookControl]);
            return;
        }
        const bool mobile = SyxCurrentSysCfg->systemType == sstMobile;
        // The guard puts the table's state back when this method returns, so the filter set below
        // lasts only for this save.
        TableStateGuard filters(t);
        filters.keepFilters(mobile);
        if (mobile) {
            // The slot's Control List is synced first, then filtered to records whose ITEM_ID is
            // below 1999; the filter is given both as text and as a predicate.
            TCtrControlBookServices::CtrSyncControlList(slot, *t);
            Filter f;
            f.text = QStringLiteral("(ITEM_ID< 1999)");
            f.accept = [](const RecordRef& r) {
                return r.integer(QStringLiteral("ITEM_ID")) < 1999;
            };
            TGdbDBCommonServices::SetFilter(*t, f);
        }
        bookSection(slot, kBookControl, "Control", "Control");
    }

    // Writes one list as section "<prefix> <code>": ListAccess first, then the ItemAccess line
    // just before the first record (an empty list has none), then one "<keyPrefix>N" line per
    // record in table order. Each record is encoded by the list's encoder and cut to 1500 bytes.
    // Network and Net records are each followed by their sub-list sections, and Keypad records by
    // their macro line.
    void bookSection(int slot, int list, const Bytes& prefix, const Bytes& keyPrefix) {
        const Bytes code = slotCode(slot);
        const Bytes section = sectionName(prefix, code);
        writeInteger(section, "ListAccess", config(slot).listAccess[static_cast<size_t>(list)]);
        Dataset& t = *table(slot, list);
        TPbkEncoder encoder = PbkEncoderOf(list);
        // For the Network List only, the Channel table's index name is cleared during the walk,
        // and channelOrder puts the index back afterward; for other lists the guard gets a null
        // table.
        Dataset* channels = list == kBookNetwork ? config(slot).workTables[kBookChannel] : nullptr;
        TableStateGuard channelOrder(channels);
        channelOrder.keepIndex();
        if (channels) channels->setIndexName(QString());
        TableStateGuard pass(t);
        pass.holdViews().detachEvents();
        int n = 0;
        const int base = SyxSlotInfo(slot).itemBase;
        Bytes text;
        for (t.first(); !t.eof(); t.next()) {
            int word = 0;
            encoder(slot, list, text, pbkProfile, true, word);
            if (text.size() > 1500) text.truncate(1500);
            if (n == 0) itemAccess(section, slot, list);
            ++n;
            int number = n;
            // Control records are keyed by item id rather than by position: ids up to 999 are
            // stored relative to the slot's itemBase, and higher ids as they are. With itemBase
            // 100, item 105 gives key "Control5" and item 1500 gives "Control1500"; the reader's
            // itemId adds the base back to numbers below 1000.
            if (list == kBookControl) {
                const int item = static_cast<int>(F(t, "ITEM_ID").asInteger());
                number = item <= 999 ? item - base : item;
            }
            // key_ is overwritten by every numberedKey call, so the view is used here at once.
            writeString(section, numberedKey(key_, keyPrefix, number), text);
            // The lists with sub-lists find them by the record's name, its first field.
            if (list == kBookNetwork || list == kBookNet) {
                int p = 0;
                // PbkNextField reads from position p and advances it; only the first field, the
                // record's name, is taken here.
                const Bytes name = PbkNextField(text, p);
                if (list == kBookNetwork) {
                    networkChannels(slot, name);
                    sections3G(code, name);
                } else {
                    netMembers(slot, name);
                }
            } else if (list == kBookKeypad) {
                macroLine(slot, t, n);
            }
        }
    }

    // Writes section "<code> <network> Channels" with one "ChanN" line, N from 1, for every record
    // of the network-channels table as it currently stands. Nothing is written when that table is
    // missing, inactive or empty.
    void networkChannels(int slot, const Bytes& network) {
        Dataset* list = config(slot).workTables[kBookNetworkChannels];
        if (!list || !list->active() || list->isEmpty()) return;
        const Bytes section = slotCode(slot) + ' ' + network + " Channels";
        const int lf = list->fieldIndex(QStringLiteral("RF_LABEL"));
        const int mf = list->fieldIndex(QStringLiteral("SCAN_MODE_NAME"));
        for (int r = 0; r < list->recordCount(); ++r) {
            // The entry's text, label and scan mode, is put together in a reused buffer; a
            // label holding "..." loses its last three characters and gains a blank (the
            // reader turns a last blank back into "...").
            const Bytes label = list->rowValue(r, lf).toBytes();
            const Bytes mode = list->rowValue(r, mf).toBytes();
            entry_.clear();
            // E.g. label "Ch1..." with mode "Scan" gives "Ch1 /Scan", and "Ch1" gives "Ch1/Scan".
            if (label.contains("...")) {
                entry_.append(label.constData(), static_cast<size_t>(label.size() - 3));
                entry_ += ' ';
            } else {
                entry_.append(label.constData(), static_cast<size_t>(label.size()));
            }
            entry_ += '/';
            entry_.append(mode.constData(), static_cast<size_t>(mode.size()));
            writeString(section, numberedKey(key_, "Chan", r + 1),
                        QByteArrayView(entry_.data(), static_cast<qsizetype>(entry_.size())));
        }
    }

    // Writes each line raw under the key plus a count from 1, e.g. "3GMember1" and "3GMember2",
    // after Profile3GLineText has escaped its key part.
    void lines3G(const Bytes& section, const Bytes& key, const QList<Bytes>& lines) {
        int n = 0;
        for (const Bytes& line : lines)
            writeRaw(section, key + Bytes::number(++n), Profile3GLineText(line));
    }

    // Writes the 3G sections of the network found by name in Current3GNetworks, all named "<code>
    // <network> ...": parameters, members, groups, external contacts, and the messaging parameters
    // only when HasMessaging is set. A network that is not found writes nothing.
    void sections3G(const Bytes& code, const Bytes& network) {
        const T3GNetwork* net = Current3GNetworks ? Current3GNetworks->Find(network) : nullptr;
        if (!net) return;
        const Bytes base = code + ' ' + network + ' ';
        writeRaw(base + "3GParameters", "3GParameters", net->GetParametersText());
        lines3G(base + "3GMembers", "3GMember", net->Members);
        lines3G(base + "3GGroups", "3GGroup", net->Groups);
        if (net->HasMessaging)
            writeRaw(base + "MPParameters", "MPParameters", net->GetMessagingText());
        lines3G(base + "MPExternalContacts", "MPExtContact", net->ExternalContacts);
    }

    // Same shape as networkChannels: section "<code> <net> Members", with one "MembN" line per
    // record's NTLIST_NAME.
    void netMembers(int slot, const Bytes& net) {
        Dataset* members = config(slot).workTables[kBookNetMembers];
        if (!members || !members->active() || members->isEmpty()) return;
        const Bytes section = slotCode(slot) + ' ' + net + " Members";
        const int nf = members->fieldIndex(QStringLiteral("NTLIST_NAME"));
        for (int r = 0; r < members->recordCount(); ++r)
            writeString(section, numberedKey(key_, "Memb", r + 1),
                        members->rowValue(r, nf).toBytes());
    }

    // Writes "MacroN" in "Macro <code>", where N is the keypad record's position, so the reader's
    // readMacroLine finds it by that same position. Each non-empty name field from CUSTOM_KEY_NAM1
    // up to (not including) CUST_KEY_NAM_UNUSD whose name has an id in the custom keys table adds
    // "name 0x04 id"; pairs are joined by 0x04. When the first name field is null, no line is
    // written.
    void macroLine(int slot, Dataset& keys, int n) {
        if (F(keys, "CUSTOM_KEY_NAM1").isNull()) return;
        Dataset* custom = config(slot).workTables[kBookCustomKeys];
        const int first = keys.fieldIndex(QStringLiteral("CUSTOM_KEY_NAM1"));
        const int last = keys.fieldIndex(QStringLiteral("CUST_KEY_NAM_UNUSD"));
        Bytes line;
        for (int i = first; i < last; ++i) {
            const Bytes name = keys.field(i).asString();
            if (name.isEmpty() || !custom) continue;
            const FieldValue id =
                custom->lookup(QStringLiteral("CUST_KEY_NAME"), {FieldValue::bytes(name)},
                               QStringLiteral("CUST_KEY_ID"));
            if (id.isNull()) continue;
            // Every pair is written, however long the line: the reader takes a line of any
            // length, and a key's custom keys cut off here would be lost on the next open.
            if (!line.isEmpty()) line += '\x04';
            line += name + '\x04' + id.toBytes();
        }
        writeString(sectionName("Macro", slotCode(slot)), "Macro" + Bytes::number(n), line);
    }

    // Writes "ActionN" lines in "CustomKeyAction <code>" for custom keys in use (KEY_BK_REF_COUNT
    // above zero), after clearing the table's filters so every key is seen. A blob is taken to its
    // first 2000 bytes and skipped unless a 0xFD byte lies at bytes 1 to 99. It is then cut at its
    // first NUL and written through RuvoEscapeBlob.
    void customKeyActions(int slot) {
        Dataset* custom = config(slot).workTables[kBookCustomKeys];
        if (!custom || !custom->active()) return;
        custom->clearFilters();
        const int rc = custom->fieldIndex(QStringLiteral("KEY_BK_REF_COUNT"));
        const int blobF = custom->fieldIndex(QStringLiteral("CUST_KEY_ACTIONS"));
        int n = 0;
        for (int r = 0; r < custom->recordCount(); ++r) {
            if (custom->rowValue(r, rc).toInt() <= 0) continue;
            Bytes blob = custom->rowValue(r, blobF).toBytes().left(2000);
            if (blob.mid(1, 99).indexOf('\xFD') < 0) continue;
            const int zero = blob.indexOf('\0');
            if (zero >= 0) blob.truncate(zero);
            writeRaw(sectionName("CustomKeyAction", slotCode(slot)), "Action" + Bytes::number(++n),
                     RuvoEscapeBlob(blob));
        }
    }

    // A Mobile system keeps its whole Control List in the RF unit's table again.
    void mergeMobileControlList() {
        // Only in a Mobile system with an RF1 device and both Control tables active. CopyTable
        // gets the RF table and then the JB table, after which the JB table is emptied; readItem
        // does the same after reading the JB Control section.
        if (SyxCurrentSysCfg->systemType != sstMobile || !SyxDeviceTable[sdsRF1]) return;
        Dataset* jb = config(sdsJB1).workTables[kBookControl];
        Dataset* rf = config(sdsRF1).workTables[kBookControl];
        if (!jb || !rf || !jb->active() || !rf->active()) return;
        TGdbDBCommonServices::CopyTable(*rf, *jb);
        jb->emptyTable();
    }

    // The escaped value, the number, and the text as it is (only the file class's bracket
    // escaping), as RuvoIniWriteString, RuvoIniWriteInteger and RuvoIniWriteStringRaw
    // write them.
    void writeString(const Bytes& section, QByteArrayView key, QByteArrayView value) {
        f_.WriteString(section, key, RuvoEscapeValueInto(value, escaped_));
    }
    // Integers are written as their decimal text, without escaping.
    void writeInteger(const Bytes& section, const Bytes& key, qint32 value) {
        f_.WriteString(section, key, Bytes::number(value));
    }
    void writeRaw(const Bytes& section, const Bytes& key, const Bytes& text) {
        f_.WriteString(section, key, text);
    }

    // The builder belongs to the caller and must outlive the writer; every value goes into it.
    TIniTextBuilder& f_;
    std::string key_;      // the record key being written
    std::string escaped_;  // the escaped value being written
    std::string entry_;    // a network's channel-list entry being written
};

// ---------------------------------------------------------------- reader

class ProfileReader {
  public:
    ProfileReader(TPrivateIniFile& f) : f_(f) {}

    // Reads General's version and comment into the shared state, then each device listed in
    // Devices. The major version is the first character of RuvoVersion when that is a digit,
    // otherwise 0: "3.1" gives 3 and "v3" gives 0. Invalid control entries from an earlier read
    // are cleared here, so only this file's entries are reported.
    void read() {
        TPrgProfileFileState& st = PrgProfileFileState();
        st.versionText = RuvoIniReadString("General", "RuvoVersion", Bytes(), f_);
        st.comment = RuvoIniReadString("General", "Comment", Bytes(), f_);
        st.invalidControlEntries.clear();
        PrgProfileMajorVersion =
            !st.versionText.isEmpty() && st.versionText[0] >= '0' && st.versionText[0] <= '9'
                ? st.versionText[0] - '0'
                : 0;
        QList<Bytes> keys;
        f_.ReadSection("Devices", keys);
        for (const Bytes& key : keys) {
            if (key.isEmpty()) continue;
            const Bytes code = f_.ReadString("Devices", key, Bytes());
            if (code.isEmpty()) continue;
            // A device section without Type reads as 999 and is skipped, as is any type outside 0
            // to kSlotCount - 1.
            int slot = RuvoIniReadInteger(sectionName("Device", code), "Type", 999, f_);
            if (slot == 999 || slot < 0 || slot >= kSlotCount) continue;
            // The RF unit's lists of a split-site profile (RF_TX) go to the slot that holds
            // the RF lists of the profile being opened, and back.
            if (!SyxCurrentSysCfg->HasSlot(slot) && (slot == sdsRF1 || slot == sdsRF_TX))
                slot = TPrgTablePreparation::RfListSlot();
            // Slots the current system lacks are skipped after the RF remap, so their lists are
            // not read.
            if (!SyxCurrentSysCfg->HasSlot(slot)) continue;
            const Bytes data = f_.ReadString(sectionName("Device", code), "Data", Bytes());
            // Data is split on commas, and each item is handed to readItem in turn.
            for (const Bytes& item : data.split(',')) readItem(slot, code, item);
        }
    }

  private:
    void setModified(int slot, int list) { config(slot).modified[static_cast<size_t>(list)] = 1; }

    // Dispatches one Data item name to the lists it brings in. "Control" reads the Control and
    // then the Vaf section into the Control table, and "Channel" reads Mode and then Channel.
    // Network, Keypad and Net also mark their sub-list modified, and names not listed here read
    // nothing.
    void readItem(int slot, const Bytes& code, const Bytes& item) {
        if (item == "Control") {
            readBook(code, kBookControl, slot, "Control", "Control");
            readBook(code, kBookControl, slot, "Vaf", "Vaf");
            // Same move of the Control List into the RF table as the writer's
            // mergeMobileControlList, done once the JB device's Control and Vaf sections are read.
            if (SyxCurrentSysCfg->systemType == sstMobile && slot == sdsJB1 &&
                SyxDeviceTable[sdsRF1]) {
                Dataset* jb = config(sdsJB1).workTables[kBookControl];
                Dataset* rf = config(sdsRF1).workTables[kBookControl];
                if (jb && rf) {
                    TGdbDBCommonServices::CopyTable(*rf, *jb);
                    jb->emptyTable();
                }
            }
        } else if (item == "Channel") {
            readBook(code, kBookMode, slot, "Mode", "Mode");
            readBook(code, kBookChannel, slot, "Channel", "Channel");
        } else if (item == "Network") {
            if (readBook(code, kBookNetwork, slot, "Network", "Network"))
                setModified(slot, kBookNetworkChannels);
        } else if (item == "PhoneLink") {
            readBook(code, kBookPhoneLink, slot, "PhoneLink", "PhoneLink");
        } else if (item == "Address") {
            readBook(code, kBookAddress, slot, "Address", "Address");
        } else if (item == "Keypad") {
            if (readBook(code, kBookKeypad, slot, "Keypad", "Key"))
                setModified(slot, kBookCustomKeys);
        } else if (item == "Net") {
            if (readBook(code, kBookNet, slot, "Net", "Net")) setModified(slot, kBookNetMembers);
        }
    }

    // Like the writer's table, but throws EDatabaseError, which readBook catches and reports for
    // the list.
    Dataset& table(int slot, int list) {
        Dataset* t = config(slot).workTables[list];
        if (!t || !t->active())
            throw EDatabaseError(QStringLiteral("The %1 is not prepared")
                                     .arg(QuorvLngGlobalConst->text(kVocListName + list)));
        return *t;
    }

    // Reads one list; database errors are reported and the reader goes on.
    bool readBook(const Bytes& code, int list, int slot, const Bytes& prefix,
                  const Bytes& keyPrefix) {
        const Bytes section = sectionName(prefix, code);
        versionNote_ = false;
        Dataset* t = config(slot).workTables[list];
        try {
            readBookSection(code, list, slot, section, prefix, keyPrefix);
        } catch (const EDatabaseError&) {
            if (t && t->state() != DataSetState::dsBrowse) t->cancel();
            RuvoPrompts().messageBox(
                QStringLiteral("Incorrect records were found in a %1. Operation is aborted.")
                    .arg(QuorvLngGlobalConst->text(kVocListName + list)),
                QStringLiteral("Warning"), MsgIcon::Warning, mbOK);
        }
        if (versionNote_)
            RuvoPrompts().messageBox(
                QStringLiteral(
                    "This profile has been created with a different version of Ruvo.\r"
                    "Some parameters may not be displayed by this version and will be ignored."),
                QStringLiteral("Warning"), MsgIcon::Warning, mbOK);
        setModified(slot, list);
        return true;
    }

    // Empties the list table and its sub-list table (not on the Vaf pass), reads the section's
    // lines and ListAccess, then appends one decoded record per record line up to a limit. Record
    // numbers follow line position, except in the Control List, where they come from the key's
    // digits.
    void readBookSection(const Bytes& code, int list, int slot, const Bytes& section,
                         const Bytes& prefix, const Bytes& keyPrefix) {
        TSyxDeviceConfiguration_cls& cfg = config(slot);
        Dataset& t = table(slot, list);
        const bool network = list == kBookNetwork;
        Dataset* channelLists = network ? cfg.workTables[kBookNetworkChannels] : nullptr;
        Dataset* channels = network ? cfg.workTables[kBookChannel] : nullptr;
        // The walk: the views held and the events detached (of the channel-list table
        // for the Network List), all put back at the end.
        TableStateGuard channelOrder(channels);
        channelOrder.keepIndex();
        TableStateGuard pass(t);
        pass.holdViews();
        // For the Network List the quiet guard acts on the channel-list table, which
        // readChanSection appends to while networks are read; otherwise it acts on the list table
        // itself.
        TableStateGuard quiet(network && channelLists ? *channelLists : t);
        quiet.holdViews().detachEvents();
        if (channels) channels->setIndexName(QString());

        // The Vaf pass reads into the same Control table the Control pass has just filled, so it
        // leaves those records in place.
        if (prefix != "Vaf") {
            t.emptyTable();
            const int subList = SyxListFacts(list).subList;
            if (subList != kNoList && cfg.workTables[static_cast<size_t>(subList)])
                cfg.workTables[static_cast<size_t>(subList)]->emptyTable();
        }
        // The lines are views of the file's text, which stays as it is while it is read.
        std::vector<QByteArrayView> lines;
        std::vector<Bytes> unescapedLines;
        f_.ReadSectionValueViews(section, lines, unescapedLines);
        // count starts at the number of value lines and loses one for each non-empty ListAccess
        // and ItemAccess line, leaving the record lines: 10 lines with both present give 8.
        int count = static_cast<int>(lines.size());
        const std::optional<Bytes> listAccess = f_.FindValue(section, "ListAccess");
        const std::optional<Bytes> itemAccessLine = f_.FindValue(section, "ItemAccess");
        if (listAccess && !listAccess->isEmpty()) --count;
        if (itemAccessLine && !itemAccessLine->isEmpty()) --count;
        if (listAccess) {
            cfg.listAccess[static_cast<size_t>(list)] =
                RuvoIniReadInteger(section, "ListAccess", 0, f_);
            // The Control List's access word is shared: after it is read, the word of the device
            // that owns the Control List is copied to every device in SyxDeviceTable.
            if (list == kBookControl && SyxBookDevice[kBookControl]) {
                const qint32 word = SyxBookDevice[kBookControl]->listAccess[kBookControl];
                for (auto* device : SyxDeviceTable)
                    if (device) device->listAccess[kBookControl] = word;
            }
        }
        if (list == kBookKeypad) readInvisibleKeyAction(slot, code);
        // With a record limit, count is capped at that limit, and a list with a non-zero
        // fileReadCount reads exactly that many. Every list is then capped at 2000 lines.
        const qint32 max = GlmBkDataLimits ? GlmBkDataLimits->GetMaxRecords(list) : kNoRecordLimit;
        if (max != kNoRecordLimit) {
            count = std::min(count, max);
            if (const int fixed = SyxListFacts(list).fileReadCount) count = fixed;
        }
        count = std::min(count, 2000);
        const bool mobile = SyxCurrentSysCfg->systemType == sstMobile;
        if (list == kBookControl && mobile) TGdbDBCommonServices::SetControlDefIndex(false);
        if (list == kBookChannel) TEdcChannelBookServices::EdcBuildDeviceModeList(slot);

        TPbkDecoder decoder = PbkDecoderOf(list);
        // The value of a key is taken from its line; a key met again reads, as a lookup
        // does, the first line of that key.
        QSet<QByteArrayView> keysSeen;
        keysSeen.reserve(static_cast<qsizetype>(lines.size()));
        // i counts handled record lines from 1. It is the record number for lists other than
        // Control, triggers the ItemAccess read on the first line, and picks the keypad record's
        // macro line.
        int i = 1;
        for (const QByteArrayView line : lines) {
            if (i > count) break;
            const qsizetype eq = line.indexOf('=');
            const QByteArrayView key = eq < 0 ? line : line.first(eq);
            if (key == "ListAccess" || key == "ItemAccess") continue;
            // Keys that do not start with keyPrefix, or are only the prefix, are skipped without
            // advancing i.
            if (key.size() <= keyPrefix.size() || !key.startsWith(keyPrefix)) continue;
            int number = i;
            if (list == kBookControl) {
                qint32 v = 0;
                const QByteArrayView digits = key.sliced(keyPrefix.size());
                // A Control key whose suffix is not a 32-bit integer, e.g. "ControlX1", throws
                // EConvertError.
                if (!ruvo::parseInt32(digits, v))
                    throw EConvertError(QStringLiteral("'%1' is not a valid integer value")
                                            .arg(ruvo::cp1252ToString(digits.toByteArray())));
                number = v;
            }
            bool firstOfKey = false;
            // The first line of a key is unescaped straight from its own text. A repeated key goes
            // through RuvoIniReadString, so it yields that key's first line, as a lookup would.
            if (eq >= 0 && key.size() >= 2) {
                const qsizetype before = keysSeen.size();
                keysSeen.insert(key);
                firstOfKey = keysSeen.size() != before;
            }
            Bytes text = firstOfKey ? RuvoUnescapeValueOf(line.sliced(eq + 1))
                                    : RuvoIniReadString(section, key.toByteArray(), Bytes(), f_);
            int word = 0;
            // A trailing 0x04 and number is the record's access word, cut off the text; a
            // non-number there reads as 0. E.g. "abc", 0x04, "12" gives word 12 and text "abc".
            const qsizetype sep = text.lastIndexOf('\x04');
            if (sep >= 0) {
                qint32 v = 0;
                word = ruvo::parseInt32(QByteArrayView(text).sliced(sep + 1), v) ? v : 0;
                text.truncate(sep);
            }
            if (text.size() > 1500) text.truncate(1500);
            // The ItemAccess line is read only on the first record line, so a section with no
            // record lines leaves the slot's access words unchanged.
            if (i == 1) readItemAccessLine(slot, itemAccessLine.value_or(Bytes()), list);
            if (list == kBookControl) {
                // Control entries are first checked for out-of-range values, which are reported
                // after the read. They may then be handled entirely by checkControlItemDefinition,
                // in which case no decoded record is appended but i still advances.
                checkControlEntry(slot, number, text, line);
                if (checkControlItemDefinition(number, slot, text, word)) {
                    ++i;
                    continue;
                }
            }
            t.append();
            decoder(slot, list, number, pbkProfile, word, text);
            // Sub-lists are read while the parent record is still being appended, so
            // readMembersSection can take this Net record's NET_BK_ENTRY_ID. Channel lists are
            // read only when the network's entry count is non-empty and not "0".
            if (network) {
                TPbkNetwRec_rec rec;
                PbkParseNetwRecord(text, rec);
                if (!rec.entryCount.isEmpty() && rec.entryCount != "0")
                    readChanSection(code + ' ' + rec.name + " Channels", slot);
                read3GSections(code, text);
            } else if (list == kBookNet) {
                TPbkNetRec_rec rec;
                PbkParseNetRecord(text, rec);
                if (rec.memberCount != 0) readMembersSection(code, rec.name, slot);
            } else if (list == kBookKeypad) {
                readMacroLine(slot, i, code);
            }
            t.post();
            ++i;
        }
    }

    // Parses comma-separated integers, with blanks trimmed, into the slot's access words from the
    // range's first index; a token that is not an integer throws EConvertError.
    void readItemAccessLine(int slot, Bytes text, int list) {
        const AccessRange r = accessRange(list);
        for (int k = 0; k < r.count; ++k) {
            const int comma = text.indexOf(',');
            const Bytes token = comma < 0 ? text : text.left(comma);
            text = comma < 0 ? Bytes() : text.mid(comma + 1);
            qint32 v = 0;
            if (!ruvo::parseInt32(token.trimmed(), v))
                throw EConvertError(QStringLiteral("'%1' is not a valid integer value")
                                        .arg(ruvo::cp1252ToString(token)));
            config(slot).fieldAccess[static_cast<size_t>(r.first + k)] = v;
        }
    }

    // Reverses the writer's Control numbering: numbers below 1000 get the slot's itemBase added.
    // With itemBase 100, 5 gives 105 and 1500 stays 1500.
    static int itemId(int number, int slot) {
        return number < 1000 ? number + SyxSlotInfo(slot).itemBase : number;
    }

    // Looks up the item's TYPE_DESCR and checks the record's second field against it; an item with
    // no type, or no definitions table, is not checked. For "E" types the valid values run from 0
    // to the count of '~' minus 1, so "E~a~b~c" allows 0 to 2. "R" and "N" types need a number
    // between min and max, each multiplied by scale. Failing lines are added whole to
    // invalidControlEntries.
    void checkControlEntry(int slot, int number, const Bytes& text, QByteArrayView wholeLine) {
        Dataset* defs = GdbTemplates().CtrDfn00;
        const int item = itemId(number, slot);
        const Bytes type = defs
                               ? defs->lookup(QStringLiteral("DFN_ID"), {FieldValue::integer(item)},
                                              QStringLiteral("TYPE_DESCR"))
                                     .toBytes()
                               : Bytes();
        if (type.isEmpty()) return;
        int p = 0;
        PbkNextField(text, p);
        const Bytes value = PbkNextField(text, p);
        qint64 v = 0;
        const bool isNumber = ruvo::parseInt(value.trimmed(), v);
        bool invalid = false;
        if (type[0] == 'E') {
            if (item == 90) return;
            const int options = static_cast<int>(type.count('~'));
            // A value that is not a number counts as -1 and so fails, except for item 87, where it
            // counts as 0.
            if (!isNumber) v = item == 87 ? 0 : -1;
            // For item 157, values above 6 are lowered by 2 before the range check, so 8 is
            // checked as 6.
            if (item == 157 && v > 6) v -= 2;
            // For the listed transceiver names, item 137's value is replaced by a fixed number
            // before the range check.
            if (item == 137) {
                const QString rt = SyxRadioType->currentName;
                const QList<std::pair<const char*, int>> map = {
                    {"Wend", 8}, {"4730v", 9}, {"4730M", 10}, {"Sorv", 11}, {"Yarl", 12}};
                for (const auto& [name, n] : map)
                    if (rt == QLatin1String(name)) v = n;
            }
            invalid = v < 0 || v > options - 1;
        } else if (type[0] == 'R' || type[0] == 'N') {
            // Minimum, maximum, increment and scale, from the second character on.
            QList<Bytes> tokens;
            int pos = 1;
            // Collects option tokens from the second character on; CtrNextOptionToken advances
            // pos, and pos is then stepped once more before the next token.
            while (pos <= type.size()) {
                tokens << TCtrControlBookServices::CtrNextOptionToken(type, pos);
                ++pos;
            }
            bool okMin = false, okMax = false, okScale = true;
            const double min = tokens.value(0).trimmed().toDouble(&okMin);
            const double max = tokens.value(1).trimmed().toDouble(&okMax);
            // Without a fourth token the scale is 1. Tokens 0, 10, 1 and 2 allow values 0 to 20.
            const double scale = tokens.size() > 3 ? tokens[3].trimmed().toDouble(&okScale) : 1.0;
            invalid =
                !isNumber || !okMin || !okMax || !okScale || v < min * scale || v > max * scale;
        }
        if (invalid)
            PrgProfileFileState().invalidControlEntries
                << "Invalid option " + value + " in record '" + wholeLine.toByteArray() + "'";
    }

    // Returns true when the entry is already dealt with and must not be decoded. An id with no
    // definition, even after filtering the definitions by device, sets the version warning; a
    // definition typed "x" is recorded as unsupported; item 108 is appended directly with its
    // name, value and access word. locate leaves the definitions table on the found record, which
    // the field reads below use.
    bool checkControlItemDefinition(int number, int slot, const Bytes& text, int word) {
        Dataset* defs = GdbTemplates().CtrDfn00;
        const int item = itemId(number, slot);
        bool found = defs->locate(QStringLiteral("DFN_ID"), {FieldValue::integer(item)});
        if (!found) {
            TCtrControlBookServices::CtrFilterDefinitionsByDevice(slot);
            found = defs->locate(QStringLiteral("DFN_ID"), {FieldValue::integer(item)});
        }
        if (!found) {
            versionNote_ = true;
            return true;
        }
        if (F(*defs, "TYPE_DESCR").asString() == "x") {
            PbkAppendUnsupportedControl(slot, number);
            return true;
        }
        if (F(*defs, "DFN_ID").asInteger() == 108) {
            Dataset& t = table(slot, kBookControl);
            int p = 0;
            t.append();
            F(t, "ITEM_ID").setInteger(108);
            F(t, "ITEM_NAME").setString(PbkNextField(text, p));
            F(t, "VALUE").setString(PbkNextField(text, p));
            int w = word;
            TGdbDBCommonServices::WriteAccessWord(F(t, "SYS_REC"), w);
            t.post();
            return true;
        }
        return false;
    }

    // Reads "<code> <name> Channels" into the network-channels table, one record per line until
    // the first empty value. REC_NUM_ID is numbered from 1, and each label that is not a range is
    // linked to its channel by name.
    void readChanSection(const Bytes& section, int slot) {
        TSyxDeviceConfiguration_cls& cfg = config(slot);
        Dataset* channels = cfg.workTables[kBookChannel];
        Dataset* list = cfg.workTables[kBookNetworkChannels];
        Dataset* modes = cfg.workTables[kBookMode];
        if (!list) return;
        // The channels' names are listed once for all the networks' channel lists (the
        // Channel List does not change while they are read).
        if (channels && (channelsListed_.value(slot, -1) != channels->totalRecordCount() ||
                         cfg.bookLists[kBookChannel].Count() != channels->recordCount())) {
            cfg.bookLists[kBookChannel].Clear();
            TGdbRefIntgrtyServices::FixEntryIds(*channels, cfg.bookLists[kBookChannel],
                                                QStringLiteral("LABEL"));
            channelsListed_.insert(slot, channels->totalRecordCount());
        }
        std::vector<QByteArrayView> lines;
        std::vector<Bytes> unescapedLines;
        f_.ReadSectionValueViews(section, lines, unescapedLines);
        Field& recNum = F(*list, "REC_NUM_ID");
        Field& entryId = F(*list, "REC_ENTRY_ID");
        Field& rfLabel = F(*list, "RF_LABEL");
        Field& scanModeName = F(*list, "SCAN_MODE_NAME");
        Field& channelId = F(*list, "CHAN_BK_ENTRY_ID");
        const TWneScanModeBits scanModeBits(modes);
        int pos = 0;
        for (const QByteArrayView line : lines) {
            const qsizetype eq = line.indexOf('=');
            // The value is the label, a "/" and the scan mode; the label is cut from it.
            Bytes label = eq < 0 ? Bytes() : RuvoUnescapeValueOf(line.sliced(eq + 1));
            if (label.isEmpty()) break;
            const qsizetype slash = label.lastIndexOf('/');
            const Bytes mode = slash < 0 ? Bytes() : label.mid(slash + 1);
            if (slash >= 0) label.truncate(slash);
            // Reverses the writer: a trailing blank marks a range label, which is restored to
            // "...". E.g. "Ch1 /Scan" gives label "Ch1..." and mode "Scan". Range labels are not
            // linked to a channel.
            const bool range = label.endsWith(' ');
            if (range) {
                label.chop(1);
                label += "...";
            }
            list->append();
            recNum.setInteger(++pos);
            // Each appended record gets a new id from GmnNextUniqueId.
            entryId.setFloat(GmnNextUniqueId());
            rfLabel.setString(label);
            scanModeName.setString(mode);
            scanModeBits.set(*list);
            int index = -1;
            if (!range && cfg.bookLists[kBookChannel].FindByName(label, index))
                channelId.setFloat(cfg.bookLists[kBookChannel].GetItem(index)->entryId);
            list->post();
        }
    }

    // Reads "<code> <net> Members" into the members table, giving each the NET_BK_ENTRY_ID of the
    // Net record being appended; reading stops at the first empty name.
    void readMembersSection(const Bytes& code, const Bytes& net, int slot) {
        TSyxDeviceConfiguration_cls& cfg = config(slot);
        Dataset* members = cfg.workTables[kBookNetMembers];
        Dataset& nets = table(slot, kBookNet);
        if (!members) return;
        const FieldValue netId = F(nets, "NET_BK_ENTRY_ID").value();
        std::vector<QByteArrayView> lines;
        std::vector<Bytes> unescapedLines;
        f_.ReadSectionValueViews(code + ' ' + net + " Members", lines, unescapedLines);
        int pos = 0;
        for (const QByteArrayView line : lines) {
            const qsizetype eq = line.indexOf('=');
            const Bytes name = eq < 0 ? Bytes() : RuvoUnescapeValueOf(line.sliced(eq + 1));
            if (name.isEmpty()) break;
            members->append();
            F(*members, "REC_NUM_ID").setInteger(++pos);
            F(*members, "REC_ENTRY_ID").setFloat(GmnNextUniqueId());
            F(*members, "NTLIST_NAME").setString(name);
            F(*members, "NET_BK_ENTRY_ID").setValue(netId);
            members->post();
        }
    }

    // Reads every key of a 3G section and keeps the lines Profile3GLineFromText can turn back into
    // key=value; lines without a comma are dropped.
    QList<Bytes> lines3G(const Bytes& section) {
        QList<Bytes> out, keys;
        f_.ReadSection(section, keys);
        for (const Bytes& key : keys) {
            if (key.isEmpty()) continue;
            if (const std::optional<Bytes> line =
                    Profile3GLineFromText(f_.ReadString(section, key, Bytes())))
                out << *line;
        }
        return out;
    }

    // Only a network whose third field parses as 10 gets 3G data, and that network is found or
    // added by name. Parameters and messaging are set only when present, while members, groups and
    // contacts are replaced every time. At the end the modified hook is called with false.
    void read3GSections(const Bytes& code, const Bytes& text) {
        if (!Current3GNetworks) return;
        int p = 0;
        const Bytes name = PbkNextField(text, p);
        PbkNextField(text, p);
        qint64 callSystem = 0;
        if (!ruvo::parseInt(PbkNextField(text, p).trimmed(), callSystem) || callSystem != 10)
            return;
        T3GNetwork* net = Current3GNetworks->GetOrAdd(name);
        const Bytes base = code + ' ' + name + ' ';
        const Bytes parameters = f_.ReadString(base + "3GParameters", "3GParameters", Bytes());
        if (!parameters.isEmpty()) {
            net->SetParametersText(parameters);
            keep3GName(*net, name, "3GParameters");
        }
        net->Members = lines3G(base + "3GMembers");
        net->Groups = lines3G(base + "3GGroups");
        net->ExternalContacts = lines3G(base + "MPExternalContacts");
        const Bytes messaging = f_.ReadString(base + "MPParameters", "MPParameters", Bytes());
        if (!messaging.isEmpty()) {
            net->SetMessagingText(messaging);
            keep3GName(*net, name, "MPParameters");
            net->SetHasMessaging(true);
        }
        PrgFileSetModified(false);
    }

    // A 3G line read from a network's section names its configuration in its first field;
    // a damaged line may name another one. The configuration stays with the network whose
    // section holds it (the writer finds it by that name), and the trace log says so.
    static void keep3GName(T3GNetwork& net, const Bytes& network, const char* key) {
        if (net.Name == network) return;
        GmnLog(kLogWarning, Bytes("3G network '") + RuvoEscapeBlob(network) + "': its " + key +
                                " line names the configuration '" + RuvoEscapeBlob(net.Name) +
                                "'; kept with the network");
        net.Name = network;
    }

    // The action blob of a custom key in the file (ids 24 and 25 need none).
    bool findActionBlob(const Bytes& name, const Bytes& keyId, const Bytes& code, Bytes& blob) {
        blob.clear();
        QList<Bytes> lines;
        f_.ReadSectionValues(sectionName("CustomKeyAction", code), lines);
        for (const Bytes& raw : lines) {
            if (raw.isEmpty()) break;
            const Bytes line = RuvoUnescapeValue(raw);
            const int eq = line.indexOf('=');
            const Bytes value = eq < 0 ? Bytes() : line.mid(eq + 1);
            const int fd = value.indexOf('\xFD');
            const Bytes own = fd < 0 ? value.mid(1) : value.mid(1, fd - 1);
            if (own == name) {
                blob = value;
                return true;
            }
            if (own.toLower() == name.toLower()) {
                blob = value.left(1) + name + (fd < 0 ? Bytes() : value.mid(fd));
                return true;
            }
        }
        return keyId == "24" || keyId == "25";
    }

    // Adds, or counts one more use of, the "Invisible" custom key with id "1" from its action
    // blob; readBookSection calls this before any Keypad record is decoded.
    void readInvisibleKeyAction(int slot, const Bytes& code) {
        Dataset* custom = config(slot).workTables[kBookCustomKeys];
        Bytes blob;
        if (!custom || !findActionBlob("Invisible", "1", code, blob)) return;
        addCustomKeyUse(*custom, "Invisible", "1", [&] { return std::optional<Bytes>(blob); });
    }

    // Counts one more use of a custom key, or adds it with its action blob (when the
    // blob is found; otherwise the new key is dropped).
    void addCustomKeyUse(Dataset& custom, const Bytes& name, const Bytes& id,
                         const std::function<std::optional<Bytes>()>& findBlob) {
        if (custom.locate(QStringLiteral("CUST_KEY_NAME"), {FieldValue::bytes(name)})) {
            custom.edit();
            F(custom, "KEY_BK_REF_COUNT").setInteger(F(custom, "KEY_BK_REF_COUNT").asInteger() + 1);
            custom.post();
            return;
        }
        const std::optional<Bytes> blob = findBlob();
        if (!blob) return;
        custom.append();
        F(custom, "CUST_KEY_NAME").setString(name);
        F(custom, "CUST_KEY_ID").setString(id);
        F(custom, "RADIO_TYPE").setString(SyxRadioType->currentName.toLatin1());
        F(custom, "KEY_BK_REF_COUNT").setInteger(1);
        F(custom, "CUST_KEY_ACTIONS").setBytes(*blob);
        custom.post();
    }

    // Reads "MacroI" for the keypad record at position i, only when that record has custom keys.
    // Each name/id pair fills the next custom key name field, and empty names become "UnnamedK", K
    // counting pairs from 1. Each pair then adds or counts its key, and a new key's blob passes
    // through NormaliseActionBlob.
    void readMacroLine(int slot, int i, const Bytes& code) {
        TSyxDeviceConfiguration_cls& cfg = config(slot);
        Dataset& keys = table(slot, kBookKeypad);
        Dataset* custom = cfg.workTables[kBookCustomKeys];
        if (!custom || F(keys, "CUSTOM_KEYS_COUNT").asInteger() == 0) return;
        const Bytes line =
            RuvoIniReadString(sectionName("Macro", code), "Macro" + Bytes::number(i), Bytes(), f_);
        int p = 0, k = 0;
        const int first = keys.fieldIndex(QStringLiteral("CUSTOM_KEY_NAM1"));
        const int last = keys.fieldIndex(QStringLiteral("CUST_KEY_NAM_UNUSD"));
        while (p < line.size()) {
            Bytes name = nextPairField(line, p);
            const Bytes id = nextPairField(line, p);
            ++k;
            if (name.isEmpty()) name = "Unnamed" + Bytes::number(k);
            if (first >= 0 && first + k - 1 < last) keys.field(first + k - 1).setString(name);
            addCustomKeyUse(*custom, name, id, [&]() -> std::optional<Bytes> {
                Bytes blob;
                if (!findActionBlob(name, id, code, blob)) return std::nullopt;
                return NormaliseActionBlob(blob);
            });
        }
    }

    // Returns the bytes from p up to the next 0x04 or NUL and moves p past that separator. E.g.
    // "Foo", 0x04, "12" read twice from 0 gives "Foo" and then "12".
    static Bytes nextPairField(const Bytes& line, int& p) {
        const int start = p;
        while (p < line.size() && line[p] != '\x04' && line[p] != '\0') ++p;
        const Bytes f = line.mid(start, p - start);
        if (p < line.size()) ++p;
        return f;
    }

    // The open file belongs to ReadProfileFile, which closes it after the reader is done.
    TPrivateIniFile& f_;
    // Set when a Control item has no definition; readBook shows one warning per list and resets
    // it.
    bool versionNote_ = false;
    QHash<int, int> channelsListed_;  // by slot: the channel count when its names were listed
};

}  // namespace

// Escapes backslash and comma in the key part as \x5C and \x2C, then joins key and value with a
// comma in place of the first '='. E.g. "a,b=c=d" gives "a\x2Cb,c=d". A line without '=' yields
// only its escaped text.
QByteArray Profile3GLineText(const QByteArray& line) {
    const int eq = line.indexOf('=');
    const QByteArray key = eq < 0 ? line : line.left(eq);
    QByteArray out;
    out.reserve(line.size() + 8);
    for (char c : key) {
        if (c == '\\')
            out += "\\x5C";
        else if (c == ',')
            out += "\\x2C";
        else
            out += c;
    }
    if (eq >= 0) out += ',' + line.mid(eq + 1);
    return out;
}

// Reverses Profile3GLineText: it splits at the first comma, unescapes \x5C and \x2C in the key and
// rejoins with '='. So "a\x2Cb,c=d" gives "a,b=c=d", and text without a comma gives nullopt.
std::optional<QByteArray> Profile3GLineFromText(const QByteArray& text) {
    const int comma = text.indexOf(',');
    if (comma < 0) return std::nullopt;
    QByteArray key;
    for (int i = 0; i < comma; ++i) {
        if (text.mid(i, 4) == "\\x5C") {
            key += '\\';
            i += 3;
        } else if (text.mid(i, 4) == "\\x2C") {
            key += ',';
            i += 3;
        } else {
            key += text[i];
        }
    }
    return key + '=' + text.mid(comma + 1);
}

// One state object for the whole program, created on first use and shared by reader, writer and
// callers.
TPrgProfileFileState& PrgProfileFileState() {
    static TPrgProfileFileState state;
    return state;
}

// Hooks set from outside; each wrapper below calls its hook only when it has been set.
TPrgProfileFileHooks& PrgProfileFileHooks() {
    static TPrgProfileFileHooks hooks;
    return hooks;
}

void PrgFileSetProfileCaption(const QString& fileName) {
    if (PrgProfileFileHooks().SetProfileCaption) PrgProfileFileHooks().SetProfileCaption(fileName);
}

void PrgFileSetModified(bool modified) {
    if (PrgProfileFileHooks().SetModified) PrgProfileFileHooks().SetModified(modified);
}

// Creates the target directory, refuses an existing read-only file, writes a hidden temporary
// beside the target and renames it over the target. E.g. "/p/a.rfp" is written as
// "/p/.a.saving.rfp", and a name without suffix uses "ruvo". On failure the temporary is removed,
// and the working directory is reset to the data directory either way.
void TPrgProfileFiles::WriteProfileFile(const QString& fileName) {
    const QFileInfo info(fileName);
    QDir().mkpath(info.absolutePath());
    if (info.exists() && RuvoFileIsReadOnly(fileName))
        throw RuvoGeneralError(QStringLiteral("File is read only"));
    // The profile is written and signed beside the target and then put in its place.
    const QString temp = info.absolutePath() + QStringLiteral("/.") + info.completeBaseName() +
                         QStringLiteral(".saving.") +
                         (info.suffix().isEmpty() ? QStringLiteral("ruvo") : info.suffix());
    // Removes any leftover temporary from an earlier failed save before it is opened again.
    QFile::remove(temp);
    // The new file gets the permissions of the file it replaces, never wider (a profile
    // holds the enciphered passwords of the radios), or the user's umask for a new name.
    // While it is written only its owner can read it.
    const mode_t mode = RuvoPermissionsForWrite(fileName, RuvoFileAccess::Umask);
    try {
        auto file = RuvoOpenPrivateIni(temp, RuvoFileAccess::OwnerOnly);
        try {
            // The whole text is put together first and handed to the file at once.
            TIniTextBuilder text;
            ProfileWriter(text).write();
            text.WriteTo(*file);
        } catch (...) {
            // On a failed build the file is dropped without the closing call used on success, then
            // the outer handler removes the temporary.
            file.reset();
            throw;
        }
        TPrivateIniFile::CloseAndFree(file, true);
        // chmod comes before rename, so the file appears under its final name already with its
        // final permissions; rename within the same directory replaces the target in one step.
        if (::chmod(QFile::encodeName(temp).constData(), mode) != 0 ||
            std::rename(QFile::encodeName(temp).constData(),
                        QFile::encodeName(fileName).constData()) != 0)
            throw EWriteError(QStringLiteral("Cannot write %1").arg(fileName));
    } catch (...) {
        QFile::remove(temp);
        QDir::setCurrent(OptGetDataDir());
        throw;
    }
    QDir::setCurrent(OptGetDataDir());
}

// A file counts as a profile when it has a General or a Devices section.
bool TPrgProfileFiles::IsProfileFile(const TPrivateIniFile& file) {
    QList<QByteArray> sections;
    file.ReadSections(sections);
    return sections.contains(QByteArrayLiteral("General")) ||
           sections.contains(QByteArrayLiteral("Devices"));
}

// Checks that the file exists, resets the message length total and the 3G networks, and for a
// direct open sets the caption and the remembered profile name before reading. After a successful
// read, each invalid Control entry is logged and all of them are shown in one warning.
void TPrgProfileFiles::ReadProfileFile(const QString& fileName, bool directOpen) {
    if (!QFileInfo(fileName).isFile())
        throw RuvoGeneralError(
            QStringLiteral("The profile file \"%1\" does not exist.").arg(fileName));
    auto file = RuvoOpenPrivateIni(fileName);
    PbkMessageLengthTotal = 0;
    ProfileHasFile = true;
    // Another profile's 3G settings never come along into this one.
    if (Current3GNetworks) Current3GNetworks->Clear();
    try {
        if (directOpen) {
            PrgFileSetProfileCaption(QFileInfo(fileName).fileName());
            RuvoOptions().CurrentLoadProfile = QFileInfo(fileName).fileName();
        }
        ProfileReader(*file).read();
    } catch (...) {
        // A profile half read from the file is not that file: a later Save must not
        // write over it without asking for a name.
        ProfileHasFile = false;
        TPrivateIniFile::CloseAndFree(file, false);
        QDir::setCurrent(OptGetDataDir());
        throw;
    }
    TPrivateIniFile::CloseAndFree(file, false);
    QDir::setCurrent(OptGetDataDir());
    const QList<QByteArray>& invalid = PrgProfileFileState().invalidControlEntries;
    if (!invalid.isEmpty()) {
        QString text;
        for (const QByteArray& e : invalid) {
            GmnLog(kLogWarning, "Control list profile entry:- " + e);
            text += ruvo::cp1252ToString(e) + QStringLiteral("\r\n");
        }
        text += QStringLiteral("\r\nPlease check settings for these entries.");
        RuvoPrompts().messageBox(text, QStringLiteral("Invalid Records in Profile"),
                                 MsgIcon::Warning, mbOK);
    }
}

// Appends a default record for every definition whose DFN_ID is missing from the Control table,
// then moves to the first record. It returns without change when the table or the definitions are
// missing or the table is inactive.
void TPrgProfileFiles::PrgAddMissingControlItems() {
    TSyxDeviceConfiguration_cls* cfg = SyxBookDevice[kBookControl];
    Dataset* table = cfg ? cfg->workTables[kBookControl] : nullptr;
    Dataset* defs = GdbTemplates().CtrDfn00;
    Dataset* defaults = GdbCurrentDefaultsTable();
    if (!table || !defs || !table->active()) return;
    // The definitions of the Control List's device; a Mobile system's list holds the
    // items of every device.
    if (SyxCurrentSysCfg->systemType == sstMobile)
        defs->clearFilters();
    else
        TCtrControlBookServices::CtrFilterDefinitionsByDevice(SyxDeviceSlotOf(kBookControl));
    QSet<qint64> present;
    const int idF = table->fieldIndex(QStringLiteral("ITEM_ID"));
    // The present ITEM_IDs are collected into a set first, so each definition needs one set
    // lookup.
    for (int r = 0; r < table->recordCount(); ++r) present.insert(table->rowValue(r, idF).toInt());
    const int dfnF = defs->fieldIndex(QStringLiteral("DFN_ID"));
    for (int r = 0; r < defs->recordCount(); ++r)
        if (!present.contains(defs->rowValue(r, dfnF).toInt()))
            GmnAppendDefaultControlItem(*table, *defs, r, defaults);
    table->first();
}

// Keeps the blob up to and including the 0xFD byte, then copies length-prefixed records (a length
// byte n, then n bytes) until a NUL or the end, and ends with a NUL. After each record, any run
// that repeats all records copied so far is skipped, so after 0xFD, [2 a b][2 a b] becomes [2 a
// b]. A blob with no 0xFD only gains a trailing NUL.
QByteArray NormaliseActionBlob(const QByteArray& blob) {
    const int fd = blob.indexOf('\xFD');
    if (fd < 0) return blob + '\0';
    QByteArray out = blob.left(fd + 1);
    QByteArray copied;
    int pos = fd + 1;
    while (pos < blob.size() && blob[pos] != '\0') {
        const int n = static_cast<unsigned char>(blob[pos]);
        const QByteArray record = blob.mid(pos, n + 1);
        pos += n + 1;
        out += record;
        copied += record;
        while (!copied.isEmpty() && blob.mid(pos, copied.size()) == copied) pos += copied.size();
    }
    out += '\0';
    return out;
}
