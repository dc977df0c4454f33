// What the Channel List window shows as the window changes: the column widths follow the
// grid's own width (also after a profile is opened and when the window is made larger),
// the modes pop-up is as tall as its modes and wide enough for them, a frequency shorter
// than its mask is explained, and the channel count leaves out a new row nobody typed in.
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStyle>

#include "books_fixture.h"
#include "editors/ui/cell_editors.h"
#include "profile/data_limits.h"
#include "profile/utilities.h"

namespace {

class ChannelLayout : public BooksFixture {
  protected:
    Dataset& table() const { return *channelList()->ChannelTable(); }
    // The widths the list's rule gives for the grid's client width.
    void expectRuleWidths(const char* when) {
        SCOPED_TRACE(when);
        QCoreApplication::processEvents();
        const int w = grid->viewport()->width();
        ASSERT_GT(w, 300);
        EXPECT_EQ(grid->columnWidth(0), w * 40 / 100 - 15);
        EXPECT_EQ(grid->columnWidth(1), w * 15 / 100);
        EXPECT_EQ(grid->columnWidth(2), w * 15 / 100);
        EXPECT_EQ(grid->columnWidth(3), w * 20 / 100);
        // The access rights take the rest, so that the list ends at the grid's edge,
        // unless that is narrower than their title.
        int used = 0;
        for (int c = 0; c < 4; ++c) used += grid->columnWidth(c);
        const int title =
            grid->horizontalHeader()->fontMetrics().horizontalAdvance(grid->column(4).title) + 16;
        EXPECT_EQ(grid->columnWidth(4), std::max(w - used, title));
        if (w - used >= title) {
            EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
        }
    }
    void resizeMain(int width, int height) {
        main().resize(width, height);
        QCoreApplication::processEvents();
    }
};

TEST_F(ChannelLayout, ColumnsFollowTheGridsWidthAtStartAfterAnOpenAndWhenTheWindowGrows) {
    expectRuleWidths("first start");
    const int before = grid->viewport()->width();
    resizeMain(1400, 900);
    EXPECT_GT(grid->viewport()->width(), before + 300);
    expectRuleWidths("larger window");
    main().OpenProfileFile(TestDataFile(QStringLiteral("profiles/many_channels.ruvo")));
    ASSERT_TRUE(s.prompts.boxes.isEmpty());
    ASSERT_EQ(table().recordCount(), 150);
    expectRuleWidths("profile opened");
    resizeMain(760, 560);
    expectRuleWidths("smaller window");
    // Five-digit frequencies and every title show in full.
    const QFontMetrics cells = grid->fontMetrics();
    EXPECT_EQ(shown(grid, 2, 1), QStringLiteral("12,111.375"));
    EXPECT_LT(cells.horizontalAdvance(shown(grid, 2, 1)) + 8, grid->columnWidth(1));
    const QFontMetrics titles = grid->horizontalHeader()->fontMetrics();
    for (int c = 0; c < 5; ++c)
        EXPECT_LT(titles.horizontalAdvance(grid->column(c).title) + 8, grid->columnWidth(c)) << c;
}

TEST_F(ChannelLayout, TheModesPopupIsAsTallAsItsModesAndShowsTheirTickBoxes) {
    typeChannel(QStringLiteral("Base"), QStringLiteral("4125"));
    // A narrow window: the column is narrower than the names and tick boxes need.
    for (const int width : {1100, 560}) {
        SCOPED_TRACE(width);
        resizeMain(width, 700);
        focusGrid(channelList());
        grid->setCurrentCell(0, 3);
        key(Qt::Key_Down, Qt::AltModifier);
        TEdcModePopup* popup = channelList()->EdcModeBk_wwDBGrid;
        ASSERT_TRUE(popup->isVisible());
        const int modes = static_cast<int>(channelList()->ModeChoices().size());
        ASSERT_GT(modes, 5);
        EXPECT_EQ(popup->height(), modes * grid->verticalHeader()->defaultSectionSize() + 5);
        EXPECT_FALSE(popup->verticalScrollBar()->isVisible());
        EXPECT_FALSE(popup->horizontalScrollBar()->isVisible());
        EXPECT_GE(popup->width(), std::max(grid->cellRect(0, 3).width(), popup->NeededWidth()));
        // Both columns inside the pop-up, the names in three quarters of it.
        EXPECT_LE(popup->columnWidth(0) + popup->columnWidth(1), popup->viewport()->width());
        EXPECT_EQ(popup->columnWidth(0), popup->width() * 3 / 4);
        const int tick = popup->style()->pixelMetric(QStyle::PM_IndicatorWidth);
        EXPECT_GT(popup->columnWidth(1), tick);
        for (int r = 0; r < modes; ++r)
            EXPECT_LE(popup->fontMetrics().horizontalAdvance(popup->item(r, 0)->text()) + 8,
                      popup->columnWidth(0));
        // Inside the grid, over the column as far as the grid allows.
        EXPECT_GE(popup->x(), 0);
        EXPECT_LE(popup->x() + popup->width(), grid->viewport()->width());
        key(Qt::Key_Escape);
        EXPECT_FALSE(popup->isVisible());
    }
}

TEST_F(ChannelLayout, AFrequencyShorterThanItsMaskGetsTheRangeMessage) {
    typeChannel(QStringLiteral("Base"), QStringLiteral("4125"));
    struct Case {
        int column;
        const char* typed;
        const char* title;
        bool transmit;
    };
    for (const Case c : {Case{1, "100", "Tx [kHz]", true}, Case{2, "10", "Rx [kHz]", false}}) {
        SCOPED_TRACE(c.typed);
        s.prompts.boxes.clear();
        grid->setCurrentCell(0, c.column);
        type(QString::fromLatin1(c.typed));
        key(Qt::Key_Return);
        ASSERT_EQ(s.prompts.boxes.size(), 1);
        const double low = c.transmit ? GlmBkDataLimits->txMin : GlmBkDataLimits->rxMin;
        const double high = c.transmit ? GlmBkDataLimits->txMax : GlmBkDataLimits->rxMax;
        EXPECT_EQ(
            s.prompts.boxes[0].text,
            QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is "
                           "%3 to %4")
                .arg(QString::fromLatin1(FloatToText(QString::fromLatin1(c.typed).toDouble())),
                     QString::fromLatin1(c.title), QString::fromLatin1(FloatToText(low)),
                     QString::fromLatin1(FloatToText(high))));
        // The user is not stuck: the edit stays open, Esc gets out, nothing was changed.
        EXPECT_NE(grid->cellEditor(c.column)->openEditor(), nullptr);
        key(Qt::Key_Escape);
        key(Qt::Key_Escape);
        EXPECT_EQ(table().state(), DataSetState::dsBrowse);
        EXPECT_EQ(column(grid, "TX_FREQ"), (QList<QByteArray>{"4125"}));
        EXPECT_EQ(column(grid, "RX_FREQ"), (QList<QByteArray>{"4125"}));
    }
}

TEST_F(ChannelLayout, TheChannelCountLeavesOutANewRowNobodyTypedIn) {
    typeChannel(QStringLiteral("Base"), QStringLiteral("4125"));
    const QLabel* count = main().ChannelCountLabel();
    EXPECT_EQ(count->text(), QStringLiteral("Total Channels Used 1 of 400"));
    grid->setCurrentCell(0, 0);
    key(Qt::Key_Down);  // a new row below the last one
    ASSERT_EQ(table().state(), DataSetState::dsInsert);
    EXPECT_EQ(count->text(), QStringLiteral("Total Channels Used 1 of 400"));
    type(QStringLiteral("Relay"));
    key(Qt::Key_Tab);
    EXPECT_EQ(count->text(), QStringLiteral("Total Channels Used 2 of 400"));
    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
    EXPECT_EQ(table().recordCount(), 1);
    EXPECT_EQ(count->text(), QStringLiteral("Total Channels Used 1 of 400"));
}

}  // namespace
