/*
 * Keeps the installed main window in a file-level pointer and the editor factories in an array
 * indexed by kind. The Ruvo shortcuts forward to the main window only while one is installed.
 */
#include "editors/ui/main_window_access.h"

#include <array>

namespace {

TRuvoMainWindowAccess* gMainWindow = nullptr;

// A function-local static is built on first use, so registering works even when it is called
// before other statics of this file exist.
std::array<TRuvoEditorFactory, kRuvoEditorKindCount>& factories() {
    static std::array<TRuvoEditorFactory, kRuvoEditorKindCount> list;
    return list;
}

}  // namespace

TRuvoMainWindowAccess* RuvoMainWindow() {
    return gMainWindow;
}

TRuvoMainWindowAccess* RuvoSetMainWindow(TRuvoMainWindowAccess* window) {
    TRuvoMainWindowAccess* previous = gMainWindow;
    gMainWindow = window;
    return previous;
}

void RuvoSetModified(bool modified) {
    if (gMainWindow) gMainWindow->SetModified(modified);
}

void RuvoEnableEditActions(bool enabled) {
    if (gMainWindow) gMainWindow->EnableEditActions(enabled);
}

void RuvoEnableEditCommand(TRuvoEditCommand command, bool enabled) {
    if (gMainWindow) gMainWindow->EnableEditCommand(command, enabled);
}

void RuvoShowListAccess(quint16 accessWord) {
    if (gMainWindow) gMainWindow->ShowListAccess(accessWord);
}

void RuvoShowChannelCount(int used, int maximum, bool visible) {
    if (gMainWindow) gMainWindow->ShowChannelCount(used, maximum, visible);
}

void RuvoRegisterEditor(TRuvoEditorKind kind, TRuvoEditorFactory factory) {
    // A kind outside 0 to kRuvoEditorKindCount - 1 is ignored instead of indexing past the array.
    if (kind < 0 || kind >= kRuvoEditorKindCount) return;
    factories()[static_cast<size_t>(kind)] = std::move(factory);
}

const TRuvoEditorFactory& RuvoEditorFactory(TRuvoEditorKind kind) {
    // An out-of-range kind gets this empty factory, so callers test it just as they test a kind
    // with no registration.
    static const TRuvoEditorFactory none;
    if (kind < 0 || kind >= kRuvoEditorKindCount) return none;
    return factories()[static_cast<size_t>(kind)];
}
