// The list grid with a large list: 2,000 channel rows shown in a window (offscreen
// unless a platform is chosen), scrolled from the top to the bottom a page at a time as
// a user does with Page Down, or with the scroll bar; one cell edited and posted; and
// a list filled while the grid shows it. Targets: the scroll under 150 ms, offscreen and
// under Xvfb (QT_QPA_PLATFORM=xcb xvfb-run -a build/bench/bench_grid); a cell edited and
// posted, as a typed key is, under 5 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>

#include "editors/ui/cell_editors.h"
#include "editors/ui/data_grid.h"
#include "profile/dataset.h"

namespace {

// fill() and the grid's grey-out rule reach these fields by position, so their order matters: 0 is
// LABEL, 1 REC_NUM_ID, 4 TX_FREQ, 5 RX_FREQ and 6 ALLOWED_MODES_NAME. Reordering the list changes
// which values those calls write and read.
QList<FieldDef> channelFields() {
    return {FieldDef::make(QStringLiteral("LABEL"), FieldType::ftString, 20),
            FieldDef::make(QStringLiteral("REC_NUM_ID"), FieldType::ftInteger),
            FieldDef::make(QStringLiteral("REC_ENTRY_ID"), FieldType::ftDateTime),
            FieldDef::make(QStringLiteral("SYS_REC"), FieldType::ftBytes, 2),
            FieldDef::make(QStringLiteral("TX_FREQ"), FieldType::ftFloat),
            FieldDef::make(QStringLiteral("RX_FREQ"), FieldType::ftFloat),
            FieldDef::make(QStringLiteral("ALLOWED_MODES_NAME"), FieldType::ftString, 120),
            FieldDef::make(QStringLiteral("ALLOWED_MODES"), FieldType::ftInteger)};
}

// A channel table and a grid over it as the Channel List shows it.
struct GridFixture {
    // Members are destroyed in reverse order: grid first, then table, then db, then the temporary
    // directory that holds work.db. The grid is therefore gone before the Dataset it shows, and
    // the Dataset before its Database.
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    std::unique_ptr<Dataset> table;
    std::unique_ptr<DataGrid> grid;
    int serial = 0;

    GridFixture() {
        db = Database::open(dir.filePath(QStringLiteral("work.db")), false);
        grid = std::make_unique<DataGrid>();
        grid->setColumns({
            GridColumn(QStringLiteral("LABEL"), QStringLiteral("Channel Name")),
            GridColumn(QStringLiteral("TX_FREQ"), QStringLiteral("Tx [kHz]"))
                .setFormats(QStringLiteral("##,###.000"), QStringLiteral("#####.000"))
                .setEditor(new MaskedCellEditor(QStringLiteral("####[#][.][#][#][#]"))),
            GridColumn(QStringLiteral("RX_FREQ"), QStringLiteral("Rx [kHz]"))
                .setFormats(QStringLiteral("##,###.000"), QStringLiteral("#####.000"))
                .setEditor(new MaskedCellEditor(QStringLiteral("###[#][#][.][#][#][#]"))),
            GridColumn(QStringLiteral("ALLOWED_MODES_NAME"), QStringLiteral("Allowed Modes"))
                .setEditor(new DialogCellEditor([](DataGrid&, int, int) {})),
        });
        // Grid column 2 is RX_FREQ. Its cell is greyed on rows whose RX_FREQ (field 5) is null,
        // and fill() leaves it null where i is a multiple of 3, e.g. rows 0, 3 and 6. The rule
        // reads whichever table the fixture currently holds through this.
        grid->greyOutRule = [this](int row, int column) {
            return column == 2 && table->rowValue(row, 5).isNull();
        };
        // The grid is shown at 900 by 600 so that page steps, scrolling and repaints work on a
        // real window size.
        grid->resize(900, 600);
        grid->show();
    }
    // Each call makes a new table under a new name (temp1.db, temp2.db, ...). The grid is detached
    // and the old Dataset released before the new one is made, so the grid never points at a
    // destroyed Dataset. REC_NUM_ID is made the active index, so rows show in the order fill()
    // numbers them.
    void newTable() {
        grid->setDataset(nullptr);
        table.reset();
        const QString name = QStringLiteral("temp%1.db").arg(++serial);
        db->createTable(name, channelFields());
        table = std::make_unique<Dataset>(*db, name);
        table->open();
        table->addIndex(QString(), QStringLiteral("LABEL"), ixPrimary);
        table->addIndex(QStringLiteral("REC_NUM_ID"), QStringLiteral("REC_NUM_ID"));
        table->setIndexName(QStringLiteral("REC_NUM_ID"));
    }
    // Row i gets label CH(10000+i), REC_NUM_ID i+1 and TX_FREQ 2000+i*7.25. For i=4 that is
    // CH10004, 5 and 2029.0. RX_FREQ gets the same value only when i%3 is nonzero.
    void fill(int rows) {
        for (int i = 0; i < rows; ++i) {
            table->append();
            table->field(0).setString("CH" + QByteArray::number(10000 + i));
            table->field(1).setInteger(i + 1);
            table->field(4).setFloat(2000 + i * 7.25);
            if (i % 3) table->field(5).setFloat(2000 + i * 7.25);
            table->field(6).setString("USB/LSB");
            table->post();
        }
    }
    // The table is filled with controls disabled, before the grid is attached. BM_GridFollowsAFill
    // times the same fill with the grid attached. Processing events here keeps the first layout
    // and paint out of the timed loops.
    void showFilled(int rows) {
        newTable();
        table->disableControls();
        fill(rows);
        table->enableControls();
        grid->setDataset(table.get());
        table->first();
        QApplication::processEvents();
    }
};

// Each pass starts untimed at cell (0,0) with a fresh paint. It then sends Page Down until the
// current row is the model's last row (rowCount-1).
void BM_GridPageDownTopToBottom(benchmark::State& state) {
    GridFixture f;
    f.showFilled(static_cast<int>(state.range(0)));
    int pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.grid->setCurrentCell(0, 0);
        f.grid->viewport()->repaint();
        state.ResumeTiming();
        while (f.grid->currentRow() + 1 < f.grid->model()->rowCount()) {
            QKeyEvent page(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
            QApplication::sendEvent(f.grid.get(), &page);
            // The window is painted as the event loop paints it after each key.
            QApplication::processEvents();
            ++pages;
        }
    }
    // kAvgIterations divides the total by the iteration count, so the counter shows the pages in
    // one top-to-bottom pass.
    state.counters["pages"] = benchmark::Counter(pages, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GridPageDownTopToBottom)->Arg(2000)->Unit(benchmark::kMillisecond);

// Steps the scroll bar a page at a time from its minimum and repaints directly, with no event
// processing. The last value set is the last step not above the maximum: with a maximum of 100 and
// a page step of 30, it stops at 90. The return to the top is untimed.
void BM_GridScrollBarTopToBottom(benchmark::State& state) {
    GridFixture f;
    f.showFilled(static_cast<int>(state.range(0)));
    QScrollBar* bar = f.grid->verticalScrollBar();
    for (auto _ : state) {
        for (int v = bar->minimum(); v <= bar->maximum(); v += bar->pageStep()) {
            bar->setValue(v);
            f.grid->viewport()->repaint();
        }
        state.PauseTiming();
        bar->setValue(0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridScrollBarTopToBottom)->Arg(2000)->Unit(benchmark::kMillisecond);

// n=0 edits row 0 with 3001 and n=1 edits row 37 with 3002, so consecutive posts hit rows 37
// apart. Column 1 is TX_FREQ. The value is written through the model and then posted, as a typed
// key would be.
void BM_GridEditAndPostOneCell(benchmark::State& state) {
    GridFixture f;
    f.showFilled(static_cast<int>(state.range(0)));
    int n = 0;
    for (auto _ : state) {
        const int row = (n * 37) % 2000;
        f.grid->setCurrentCell(row, 1);
        f.grid->gridModel()->writeCell(row, 1, QString::number(3000 + (++n % 5000)));
        f.grid->postPending();
        f.grid->viewport()->repaint();
    }
}
BENCHMARK(BM_GridEditAndPostOneCell)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The new empty table is attached untimed. The timed part is the fill while the grid shows the
// table, plus the events queued during it.
void BM_GridFollowsAFill(benchmark::State& state) {
    GridFixture f;
    for (auto _ : state) {
        state.PauseTiming();
        f.newTable();
        f.grid->setDataset(f.table.get());
        state.ResumeTiming();
        f.fill(static_cast<int>(state.range(0)));
        QApplication::processEvents();
    }
}
BENCHMARK(BM_GridFollowsAFill)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

// The platform must be set before QApplication is constructed. Qt is given an argument count of 1
// so that benchmark flags reach benchmark::Initialize untouched. Unrecognised flags make the
// program exit with 1.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
