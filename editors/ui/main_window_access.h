#pragma once
// What a list editor window asks of the main window, and how an editor kind makes itself
// known to it.
//
// The main window implements TRuvoMainWindowAccess and installs itself with
// RuvoSetMainWindow while it lives; the editors reach it through RuvoMainWindow() (null
// while there is no main window: tests of an editor alone, shut-down) or through the
// Ruvo... shortcuts below, which do nothing without a main window.
//
// Each editor kind registers a factory under its place in the View menu. The main window
// offers a View command only for kinds that have a factory, creates the window on the
// first command (one window per kind, an MDI child of its workspace) and brings the
// existing one forward afterwards.

#include <QtGlobal>
#include <functional>

#include "editors/ui/editor_form.h"

class QMdiArea;
class QWidget;
class TRuvoBrowser;
class TRuvoEditorForm;

// The editor windows, numbered by their place in the View menu.
enum TRuvoEditorKind : int {
    ekChannelClipboard = 0,
    ekChannels = 1,
    ekNetworks = 2,
    ekPhoneLinks = 3,
    ekAddresses = 4,
    ekControls = 5,
    ekKeypad = 6,
    ekNets = 7,
    ekModes = 8,
};
constexpr int kRuvoEditorKindCount = 9;

class TRuvoMainWindowAccess {
  public:
    virtual ~TRuvoMainWindowAccess() = default;
    // The profile's modified state (the enabled state of Save).
    virtual void SetModified(bool modified) = 0;
    virtual bool Modified() const = 0;
    // The Edit commands' state for the active editor.
    virtual void EnableEditActions(bool enabled) = 0;
    // One Edit command's state, for editors whose commands follow rules of their own.
    virtual void EnableEditCommand(TRuvoEditCommand command, bool enabled) = 0;
    // The list-access label ("List is ..."; hidden for 0).
    virtual void ShowListAccess(quint16 accessWord) = 0;
    // The channel-count label ("Total Channels Used %d of %d").
    virtual void ShowChannelCount(int used, int maximum, bool visible) = 0;
    // Every editor calls these at the end of its creation and from its destructor.
    virtual void EditorCreated(TRuvoEditorForm* editor) = 0;
    virtual void EditorDestroyed(TRuvoEditorForm* editor) = 0;
    // The entry access-rights command of the active editor (Edit > Access Rights > Entry).
    virtual void AccessRightsEntry() = 0;
    // The window history, null before the main window made it or after shut-down.
    virtual TRuvoBrowser* Browser() const = 0;
    // The workspace the editor windows live in.
    virtual QMdiArea* Workspace() const = 0;
    // The main window itself (to place dialogs on it).
    virtual QWidget* Window() = 0;
    // The open window of a kind, or null.
    virtual TRuvoEditorForm* Editor(TRuvoEditorKind kind) const = 0;
    // True when no editor other than the Channel List and the given one is open.
    virtual bool OnlyEditorOpen(const TRuvoEditorForm* editor) const = 0;
};

TRuvoMainWindowAccess* RuvoMainWindow();
// Installs the main window (null removes it); returns the previous one.
TRuvoMainWindowAccess* RuvoSetMainWindow(TRuvoMainWindowAccess* window);

// The calls of the editors, doing nothing while there is no main window.
void RuvoSetModified(bool modified);
void RuvoEnableEditActions(bool enabled);
void RuvoEnableEditCommand(TRuvoEditCommand command, bool enabled);
void RuvoShowListAccess(quint16 accessWord);
void RuvoShowChannelCount(int used, int maximum, bool visible);

// Makes a new window of an editor kind, as a child of the parent given (the main window
// adds it to its workspace and runs its set-up).
using TRuvoEditorFactory = std::function<TRuvoEditorForm*(QWidget* parent)>;
void RuvoRegisterEditor(TRuvoEditorKind kind, TRuvoEditorFactory factory);
// The factory of a kind; empty while none is registered.
const TRuvoEditorFactory& RuvoEditorFactory(TRuvoEditorKind kind);
