// The device-access layer and the simulated radio together: the round trip of one
// 100-field record (written and read field by field) and 2,000 single-record writes.
// Each benchmark reports the library calls per second and the seconds per call; the target
// is under 20 us per call for the layer and the simulator together.
#include "device/device_access.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "kelvane/kelvane.h"
#include "profile/command_line.h"
#include "profile/trace_log.h"

namespace {

using Book = TRSdIFbBkProcIntrfce_cls;

constexpr quint32 kWideBook = 0x00200028;  // a book of up to 120 fields
constexpr quint32 kChannels = 0x00200009;

const char kScenario[] = R"({
  "format": 1,
  "system": { "radioType": "Kelo", "transceiverNumber": 0 },
  "link": { "port": 0 },
  "devices": [
    { "name": "JB Unit", "product": "Tessra Junction Box", "version": "V2.20", "local": true, "type": 2,
      "serial": "0200010203040506", "books": [ { "id": 21, "instances": [] } ] },
    { "name": "RF Unit", "product": "Tessra RF Unit", "version": "V4.00", "base": "0x00200000", "type": 1,
      "serial": "0100070809100001",
      "books": [ { "id": 9, "instances": [] }, { "id": 40, "maxFields": 120, "instances": [] } ] }
  ]
})";

// A radio system on a private scenario file, linked, with the trace log off.
struct Radio {
    QTemporaryDir dir;
    Radio() {
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
        qunsetenv("KELVANE_JOURNAL");
        GmnSetArguments({QStringLiteral("/loglevel=0")});
        GmnOpenLog();
        const QString path = dir.filePath(QStringLiteral("scenario.json"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(kScenario);
        f.close();
        KlvReloadScenario(QFile::encodeName(path).constData());
        IFlCreateLink(0);
    }
    ~Radio() { IFlCloseConnection(); }
};

QByteArray wideRecord() {
    QByteArray text;
    for (int i = 1; i <= 100; ++i) {
        if (i > 1) text += '\x04';
        text += "Field" + QByteArray::number(i).rightJustified(3, '0');
    }
    return text;
}

void report(benchmark::State& state, double callsPerIteration) {
    state.counters["calls/s"] = benchmark::Counter(
        callsPerIteration * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Seconds per call, printed with its SI prefix (n, u).
    state.counters["s/call"] =
        benchmark::Counter(callsPerIteration * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Written field by field (create, 100 fields, access word: 102 calls) and read back
// field by field (the refused whole read, 101 field reads, the access word: 103 calls).
void BM_WideRecordRoundTrip(benchmark::State& state) {
    Radio radio;
    const QByteArray record = wideRecord();
    quint16 access = 0;
    for (auto _ : state) {
        Book::RsdSetBkInstData(kWideBook, 1, true, record, 0);
        const QByteArray back = Book::RsdGetBkInstData(kWideBook, 1, access, 1500);
        if (back != record) state.SkipWithError("the record came back changed");
        benchmark::DoNotOptimize(back.size());
    }
    report(state, 205);
}
BENCHMARK(BM_WideRecordRoundTrip)->Unit(benchmark::kMicrosecond);

// 2,000 records of one call each.
void BM_TwoThousandRecordWrites(benchmark::State& state) {
    Radio radio;
    QList<QByteArray> records;
    for (int i = 1; i <= 2000; ++i)
        records << "CH" + QByteArray::number(i) + "\x04" + QByteArray::number(2000000 + i) +
                       "\x04\x04"
                       "1\x04"
                       "1";
    for (auto _ : state) {
        for (int i = 0; i < 2000; ++i)
            Book::RsdSetBkInstData(kChannels, static_cast<quint16>(i + 1), true, records.at(i), 0);
    }
    report(state, 2000);
}
BENCHMARK(BM_TwoThousandRecordWrites)->Unit(benchmark::kMillisecond);

// The simulator alone, for comparison: one record write straight into the library.
void BM_LibraryRecordWrite(benchmark::State& state) {
    Radio radio;
    for (auto _ : state)
        benchmark::DoNotOptimize(IFbSetBkInstData(kChannels, 1, 1,
                                                  "CH1\x04"
                                                  "2000001\x04\x04"
                                                  "1\x04"
                                                  "1",
                                                  0));
    report(state, 1);
}
BENCHMARK(BM_LibraryRecordWrite)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
