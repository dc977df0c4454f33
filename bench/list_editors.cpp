// Timing of the Phone Link, Address, NET and Keypad List windows inside the program
// (offscreen unless a platform is chosen), each opened through its View command with its
// list at the maximum: 500 addresses, 30 phone links, 20 NETs of 20 members each, and
// every key of the keypad with all its custom-key cells filled. Target: each window made,
// filled and shown under 150 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMdiSubWindow>

#include "editors/address_list_services.h"
#include "editors/net_list_services.h"
#include "editors/ui/data_grid.h"
#include "editors/ui/main_window_access.h"
#include "profile/data_limits.h"
#include "profile/dataset.h"
#include "profile/db_services.h"
#include "profile/system_model.h"
#include "program_bench.h"

namespace {

// Set in main before any benchmark runs; every benchmark and closeEditor dereference it.
TQuorvMain_Form* gMain = nullptr;

// numbered("Link ", 3) gives "Link 3".
QByteArray numbered(const char* prefix, int n) {
    return QByteArray(prefix) + QByteArray::number(n);
}

// Fills the address slot's tables with 30 phone links and 500 addresses. Odd i gets CALL_TYPE 0
// and an empty link. Even i gets CALL_TYPE 6 and link "Link (i%30+1)", which lies in 1..30, so it
// names an existing link: i=2 gives Link 3. It then adds 20 NETs with 20 members each. Members
// join their NET through NET_BK_ENTRY_ID 5000+n, and their REC_ENTRY_ID 6000+n*100+m stays
// distinct because m is below 100: n=3, m=7 gives 6307.
void fillLists() {
    const int addressSlot = SyxDeviceSlotOf(kBookAddress);
    TAdbAddressBookServices::AdbReloadDeviceTables(addressSlot);
    Dataset& addresses = *SyxDeviceTable[addressSlot]->workTables[kBookAddress];
    Dataset& links = *SyxDeviceTable[addressSlot]->workTables[kBookPhoneLink];
    for (int i = 1; i <= 30; ++i)
        links.appendRecord(
            {{QStringLiteral("TELECOM_NAME"), FieldValue::bytes(numbered("Link ", i))},
             {QStringLiteral("REC_NUM_ID"), FieldValue::integer(i)},
             {QStringLiteral("TEL_CALL_ADDRESS"), FieldValue::bytes("0123")},
             {QStringLiteral("REC_ENTRY_ID"), FieldValue::real(i)}});
    for (int i = 1; i <= 500; ++i)
        addresses.appendRecord(
            {{QStringLiteral("STATION_NAME"), FieldValue::bytes(numbered("Station ", i))},
             {QStringLiteral("REC_NUM_ID"), FieldValue::integer(i)},
             {QStringLiteral("REC_ENTRY_ID"), FieldValue::real(1000 + i)},
             {QStringLiteral("CALL_TYPE"), FieldValue::integer(i % 2 ? 0 : 6)},
             {QStringLiteral("CALL_ADDRESS"), FieldValue::bytes(QByteArray::number(1000 + i))},
             {QStringLiteral("RF_ADR_TELECOM_NAME"),
              i % 2 ? FieldValue() : FieldValue::bytes(numbered("Link ", i % 30 + 1))}});
    Dataset* nets = nullptr;
    Dataset* members = nullptr;
    TfmNetBookServices::OpenNetTables(SyxDeviceSlotOf(kBookNet), nets, members);
    for (int n = 1; n <= 20; ++n) {
        nets->appendRecord({{QStringLiteral("NET_NAME"), FieldValue::bytes(numbered("Net ", n))},
                            {QStringLiteral("REC_NUM_ID"), FieldValue::integer(n)},
                            {QStringLiteral("NET_BK_ENTRY_ID"), FieldValue::real(5000 + n)},
                            {QStringLiteral("NET_ADDRESS"), FieldValue::bytes("100")}});
        for (int m = 1; m <= 20; ++m)
            members->appendRecord(
                {{QStringLiteral("NTLIST_NAME"), FieldValue::bytes(numbered("M", m))},
                 {QStringLiteral("REC_NUM_ID"), FieldValue::integer(m)},
                 {QStringLiteral("REC_ENTRY_ID"), FieldValue::real(6000 + n * 100 + m)},
                 {QStringLiteral("NET_BK_ENTRY_ID"), FieldValue::real(5000 + n)}});
    }
}

// Every custom-key cell of every key holds a custom key (once the Keypad List exists).
void fillKeypad() {
    // Returns without change if the keypad configuration, either table or any custom key is
    // missing. The first custom key's name is written into fields CUSTOM_KEY_NAM1 to
    // CUSTOM_KEY_NAM10 of each key, skipping absent fields.
    TSyxDeviceConfiguration_cls* cfg = SyxBookDevice[kBookKeypad];
    Dataset* keys = cfg ? cfg->workTables[kBookKeypad] : nullptr;
    Dataset* custom = cfg ? cfg->workTables[kBookCustomKeys] : nullptr;
    if (!keys || !custom || custom->isEmpty()) return;
    custom->first();
    const QByteArray name = custom->fieldByName(QStringLiteral("CUST_KEY_NAME")).asString();
    // The table's event handlers are cleared for the edit-and-post loop and the saved set is put
    // back afterwards.
    const DatasetEventSet saved = keys->events;
    keys->events = DatasetEventSet{};
    for (keys->first(); !keys->eof(); keys->next()) {
        keys->edit();
        for (int c = 1; c <= 10; ++c)
            if (Field* f = keys->findField(QStringLiteral("CUSTOM_KEY_NAM%1").arg(c)))
                f->setString(name);
        keys->post();
    }
    keys->events = saved;
}

// Closes the MDI sub-window that holds the editor, then runs deferred deletes, so the next
// ShowEditor builds a new window. Does nothing if no window of that kind is open.
void closeEditor(TRuvoEditorKind kind) {
    TRuvoEditorForm* editor = gMain->Editor(kind);
    if (!editor) return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(editor->parentWidget())) sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Only ShowEditor and the events it queues are timed; the close before each pass is paused. A
// missing window marks the run as an error.
void openBench(benchmark::State& state, TRuvoEditorKind kind) {
    for (auto _ : state) {
        state.PauseTiming();
        closeEditor(kind);
        state.ResumeTiming();
        gMain->ShowEditor(kind);
        QCoreApplication::processEvents();
        if (!gMain->Editor(kind)) state.SkipWithError("no window");
    }
    // The rows of the window's (first) grid, to show the list was at its maximum.
    if (TRuvoEditorForm* editor = gMain->Editor(kind))
        if (auto* grid = editor->findChild<DataGrid*>())
            state.counters["rows"] = grid->model()->rowCount();
    // Leaves no window of this kind open for the next benchmark.
    closeEditor(kind);
}

void BM_OpenAddressList(benchmark::State& state) {
    openBench(state, ekAddresses);
}
void BM_OpenPhoneLinkList(benchmark::State& state) {
    openBench(state, ekPhoneLinks);
}
void BM_OpenNetList(benchmark::State& state) {
    openBench(state, ekNets);
}
void BM_OpenKeypadList(benchmark::State& state) {
    openBench(state, ekKeypad);
}

// Each window is timed in real time over a fixed 20 openings.
BENCHMARK(BM_OpenAddressList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_OpenPhoneLinkList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_OpenNetList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_OpenKeypadList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

// BenchHome is set up before QApplication and the program start. If no main window results, the
// program exits with 1. The Keypad List is opened once before fillKeypad, which needs its tables,
// and then closed, so each benchmark builds its window from the filled lists.
int main(int argc, char** argv) {
    BenchHome home("[Transceiver]\r\nPromptForTransceiverType=0\r\nDefaultTransceiverType=1\r\n");
    QApplication app(argc, argv);
    BenchProgram started;
    if (!started.main()) return 1;
    gMain = started.main();
    gMain->show();
    fillLists();
    gMain->ShowEditor(ekKeypad);
    QCoreApplication::processEvents();
    fillKeypad();
    closeEditor(ekKeypad);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
