// The limits of the list windows follow the Control List while the windows are open: a
// limit item changed on the Control List page caps the next insert and paste of a list
// window opened before the change, and the next message typed in the Address List.
#include <QMdiArea>

#include "controls_fixture.h"
#include "editors/ui/book_utilities.h"
#include "editors/ui/main_window_access.h"
#include "profile/data_limits.h"
#include "profile/system_model.h"

namespace {

// One list window under test. It says how to open the window, which grid to find by object name,
// which Control List item to type over, the list id whose maximum GetMaxRecords reports, the key
// field the seeded rows fill, and the refusal message expected.
struct LimitCase {
    const char* name;
    TRuvoEditorKind kind;
    const char* gridName;
    int item;  // the Control List item that feeds the maximum
    int listId;
    const char* keyField;
    // Fields a row needs besides its key and number to stay in the list.
    QList<QPair<QString, FieldValue>> rowFields;
    QString maximumMessage;  // %1: the maximum
};

// Lets googletest print a failing parameter by its name instead of its raw bytes.
void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class ListLimits : public ControlsFixture, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(ListLimits, AnOpenWindowTakesTheChangedLimitAtItsNextInsertAndPaste) {
    const LimitCase& c = GetParam();
    // The channel clipboard has its own opener, and both results are handled as a TRuvoEditorForm.
    TRuvoEditorForm* editor = c.kind == ekChannelClipboard
                                  ? static_cast<TRuvoEditorForm*>(openClipboardWindow())
                                  : openEditor(c.kind);
    ASSERT_NE(editor, nullptr);
    auto* listGrid = editor->findChild<DataGrid*>(QString::fromLatin1(c.gridName));
    ASSERT_NE(listGrid, nullptr);
    Dataset& t = *listGrid->dataset();
    // The starting maximum has to be above 2. Otherwise the check after the Control List edit
    // could pass on an unchanged limit.
    ASSERT_GT(GlmBkDataLimits->GetMaxRecords(c.listId), 2);

    openControls();
    // The new value only takes effect once the page is left. The assertions then confirm the
    // maximum is now 2 and that no message box appeared along the way.
    typeOver(c.item, QStringLiteral("2"));
    leave();
    ASSERT_EQ(GlmBkDataLimits->GetMaxRecords(c.listId), 2);
    ASSERT_TRUE(s.prompts.boxes.isEmpty());

    {
        const DatasetEventSet saved = t.events;
        // With the events cleared, the two seeding appends bypass the list's own handlers, and so
        // its limit check. Rows get keys "R1" and "R2" and REC_NUM_ID 1 and 2.
        t.events = DatasetEventSet{};
        for (int i = 1; i <= 2; ++i) {
            QList<QPair<QString, FieldValue>> row = c.rowFields;
            row << qMakePair(QString::fromLatin1(c.keyField),
                             FieldValue::bytes("R" + QByteArray::number(i)))
                << qMakePair(QStringLiteral("REC_NUM_ID"), FieldValue::integer(i));
            t.appendRecord(row);
        }
        t.events = saved;
    }
    // The list now sits exactly at its new maximum of 2.
    ASSERT_EQ(t.recordCount(), 2);

    // Insert: the new row is refused with the list's maximum message.
    focusEditorGrid(editor, listGrid);
    listGrid->setCurrentCell(1, 0);
    // Down from the last row asks for a new row. It is refused with the case's message, its %1
    // filled with 2, and the table goes back to browse without a partial row.
    key(Qt::Key_Down);
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes[0].text, c.maximumMessage.arg(2));
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_EQ(t.state(), DataSetState::dsBrowse);

    // Paste: the copied row does not fit under the maximum.
    clickCell(listGrid, 0, 0);
    // Ctrl+C copies row 0. Pasting it would make three rows, one over the maximum, so a second box
    // appears and the count stays at 2.
    key(Qt::Key_C, Qt::ControlModifier);
    trigger("Paste_Action");
    ASSERT_EQ(s.prompts.boxes.size(), 2);
    EXPECT_EQ(s.prompts.boxes[1].text,
              QStringLiteral("The maximum number of records you can paste into the list is 2"));
    EXPECT_EQ(t.recordCount(), 2);
}

// The prefix is empty, and each instance is named after LimitCase::name, such as
// ListLimits.AnOpenWindowTakesTheChangedLimitAtItsNextInsertAndPaste/Networks.
INSTANTIATE_TEST_SUITE_P(
    , ListLimits,
    ::testing::Values(
        LimitCase{"Networks",
                  ekNetworks,
                  "WneNetworkBook_Grid",
                  10,
                  kBookNetwork,
                  "NETW_NAME",
                  {{QStringLiteral("REC_ENTRY_ID"), FieldValue::real(1001)},
                   {QStringLiteral("CALL_SYSTEM"), FieldValue::integer(0)}},
                  QStringLiteral("The maximum allowed number of networks in a profile is %1. A "
                                 "new entry cannot be created")},
        LimitCase{"Nets",
                  ekNets,
                  "dgNetBook",
                  10,
                  kBookNet,
                  "NET_NAME",
                  {{QStringLiteral("NET_BK_ENTRY_ID"), FieldValue::real(1001)}},
                  QStringLiteral("The maximum allowed number of nets in a profile is %1. A new "
                                 "entry cannot be created")},
        LimitCase{"Addresses",
                  ekAddresses,
                  "AdbAddress_Grid",
                  143,
                  kBookAddress,
                  "STATION_NAME",
                  {{QStringLiteral("CALL_TYPE"), FieldValue::integer(0)}},
                  QStringLiteral("The maximum number of addresses in a profile is %1. A new "
                                 "entry cannot be created")},
        LimitCase{"ChannelClipboard",
                  ekChannelClipboard,
                  "EdcChannel_Grid",
                  2,
                  kBookChannel,
                  "LABEL",
                  {{QStringLiteral("TX_FREQ"), FieldValue::real(2000)},
                   {QStringLiteral("RX_FREQ"), FieldValue::real(2000)}},
                  QStringLiteral("The maximum allowed number of channels in a profile is %1. A "
                                 "new entry cannot be created")}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

using MessageLength = ControlsFixture;

TEST_F(MessageLength, AnOpenAddressListTakesTheChangedLengthAtItsNextEdit) {
    TRuvoEditorForm* editor = openEditor(ekAddresses);
    ASSERT_NE(editor, nullptr);
    auto* listGrid = editor->findChild<DataGrid*>(QStringLiteral("AdbAddress_Grid"));
    ASSERT_NE(listGrid, nullptr);
    Dataset& t = *listGrid->dataset();
    // The starting length has to exceed 5 so that the cut to 5 below shows the change.
    ASSERT_GT(GlmBkDataLimits->maxMessageLength, 5);
    {
        const DatasetEventSet saved = t.events;
        t.events = DatasetEventSet{};
        // One address row is seeded with events off so that there is a row whose message can be
        // typed.
        t.appendRecord({{QStringLiteral("STATION_NAME"), FieldValue::bytes("Base")},
                        {QStringLiteral("REC_NUM_ID"), FieldValue::integer(1)},
                        {QStringLiteral("CALL_TYPE"), FieldValue::integer(0)}});
        t.events = saved;
    }

    openControls();
    // Control List item 8 is typed over with 5. The assertion after leaving the page checks that
    // maxMessageLength follows it.
    typeOver(8, QStringLiteral("5"));
    leave();
    ASSERT_EQ(GlmBkDataLimits->maxMessageLength, 5);

    focusEditorGrid(editor, listGrid);
    const int message = listGrid->columnOf(QStringLiteral("MESSAGE"));
    listGrid->setCurrentCell(0, message);
    // Eight letters are typed with the length at 5. After Tab posts the row, MESSAGE keeps only
    // the first five, "ABCDE".
    type(QStringLiteral("ABCDEFGH"));
    key(Qt::Key_Tab);
    ASSERT_TRUE(listGrid->postPending());
    EXPECT_EQ(t.fieldByName(QStringLiteral("MESSAGE")).asString(), QByteArray("ABCDE"));
}

}  // namespace
