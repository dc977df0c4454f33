/*
 * Sets up and fills a profile for the timing programs. Making a BenchProfileSession points the
 * data and temporary folders at its own temporary directory, opens the template database, creates
 * the global model objects and starts an empty profile; the destructor frees the device
 * configurations, closes the database and frees the global constants. FillMaximalProfile needs a
 * live session: it prepares the tables in the given mode, then appends records one at a time
 * through add into tables reached by device slot and book list. newProfile empties the profile
 * again between rounds.
 */
#pragma once
// A whole profile for the timing programs: the profile model started over a private data
// root and the template database of the build (a Mobile "Kelox" profile), and the
// maximal profile: 2,000 channels, 20 networks with 100 channel-list entries
// each, 20 NETs of 20 members, 30 phone links and 500 addresses beside the full Control
// List and the default keys and modes (`scale` 0.5 halves every count but the entries of
// a network's channel list and the members of a NET).

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "editors/table_preparation.h"
#include "profile/constants.h"
#include "profile/data_limits.h"
#include "profile/db_services.h"
#include "profile/networks_3g.h"
#include "profile/settings.h"
#include "profile/system_model.h"
#include "profile/utilities.h"

struct BenchProfileSession {
    QTemporaryDir dir;
    BenchProfileSession() {
        // The environment is set before OptSetDefaults and the database calls below, so they see
        // the temporary folders.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
        qputenv("TMPDIR", QFile::encodeName(dir.path()));
        OptSetDefaults();
        // The template folder is the directory that holds the build's template database file; the
        // second folder is a private one made for this run.
        TGdbDBCommonServices::SetFolders(QFileInfo(QStringLiteral(RUVO_TEMPLATE_DB)).absolutePath(),
                                         TGdbDBCommonServices::MakePrivateFolder());
        TGdbDBCommonServices::OpenDatabase();
        GstCreateGlobalConstants();
        SyxCurrentSysCfg = new TSyxCurrentSysCfg_cls;
        GlmBkDataLimits = new TGlmBkDataLimits_cls;
        SyxRadioType = new TSyxRadioType_cls;
        Current3GNetworks = new T3GNetworks;
        // Leaves the session holding a Mobile profile with default access rights and no 3G
        // networks.
        newProfile();
    }
    ~BenchProfileSession() {
        SyxCurrentSysCfg->FreeDeviceConfigurations();
        TGdbDBCommonServices::CloseDatabase(false);
        GstFreeGlobalConstants();
    }
    BenchProfileSession(const BenchProfileSession&) = delete;
    BenchProfileSession& operator=(const BenchProfileSession&) = delete;
    // Device configurations are freed first so the type, radio and rights are loaded onto an empty
    // model; callers use this before each fill and again before reopening a saved file.
    void newProfile() {
        SyxCurrentSysCfg->FreeDeviceConfigurations();
        SyxCurrentSysCfg->SetSystemType(sstMobile);
        SyxRadioType->SetRadioType(QStringLiteral("Kelox"));
        SyxCurrentSysCfg->LoadDefaultAccessRights();
        Current3GNetworks->Clear();
    }
};

namespace bench_profile {

// Expects the slot to hold a configuration and that configuration to hold a table for the list.
inline Dataset& T(int slot, int list) {
    return *SyxDeviceTable[slot]->workTables[list];
}

inline void add(Dataset& t, const QList<QPair<const char*, FieldValue>>& values) {
    t.append();
    // Each new record is numbered from the table's record count at the moment it is appended.
    t.fieldByName(QStringLiteral("REC_NUM_ID")).setInteger(t.recordCount());
    for (const auto& [name, v] : values) t.fieldByName(QString::fromLatin1(name)).setValue(v);
    t.post();
}

inline FieldValue B(const QByteArray& s) {
    return FieldValue::bytes(s);
}
inline FieldValue N(double v) {
    return FieldValue::real(v);
}

}  // namespace bench_profile

// Fills the open profile, its tables prepared in the mode (a save or a print).
inline void FillMaximalProfile(double scale, int prepareMode) {
    using namespace bench_profile;
    // Truncates toward zero: with scale 0.5, 2,000 channels become 1,000, 30 links 15 and 500
    // addresses 250.
    const auto count = [scale](int maximal) { return static_cast<int>(maximal * scale); };
    // Runs before any table is read, so every table used below is already prepared for the mode.
    TPrgTablePreparation::PrepareTables(prepareMode);
    Dataset& ch = T(sdsRF1, kBookChannel);
    // Only the channel table has its controls disabled while its records are added.
    ch.disableControls();
    for (int i = 0; i < count(2000); ++i)
        add(ch, {{"LABEL", B("CH" + QByteArray::number(i))},
                 {"REC_ENTRY_ID", N(GmnNextUniqueId())},
                 {"RX_FREQ", N(2000 + i)},
                 {"TX_FREQ", N(2000 + i)},
                 {"ALLOWED_MODES", FieldValue::integer(3)},
                 {"ALLOWED_MODES_NAME", B("USB/LSB")}});
    ch.enableControls();
    Dataset& nets = T(sdsRF1, kBookNetwork);
    Dataset& list = T(sdsRF1, kBookNetworkChannels);
    for (int n = 0; n < count(20); ++n) {
        add(nets, {{"NETW_NAME", B("NET" + QByteArray::number(n))},
                   {"REC_ENTRY_ID", N(GmnNextUniqueId())},
                   {"CALL_SYSTEM", FieldValue::integer(0)}});
        // This count is not scaled, and each list names channels CH0 to CH99 whatever the channel
        // count.
        for (int e = 0; e < 100; ++e)
            add(list, {{"RF_LABEL", B("CH" + QByteArray::number(e))},
                       {"REC_ENTRY_ID", N(GmnNextUniqueId())},
                       {"SCAN_MODE", FieldValue::integer(1)},
                       {"SCAN_MODE_NAME", B("USB")}});
    }
    Dataset& netList = T(sdsRF1, kBookNet);
    Dataset& members = T(sdsRF1, kBookNetMembers);
    for (int n = 0; n < count(20); ++n) {
        // Each NET gets address 100 plus its index, so NET 3 has "103".
        add(netList, {{"NET_NAME", B("N" + QByteArray::number(n))},
                      {"NET_BK_ENTRY_ID", N(GmnNextUniqueId())},
                      {"NET_ADDRESS", B(QByteArray::number(100 + n))}});
        for (int m = 0; m < 20; ++m)
            add(members, {{"NTLIST_NAME", B("M" + QByteArray::number(m))},
                          {"REC_ENTRY_ID", N(GmnNextUniqueId())}});
    }
    // Phone links and addresses are stored under the sdsJB1 slot and refer to networks by name
    // only.
    Dataset& links = T(sdsJB1, kBookPhoneLink);
    for (int i = 0; i < count(30); ++i)
        add(links, {{"TELECOM_NAME", B("PL" + QByteArray::number(i))},
                    {"REC_ENTRY_ID", N(GmnNextUniqueId())},
                    {"TEL_CALL_ADDRESS", B("555" + QByteArray::number(i))},
                    {"RF_TEL_NETW_NAME", B("NET0")}});
    Dataset& addr = T(sdsJB1, kBookAddress);
    for (int i = 0; i < count(500); ++i)
        add(addr, {{"STATION_NAME", B("ST" + QByteArray::number(i))},
                   {"REC_ENTRY_ID", N(GmnNextUniqueId())},
                   {"CALL_TYPE", FieldValue::integer(0)},
                   {"CALL_ADDRESS", B(QByteArray::number(1000 + i))},
                   {"RF_ADR_NETW_NAME", B("NET1")}});
}
