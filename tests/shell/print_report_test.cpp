// File > Print and File > Print Preview: the Print dialog chooses the lists, the print
// dialog the printer (here a PDF file, read back with pdftotext), and the "User Profile
// Report" of the open profile prints or shows in the preview.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "device/ui/list_run_dialog.h"
#include "shell/main_window.h"
#include "shell_test_support.h"
#include "support/list_fixtures.h"

namespace {

// Rows of the Print dialog, top to bottom.
enum Row { kControls, kModes, kChannels, kNetworks, kNets, kPhoneLinks, kAddresses, kKeypad };

// Every test starts the shell with settings already written, opens a new profile with Ctrl+N, and
// then queues steps on s.dialogs in the same order the dialogs will open. Usually that is the list
// dialog, then the Qt print or preview dialog.
class PrintReportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A new profile is a Pask of a Mobile system.
        s.writeSettings({QStringLiteral("[Transceiver]"),
                         QStringLiteral("PromptForTransceiverType=0"),
                         QStringLiteral("DefaultTransceiverType=0"), QStringLiteral("[List]"),
                         QStringLiteral("PromptForSelectingListsToProcess=1")});
        // A fatal failure in SetUp stops gtest from running the test body, so s.main() is never
        // reached without a running entry.
        ASSERT_TRUE(s.start());
        QApplication::setActiveWindow(&s.main());
        // Ctrl+N creates the new, unnamed profile that the reports print from.
        s.shortcut(Qt::Key_N);
        // At this point the PDF does not exist yet, so QFile::exists(pdf) is true only after a
        // print actually wrote it.
        pdf = s.env.file(QStringLiteral("report.pdf"));
    }
    void TearDown() override {
        // When RUVO_KEEP_REPORT names a folder, the PDF is copied there under the test's name, for
        // example NetsOnlyPrintOnePageWithTheReportsTexts.pdf. QFile::copy refuses to overwrite an
        // existing file, so an older copy stays as it is.
        if (qEnvironmentVariableIsSet("RUVO_KEEP_REPORT") && QFile::exists(pdf))
            QFile::copy(pdf,
                        qEnvironmentVariable("RUVO_KEEP_REPORT") + QLatin1Char('/') +
                            QString::fromLatin1(
                                ::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                            QStringLiteral(".pdf"));
        s.shutDown();
    }

    // The Print dialog's step: ticks exactly the rows, notes what the dialog shows and
    // presses the Action button.
    ModalScript::Step chooseLists(const QList<int>& rows) {
        // The lambda captures this so the dialog's caption, button text and closing state are
        // stored in fixture fields for the test to check after the trigger returns.
        return [this, rows](QDialog& d) {
            // A dynamic_cast to a reference throws std::bad_cast if a different dialog reaches
            // this step.
            auto& dialog = dynamic_cast<TUniform_Form&>(d);
            dialogCaption = dialog.windowTitle();
            actionCaption = dialog.ActionButton()->text();
            advancedHidden = dialog.AdvancedButton()->isHidden();
            // Only rows whose state differs from the wanted set are clicked, so the result is the
            // same whatever the dialog ticks at first. For {kNets}, a ticked kControls is clicked
            // off and kNets is clicked on.
            for (int r = 0; r < TUniform_Form::kRowCount; ++r)
                if (dialog.RowCheckBox(r)->isChecked() != rows.contains(r))
                    ClickRadio(dialog.RowCheckBox(r));
            // Printing runs inside this click. The print dialog is a nested modal that takes the
            // next queued step before the click returns.
            QTest::mouseClick(dialog.ActionButton(), Qt::LeftButton);
            // Read after the click has returned, this is true when the list dialog closed itself
            // once the print finished.
            closedAfterAction = !dialog.isVisible();
        };
    }
    // The print dialog's step: prints to the file.
    ModalScript::Step printTo(const QString& file) {
        return [file](QDialog& d) {
            auto& dialog = dynamic_cast<QPrintDialog&>(d);
            // Output goes to a PDF file so the printed text can be checked without a printer.
            dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog.printer()->setOutputFileName(file);
            // done(Accepted) closes the dialog directly, so the runner returns Accepted and
            // printing goes ahead.
            dialog.done(QDialog::Accepted);
        };
    }
    // The text of the PDF, its pages ended by form feeds.
    QString pdfText() const {
        QProcess p;
        // With -layout and "-", pdftotext writes the text to stdout with a form feed after each
        // page, so counting '\f' gives the page count.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // EXPECT is used instead of ASSERT because gtest's ASSERT macros only work in functions
        // that return void.
        EXPECT_TRUE(p.waitForFinished(20000));
        // On failure, pdftotext's stderr is attached to the message.
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    ShellSession s;
    QString pdf;
    QString dialogCaption, actionCaption;
    bool advancedHidden = false;
    bool closedAfterAction = false;
};

TEST_F(PrintReportTest, NetsOnlyPrintOnePageWithTheReportsTexts) {
    s.dialogs.steps << chooseLists({kNets}) << printTo(pdf);
    s.trigger(QStringLiteral("Print_Action"));
    EXPECT_EQ(s.dialogs.shown,
              (QStringList{QStringLiteral("Uniform_Form"), QStringLiteral("QprPrintDialog")}));
    EXPECT_EQ(dialogCaption, QStringLiteral("Select Lists To Print"));
    EXPECT_EQ(actionCaption, QStringLiteral("Print"));
    EXPECT_TRUE(advancedHidden);
    EXPECT_TRUE(closedAfterAction);
    // A print that runs to completion beeps once; the cancel test expects no beep.
    EXPECT_EQ(s.prompts.beeps, 1);
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = pdfText();
    // With only the nets of an empty new profile selected, there is exactly one form feed, so the
    // report is one page.
    EXPECT_EQ(text.count(QLatin1Char('\f')), 1) << text.toStdString();
    for (const char* expected : {"User Profile Report", "User profile name:", "unnamed", "NET List",
                                 "NET Name", "NET Addr", "Slot", "Access Rights", "Page: 1"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
    // A Mobile system prints neither the system type nor the device.
    EXPECT_FALSE(text.contains(QLatin1String("System type:")));
    EXPECT_FALSE(text.contains(QLatin1String("Device:")));
}

// kChannels is passed before kControls, but chooseLists only ticks rows. The order checked here
// therefore comes from the report itself, which puts the channel pages first even though Controls
// is the top row.
TEST_F(PrintReportTest, ChannelPagesComeBeforeTheParameterPagesWithThePasswordMasked) {
    // The program-mode work tables must exist before AddChannel can find the channel table.
    PrepareListTables(kProgram);
    AddChannel("Harbour", 4125, 1);
    AddChannel("Ridge", 7055.5, 1);
    s.dialogs.steps << chooseLists({kChannels, kControls}) << printTo(pdf);
    s.trigger(QStringLiteral("Print_Action"));
    const QString text = pdfText();
    const int channels = text.indexOf(QLatin1String("Channel List"));
    const int controls = text.indexOf(QLatin1String("Control List"));
    ASSERT_GE(channels, 0);
    ASSERT_GE(controls, 0);
    EXPECT_LT(channels, controls);
    EXPECT_LT(text.indexOf(QLatin1String("Harbour")), controls);
    // 7055.5 checks that a frequency with a fraction is printed with its decimal part.
    EXPECT_TRUE(text.contains(QLatin1String("7055.5")));
    // The channels' page, then the Control List over further pages, each numbered.
    EXPECT_GE(text.count(QLatin1Char('\f')), 3);
    // Three or more form feeds means at least one channel page followed by two or more Control
    // List pages, so a "Page: 3" footer has to appear.
    EXPECT_TRUE(text.contains(QLatin1String("Page: 3")));
    // The title appears once on every page, so its count equals the number of pages.
    EXPECT_EQ(text.count(QLatin1String("User Profile Report")), text.count(QLatin1Char('\f')));
    // Six asterisks follow the label; the second check makes sure the value 1234 does not.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Password Admin\\s+\\*{6}"))))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("Password Admin\\s+1234"))));
    // A Pask leaves out what it does not have.
    EXPECT_FALSE(text.contains(QLatin1String("Wireless Handset")));
}

// The second step receives Qt's preview dialog, reads the page count from its preview widget,
// checks the list dialog while the preview is still open, and then closes the preview.
TEST_F(PrintReportTest, PreviewShowsTheReportWithTheDialogHidden) {
    int pages = -1;
    bool listDialogHidden = false;
    s.dialogs.steps << chooseLists({kNets}) << [&](QDialog& d) {
        auto* widget = d.findChild<QPrintPreviewWidget*>();
        ASSERT_NE(widget, nullptr);
        pages = widget->pageCount();
        // Uniform_Form is checked for null before calling isHidden, because the global pointer is
        // cleared once the list dialog is gone.
        listDialogHidden = Uniform_Form && Uniform_Form->isHidden();
        d.reject();
    };
    s.trigger(QStringLiteral("PrintPreview_Action"));
    EXPECT_EQ(s.dialogs.shown,
              (QStringList{QStringLiteral("Uniform_Form"), QStringLiteral("QprPreviewDialog")}));
    EXPECT_EQ(dialogCaption, QStringLiteral("Select Lists To Preview"));
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(listDialogHidden);
    EXPECT_TRUE(closedAfterAction);
    // After the action the list dialog has been destroyed and its global pointer reset.
    EXPECT_EQ(Uniform_Form, nullptr);
}

TEST_F(PrintReportTest, AFileThatCannotBeWrittenIsReportedAndTheDialogStays) {
    // The folder "missing" is never created, so the PDF cannot be written there.
    const QString bad = s.env.file(QStringLiteral("missing/report.pdf"));
    bool stillOpen = false;
    s.dialogs.steps << [&](QDialog& d) {
        // chooseLists is reused inside a custom step. Because the print dialog's step runs during
        // its click, the failure has already been reported by the time visibility is read.
        chooseLists({kNets})(d);
        stillOpen = d.isVisible();
        // The list dialog is still open after the failure, so the step rejects it itself.
        d.reject();
    } << printTo(bad);
    s.trigger(QStringLiteral("Print_Action"));
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    // The error box names the path that could not be written.
    EXPECT_TRUE(s.prompts.boxes[0].text.contains(bad)) << s.prompts.boxes[0].text.toStdString();
    EXPECT_FALSE(QFile::exists(bad));
}

TEST_F(PrintReportTest, CancellingThePrintDialogPrintsNothing) {
    // Rejecting the print dialog must leave no file and must still close and destroy the list
    // dialog.
    s.dialogs.steps << chooseLists({kNets}) << [](QDialog& d) { d.reject(); };
    s.trigger(QStringLiteral("Print_Action"));
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(Uniform_Form, nullptr);
}

TEST_F(PrintReportTest, TheGaugeFollowsThePrintedRows) {
    PrepareListTables(kProgram);
    AddChannel("Harbour", 4125, 1);
    int gauge = -1;
    s.dialogs.steps << [&](QDialog& d) {
        auto& dialog = dynamic_cast<TUniform_Form&>(d);
        chooseLists({kChannels, kControls})(d);
        // The gauge is read after the click has returned, when every selected row has printed, so
        // it stands at 100.
        gauge = dialog.GaugeBar()->value();
    } << printTo(pdf);
    s.trigger(QStringLiteral("Print_Action"));
    EXPECT_EQ(gauge, 100);
}

TEST_F(PrintReportTest, CancelStopsThePrintAndWritesNoFile) {
    PrepareListTables(kProgram);
    // 200 channels, CH0 to CH199 at 2000 to 2199 kHz, make the print long enough for the queued
    // Cancel click to land while it is running.
    for (int i = 0; i < 200; ++i) AddChannel("CH" + QByteArray::number(i), 2000 + i, 1);
    bool cancelEnabled = false;
    s.dialogs.steps << chooseLists({kChannels, kControls}) << [&](QDialog& d) {
        // Cancel is pressed once the rows print (the print lets the dialog's events through).
        QTimer::singleShot(0, Uniform_Form, [&] {
            cancelEnabled = Uniform_Form->CancelButton()->isEnabled();
            QTest::mouseClick(Uniform_Form->CancelButton(), Qt::LeftButton);
        });
        // The timer is queued before the print dialog is accepted, so it fires during the print's
        // event processing, not before printing starts.
        printTo(pdf)(d);
    };
    s.trigger(QStringLiteral("Print_Action"));
    EXPECT_TRUE(cancelEnabled);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(Uniform_Form, nullptr);
    // A cancelled print does not beep.
    EXPECT_EQ(s.prompts.beeps, 0);
}

}  // namespace
