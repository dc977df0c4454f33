// The cells of the grid as the editors declare them: number formats, titles, mapped and
// lookup lists, spin edits, check boxes, input pictures, passwords, dialog cells, greyed
// cells and cell styles.
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFont>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>

#include "grid_fixture.h"
#include "profile/db_services.h"
#include "profile/errors.h"

namespace {

// Each item is the shown text, a tab, then the stored value; for example "Voice Only\t6" shows
// "Voice Only" and stores 6.
const QStringList kCallSystems{QStringLiteral("ALE/ZARN\t0"), QStringLiteral("Police\t2"),
                               QStringLiteral("Voice Only\t6"), QStringLiteral("3G ALE\t10")};

// Fixture holding a networks dataset with three records whose call system and privacy values
// decide which cells the grey rule turns off.
class GridCells : public GridFixture {
  protected:
    void SetUp() override {
        GridFixture::SetUp();
        networks = GdbClipboard().Networks;
        TGdbDBCommonServices::EnsureNetworkIndexes(*networks, nullptr);
        // Indexes and record numbering are set up before the first record is appended.
        numberRecords(*networks);
        // Coast has call system 0 and privacy 1, so all its cells are live; Inland (6, privacy 0)
        // and Relay (10, privacy 0) have both password and preamble greyed.
        addNetwork("Coast", 0, 1);
        addNetwork("Inland", 6, 0);
        addNetwork("Relay", 10, 0);
    }

    void addNetwork(const QByteArray& name, int callSystem, int privacy) {
        // Record count is read before the append, so on an empty dataset the three networks get
        // REC_NUM_ID 1, 2, 3 and REC_ENTRY_ID 0.5, 1.5, 2.5.
        networks->appendRecord(
            {{QStringLiteral("NETW_NAME"), FieldValue::bytes(name)},
             {QStringLiteral("REC_NUM_ID"), FieldValue::integer(networks->recordCount() + 1)},
             {QStringLiteral("REC_ENTRY_ID"), FieldValue::real(networks->recordCount() + 0.5)},
             {QStringLiteral("CALL_SYSTEM"), FieldValue::integer(callSystem)},
             {QStringLiteral("PRIVACY_MODE"), FieldValue::integer(privacy)}});
    }

    // Network columns: name, call system (mapped list), privacy password (a password
    // kept as typed and shown masked), preamble (spin 0 to 50), call detect time (spin
    // 0 to 9.99), greyed like the Network List greys them.
    void useNetworkColumns() {
        // Column indexes used by the grey rule and the tests: 0 name, 1 call system, 2 password, 3
        // preamble, 4 call detect time.
        grid->setColumns({
            GridColumn(QStringLiteral("NETW_NAME"), QStringLiteral("Network~Name")),
            GridColumn(QStringLiteral("CALL_SYSTEM"), QStringLiteral("Call~System"))
                .setEditor(new ComboCellEditor(kCallSystems))
                .setAlignment(Qt::AlignLeft),
            GridColumn(QStringLiteral("DISP_BYTES_REC"), QStringLiteral("Privacy~Password"))
                .setEditor(new PasswordCellEditor(16))
                .setStore([](Dataset& t, const QString& typed) {
                    // The store writes what was typed to BYTES_REC and a run of stars of the same
                    // length to DISP_BYTES_REC, the field the column shows; "secret" becomes
                    // "******".
                    t.fieldByName(QStringLiteral("BYTES_REC")).setBytes(typed.toLatin1());
                    t.fieldByName(QStringLiteral("DISP_BYTES_REC"))
                        .setString(QByteArray(typed.size(), '*'));
                }),
            GridColumn(QStringLiteral("MINIMUM_PREAMBLE"), QStringLiteral("Preamble"))
                .setEditor(new SpinCellEditor(0, 50)),
            GridColumn(QStringLiteral("DWELL_TIME"), QStringLiteral("Call Detect~Time"))
                .setEditor(new SpinCellEditor(0, 9.99, 0.01, 2)),
        });
        // Returns true for a cell that is greyed. It reads the dataset row each time it is asked,
        // so a stored change to CALL_SYSTEM changes the answer.
        grid->greyOutRule = [this](int row, int column) {
            const qint64 cs =
                networks->rowValue(row, networks->fieldIndex(QStringLiteral("CALL_SYSTEM")))
                    .toInt();
            // The password applies only when PRIVACY_MODE is non-zero.
            if (column == 2)
                return networks->rowValue(row, networks->fieldIndex(QStringLiteral("PRIVACY_MODE")))
                           .toInt() == 0;
            // Call systems 6 and 10 have no preamble.
            if (column == 3) return cs == 6 || cs == 10;
            return false;
        };
    }

    // F2 opens the current cell's editor; the result is null when the focused widget is not a
    // combo box, which callers assert against.
    QComboBox* openCombo(int row, int column) {
        grid->setCurrentCell(row, column);
        key(Qt::Key_F2);
        return qobject_cast<QComboBox*>(focus());
    }

    Dataset* networks = nullptr;
};

TEST_F(GridCells, NumbersShowInTheirFormatInTheCLocaleAndEditInTheirEditFormat) {
    // A German default locale would use a point for thousands and a comma for decimals; the checks
    // below show the grid ignores it.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    useChannelColumns();
    addChannel("Alpha", 14250.5, 1234567.891);
    addChannel("Bravo", 0.5);
    showGrid(*channels);
    EXPECT_EQ(shown(0, 1), QStringLiteral("14,250.500"));
    EXPECT_EQ(shown(0, 2), QStringLiteral("1,234,567.891"));
    EXPECT_EQ(shown(1, 1), QStringLiteral(".500"));
    // EditRole gives the same value without thousands separators, the text the line edit opens
    // with.
    EXPECT_EQ(grid->model()->index(0, 1).data(Qt::EditRole).toString(),
              QStringLiteral("14250.500"));
    // Masking keeps only the horizontal part: numbers align right, text left.
    EXPECT_EQ(grid->model()->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(grid->model()->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
    grid->setCurrentCell(0, 1);
    key(Qt::Key_F2);
    auto* edit = qobject_cast<QLineEdit*>(focus());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("14250.500"));
    // Puts the default back so later tests format in the C locale.
    QLocale::setDefault(QLocale::c());
}

TEST_F(GridCells, ATildeInATitleMakesTwoLinesAndTheTitleWidensItsColumn) {
    useNetworkColumns();
    showGrid(*networks);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(),
              QStringLiteral("Network\nName"));
    EXPECT_EQ(grid->model()->headerData(4, Qt::Horizontal).toString(),
              QStringLiteral("Call Detect\nTime"));
    // The column is at least as wide as the longer line of its title, "Call Detect".
    EXPECT_GE(grid->columnWidth(4),
              grid->fontMetrics().horizontalAdvance(QStringLiteral("Call Detect")));
    // The header grows to hold the two title lines.
    EXPECT_GE(grid->horizontalHeader()->height(), 2 * grid->fontMetrics().height());
}

TEST_F(GridCells, AMappedListShowsTheTextAndStoresTheValue) {
    useNetworkColumns();
    showGrid(*networks);
    EXPECT_EQ(shown(0, 1), QStringLiteral("ALE/ZARN"));
    EXPECT_EQ(shown(1, 1), QStringLiteral("Voice Only"));
    EXPECT_EQ(shown(2, 1), QStringLiteral("3G ALE"));
    // Row 1 is Inland, stored value 6, so the list opens on "Voice Only" out of four items.
    QComboBox* combo = openCombo(1, 1);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Voice Only"));
    EXPECT_EQ(combo->count(), 4);
    // Down goes from "Voice Only" (item 2) to "3G ALE" (item 3); Return stores its value 10 and
    // moves on.
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(grid->currentColumn(), 4);  // no privacy, and no preamble for 3G ALE
    EXPECT_EQ(stored(*networks, 1, "CALL_SYSTEM"), QByteArray("10"));
    EXPECT_EQ(shown(1, 1), QStringLiteral("3G ALE"));
    // Typing a letter opens the list on the first item that starts with it.
    grid->setCurrentCell(0, 1);
    // "P" picks "Police", the first item starting with it, and Return stores its value 2.
    type(QStringLiteral("P"));
    key(Qt::Key_Return);
    EXPECT_EQ(stored(*networks, 0, "CALL_SYSTEM"), QByteArray("2"));
    // The list can change while the grid shows it (the call systems offered).
    auto* calls = static_cast<ComboCellEditor*>(grid->cellEditor(1));
    // Replacing the items refreshes the shown text at once: row 0 holds 2, now named "Halvern
    // Selcall".
    calls->setItems({QStringLiteral("Halvern Selcall\t2")});
    EXPECT_EQ(shown(0, 1), QStringLiteral("Halvern Selcall"));
    // A value with no item is shown as the value itself.
    EXPECT_EQ(calls->textOfValue(QStringLiteral("6")), QStringLiteral("6"));
}

TEST_F(GridCells, AltDownOpensTheListOfTheCurrentCell) {
    useNetworkColumns();
    showGrid(*networks);
    grid->setCurrentCell(0, 1);
    key(Qt::Key_Down, Qt::AltModifier);
    // Alt+Down both opens the editor and pops up its list, which must be visible.
    auto* combo = qobject_cast<QComboBox*>(grid->cellEditor(1)->openEditor());
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->view()->isVisible());
    combo->hidePopup();
}

TEST_F(GridCells, ALookupListShowsAnotherDatasetsRecordsAndMakesTheChosenOneItsCurrentRecord) {
    Dataset* links = GdbClipboard().PhoneLinks;
    // Phone links get a record-number index on TELECOM_NAME before a record is added.
    TGdbDBCommonServices::EnsureRecNumIndex(*links, QStringLiteral("TELECOM_NAME"));
    links->appendRecord({{QStringLiteral("TELECOM_NAME"), FieldValue::bytes("Depot")},
                         {QStringLiteral("REC_NUM_ID"), FieldValue::integer(1)},
                         {QStringLiteral("RF_TEL_NETW_NAME"), FieldValue::bytes("Coast")}});
    grid->setColumns(
        {GridColumn(QStringLiteral("TELECOM_NAME"), QStringLiteral("Phone Link Name")),
         GridColumn(QStringLiteral("RF_TEL_NETW_NAME"), QStringLiteral("Network~Name"))
             .setEditor(new LookupComboEditor(networks,
                                              {LookupField{QStringLiteral("NETW_NAME"), 0},
                                               LookupField{QStringLiteral("CALL_SYSTEM"), 4}},
                                              QStringLiteral("NETW_NAME")))});
    // Networks starts on row 0; the check that it ends on row 2 shows the choice moved it.
    networks->first();
    showGrid(*links);
    QComboBox* combo = openCombo(0, 1);
    ASSERT_NE(combo, nullptr);
    // One row per network record and one column per LookupField; row 2, column 1 is Relay's call
    // system, 10.
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->model()->columnCount(), 2);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Coast"));
    EXPECT_EQ(combo->model()->index(2, 1).data().toString(), QStringLiteral("10"));
    // Two Downs go from Coast to Relay; Tab writes the name, makes Relay the networks' current
    // record and posts the link.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Tab);
    EXPECT_EQ(stored(*links, 0, "RF_TEL_NETW_NAME"), QByteArray("Relay"));
    EXPECT_EQ(networks->currentRow(), 2);
    // fileColumn reads the posted file, so the link was written, not only edited.
    EXPECT_EQ(fileColumn(*links, "RF_TEL_NETW_NAME"), QList<QByteArray>{"Relay"});
    // Tab from the last cell posted the link and appended the next one.
    EXPECT_EQ(links->state(), DataSetState::dsInsert);
    EXPECT_EQ(grid->currentRow(), 1);
}

TEST_F(GridCells, GreyedCellsAreDrawnGreyTakeNoTypingAndNeverTakeTheFocus) {
    useNetworkColumns();
    showGrid(*networks);
    // Row 1: no privacy (password greyed), call system 6 (preamble greyed).
    const QModelIndex password = grid->model()->index(1, 2);
    // Row 1 is Inland: privacy 0 greys the password. Greyed cells take the inactive caption colour
    // and lose the editable flag.
    EXPECT_EQ(password.data(Qt::BackgroundRole).value<QColor>(), DataGrid::inactiveCaptionColour());
    EXPECT_FALSE(password.flags() & Qt::ItemIsEditable);
    // A live cell gives no background at all, leaving the default.
    EXPECT_FALSE(grid->model()->index(0, 2).data(Qt::BackgroundRole).isValid());
    grid->setCurrentCell(1, 1);
    key(Qt::Key_Tab);
    EXPECT_EQ(grid->currentColumn(), 4);  // password and preamble passed
    // Left from column 4 passes the greyed columns back to the call system.
    key(Qt::Key_Left);
    EXPECT_EQ(grid->currentColumn(), 1);
    key(Qt::Key_Right);
    EXPECT_EQ(grid->currentColumn(), 4);
    clickCell(1, 2);
    EXPECT_EQ(grid->currentColumn(), 4);  // the click lands on the next cell that can take it
    // Moving up into a row where the column applies keeps it; into one where it does not
    // goes on to the next cell.
    grid->setCurrentCell(0, 2);
    EXPECT_EQ(grid->currentColumn(), 2);
    // Row 0 is Coast, whose password applies; moving down into Inland, where it does not, goes on
    // to column 4.
    key(Qt::Key_Down);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 4);
    // The rule is asked again when the row changes.
    grid->setCurrentCell(1, 1);
    openCombo(1, 1);
    key(Qt::Key_Up);  // from "Voice Only" to "Police"
    key(Qt::Key_Return);
    // Police stores 2, which is not 6 or 10, so the rule, asked again for row 1, no longer greys
    // the preamble.
    EXPECT_EQ(stored(*networks, 1, "CALL_SYSTEM"), QByteArray("2"));
    EXPECT_EQ(grid->currentColumn(), 3);  // the preamble applies now
    key(Qt::Key_Left);
    // PRIVACY_MODE is still 0 for Inland, so Left passes column 2.
    EXPECT_EQ(grid->currentColumn(), 1);  // the password still does not
}

TEST_F(GridCells, ASpinCellStepsWithinItsRange) {
    useNetworkColumns();
    showGrid(*networks);
    grid->setCurrentCell(0, 3);
    key(Qt::Key_F2);
    auto* spin = qobject_cast<QSpinBox*>(focus());
    ASSERT_NE(spin, nullptr);
    // The preamble spin has the 0 to 50 range of its column.
    EXPECT_EQ(spin->maximum(), 50);
    // Two Ups from the empty value store 2; Return moves to the call detect time.
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    key(Qt::Key_Return);
    EXPECT_EQ(stored(*networks, 0, "MINIMUM_PREAMBLE"), QByteArray("2"));
    EXPECT_EQ(grid->currentColumn(), 4);
    key(Qt::Key_F2);
    auto* dwell = qobject_cast<QDoubleSpinBox*>(focus());
    ASSERT_NE(dwell, nullptr);
    type(QStringLiteral("12"));  // beyond 9.99: refused as typed
    EXPECT_LE(dwell->value(), 9.99);
    // A value in range set on the spin is written as "2.5" when Tab leaves the cell.
    dwell->setValue(2.5);
    key(Qt::Key_Tab);
    EXPECT_EQ(stored(*networks, 0, "DWELL_TIME"), QByteArray("2.5"));
    // A spin cell opened on an empty value and left as it was writes nothing.
    key(Qt::Key_Escape);
    networks->cancel();
    grid->setCurrentCell(1, 4);
    key(Qt::Key_F2);
    key(Qt::Key_Tab);
    // The field stays empty and the dataset in browse: no edit was started.
    EXPECT_EQ(stored(*networks, 1, "DWELL_TIME"), QByteArray());
    EXPECT_EQ(networks->state(), DataSetState::dsBrowse);
}

TEST_F(GridCells, ACheckBoxCellTogglesWithSpaceAndStoresABoolean) {
    Dataset* modes = GdbClipboard().Modes;
    modes->appendRecord({{QStringLiteral("MODE_NAME"), FieldValue::bytes("USB")}});
    modes->appendRecord({{QStringLiteral("MODE_NAME"), FieldValue::bytes("LSB")},
                         {QStringLiteral("ENBLD_IN_CHAN_REC"), FieldValue::integer(1)}});
    // The name column is read-only; the check column stores 0 or 1.
    grid->setColumns({GridColumn(QStringLiteral("MODE_NAME"), QStringLiteral("Mode")).setReadOnly(),
                      GridColumn(QStringLiteral("ENBLD_IN_CHAN_REC"), QStringLiteral("On"), 3)
                          .setEditor(new CheckCellEditor)});
    showGrid(*modes);
    // USB has no ENBLD_IN_CHAN_REC value and shows unchecked; LSB holds 1 and shows checked.
    EXPECT_EQ(grid->model()->index(0, 1).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(grid->model()->index(1, 1).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // A check cell shows no text, only its check state.
    EXPECT_EQ(shown(1, 1), QString());
    grid->setCurrentCell(0, 1);
    key(Qt::Key_Space);
    EXPECT_EQ(grid->model()->index(0, 1).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // Space toggles the check and starts an edit of the record.
    EXPECT_EQ(modes->state(), DataSetState::dsEdit);
    key(Qt::Key_Down);
    // Down leaves the row and posts the toggle as 1.
    EXPECT_EQ(modes->rowValue(0, modes->fieldIndex(QStringLiteral("ENBLD_IN_CHAN_REC"))).toInt(),
              1);
    key(Qt::Key_Space);
    key(Qt::Key_Up);
    // Space turns LSB's 1 to 0, which Up posts.
    EXPECT_EQ(modes->rowValue(1, modes->fieldIndex(QStringLiteral("ENBLD_IN_CHAN_REC"))).toInt(),
              0);
    // The read-only name takes no typing.
    grid->setCurrentCell(0, 0);
    // Typing on a read-only cell changes nothing and starts no edit.
    type(QStringLiteral("X"));
    EXPECT_EQ(shown(0, 0), QStringLiteral("USB"));
    EXPECT_EQ(modes->state(), DataSetState::dsBrowse);
}

TEST_F(GridCells, APasswordCellShowsStarsAndWritesWhatIsTypedThroughTheColumnsStore) {
    useNetworkColumns();
    showGrid(*networks);
    grid->setCurrentCell(0, 2);
    // Typing on the cell opens its editor, which echoes the text masked.
    type(QStringLiteral("secret"));
    auto* edit = qobject_cast<QLineEdit*>(focus());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    key(Qt::Key_Return);
    // Return ran the column's store: six stars shown and stored for six typed characters.
    EXPECT_EQ(shown(0, 2), QStringLiteral("******"));
    EXPECT_EQ(stored(*networks, 0, "DISP_BYTES_REC"), QByteArray("******"));
    EXPECT_TRUE(stored(*networks, 0, "BYTES_REC").startsWith("secret"));
    // The editor never shows the password; leaving it empty changes nothing.
    grid->setCurrentCell(0, 2);
    key(Qt::Key_F2);
    // The editor opens empty instead of showing the stored text; Return with nothing typed leaves
    // BYTES_REC as it was.
    EXPECT_EQ(qobject_cast<QLineEdit*>(focus())->text(), QString());
    key(Qt::Key_Return);
    EXPECT_TRUE(stored(*networks, 0, "BYTES_REC").startsWith("secret"));
}

TEST_F(GridCells, AMaskedCellAcceptsOnlyWhatItsPictureAllows) {
    useChannelColumns();
    addChannel("Alpha", 2182);
    showGrid(*channels);
    grid->setCurrentCell(0, 1);
    // The picture takes digits only, so "ab" is dropped as typed.
    type(QStringLiteral("12ab"));
    auto* edit = qobject_cast<QLineEdit*>(focus());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
    key(Qt::Key_Return);  // four digits at least: not yet
    // The refused Return beeps once and keeps the same editor open on the same cell.
    EXPECT_EQ(prompts.beeps, 1);
    EXPECT_EQ(grid->cellEditor(1)->openEditor(), edit);
    EXPECT_EQ(grid->currentColumn(), 1);
    type(QStringLiteral("345.6789"));
    // The fourth decimal is refused, leaving five digits and three decimals.
    EXPECT_EQ(edit->text(), QStringLiteral("12345.678"));
    key(Qt::Key_Return);
    EXPECT_EQ(grid->currentColumn(), 2);
    // The accepted text is shown in the column's number format.
    EXPECT_EQ(shown(0, 1), QStringLiteral("12,345.678"));
    // A text cell is as long as its field.
    grid->setCurrentCell(0, 0);
    key(Qt::Key_F2);
    EXPECT_EQ(qobject_cast<QLineEdit*>(focus())->maxLength(), 20);
}

TEST_F(GridCells, ADialogCellCallsTheEditorsHandlerOnAClickOrAltDown) {
    useChannelColumns();
    addChannel("Alpha", 2182);
    addChannel("Bravo", 4125);
    showGrid(*channels);
    grid->setCurrentCell(1, 3);
    // Alt+Down on a dialog cell calls the handler with the current row and column.
    key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_EQ(dialogCalls.size(), 1);
    EXPECT_EQ(dialogCalls[0], qMakePair(1, 3));
    // A click on the current dialog cell calls it again.
    clickCell(1, 3);
    EXPECT_EQ(dialogCalls.size(), 2);
    clickCell(0, 3);  // the click moves to the row first, then opens it there
    ASSERT_EQ(dialogCalls.size(), 3);
    EXPECT_EQ(dialogCalls[2], qMakePair(0, 3));
    EXPECT_EQ(grid->currentRow(), 0);
    type(QStringLiteral("x"));  // typing does not edit it
    EXPECT_EQ(shown(0, 3), QStringLiteral("USB"));
}

TEST_F(GridCells, TheStyleRuleMakesCellsBoldOrItalic) {
    useChannelColumns();
    addChannel("?Temp", 2182);
    addChannel("Alpha", 4125);
    // Bold only for the name column when the label starts with "?".
    grid->cellStyleRule = [this](int row, int column, GridCellStyle& style) {
        style.bold = column == 0 && stored(*channels, row, "LABEL").startsWith('?');
    };
    showGrid(*channels);
    EXPECT_TRUE(grid->model()->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
    // A cell the rule leaves plain gives no font at all.
    EXPECT_FALSE(grid->model()->index(1, 0).data(Qt::FontRole).isValid());
}

}  // namespace
