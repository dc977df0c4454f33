#include "shell/message_box_prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

struct ButtonMap {
    int button;
    QMessageBox::StandardButton standard;
    int result;
};

const ButtonMap kButtons[] = {
    {mbOK, QMessageBox::Ok, mrOk},           {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbYes, QMessageBox::Yes, mrYes},        {mbNo, QMessageBox::No, mrNo},
    {mbAbort, QMessageBox::Abort, mrAbort},  {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore}, {mbAll, QMessageBox::YesToAll, mrAll},
    {mbYesToAll, QMessageBox::YesToAll, mrYesToAll}, {mbNoToAll, QMessageBox::NoToAll, mrNoToAll},
};

QMessageBox::Icon iconOf(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Error: return QMessageBox::Critical;
        case MsgIcon::Warning: return QMessageBox::Warning;
        case MsgIcon::Information: return QMessageBox::Information;
        case MsgIcon::Confirmation: return QMessageBox::Question;
        default: return QMessageBox::NoIcon;
    }
}

}  // namespace

int MessageBoxPrompts::messageBox(const QString& text, const QString& caption, MsgIcon icon, int buttons,
                                  int defaultButton) {
    QMessageBox box(iconOf(icon), caption, QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')),
                    QMessageBox::NoButton, QApplication::activeWindow());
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

void MessageBoxPrompts::beep() { QApplication::beep(); }

QString MessageBoxPrompts::openFileName(const QString& title, const QString& filter, const QString& folder) {
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, folder, filter);
}

QString MessageBoxPrompts::saveFileName(const QString& title, const QString& filter, const QString& folder,
                                        const QString& defaultName) {
    const QString start = defaultName.isEmpty() ? folder : folder + QLatin1Char('/') + defaultName;
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, start, filter);
}
