/*
 * Sets up the profile session and NET1 for the wizard tests, and replaces the modal runner so that
 * every dialog the wizard opens is shown, made active and handed to the next queued step instead
 * of running its own loop. Address List Updates windows are not steps: their text goes into
 * reports and they are accepted at once. Each page is recorded in pagesShown before its step runs.
 * The helpers send keys and clicks to the focused widget or to grid cells.
 */
#include "wizard_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include "net3g/ui/address_updates_form.h"
#include "net3g/ui/wizard_3g.h"
#include "profile/main_window_hooks.h"

void WizardFixture::SetUp() {
    session = std::make_unique<ProfileSession>();
    PrepareListTables(kProgram);
    AddNetwork("NET1", 10);
    Current3GNetworks = &networks;
    // Counts every change the networks list reports, so a test can see the profile knew of an edit
    // even after Cancel.
    networks.OnChange = [this](T3GNetworks*) { ++listChanges; };
    RuvoMainWindowHooks().SetModified = [this](bool m) { modifiedCalls << m; };
    // The runner this returns is put back in TearDown.
    previous_ = RsdSetModalRunner([this](QDialog& dialog) {
        dialog.show();
        dialog.activateWindow();
        (void)QTest::qWaitForWindowActive(&dialog);
        // The offscreen platform leaves no active window once the page before was hidden.
        if (QApplication::activeWindow() != &dialog) QApplication::setActiveWindow(&dialog);
        // RUVO_TEST_PAUSE_MS keeps each window on the screen for a while, so that it can be
        // looked at on a real display (scripts/screenshot -c).
        if (const int pause = qEnvironmentVariableIntValue("RUVO_TEST_PAUSE_MS"))
            QTest::qWait(pause);
        if (auto* message = qobject_cast<TfrmMessage*>(&dialog)) {
            reports << message->Memo()->toPlainText();
            dialog.accept();
            return dialog.result();
        }
        pagesShown << dialog.objectName();
        auto* page = qobject_cast<TWiz3GPage*>(&dialog);
        // A dialog that is not a page, or that finds no step left, fails the test but is still
        // closed below.
        if (!page || steps.isEmpty()) {
            ADD_FAILURE() << "no step for " << dialog.objectName().toStdString();
        } else {
            steps.takeFirst()(*page);
        }
        // A step must close its page with Next, Back or Cancel; a page left open is cancelled so
        // that the wizard can go on.
        if (dialog.isVisible()) {
            ADD_FAILURE() << dialog.objectName().toStdString() << " left open by its step";
            dialog.QDialog::done(kWizCancel);
        }
        return dialog.result();
    });
}

void WizardFixture::TearDown() {
    // Undoes SetUp: the runner, the global networks pointer and the hooks go before the session.
    RsdSetModalRunner(previous_);
    Current3GNetworks = nullptr;
    RuvoMainWindowHooks() = TMainWindowHooks{};
    session.reset();
}

bool WizardFixture::runWizard(const QByteArray& name) {
    const bool finished = WneRun3GWizard(nullptr, name);
    // Every queued step must have been used up by the time the wizard returns.
    EXPECT_TRUE(steps.isEmpty()) << steps.size() << " steps left";
    return finished;
}

T3GNetwork& WizardFixture::stored(const QByteArray& name) {
    // GetOrAdd creates the network when the name is not yet stored.
    return *networks.GetOrAdd(name);
}

QWidget* WizardFixture::focus() {
    QWidget* w = QApplication::focusWidget();
    EXPECT_NE(w, nullptr) << "no widget has the focus";
    return w;
}

void WizardFixture::type(const QString& text) {
    for (const QChar c : text) QTest::keyClick(focus(), c.toLatin1());
}

void WizardFixture::key(Qt::Key k, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(focus(), k, modifiers);
}

void WizardFixture::click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
    // Check boxes and radio buttons take a click on their indicator.
    const bool indicator = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
    // The indicator is clicked 8 pixels from the left edge, at half the height.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier,
                      indicator ? QPoint(8, button->height() / 2) : button->rect().center());
}

void WizardFixture::clickCell(TUIBase* editor, int row, int column) {
    TRuvoStringGrid* grid = editor->Grid();
    const QRect r = grid->visualRect(grid->model()->index(row, column));
    ASSERT_TRUE(r.isValid()) << row << "," << column;
    // A point right of the middle, beside the master radio buttons of the members grid.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(r.left() + r.width() * 3 / 4, r.center().y()));
}

void WizardFixture::choose(QWidget* page, const char* listName, const QString& text) {
    auto* list = page->findChild<QComboBox*>(QString::fromLatin1(listName));
    ASSERT_NE(list, nullptr) << listName;
    const int i = list->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    list->setCurrentIndex(i);
}
