/*
 * Builds the window a list editor would use: a DataGrid over the profile's channel table, with a
 * line edit beside it as a second place for the focus. The editor's behaviour is reproduced
 * through dataset events and grid hooks: records are numbered on insert, an empty Rx takes the Tx
 * before posting, and errors are logged before a duplicate-key message is swapped. Tests call
 * SetUp, then optionally useChannelColumns and addChannel, then showGrid before sending input.
 * Input goes through focus() so keys land where a user's would. stored reads the open view, while
 * fileColumn reopens the table to see what was posted.
 */
#include "grid_fixture.h"

#include <QApplication>
#include <QHBoxLayout>

#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/text.h"

namespace {

// Every numbering step reads the current record's REC_NUM_ID through this helper.
qint64 recNum(Dataset& t) {
    return t.fieldByName(QStringLiteral("REC_NUM_ID")).asInteger();
}

}  // namespace

void GridFixture::SetUp() {
    // The session is created before anything that uses the profile's tables.
    session = std::make_unique<ProfileSession>();
    window = std::make_unique<QWidget>();
    auto* layout = new QHBoxLayout(window.get());
    grid = new DataGrid(window.get());
    other = new QLineEdit(window.get());
    layout->addWidget(grid, 1);
    layout->addWidget(other);
    // channels is a pointer into the clipboard's tables and is not owned here.
    channels = GdbClipboard().Channels;
    TGdbDBCommonServices::EnsureRecNumIndex(*channels, QStringLiteral("LABEL"));
    // Installs the insert events and the Insert key hook before any test adds records.
    numberRecords(*channels);
    // Before post: an empty Rx takes the Tx.
    channels->events.beforePost = [](Dataset& t) {
        Field& rx = t.fieldByName(QStringLiteral("RX_FREQ"));
        if (rx.isNull()) rx.setValue(t.fieldByName(QStringLiteral("TX_FREQ")).value());
    };
    grid->errorHandler = [this](const RuvoException& e) {
        // The raw message is logged before the substitution, so tests see the key-violation text
        // itself while the box shows kDuplicateNameMessage.
        errors << e.message();
        // The editors turn a duplicate key into their own message.
        const QString text = e.message() == kKeyViolation ? kDuplicateNameMessage : e.message();
        RuvoPrompts().messageBox(text, QStringLiteral("Error"), MsgIcon::Error, mbOK);
    };
}

void GridFixture::TearDown() {
    // The window, which parents the grid and the line edit, is destroyed before the session.
    window.reset();
    session.reset();
}

void GridFixture::numberRecords(Dataset& table) {
    table.events.beforeInsert = [this](Dataset& t) {
        if (t.isEmpty())
            newNumber = 1;
        else if (t.eof())
            newNumber = recNum(t) + 1;
        else
            newNumber = recNum(t) - 1;
    };
    table.events.afterInsert = [this](Dataset& t) {
        t.fieldByName(QStringLiteral("REC_NUM_ID")).setInteger(newNumber);
    };
    grid->keyDownHook = [&table](QKeyEvent& k) {
        if (k.key() != Qt::Key_Insert || table.isEmpty() || table.state() != DataSetState::dsBrowse)
            return false;
        // Make room: every record from the current one on moves up by one number.
        const qint64 c = recNum(table);
        const Bookmark here = table.bookmark();
        table.disableControls();
        DatasetEventSet saved = table.events;
        // Cleared so the Rx fill-in does not run on the records that are only being renumbered;
        // the saved set restores it.
        table.events.beforePost = nullptr;
        table.last();
        for (;;) {
            if (recNum(table) < c) break;
            table.edit();
            table.fieldByName(QStringLiteral("REC_NUM_ID")).setInteger(recNum(table) + 1);
            table.post();
            // Stops on the first row, where prior cannot move any further.
            if (table.currentRow() == 0) break;
            table.prior();
        }
        table.gotoBookmark(here);
        table.events = saved;
        table.enableControls();
        // Returns false, as the non-Insert path does.
        return false;
    };
}

void GridFixture::useChannelColumns() {
    grid->setColumns({
        GridColumn(QStringLiteral("LABEL"), QStringLiteral("Channel Name")),
        GridColumn(QStringLiteral("TX_FREQ"), QStringLiteral("Tx [kHz]"))
            .setFormats(QStringLiteral("##,###.000"), QStringLiteral("#####.000"))
            .setEditor(new MaskedCellEditor(QStringLiteral("####[#][.][#][#][#]")))
            .setAlignment(Qt::AlignRight),
        GridColumn(QStringLiteral("RX_FREQ"), QStringLiteral("Rx [kHz]"))
            .setFormats(QStringLiteral("##,###.000"), QStringLiteral("#####.000"))
            .setEditor(new MaskedCellEditor(QStringLiteral("###[#][#][.][#][#][#]")))
            .setAlignment(Qt::AlignRight),
        GridColumn(QStringLiteral("ALLOWED_MODES_NAME"), QStringLiteral("Allowed Modes"))
            .setEditor(new DialogCellEditor(
                [this](DataGrid&, int row, int column) { dialogCalls << qMakePair(row, column); })),
        GridColumn(QStringLiteral("Access_Rights"), QStringLiteral("Access Rights")),
    });
}

void GridFixture::addChannel(const QByteArray& label, double tx, double rx) {
    Dataset& t = *channels;
    t.last();
    // Numbers the appended record one past the last record, or 1 on an empty table.
    const qint64 n = t.isEmpty() ? 1 : recNum(t) + 1;
    QList<QPair<QString, FieldValue>> values{
        {QStringLiteral("LABEL"), FieldValue::bytes(label)},
        {QStringLiteral("TX_FREQ"), FieldValue::real(tx)},
        {QStringLiteral("REC_NUM_ID"), FieldValue::integer(n)},
        {QStringLiteral("ALLOWED_MODES_NAME"), FieldValue::bytes("USB")}};
    // With rx 0, RX_FREQ is not among the values.
    if (rx != 0) values << qMakePair(QStringLiteral("RX_FREQ"), FieldValue::real(rx));
    DatasetEventSet saved = t.events;
    // The insert events are suspended so that the explicit REC_NUM_ID n is not overwritten by
    // newNumber.
    t.events.beforeInsert = nullptr;
    t.events.afterInsert = nullptr;
    t.appendRecord(values);
    t.events = saved;
}

void GridFixture::showGrid(Dataset& table) {
    grid->setDataset(&table);
    table.first();
    window->resize(900, 420);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    grid->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(grid->hasFocus());
}

QWidget* GridFixture::focus() const {
    QWidget* w = QApplication::focusWidget();
    // Falls back to the grid when no widget has the focus, so a key event always has a target.
    return w ? w : grid;
}

void GridFixture::type(const QString& text) {
    for (const QChar c : text) QTest::keyClick(focus(), c.toLatin1());
}

void GridFixture::key(Qt::Key k, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(focus(), k, modifiers);
}

void GridFixture::clickCell(int row, int column, Qt::KeyboardModifiers modifiers) {
    const QRect r = grid->cellRect(row, column);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, r.center());
}

QString GridFixture::shown(int row, int column) const {
    return grid->model()->index(row, column).data(Qt::DisplayRole).toString();
}

QByteArray GridFixture::stored(Dataset& table, int row, const char* field) const {
    const int f = table.fieldIndex(QString::fromLatin1(field));
    const FieldValue v = table.rowValue(row, f);
    if (v.isNull()) return {};
    // Null fields come back empty, and numeric fields as FloatToText text.
    return table.fieldDef(f).isNumeric() ? FloatToText(v.toFloat()) : v.toBytes();
}

QList<QByteArray> GridFixture::fileColumn(Dataset& table, const char* field) const {
    // A second dataset over the same table, ordered by REC_NUM_ID, shows posted rows in numbering
    // order whatever the caller's cursor or index.
    Dataset fresh(table.database(), table.tableName());
    fresh.setIndexName(QStringLiteral("REC_NUM_ID"));
    fresh.open();
    QList<QByteArray> out;
    const int f = fresh.fieldIndex(QString::fromLatin1(field));
    for (int r = 0; r < fresh.recordCount(); ++r) {
        const FieldValue v = fresh.rowValue(r, f);
        out << (v.isNull()                      ? QByteArray()
                : fresh.fieldDef(f).isNumeric() ? FloatToText(v.toFloat())
                                                : v.toBytes());
    }
    return out;
}
