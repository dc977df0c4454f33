#include "shell/message_box_prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "profile/ui/dialog_owner.h"

namespace {

struct ButtonMap {
    int button;
    QMessageBox::StandardButton standard;
    int result;
};

const ButtonMap kButtons[] = {
    {mbOK, QMessageBox::Ok, mrOk},
    {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbYes, QMessageBox::Yes, mrYes},
    {mbNo, QMessageBox::No, mrNo},
    {mbAbort, QMessageBox::Abort, mrAbort},
    {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore},
    {mbAll, QMessageBox::YesToAll, mrAll},
    {mbYesToAll, QMessageBox::YesToAll, mrYesToAll},
    {mbNoToAll, QMessageBox::NoToAll, mrNoToAll},
};

QMessageBox::Icon iconOf(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Error:
            return QMessageBox::Critical;
        case MsgIcon::Warning:
            return QMessageBox::Warning;
        case MsgIcon::Information:
            return QMessageBox::Information;
        case MsgIcon::Confirmation:
            return QMessageBox::Question;
        default:
            return QMessageBox::NoIcon;
    }
}

// The program writes a line break as CR LF (or a lone CR); the box wants LF.
QString lineBreaks(const QString& text) {
    return QString(text)
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// A filter of the form "Profile files (*.RUVO)|*.RUVO;*.QVL|Any file(*.*)|*.*" (text and
// patterns in pairs) as the file dialog takes it: "Profile files (*.RUVO;*.QVL);;Any
// file (*.*)". A filter without bars is taken as it is.
QString dialogFilter(const QString& filter) {
    if (!filter.contains(QLatin1Char('|'))) return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts.at(i);
        const qsizetype paren = label.indexOf(QLatin1Char('('));
        if (paren >= 0) label = label.left(paren);
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << label.trimmed() + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

bool stayOnTopWindowShown() {
    for (const QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && (top->windowFlags() & Qt::WindowStaysOnTopHint)) return true;
    return false;
}

}  // namespace

int MessageBoxPrompts::messageBox(const QString& text, const QString& caption, MsgIcon icon,
                                  int buttons, int defaultButton) {
    QMessageBox box(iconOf(icon), caption, lineBreaks(text), QMessageBox::NoButton,
                    RuvoDialogOwner());
    // A window that stays on top (the splash while the start profile opens, the list
    // dialog) would hide the box: the box stays on top too.
    if (stayOnTopWindowShown()) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    for (const ButtonMap& b : kButtons) {
        if (!(buttons & b.button)) continue;
        QPushButton* added = box.addButton(b.standard);
        if (b.result == defaultButton) box.setDefaultButton(added);
    }
    if (box.buttons().isEmpty()) box.addButton(QMessageBox::Ok);
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const ButtonMap& b : kButtons)
        if (b.standard == clicked && (buttons & b.button)) return b.result;
    return buttons & mbCancel ? mrCancel : mrOk;
}

void MessageBoxPrompts::beep() {
    QApplication::beep();
}

QString MessageBoxPrompts::openFileName(const QString& title, const QString& filter,
                                        const QString& folder) {
    return QFileDialog::getOpenFileName(RuvoDialogOwner(), title, folder, dialogFilter(filter));
}

QString MessageBoxPrompts::saveFileName(const QString& title, const QString& filter,
                                        const QString& folder, const QString& defaultName) {
    const QString start = defaultName.isEmpty() ? folder : folder + QLatin1Char('/') + defaultName;
    return QFileDialog::getSaveFileName(RuvoDialogOwner(), title, start, dialogFilter(filter));
}
