/*
 * Registers a factory for each of four editor kinds. Each lambda builds a new window of its kind
 * as a child of the parent it is given. Registering a kind a second time replaces its factory.
 */
#include "editors/ui/list_editors.h"

#include "editors/ui/address_editor.h"
#include "editors/ui/keypad_editor.h"
#include "editors/ui/main_window_access.h"
#include "editors/ui/net_editor.h"
#include "editors/ui/phone_link_editor.h"

void RuvoRegisterListEditors() {
    RuvoRegisterEditor(ekPhoneLinks, [](QWidget* parent) -> TRuvoEditorForm* {
        return new TTelTelecomBookEdit_Form(parent);
    });
    RuvoRegisterEditor(ekAddresses, [](QWidget* parent) -> TRuvoEditorForm* {
        return new TAdbAddressBookEdit_Form(parent);
    });
    RuvoRegisterEditor(ekKeypad, [](QWidget* parent) -> TRuvoEditorForm* {
        return new TKeyBookEdit_Form(parent);
    });
    RuvoRegisterEditor(ekNets,
                       [](QWidget* parent) -> TRuvoEditorForm* { return new TfmNetBook(parent); });
}
