#pragma once
// The "User Profile Report" on paper: the report's sections laid out into pages (each
// section from a new page; on every page the page header with the profile, the system
// type and the section's device, the section's column header, its rows and the page
// footer with the time of printing and the page number), painted on a printer, a PDF
// file or the print preview; and the print and preview commands of the Print dialog.

#include <QDateTime>
#include <QList>
#include <QRectF>
#include <functional>

#include "report/report_model.h"

class QPainter;
class QPrinter;
class QPagedPaintDevice;

// One page of the report: a section and the rows of it that stand on the page.
struct TQprPage {
    int section = 0;
    int firstRow = 0;
    int rowCount = 0;
};

// Lays the report out and paints it. Sizes are in points (1/72 inch) of the page's
// paintable area; the painter is scaled to them.
class TQprReportPaginator {
  public:
    // The area of a page in points; the report's font sizes are fixed, so a wider page
    // gives the columns more room.
    TQprReportPaginator(const TQprReport& report, const QSizeF& pageSize);

    // The pages in order.
    const QList<TQprPage>& Pages() const { return pages_; }
    int PageCount() const { return static_cast<int>(pages_.size()); }

    // Paints every page on the device, a printer or a PDF writer (a new page between
    // them). After each row the step callback is given the row's gauge step; the
    // callback returns false to stop the print (a printer's job is then aborted).
    // Returns false when stopped. Raises RuvoGeneralError when the device cannot be
    // painted on.
    bool Print(QPagedPaintDevice& device, const std::function<bool(int step)>& step = {}) const;
    // Paints one page; the painter's coordinates are the page's points.
    void PaintPage(QPainter& painter, int page) const;

    // The time printed in the footers (the time the report was laid out).
    QDateTime printedAt;

  private:
    struct Layout;
    double rowHeight(const TQprSection& s, const TQprRow& row) const;
    double headerHeight(const TQprSection& s) const;
    QList<double> columnWidths(int code) const;
    void paginate();

    const TQprReport& report_;
    QSizeF page_;
    QList<TQprPage> pages_;
};

// The area of the device's pages in points.
QSizeF QprPageSize(const QPagedPaintDevice& device);

// The window-free part of a print: the report of the open profile built with its tables
// prepared and painted on the printer (the print dialog's choice), stepping the Print
// dialog's gauge. A PDF file is written whole beside its target and renamed over it.
// Returns false when the print was cancelled.
bool QprPrintReportOn(QPrinter& printer);

// ---- the Print dialog's commands
// Prints the report: the print dialog chooses the printer (or a PDF file), then every
// page is printed. Nothing is printed when the print dialog is cancelled.
void QprPrintProfile();
// Shows the report in the print preview, from which it can be printed.
void QprPreviewProfile();
// Whether a print or preview is in progress (the report "form" exists).
bool QprReportFormExists();
// Cancels the printer job of the print in progress, when there is one.
void QprCancelPrint();

// How the print dialog is shown: the program asks the user (QPrintDialog); a test
// installs a chooser that sets the printer up itself. Returns whether to print.
using TQprPrinterChooser = std::function<bool(QPrinter& printer)>;
TQprPrinterChooser QprSetPrinterChooser(TQprPrinterChooser chooser);
