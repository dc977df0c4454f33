#pragma once
// The program started with its Control List window opened through View > Controls, and
// the helpers that drive the page's controls as a user does.

#include "books_fixture.h"
#include "editors/ui/control_editor.h"
#include "editors/ui/control_widgets.h"

class ControlsFixture : public BooksFixture {
  protected:
    // The window through its View command (made on the first one).
    TCtrControlBookEdit_Form* openControls();
    TCtrControlBookEdit_Form* form() const { return CtrControlBookEdit_Form; }
    // The Control List the window writes to (made when missing).
    Dataset& controlTable() const;
    QByteArray stored(int item) const;
    int storedWord(int item) const;
    // Changes an item in the table itself (a profile as a file or the radio gives it).
    void store(int item, const QByteArray& value);
    void storeWord(int item, int word);
    QWidget* control(int item) const;
    // Makes the window active and gives the item's control the focus.
    void focusItem(int item);
    // Selects the control's whole text and types over it.
    void typeOver(int item, const QString& text);
    // Leaves the control as a user does: Tab to the next one.
    void leave();
    void activateControls();
};

// The [Hiding] settings that show every item.
QStringList ShowEverySetting();
