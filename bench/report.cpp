// The "User Profile Report" of a maximal profile (2,000 channels, 20 networks with 100
// channel-list entries each, 20 NETs of 20 members, 30 phone links, 500 addresses, the
// full Control List, the default keys and modes), every list ticked: built from the work
// tables and laid out into pages without a printer, and written as a PDF file.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>

#include "editors/table_preparation.h"
#include "profile/constants.h"
#include "profile/data_limits.h"
#include "profile/db_services.h"
#include "profile/settings.h"
#include "profile/system_model.h"
#include "profile/utilities.h"
#include "report/report_model.h"
#include "report/report_run.h"
#include "report/ui/report_printer.h"

namespace {

struct Session {
    QTemporaryDir dir;
    Session() {
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
        qputenv("TMPDIR", QFile::encodeName(dir.path()));
        OptSetDefaults();
        TGdbDBCommonServices::SetFolders(QFileInfo(QStringLiteral(RUVO_TEMPLATE_DB)).absolutePath(),
                                         TGdbDBCommonServices::MakePrivateFolder());
        TGdbDBCommonServices::OpenDatabase();
        GstCreateGlobalConstants();
        SyxCurrentSysCfg = new TSyxCurrentSysCfg_cls;
        GlmBkDataLimits = new TGlmBkDataLimits_cls;
        SyxRadioType = new TSyxRadioType_cls;
        SyxCurrentSysCfg->SetSystemType(sstMobile);
        SyxRadioType->SetRadioType(QStringLiteral("Kelox"));
        SyxCurrentSysCfg->LoadDefaultAccessRights();
        for (int slot = 0; slot < kSlotCount; ++slot)
            if (SyxDeviceTable[slot]) SyxDeviceTable[slot]->process.fill(1);
    }
    ~Session() {
        SyxCurrentSysCfg->FreeDeviceConfigurations();
        TGdbDBCommonServices::CloseDatabase(false);
        GstFreeGlobalConstants();
    }
};

Dataset& T(int slot, int list) {
    return *SyxDeviceTable[slot]->workTables[list];
}

void add(Dataset& t, const QList<QPair<const char*, FieldValue>>& values) {
    t.append();
    t.fieldByName(QStringLiteral("REC_NUM_ID")).setInteger(t.recordCount());
    for (const auto& [name, v] : values) t.fieldByName(QString::fromLatin1(name)).setValue(v);
    t.post();
}

FieldValue B(const QByteArray& s) {
    return FieldValue::bytes(s);
}
FieldValue N(double v) {
    return FieldValue::real(v);
}

void fillMaximalProfile() {
    TPrgTablePreparation::PrepareTables(prgPrint);
    Dataset& ch = T(sdsRF1, kBookChannel);
    ch.disableControls();
    for (int i = 0; i < 2000; ++i)
        add(ch, {{"LABEL", B("CH" + QByteArray::number(i))},
                 {"REC_ENTRY_ID", N(GmnNextUniqueId())},
                 {"RX_FREQ", N(2000 + i + 0.5)},
                 {"TX_FREQ", N(2000 + i)},
                 {"ALLOWED_MODES", FieldValue::integer(3)},
                 {"ALLOWED_MODES_NAME", B("USB/LSB")}});
    ch.enableControls();
    Dataset& nets = T(sdsRF1, kBookNetwork);
    Dataset& list = T(sdsRF1, kBookNetworkChannels);
    for (int n = 0; n < 20; ++n) {
        add(nets, {{"NETW_NAME", B("NET" + QByteArray::number(n))},
                   {"REC_ENTRY_ID", N(GmnNextUniqueId())},
                   {"CALL_SYSTEM", FieldValue::integer(0)}});
        for (int e = 0; e < 100; ++e)
            add(list, {{"RF_LABEL", B("CH" + QByteArray::number(e))},
                       {"REC_ENTRY_ID", N(GmnNextUniqueId())},
                       {"SCAN_MODE", FieldValue::integer(1)},
                       {"SCAN_MODE_NAME", B("USB")}});
    }
    Dataset& netList = T(sdsRF1, kBookNet);
    Dataset& members = T(sdsRF1, kBookNetMembers);
    for (int n = 0; n < 20; ++n) {
        add(netList, {{"NET_NAME", B("N" + QByteArray::number(n))},
                      {"NET_BK_ENTRY_ID", N(GmnNextUniqueId())},
                      {"NET_ADDRESS", B(QByteArray::number(100 + n))}});
        for (int m = 0; m < 20; ++m)
            add(members, {{"NTLIST_NAME", B("M" + QByteArray::number(m))},
                          {"REC_ENTRY_ID", N(GmnNextUniqueId())}});
    }
    Dataset& links = T(sdsJB1, kBookPhoneLink);
    for (int i = 0; i < 30; ++i)
        add(links, {{"TELECOM_NAME", B("PL" + QByteArray::number(i))},
                    {"REC_ENTRY_ID", N(GmnNextUniqueId())},
                    {"TEL_CALL_ADDRESS", B("555" + QByteArray::number(i))},
                    {"RF_TEL_NETW_NAME", B("NET0")}});
    Dataset& addr = T(sdsJB1, kBookAddress);
    for (int i = 0; i < 500; ++i)
        add(addr, {{"STATION_NAME", B("ST" + QByteArray::number(i))},
                   {"REC_ENTRY_ID", N(GmnNextUniqueId())},
                   {"CALL_TYPE", FieldValue::integer(0)},
                   {"MESSAGE", B("Position report of the station, sent at every change")},
                   {"CALL_ADDRESS", B(QByteArray::number(1000 + i))},
                   {"RF_ADR_NETW_NAME", B("NET1")}});
}

void BM_LayOutMaximalReport(benchmark::State& state) {
    Session s;
    fillMaximalProfile();
    QPrinter printer(QPrinter::HighResolution);
    int pages = 0, rows = 0;
    for (auto _ : state) {
        QprWithPreparedTables([&] {
            const TQprReport report = TQprReportBuilder::Build(QString());
            const TQprReportPaginator paginator(report, QprPageSize(printer));
            pages = paginator.PageCount();
            rows = report.progressTotal();
        });
    }
    state.counters["pages"] = pages;
    state.counters["gauge_steps"] = rows;
}

void BM_WriteMaximalReportAsPdf(benchmark::State& state) {
    Session s;
    fillMaximalProfile();
    const QString file = s.dir.filePath(QStringLiteral("report.pdf"));
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        QprPrintReportOn(printer);
    }
    state.counters["pdf_kB"] = QFileInfo(file).size() / 1024.0;
}

}  // namespace

BENCHMARK(BM_LayOutMaximalReport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteMaximalReportAsPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
