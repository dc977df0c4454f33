// The "User Profile Report" of a maximal profile (bench/maximal_profile.h), every list
// ticked: built from the work tables and laid out into pages without a printer, and
// written as a PDF file.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QPrinter>

#include "maximal_profile.h"
#include "report/report_model.h"
#include "report/report_run.h"
#include "report/ui/report_printer.h"

namespace {

// Every list of every device takes part, as with every box of the Print dialog ticked.
void selectEveryList() {
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (SyxDeviceTable[slot]) SyxDeviceTable[slot]->process.fill(1);
}

void BM_LayOutMaximalReport(benchmark::State& state) {
    BenchProfileSession s;
    FillMaximalProfile(1, prgPrint);
    selectEveryList();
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
    BenchProfileSession s;
    FillMaximalProfile(1, prgPrint);
    selectEveryList();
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
