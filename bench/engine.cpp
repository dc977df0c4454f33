// The programming engine with a maximal Mobile profile against the simulated radio: Program,
// Load and Compare, each with a fixed latency on every library call (a scenario fault rule
// "latencyMs" on every call). Each run's time is set against the pure link time, the number
// of library calls times the latency; the target is at most 1.05 times the link time. A
// first pass without latency counts the calls from the library's journal and prints them
// per record of each list. The latency of the simulated radio is a sleep, which lasts a
// little longer than asked on a busy machine: one call's real length is measured too, and
// "run/measured" sets the run against the calls as long as they really took.
//
//   bench_engine [--latency_ms=N]   (default 5 ms; 0 measures the engine and the simulated
//                                    radio alone)
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

#include "device/engine_callbacks.h"
#include "device/programming_engine.h"
#include "device/run_observer.h"
#include "device/wait_services.h"
#include "editors/table_preparation.h"
#include "kelvane/kelvane.h"
#include "profile/command_line.h"
#include "profile/constants.h"
#include "profile/data_limits.h"
#include "profile/dataset.h"
#include "profile/db_services.h"
#include "profile/networks_3g.h"
#include "profile/prompts.h"
#include "profile/settings.h"
#include "profile/system_model.h"
#include "profile/trace_log.h"
#include "profile/utilities.h"

namespace {

// Set only by --latency_ms in main, before any benchmark runs. session() writes it into the
// scenario as the per-call latency, and BM_Engine multiplies it into the link time. At 0 no fault
// rule is written, link_s is 0, and neither run/link nor run/measured is reported.
int gLatencyMs = 5;

// The profile: the most each list takes. The channel lists hold 25 entries per network,
// the 500 entries a program run accepts in all.
constexpr int kChannels = 2000;
// 20 networks of 25 entries each give the 500 network-channel records that buildProfile stores for
// kBookNetworkChannels.
constexpr int kNetworks = 20;
constexpr int kEntriesPerNetwork = 25;
constexpr int kAddresses = 500;
constexpr int kPhoneLinks = 30;
// 20 NETs of 20 members each give 400 member records.
constexpr int kNets = 20;
constexpr int kMembersPerNet = 20;

// Written to radio.json by Session. setLatency later reads it back, keeps every key and replaces
// only "faults".
const char kScenario[] = R"({
  "format": 1,
  "system": { "radioType": "Kelo", "transceiverNumber": 0, "defaultsTable": "RTDfltKelo.db",
              "adminCheck": "device", "adminPassword": "" },
  "link": { "port": 0, "ports": 4 },
  "devices": [
    { "name": "JB Unit", "product": "Tessra Junction Box", "version": "V3.40", "base": "0x3FE00000",
      "local": true, "type": 2, "serial": "0200010203040506", "vaf": [0, 1, 2, 3] },
    { "name": "RF Unit", "product": "Tessra RF Unit", "version": "V4.00", "base": "0x00200000",
      "type": 1, "serial": "0100070809100001",
      "vaf": [0, 0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
              0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0] } ]
})";

// Waits cost nothing: only the library's latency is link time.
class NoWaitClock : public RsdClock {
  public:
    // A virtual clock: sleep only advances now, by at least 1 ms, so sleep(0) moves it from 7 to
    // 8. A wait that loops until the ticks pass a deadline therefore still ends, without real time
    // passing.
    quint64 ticks() override { return now; }
    void sleep(int ms) override { now += static_cast<quint64>(ms > 0 ? ms : 1); }
    quint64 now = 0;
};
// Waits pump no events during a run.
class NoPump : public RsdPump {
  public:
    void processEvents() override {}
};
// Every box answers with its default (the warnings of a maximal profile).
class QuietPrompts : public Prompts {
  public:
    // Answers with defaultButton when it is non-zero. Otherwise it answers mrOk if the box offers
    // mbOK and mrYes if not. For example, buttons mbOK with default 0 give mrOk.
    int messageBox(const QString&, const QString&, MsgIcon, int buttons,
                   int defaultButton) override {
        if (defaultButton) return defaultButton;
        return (buttons & mbOK) ? mrOk : mrYes;
    }
};

// Field lookup by a Latin-1 name, so the table code below can pass plain string literals.
Field& F(Dataset& t, const char* name) {
    return t.fieldByName(QString::fromLatin1(name));
}

// Appends one record, gives it a fresh unique id and a record number, sets the listed values and
// posts it. It returns the id so that callers can point child records at it.
double add(Dataset& t, const QList<QPair<const char*, FieldValue>>& values) {
    const double id = GmnNextUniqueId();
    t.append();
    // Tables without REC_ENTRY_ID carry the id in NET_BK_ENTRY_ID; the nets table is located by
    // that field below. The values loop runs afterwards, so an explicit NET_BK_ENTRY_ID in values
    // overrides this id.
    if (t.hasField(QStringLiteral("REC_ENTRY_ID")))
        F(t, "REC_ENTRY_ID").setFloat(id);
    else
        F(t, "NET_BK_ENTRY_ID").setFloat(id);
    F(t, "REC_NUM_ID").setInteger(t.totalRecordCount() + 1);
    for (const auto& [name, v] : values) F(t, name).setValue(v);
    t.post();
    return id;
}

FieldValue B(const QByteArray& s) {
    return FieldValue::bytes(s);
}
FieldValue I(qint64 v) {
    return FieldValue::integer(v);
}

// The program's start-up of the profile model, a maximal Mobile "Kelo" profile and the
// simulated radio on a private scenario file.
struct Session {
    // Holds the data folder, tmp, radio.json and the journal. QTemporaryDir removes it when the
    // Session is destroyed.
    QTemporaryDir dir;
    NoWaitClock clock;
    NoPump pump;
    QuietPrompts prompts;
    // The prompts installed before this Session; the destructor puts them back.
    Prompts* previousPrompts = nullptr;
    QString scenario;
    // Record count of each list, filled at the end of buildProfile. session() reads the Control
    // and Keypad counts from it, because those come from the tables rather than from constants.
    std::map<int, int> records;  // by list id

    Session() {
        // XDG_DATA_HOME and TMPDIR point into dir, so the files of the run land inside the
        // temporary folder.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
        QDir().mkpath(dir.filePath(QStringLiteral("tmp")));
        qputenv("TMPDIR", QFile::encodeName(dir.filePath(QStringLiteral("tmp"))));
        GmnSetArguments({QStringLiteral("/loglevel=0")});
        GmnOpenLog();
        // The clock, pump and prompts are installed before any engine code runs, so that every
        // wait and message box of the operations uses them.
        RsdSetWaitClock(&clock);
        RsdSetWaitPump(&pump);
        previousPrompts = SetRuvoPrompts(&prompts);
        OptSetDefaults();
        RuvoOptions().SerialPort = 0;
        RuvoOptions().DefaultAdminPassword = QStringLiteral("1234");
        TGdbDBCommonServices::SetFolders(QFileInfo(QStringLiteral(RUVO_TEMPLATE_DB)).absolutePath(),
                                         TGdbDBCommonServices::MakePrivateFolder());
        TGdbDBCommonServices::OpenDatabase();
        GstCreateGlobalConstants();
        SyxBookDevice.fill(nullptr);
        SyxCurrentSysCfg = new TSyxCurrentSysCfg_cls;
        SyxCurrentSysCfg->SetSystemType(sstMobile);
        // The data limits object must exist before buildProfile calls LoadLimits.
        GlmBkDataLimits = new TGlmBkDataLimits_cls;
        SyxRadioType = new TSyxRadioType_cls;
        SyxRadioType->SetRadioType(QStringLiteral("Kelo"));
        SyxCurrentSysCfg->LoadDefaultAccessRights();
        Current3GNetworks = new T3GNetworks;
        // A load goes into the open profile, whose limits take a maximal profile.
        PrgMainWindowCallbacks().AdoptTransceiverType = [] { return true; };
        scenario = dir.filePath(QStringLiteral("radio.json"));
        QFile f(scenario);
        if (f.open(QIODevice::WriteOnly)) f.write(kScenario);
        f.close();
        // The scenario is loaded here with no faults; session() reloads it through setLatency
        // before each measurement.
        KlvReloadScenario(QFile::encodeName(scenario).constData());
        buildProfile();
    }
    ~Session() {
        PrgFreeRunObject();
        IFlCloseConnection();
        KlvReloadScenario(QFile::encodeName(dir.filePath(QStringLiteral("none.json"))).constData());
        SyxCurrentSysCfg->FreeDeviceConfigurations();
        TGdbDBCommonServices::CloseDatabase(false);
        // The globals are pointed away from this Session's clock, pump and prompts, which are
        // destroyed with it.
        SetRuvoPrompts(previousPrompts);
        RsdSetWaitClock(nullptr);
        RsdSetWaitPump(nullptr);
    }

    // Fills the work tables of the Program operation with a maximal profile. The Control List
    // items come first and LoadLimits follows them, so the limits are read after the new item
    // values are in place; only then are the lists filled.
    void buildProfile() {
        TPrgTablePreparation::PrepareTables(kPrgProgram);
        TSyxDeviceConfiguration_cls& rf = *SyxDeviceTable[sdsRF1];
        TSyxDeviceConfiguration_cls& jb = *SyxDeviceTable[sdsJB1];
        Dataset& control = *rf.workTables[kBookControl];
        // An item not found in the Control List is skipped without error.
        auto setItem = [&](int item, const QByteArray& value) {
            if (!control.locate(QStringLiteral("ITEM_ID"), {I(item)})) return;
            control.edit();
            F(control, "VALUE").setString(value);
            control.post();
        };
        setItem(2, QByteArray::number(kChannels));  // beyond the catalogue's range, for the measure
        for (int m = 200; m <= 209; ++m) setItem(m, "MESSAGE " + QByteArray::number(m));
        setItem(108, "ST1/USB,ST2/all");
        GlmBkDataLimits->LoadLimits();

        Dataset& channels = *rf.workTables[kBookChannel];
        QList<double> channelIds;
        // Channel i is labelled CHi with frequencies 2000+i. The ids are kept in order so that
        // network entries can refer to channels by index.
        for (int i = 1; i <= kChannels; ++i)
            channelIds << add(channels, {{"LABEL", B("CH" + QByteArray::number(i))},
                                         {"RX_FREQ", FieldValue::real(2000 + i)},
                                         {"TX_FREQ", FieldValue::real(2000 + i)},
                                         {"ALLOWED_MODES", I(3)}});
        Dataset& networks = *rf.workTables[kBookNetwork];
        Dataset& entries = *rf.workTables[kBookNetworkChannels];
        for (int n = 1; n <= kNetworks; ++n) {
            const double id = add(networks, {{"NETW_NAME", B("NET " + QByteArray::number(n))},
                                             {"CALL_SYSTEM", I(0)}});
            // Makes the new network the current record before its entries are added.
            networks.locate(QStringLiteral("REC_ENTRY_ID"), {FieldValue::real(id)});
            for (int e = 0; e < kEntriesPerNetwork; ++e) {
                // For n=1, e=0, c is 25, so the entry gets label CH26 and channelIds[25], the id
                // of CH26. The largest index is 20*25+24 = 524, below kChannels, so the modulo
                // never wraps with these constants.
                const int c = (n * kEntriesPerNetwork + e) % kChannels;
                add(entries, {{"NET_BK_ENTRY_ID", FieldValue::real(id)},
                              {"RF_LABEL", B("CH" + QByteArray::number(c + 1))},
                              {"CHAN_BK_ENTRY_ID", FieldValue::real(channelIds[c])},
                              {"SCAN_MODE", I(1)}});
            }
        }
        Dataset& links = *jb.workTables[kBookPhoneLink];
        for (int i = 1; i <= kPhoneLinks; ++i)
            add(links, {{"TELECOM_NAME", B("LINK " + QByteArray::number(i))},
                        {"TEL_CALL_ADDRESS", B(QByteArray::number(1000 + i))}});
        Dataset& addresses = *jb.workTables[kBookAddress];
        for (int i = 1; i <= kAddresses; ++i)
            add(addresses, {{"STATION_NAME", B("ST" + QByteArray::number(i))},
                            {"CALL_TYPE", I(1)},
                            {"CALL_ADDRESS", B(QByteArray::number(2000 + i))},
                            {"MESSAGE", B("HELLO " + QByteArray::number(i))}});
        Dataset& nets = *rf.workTables[kBookNet];
        Dataset& members = *rf.workTables[kBookNetMembers];
        for (int n = 1; n <= kNets; ++n) {
            const double id = add(nets, {{"NET_NAME", B("NETX" + QByteArray::number(n))},
                                         {"NET_ADDRESS", B(QByteArray::number(100 + n))},
                                         {"NETWORK_NAME", B("NET 1")},
                                         {"OUTGOING_CALLS", I(1)},
                                         {"INCOMING_CALLS", I(0)},
                                         {"LINK", I(1)},
                                         {"RESPONSE", I(0)},
                                         {"TUNE_TIME", I(5)},
                                         {"EXCHANGE_LQA", I(0)},
                                         {"SLOT_WIDTH", I(2)}});
            // Makes the new NET the current record before its members are added.
            nets.locate(QStringLiteral("NET_BK_ENTRY_ID"), {FieldValue::real(id)});
            for (int m = 1; m <= kMembersPerNet; ++m)
                add(members, {{"NTLIST_NAME", B("M" + QByteArray::number(n * 100 + m))},
                              {"NET_BK_ENTRY_ID", FieldValue::real(id)}});
        }
        // Prepared again now that the lists are filled.
        TPrgTablePreparation::PrepareTables(kPrgProgram);
        records = {{kBookControl, control.recordCount()},
                   {kBookChannel, kChannels},
                   {kBookNetwork, kNetworks},
                   {kBookPhoneLink, kPhoneLinks},
                   {kBookAddress, kAddresses},
                   {kBookKeypad, jb.workTables[kBookKeypad]->recordCount()},
                   {kBookNet, kNets},
                   {kBookNetworkChannels, kNetworks * kEntriesPerNetwork},
                   {kBookNetMembers, kNets * kMembersPerNet}};
    }

    // One operation as the main window and the list dialog run it.
    static bool run(int mode) {
        // The dialog model brackets the run with BeginAction and EndAction. Its Failed state is
        // the result.
        TPrgListDialogModel dialog(mode);
        PrgConnectAndIdentify(mode);
        // No progress object after connecting means the run cannot start, so it counts as a
        // failure before PrgRun.
        if (!PrgProgrammingProgress) return false;
        dialog.BeginAction();
        PrgRun(mode);
        dialog.EndAction();
        return !dialog.Failed();
    }

    // The scenario file with (or without) the latency rule, loaded again; the radio's
    // lists stay.
    void setLatency(int ms) {
        // The connection is closed and the scenario saved before the file is rewritten. Reloading
        // then starts from the saved state, with only the fault rule changed.
        IFlCloseConnection();
        KlvSaveScenario();
        QFile f(scenario);
        f.open(QIODevice::ReadOnly);
        QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
        f.close();
        QJsonArray faults;
        // A single rule for every call ("*"). At ms 0 the array stays empty, which removes a rule
        // left by an earlier call.
        if (ms > 0)
            faults.append(QJsonObject{{QStringLiteral("call"), QStringLiteral("*")},
                                      {QStringLiteral("latencyMs"), ms}});
        root.insert(QStringLiteral("faults"), faults);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(QJsonDocument(root).toJson());
        f.close();
        KlvReloadScenario(QFile::encodeName(scenario).constData());
    }
};

// The list a journal line's object address belongs to.
const char* listOfAddress(quint32 address) {
    // Only the low 12 bits choose the list: 0x00200009 & 0xFFF is 9, which is Channel. Any value
    // not listed counts as link and devices.
    switch (address & 0xFFF) {
        case 24:
        case 21:
        case 30:
            return "Control";
        case 9:
            return "Channel";
        case 10:
            return "Network";
        case 28:
            return "Phone Link";
        case 26:
            return "Address";
        case 17:
        case 0x13:
            return "Keypad";
        case 34:
            return "NET";
        case 8:
            return "Mode";
        default:
            return "link and devices";
    }
}

// total counts every journal line; byList splits the same lines by list name.
struct CallCount {
    int total = 0;
    std::map<std::string, int> byList;
};

// A missing journal gives all zeros. Each non-empty line counts as one call. Up to 10 characters
// after the first '(' are read as "0x" plus 8 hex digits; for example, (0x00200009, ...) counts
// for Channel. Text without "0x", or that does not parse as hex, such as 0x1F followed by a comma,
// counts for link and devices.
CallCount countCalls(const QString& journalPath) {
    CallCount c;
    QFile f(journalPath);
    if (!f.open(QIODevice::ReadOnly)) return c;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.isEmpty()) continue;
        ++c.total;
        const int open = line.indexOf('(');
        const QByteArray arg = line.mid(open + 1, 10);
        bool ok = false;
        const quint32 address = arg.startsWith("0x") ? arg.mid(2).toUInt(&ok, 16) : 0;
        c.byList[ok ? listOfAddress(address) : "link and devices"]++;
    }
    return c;
}

// Indexed by mode, as in main's heading: 0 Program, 1 Load, 2 Compare.
const char* kModeName[3] = {"Program", "Load", "Compare"};

// Call counts per mode, filled once in session() and used by every BM_Engine run.
std::map<int, CallCount> gCalls;
// Stays 0 when the latency is 0; BM_Engine then leaves out run/measured.
double gMeasuredCallSeconds = 0;
// Built on first use by the first benchmark and reset at the end of main, so the Session
// destructor runs before the program returns.
std::unique_ptr<Session> gSession;

Session& session() {
    if (!gSession) {
        gSession = std::make_unique<Session>();
        // The calls of each operation, counted without latency.
        const QString journal = gSession->dir.filePath(QStringLiteral("journal.txt"));
        // Program, Load and Compare run one after another on the same simulated radio, so each
        // pass sees the radio as the previous pass left it.
        for (int mode : {kPrgProgram, kPrgLoad, kPrgCompare}) {
            // KELVANE_JOURNAL is set before setLatency reloads the scenario, and unset after
            // counting, so only this pass's calls land in a fresh journal.
            QFile::remove(journal);
            qputenv("KELVANE_JOURNAL", QFile::encodeName(journal));
            gSession->setLatency(0);
            if (!Session::run(mode))
                std::fprintf(stderr, "%s failed while counting\n", kModeName[mode]);
            IFlCloseConnection();
            KlvSaveScenario();
            gCalls[mode] = countCalls(journal);
            qunsetenv("KELVANE_JOURNAL");
        }
        // Reloaded once more without KELVANE_JOURNAL set.
        gSession->setLatency(0);
        const std::map<std::string, int> recordsOf = {{"Control", gSession->records[kBookControl]},
                                                      {"Channel", kChannels},
                                                      {"Network", kNetworks},
                                                      {"Phone Link", kPhoneLinks},
                                                      {"Address", kAddresses},
                                                      {"Keypad", gSession->records[kBookKeypad]},
                                                      {"NET", kNets},
                                                      {"Mode", 15}};
        std::printf(
            "Library calls per record (network entries and NET members ride on their list's "
            "records)\n");
        std::printf("%-18s %8s %12s %12s %12s\n", "list", "records", "program", "load", "compare");
        for (const auto& [list, n] : recordsOf) {
            std::printf("%-18s %8d", list.c_str(), n);
            for (int mode : {kPrgProgram, kPrgLoad, kPrgCompare}) {
                const int calls = gCalls[mode].byList[list];
                // Calls and calls per record; for example, 4000 calls over 2000 channels print
                // 2.00. A list with 0 records prints 0.00 instead of dividing by zero.
                std::printf(" %5d %6.2f", calls, n ? static_cast<double>(calls) / n : 0.0);
            }
            std::printf("\n");
        }
        std::printf("%-18s %8s", "link and devices", "");
        for (int mode : {kPrgProgram, kPrgLoad, kPrgCompare})
            std::printf(" %5d %6s", gCalls[mode].byList["link and devices"], "");
        std::printf("\n%-18s %8s", "all calls", "");
        for (int mode : {kPrgProgram, kPrgLoad, kPrgCompare})
            std::printf(" %5d %6s", gCalls[mode].total, "");
        std::printf("\n\n");
        std::fflush(stdout);
        // From here on every library call carries the chosen latency.
        gSession->setLatency(gLatencyMs);
        // What one call costs on this machine with the latency: the simulated radio sleeps,
        // and a sleep lasts a little longer than asked.
        if (gLatencyMs > 0) {
            IFlCreateLink(0);
            QElapsedTimer timer;
            timer.start();
            constexpr int kProbes = 400;
            // The average length of 400 calls: 2.1 s in all gives 5.25 ms, printed as 5.0 % above
            // 5 ms.
            for (int i = 0; i < kProbes; ++i) IFlIsConnectedToHCB();
            gMeasuredCallSeconds = timer.nsecsElapsed() / 1e9 / kProbes;
            IFlCloseConnection();
            std::printf(
                "One library call with the latency takes %.3f ms here (%.1f %% above %d ms)\n\n",
                gMeasuredCallSeconds * 1000, (gMeasuredCallSeconds * 1000 / gLatencyMs - 1) * 100,
                gLatencyMs);
            std::fflush(stdout);
        }
    }
    return *gSession;
}

void BM_Engine(benchmark::State& state) {
    // The benchmark argument is the mode.
    const int mode = static_cast<int>(state.range(0));
    Session& s = session();
    for (auto _ : state) {
        // rusage is taken around the run to split processor time into user and system parts.
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        QElapsedTimer timer;
        timer.start();
        const bool ok = Session::run(mode);
        const double seconds = timer.nsecsElapsed() / 1e9;
        getrusage(RUSAGE_SELF, &after);
        auto since = [](const timeval& a, const timeval& b) {
            return (b.tv_sec - a.tv_sec) + (b.tv_usec - a.tv_usec) / 1e6;
        };
        // The program's own work (user time) and the system's, mostly the sleeps.
        state.counters["user_s"] = since(before.ru_utime, after.ru_utime);
        state.counters["sys_s"] = since(before.ru_stime, after.ru_stime);
        // A failed run is marked, but its counters are still recorded.
        if (!ok) state.SkipWithError("the operation failed");
        // Manual time: the wall time of the whole operation becomes the iteration's time.
        state.SetIterationTime(seconds);
        // Pure link time is the call count times the latency. For example, 10,000 calls at 5 ms
        // give 50 s; a 52 s run then gives run/link 1.04.
        const double link = gCalls[mode].total * gLatencyMs / 1000.0;
        state.counters["calls"] = gCalls[mode].total;
        state.counters["link_s"] = link;
        state.counters["run_s"] = seconds;
        if (link > 0) state.counters["run/link"] = seconds / link;
        // Against the calls as long as they really took: the engine's own share.
        if (gMeasuredCallSeconds > 0)
            state.counters["run/measured"] = seconds / (gCalls[mode].total * gMeasuredCallSeconds);
    }
    (void)s;
}
// One iteration per mode, since a single run already takes seconds to minutes at 5 ms a call.
BENCHMARK(BM_Engine)
    ->Arg(kPrgProgram)
    ->Arg(kPrgLoad)
    ->Arg(kPrgCompare)
    ->ArgName("mode")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    // Every argument but --latency_ms=N is kept, in order, for benchmark::Initialize.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        // mid(13) is the text after the 13-character prefix. Text that is not a number gives 0,
        // and a negative value is raised to 0.
        if (a.startsWith("--latency_ms="))
            gLatencyMs = std::max(0, a.mid(13).toInt());
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    std::printf("Latency per library call: %d ms; modes 0 Program, 1 Load, 2 Compare\n",
                gLatencyMs);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Destroys the Session while the globals it restores still exist.
    gSession.reset();
    return 0;
}
