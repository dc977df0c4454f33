// The list tables under a profile-sized load: filling a work table with channel rows,
// walking it in index order, filtering it and deleting it by profile id.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "profile/dataset.h"

namespace {

// A channel table with 12 fields. fill() sets only 7 of them and leaves the rest empty.
QList<FieldDef> channelFields() {
    return {FieldDef::make(QStringLiteral("LABEL"), FieldType::ftString, 20),
            FieldDef::make(QStringLiteral("RX_FREQ"), FieldType::ftFloat),
            FieldDef::make(QStringLiteral("TX_FREQ"), FieldType::ftFloat),
            FieldDef::make(QStringLiteral("ALLOWED_MODES"), FieldType::ftInteger),
            FieldDef::make(QStringLiteral("ALLOWED_MODES_NAME"), FieldType::ftString, 40),
            FieldDef::make(QStringLiteral("REC_NUM_ID"), FieldType::ftInteger),
            FieldDef::make(QStringLiteral("REC_ENTRY_ID"), FieldType::ftDateTime),
            FieldDef::make(QStringLiteral("SYS_PROFILE_ID"), FieldType::ftSmallint),
            FieldDef::make(QStringLiteral("DEV_PROFILE_ID"), FieldType::ftInteger),
            FieldDef::make(QStringLiteral("SYS_REC"), FieldType::ftBytes, 2),
            FieldDef::make(QStringLiteral("REC_CMPR_RSLT"), FieldType::ftString, 4),
            FieldDef::make(QStringLiteral("RADIO_TYPE"), FieldType::ftString, 6)};
}

// fill() and the benchmarks reach fields by name, so the field order here does not matter to them.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    std::unique_ptr<Dataset> table;
    int serial = 0;

    Fixture() {
        db = Database::open(dir.filePath(QStringLiteral("work.db")), false);
        reset();
    }
    // Releases the old Dataset and makes a new table under a new name (temp1.db, temp2.db, ...).
    // Each table gets three indexes, and REC_NUM_ID is made the active one.
    void reset() {
        table.reset();
        const QString name = QStringLiteral("temp%1.db").arg(++serial);
        db->createTable(name, channelFields());
        table = std::make_unique<Dataset>(*db, name);
        table->open();
        table->addIndex(QString(), QStringLiteral("LABEL"), ixPrimary);
        table->addIndex(QStringLiteral("REC_NUM_ID"), QStringLiteral("REC_NUM_ID"));
        table->addIndex(QStringLiteral("REC_ENTRY_ID"), QStringLiteral("REC_ENTRY_ID"));
        table->setIndexName(QStringLiteral("REC_NUM_ID"));
    }
    // Rows of two device profiles; numbered backwards so that the index has work to do.
    void fill(int rows) {
        Field& label = table->fieldByName(QStringLiteral("LABEL"));
        Field& rx = table->fieldByName(QStringLiteral("RX_FREQ"));
        Field& tx = table->fieldByName(QStringLiteral("TX_FREQ"));
        Field& modes = table->fieldByName(QStringLiteral("ALLOWED_MODES"));
        Field& num = table->fieldByName(QStringLiteral("REC_NUM_ID"));
        Field& id = table->fieldByName(QStringLiteral("REC_ENTRY_ID"));
        Field& dev = table->fieldByName(QStringLiteral("DEV_PROFILE_ID"));
        // With rows=2000, row 0 gets REC_NUM_ID 2000 and the last row gets 1. DEV_PROFILE_ID
        // alternates between 20 and 21, so each profile holds half the rows. The field references
        // taken above are reused for every appended row.
        for (int i = 0; i < rows; ++i) {
            table->append();
            label.setString("CH" + QByteArray::number(i));
            rx.setFloat(2000 + i * 0.5);
            tx.setFloat(2000 + i * 0.5);
            modes.setInteger(3);
            num.setInteger(rows - i);
            id.setFloat(i * 0.00001);
            dev.setInteger(20 + (i % 2));
            table->post();
        }
    }
};

// Only the fill is timed; the new empty table is made untimed. SetComplexityN with Complexity()
// fits the growth across the 2000 and 4000 row runs.
void BM_Fill(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
        f.fill(static_cast<int>(state.range(0)));
    }
    state.SetComplexityN(state.range(0));
}

// The walk follows the REC_NUM_ID index, which reverses the order of insertion. The sum keeps the
// reads from being optimised away.
void BM_WalkInIndexOrder(benchmark::State& state) {
    Fixture f;
    f.fill(static_cast<int>(state.range(0)));
    Field& label = f.table->fieldByName(QStringLiteral("LABEL"));
    Field& rx = f.table->fieldByName(QStringLiteral("RX_FREQ"));
    for (auto _ : state) {
        double sum = 0;
        for (f.table->first(); !f.table->eof(); f.table->next())
            sum += rx.asFloat() + label.asString().size();
        benchmark::DoNotOptimize(sum);
    }
    state.SetComplexityN(state.range(0));
}

// Rows with DEV_PROFILE_ID 21 are the odd i, so 1000 of 2000 rows pass the filter. Both setting
// and clearing the filter are timed.
void BM_Filter(benchmark::State& state) {
    Fixture f;
    f.fill(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        f.table->setFilters({Filter::equalsNumber(QStringLiteral("DEV_PROFILE_ID"), 21)});
        benchmark::DoNotOptimize(f.table->recordCount());
        f.table->clearFilters();
    }
    state.SetComplexityN(state.range(0));
}

// Both deletes are timed, and together they remove every row, since fill() uses only profiles 20
// and 21. Rebuilding the table is untimed.
void BM_DeleteByProfileId(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        f.fill(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        f.table->deleteWhere(QStringLiteral("DEV_PROFILE_ID"), FieldValue::integer(20));
        f.table->deleteWhere(QStringLiteral("DEV_PROFILE_ID"), FieldValue::integer(21));
    }
    state.SetComplexityN(state.range(0));
}

}  // namespace

// Two sizes per benchmark give Complexity() the points for its fit.
BENCHMARK(BM_Fill)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_WalkInIndexOrder)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_Filter)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_DeleteByProfileId)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK_MAIN();
