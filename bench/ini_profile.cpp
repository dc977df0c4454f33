// The INI engine on a profile-sized file: 6,000 keys in 40 sections, written from an empty
// file in section order (as the profile writer does) and read back key by key, against a
// plain single-pass parse of the same file's bytes.
// Targets: writing all keys (with the write to the disk) under 50 ms; a full read under
// ten times the single-pass parse.
#include "profile/ini_profile.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <string>

#include "single_pass_parse.h"

namespace {

constexpr int kSections = 40;
constexpr int kKeysPerSection = 150;

struct Data {
    QList<QByteArray> sections;
    QList<QByteArray> keys;  // the same key names in every section
    QList<QByteArray> values;
};

const Data& data() {
    static const Data d = [] {
        Data d;
        for (int s = 0; s < kSections; ++s) d.sections << "Channel RF" + QByteArray::number(s + 1);
        for (int k = 0; k < kKeysPerSection; ++k) d.keys << "Channel" + QByteArray::number(k + 1);
        for (int i = 0; i < kSections * kKeysPerSection; ++i)
            d.values << "CH " + QByteArray::number(i) + ",7075" + QByteArray::number(i % 1000) +
                            "000,7075000,USB\\x2F,Scan,\\[" + QByteArray::number(i % 7) + "\\],0";
        return d;
    }();
    return d;
}

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

QString path() {
    return folder().filePath(QStringLiteral("profile.ruvo"));
}

void writeAll() {
    QFile::remove(path());
    TProfile file(path());
    const Data& d = data();
    int i = 0;
    for (const QByteArray& section : d.sections)
        for (const QByteArray& key : d.keys) file.WriteString(section, key, d.values[i++]);
    file.UpdateFile();
}

void BM_WriteAllKeys(benchmark::State& state) {
    for (auto _ : state) writeAll();
    state.SetItemsProcessed(state.iterations() * kSections * kKeysPerSection);
}
BENCHMARK(BM_WriteAllKeys)->Unit(benchmark::kMillisecond);

// Opening the file and reading every section, its key names and each key's value.
void BM_ReadAllKeysThroughTheEngine(benchmark::State& state) {
    writeAll();
    qsizetype total = 0;
    for (auto _ : state) {
        TProfile file(path());
        QList<QByteArray> sections;
        file.ReadSections(sections);
        for (const QByteArray& section : sections) {
            QList<QByteArray> keys;
            file.ReadSection(section, keys);
            for (const QByteArray& key : keys)
                total += file.ReadString(section, key, QByteArray()).size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kSections * kKeysPerSection);
}
BENCHMARK(BM_ReadAllKeysThroughTheEngine)->Unit(benchmark::kMillisecond);

// The plain way: read the bytes and split them once into sections, keys and values.
void BM_SinglePassParse(benchmark::State& state) {
    writeAll();
    for (auto _ : state) {
        const ParsedIni sections = SinglePassParse(path());
        benchmark::DoNotOptimize(sections);
    }
    state.SetItemsProcessed(state.iterations() * kSections * kKeysPerSection);
}
BENCHMARK(BM_SinglePassParse)->Unit(benchmark::kMillisecond);

// Keeps the measured times for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                ms[run.benchmark_name()] =
                    run.GetAdjustedRealTime();  // in the benchmark's unit, ms
    }
    std::map<std::string, double> ms;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double write = reporter.ms["BM_WriteAllKeys"];
    const double read = reporter.ms["BM_ReadAllKeysThroughTheEngine"];
    const double parse = reporter.ms["BM_SinglePassParse"];
    std::printf("\nINI engine, %d keys in %d sections, file of %lld bytes:\n",
                kSections * kKeysPerSection, kSections,
                static_cast<long long>(QFile(path()).size()));
    if (write > 0)
        std::printf("  write all keys (with the disk write): %8.2f ms   target < 50 ms   %s\n",
                    write, write < 50 ? "met" : "MISSED");
    if (read > 0 && parse > 0)
        std::printf(
            "  full read: %.2f ms, single-pass parse: %.2f ms, ratio %.2f   target < 10   %s\n",
            read, parse, read / parse, read / parse < 10 ? "met" : "MISSED");
    benchmark::Shutdown();
    return 0;
}
