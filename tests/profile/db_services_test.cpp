// The database services over the installation catalogue: template and work tables, the
// private folder, access words, default Control Lists, derived names and reference repair.
#include "profile/db_services.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <functional>
#include <typeinfo>

#include "../support/profile_session.h"
#include "editors/control_list_services.h"
#include "profile/constants.h"
#include "profile/data_limits.h"
#include "profile/errors.h"
#include "profile/settings.h"
#include "profile/system_model.h"

namespace {

// Wraps a byte string as a field value; every name, label and stale text in the tests below goes
// through it.
FieldValue B(const QByteArray& s) {
    return FieldValue::bytes(s);
}
// Returns the field itself, so setString, setValue and the readers act on whatever record t's
// cursor is on.
Field& F(Dataset& t, const char* name) {
    return t.fieldByName(QString::fromLatin1(name));
}

// Records of a name and an entry id, in order.
void addNamed(Dataset& t, const char* nameField,
              std::initializer_list<std::pair<const char*, double>> records) {
    // Each pair becomes one appended record: addNamed(chans, "LABEL", {{"A", 0.5}}) gives a record
    // with LABEL "A" and REC_ENTRY_ID 0.5.
    for (const auto& [name, id] : records)
        t.appendRecord({{QString::fromLatin1(nameField), B(name)},
                        {QStringLiteral("REC_ENTRY_ID"), FieldValue::real(id)}});
}

// A phone link that refers to a network by id and by name.
void addPhoneLink(Dataset& links, const char* name, FieldValue netId, const char* netName) {
    // Uses append, set and post rather than appendRecord so that netId can be any field value,
    // including the null one given to the "byname" link of a later test.
    links.append();
    F(links, "TELECOM_NAME").setString(name);
    F(links, "NET_BK_ENTRY_ID").setValue(netId);
    F(links, "RF_TEL_NETW_NAME").setString(netName);
    links.post();
}

TEST(WorkDatabaseTest, PrivateOwnerOnlyFolderThatShutDownRemovesUnlessKeptForInspection) {
    // The whole session runs twice, once letting CloseDatabase remove the private folder and once
    // keeping it, so both outcomes are checked against the same setup.
    for (bool keep : {false, true}) {
        QString folder;
        {
            // Scoped to one pass, so each pass gets its own session and the next pass starts from
            // a new one.
            ProfileSession s;
            folder = TGdbDBCommonServices::PrivateFolder();
            const QFileInfo info(folder);
            ASSERT_TRUE(info.isDir());
            // Masking the folder's permissions must leave nothing: the group may not read it, and
            // others may not read, write or enter it.
            EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther |
                                            QFile::WriteOther | QFile::ExeOther),
                      QFile::Permissions());
            // The private folder lies under the tmp folder of the session's environment.
            EXPECT_TRUE(folder.startsWith(s.env.file(QStringLiteral("tmp"))));
            // The seven clipboard tables took the first numbers of the run.
            EXPECT_EQ(GdbClipboard().Channels->tableName(), QStringLiteral("temp1.db"));
            EXPECT_EQ(GdbClipboard().NetMembers->tableName(), QStringLiteral("temp7.db"));
            // The device configurations, whose members hold work tables, are freed before the
            // database is closed.
            SyxCurrentSysCfg->FreeDeviceConfigurations();
            TGdbDBCommonServices::CloseDatabase(keep);
            // After closing, the folder exists exactly when keep was true.
            EXPECT_EQ(QFileInfo::exists(folder), keep);
            if (keep) {
                // The kept work.db can still be opened and still holds temp1.db, the first
                // clipboard table.
                auto db = Database::open(folder + QStringLiteral("/work.db"), true);
                EXPECT_TRUE(db->tableExists(QStringLiteral("temp1.db")));
            }
            // A new private folder and an open database are set up again, and the system type is
            // reset, so the session ends with the open database it began with.
            TGdbDBCommonServices::SetFolders(TemplateDataFolder(),
                                             TGdbDBCommonServices::MakePrivateFolder());
            TGdbDBCommonServices::OpenDatabase();
            SyxCurrentSysCfg->SetSystemType(0);
        }
    }
}

TEST(WorkDatabaseTest, TableNumbersWrapAfter999AndSkipTablesStillInUse) {
    ProfileSession s;
    // LastTempTableNumber is the last number handed out: from 998 the next name is temp999.db, and
    // the one after that wraps to temp0.db.
    RuvoOptions().LastTempTableNumber = 998;
    EXPECT_EQ(TGdbDBCommonServices::NewTempTableName(), QStringLiteral("temp999.db"));
    EXPECT_EQ(TGdbDBCommonServices::NewTempTableName(), QStringLiteral("temp0.db"));
    Dataset* t = nullptr;
    // From 0 the counter would give temp1, but temp1 to temp7 already exist, so CreateWorkCopy
    // moves past them to temp8.
    RuvoOptions().LastTempTableNumber = 0;  // temp1 to temp7 are the clipboard tables
    // t starts null; CreateWorkCopy sets it to a new work table copied from the ChanBk00 template
    // for slot sdsRF1.
    TGdbDBCommonServices::CreateWorkCopy(sdsRF1, *GdbTemplates().ChanBk00, t);
    EXPECT_EQ(t->tableName(), QStringLiteral("temp8.db"));
}

// Profiles that come and go make and drop work tables under ever new names: the work
// database keeps nothing of the tables that went.
TEST(WorkDatabaseTest, WorkTablesOfProfilesThatWentLeaveNoStateBehind) {
    ProfileSession s;
    // One round fills channel and address work tables for two device slots, builds the default
    // Control List and then starts a new profile, which replaces those tables.
    const auto profile = [&s] {
        for (int slot : {sdsRF1, sdsJB1}) {
            TSyxDeviceConfiguration_cls& cfg = *SyxDeviceTable[slot];
            TGdbDBCommonServices::CreateWorkCopy(slot, *GdbTemplates().ChanBk00,
                                                 cfg.workTables[kBookChannel]);
            TGdbDBCommonServices::CreateWorkCopy(slot, *GdbTemplates().AddrBk00,
                                                 cfg.workTables[kBookAddress]);
            addNamed(*cfg.workTables[kBookChannel], "LABEL", {{"CH1", 1}, {"CH2", 2}});
            addNamed(*cfg.workTables[kBookAddress], "STATION_NAME", {{"ST1", 3}});
        }
        GmnBuildDefaultControlList(sdsRF1);
        s.newProfile(0, QStringLiteral("Kelo"));
    };
    profile();
    // The count after the first round is the baseline; five more rounds make and drop tables under
    // new names and must leave the same count.
    const size_t kept = TGdbDBCommonServices::WorkDatabase().tableStateCount();
    for (int i = 0; i < 5; ++i) profile();
    EXPECT_EQ(TGdbDBCommonServices::WorkDatabase().tableStateCount(), kept);
}

TEST(AccessWordTest, InvalidWordsAreStoredAsZero) {
    ProfileSession s;
    Dataset& t = *GdbClipboard().Channels;
    // The record is appended but SYS_REC is not yet written, so the first read sees a null word,
    // which reads as 0.
    t.append();
    F(t, "LABEL").setString("A");
    EXPECT_EQ(TGdbDBCommonServices::ReadAccessWord(F(t, "SYS_REC")), 0);  // null
    // Each pair is a word given and the word expected back: 0x80 comes back as 0 while 0x7F is
    // kept. The word is passed by reference, so WriteAccessWord also changes word to what it
    // stored.
    const std::pair<int, int> cases[] = {{0x28, 0},    {0x80, 0}, {0x7F, 0x7F},
                                         {0x41, 0x41}, {0x30, 0}, {0x50, 0x50}};
    for (auto [given, stored] : cases) {
        int word = given;
        TGdbDBCommonServices::WriteAccessWord(F(t, "SYS_REC"), word);
        EXPECT_EQ(word, stored);
        EXPECT_EQ(TGdbDBCommonServices::ReadAccessWord(F(t, "SYS_REC")), stored) << given;
    }
    // Posting makes 0x50, the last word written, the stored word that the calculated Access_Rights
    // column turns into its text.
    t.post();
    // The calculated access column shows the stored word.
    EXPECT_EQ(F(t, "Access_Rights").asString(), "Administrator Hidden / Factory Locked");
}

TEST(DefaultControlListTest, MobileTakesEveryDefinitionAndOtherSystemsTheirDevice) {
    ProfileSession s;
    // For the mobile slot the list gets one record per definition in CtrDfn00, found below by
    // integer item id.
    GmnBuildDefaultControlList(sdsRF1);
    Dataset& ctrl = *SyxDeviceTable[sdsRF1]->workTables[kBookControl];
    EXPECT_EQ(ctrl.recordCount(), GdbTemplates().CtrDfn00->recordCount());
    ASSERT_TRUE(ctrl.findKey({FieldValue::integer(10)}));
    EXPECT_EQ(F(ctrl, "VALUE").asString(), QByteArray(1, '\xA5'));  // "no limit"
    ASSERT_TRUE(ctrl.findKey({FieldValue::integer(3)}));
    EXPECT_EQ(F(ctrl, "VALUE").asString(), "1600");
    // Item 3 carries the Factory Locked word in its SYS_REC field.
    EXPECT_EQ(TGdbDBCommonServices::ReadAccessWord(F(ctrl, "SYS_REC")), kAccFactoryLocked);
    // A second call keeps the filled table.
    ctrl.edit();
    F(ctrl, "VALUE").setString("1700");
    ctrl.post();
    GmnBuildDefaultControlList(sdsRF1);
    ASSERT_TRUE(ctrl.findKey({FieldValue::integer(3)}));
    EXPECT_EQ(F(ctrl, "VALUE").asString(), "1700");

    // In the sstSimpleRC system the JB1 slot's list takes only its own device's items, each of
    // which has an ITEM_ID of 100 or more.
    s.newProfile(sstSimpleRC, QStringLiteral("Kelo"));
    GmnBuildDefaultControlList(sdsJB1);
    Dataset& jb = *SyxDeviceTable[sdsJB1]->workTables[kBookControl];
    ASSERT_GT(jb.recordCount(), 0);
    for (jb.first(); !jb.eof(); jb.next()) EXPECT_GE(F(jb, "ITEM_ID").asInteger(), 100);
}

TEST(DefaultAccessRightsTest, TheLastRowOfTheRadioTypeWinsAndOthersTakeTheGeneralRow) {
    // The hook edits the catalogue tables before they are loaded; the session then opens profile
    // Kelo under the sstDualMobile system.
    ProfileSession s(
        [](QList<CatalogueTable>& tables) {
            for (CatalogueTable& t : tables) {
                // Only UPDev00.db is changed; column 2 holds the radio type name and column 3 the
                // Control List word.
                if (t.name != QLatin1String("UPDev00.db")) continue;
                // A later Kelo row whose Control List word is Administrator Locked.
                std::vector<FieldValue> row;
                // row ends as a copy of the last Kelo row; the copy gets a new Control List word
                // and is appended after all other rows.
                for (const auto& r : t.rows)
                    if (r[2].toBytes() == "Kelo") row = r;
                row[3] = FieldValue::integer(kAccAdminLocked);
                t.rows.push_back(row);
                // Yarl without a row of its own.
                std::erase_if(t.rows, [](const std::vector<FieldValue>& r) {
                    return r[2].toBytes() == "Yarl";
                });
            }
        },
        QStringLiteral("Kelo"), sstDualMobile);
    // All three slots take the Control List word of the appended row, while the Mode List word,
    // copied from the earlier Kelo row, stays Factory Locked.
    for (int slot : {sdsRF1, sdsJB1, sdsJB2}) {
        EXPECT_EQ(SyxDeviceTable[slot]->listAccess[kBookControl], kAccAdminLocked) << slot;
        EXPECT_EQ(SyxDeviceTable[slot]->listAccess[kBookMode], kAccFactoryLocked) << slot;
    }
    s.newProfile(sstMobile, QStringLiteral("Yarl"));  // the general row
    EXPECT_EQ(SyxDeviceTable[sdsRF1]->listAccess[kBookMode], 0);
    // The detail link of the device profiles is back in place.
    EXPECT_EQ(GdbTemplates().UPDev00->masterSource(), GdbTemplates().UPSys00);
}

TEST(ModeTablesTest, DefaultModesAndDerivedNames) {
    ProfileSession s;
    Dataset* modes = nullptr;
    // Fills modes with the ModeBk00 records whose DEV_PROFILE_ID is 0; profile 99 has none and
    // yields an empty dataset rather than a null pointer.
    TGdbDBCommonServices::LoadProfileRecords(*GdbTemplates().ModeBk00, modes, 0,
                                             QStringLiteral("DEV_PROFILE_ID"));
    EXPECT_EQ(modes->recordCount(), 15);
    Dataset* none = nullptr;
    TGdbDBCommonServices::LoadProfileRecords(*GdbTemplates().ModeBk00, none, 99,
                                             QStringLiteral("DEV_PROFILE_ID"));
    EXPECT_TRUE(none->isEmpty());
    // LSB modes of the standard set: LSB, LSBW, LSB 3k, LSB PT, LSB CW, ISB-L.
    EXPECT_EQ(GstModsHavingSB[1]->modeMask,
              (1u << 1) | (1u << 4) | (1u << 6) | (1u << 8) | (1u << 10) | (1u << 14));

    Dataset& chans = *GdbClipboard().Channels;
    // Masks read as: bit 0 is USB, bit 1 LSB, bit 2 AM. So channel A, 0b101 with bit 20, names its
    // modes "USB/AM", and B, mask 2, is "LSB".
    chans.appendRecord({{QStringLiteral("LABEL"), B("A")},
                        {QStringLiteral("ALLOWED_MODES"), FieldValue::integer(0b101 | (1 << 20))}});
    chans.appendRecord({{QStringLiteral("LABEL"), B("B")},
                        {QStringLiteral("ALLOWED_MODES"), FieldValue::integer(2)}});
    chans.appendRecord({{QStringLiteral("LABEL"), B("C")},
                        {QStringLiteral("ALLOWED_MODES"), FieldValue::integer(0b101 | (1 << 20))},
                        {QStringLiteral("ALLOWED_MODES_NAME"), B("stale")}});
    // Every channel gets the name of its mask; C's stale text is overwritten, and C's mask is the
    // same as A's.
    TGdbDBCommonServices::UpdateAllowedModesNames(chans, *modes);
    chans.first();
    EXPECT_EQ(F(chans, "ALLOWED_MODES_NAME").asString(),
              "USB/AM");  // bit 20 is beyond the 15 modes
    chans.next();
    EXPECT_EQ(F(chans, "ALLOWED_MODES_NAME").asString(), "LSB");
    chans.next();
    EXPECT_EQ(F(chans, "ALLOWED_MODES_NAME").asString(), "USB/AM");  // a mask met before
    // Starting from the last record shows that the cursor's final place does not depend on where
    // it began.
    chans.last();
    TGdbDBCommonServices::UpdateAllowedModesNames(chans, *modes);
    EXPECT_EQ(F(chans, "LABEL").asString(), "A");  // the walk ends on the first channel

    Dataset* list = nullptr;
    // Makes a new net channel list view for slot sdsRF1 and sets list to it.
    TGdbDBCommonServices::BuildNetChanListView(sdsRF1, list);
    list->appendRecord({{QStringLiteral("RF_LABEL"), B("A")},
                        {QStringLiteral("SCAN_MODE"), FieldValue::integer(6)}});
    list->appendRecord({{QStringLiteral("RF_LABEL"), B("B")},
                        {QStringLiteral("SCAN_MODE"), FieldValue::integer(0)}});
    list->appendRecord({{QStringLiteral("RF_LABEL"), B("C")},
                        {QStringLiteral("SCAN_MODE"), FieldValue::integer(1)},
                        {QStringLiteral("SCAN_MODE_NAME"), B("stale")}});
    list->first();
    // Takes the view by pointer; started on the first record, it leaves the cursor on the last.
    TGdbDBCommonServices::UpdateScanModeNames(list, *modes);
    EXPECT_EQ(F(*list, "RF_LABEL").asString(), "C");  // the walk ends on the last entry
    list->first();
    // Mode 6 sets bits 1 and 2, LSB and AM; only the highest set bit is named. Mode 0 leaves the
    // name null, and mode 1 replaces the stale text with "USB".
    EXPECT_EQ(F(*list, "SCAN_MODE_NAME").asString(), "AM");  // highest bit of 6
    list->next();
    EXPECT_TRUE(F(*list, "SCAN_MODE_NAME").isNull());
    list->next();
    EXPECT_EQ(F(*list, "SCAN_MODE_NAME").asString(), "USB");
}

TEST(ReferenceRepairTest, PhoneLinksFollowTheirNetworksByIdThenByName) {
    ProfileSession s;
    // Here the networks are an in-memory list of name and id records, not a dataset.
    TSyxBookList networks;
    SyxAddBookRec(networks, new TSyxBookRec("North", 1.5));
    SyxAddBookRec(networks, new TSyxBookRec("South", 2.5));
    Dataset& links = *GdbClipboard().PhoneLinks;
    auto add = [&](const char* name, double netId, const char* netName) {
        addPhoneLink(links, name, FieldValue::real(netId), netName);
    };
    add("renamed", 1.5, "Old North");  // id still there: takes the new name
    add("byname", 9.9, "South");       // id gone, name there: kept
    add("lost", 9.9, "Gone");          // both gone
    add("range", 9.9, "A...B");        // a channel range is left alone
    // With false, a link matched neither by id nor by name keeps its record but loses its network
    // name.
    TGdbRefIntgrtyServices::FixNetworkReferences(&networks, &links, false,
                                                 QStringLiteral("NET_BK_ENTRY_ID"),
                                                 QStringLiteral("RF_TEL_NETW_NAME"));
    QList<QByteArray> names;
    for (links.first(); !links.eof(); links.next())
        names << F(links, "RF_TEL_NETW_NAME").asString();
    EXPECT_EQ(names, QList<QByteArray>({"North", "South", "", "A...B"}));
    // The link found by its name now holds the network's id.
    links.first();
    links.next();
    // The "byname" link, whose id 9.9 matched nothing, now carries South's id 2.5.
    EXPECT_EQ(F(links, "NET_BK_ENTRY_ID").asFloat(), 2.5);
    // With true, the "lost" link, whose name the first pass cleared, is removed; the range link
    // stays, so three of the four remain.
    TGdbRefIntgrtyServices::FixNetworkReferences(&networks, &links, true,
                                                 QStringLiteral("NET_BK_ENTRY_ID"),
                                                 QStringLiteral("RF_TEL_NETW_NAME"));
    EXPECT_EQ(links.recordCount(), 3);  // the unmatched link is deleted
}

TEST(ReferenceRepairTest, AChannelRangeHasThreeDotsAfterItsFirstCharacter) {
    // A name is a range when its characters at positions 1, 2 and 3 are dots: "A..." and "...."
    // qualify, "...B" does not, and anything shorter than four characters never does.
    for (const auto& [name, range] : {std::pair{"A...B", true},
                                      {"A...", true},
                                      {"X....Y", true},
                                      {"....", true},
                                      {"...B", false},
                                      {"A..B", false},
                                      {"A.B.C", false},
                                      {"..", false},
                                      {"", false}})
        EXPECT_EQ(GdbIsChannelRange(name), range) << name;
}

// A list of the channels' names and ids is kept while it names every channel as the table
// has them, and made anew after each kind of change to the channels or to the list.
TEST(ReferenceRepairTest, AChannelNameListIsKeptOnlyWhileItNamesEveryChannel) {
    ProfileSession s;
    Dataset& chans = *GdbClipboard().Channels;
    addNamed(chans, "LABEL", {{"A", 0.5}, {"B", 1.5}, {"C", 2.5}});
    TSyxBookList list;
    // RefreshEntryIds keeps list in step with the channels' LABEL and REC_ENTRY_ID values,
    // rebuilding it only when it no longer matches.
    auto refresh = [&] {
        TGdbRefIntgrtyServices::RefreshEntryIds(chans, list, QStringLiteral("LABEL"));
    };
    auto entries = [&] {
        QByteArray out;
        for (int i = 0; i < list.Count(); ++i)
            out += list.GetItem(i)->name + '=' + QByteArray::number(list.GetItem(i)->entryId) + ' ';
        return out.trimmed();
    };
    refresh();
    EXPECT_EQ(entries(), "A=0.5 B=1.5 C=2.5");
    // The record pointer is kept, so the unchanged second refresh can be shown to reuse the same
    // objects.
    const TSyxBookRec* first = list.GetItem(0);
    refresh();
    EXPECT_EQ(list.GetItem(0), first);  // kept
    // A subclass with the base constructor, used to check that entries must be exactly
    // TSyxBookRec.
    struct DerivedRec : TSyxBookRec {
        using TSyxBookRec::TSyxBookRec;
    };
    // The cases run in order on the same table and list, each starting from the state the last one
    // left: "another id" edits A, which "a deletion" then removes.
    const struct {
        const char* change;
        std::function<void()> make;
        const char* entries;
    } cases[] = {
        {"a rename",
         [&] {
             ASSERT_TRUE(chans.locate(QStringLiteral("LABEL"), {B("B")}));
             chans.edit();
             F(chans, "LABEL").setString("B2");
             chans.post();
         },
         "A=0.5 B2=1.5 C=2.5"},
        {"another id",
         [&] {
             chans.first();
             chans.edit();
             F(chans, "REC_ENTRY_ID").setFloat(9.5);
             chans.post();
         },
         "A=9.5 B2=1.5 C=2.5"},
        {"a new channel",
         [&] {
             chans.appendRecord({{QStringLiteral("LABEL"), B("D")},
                                 {QStringLiteral("REC_ENTRY_ID"), FieldValue::real(0.25)}});
         },
         "A=9.5 B2=1.5 C=2.5 D=0.25"},
        {"a deletion",
         [&] {
             chans.first();
             chans.deleteRecord();
         },
         "B2=1.5 C=2.5 D=0.25"},
        {"another order", [&] { chans.setIndexFieldNames(QStringLiteral("REC_ENTRY_ID")); },
         "D=0.25 B2=1.5 C=2.5"},
        {"a filter",
         [&] { chans.setFilters({Filter::equals(QStringLiteral("LABEL"), QByteArray("C"))}); },
         "C=2.5"},
        {"an entry renamed in place", [&] { list.GetItem(0)->name = "X"; }, "C=2.5"},
        {"an entry of another kind",
         [&] {
             list.Clear();
             SyxAddBookRec(list, new DerivedRec("C", 2.5));
         },
         "C=2.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        c.make();
        refresh();
        EXPECT_EQ(entries(), c.entries);
        EXPECT_EQ(typeid(*list.GetItem(0)), typeid(TSyxBookRec));
    }
    // A zero id and a negative zero are told apart.
    chans.clearFilters();
    // -0.0 and 0.0 compare as equal, so the second pass only rebuilds the list if ids are compared
    // with their sign as well; the signbit check shows that they are.
    for (const double zero : {-0.0, 0.0}) {
        chans.first();
        chans.edit();
        F(chans, "REC_ENTRY_ID").setFloat(zero);
        chans.post();
        refresh();
        EXPECT_EQ(std::signbit(list.GetItem(0)->entryId), std::signbit(zero));
    }
}

// A repair by a referenced table's records: by id, else by name (taking the id), else the
// name is cleared; the referenced table's cursor ends on the record found last, as a
// search for each reference in turn leaves it.
TEST(ReferenceRepairTest, PhoneLinksFollowTheirNetworksAndTheNetworkListEndsOnTheLastFound) {
    ProfileSession s;
    Dataset& nets = *GdbClipboard().Networks;
    // Unlike the earlier test, the networks here are a dataset searched by NETW_NAME.
    addNamed(nets, "NETW_NAME", {{"North", 1.5}, {"South", 2.5}, {"West", 3.5}});
    Dataset& links = *GdbClipboard().PhoneLinks;
    auto add = [&](const char* name, FieldValue netId, const char* netName) {
        addPhoneLink(links, name, std::move(netId), netName);
    };
    add("renamed", FieldValue::real(1.5), "Old North");
    // A null id matches nothing, so the link is found by the name West and takes West's id 3.5.
    add("byname", FieldValue(), "West");
    add("lost", FieldValue::real(9.9), "Gone");
    auto repair = [&] {
        TGdbRefIntgrtyServices::FixChannelReferences(&nets, QStringLiteral("NETW_NAME"), false,
                                                     QStringLiteral("NET_BK_ENTRY_ID"),
                                                     QStringLiteral("RF_TEL_NETW_NAME"), &links);
    };
    // The cursor starts on North; after the repair it is on West, the record found for "byname",
    // since "lost" finds nothing.
    nets.first();
    repair();
    QList<QByteArray> names;
    QList<double> ids;
    for (links.first(); !links.eof(); links.next()) {
        names << F(links, "RF_TEL_NETW_NAME").asString();
        ids << F(links, "NET_BK_ENTRY_ID").asFloat();
    }
    // Only the name of the unmatched link is cleared; its id 9.9 stays.
    EXPECT_EQ(names, QList<QByteArray>({"North", "West", ""}));
    EXPECT_EQ(ids, QList<double>({1.5, 3.5, 9.9}));
    EXPECT_EQ(F(nets, "NETW_NAME").asString(), "West");
    // With nothing found, the Network List stays where it was.
    links.first();
    // Two deletions at the first record remove "renamed" and then "byname", leaving only "lost",
    // whose name is already empty.
    links.deleteRecord();
    links.deleteRecord();
    // Last then prior puts the cursor on South, the record checked after a repair that finds
    // nothing.
    nets.last();
    nets.prior();
    repair();
    EXPECT_EQ(F(nets, "NETW_NAME").asString(), "South");
}

TEST(ReferenceRepairTest, ChannelListEntriesFollowRenamesAndLoseChannelsWithoutTheirMode) {
    ProfileSession s;
    Dataset& chans = *GdbClipboard().Channels;
    chans.appendRecord({{QStringLiteral("LABEL"), B("Ch1")},
                        {QStringLiteral("REC_ENTRY_ID"), FieldValue::real(0.1)},
                        {QStringLiteral("ALLOWED_MODES"), FieldValue::integer(1)}});
    chans.appendRecord({{QStringLiteral("LABEL"), B("Ch2")},
                        {QStringLiteral("REC_ENTRY_ID"), FieldValue::real(0.2)},
                        {QStringLiteral("ALLOWED_MODES"), FieldValue::integer(2)}});
    Dataset& nets = *GdbClipboard().Networks;
    nets.appendRecord({{QStringLiteral("NETW_NAME"), B("N")},
                       {QStringLiteral("REC_ENTRY_ID"), FieldValue::real(5)}});
    Dataset* list = nullptr;
    TGdbDBCommonServices::BuildNetChanListView(sdsRF1, list);
    // Indexes are set up and the view is made a detail of the networks on REC_ENTRY_ID before any
    // entry is added.
    TGdbDBCommonServices::EnsureNetworkIndexes(nets, list);
    TGdbDBCommonServices::LinkMasterDetail(QStringLiteral("REC_ENTRY_ID"), nets, *list);
    int n = 0;
    // n numbers the entries 1, 2, 3 and so on in REC_NUM_ID.
    auto add = [&](const char* label, double chanId, int mode) {
        list->appendRecord({{QStringLiteral("REC_NUM_ID"), FieldValue::integer(++n)},
                            {QStringLiteral("RF_LABEL"), B(label)},
                            {QStringLiteral("CHAN_BK_ENTRY_ID"), FieldValue::real(chanId)},
                            {QStringLiteral("SCAN_MODE"), FieldValue::integer(mode)}});
    };
    add("OldCh1", 0.1, 1);  // renamed channel
    // Ch2 allows only mask 2, bit 1, while the entry scans in mode 1, bit 0, so the entry goes
    // even though the flag is false; the unmatched "Nope" is only cleared.
    add("Ch2", 0.2, 1);     // its channel lacks the scan mode: deleted
    add("Nope", 0.9, 1);    // unmatched
    add("X...Y", 0, 0);     // range
    TGdbRefIntgrtyServices::FixChannelReferences(&chans, QStringLiteral("LABEL"), false,
                                                 QStringLiteral("CHAN_BK_ENTRY_ID"),
                                                 QStringLiteral("RF_LABEL"), list);
    QList<QByteArray> labels;
    for (list->first(); !list->eof(); list->next()) labels << F(*list, "RF_LABEL").asString();
    EXPECT_EQ(labels, QList<QByteArray>({"Ch1", "", "X...Y"}));
    // The repair leaves the view still linked to the networks as its master.
    EXPECT_EQ(list->masterSource(), &nets);
    // The lookup fields read the channel's frequencies by label.
    chans.first();
    chans.edit();
    // Ch1 gets a receive frequency, but the view's lookup field still reads 0.
    F(chans, "RX_FREQ").setFloat(2182);
    chans.post();
    list->first();
    EXPECT_EQ(F(*list, "RX_FREQ").asFloat(),
              0);  // the view's lookup is the device's Channel List, absent here
}

}  // namespace
