#pragma once
// The database services of the list tables: the template tables in the read-only
// template database beside the program, the work and clipboard tables in the per-run
// work database inside a private temporary folder, and the class routines that every
// editor, the engine and the profile files use on them (open, create, load and delete
// by profile id, filters, event detaching, access words in records, derived name fields
// and the repair of references between lists).

#include <QString>
#include <memory>
#include <vector>

#include "profile/dataset.h"

class TSyxBookList;

// The template tables, opened at start-up.
struct TGdbTemplateTables {
    Dataset* Quorvparam = nullptr;
    Dataset* CtrDfn00 = nullptr;
    Dataset* AddrBk00 = nullptr;
    Dataset* ChanBk00 = nullptr;
    Dataset* CntrBk00 = nullptr;
    Dataset* KeyBk00 = nullptr;
    Dataset* CKDfn00 = nullptr;
    Dataset* ModeBk00 = nullptr;
    Dataset* NChLst00 = nullptr;
    Dataset* NetwBk00 = nullptr;
    Dataset* TeleBk00 = nullptr;
    Dataset* NtBook00 = nullptr;
    Dataset* NtList00 = nullptr;
    Dataset* UPDev00 = nullptr;
    Dataset* UPSys00 = nullptr;
    // The per-radio-type defaults tables by file name ("RTDfltKelo.db").
    std::vector<std::pair<QString, Dataset*>> defaults;
    Dataset* defaultsTable(const QString& name) const;
};
TGdbTemplateTables& GdbTemplates();

// The seven clipboard tables, made at start-up.
struct TGdbClipboardTables {
    Dataset* Channels = nullptr;
    Dataset* Addresses = nullptr;
    Dataset* PhoneLinks = nullptr;
    Dataset* Networks = nullptr;
    Dataset* Modes = nullptr;
    Dataset* Nets = nullptr;
    Dataset* NetMembers = nullptr;
};
TGdbClipboardTables& GdbClipboard();

// A list of table objects that owns them: the clipboard registry ("App" tables) and the
// work-table registry ("Sys" tables).
class TGdbTableRegistry {
  public:
    void add(std::unique_ptr<Dataset> table) { tables_.push_back(std::move(table)); }
    const std::vector<std::unique_ptr<Dataset>>& tables() const { return tables_; }
    // Closes every table, drops its table from the work database unless keepFiles, and
    // frees the objects.
    void deleteAll(bool keepFiles);
    void remove(Dataset* table);

  private:
    std::vector<std::unique_ptr<Dataset>> tables_;
};

enum class TGdbRegistry { App, Sys };

// The current radio type's defaults table (null while none).
Dataset* GdbCurrentDefaultsTable();

class TGdbDBCommonServices {
  public:
    // Folders: the shared data folder holds templates.db; the private folder is made
    // per run (owner-only) and holds the work database.
    static void SetFolders(const QString& sharedDataFolder, const QString& privateFolder);
    // Makes a fresh owner-only folder under the user's temporary folder.
    static QString MakePrivateFolder();
    static const QString& SharedDataFolder();
    static const QString& PrivateFolder();
    static Database& TemplateDatabase();
    static Database& WorkDatabase();
    static bool IsOpen();

    static void OpenDatabase();
    // Shut-down: deletes every temporary table (unless keepTemp), closes both databases
    // and removes the private folder (unless keepTemp).
    static void CloseDatabase(bool keepTemp);
    // Deletes the "Sys" work tables (profile change); keeps the files at a shut-down
    // with "/keeptemp".
    static void DeleteWorkTables();
    static void SetKeepTempTables(bool keep);
    static TGdbTableRegistry& Registry(TGdbRegistry which);

    static void OpenTemplateTable(const QString& fileName, Dataset*& table);
    static QString NewTempTableName();
    static void BuildWorkTableStructure(Dataset& source, Dataset*& table, TGdbRegistry registry);
    static void CreateWorkTable(Dataset& source, Dataset*& table, TGdbRegistry registry);
    static void CreateTempTableLike(Dataset& source, Dataset*& table, TGdbRegistry registry);
    static bool CreateWorkCopy(int slot, Dataset& templ, Dataset*& table);
    static void CreateIndexedWorkCopy(int slot, Dataset& templ, Dataset*& table,
                                      const QString& nameField);
    static void EnsureRecNumIndex(Dataset& table, const QString& nameField);
    static void EnsureNetworkIndexes(Dataset& networks, Dataset* channelLists);
    static void EnsureNetIndexes(Dataset& nets, Dataset* members);
    static void LinkMasterDetail(const QString& fieldNames, Dataset& master, Dataset& detail);
    static void BuildNetChanListView(int slot, Dataset*& table);
    static void LoadProfileRecords(Dataset& templ, Dataset*& workTable, qint64 profileId,
                                   const QString& fieldName);
    static void DeleteProfileRecords(Dataset& table, const QString& fieldName, qint64 value);
    static void EmptyClipboardTables();
    static void DetachEvents(Dataset& table, DatasetEventSet& saved);
    static void AttachEvents(Dataset& table, const DatasetEventSet& saved);
    static void SetFilter(Dataset& table, const Filter& expression);
    static void ClearFilter(Dataset& table);
    static void CopyFilteredRecords(Dataset& source, Dataset& target, const Filter& expression);
    static void CopyTable(Dataset& target, Dataset& source);
    static void SetControlDefIndex(bool on);
    static void WriteAccessWord(Field& field, int& word);
    static int ReadAccessWord(const Field& field);
    static void WriteBytesText(Field& field, const QByteArray& text);
    static QByteArray ReadBytesText(const Field& field);
    static void CallAddressCase(Dataset& networks, const QByteArray& networkName,
                                QByteArray& result, const QByteArray& text);
    static void CalcAccessRights(Dataset& table);
    static void UpdateAllowedModesNames(Dataset& channels, Dataset& modes);
    static void UpdateScanModeNames(Dataset* table, Dataset& modes);
};

class TGdbRefIntgrtyServices {
  public:
    static void FixEntryIds(Dataset& table, TSyxBookList& bookList, const QString& nameField);
    // Makes the list name the table's records as FixEntryIds makes it from an empty list;
    // a list that names them so already is kept as it is.
    static void RefreshEntryIds(Dataset& table, TSyxBookList& bookList, const QString& nameField);
    static void FixChannelReferences(Dataset* referenced, const QString& referencedNameField,
                                     bool deleteUnmatched, const QString& idField,
                                     const QString& nameField, Dataset* referring);
    // FixChannelReferences for several name fields of the referring table that refer to
    // the same referenced table by one id field (name field of the referenced table, name
    // field of the referring table), one after the other: as as many calls, with the
    // referenced table's master link suspended once for all of them.
    static void FixChannelReferences(Dataset* referenced,
                                     const QList<QPair<QString, QString>>& nameFields,
                                     bool deleteUnmatched, const QString& idField,
                                     Dataset* referring);
    static void FixNetworkReferences(TSyxBookList* bookList, Dataset* referring,
                                     bool deleteUnmatched, const QString& idField,
                                     const QString& nameField);
};

// Makes a device's Control List work table and fills it with the default items when it
// is empty.
void GmnBuildDefaultControlList(int slot);

// Appends and posts the Control List item of one definition (row `definitionRow` of the
// definitions table) with the radio type's default value and access word; false (nothing
// appended, a warning logged) when the radio type has no default for it. An item the
// devices do not support (type "x") is held as "not supported" with the value "x", the
// form in which opening a profile file and loading the devices store it, so that a new
// profile is saved, read back and saved again unchanged.
bool GmnAppendDefaultControlItem(Dataset& table, Dataset& definitions, int definitionRow,
                                 Dataset* defaults);

// A channel range name ("A...B"): "..." after its first character.
bool GdbIsChannelRange(const QByteArray& name);
