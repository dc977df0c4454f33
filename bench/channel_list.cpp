// Timing of the Channel List window inside the program (offscreen unless a platform is
// chosen): 600 channels pasted from the channel clipboard through the Paste command, a
// list of 2,000 channels sorted through Sort List, and that list scrolled from the top to
// the bottom a page at a time with Page Down, each followed by the painting the event
// loop does; and a name typed into a cell of that list. Prints the median and the slowest
// of several runs and the median of the GUI thread's processor time (the wall clock of a
// busy machine runs ahead of it). Targets: the paste and the sort under 300 ms, the scroll
// under 150 ms, typing under 5 ms a key.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#include "editors/ui/book_utilities.h"
#include "editors/ui/channel_editor.h"
#include "editors/ui/data_grid.h"
#include "profile/data_limits.h"
#include "profile/db_services.h"
#include "profile/utilities.h"
#include "program_bench.h"

namespace {

// Fills a channel table with count channels named in the given order, without the
// editor's events (the set-up of a run, not timed).
void fill(Dataset& table, int count, bool reversed) {
    DatasetEventSet saved = table.events;
    table.events = DatasetEventSet{};
    table.events.onCalcFields = saved.onCalcFields;
    table.disableControls();
    for (int i = 0; i < count; ++i) {
        const int n = reversed ? count - i : i + 1;
        table.append();
        table.fieldByName(QStringLiteral("LABEL")).setString("CH" + QByteArray::number(10000 + n));
        table.fieldByName(QStringLiteral("REC_NUM_ID")).setInteger(i + 1);
        table.fieldByName(QStringLiteral("REC_ENTRY_ID")).setFloat(GmnNextUniqueId());
        table.fieldByName(QStringLiteral("TX_FREQ")).setFloat(2000 + n * 7.25);
        table.fieldByName(QStringLiteral("RX_FREQ")).setFloat(2000 + n * 7.25);
        table.fieldByName(QStringLiteral("ALLOWED_MODES")).setInteger(3);
        table.fieldByName(QStringLiteral("ALLOWED_MODES_NAME")).setString("USB/LSB");
        table.post();
    }
    table.enableControls();
    table.events = saved;
    table.first();
}

}  // namespace

int main(int argc, char** argv) {
    BenchHome home("[Transceiver]\r\nPromptForTransceiverType=0\r\nDefaultTransceiverType=1\r\n");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    BenchProgram program;
    if (!program.main()) return 1;
    TQuorvMain_Form& main = *program.main();
    TEdcChannelBookEdit_Form* editor = EdcChannelBookEdit_Form;
    if (!editor) return 1;
    DataGrid* grid = editor->EdcChanBook_wwDBGrid;
    QCoreApplication::processEvents();

    // The extended channel option: 600 channels.
    GlmBkDataLimits->maxRecords[kBookChannel] = 600;
    editor->RefreshWindow(editor);
    Dataset* clipboard = GdbClipboard().Channels;
    TGdbDBCommonServices::EnsureRecNumIndex(*clipboard, QStringLiteral("LABEL"));

    Timing paste{"Paste 600 channels into the Channel List", {}, {}};
    for (int r = 0; r < runs; ++r) {
        editor->ChannelTable()->emptyTable();
        clipboard->emptyTable();
        fill(*clipboard, 600, false);
        editor->UpdateLocalEditMenu();
        grid->setFocus();
        QCoreApplication::processEvents();
        timed(paste, [&] { main.ActionNamed(QStringLiteral("Paste_Action"))->trigger(); });
        if (editor->ChannelTable()->recordCount() != 600) {
            std::fprintf(stderr, "paste left %d channels\n", editor->ChannelTable()->recordCount());
            return 1;
        }
    }

    GlmBkDataLimits->maxRecords[kBookChannel] = kNoRecordLimit;
    editor->RefreshWindow(editor);
    Timing sort{"Sort List of 2,000 channels", {}, {}};
    for (int r = 0; r < runs; ++r) {
        editor->ChannelTable()->emptyTable();
        fill(*editor->ChannelTable(), 2000, true);
        editor->UpdateLocalEditMenu();
        grid->setFocus();
        QCoreApplication::processEvents();
        timed(sort, [&] { main.ActionNamed(QStringLiteral("SortList_Action"))->trigger(); });
    }

    Timing scroll{"Scroll 2,000 channels top to bottom (Page Down)", {}, {}};
    for (int r = 0; r < runs; ++r) {
        grid->setCurrentCell(0, 0);
        grid->setFocus();
        QCoreApplication::processEvents();
        timed(scroll, [&] {
            while (grid->currentRow() + 1 < grid->model()->rowCount()) {
                QKeyEvent page(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
                QApplication::sendEvent(grid, &page);
                QCoreApplication::processEvents();
            }
        });
    }

    // A name typed into a cell half way down the list, each key followed by the painting
    // it causes; the edit is dropped again.
    const QString name = QStringLiteral("Typed channel name");
    Timing typing{"Typing into a cell of 2,000 channels, per key", {}, {}, double(name.size())};
    for (int r = 0; r < runs; ++r) {
        grid->setCurrentCell(1000, 0);
        grid->setFocus();
        QCoreApplication::processEvents();
        timed(typing, [&] {
            for (const QChar c : name) {
                QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(target, &press);
                QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(target, &release);
                QCoreApplication::processEvents();
            }
        });
        grid->cancelPending();
    }

    report(paste);
    report(sort);
    report(scroll);
    report(typing);
    return 0;
}
