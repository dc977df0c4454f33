#include "report/ui/report_printer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QScreen>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>

#include "device/run_observer.h"
#include "profile/atomic_file.h"
#include "profile/errors.h"
#include "profile/help_contexts.h"
#include "profile/ui/dialog_owner.h"
#include "profile/ui/modal_runner.h"
#include "report/report_run.h"
#include "report/report_strings.h"

namespace {

using namespace qpr_text;

// Sizes in points.
constexpr double kTitleFrame = 30;    // the framed title
constexpr double kInfoLine = 13;      // a line of the profile, system type and device
constexpr double kHeaderGap = 8;      // between the page header and the column header
constexpr double kSectionTitle = 15;  // the list's title above its columns
constexpr double kCellPad = 2;        // left and right of a cell's text
constexpr double kRowPad = 1.5;       // above and below a row's text
constexpr double kFooter = 16;        // the footer at the foot of every page

// The report's fonts, sized in points of the page: the painter is scaled so that one
// unit is one point, and a pixel-sized font is then as many points high.
struct Fonts {
    QFont title, label, value, caption, cell, footer, logo;
    Fonts() {
        auto f = [](double size, bool bold) {
            QFont x(QStringLiteral("DejaVu Sans"));
            x.setStyleHint(QFont::SansSerif);
            x.setPixelSize(static_cast<int>(std::lround(size * 4)));
            x.setBold(bold);
            // No ligatures: the PDF's text reads back letter for letter.
            x.setStyleStrategy(QFont::PreferNoShaping);
            return x;
        };
        title = f(14, true);
        label = f(9, true);
        value = f(9, false);
        caption = f(7.5, true);
        cell = f(7.5, false);
        footer = f(7, false);
        logo = f(8, true);
    }
};

// Fonts are made four times their size and painted at a quarter scale, so that their
// whole-pixel sizes still give quarter-point steps.
constexpr double kFontScale = 4;

const Fonts& fonts() {
    static const Fonts f;
    return f;
}

// Relative column widths of each header.
QList<double> weightsOf(int code) {
    switch (code) {
        case qhControl:
            return {40, 40, 20};
        case qhChannel:
            return {24, 15, 15, 26, 20};
        case qhNetwork:
            return {15, 13, 10, 11, 11, 12, 9, 19};
        case qhPhoneLink:
            return {21, 19, 20, 20, 20};
        case qhAddress:
            return {14, 6, 17, 13, 12, 12, 12, 14};
        case qhKeypad:
            return {20, 20, 20, 20, 20};
        case qhNet:
            return {11, 9, 10, 8, 9, 10, 8, 7, 7, 7, 14};
        case qhMode:
            return {20, 20, 20, 20, 20};
        case qhNetworkChannels:
            return {25, 25, 17, 17, 16};
        case qhNetMembers:
            return {50, 50};
        case qhMacro: {
            QList<double> w{10};
            for (int n = 0; n < 10; ++n) w.append(9);
            return w;
        }
        default:
            return {1};
    }
}

// Lines a text takes in a column of the width: broken at word boundaries, within a word
// when it is longer than the column.
int lineCount(const QFont& f, const QFontMetricsF& fm, const QString& text, double width) {
    if (text.isEmpty()) return 1;
    if (fm.horizontalAdvance(text) * (1 / kFontScale) <= width) return 1;
    QTextLayout layout(text, f);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width * kFontScale);
        ++lines;
    }
    layout.endLayout();
    return std::max(lines, 1);
}

// Draws a text at a quarter scale of its font, so that the rectangle is in points.
void drawText(QPainter& p, const QFont& f, const QRectF& rect, const QString& text,
              Qt::Alignment align, bool wrap = false) {
    p.save();
    p.setFont(f);
    p.scale(1 / kFontScale, 1 / kFontScale);
    const QRectF r(rect.x() * kFontScale, rect.y() * kFontScale, rect.width() * kFontScale,
                   rect.height() * kFontScale);
    QTextOption option(align);
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    p.drawText(r, text, option);
    p.restore();
}

double lineHeight(const QFont& f) {
    return QFontMetricsF(f).lineSpacing() / kFontScale;
}

// The report's emblem at the left of the title frame: a dark blue badge with the radio's
// name and three waves.
void paintLogo(QPainter& p, const QRectF& r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath badge;
    badge.addRoundedRect(r, 3, 3);
    p.fillPath(badge, QColor(0x1f, 0x2d, 0x4a));
    p.setPen(QPen(Qt::white, 0.9));
    const QPointF c(r.left() + r.height() / 2, r.center().y());
    for (int i = 1; i <= 3; ++i) {
        const double rad = i * r.height() / 9;
        p.drawArc(QRectF(c.x() - rad, c.y() - rad, 2 * rad, 2 * rad), -50 * 16, 100 * 16);
    }
    p.setPen(Qt::white);
    drawText(p, fonts().logo,
             QRectF(r.left() + r.height() * 0.8, r.top(), r.width() - r.height() * 0.8, r.height()),
             QStringLiteral("TESSRA"), Qt::AlignCenter);
    p.restore();
}

// ---------------------------------------------------------------- the print in progress

bool gFormExists = false;
bool gCancelRequested = false;

TQprPrinterChooser& chooser() {
    static TQprPrinterChooser c;
    return c;
}

bool askForPrinter(QPrinter& printer) {
    if (chooser()) return chooser()(printer);
    QPrintDialog dialog(&printer, RuvoDialogOwner());
    dialog.setObjectName(QStringLiteral("QprPrintDialog"));
    return RsdShowModal(dialog) == QDialog::Accepted;
}

// The print or preview in progress, for the Print dialog's Cancel.
struct FormScope {
    FormScope() {
        gFormExists = true;
        gCancelRequested = false;
    }
    ~FormScope() {
        gFormExists = false;
        gCancelRequested = false;
    }
};

// Paints the report of the open profile on the device, its tables prepared; steps the
// Print dialog's gauge and lets its Cancel through between the rows.
bool printOpenProfile(QPagedPaintDevice& device) {
    bool done = true;
    QprWithPreparedTables([&] {
        const TQprReport report = TQprReportBuilder::Build(QprProfileName());
        TQprReportPaginator paginator(report, QprPageSize(device));
        TPrgRunObserver* dialog = PrgListDialog();
        if (dialog) dialog->AddProgressTotal(report.progressTotal());
        done = paginator.Print(device, [dialog](int step) {
            if (dialog) dialog->StepProgress(step);
            QCoreApplication::processEvents();
            return !gCancelRequested;
        });
    });
    return done;
}

}  // namespace

// ---------------------------------------------------------------- layout

TQprReportPaginator::TQprReportPaginator(const TQprReport& report, const QSizeF& pageSize)
    : printedAt(QDateTime::currentDateTime()), report_(report), page_(pageSize) {
    paginate();
}

QList<double> TQprReportPaginator::columnWidths(int code) const {
    const QList<double> weights = weightsOf(code);
    double total = 0;
    for (double w : weights) total += w;
    QList<double> widths;
    for (double w : weights) widths.append(page_.width() * w / total);
    return widths;
}

double TQprReportPaginator::headerHeight(const TQprSection& s) const {
    const int infoLines = report_.showSystemAndDevice ? 3 : 1;
    double h = kTitleFrame + 4 + infoLines * kInfoLine + kHeaderGap + kSectionTitle;
    const TQprColumnHeader& header = QprColumnHeader(s.code);
    const QList<double> widths = columnWidths(s.code);
    const QFontMetricsF fm(fonts().caption);
    int lines = 1;
    for (int c = 0; c < header.columns.size() && c < widths.size(); ++c)
        lines = std::max(lines, lineCount(fonts().caption, fm, header.columns[c].trimmed(),
                                          widths[c] - 2 * kCellPad));
    return h + lines * lineHeight(fonts().caption) + 2 * kRowPad + 2;
}

double TQprReportPaginator::rowHeight(const TQprSection& s, const TQprRow& row) const {
    const QList<double> widths = columnWidths(s.code);
    const QFontMetricsF fm(fonts().cell);
    int lines = 1;
    for (int c = 0; c < row.cells.size() && c < widths.size(); ++c) {
        int cellLines = 0;
        for (const QString& line : row.cells[c])
            cellLines += lineCount(fonts().cell, fm, line, widths[c] - 2 * kCellPad);
        lines = std::max(lines, cellLines);
    }
    return lines * lineHeight(fonts().cell) + 2 * kRowPad;
}

void TQprReportPaginator::paginate() {
    pages_.clear();
    const double bottom = page_.height() - kFooter;
    for (int s = 0; s < report_.sections.size(); ++s) {
        const TQprSection& section = report_.sections[s];
        const double top = headerHeight(section);
        TQprPage page{s, 0, 0};
        double y = top;
        for (int r = 0; r < section.rows.size(); ++r) {
            const double h = rowHeight(section, section.rows[r]);
            // A row that does not fit goes to the next page (a page holds one row at least).
            if (page.rowCount > 0 && y + h > bottom) {
                pages_.append(page);
                page = TQprPage{s, r, 0};
                y = top;
            }
            y += h;
            ++page.rowCount;
        }
        pages_.append(page);
    }
}

// ---------------------------------------------------------------- painting

void TQprReportPaginator::PaintPage(QPainter& p, int index) const {
    const TQprPage& page = pages_.at(index);
    const TQprSection& section = report_.sections.at(page.section);
    const double w = page_.width();
    p.save();
    p.setPen(QPen(Qt::black, 0.6));

    // Page header: the framed title with the emblem, the profile, system type and device.
    const QRectF frame(0, 0, w, kTitleFrame);
    p.drawRect(frame);
    paintLogo(p, QRectF(4, 4, 78, kTitleFrame - 8));
    drawText(p, fonts().title, frame, kReportTitle, Qt::AlignCenter);
    double y = kTitleFrame + 4;
    auto info = [&](const QString& label, const QString& value) {
        drawText(p, fonts().label, QRectF(0, y, 110, kInfoLine), label,
                 Qt::AlignLeft | Qt::AlignVCenter);
        drawText(p, fonts().value, QRectF(110, y, w - 110, kInfoLine), value,
                 Qt::AlignLeft | Qt::AlignVCenter);
        y += kInfoLine;
    };
    info(kProfileNameLabel, report_.profileName);
    if (report_.showSystemAndDevice) {
        info(kSystemTypeLabel, report_.systemTypeName);
        info(kDeviceLabel, section.deviceText);
    }
    y += kHeaderGap;

    // Column header: the list's title, then its columns under a rule.
    const TQprColumnHeader& header = QprColumnHeader(section.code);
    drawText(p, fonts().label, QRectF(0, y, w, kSectionTitle), header.title.trimmed(),
             Qt::AlignLeft | Qt::AlignVCenter);
    y += kSectionTitle;
    const QList<double> widths = columnWidths(section.code);
    const double captionTop = y;
    const double captionHeight = headerHeight(section) - captionTop;
    p.fillRect(QRectF(0, captionTop, w, captionHeight - 2), QColor(0xe8, 0xeb, 0xf0));
    double x = 0;
    for (int c = 0; c < header.columns.size() && c < widths.size(); ++c) {
        drawText(p, fonts().caption,
                 QRectF(x + kCellPad, captionTop + kRowPad, widths[c] - 2 * kCellPad,
                        captionHeight - 2 * kRowPad),
                 header.columns[c].trimmed(), Qt::AlignLeft | Qt::AlignTop, true);
        x += widths[c];
    }
    y = captionTop + captionHeight;
    p.drawLine(QPointF(0, y - 2), QPointF(w, y - 2));

    // The rows.
    for (int r = page.firstRow; r < page.firstRow + page.rowCount; ++r) {
        const TQprRow& row = section.rows.at(r);
        const double h = rowHeight(section, row);
        if (row.ruleAbove) p.drawLine(QPointF(0, y), QPointF(w, y));
        x = 0;
        for (int c = 0; c < row.cells.size() && c < widths.size(); ++c) {
            drawText(p, fonts().cell,
                     QRectF(x + kCellPad, y + kRowPad, widths[c] - 2 * kCellPad, h - 2 * kRowPad),
                     row.cells[c].join(QChar::LineSeparator), Qt::AlignLeft | Qt::AlignTop, true);
            x += widths[c];
        }
        y += h;
    }

    // Page footer: the time of printing and the page number.
    const double footerTop = page_.height() - kFooter + 4;
    p.drawLine(QPointF(0, footerTop), QPointF(w, footerTop));
    const QRectF foot(0, footerTop + 1, w, kFooter - 5);
    drawText(p, fonts().footer, foot, QLocale().toString(printedAt, QLocale::ShortFormat),
             Qt::AlignLeft | Qt::AlignVCenter);
    drawText(p, fonts().footer, foot, kPageLabel + QLatin1Char(' ') + QString::number(index + 1),
             Qt::AlignRight | Qt::AlignVCenter);
    p.restore();
}

bool TQprReportPaginator::Print(QPagedPaintDevice& device,
                                const std::function<bool(int step)>& step) const {
    if (pages_.isEmpty()) return true;
    auto* printer = dynamic_cast<QPrinter*>(&device);
    QPainter painter;
    if (!painter.begin(&device)) {
        const QString file = printer ? printer->outputFileName() : QString();
        throw RuvoGeneralError(file.isEmpty() ? kPrintFailed : kWriteFailed.arg(file));
    }
    const double scale = device.logicalDpiX() / 72.0;
    for (int i = 0; i < pages_.size(); ++i) {
        if (i > 0) device.newPage();
        painter.save();
        painter.scale(scale, scale);
        PaintPage(painter, i);
        painter.restore();
        const TQprPage& page = pages_[i];
        const TQprSection& section = report_.sections[page.section];
        for (int r = page.firstRow; r < page.firstRow + page.rowCount; ++r) {
            if (step && !step(section.rows[r].progressStep)) {
                if (printer) printer->abort();
                painter.end();
                return false;
            }
        }
    }
    painter.end();
    return true;
}

QSizeF QprPageSize(const QPagedPaintDevice& device) {
    return device.pageLayout().paintRectPoints().size();
}

// ---------------------------------------------------------------- the commands

bool QprPrintReportOn(QPrinter& printer) {
    const QString target = printer.outputFileName();
    // The preview paints on its own engine, whatever the printer's output is.
    const QPaintEngine* engine = printer.paintEngine();
    const bool pdfFile = printer.outputFormat() == QPrinter::PdfFormat && !target.isEmpty() &&
                         (!engine || engine->type() == QPaintEngine::Pdf);
    if (!pdfFile) return printOpenProfile(printer);
    // A PDF file is made in memory and written whole, so that a failed print never leaves
    // a half-written file in place of the old one.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    bool done = false;
    {
        QPdfWriter pdf(&buffer);
        pdf.setPageLayout(printer.pageLayout());
        pdf.setResolution(printer.resolution());
        pdf.setTitle(printer.docName());
        pdf.setCreator(printer.creator());
        done = printOpenProfile(pdf);
    }
    if (done) RuvoWriteFileAtomically(target, buffer.data());
    return done;
}

void QprPrintProfile() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(kReportTitle);
    printer.setCreator(QCoreApplication::applicationName());
    if (!askForPrinter(printer)) return;
    FormScope form;
    QprPrintReportOn(printer);
}

void QprPreviewProfile() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(kReportTitle);
    printer.setCreator(QCoreApplication::applicationName());
    FormScope form;
    QPrintPreviewDialog preview(&printer, RuvoDialogOwner());
    preview.setObjectName(QStringLiteral("QprPreviewDialog"));
    preview.setWindowTitle(kReportTitle);
    THlpHelp_cls::SetHelpContext(&preview, hcPrintPreview);
    // Every pass (the preview's own, and each print started from it) builds the report
    // anew from the prepared tables.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [](QPrinter* target) { QprPrintReportOn(*target); });
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        preview.resize(std::min(area.width(), 1000), area.height() * 9 / 10);
    }
    RsdShowModal(preview);
}

bool QprReportFormExists() {
    return gFormExists;
}

void QprCancelPrint() {
    if (gFormExists) gCancelRequested = true;
}

TQprPrinterChooser QprSetPrinterChooser(TQprPrinterChooser c) {
    TQprPrinterChooser previous = std::move(chooser());
    chooser() = std::move(c);
    return previous;
}
