// The list windows' columns show their titles and the texts they usually hold whole, at
// the window's default size and maximised in a large main window: the call types and
// the access rights of the Address List, a custom key's name in the Keypad List, the
// coded columns of the NET List, the Phone Link List's access rights and the
// frequencies of a network's channel list.
#include <QHeaderView>
#include <QMdiSubWindow>

#include "editors/ui/address_editor.h"
#include "editors/ui/keypad_editor.h"
#include "editors/ui/net_editor.h"
#include "editors/ui/network_editor.h"
#include "editors/ui/phone_link_editor.h"
#include "lists_fixture.h"

namespace {

struct ColumnCase {
    const char* field;
    QStringList texts;  // besides the title
};

struct WindowCase {
    const char* name;
    TRuvoEditorKind kind;
    DataGrid* (*grid)(TRuvoEditorForm*);
    QList<ColumnCase> columns;
};

const QList<WindowCase>& windowCases() {
    static const QList<WindowCase> cases{
        {"Address List",
         ekAddresses,
         [](TRuvoEditorForm* w) {
             return static_cast<TAdbAddressBookEdit_Form*>(w)->AddressBook_wwDBGrid;
         },
         {{"STATION_NAME", {}},
          {"CALL_TYPE",
           {"NC  - No Call Type", "MM  - Marine Emgcy", "SP  - Send Position",
            "CT  - Channel Test"}},
          {"Access_Rights", {}}}},
        {"Keypad List",
         ekKeypad,
         [](TRuvoEditorForm* w) { return static_cast<TKeyBookEdit_Form*>(w)->KeyBk_wwDBGrid; },
         {{"CUSTOM_KEY_NAM1", {"Channel Up 10", "Send Position"}},
          {"CUSTOM_KEY_NAM2", {"Channel Up 10", "Send Position"}}}},
        {"NET List",
         ekNets,
         [](TRuvoEditorForm* w) { return static_cast<TfmNetBook*>(w)->dgNetBook; },
         {{"INCOMING_CALLS", {"Members only"}},
          {"LINK", {"Even if no response"}},
          {"TUNE_TIME", {}},
          {"EXCHANGE_LQA", {"Disabled"}},
          {"SLOT_WIDTH", {"Variable"}},
          {"Access_Rights", {}}}},
        {"Phone Link List",
         ekPhoneLinks,
         [](TRuvoEditorForm* w) {
             return static_cast<TTelTelecomBookEdit_Form*>(w)->TelecomBook_wwDBGrid;
         },
         {{"TELECOM_NAME", {}}, {"Access_Rights", {}}}},
        {"network channel list",
         ekNetworks,
         [](TRuvoEditorForm* w) {
             return static_cast<TWneNetworkBookEdit_Form*>(w)->WneNetwEntryChanList_wwDBGrid;
         },
         {{"RF_LABEL", {}}, {"TX_FREQ", {"29,999.999"}}, {"RX_FREQ", {"29,999.999"}}}},
    };
    return cases;
}

class ListColumns : public ListsFixture {
  protected:
    // Each named column is as wide as every line of its title and each of its texts,
    // measured with the grid's own fonts.
    static void expectReadable(DataGrid* g, const WindowCase& w) {
        const QFontMetrics titles = g->horizontalHeader()->fontMetrics();
        const QFontMetrics cells = g->fontMetrics();
        for (const ColumnCase& c : w.columns) {
            const int column = g->columnOf(QString::fromLatin1(c.field));
            ASSERT_GE(column, 0) << c.field;
            const int width = g->columnWidth(column);
            for (const QString& line : g->column(column).title.split(QLatin1Char('~')))
                EXPECT_LE(titles.horizontalAdvance(line) + 8, width)
                    << c.field << " title " << line.toStdString();
            for (const QString& text : c.texts)
                EXPECT_LE(cells.horizontalAdvance(text) + 6, width)
                    << c.field << " " << text.toStdString();
        }
    }
};

TEST_F(ListColumns, TitlesAndUsualTextsShowWholeAtTheDefaultSizeAndMaximised) {
    addNetwork("North");
    for (const WindowCase& w : windowCases()) {
        SCOPED_TRACE(w.name);
        main().resize(1600, 1000);
        TRuvoEditorForm* window = openEditor(w.kind);
        ASSERT_NE(window, nullptr);
        auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        ASSERT_NE(sub, nullptr);
        DataGrid* g = w.grid(window);
        sub->showNormal();
        QCoreApplication::processEvents();
        {
            SCOPED_TRACE("default size");
            expectReadable(g, w);
        }
        sub->showMaximized();
        QCoreApplication::processEvents();
        {
            SCOPED_TRACE("maximised");
            ASSERT_GT(g->viewport()->width(), 1400);
            expectReadable(g, w);
            // On a large window no column lies beyond the grid's edge.
            for (int c = 0; c < g->columnCount(); ++c)
                if (!g->isColumnHidden(c))
                    EXPECT_LE(g->columnViewportPosition(c) + g->columnWidth(c),
                              g->viewport()->width())
                        << g->column(c).title.toStdString();
        }
        sub->showNormal();
        sub->close();
        QCoreApplication::processEvents();
    }
}

}  // namespace
