// The main window's "&Dump" button (shown with "/dump"): the configuration dump of the
// open Control List window written as a UTF-8 XML file.
#include <QAction>
#include <QApplication>
#include <QScopeGuard>
#include <QToolBar>

#include "editors/ui/control_editor.h"
#include "profile/atomic_file.h"
#include "profile/prompts.h"
#include "profile/system_model.h"
#include "shell/configuration_dump.h"
#include "shell/main_window.h"
#include "shell/shell_strings.h"

void TQuorvMain_Form::DumpSpeedButtonClick() {
    QAction* dump = ActionNamed(QStringLiteral("Dump_Action"));
    if (!dump || !dump->isVisible()) return;
    if (!CtrControlBookEdit_Form) {
        ShowInformation(shell_text::kNoControlBookForm);
        return;
    }
    const QString fileName =
        DumpFileName(SyxRadioType ? SyxRadioType->currentName : QString(), !profileName_.isEmpty());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    dump->setEnabled(false);
    buttonBar_->repaint();
    const auto restore = qScopeGuard([dump] {
        dump->setEnabled(true);
        QApplication::restoreOverrideCursor();
    });
    const QStringList lines = DumpDocument(*CtrControlBookEdit_Form);
    const QString crlf = QStringLiteral("\r\n");
    RuvoWriteFileAtomically(fileName, (lines.join(crlf) + crlf).toUtf8());
}
