// Timing of the Network List window inside the program (offscreen unless a platform is
// chosen), with 2,000 channels in the Channel List and 20 networks of 25 channel entries
// each: opening the window through View > Networks (made anew each run), moving from the
// first network to the last with the Down key (each move shows the network's channel list
// and footer) and in one jump with Ctrl+End, and Sort List of one network's channel list, each
// followed by the painting the event loop does. Prints the median and the slowest of several runs
// and the median of the GUI thread's processor time. Target: each under 150 ms.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#include "editors/book_helpers.h"
#include "editors/ui/channel_editor.h"
#include "editors/ui/data_grid.h"
#include "editors/ui/network_editor.h"
#include "profile/utilities.h"
#include "program_bench.h"

namespace {

constexpr int kChannels = 2000;
constexpr int kNetworks = 20;
constexpr int kEntries = 25;

QByteArray channelName(int n) {
    return "CH" + QByteArray::number(10000 + n);
}

// The set-up of the runs, not timed: the tables filled without the editors' events.
template <class Fill>
void quietly(Dataset& table, Fill fill) {
    const DatasetEventSet saved = table.events;
    table.events = DatasetEventSet{};
    table.events.onCalcFields = saved.onCalcFields;
    table.disableControls();
    fill();
    table.enableControls();
    table.events = saved;
    table.first();
}

void fillChannels(Dataset& channels) {
    quietly(channels, [&] {
        for (int i = 1; i <= kChannels; ++i)
            channels.appendRecord(
                {{QStringLiteral("LABEL"), FieldValue::bytes(channelName(i))},
                 {QStringLiteral("REC_NUM_ID"), FieldValue::integer(i)},
                 {QStringLiteral("REC_ENTRY_ID"), FieldValue::real(GmnNextUniqueId())},
                 {QStringLiteral("TX_FREQ"), FieldValue::real(2000 + i * 7.25)},
                 {QStringLiteral("RX_FREQ"), FieldValue::real(2000 + i * 7.25)},
                 {QStringLiteral("ALLOWED_MODES"), FieldValue::integer(9)},
                 {QStringLiteral("ALLOWED_MODES_NAME"), FieldValue::bytes("USB/USBW")}});
    });
}

// Networks of entries named from the end of the Channel List backwards (Sort List has
// work to do); the last network uses 3G ALE.
void fillNetworks(Dataset& networks, Dataset& entries, Dataset& channels) {
    QList<double> ids;
    quietly(networks, [&] {
        for (int n = 1; n <= kNetworks; ++n) {
            ids << GmnNextUniqueId();
            networks.appendRecord(
                {{QStringLiteral("NETW_NAME"), FieldValue::bytes("NET" + QByteArray::number(n))},
                 {QStringLiteral("REC_NUM_ID"), FieldValue::integer(n)},
                 {QStringLiteral("REC_ENTRY_ID"), FieldValue::real(ids.last())},
                 {QStringLiteral("CALL_SYSTEM"), FieldValue::integer(n == kNetworks ? 10 : 0)},
                 {QStringLiteral("SCAN_FLAG"), FieldValue::integer(0)}});
        }
    });
    const int idField = channels.fieldIndex(QStringLiteral("REC_ENTRY_ID"));
    // Each network's entries are added while it is the detail's master record.
    int c = kChannels;
    for (int n = 0; n < kNetworks; ++n) {
        networks.locate(QStringLiteral("REC_ENTRY_ID"), {FieldValue::real(ids[n])});
        quietly(entries, [&] {
            for (int e = 1; e <= kEntries; ++e, --c)
                entries.appendRecord(
                    {{QStringLiteral("NET_BK_ENTRY_ID"), FieldValue::real(ids[n])},
                     {QStringLiteral("REC_NUM_ID"), FieldValue::integer(e)},
                     {QStringLiteral("REC_ENTRY_ID"), FieldValue::real(GmnNextUniqueId())},
                     {QStringLiteral("CHAN_BK_ENTRY_ID"), channels.rowValue(c - 1, idField)},
                     {QStringLiteral("RF_LABEL"), FieldValue::bytes(channelName(c))},
                     {QStringLiteral("SCAN_MODE"), FieldValue::integer(8)},
                     {QStringLiteral("SCAN_MODE_NAME"), FieldValue::bytes("USBW")}});
        });
    }
    networks.first();
}

void key(QWidget* target, Qt::Key k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

}  // namespace

int main(int argc, char** argv) {
    BenchHome home("[Transceiver]\r\nPromptForTransceiverType=0\r\nDefaultTransceiverType=1\r\n");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    BenchProgram program;
    if (!program.main()) return 1;
    TQuorvMain_Form& main = *program.main();
    TEdcChannelBookEdit_Form* channelEditor = EdcChannelBookEdit_Form;
    if (!channelEditor) return 1;
    QCoreApplication::processEvents();
    fillChannels(*channelEditor->ChannelTable());
    TGbkBookServices::RefreshNetworkLookups();
    const TGbkNetworkTables tables = TGbkBookServices::GetNetworkTables();
    if (!tables.networks || !tables.channelLists || !tables.channels) return 1;
    fillNetworks(*tables.networks, *tables.channelLists, *tables.channels);

    QAction* view = main.ActionNamed(QStringLiteral("ViewNetworks_Action"));
    Timing open{"Open the Network List (20 networks, 500 entries)", {}, {}};
    Timing move{"Move from the first network to the last (Down)", {}, {}};
    Timing jump{"Jump from the first network to the last (Ctrl+End)", {}, {}};
    Timing sort{"Sort List of one network's 25 channel entries", {}, {}};
    for (int r = 0; r < runs; ++r) {
        timed(open, [&] { view->trigger(); });
        TWneNetworkBookEdit_Form* editor = WneNetworkBookEdit_Form;
        if (!editor || editor->NetworkTable()->recordCount() != kNetworks) {
            std::fprintf(stderr, "the Network List did not open with its networks\n");
            return 1;
        }
        DataGrid* nets = editor->WneNetworkBook_wwDBGrid;
        nets->setCurrentCell(0, 0);
        nets->setFocus();
        QCoreApplication::processEvents();
        timed(move, [&] {
            while (nets->currentRow() + 1 < kNetworks) {
                key(nets, Qt::Key_Down);
                QCoreApplication::processEvents();
            }
        });
        if (editor->ChannelListTable()->recordCount() != kEntries) {
            std::fprintf(stderr, "the last network shows %d entries\n",
                         editor->ChannelListTable()->recordCount());
            return 1;
        }
        nets->setCurrentCell(0, 0);
        QCoreApplication::processEvents();
        timed(jump, [&] {
            QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
            QApplication::sendEvent(nets, &end);
        });
        if (nets->currentRow() != kNetworks - 1) {
            std::fprintf(stderr, "Ctrl+End left the grid on row %d\n", nets->currentRow());
            return 1;
        }
        // The first network's list, in reverse order again after each run's sort.
        nets->setCurrentCell(r % (kNetworks - 1), 0);
        DataGrid* entries = editor->WneNetwEntryChanList_wwDBGrid;
        entries->setFocus();
        QCoreApplication::processEvents();
        timed(sort, [&] { main.ActionNamed(QStringLiteral("SortList_Action"))->trigger(); });
        // The window goes, to be opened anew by the next run.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(editor->parentWidget())) sub->close();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    report(open);
    report(move);
    report(jump);
    report(sort);
    return 0;
}
