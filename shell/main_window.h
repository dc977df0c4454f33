#pragma once
// TQuorvMain_Form: the program's main window - the workspace of the list editor windows
// with the menus, tool bar, caption and status bar; the profile commands (New, Open,
// Close, Save, Save As, Load From Transceiver, Program and Compare); the close sequence;
// the exception handler of the commands; and the callbacks through which the editors,
// the programming engine, the profile files and the 3G part report to it.
//
// One instance, QuorvMain_Form, made by the entry routine and destroyed by it before the
// process-wide objects it uses. Its creation makes the process-wide profile objects (the
// system configuration, data limits, radio type, 3G network list, named bitmaps) when
// they do not exist yet, the window history and the two recent-file lists, and installs
// the hooks of the other subsystems; its destruction closes the device link, frees the
// 3G network list and removes the hooks.
//
// The profile's modified state is the enabled state of the Save action.

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <exception>
#include <functional>
#include <memory>

#include "editors/ui/editor_form.h"
#include "editors/ui/main_window_access.h"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class TRuvoBrowser;
class TRuvoReopenFile;

class TQuorvMain_Form : public QMainWindow, public TRuvoMainWindowAccess {
    Q_OBJECT
  public:
    // The window's creation (QuorvFormCreate), with the command line (without the
    // program's name) that the entry routine was given.
    explicit TQuorvMain_Form(const QStringList& arguments, QWidget* parent = nullptr);
    // FormDestroy: closes the device link and frees the 3G network list.
    ~TQuorvMain_Form() override;

    // ---- callbacks of the editors (TRuvoMainWindowAccess)
    void SetModified(bool modified) override;
    bool Modified() const override;
    void EnableEditActions(bool enabled) override;
    void EnableEditCommand(TRuvoEditCommand command, bool enabled) override;
    void ShowListAccess(quint16 accessWord) override;
    void ShowChannelCount(int used, int maximum, bool visible) override;
    void EditorCreated(TRuvoEditorForm* editor) override;
    void EditorDestroyed(TRuvoEditorForm* editor) override;
    void AccessRightsEntry() override;
    TRuvoBrowser* Browser() const override { return browser_.get(); }
    QMdiArea* Workspace() const override { return workspace_; }
    QWidget* Window() override { return this; }
    TRuvoEditorForm* Editor(TRuvoEditorKind kind) const override;
    bool OnlyEditorOpen(const TRuvoEditorForm* editor) const override;

    // ---- callbacks of the engine, the profile files and the 3G part
    // Sets up an empty profile of a transceiver type. With a sender (the New command, the
    // engine's open) the type comes from the type dialog, from the file of
    // "CurrentImportProfile" (fromFile) or from the settings; without one, the system type
    // and type name given are used. False when the save question was cancelled, the
    // dialog cancelled, or the file's type refused.
    bool NewProfile(QObject* sender, int systemType, const QString& typeName, bool prompt,
                    bool fromFile);
    // Load From Transceiver: an empty profile of the connected transceiver's type; false
    // when the type belongs to another edition.
    bool AdoptTransceiverType();
    // A profile whose opening failed is replaced by an empty profile of the same system
    // and radio type.
    void ResetToEmptyProfile();
    // The Channel List editor, when open, re-reads its list after a load or an open.
    void RefreshChannelEditor();
    bool AdminVerified() const { return adminVerified_; }
    void SetAdminVerified(bool value);
    QByteArray AdminPassword() const { return adminPassword_; }
    void SetAdminPassword(const QByteArray& password) { adminPassword_ = password; }
    // Stores the profile name and writes the caption with it.
    void SetProfileCaption(const QString& fileName);
    // The save question; false only when the profile must stay as it is (Cancel, or Yes
    // followed by a save that wrote nothing).
    bool ConfirmSave();
    // Closes every editor window but the Channel List; false when one stays open.
    bool CloseEditors();
    void RefreshEditors();
    void PostActiveEditor();
    // The connected transceiver's radio type name ("Kelo" when it reports none known).
    QString TransceiverTypeName();
    static bool IsSupportedType(const QString& typeName);
    // The radio type name the transceiver reports by number ("Kelo" for unknown numbers).
    static QString TransceiverTypeNameOf(int number);
    // The type name of the "DefaultTransceiverType" setting: codes 10, 11 and values out
    // of range stand for "Pask".
    static QString DefaultTypeName();
    // The exception handler of the commands: the user's message in a box ("Key
    // violation." explained); an EAbort shows nothing.
    void HandleException(const std::exception& error);
    // Runs a command under the exception handler.
    void Guard(const std::function<void()>& command);
    void On3GChange();

    // ---- commands
    void QuorvCreateNewUP_BitBtnClick();  // New
    void QuorvOpenUP_BitBtnClick();       // Open
    void OpenProfileFile(const QString& fileName);
    // The open step: the file dialog unless a file was named, then the engine's open;
    // false when nothing was opened.
    bool QuorvImportUP_BitBtnClick();
    void QuorvCloseUP_SubMenuItemClick();         // Close
    void QuorvSaveUP_SubMenuItemClick();          // Save
    void QuorvSaveUPAs_SubMenuItemClick();        // Save As
    void QuorvReadPXBDevice_BitBtnClick();        // Load From Transceiver
    void QuorvProgramPXBDevice_BitBtnClick();     // Program Transceiver
    void QuorvVerifyPXBDevice_BitBtnClick();      // Compare With Transceiver
    void QuorvPrintPreviewUP_SubMenuItemClick();  // Print Preview
    void QuorvPrintUP_BitBtnClick();              // Print
    void QuorvExit_BitBtnClick();                 // Exit
    void ShowPreferences();
    void ShowSystemView();
    void ShowAbout();
    void ShowToolbar(bool visible);
    // Opens (or brings forward) the editor window of a kind; null when the kind has no
    // editor.
    TRuvoEditorForm* ShowEditor(TRuvoEditorKind kind);
    // A View command: the open Network List window's check first (not for its own
    // command), then the window opened or brought forward.
    void ViewCommand(TRuvoEditorKind kind);
    // The View commands are offered for the editor kinds registered now.
    void UpdateViewCommands();

    // ---- Window menu
    // Before Cascade and the two tiles: the Network List window is minimised when seven
    // or more windows have been opened (not for Cascade), and the arrangement is
    // remembered for the next start when the last profile is reopened at start.
    void ArrangeWindows(const QString& caption);
    void CascadeWindows();
    // The windows one above the other, each as wide as the workspace.
    void TileHorizontally();
    // The windows side by side, each as high as the workspace.
    void TileVertically();
    // The minimised windows' icons in rows along the bottom of the workspace.
    void ArrangeIcons();
    // The Window menu's entries of the open windows ("&1 Channel List", ...), the active
    // one checked.
    QList<QAction*> WindowListEntries() const { return windowEntries_; }

    // ---- Tools menu
    // Firmware Upgrade: the image file named (or, when it does not exist, chosen in a file
    // dialog), the upgrade dialog, then the file on top of the recent firmware files.
    void FirmwareUpgrade(const QString& fileName);
    // The firmware upgrade dialog's opener; Firmware Upgrade and its recent files are
    // offered once one is set (before the main window is made).
    static void SetFirmwareUpgradeDialog(std::function<void()> openDialog);

    // ---- the configuration dump (started with "/dump")
    // The "&Dump" button and Alt+D: writes what the Control List window shows for the
    // transceiver type into the data root's "Profiles" folder (shell/configuration_dump.h).
    // Nothing without "/dump"; a message when the Control List window is not open.
    void DumpSpeedButtonClick();

    // ---- start-up and shut-down steps
    // Opens the start profile: the command line's profile, or the last one when the
    // settings ask for it, else the splash for two seconds.
    void QuorvLoadStartProfile();
    // Creates the Channel List editor when its kind is registered.
    void CreateChannelEditor();
    void ShutDown();
    // The close sequence when nobody can be asked (the program ends on a signal): the
    // active editor's pending edit is posted, unsaved profile changes are dropped with a
    // line in the trace log instead of the save question, and the open editor windows are
    // remembered. ShutDown follows.
    void CloseWithoutAsking();
    void SaveOpenWindows();
    void RestoreOpenWindows();
    // The window state as the settings keep it: 0 normal, 1 minimised, 2 maximised.
    int WindowStateCode() const;
    void SetWindowStateCode(int code);

    // ---- state
    const QString& ProfileName() const { return profileName_; }
    bool ProfileNamed() const { return profileNamed_; }
    bool DumpMode() const { return dumpMode_; }
    bool ShutDownDone() const { return shutDownGuard_; }
    TRuvoReopenFile* ProfileRecentFiles() const { return profileRecent_.get(); }
    TRuvoReopenFile* FirmwareRecentFiles() const { return firmwareRecent_.get(); }
    QAction* ActionNamed(const QString& name) const;
    QMenu* FileMenu() const { return fileMenu_; }
    QLabel* StatusPanel(int panel) const;
    QLabel* ListAccessLabel() const { return accessLabel_; }
    QLabel* ChannelCountLabel() const { return channelCountLabel_; }
    QToolBar* ButtonToolBar() const { return buttonBar_; }
    TRuvoEditorForm* ActiveEditor() const;

  signals:
    // The close sequence ended with the window closed (the entry routine leaves its loop).
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void buildActions();
    void buildMenus();
    void buildToolBarAndStatus();
    void installHooks();
    void removeHooks();
    QAction* makeAction(const char* name, const QString& caption, const QString& hint,
                        void (TQuorvMain_Form::*command)() = nullptr);
    void routeEdit(TRuvoEditCommand command);
    void updatePaste();
    void subWindowActivated(QMdiSubWindow* window);
    // The open Network List window's check before a View command (true without one).
    bool networkViewCheck();
    void tileWindows(Qt::Orientation orientation);
    // Every window the same size, each a title bar's height below and right of the one
    // behind it, the active one in front.
    void cascadeWindows();
    // The windows that an arrangement places (shown and not minimised, the active one
    // first) and the part of the workspace they share: above the row of minimised
    // windows, which are lined up again first.
    QList<QMdiSubWindow*> windowsToArrange(QRect& area);
    void rebuildWindowList();
    // Sets up the empty profile of the system and radio type that New, Close, Load and a
    // failed open leave: editors closed, lists freed, default access words, no 3G
    // networks, no file and no name. False when an editor window would not close.
    bool setUpEmptyProfile(int systemType, const QString& typeName, const QString& captionForm);
    // Lays the channel count and list access out again after either changed.
    void layoutCorner();
    void writeCaption(const QString& form, const QString& profile);
    void clear3GNetworks();
    bool checkSerialPort();
    int chooseTypeCode(bool* accepted);

    // Profile state.
    bool profileNamed_ = false;
    QString profileName_;
    bool dumpMode_ = false;
    bool adminVerified_ = false;
    QByteArray adminPassword_;
    bool shutDownGuard_ = false;
    bool directOpen_ = false;
    bool closing_ = false;

    std::unique_ptr<TRuvoBrowser> browser_;
    std::unique_ptr<TRuvoReopenFile> firmwareRecent_;
    std::unique_ptr<TRuvoReopenFile> profileRecent_;
    std::array<QPointer<TRuvoEditorForm>, kRuvoEditorKindCount> editors_{};
    std::array<QAction*, kRuvoEditorKindCount> viewActions_{};
    QList<QAction*> windowEntries_;
    // The arrangement a restore of the open windows asked for, applied once the window
    // shows at its own size.
    std::function<void()> pendingArrangement_;

    QMdiArea* workspace_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QMenu* toolsMenu_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QToolBar* buttonBar_ = nullptr;
    QLabel* accessLabel_ = nullptr;
    QLabel* channelCountLabel_ = nullptr;
    QLabel* statusPanel0_ = nullptr;
    QLabel* statusPanel1_ = nullptr;
};

// The main window while it exists.
extern TQuorvMain_Form* QuorvMain_Form;
