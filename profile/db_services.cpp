/*
 * Sets up and tears down the program's template and work databases and the tables over them, and
 * repairs references between tables. The process-wide state lives in one lazily built DbState: the
 * folders, the two databases, the owned template datasets and two registries of work tables.
 * gTemplates and gClipboard hold plain pointers into that state, and CloseDatabase resets them.
 * OpenDatabase must run before the work-table helpers, which throw while the work database is not
 * open. The repair routines walk a referring table with its views held and its events detached,
 * match each reference by entry id and then by name against a referenced table or a book list, and
 * then rewrite, clear or delete it.
 */
#include "profile/db_services.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QtAlgorithms>
#include <cstdlib>
#include <cstring>
#include <typeinfo>

#include "profile/access_text.h"
#include "profile/errors.h"
#include "profile/profile_strings.h"
#include "profile/prompts.h"
#include "profile/settings.h"
#include "profile/system_model.h"
#include "profile/table_state_guard.h"
#include "profile/trace_log.h"

namespace {

// One instance serves the whole process. templateTables owns the datasets over the template
// database and the registries own the work tables, so both must be emptied before the databases
// they point into are reset.
struct DbState {
    QString sharedFolder;
    QString privateFolder;
    std::unique_ptr<Database> templates;
    std::unique_ptr<Database> work;
    std::vector<std::unique_ptr<Dataset>> templateTables;
    TGdbTableRegistry app;
    TGdbTableRegistry sys;
    bool keepTemp = false;
};

// Built on the first call, so the state exists before any service touches it, whatever order
// static initialisation takes.
DbState& state() {
    static DbState s;
    return s;
}

// Plain pointers into datasets owned by DbState. CloseDatabase resets them to empty so that no
// pointer outlives its dataset.
TGdbTemplateTables gTemplates;
TGdbClipboardTables gClipboard;

// OpenDatabase opens these in this order and keeps them as (name, dataset) pairs in
// gTemplates.defaults, where defaultsTable finds them by name.
const char* const kDefaultsTables[] = {"RTDfltPask.db", "RTDfltKelo.db", "RTDfltMirn.db",
                                       "RTDfltMN.db",   "RTDfltPV.db",   "RTDfltTO.db",
                                       "RTDfltSorv.db", "RTDfltKX.db",   "RTDfltWend.db",
                                       "RTDfltYarl.db", "RTDfltQW.db"};

// The names follow the view's order, so bit b of a mode mask maps to names[b]. A table without
// MODE_NAME gives an empty list, which makes the text of every mask empty.
QList<QByteArray> modeNames(Dataset& modes) {
    QList<QByteArray> names;
    const int f = modes.fieldIndex(QStringLiteral("MODE_NAME"));
    if (f < 0) return names;
    for (int r = 0; r < modes.recordCount(); ++r) names << modes.rowValue(r, f).toBytes();
    return names;
}

// Skips the add only when an index exists with the same name and the same primary-ness. For
// example, a non-primary index with the empty name does not stop a primary one from being added.
// The fields of an existing index are not compared.
void addIndexIfMissing(Dataset& t, const QString& name, const QString& fields, int options = 0) {
    for (const IndexDef& ix : t.indexDefs())
        if (ix.name == name && ix.isPrimary() == bool(options & ixPrimary)) return;
    t.addIndex(name, fields, options);
}

}  // namespace

// ---------------------------------------------------------------- tables and registries

Dataset* TGdbTemplateTables::defaultsTable(const QString& name) const {
    // Linear search in the order OpenDatabase filled the list; returns nullptr when no defaults
    // table has the name.
    for (const auto& [n, t] : defaults)
        if (n == name) return t;
    return nullptr;
}

TGdbTemplateTables& GdbTemplates() {
    return gTemplates;
}
TGdbClipboardTables& GdbClipboard() {
    return gClipboard;
}

// Returns nullptr when no radio type is set, or when its defaults table name is not among those
// opened.
Dataset* GdbCurrentDefaultsTable() {
    return SyxRadioType ? gTemplates.defaultsTable(SyxRadioType->DefaultsTableName()) : nullptr;
}

void TGdbTableRegistry::deleteAll(bool keepFiles) {
    // Every master link is cut before any table is closed, so no detail is left following a master
    // that has already closed.
    for (auto& t : tables_) t->clearMasterSource();
    for (auto& t : tables_) {
        t->close();
        // Tables are dropped only when files are not kept and the work database is still open.
        // With keepFiles the tables are closed but stay in the file.
        if (!keepFiles && state().work) {
            GmnLog(kLogAll, QStringLiteral("Delete temp table ") + t->tableName());
            state().work->dropTable(t->tableName());
        }
    }
    tables_.clear();
    // One commit covers all the drops.
    if (state().work) state().work->commit();
}

// A table that is not in this registry is left untouched. A registered one is closed and its file
// table dropped before its entry is erased.
void TGdbTableRegistry::remove(Dataset* table) {
    for (auto it = tables_.begin(); it != tables_.end(); ++it) {
        if (it->get() != table) continue;
        table->close();
        if (state().work) state().work->dropTable(table->tableName());
        tables_.erase(it);
        return;
    }
}

// ---------------------------------------------------------------- folders and databases

void TGdbDBCommonServices::SetFolders(const QString& shared, const QString& priv) {
    state().sharedFolder = shared;
    state().privateFolder = priv;
}

// TMPDIR takes precedence over Qt's temporary path. mkdtemp replaces the trailing X's in place,
// which is why the pattern is encoded into a mutable QByteArray and decoded back afterwards.
QString TGdbDBCommonServices::MakePrivateFolder() {
    QString base = qEnvironmentVariable("TMPDIR");
    if (base.isEmpty()) base = QDir::tempPath();
    QByteArray pattern = QFile::encodeName(base + QStringLiteral("/ruvo-XXXXXX"));
    if (!mkdtemp(pattern.data()))  // mkdtemp makes the folder owner-only (0700)
        throw EDatabaseError(QStringLiteral("Cannot create a private folder in %1").arg(base));
    return QFile::decodeName(pattern);
}

const QString& TGdbDBCommonServices::SharedDataFolder() {
    return state().sharedFolder;
}
const QString& TGdbDBCommonServices::PrivateFolder() {
    return state().privateFolder;
}

// Throws instead of handing out a reference while OpenDatabase has not run, or after CloseDatabase
// has reset the database.
Database& TGdbDBCommonServices::TemplateDatabase() {
    if (!state().templates)
        throw EDatabaseError(QStringLiteral("The template database is not open"));
    return *state().templates;
}

Database& TGdbDBCommonServices::WorkDatabase() {
    if (!state().work) throw EDatabaseError(QStringLiteral("The work database is not open"));
    return *state().work;
}

// True only while both databases are open.
bool TGdbDBCommonServices::IsOpen() {
    return state().templates && state().work;
}

TGdbTableRegistry& TGdbDBCommonServices::Registry(TGdbRegistry which) {
    return which == TGdbRegistry::App ? state().app : state().sys;
}

void TGdbDBCommonServices::SetKeepTempTables(bool keep) {
    state().keepTemp = keep;
}

// A non-null pointer means the table is already open, and nothing is done. Otherwise the dataset
// is opened before the caller's pointer is set, so an open that throws leaves the pointer null;
// DbState keeps ownership.
void TGdbDBCommonServices::OpenTemplateTable(const QString& fileName, Dataset*& table) {
    if (table) return;
    auto ds = std::make_unique<Dataset>(TemplateDatabase(), fileName);
    ds->open();
    table = ds.get();
    state().templateTables.push_back(std::move(ds));
}

// The order matters. Both databases open before any table, and the template tables open before the
// clipboard work tables copy their structure. UPDev00's current index is set before the master
// link, since a detail filters on the first fields of its current index.
void TGdbDBCommonServices::OpenDatabase() {
    DbState& s = state();
    // A private folder already named by SetFolders is used as it is; only an empty one gets a
    // fresh folder.
    if (s.privateFolder.isEmpty()) s.privateFolder = MakePrivateFolder();
    s.templates =
        Database::open(QDir(s.sharedFolder).filePath(QStringLiteral("templates.db")), true);
    s.work = Database::open(QDir(s.privateFolder).filePath(QStringLiteral("work.db")), false);
    TGdbTemplateTables& t = gTemplates;
    OpenTemplateTable(QStringLiteral("Quorvparam.db"), t.Quorvparam);
    OpenTemplateTable(QStringLiteral("CtrDfn00.db"), t.CtrDfn00);
    for (const char* name : kDefaultsTables) {
        Dataset* d = nullptr;
        OpenTemplateTable(QString::fromLatin1(name), d);
        t.defaults.emplace_back(QString::fromLatin1(name), d);
    }
    OpenTemplateTable(QStringLiteral("AddrBk00.db"), t.AddrBk00);
    OpenTemplateTable(QStringLiteral("ChanBk00.db"), t.ChanBk00);
    OpenTemplateTable(QStringLiteral("CntrBk00.db"), t.CntrBk00);
    OpenTemplateTable(QStringLiteral("KeyBk00.db"), t.KeyBk00);
    OpenTemplateTable(QStringLiteral("CKDfn00.db"), t.CKDfn00);
    OpenTemplateTable(QStringLiteral("ModeBk00.db"), t.ModeBk00);
    OpenTemplateTable(QStringLiteral("NChLst00.db"), t.NChLst00);
    OpenTemplateTable(QStringLiteral("NetwBk00.db"), t.NetwBk00);
    OpenTemplateTable(QStringLiteral("TeleBk00.db"), t.TeleBk00);
    OpenTemplateTable(QStringLiteral("NtBook00.db"), t.NtBook00);
    OpenTemplateTable(QStringLiteral("NtList00.db"), t.NtList00);
    OpenTemplateTable(QStringLiteral("UPDev00.db"), t.UPDev00);
    OpenTemplateTable(QStringLiteral("UPSys00.db"), t.UPSys00);
    GmnLogTableRecord(kLogAll, *t.UPDev00);
    GmnLogTableRecord(kLogAll, *t.UPSys00);
    // A table without an index named SYS_PROFILE_ID is still ordered by that field, so the detail
    // link below compares the right leading field either way.
    if (t.UPDev00->hasIndex(QStringLiteral("SYS_PROFILE_ID")))
        t.UPDev00->setIndexName(QStringLiteral("SYS_PROFILE_ID"));
    else
        t.UPDev00->setIndexFieldNames(QStringLiteral("SYS_PROFILE_ID"));
    LinkMasterDetail(QStringLiteral("SYS_PROFILE_ID"), *t.UPSys00, *t.UPDev00);
    TGdbClipboardTables& c = gClipboard;
    CreateWorkTable(*t.ChanBk00, c.Channels, TGdbRegistry::App);
    CreateWorkTable(*t.AddrBk00, c.Addresses, TGdbRegistry::App);
    CreateWorkTable(*t.TeleBk00, c.PhoneLinks, TGdbRegistry::App);
    CreateWorkTable(*t.NetwBk00, c.Networks, TGdbRegistry::App);
    CreateWorkTable(*t.ModeBk00, c.Modes, TGdbRegistry::App);
    CreateWorkTable(*t.NtBook00, c.Nets, TGdbRegistry::App);
    CreateWorkTable(*t.NtList00, c.NetMembers, TGdbRegistry::App);
    // The creation of the clipboard tables is committed as one step.
    s.work->commit();
}

// Drops only the tables of the Sys registry; the App registry's clipboard tables stay until
// CloseDatabase.
void TGdbDBCommonServices::DeleteWorkTables() {
    if (!state().work) return;
    state().sys.deleteAll(state().keepTemp);
}

// The registries are emptied while the work database is still open, so their tables can be
// dropped. Template datasets go before the databases they read from, and the global pointer sets
// are cleared so that no pointer to a destroyed dataset remains.
void TGdbDBCommonServices::CloseDatabase(bool keepTemp) {
    DbState& s = state();
    s.keepTemp = keepTemp;
    if (s.work) {
        s.sys.deleteAll(keepTemp);
        s.app.deleteAll(keepTemp);
    }
    for (auto& t : s.templateTables) t->clearMasterSource();
    s.templateTables.clear();
    gTemplates = TGdbTemplateTables{};
    gClipboard = TGdbClipboardTables{};
    s.work.reset();
    s.templates.reset();
    // With keepTemp the folder and its work database stay on disk. The path is still forgotten, so
    // the next OpenDatabase makes a new folder unless SetFolders names one.
    if (!keepTemp && !s.privateFolder.isEmpty()) QDir(s.privateFolder).removeRecursively();
    s.privateFolder.clear();
    s.keepTemp = false;
}

// ---------------------------------------------------------------- work tables

QString TGdbDBCommonServices::NewTempTableName() {
    // Numbers cycle through 0..999, starting after the last one stored in the options; for
    // example, a last number of 999 tries temp0.db first.
    TRuvoOptions& opt = RuvoOptions();
    int n = opt.LastTempTableNumber;
    // A number whose table still exists in this run is skipped.
    for (int tries = 0; tries < 1000; ++tries) {
        n = (n + 1) % 1000;
        if (!state().work || !state().work->tableExists(QStringLiteral("temp%1.db").arg(n))) break;
    }
    // Stored back so that the next name starts after this one.
    opt.LastTempTableNumber = n;
    GmnLog(kLogAll, QStringLiteral("Temp table %1").arg(n));
    return QStringLiteral("temp%1.db").arg(n);
}

// Copies only the data fields and drops the source's calculated and lookup fields. A table with
// SYS_REC also gets an Access_Rights text field worked out by CalcAccessRights. That field is
// added before open() because calculated fields can only be added while the dataset is closed.
void TGdbDBCommonServices::BuildWorkTableStructure(Dataset& source, Dataset*& table,
                                                   TGdbRegistry registry) {
    QList<FieldDef> fields;
    for (const FieldDef& d : source.fieldDefs())
        if (d.kind == FieldKind::fkData) fields << d;
    const QString name = NewTempTableName();
    WorkDatabase().createTable(name, fields);
    auto ds = std::make_unique<Dataset>(WorkDatabase(), name);
    if (std::any_of(fields.begin(), fields.end(),
                    [](const FieldDef& d) { return d.name == QLatin1String("SYS_REC"); })) {
        ds->addCalculatedField(QStringLiteral("Access_Rights"), FieldType::ftString, 45);
        ds->events.onCalcFields = &TGdbDBCommonServices::CalcAccessRights;
    }
    ds->open();
    table = ds.get();
    // The registry takes the dataset, and the caller's pointer stays usable until the registry
    // drops it.
    Registry(registry).add(std::move(ds));
}

void TGdbDBCommonServices::CreateWorkTable(Dataset& source, Dataset*& table,
                                           TGdbRegistry registry) {
    // Any failure to build the table asks the application to end, then passes the exception on to
    // the caller.
    try {
        BuildWorkTableStructure(source, table, registry);
    } catch (...) {
        RequestApplicationTerminate();
        throw;
    }
}

// Same as BuildWorkTableStructure but without the Access_Rights field. A failure is only thrown,
// not turned into a request to end the application.
void TGdbDBCommonServices::CreateTempTableLike(Dataset& source, Dataset*& table,
                                               TGdbRegistry registry) {
    QList<FieldDef> fields;
    for (const FieldDef& d : source.fieldDefs())
        if (d.kind == FieldKind::fkData) fields << d;
    const QString name = NewTempTableName();
    WorkDatabase().createTable(name, fields);
    auto ds = std::make_unique<Dataset>(WorkDatabase(), name);
    ds->open();
    table = ds.get();
    Registry(registry).add(std::move(ds));
}

// The slot plays no part. An existing table is kept as it is and false is returned, so a caller
// can tell a fresh, empty copy from one already loaded.
bool TGdbDBCommonServices::CreateWorkCopy(int slot, Dataset& templ, Dataset*& table) {
    (void)slot;
    if (table) return false;
    BuildWorkTableStructure(templ, table, TGdbRegistry::Sys);
    return true;
}

// The indexes are checked even when the copy already existed, so the table always ends on
// REC_NUM_ID.
void TGdbDBCommonServices::CreateIndexedWorkCopy(int slot, Dataset& templ, Dataset*& table,
                                                 const QString& nameField) {
    CreateWorkCopy(slot, templ, table);
    EnsureRecNumIndex(*table, nameField);
}

// Indexes are added only to a table that has none. A table that has some indexes but lacks
// REC_NUM_ID makes setIndexName raise.
void TGdbDBCommonServices::EnsureRecNumIndex(Dataset& table, const QString& nameField) {
    if (!table.hasIndexes()) {
        table.addIndex(QString(), nameField, ixPrimary);
        table.addIndex(QStringLiteral("REC_NUM_ID"), QStringLiteral("REC_NUM_ID"));
        if (table.hasField(QStringLiteral("REC_ENTRY_ID")))
            table.addIndex(QStringLiteral("REC_ENTRY_ID"), QStringLiteral("REC_ENTRY_ID"));
    }
    table.setIndexName(QStringLiteral("REC_NUM_ID"));
}

// Each table gets its indexes only when it has none. The channel list ends ordered by
// NET_BK_ENTRY_ID rather than by its composite primary index.
void TGdbDBCommonServices::EnsureNetworkIndexes(Dataset& networks, Dataset* channelLists) {
    if (!networks.hasIndexes()) {
        networks.addIndex(QString(), QStringLiteral("NETW_NAME"), ixPrimary);
        networks.addIndex(QStringLiteral("REC_NUM_ID"), QStringLiteral("REC_NUM_ID"));
        networks.addIndex(QStringLiteral("REC_ENTRY_ID"), QStringLiteral("REC_ENTRY_ID"));
        networks.setIndexName(QStringLiteral("REC_NUM_ID"));
    }
    if (channelLists && !channelLists->hasIndexes()) {
        channelLists->addIndex(QStringLiteral("REC_NUM_ID"),
                               QStringLiteral("REC_NUM_ID;NET_BK_ENTRY_ID"), ixPrimary);
        channelLists->addIndex(QStringLiteral("NET_BK_ENTRY_ID"),
                               QStringLiteral("NET_BK_ENTRY_ID"));
        channelLists->addIndex(QStringLiteral("REC_ENTRY_ID"), QStringLiteral("REC_ENTRY_ID"));
        channelLists->addIndex(QStringLiteral("RF_LABEL"), QStringLiteral("RF_LABEL"));
        channelLists->setIndexName(QStringLiteral("NET_BK_ENTRY_ID"));
    }
}

// Works as EnsureNetworkIndexes does: the nets end ordered by REC_NUM_ID and the members by
// NET_BK_ENTRY_ID, each only when the table had no index.
void TGdbDBCommonServices::EnsureNetIndexes(Dataset& nets, Dataset* members) {
    if (!nets.hasIndexes()) {
        nets.addIndex(QString(), QStringLiteral("NET_NAME"), ixPrimary);
        nets.addIndex(QStringLiteral("REC_NUM_ID"), QStringLiteral("REC_NUM_ID"));
        nets.addIndex(QStringLiteral("NET_BK_ENTRY_ID"), QStringLiteral("NET_BK_ENTRY_ID"));
        nets.setIndexName(QStringLiteral("REC_NUM_ID"));
    }
    if (members && !members->hasIndexes()) {
        members->addIndex(QStringLiteral("REC_NUM_ID"), QStringLiteral("REC_NUM_ID;REC_ENTRY_ID"),
                          ixPrimary);
        members->addIndex(QStringLiteral("NET_BK_ENTRY_ID"), QStringLiteral("NET_BK_ENTRY_ID"));
        members->setIndexName(QStringLiteral("NET_BK_ENTRY_ID"));
    }
}

// A detail that already follows a master keeps that link, even when it is a different master.
void TGdbDBCommonServices::LinkMasterDetail(const QString& fieldNames, Dataset& master,
                                            Dataset& detail) {
    if (!detail.masterSource()) detail.setMasterSource(&master, fieldNames);
}

// Builds a Sys work table of fixed fields plus two lookup fields. These show a channel's
// frequencies by matching RF_LABEL to LABEL in the slot's channel book.
void TGdbDBCommonServices::BuildNetChanListView(int slot, Dataset*& table) {
    const QList<FieldDef> fields = [] {
        auto f = [](const char* name, FieldType type, int size = 0) {
            return FieldDef::make(QString::fromLatin1(name), type, size);
        };
        return QList<FieldDef>{f("REC_NUM_ID", FieldType::ftInteger),
                               f("NET_BK_ENTRY_ID", FieldType::ftDateTime),
                               f("CHAN_BK_ENTRY_ID", FieldType::ftDateTime),
                               f("REC_ENTRY_ID", FieldType::ftDateTime),
                               f("SYS_PROFILE_ID", FieldType::ftSmallint),
                               f("DEV_PROFILE_ID", FieldType::ftInteger),
                               f("RF_LABEL", FieldType::ftString, 20),
                               f("SCAN_MODE_NAME", FieldType::ftString, 6),
                               f("SCAN_MODE", FieldType::ftInteger),
                               f("REC_CMPR_RSLT", FieldType::ftString, 4),
                               f("RADIO_TYPE", FieldType::ftString, 6)};
    }();
    const QString name = NewTempTableName();
    WorkDatabase().createTable(name, fields);
    auto ds = std::make_unique<Dataset>(WorkDatabase(), name);
    Dataset* channels = nullptr;
    // With a slot out of range or without a device configuration, channels stays null, and the
    // lookup fields are added with no table to look in.
    if (slot >= 0 && slot < kSlotCount && SyxDeviceTable[slot])
        channels = SyxDeviceTable[slot]->workTables[kBookChannel];
    ds->addLookupField(QStringLiteral("RX_FREQ"), FieldType::ftFloat, 0, channels,
                       QStringLiteral("RF_LABEL"), QStringLiteral("LABEL"),
                       QStringLiteral("RX_FREQ"));
    ds->addLookupField(QStringLiteral("TX_FREQ"), FieldType::ftFloat, 0, channels,
                       QStringLiteral("RF_LABEL"), QStringLiteral("LABEL"),
                       QStringLiteral("TX_FREQ"));
    // Lookup fields must be added before open(), which is why the dataset is opened only now.
    ds->open();
    table = ds.get();
    Registry(TGdbRegistry::Sys).add(std::move(ds));
}

// Reads through a second dataset over the template table, so the template's own cursor stays where
// it is. The work table is created on first use and refilled on each call; for example, id 7
// copies just the records whose field equals 7.
void TGdbDBCommonServices::LoadProfileRecords(Dataset& templ, Dataset*& work, qint64 id,
                                              const QString& field) {
    templ.clearFilters();
    if (!work) CreateWorkTable(templ, work, TGdbRegistry::Sys);
    Dataset query(templ.database(), templ.tableName());
    query.open();
    query.setFilters({Filter::equalsNumber(field, static_cast<double>(id))});
    work->emptyTable();
    // batchAppendFrom fires no record events, so the work table's handlers do not run for the
    // loaded records.
    work->batchAppendFrom(query);
}

// One bound statement deletes every match, with no cursor walk.
void TGdbDBCommonServices::DeleteProfileRecords(Dataset& table, const QString& field,
                                                qint64 value) {
    table.deleteWhere(field, FieldValue::integer(value));
}

// Tables not yet created or not open are skipped.
void TGdbDBCommonServices::EmptyClipboardTables() {
    const TGdbClipboardTables& c = gClipboard;
    for (Dataset* t :
         {c.Channels, c.Addresses, c.PhoneLinks, c.Networks, c.Modes, c.Nets, c.NetMembers})
        if (t && t->active()) t->emptyTable();
}

// The whole set is saved and the table is left with none, so a walk can post without handlers.
// AttachEvents restores the same set.
void TGdbDBCommonServices::DetachEvents(Dataset& table, DatasetEventSet& saved) {
    saved = table.events;
    table.events = DatasetEventSet{};
}

// Calculated values worked out while the events were detached are marked stale, so the restored
// onCalcFields works them out again.
void TGdbDBCommonServices::AttachEvents(Dataset& table, const DatasetEventSet& saved) {
    table.events = saved;
    table.invalidateCalcFields();
}

// The one filter replaces any filters the table had, and the guard holds the table's views during
// the change.
void TGdbDBCommonServices::SetFilter(Dataset& table, const Filter& expression) {
    TableStateGuard views(table);
    views.holdViews();
    table.setFilters({expression});
}

void TGdbDBCommonServices::ClearFilter(Dataset& table) {
    table.clearFilters();
}

// Copies the source records that pass the expression into the target, in the source's order. It
// then clears RADIO_TYPE on every target record, including records the target held before.
void TGdbDBCommonServices::CopyFilteredRecords(Dataset& source, Dataset& target,
                                               const Filter& expression) {
    // The source's own filters come back when its guard ends. The target's guard cancels any
    // insert or edit left open when it ends.
    TableStateGuard sourceFilters(source);
    sourceFilters.keepFilters();
    TableStateGuard pending(target);
    pending.cancelOnExit();
    source.setFilters(
        {Filter{QStringLiteral("(") + expression.text + QStringLiteral(")"), expression.accept}});
    // Fields are matched by position, not by name, and only up to the shorter of the two data
    // field lists. For example, 12 source fields and 10 target fields copy fields 0..9.
    const int n = std::min(source.dataFieldCount(), target.dataFieldCount());
    for (source.first(); !source.eof(); source.next()) {
        target.append();
        for (int i = 0; i < n; ++i) target.field(i).setValue(source.field(i).value());
        target.post();
    }
    // Records whose RADIO_TYPE is already null are skipped, so they are not posted again.
    if (Field* rt = target.findField(QStringLiteral("RADIO_TYPE"))) {
        for (target.first(); !target.eof(); target.next()) {
            if (rt->isNull()) continue;
            target.edit();
            rt->clear();
            target.post();
        }
    }
}

// Both tables lose their filters, so every source record is copied. The target is not emptied
// first, so the copy adds to what it holds.
void TGdbDBCommonServices::CopyTable(Dataset& target, Dataset& source) {
    source.clearFilters();
    target.clearFilters();
    target.batchAppendFrom(source);
}

// The empty name selects the primary index, or the physical order. Nothing is done before the
// template table is open.
void TGdbDBCommonServices::SetControlDefIndex(bool on) {
    if (gTemplates.CtrDfn00)
        gTemplates.CtrDfn00->setIndexName(on ? QStringLiteral("ITEM_NAME") : QString());
}

// The word is first passed through SyxValidAccessWord and the result is written back to the
// caller. It is then stored as two bytes, low byte first; for example, 0x1234 is stored as 0x34,
// 0x12. Bits above the sixteenth are dropped.
void TGdbDBCommonServices::WriteAccessWord(Field& field, int& word) {
    word = SyxValidAccessWord(word);
    QByteArray b(2, '\0');
    b[0] = static_cast<char>(word & 0xFF);
    b[1] = static_cast<char>((word >> 8) & 0xFF);
    field.setBytes(b);
}

// The inverse of WriteAccessWord. A null field reads as 0 and a one-byte value gives just its low
// byte; bytes 0x34, 0x12 give 0x1234. Bytes after the second are ignored.
int TGdbDBCommonServices::ReadAccessWord(const Field& field) {
    const FieldValue v = field.value();
    if (v.isNull()) return 0;
    const QByteArray b = v.toBytes();
    int word = b.size() > 0 ? static_cast<unsigned char>(b[0]) : 0;
    if (b.size() > 1) word |= static_cast<unsigned char>(b[1]) << 8;
    return word;
}

// Writes the text as it is; ReadBytesText is the side that cuts at a zero byte.
void TGdbDBCommonServices::WriteBytesText(Field& field, const QByteArray& text) {
    field.setBytes(text);
}

// A null value reads as empty, and the text ends at the first zero byte; for example, "ABC\0xyz"
// reads as "ABC".
QByteArray TGdbDBCommonServices::ReadBytesText(const Field& field) {
    const FieldValue v = field.value();
    if (v.isNull()) return {};
    QByteArray b = v.toBytes();
    const int z = b.indexOf('\0');
    if (z >= 0) b.truncate(z);
    return b;
}

// The text is kept as given unless the named network exists and its CALL_SYSTEM is 0, in which
// case it is upper-cased. An inactive table, a missing network or a null CALL_SYSTEM all keep it
// as given.
void TGdbDBCommonServices::CallAddressCase(Dataset& networks, const QByteArray& networkName,
                                           QByteArray& result, const QByteArray& text) {
    result = text;
    if (!networks.active()) return;
    const FieldValue cs =
        networks.lookup(QStringLiteral("NETW_NAME"), {FieldValue::bytes(networkName)},
                        QStringLiteral("CALL_SYSTEM"));
    if (!cs.isNull() && cs.toInt() == 0) result = text.toUpper();
}

// Runs as onCalcFields for work tables that have SYS_REC. Access_Rights is set from the record's
// access word through CtrAccessRightsText.
void TGdbDBCommonServices::CalcAccessRights(Dataset& table) {
    table.fieldByName(QStringLiteral("Access_Rights"))
        .setString(
            CtrAccessRightsText(ReadAccessWord(table.fieldByName(QStringLiteral("SYS_REC"))), true)
                .toLatin1());
}

// Writes each channel's ALLOWED_MODES_NAME from its ALLOWED_MODES bits: bit b adds names[b],
// joined by '/'. For example, mask 5 with names A, B, C gives "A/C". Only records whose text
// differs are posted, with views held and events detached, and the cursor ends on the first
// record.
void TGdbDBCommonServices::UpdateAllowedModesNames(Dataset& channels, Dataset& modes) {
    const QList<QByteArray> names = modeNames(modes);
    TableStateGuard pass(channels);
    pass.holdViews().detachEvents();
    const int mask = channels.fieldByName(QStringLiteral("ALLOWED_MODES")).index();
    Field& text = channels.fieldByName(QStringLiteral("ALLOWED_MODES_NAME"));
    // Channels share a few masks: the text of each is put together once.
    QHash<qint64, QByteArray> texts;
    channels.first();
    // The records are read where they are; the cursor goes to a record to change it, and
    // the walk goes on after the record where the change left the cursor.
    for (int r = 0; r < channels.recordCount(); ++r) {
        const qint64 bits = channels.rowValue(r, mask).toInt();
        auto known = texts.constFind(bits);
        if (known == texts.constEnd()) {
            QByteArray t;
            // Only the first 63 bits are looked at, and only as many as there are mode names, so a
            // bit without a name adds nothing.
            for (int b = 0; b < names.size() && b < 63; ++b)
                if (bits & (qint64(1) << b)) {
                    t += names[b];
                    t += '/';
                }
            // The trailing '/' is removed; a mask with no named bit gives the empty text.
            if (!t.isEmpty()) t.chop(1);
            known = texts.insert(bits, t);
        }
        const QByteArray& t = *known;
        // Compared as asString() would show the value, so a record already holding the text is not
        // edited.
        if (Field::text(text.def(), channels.rowValue(r, text.index())) != t) {
            // setRecNo counts from 1 while r is a 0-based view row, hence r + 1.
            channels.setRecNo(r + 1);
            channels.edit();
            text.setString(t);
            channels.post();
            r = channels.currentRow();
        }
    }
    channels.first();
}

// Sets SCAN_MODE_NAME to the name of the highest set bit of SCAN_MODE. For example, mode 6 has 61
// leading zero bits, so its highest bit is 63 - 61 = 2 and it takes names[2]. A mode of 0, or one
// whose highest bit has no name, is left alone. The master link is suspended during the walk.
void TGdbDBCommonServices::UpdateScanModeNames(Dataset* table, Dataset& modes) {
    if (!table || !table->active()) return;
    const QList<QByteArray> names = modeNames(modes);
    TableStateGuard pass(table);
    pass.holdViews().detachEvents().suspendMaster();
    const int mode = table->fieldByName(QStringLiteral("SCAN_MODE")).index();
    Field& name = table->fieldByName(QStringLiteral("SCAN_MODE_NAME"));
    table->first();
    // Read in place as the channels' mode names are; the cursor ends on the last record.
    for (int r = 0; r < table->recordCount(); ++r) {
        const quint64 bits = static_cast<quint64>(table->rowValue(r, mode).toInt());
        if (bits == 0) continue;
        const int high = 63 - qCountLeadingZeroBits(bits);
        if (high < names.size() &&
            Field::text(name.def(), table->rowValue(r, name.index())) != names[high]) {
            table->setRecNo(r + 1);
            table->edit();
            name.setString(names[high]);
            table->post();
            r = table->currentRow();
        }
    }
    table->last();
}

// ---------------------------------------------------------------- reference repair

bool GdbIsChannelRange(const QByteArray& name) {
    // Three dots after the first character.
    const char* d = name.constData();
    // For example, "1...5" is a range but "...5" is not, since the dots must start at the second
    // character or later.
    for (qsizetype i = 1; i + 2 < name.size(); ++i)
        if (d[i] == '.' && d[i + 1] == '.' && d[i + 2] == '.') return true;
    return false;
}

namespace {

// The id field that each referenced table's records are matched on.
const QString kEntryId = QStringLiteral("REC_ENTRY_ID");

// A repaired reference's name: left as it is when the field holds the same bytes already,
// which setting them again would keep.
void setName(Field& field, const QByteArray& name) {
    // An empty name, or a current value that holds no bytes, is always written; only identical
    // bytes are left as they are.
    const FieldValue now = field.value();
    const QByteArray* held = now.bytesIf();
    if (!held || name.isEmpty() || *held != name) field.setString(name);
}

// Whether the list holds an entry of the record's name and id for each record of the
// table's view, in its order, and nothing else (as FixEntryIds makes it).
bool namesEveryRecord(const Dataset& table, const TSyxBookList& list, const QString& nameField) {
    // With either field missing the expected count is 0, so only an empty list matches.
    const int nf = table.fieldIndex(nameField);
    const int idf = table.fieldIndex(kEntryId);
    const int n = nf >= 0 && idf >= 0 ? table.recordCount() : 0;
    if (list.Count() != n) return false;
    for (int r = 0; r < n; ++r) {
        const TSyxBookRec* entry = list.GetItem(r);
        // An id compares by its bits, as the list finds it.
        const double id = table.rowValue(r, idf).toFloat();
        // The entry must be exactly a TSyxBookRec, not a derived type, and the ids must match bit
        // for bit, so 0.0 and -0.0 count as different.
        if (!entry || typeid(*entry) != typeid(TSyxBookRec) ||
            std::memcmp(&entry->entryId, &id, sizeof id) != 0 ||
            entry->name != table.rowValue(r, nf).toBytes())
            return false;
    }
    return true;
}

}  // namespace

// Fills an empty list with one entry per view row, in view order. A list holding anything is left
// alone, which is why RefreshEntryIds clears it before rebuilding.
void TGdbRefIntgrtyServices::FixEntryIds(Dataset& table, TSyxBookList& list,
                                         const QString& nameField) {
    if (list.Count() > 0) return;
    TableStateGuard views(table);
    views.holdViews();
    const int nf = table.fieldIndex(nameField);
    const int idf = table.fieldIndex(kEntryId);
    // With the name or id field missing, nothing is added.
    for (int r = 0; r < table.recordCount() && nf >= 0 && idf >= 0; ++r)
        SyxAddBookRec(list, new TSyxBookRec(table.rowValue(r, nf).toBytes(),
                                            table.rowValue(r, idf).toFloat()));
}

// Rebuilds only when the list no longer names every record in order, so a list in step with the
// table keeps its entries.
void TGdbRefIntgrtyServices::RefreshEntryIds(Dataset& table, TSyxBookList& list,
                                             const QString& nameField) {
    if (namesEveryRecord(table, list, nameField)) return;
    list.Clear();
    FixEntryIds(table, list, nameField);
}

namespace {

// The records of a referenced table looked up by id or name for one repair. The repair
// leaves the table as it is: each field's index is made once for the whole repair, and
// the cursor goes once, at the end, to the record found last, where looking each record
// up in turn would have left it.
class ReferencedRecords {
  public:
    explicit ReferencedRecords(Dataset& table) : table_(table) {}
    Dataset& table() const { return table_; }
    // The view row of the first record whose field holds the value, or -1.
    int find(const Field& field, const FieldValue& value) {
        // When ViewIndex cannot answer, locate() is used instead, and that moves the table's
        // cursor.
        auto it = indexes_.try_emplace(field.index(), table_, field.index()).first;
        int row = -1;
        if (!it->second.find(value, row))
            row = table_.locate(field.fieldName(), {value}) ? table_.currentRow() : -1;
        // The last hit is kept as a bookmark so that finish() can return to that record.
        if (row >= 0) last_ = table_.bookmarkOfRow(row);
        return row;
    }
    // With no hit at all, the cursor stays wherever the look-ups left it.
    void finish() {
        if (last_) table_.gotoBookmark(last_);
    }

  private:
    Dataset& table_;
    std::map<int, Dataset::ViewIndex> indexes_;
    Bookmark last_ = 0;
};

// One pass of the reference repair over the referring table T; the referenced table has
// its master link (if it had one, rHadMaster) suspended by the caller.
void fixChannelReferencesPass(ReferencedRecords& referenced, const QString& rn,
                              bool deleteUnmatched, const QString& idField, const QString& n,
                              Dataset* T, bool rHadMaster) {
    // T's views, events and master link are held for the pass and given back when the guard ends.
    TableStateGuard suspendT(T);
    suspendT.holdViews().detachEvents().suspendMaster();
    Field& tid = T->fieldByName(idField);
    Field& tname = T->fieldByName(n);
    Field* scan = T->findField(QStringLiteral("SCAN_MODE"));
    Dataset& R = referenced.table();
    const Field& rid = R.fieldByName(kEntryId);
    const Field& rname = R.fieldByName(rn);
    const int allowedModes = R.fieldIndex(QStringLiteral("ALLOWED_MODES"));
    // deleteRecord moves to the next record itself, so the branches that delete skip next().
    T->first();
    while (!T->eof()) {
        const QByteArray name = tname.asString();
        // Channel ranges are left as they are, neither matched nor cleared.
        if (GdbIsChannelRange(name)) {
            T->next();
            continue;
        }
        int row = referenced.find(rid, tid.value());
        const bool byId = row >= 0;
        // The fallback to the name is skipped for a null name and when R had a master link.
        if (!byId && !tname.isNull() && !rHadMaster)
            row = referenced.find(rname, FieldValue::bytes(name));
        const bool byName = !byId && row >= 0;
        if (byId || byName) {
            const QByteArray current = Field::text(rname.def(), R.rowValue(row, rname.index()));
            // A reference found by its name takes the record's id, so that a later
            // rename of the record still reaches it.
            if (name != current || byName) {
                T->edit();
                setName(tname, current);
                if (byName) tid.setValue(R.rowValue(row, rid.index()));
                T->post();
            }
            // This applies only when T had a master link. A reference whose channel allows none of
            // T's scan mode bits is deleted; for example, ALLOWED_MODES 5 and SCAN_MODE 2 share no
            // bit, so the record goes.
            if (suspendT.hadMaster() && scan && allowedModes >= 0 &&
                (R.rowValue(row, allowedModes).toInt() & scan->asInteger()) == 0) {
                T->deleteRecord();
                continue;
            }
            T->next();
        } else if (deleteUnmatched) {
            T->deleteRecord();
        } else {
            // A name that is already null is not posted again.
            if (!tname.isNull()) {
                T->edit();
                tname.clear();
                T->post();
            }
            T->next();
        }
    }
}

}  // namespace

// The single-name form of the overload below.
void TGdbRefIntgrtyServices::FixChannelReferences(Dataset* R, const QString& rn,
                                                  bool deleteUnmatched, const QString& idField,
                                                  const QString& n, Dataset* T) {
    FixChannelReferences(R, {{rn, n}}, deleteUnmatched, idField, T);
}

void TGdbRefIntgrtyServices::FixChannelReferences(Dataset* R,
                                                  const QList<QPair<QString, QString>>& nameFields,
                                                  bool deleteUnmatched, const QString& idField,
                                                  Dataset* T) {
    // Nothing is done unless both tables are given and open. R's views and master link are held
    // for every pass, and one ReferencedRecords serves all passes, so each field's index is made
    // once.
    if (!R || !T || !R->active() || !T->active()) return;
    TableStateGuard suspendR(R);
    suspendR.holdViews().suspendMaster();
    ReferencedRecords referenced(*R);
    for (const auto& [rn, n] : nameFields)
        fixChannelReferencesPass(referenced, rn, deleteUnmatched, idField, n, T,
                                 suspendR.hadMaster());
    // R's cursor goes to the record found last before the guard gives R back its master link and
    // views.
    referenced.finish();
}

// Works as a channel pass does but against a book list. Ids are looked up by the field's float
// value, and names are used only when the id is not found and the name is not null. There is no
// scan-mode check.
void TGdbRefIntgrtyServices::FixNetworkReferences(TSyxBookList* L, Dataset* T, bool deleteUnmatched,
                                                  const QString& idField, const QString& n) {
    if (!L || !T || !T->active()) return;
    TableStateGuard pass(T);
    pass.holdViews().detachEvents().suspendMaster();
    Field& tid = T->fieldByName(idField);
    Field& tname = T->fieldByName(n);
    T->first();
    while (!T->eof()) {
        const QByteArray name = tname.asString();
        if (GdbIsChannelRange(name)) {
            T->next();
            continue;
        }
        int index = -1;
        // FindById and FindByName set index to the entry found.
        const bool byId = L->FindById(tid.asFloat(), index);
        const bool byName = !byId && !tname.isNull() && L->FindByName(name, index);
        if (byId || byName) {
            const QByteArray current = L->GetItem(index)->name;
            if (name != current || byName) {
                T->edit();
                setName(tname, current);
                if (byName) tid.setFloat(L->GetItem(index)->entryId);
                T->post();
            }
            T->next();
        } else if (deleteUnmatched) {
            T->deleteRecord();
        } else {
            if (!tname.isNull()) {
                T->edit();
                tname.clear();
                T->post();
            }
            T->next();
        }
    }
}

// ---------------------------------------------------------------- default Control List

bool GmnAppendDefaultControlItem(Dataset& table, Dataset& definitions, int definitionRow,
                                 Dataset* defaults) {
    // The definition row's DFN_ID is the key into the defaults table. locate() moves the defaults
    // table's cursor, and the reads of DEFAULT_VALUE and DEFAULT_SYS_REC below depend on that.
    const FieldValue id =
        definitions.rowValue(definitionRow, definitions.fieldIndex(QStringLiteral("DFN_ID")));
    // Without a defaults table or a matching ID, nothing is appended and false is returned after a
    // warning.
    if (!defaults || !defaults->locate(QStringLiteral("ID"), {id})) {
        GmnLog(kLogWarning, QStringLiteral("No default value for control item %1").arg(id.toInt()));
        return false;
    }
    // A definition marked unsupported gets the fixed unsupported name and value, and no access
    // word.
    const bool unsupported =
        definitions.rowValue(definitionRow, definitions.fieldIndex(QStringLiteral("TYPE_DESCR")))
            .toBytes() == ruvo::str::kControlUnsupportedValue;
    table.append();
    table.fieldByName(QStringLiteral("ITEM_ID")).setValue(id);
    if (unsupported) {
        table.fieldByName(QStringLiteral("ITEM_NAME"))
            .setString(ruvo::str::kControlUnsupportedName);
        table.fieldByName(QStringLiteral("VALUE")).setString(ruvo::str::kControlUnsupportedValue);
    } else {
        QByteArray value = defaults->fieldByName(QStringLiteral("DEFAULT_VALUE")).asString();
        // The text "no limit" is stored as a single byte instead of as text.
        if (value == "no limit") value = QByteArray(1, '\xA5');
        table.fieldByName(QStringLiteral("ITEM_NAME"))
            .setValue(definitions.rowValue(definitionRow,
                                           definitions.fieldIndex(QStringLiteral("DFN_NAME"))));
        table.fieldByName(QStringLiteral("VALUE")).setString(value);
        // The default access word goes through WriteAccessWord, so it passes through
        // SyxValidAccessWord before it is stored.
        int word = TGdbDBCommonServices::ReadAccessWord(
            defaults->fieldByName(QStringLiteral("DEFAULT_SYS_REC")));
        TGdbDBCommonServices::WriteAccessWord(table.fieldByName(QStringLiteral("SYS_REC")), word);
    }
    table.post();
    return true;
}

// Builds a slot's control list from the control definitions and the radio type's defaults table.
// It creates the work copy and fills it only when it is empty. It then checks for the ITEM_ID
// primary and ITEM_NAME indexes and leaves the table on the primary index.
void GmnBuildDefaultControlList(int slot) {
    TSyxDeviceConfiguration_cls* cfg =
        (slot >= 0 && slot < kSlotCount) ? SyxDeviceTable[slot] : nullptr;
    // Throws for a slot out of range or one without a configuration.
    if (!cfg) throw EDatabaseError(QStringLiteral("No device configuration for slot %1").arg(slot));
    Dataset& defs = *gTemplates.CtrDfn00;
    Dataset* defaults = GdbCurrentDefaultsTable();
    const QByteArray device = SyxSlotInfo(slot).deviceName;
    // Non-mobile systems see only the definitions for this device, and only the defaults for this
    // device and radio type. With no current system configuration, or a mobile one, every
    // definition is used in ITEM_NAME order.
    if (SyxCurrentSysCfg && SyxCurrentSysCfg->systemType != sstMobile) {
        TGdbDBCommonServices::SetFilter(defs,
                                        Filter::equals(QStringLiteral("APPLIES_TO_DEV"), device));
        if (defaults) {
            const QByteArray radio =
                SyxRadioType ? SyxRadioType->currentName.toLatin1() : QByteArray();
            Filter f;
            f.text = QStringLiteral("(APPLIES_TO_DEV=") + QString::fromLatin1(device) +
                     QStringLiteral(") AND (RADIO_TYPE=") + QString::fromLatin1(radio) +
                     QStringLiteral(")");
            f.accept = [device, radio](const RecordRef& r) {
                return r.text(QStringLiteral("APPLIES_TO_DEV")) == device &&
                       r.text(QStringLiteral("RADIO_TYPE")) == radio;
            };
            TGdbDBCommonServices::SetFilter(*defaults, f);
        }
    } else {
        defs.clearFilters();
        // defs is gTemplates.CtrDfn00, so this reorders defs itself.
        TGdbDBCommonServices::SetControlDefIndex(true);
    }
    Dataset*& table = cfg->workTables[kBookControl];
    // An existing copy is kept, so a list that is already loaded is not rebuilt.
    TGdbDBCommonServices::CreateWorkCopy(slot, *gTemplates.CntrBk00, table);
    table->clearFilters();
    // Events are detached for the fill, and any insert left open is cancelled when the guard ends.
    // Each definition row that passes the filters adds one item, except those without a default.
    if (table->isEmpty()) {
        TableStateGuard pass(table);
        pass.detachEvents().cancelOnExit();
        table->emptyTable();
        for (int r = 0; r < defs.recordCount(); ++r)
            GmnAppendDefaultControlItem(*table, defs, r, defaults);
    }
    // Added after the fill so that the indexes also exist on a table that was already filled.
    // addIndexIfMissing keeps an existing index of the same name and kind.
    addIndexIfMissing(*table, QString(), QStringLiteral("ITEM_ID"), ixPrimary);
    addIndexIfMissing(*table, QStringLiteral("ITEM_NAME"), QStringLiteral("ITEM_NAME"));
    table->setIndexName(QString());
}
