/*
 * Builds the engine test fixture on top of the simulator fixture. SetUp resets the engine's
 * process-wide globals, creates the session, prompts and 3G network set, and loads the default
 * mobile scenario; TearDown frees the run object and releases them in reverse order. addFault
 * edits the private scenario copy on disk and makes the simulator reload it. runOperation and
 * runFileOperation drive the engine as connect, then run. buildProfile fills every list, content
 * flattens one list into a key-to-text map, and ContentDifferences reports how two such maps
 * disagree.
 */
#include "engine_fixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <sstream>

#include "device/admin_login.h"
#include "device/engine_callbacks.h"
#include "device/programming_engine.h"
#include "editors/book_helpers.h"
#include "profile/constants.h"
#include "profile/data_limits.h"
#include "profile/db_services.h"
#include "profile/networks_3g.h"
#include "profile/record_text.h"
#include "profile/settings.h"
#include "profile/system_model.h"

// The base SetUp runs before anything else here. The engine state reset below is global, so each
// test starts from the same cleared state instead of whatever the previous test left.
void EngineTest::SetUp() {
    SimTest::SetUp();
    session = std::make_unique<ProfileSession>();
    prompts = std::make_unique<ScriptedPrompts>();
    // A raw global owned by the fixture. TearDown deletes it, and content() reads the 3G texts
    // back from it.
    Current3GNetworks = new T3GNetworks;
    RuvoOptions().SerialPort = 0;
    // The transceiver's administrator password once a profile has been programmed.
    RuvoOptions().DefaultAdminPassword = QStringLiteral("1234");
    PrgResetLoginState();
    PrgMainWindowCallbacks() = TPrgMainWindowCallbacks();
    // Every row starts at state 0. rowStates() reads these entries back after a run.
    PrgListStates.fill(0);
    PrgRfVersion = 0;
    ProfileHasFile = false;
    // Each test starts on this scenario unless it calls useScenario again.
    useScenario(QStringLiteral("engine_mobile.json"));
}

// The run object is freed first and the callbacks reset, then what SetUp created is released in
// reverse order, ending with the base TearDown.
void EngineTest::TearDown() {
    PrgFreeRunObject();
    PrgMainWindowCallbacks() = TPrgMainWindowCallbacks();
    delete Current3GNetworks;
    // Nulled so that code testing the pointer, as content() does for list 11, sees no set instead
    // of a dangling one.
    Current3GNetworks = nullptr;
    prompts.reset();
    session.reset();
    SimTest::TearDown();
}

void EngineTest::useScenario(const QString& fixture) {
    // The returned path of the loaded copy is kept, because addFault rewrites that file.
    scenarioPath = load(fixture);
}

void EngineTest::addFault(const QByteArray& ruleJson) {
    // The connection is closed and KlvSaveScenario called before the file is read. After writing,
    // KlvReloadScenario must return 0. A failed ASSERT here only returns from addFault, not from
    // the calling test.
    IFlCloseConnection();
    KlvSaveScenario();
    QFile f(scenarioPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
    f.close();
    // A scenario without "faults" yields an empty array, so the first rule starts it. Rules
    // accumulate across calls: the lost-answer test adds two.
    QJsonArray faults = root.value(QStringLiteral("faults")).toArray();
    // Rule text that is not a JSON object is appended as an empty object.
    faults.append(QJsonDocument::fromJson(ruleJson).object());
    root.insert(QStringLiteral("faults"), faults);
    // Truncate drops the old bytes so a shorter document leaves nothing stale behind.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QJsonDocument(root).toJson());
    f.close();
    // encodeName gives the 8-bit local form of the path that the C-style reload call takes.
    ASSERT_EQ(KlvReloadScenario(QFile::encodeName(scenarioPath).constData()), 0);
}

void EngineTest::runOperation(int mode, TPrgListDialogModel& dialog) {
    PrgConnectAndIdentify(mode);
    // When connecting leaves no progress object, the dialog's Action never begins. An exception
    // from PrgConnectAndIdentify reaches the caller, as the identity-listing test expects.
    if (!PrgProgrammingProgress) return;
    dialog.BeginAction();
    PrgRun(mode);
    dialog.EndAction();
}

void EngineTest::runFileOperation(int mode, const QString& fileName) {
    // Save As connects as Save does. File operations pass the file name to PrgRun and have no
    // dialog bracketing.
    PrgConnectAndIdentify(mode == kPrgSaveAs ? kPrgSave : mode);
    PrgRun(mode, fileName);
}

QList<QByteArray> EngineTest::journalCalls(const QByteArray& call) const {
    QList<QByteArray> out;
    for (const QByteArray& l : journal())
        if (l.startsWith(call + '(')) out << l;
    return out;
}

QList<int> EngineTest::rowStates() {
    QList<int> out;
    // The result is in list order 0 to kBookMode, eight entries, each taken from the row
    // PrgListRowOf gives for that list.
    for (int list = 0; list <= kBookMode; ++list)
        out << PrgListStates[static_cast<size_t>(PrgListRowOf(list))];
    return out;
}

// ---------------------------------------------------------------- the profile

void EngineTest::buildProfile() {
    PrgRfVersion = 400;  // as the connection reads it from the RF unit
    PrepareListTables(kProgram);
    const int rf = RfSlot();
    // A Mobile system keeps the whole Control List with the RF unit, the others one per device.
    auto setItem = [&](int item, const QByteArray& value) {
        // The item is written into the first of the RF slot and sdsJB1 whose Control List holds
        // it. Because || short-circuits, once the RF slot succeeds the junction box is not
        // touched. The test fails if neither slot holds the item.
        bool set = false;
        for (int slot : {rf, int(sdsJB1)})
            set = set || SetField(Table(slot, kBookControl), "ITEM_ID", FieldValue::integer(item),
                                  "VALUE", B(value));
        ASSERT_TRUE(set) << item;
    };
    setItem(1, "MYRADIO");
    // In the comma-separated name/mode form that PbkEncodeScanList takes, as the address-pair test
    // uses it.
    setItem(108, "ST1/USB,ST2/all");
    // \x03 ends each line, as the welcome-text cases in the text tests show.
    setItem(135, "LINE ONE\x03LINE TWO\x03");
    setItem(168, "START UP\x03");
    setItem(200, "PLEASE CALL HOME");
    setItem(201, "ALL CLEAR");

    // Record ids are doubles (FieldValue::real). Each one is kept so the records that refer to it
    // can be linked.
    const double ch1 = AddChannel("CH1", 2000, 1);
    const double ch2 = AddChannel("CH2", 3000, 3);
    const double ch3 = AddChannel("CH3", 4500.5, 5);
    AddChannel("CH4", 7000, 1);

    const double netA = AddNetwork("NET A", 0);
    const double a1 = AddNetworkChannel(netA, "CH1", ch1, 1);
    AddNetworkChannel(netA, "CH2", ch2, 2);
    const double net3g = AddNetwork("NET 3G", 10);
    AddNetworkChannel(net3g, "CH3", ch3, 1);
    // The 3G configuration lives in the global network set, not in a table. Its name must match
    // the network added above.
    T3GNetwork* g = Current3GNetworks->GetOrAdd("NET 3G");
    g->SetNetworkAddress(7);
    g->SetTuneTime(500);
    g->Members = {"10=ALPHA,", "11=BRAVO,"};
    g->ExternalContacts = {"OFFICE=office@example.org,0400000000"};

    const double pl1 = AddPhoneLink("PL1", netA, "NET A", a1, "CH1", "USB");
    AddPhoneLink("PL2", netA, "NET A", a1, "CH1", "USB");

    AddAddress("ST1", 1, netA, "NET A", a1, "CH1", "USB", pl1, "PL1");
    // ST2 has no network, channel or phone link: zero ids and empty names.
    AddAddress("ST2", 2, 0, QByteArray(), 0, QByteArray(), QByteArray());

    Dataset& nets = Table(rf, kBookNet);
    auto addNet = [&](const QByteArray& name, const QByteArray& address,
                      const QList<QByteArray>& members) {
        const double id = AddRecord(nets, {{"NET_NAME", B(name)},
                                           {"NET_ADDRESS", B(address)},
                                           {"NETWORK_NAME", B("NET A")},
                                           {"OUTGOING_CALLS", FieldValue::integer(1)},
                                           {"INCOMING_CALLS", FieldValue::integer(0)},
                                           {"LINK", FieldValue::integer(1)},
                                           {"RESPONSE", FieldValue::integer(0)},
                                           {"TUNE_TIME", FieldValue::integer(5)},
                                           {"EXCHANGE_LQA", FieldValue::integer(0)},
                                           {"SLOT_WIDTH", FieldValue::integer(2)}});
        // Moves the NET table onto the record just added before its members are added under its
        // id.
        nets.locate(QStringLiteral("NET_BK_ENTRY_ID"), {FieldValue::real(id)});
        for (const QByteArray& m : members)
            AddRecord(Table(rf, kBookNetMembers),
                      {{"NTLIST_NAME", B(m)}, {"NET_BK_ENTRY_ID", FieldValue::real(id)}});
    };
    addNet("NETX", "101", {"M1", "M2", "M3"});
    addNet("NETY", "102", {"M4"});

    Dataset& keys = Table(sdsJB1, kBookKeypad);
    Dataset& custom = Table(sdsJB1, kBookCustomKeys);
    ASSERT_TRUE(SetField(keys, "KEY_NAME", B("Key 1"), "CUSTOM_KEY_NAM1", B("Call Base")));
    ASSERT_TRUE(SetField(keys, "KEY_NAME", B("Key 1"), "CUSTOM_KEY_NAM2", B("Scan On/Off")));
    ASSERT_TRUE(SetField(keys, "KEY_NAME", B("Key 2"), "CUSTOM_KEY_NAM1", B("Emergency")));
    // content(10) skips custom keys whose reference count is 0 or less, so each key here gets a
    // count of 1.
    for (const char* name : {"Call Base", "Scan On/Off", "Emergency"})
        ASSERT_TRUE(
            SetField(custom, "CUST_KEY_NAME", B(name), "KEY_BK_REF_COUNT", FieldValue::integer(1)));
    // The names the lists show follow the entries just added, as before a run.
    PrepareListTables(kProgram);
}

ListContent EngineTest::content(int listId) {
    ListContent out;
    const int rf = RfSlot();
    // Device-copy records are left out so the content shows the profile's own records. A table
    // without DEV_PROFILE_ID has no copies.
    auto isCopy = [](Dataset& t) {
        return t.hasField(QStringLiteral("DEV_PROFILE_ID")) &&
               F(t, "DEV_PROFILE_ID").asInteger() == kPrgDeviceCopyId;
    };
    // The filters of the template definitions are cleared for the type lookups below. The Restore
    // guard's destructor puts them back on every exit, including an exception.
    Dataset& defs = *GdbTemplates().CtrDfn00;
    const QList<Filter> defFilters = defs.filters();
    defs.clearFilters();
    struct Restore {
        Dataset& defs;
        QList<Filter> filters;
        ~Restore() { defs.setFilters(filters); }
    } restore{defs, defFilters};
    if (listId <= kBookMode) {
        const int slot =
            listId == kBookMode ? SyxDeviceSlotOf(kBookChannel) : SyxDeviceSlotOf(listId);
        Dataset& t = Table(slot, listId);
        TPbkEncoder encoder = PbkEncoderOf(listId);
        for (t.first(); !t.eof(); t.next()) {
            if (isCopy(t)) continue;
            QByteArray text;
            int word = 0;
            if (listId == kBookControl) {
                const qint64 item = F(t, "ITEM_ID").asInteger();
                // Option items are the device's own and never written; items the device does
                // not support it does not hold.
                if (item >= 1000) continue;
                const FieldValue type = GdbTemplates().CtrDfn00->lookup(
                    QStringLiteral("DFN_ID"), {FieldValue::integer(item)},
                    QStringLiteral("TYPE_DESCR"));
                if (type.toBytes() == "x") continue;
                encoder(slot, listId, text, pbkDevice, false, word);
                // The key is the item number in decimal and the value is "text|word". Item 1 gives
                // the key "1".
                out.insert(QByteArray::number(item), text + '|' + QByteArray::number(word));
                continue;
            }
            encoder(slot, listId, text, pbkDevice, false, word);
            int p = 0;
            // The key is the record's first device-text field, read from position 0.
            const QByteArray key = PbkNextField(text, p);
            QByteArray value = text + '|' + QByteArray::number(word);
            if (listId == kBookKeypad)
                for (int i = 1; i <= 10; ++i)
                    value +=
                        '|' + F(t, QByteArray("CUSTOM_KEY_NAM" + QByteArray::number(i)).constData())
                                  .asString();
            out.insert(key, value);
        }
    } else if (listId == kBookNetworkChannels || listId == kBookNetMembers) {
        Dataset& master = Table(rf, listId == kBookNetworkChannels ? kBookNetwork : kBookNet);
        for (master.first(); !master.eof(); master.next()) {
            if (isCopy(master)) continue;
            const QByteArray name =
                F(master, listId == kBookNetworkChannels ? "NETW_NAME" : "NET_NAME").asString();
            // The text calls take only the slot and are made while the master's cursor is on this
            // record.
            out.insert(name, listId == kBookNetworkChannels ? PbkGetNetChanListText(rf)
                                                            : PbkGetNetListNamesText(rf));
        }
    } else if (listId == kBookCustomKeys) {
        Dataset& t = Table(sdsJB1, kBookCustomKeys);
        for (t.first(); !t.eof(); t.next()) {
            if (F(t, "KEY_BK_REF_COUNT").asInteger() <= 0) continue;
            // The stored actions end with a zero byte or not, as they were read.
            QByteArray actions = F(t, "CUST_KEY_ACTIONS").asBytes();
            while (actions.endsWith('\0')) actions.chop(1);
            // The value is "trimmed id|reference count|actions".
            out.insert(F(t, "CUST_KEY_NAME").asString(),
                       F(t, "CUST_KEY_ID").asString().trimmed() + '|' +
                           F(t, "KEY_BK_REF_COUNT").asString() + '|' + actions);
        }
    } else if (Current3GNetworks) {
        for (int i = 0; i < Current3GNetworks->Count(); ++i) {
            const T3GNetwork* n = Current3GNetworks->Item(i);
            out.insert(n->Name, n->GetRadioConfigText() + n->GetRadioContactsText());
        }
    }
    return out;
}

std::string ContentDifferences(const ListContent& actual, const ListContent& expected) {
    std::ostringstream out;
    QList<QByteArray> keys = actual.keys();
    for (const QByteArray& k : expected.keys())
        if (!keys.contains(k)) keys << k;
    for (const QByteArray& k : keys) {
        if (actual.value(k) == expected.value(k) && actual.contains(k) == expected.contains(k))
            continue;
        out << "\n  ";
        PrintTo(k, &out);
        out << ": ";
        PrintTo(actual.contains(k) ? actual.value(k) : QByteArray("<none>"), &out);
        out << " expected ";
        PrintTo(expected.contains(k) ? expected.value(k) : QByteArray("<none>"), &out);
    }
    return out.str();
}
