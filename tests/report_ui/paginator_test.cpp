// The report's pages: each section from a new page, rows continued over further pages
// with the header repeated, a section without rows on a page of its own, the gauge
// stepped once per printed row and a print that stops when asked to.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QPageLayout>
#include <QPdfWriter>

#include "report/ui/report_printer.h"

namespace {

// Builds a section whose rows fill every column of its header with lines named
// R<row>C<column>L<line>, so row height depends only on line count and column width; step sets
// each row's gauge step.
TQprSection Section(int number, int code, int rows, int lines = 1, int step = 1) {
    TQprSection s;
    s.number = number;
    s.code = code;
    s.deviceText = QStringLiteral("RF Unit");
    const int columns = static_cast<int>(QprColumnHeader(code).columns.size());
    for (int r = 0; r < rows; ++r) {
        TQprRow row;
        for (int c = 0; c < columns; ++c) {
            QStringList cell;
            for (int l = 0; l < lines; ++l)
                cell << QStringLiteral("R%1C%2L%3").arg(r).arg(c).arg(l);
            row.cells << cell;
        }
        row.progressStep = step;
        s.rows << row;
    }
    return s;
}

const QSizeF kA4{523, 770};  // A4 in points less the margins

TEST(Paginator, EachSectionStartsAPageAndLongOnesContinue) {
    TQprReport report;
    report.sections << Section(1, qhChannel, 300) << Section(21, qhNet, 0)
                    << Section(22, qhNetMembers, 3);
    const TQprReportPaginator paginator(report, kA4);
    // Page.section is an index into report.sections, not the section number: 0 here is the channel
    // section numbered 1.
    const QList<TQprPage>& pages = paginator.Pages();
    ASSERT_GE(pages.size(), 5);
    int channelRows = 0, next = 0;
    int p = 0;
    // The leading pages all carry channel rows, each holding more than 20 and starting where the
    // previous page stopped.
    for (; p < pages.size() && pages[p].section == 0; ++p) {
        EXPECT_EQ(pages[p].firstRow, next);  // the rows go on where the last page ended
        EXPECT_GT(pages[p].rowCount, 20);
        next += pages[p].rowCount;
        channelRows += pages[p].rowCount;
    }
    EXPECT_EQ(channelRows, 300);
    // Exactly two pages follow: the row-less NET List alone, then the three member rows on a fresh
    // page.
    ASSERT_EQ(p, pages.size() - 2);
    EXPECT_EQ(pages[p].section, 1);  // the NET List, header alone
    EXPECT_EQ(pages[p].rowCount, 0);
    EXPECT_EQ(pages[p + 1].section, 2);
    EXPECT_EQ(pages[p + 1].rowCount, 3);
}

TEST(Paginator, TallRowsTakeMoreRoomAndAWiderPageFewerLines) {
    TQprReport report;
    report.sections << Section(2, qhControl, 100, 1) << Section(2, qhControl, 100, 3);
    const TQprReportPaginator paginator(report, kA4);
    int single = 0, triple = 0;
    // Counts pages per section index: three-line rows need more pages than the same 100
    // single-line rows.
    for (const TQprPage& page : paginator.Pages()) (page.section == 0 ? single : triple)++;
    EXPECT_GT(triple, single);
    // A long text wraps in a narrow column: a wider page needs fewer pages.
    TQprReport wide;
    TQprSection s = Section(25, qhAddress, 200);
    for (TQprRow& row : s.rows)
        row.cells[2] = {QStringLiteral("Position report of the station, sent at every change")};
    wide.sections << s;
    const int portrait = TQprReportPaginator(wide, kA4).PageCount();
    // 770 points wide instead of 523 gives the address text more width, so it wraps into fewer
    // lines.
    const int wider = TQprReportPaginator(wide, QSizeF(770, 770)).PageCount();
    EXPECT_LT(wider, portrait);
}

TEST(Paginator, PrintsEveryPageAndStepsTheGaugePerRow) {
    TQprReport report;
    report.profileName = QStringLiteral("unnamed");
    report.sections << Section(1, qhChannel, 120) << Section(2, qhControl, 40, 1, 2)
                    << Section(21, qhNet, 0);
    const TQprReportPaginator paginator(report, kA4);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(36, 36, 36, 36)));
    int steps = 0, calls = 0;
    EXPECT_TRUE(paginator.Print(pdf, [&](int step) {
        steps += step;
        ++calls;
        return true;
    }));
    // One callback per printed row, 120 plus 40; the row-less NET List adds none.
    EXPECT_EQ(calls, 160);
    EXPECT_EQ(steps, report.progressTotal());
    // 120 single steps plus 40 double steps make 200, which must equal the report's own total.
    EXPECT_EQ(steps, 200);
    EXPECT_TRUE(buffer.data().startsWith("%PDF"));
}

TEST(Paginator, APrintStopsWhenAsked) {
    TQprReport report;
    report.sections << Section(1, qhChannel, 300);
    const TQprReportPaginator paginator(report, kA4);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    int calls = 0;
    // The tenth call returns false; Print stops there and reports false.
    EXPECT_FALSE(paginator.Print(pdf, [&](int) { return ++calls < 10; }));
    EXPECT_EQ(calls, 10);
}

TEST(Paginator, AnEmptyReportHasNoPage) {
    TQprReport report;
    const TQprReportPaginator paginator(report, kA4);
    EXPECT_EQ(paginator.PageCount(), 0);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    // Called without a callback, Print succeeds on an empty report but writes nothing, not even a
    // PDF header.
    EXPECT_TRUE(paginator.Print(pdf));
    EXPECT_TRUE(buffer.data().isEmpty());
}

}  // namespace
