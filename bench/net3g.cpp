// Timing of the 3G configuration export and of the wizard's members page, for the largest
// network the rules allow: 1,023 members and 1,000 external contacts.
//   BM_BuildAndValidate  the document built and validated against the schema
//   BM_ExportCommand     the whole Export command: file name rules, document, validation
//                        and the atomic write
//   BM_MembersPageOpens  the members page made with 1,023 rows and shown (offscreen unless
//                        a platform is chosen), its first-show work included
// Targets: the export under 100 ms, the members page under 200 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "net3g/rte_export.h"
#include "net3g/ui/members_page.h"
#include "net3g/xml_validation.h"
#include "profile/networks_3g.h"
#include "profile/prompts.h"
#include "profile/settings.h"

namespace {

// The largest network: every address 0 to 1022 a member, 1,000 contacts, a gateway.
void fillLargest(T3GNetwork& n) {
    n.Members.clear();
    n.ExternalContacts.clear();
    for (int i = 0; i < 1023; ++i)
        n.Members << QByteArray::number(i) + "=M" + QByteArray::number(10000 + i) + ",";
    for (int i = 0; i < 1000; ++i)
        n.ExternalContacts << "C" + QByteArray::number(10000 + i) + "=user" +
                                  QByteArray::number(i) + "@mail.example.org,+44 1234 " +
                                  QByteArray::number(100000 + i);
    n.SetHasMessaging(true);
    n.SetGatewayType(1);
    n.SetGatewayAddress("7");
    n.SetEmailGatewayDomain("mail.example.org");
    n.NetworkAlias = "NET1EEC5";
}

// Answers the save dialog with one file and counts the boxes (there must be none).
class ExportPrompts : public Prompts {
  public:
    int messageBox(const QString& text, const QString&, MsgIcon, int, int) override {
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
        ++boxes;
        return mrOk;
    }
    QString saveFileName(const QString&, const QString&, const QString&, const QString&) override {
        return file;
    }
    QString file;
    int boxes = 0;
};

void BM_BuildAndValidate(benchmark::State& state) {
    T3GNetwork n("Net 1");
    fillLargest(n);
    for (auto _ : state) {
        const QByteArray document = BuildRteXml(n, "Net1");
        QString reason;
        if (!ValidateXmlAgainstResource(document, kNet3GSchemaResource, reason))
            state.SkipWithError(qPrintable(reason));
        benchmark::DoNotOptimize(document.size());
    }
}
BENCHMARK(BM_BuildAndValidate)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_ExportCommand(benchmark::State& state) {
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    OptSetDefaults();
    T3GNetworks networks;
    Current3GNetworks = &networks;
    fillLargest(*networks.GetOrAdd("Net 1"));
    ExportPrompts prompts;
    prompts.file = dir.filePath(QStringLiteral("Net1.rte"));
    Prompts* previous = SetRuvoPrompts(&prompts);
    for (auto _ : state) WneExportConfiguration("Net 1");
    if (prompts.boxes) state.SkipWithError("the export showed a message");
    SetRuvoPrompts(previous);
    Current3GNetworks = nullptr;
}
BENCHMARK(BM_ExportCommand)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_MembersPageOpens(benchmark::State& state) {
    T3GNetwork n("Net 1");
    fillLargest(n);
    n.SetHasMessaging(false);
    for (auto _ : state) {
        TfrmWiz3GStep2 page(nullptr, n);
        page.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(page.Editor()->RowCount());
        state.PauseTiming();
        page.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MembersPageOpens)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
