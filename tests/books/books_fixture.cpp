/*
 * Shared fixture for the book-editor tests. SetUp writes the transceiver settings, starts the
 * program and focuses the channel list's grid; TearDown shuts the program down. The helpers drive
 * the program as a user would: keys and typed text go to the focused widget, clicks go to grid
 * cells and column titles, and editors are opened by triggering their View actions. Other helpers
 * read grid data back as bytes, or append channel rows directly with the dataset's insert events
 * switched off.
 */
#include "books_fixture.h"

#include <QAction>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "editors/book_editing.h"
#include "profile/text.h"
#include "profile/utilities.h"

QStringList BooksFixture::settings() const {
    return {QStringLiteral("[Transceiver]"), QStringLiteral("PromptForTransceiverType=0"),
            QStringLiteral("DefaultTransceiverType=1")};
}

void BooksFixture::SetUp() {
    // The settings are written before s.start(), so the program they are meant for finds them when
    // it starts.
    s.writeSettings(settings());
    ASSERT_TRUE(s.start());
    ASSERT_NE(channelList(), nullptr);
    grid = channelList()->EdcChanBook_wwDBGrid;
    focusGrid(channelList());
}

void BooksFixture::TearDown() {
    s.shutDown();
}

void BooksFixture::activate(TEdcChannelBookEdit_Form* editor) {
    activateEditor(editor);
}

void BooksFixture::activateEditor(TRuvoEditorForm* editor) {
    // Activates the main window, then the editor's MDI subwindow when the editor sits in one.
    // Processing events afterwards lets the activation take effect before focus is set.
    QApplication::setActiveWindow(&main());
    if (auto* sub = qobject_cast<QMdiSubWindow*>(editor->parentWidget()))
        main().Workspace()->setActiveSubWindow(sub);
    QCoreApplication::processEvents();
}

void BooksFixture::focusGrid(TEdcChannelBookEdit_Form* editor) {
    focusEditorGrid(editor, editor->EdcChanBook_wwDBGrid);
}

void BooksFixture::focusEditorGrid(TRuvoEditorForm* editor, DataGrid* editorGrid) {
    // Window activations still on their way (a dialog shown or closed) come first.
    QCoreApplication::processEvents();
    activateEditor(editor);
    editorGrid->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    // On failure the message lists the active window, the focus widget and whether the grid is
    // visible, to show where the focus went instead.
    ASSERT_TRUE(editorGrid->hasFocus())
        << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString()
                                         : "none")
        << " / "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                        : "none")
        << " / " << editorGrid->isVisible();
}

TRuvoEditorForm* BooksFixture::openEditor(TRuvoEditorKind kind) {
    // Indexed by TRuvoEditorKind, so the entries must stay in that enum's order. A kind whose
    // action opens nothing makes main().Editor return whatever it holds for that kind.
    static const char* const kViewCommands[kRuvoEditorKindCount] = {
        "ViewChannelClipboard_Action", "ViewChannels_Action",  "ViewNetworks_Action",
        "ViewPhoneLinks_Action",       "ViewAddresses_Action", "ViewControls_Action",
        "ViewKeypad_Action",           "ViewNets_Action",      "ViewModes_Action"};
    s.trigger(QString::fromLatin1(kViewCommands[kind]));
    QCoreApplication::processEvents();
    return main().Editor(kind);
}

QWidget* BooksFixture::focus() const {
    QWidget* w = QApplication::focusWidget();
    // Falls back to the channel grid when no widget has focus, so keys are never sent to null.
    return w ? w : grid;
}

void BooksFixture::type(const QString& text) {
    // Each character goes through QChar::toLatin1, which gives 0 for a character outside Latin-1,
    // so only Latin-1 text types as written.
    for (const QChar c : text) QTest::keyClick(focus(), c.toLatin1());
}

void BooksFixture::key(Qt::Key k, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(focus(), k, modifiers);
}

void BooksFixture::clickCell(DataGrid* g, int row, int column, Qt::KeyboardModifiers modifiers) {
    const QRect r = g->cellRect(row, column);
    // The click goes to the viewport, at the centre of the cell's rectangle, because the cells are
    // drawn there.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, modifiers, r.center());
}

void BooksFixture::clickTitle(DataGrid* g, int column) {
    QHeaderView* titles = g->horizontalHeader();
    // The x coordinate is the middle of the column's section in viewport coordinates, so it holds
    // for a scrolled header as well.
    const int x = titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2;
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(x, titles->height() / 2));
}

QAction* BooksFixture::action(const char* name) const {
    return s.action(QString::fromLatin1(name));
}

void BooksFixture::trigger(const char* name) {
    s.trigger(QString::fromLatin1(name));
}

QString BooksFixture::shown(DataGrid* g, int row, int column) const {
    return g->model()->index(row, column).data(Qt::DisplayRole).toString();
}

QList<QByteArray> BooksFixture::column(DataGrid* g, const char* field) const {
    QList<QByteArray> out;
    Dataset* t = g->dataset();
    const int f = t->fieldIndex(QString::fromLatin1(field));
    for (int r = 0; r < t->recordCount(); ++r) {
        const FieldValue v = t->rowValue(r, f);
        // Gives one entry per record, in record order. A null field yields an empty array, a
        // numeric field its FloatToText form, and any other field its raw bytes.
        out << (v.isNull()                   ? QByteArray()
                : t->fieldDef(f).isNumeric() ? FloatToText(v.toFloat())
                                             : v.toBytes());
    }
    return out;
}

void BooksFixture::typeChannel(const QString& name, const QString& tx, const QString& rx) {
    Dataset* t = grid->dataset();
    // Starts the first row with a click and Insert when the table is empty; otherwise Down from
    // the last row appends one. The name, the transmit frequency and, when given, the receive
    // frequency are typed with Tab between them.
    if (t->isEmpty()) {
        clickCell(grid, 0, 0);
        key(Qt::Key_Insert);
    } else {
        grid->setCurrentCell(grid->model()->rowCount() - 1, 0);
        key(Qt::Key_Down);
    }
    type(name);
    key(Qt::Key_Tab);
    type(tx);
    key(Qt::Key_Tab);
    if (!rx.isEmpty()) type(rx);
    leaveNewRow();
}

void BooksFixture::leaveNewRow() {
    // Down leaves the row (posting it) for a new one below, which Esc drops again.
    key(Qt::Key_Down);
    Dataset* t = grid->dataset();
    // Esc is pressed only when the Down produced an unlabeled row at the end still in insert
    // state. A posted row, or a move onto an existing row, is left alone.
    if (t->state() == DataSetState::dsInsert &&
        grid->currentRow() == grid->model()->rowCount() - 1 &&
        t->fieldByName(QStringLiteral("LABEL")).asString().isEmpty())
        key(Qt::Key_Escape);
}

void BooksFixture::addChannels(Dataset& table, const QList<QByteArray>& names, double firstTx) {
    // Switches off the insert handlers so the appended rows skip them, and restores the saved
    // handlers afterwards.
    DatasetEventSet saved = table.events;
    table.events.beforeInsert = nullptr;
    table.events.afterInsert = nullptr;
    table.last();
    // Numbering continues after the last record's number. Frequencies start at firstTx and rise by
    // 1 per name, with receive equal to transmit: firstTx 5 and two names give 5 and 6.
    qint64 n = table.isEmpty() ? 0 : TGbkBookEditing::RecordNumber(table);
    double tx = firstTx;
    for (const QByteArray& name : names) {
        table.appendRecord({{QStringLiteral("LABEL"), FieldValue::bytes(name)},
                            {QStringLiteral("TX_FREQ"), FieldValue::real(tx)},
                            {QStringLiteral("RX_FREQ"), FieldValue::real(tx)},
                            {QStringLiteral("REC_NUM_ID"), FieldValue::integer(++n)},
                            {QStringLiteral("REC_ENTRY_ID"), FieldValue::real(GmnNextUniqueId())},
                            {QStringLiteral("ALLOWED_MODES"), FieldValue::integer(1)},
                            {QStringLiteral("ALLOWED_MODES_NAME"), FieldValue::bytes("USB")}});
        tx += 1;
    }
    table.events = saved;
    table.first();
}

TEdcChannelBookEdit_Form* BooksFixture::openClipboardWindow() {
    s.trigger(QStringLiteral("ViewChannelClipboard_Action"));
    QCoreApplication::processEvents();
    // Returns the global clipboard form after the View action, which is null if the action did not
    // create it.
    return EdcChannelClipboard_Form;
}
