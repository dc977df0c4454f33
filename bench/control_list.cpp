// Timing of the Control List window inside the program (offscreen unless a platform is
// chosen), with every hiding option on so that the page holds the full item set of the
// radio type that shows the most items: the window made and its page built and laid out
// (View > Controls); the page built again after the radio type changed under it (the
// Control List refilled from the other type's defaults); and one item changed and
// committed as leaving its control commits it - a plain item, and a limit item that
// reloads the data limits. Targets: the build and the rebuild each under 150 ms, a commit
// under 5 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>

#include "editors/control_page.h"
#include "editors/ui/control_editor.h"
#include "editors/ui/control_widgets.h"
#include "profile/db_services.h"
#include "profile/system_model.h"
#include "program_bench.h"

namespace {

// The program, started once for all measurements, and the radio types measured.
struct Program {
    TQuorvMain_Form* main = nullptr;
    QString largest;  // the radio type whose page holds the most items
    QString other;    // another type, for the rebuild
    int items = 0;
};
Program* gProgram = nullptr;

TCtrControlBookEdit_Form* openControls() {
    gProgram->main->ShowEditor(ekControls);
    QCoreApplication::processEvents();
    return CtrControlBookEdit_Form;
}

void closeControls() {
    if (!CtrControlBookEdit_Form) return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(CtrControlBookEdit_Form->parentWidget()))
        sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// An empty profile of the radio type with a fresh Control List.
void newProfile(const QString& radioType) {
    gProgram->main->SetModified(false);
    gProgram->main->NewProfile(nullptr, sstMobile, radioType, false, false);
    GmnBuildDefaultControlList(SyxDeviceSlotOf(kBookControl));
}

void BM_BuildPage(benchmark::State& state) {
    newProfile(gProgram->largest);
    for (auto _ : state) {
        state.PauseTiming();
        closeControls();
        state.ResumeTiming();
        TCtrControlBookEdit_Form* form = openControls();
        benchmark::DoNotOptimize(form);
        if (!form || form->CtrItemCount() != gProgram->items) state.SkipWithError("page");
    }
    state.counters["items"] = gProgram->items;
}

void BM_RebuildAfterRadioTypeChange(benchmark::State& state) {
    newProfile(gProgram->largest);
    TCtrControlBookEdit_Form* form = openControls();
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        // The other type's profile under the open window: its Control List from its own
        // defaults.
        flip = !flip;
        SyxRadioType->SetRadioType(flip ? gProgram->other : gProgram->largest);
        SyxBookDevice[kBookControl]->workTables[kBookControl]->emptyTable();
        state.ResumeTiming();
        form->CtrRebuildControlForm(SyxDeviceSlotOf(kBookControl));
        QCoreApplication::processEvents();
    }
    state.counters["items"] = form->CtrItemCount();
}

void commitBench(benchmark::State& state, int item, const QString& first, const QString& second) {
    newProfile(gProgram->largest);
    TCtrControlBookEdit_Form* form = openControls();
    QWidget* control = form->CtrItemControl(item);
    auto* edit = qobject_cast<QLineEdit*>(control);
    auto* spin = qobject_cast<TCtrSpinEdit*>(control);
    if (!edit && !spin) {
        state.SkipWithError("no such item");
        return;
    }
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        flip = !flip;
        if (edit) edit->setText(flip ? first : second);
        if (spin) spin->setText(flip ? first : second);
        state.ResumeTiming();
        form->CtrCommitItem(item);
    }
}

void BM_CommitTextItem(benchmark::State& state) {
    commitBench(state, 1, QStringLiteral("HARBOUR"), QStringLiteral("KELO"));
}

void BM_CommitLimitItem(benchmark::State& state) {
    commitBench(state, 143, QStringLiteral("200"), QStringLiteral("300"));
}

BENCHMARK(BM_BuildPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_RebuildAfterRadioTypeChange)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);
BENCHMARK(BM_CommitTextItem)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);
BENCHMARK(BM_CommitLimitItem)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
    BenchHome home(
        "[Transceiver]\r\nPromptForTransceiverType=0\r\nDefaultTransceiverType=1\r\n"
        "[Hiding]\r\nShowFactoryHiddenSettings=1\r\nShowFactoryLockedSettings=1\r\n"
        "ShowAdminHiddenSettings=1\r\nShowAdminLockedSettings=1\r\n"
        "ShowUserHiddenSettings=1\r\nShowUserLockedSettings=1\r\n");
    QApplication app(argc, argv);
    BenchProgram started;
    if (!started.main()) return 1;
    Program program;
    gProgram = &program;
    program.main = started.main();
    program.main->show();

    // The radio type whose page holds the most items.
    for (const QString& radio : TSyxRadioType_cls().names) {
        if (!TQuorvMain_Form::IsSupportedType(radio)) continue;
        newProfile(radio);
        const int n = static_cast<int>(
            TCtrControlPage::Prepare(SyxDeviceSlotOf(kBookControl),
                                     *SyxBookDevice[kBookControl]->workTables[kBookControl],
                                     TCtrHidingOptions::FromSettings(), radio)
                .size());
        if (n > program.items) {
            if (!program.largest.isEmpty()) program.other = program.largest;
            program.items = n;
            program.largest = radio;
        } else if (program.other.isEmpty()) {
            program.other = radio;
        }
    }
    std::printf("Largest page: %s, %d items (rebuilt with %s)\n", qPrintable(program.largest),
                program.items, qPrintable(program.other));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    closeControls();
    return 0;
}
