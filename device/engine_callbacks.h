#pragma once
// What the programming engine asks of the main window: setting up an empty profile for
// the connected transceiver (Load) or for a profile file (Open), the profile's modified
// state, the list-access label, the Channel List editor's refresh after a load or open,
// the empty profile that replaces a profile whose opening failed, the wait window of a
// save, and the device selection dialog when several devices fit one profile slot.
//
// The main window installs these hooks when it is created. Until then (headless runs,
// tests) the profile-level hooks do the model's part of the main window's work (see the
// PrgHeadless... routines below) and the window-level hooks do nothing.

#include <QList>
#include <QString>
#include <functional>

#include "device/device_access.h"

struct TPrgMainWindowCallbacks {
    // Load From Transceiver: an empty profile of the connected transceiver's type
    // (TQuorvMain_Form.AdoptTransceiverType); false when the type is refused.
    std::function<bool()> AdoptTransceiverType;
    // Open: an empty profile of the type named in the file of "CurrentImportProfile"
    // (TQuorvMain_Form.NewProfile from a file); false when refused.
    std::function<bool()> NewProfileFromFile;
    // The profile's modified state (TQuorvMain_Form.SetModified).
    std::function<void(bool modified)> SetModified;
    // The list-access label of the main window (TQuorvMain_Form.ShowListAccess).
    std::function<void(int accessWord)> ShowListAccess;
    // The Channel List editor, when open, re-reads its list access, menus and grid after
    // its table was loaded or opened.
    std::function<void()> RefreshChannelEditor;
    // A profile whose opening failed is replaced by an empty profile of the same system
    // and radio type (the editors closed first).
    std::function<void()> ResetToEmptyProfile;
    // The modeless wait window of a save: shown (true) and closed (false).
    std::function<void(bool shown)> ShowSaveWait;
    // The device selection dialog (list view) owned by the main window; fills the list
    // and returns the modal result (mrOk when the user chose).
    std::function<int(QList<TIDevDesc_Type>& devices)> SelectDevices;
    // The hourglass cursor while a save writes its file.
    std::function<void(bool busy)> SetHourglass;
};

// The hooks in use.
TPrgMainWindowCallbacks& PrgMainWindowCallbacks();

// The calls through the hooks, with their defaults.
bool PrgMainAdoptTransceiverType();
bool PrgMainNewProfileFromFile();
void PrgMainSetModified(bool modified);
void PrgMainShowListAccess(int accessWord);
void PrgMainRefreshChannelEditor();
void PrgMainResetToEmptyProfile();
void PrgMainShowSaveWait(bool shown);
int PrgMainSelectDevices(QList<TIDevDesc_Type>& devices);
void PrgMainSetHourglass(bool busy);

// The model's part of the main window's profile set-up, for headless runs and for the
// main window itself.
// Frees the profile's lists and sets up an empty profile of the system and radio type,
// with the default access words, an empty 3G network list and no profile file.
void PrgSetUpEmptyProfile(int systemType, const QString& radioTypeName);
// An empty profile of the connected transceiver's radio type (the type the run object
// detects; the open profile's type when the transceiver reports none this program knows).
bool PrgHeadlessAdoptTransceiverType();
// An empty profile of the radio type named by the file of "CurrentImportProfile" (the
// default transceiver type of the settings when the file names none). A file that does
// not exist raises RuvoGeneralError "The profile file "..." does not exist.".
bool PrgHeadlessNewProfileFromFile();
// An empty profile of the open profile's system and radio type.
void PrgHeadlessResetToEmptyProfile();
