/*
 * Helpers over the Control List window and the table it writes to. openControls triggers the View
 * command, and when a form results it makes that form the active sub-window. stored, storedWord,
 * store and storeWord read and write an item's VALUE field and its two-byte SYS_REC word in the
 * row found by ITEM_ID. controlTable builds the default list when the slot has none, so reads and
 * writes made before the window opens still find rows. The input helpers activate the window
 * before focusing a control, select the control's whole text before typing, and leave with Tab,
 * which is when the form takes the value.
 */
#include "controls_fixture.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>

#include "profile/db_services.h"
#include "profile/system_model.h"
#include "support/list_fixtures.h"

QStringList ShowEverySetting() {
    return {QStringLiteral("[Hiding]"),
            QStringLiteral("ShowFactoryHiddenSettings=1"),
            QStringLiteral("ShowFactoryLockedSettings=1"),
            QStringLiteral("ShowAdminHiddenSettings=1"),
            QStringLiteral("ShowAdminLockedSettings=1"),
            QStringLiteral("ShowUserHiddenSettings=1"),
            QStringLiteral("ShowUserLockedSettings=1")};
}

TCtrControlBookEdit_Form* ControlsFixture::openControls() {
    trigger("ViewControls_Action");
    QCoreApplication::processEvents();
    if (form()) activateControls();
    return form();
}

void ControlsFixture::activateControls() {
    QApplication::setActiveWindow(&main());
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form()->parentWidget()))
        main().Workspace()->setActiveSubWindow(sub);
    QCoreApplication::processEvents();
}

Dataset& ControlsFixture::controlTable() const {
    const int slot = SyxDeviceSlotOf(kBookControl);
    // The default list is built on first use, so store or stored called before openControls works
    // on the same table the window will show.
    if (!SyxDeviceTable[slot]->workTables[kBookControl]) GmnBuildDefaultControlList(slot);
    return *SyxDeviceTable[slot]->workTables[kBookControl];
}

QByteArray ControlsFixture::stored(int item) const {
    return ValueOf(controlTable(), "ITEM_ID", FieldValue::integer(item), "VALUE");
}

int ControlsFixture::storedWord(int item) const {
    const QByteArray w = controlTable()
                             .lookupAll(QStringLiteral("ITEM_ID"), {FieldValue::integer(item)},
                                        QStringLiteral("SYS_REC"))
                             .toBytes();
    // SYS_REC holds the word low byte first: bytes 0x34, 0x12 give 0x1234. Missing bytes count as
    // zero, so an empty field reads as 0.
    return (w.size() > 0 ? static_cast<unsigned char>(w[0]) : 0) |
           (w.size() > 1 ? static_cast<unsigned char>(w[1]) << 8 : 0);
}

void ControlsFixture::store(int item, const QByteArray& value) {
    ASSERT_TRUE(SetField(controlTable(), "ITEM_ID", FieldValue::integer(item), "VALUE", B(value)));
}

void ControlsFixture::storeWord(int item, int word) {
    // The word is split in the same low-then-high order that storedWord reads, so storeWord(i, w)
    // followed by storedWord(i) gives w back for any w from 0 to 0xFFFF.
    QByteArray bytes(2, '\0');
    bytes[0] = static_cast<char>(word & 0xFF);
    bytes[1] = static_cast<char>(word >> 8);
    ASSERT_TRUE(SetField(controlTable(), "ITEM_ID", FieldValue::integer(item), "SYS_REC",
                         FieldValue::bytes(bytes)));
}

QWidget* ControlsFixture::control(int item) const {
    return form() ? form()->CtrItemControl(item) : nullptr;
}

void ControlsFixture::focusItem(int item) {
    QCoreApplication::processEvents();
    activateControls();
    QWidget* c = control(item);
    ASSERT_NE(c, nullptr) << item;
    c->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
}

void ControlsFixture::typeOver(int item, const QString& text) {
    focusItem(item);
    QWidget* c = control(item);
    if (auto* edit = qobject_cast<QLineEdit*>(c)) edit->selectAll();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(c)) spin->selectAll();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(c)) memo->selectAll();
    // Each newline becomes a Return key press so that memos split into lines. Every other
    // character goes as a Latin-1 key click to whatever control holds the focus, so the control's
    // own key checks run as they would for a user.
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\n'))
            QTest::keyClick(focus(), Qt::Key_Return);
        else
            QTest::keyClick(focus(), ch.toLatin1());
    }
}

void ControlsFixture::leave() {
    QTest::keyClick(focus(), Qt::Key_Tab);
    QCoreApplication::processEvents();
}
