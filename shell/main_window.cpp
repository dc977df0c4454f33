/*
 * Builds and runs the program's main window: an MDI workspace of editor windows, its menus, button
 * tool bar, status panels and menu-bar corner labels, and the hooks through which the rest of the
 * program reaches the window. Every action is a direct child found by object name through
 * ActionNamed, so the build order matters: actions first, then menus, tool bar, grid actions and
 * icons. Menu and button commands run through Guard, which turns any exception into a logged error
 * box. Editors are created on demand by kind and held in editors_ through QPointer, so a closed
 * window's slot empties, and the Channels editor is handled apart from the others when closing.
 * Closing asks to save, records the open windows and shuts the editors down once.
 */
#include "shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>

#include "device/admin_login.h"
#include "device/device_access.h"
#include "device/main_window_callbacks.h"
#include "device/ui/device_selection_dialog.h"
#include "editors/ui/channel_editor.h"
#include "editors/ui/reopen_file.h"
#include "editors/ui/window_history.h"
#include "files/profile_file.h"
#include "profile/access_text.h"
#include "profile/command_line.h"
#include "profile/constants.h"
#include "profile/data_limits.h"
#include "profile/dataset.h"
#include "profile/errors.h"
#include "profile/help_contexts.h"
#include "profile/hints.h"
#include "profile/main_window_hooks.h"
#include "profile/networks_3g.h"
#include "profile/prompts.h"
#include "profile/settings.h"
#include "profile/shell_services.h"
#include "profile/system_model.h"
#include "profile/text.h"
#include "profile/trace_log.h"
#include "profile/ui/help_window.h"
#include "profile/ui/modal_runner.h"
#include "profile/ui/options_form.h"
#include "report/report_model.h"
#include "shell/command_icons.h"
#include "shell/engine_bridge.h"
#include "shell/grid_actions.h"
#include "shell/profile_converter.h"
#include "shell/shell_strings.h"
#include "shell/splash_screen.h"

// The one main window the rest of the program reaches; set by the constructor and cleared by the
// destructor only while it still points at that window.
TQuorvMain_Form* QuorvMain_Form = nullptr;

namespace {

// The View-menu commands of the editor windows, in menu order.
struct ViewItem {
    // Object name of the action, used by ActionNamed to find it.
    const char* name;
    const char* caption;
    // Long hint; an empty one leaves the action without a hint.
    const char* hint;
};
// Indexed by editor kind: entry k becomes viewActions_[k] and the View command for kind k, so the
// order must follow the kind enumeration.
const ViewItem kViewItems[kRuvoEditorKindCount] = {
    {"ViewChannelClipboard_Action", "C&hannel Clipboard", "Display the Channel Clipboard"},
    {"ViewChannels_Action", "&Channels", "Display the channel list"},
    {"ViewNetworks_Action", "&Networks", "Display the network list"},
    {"ViewPhoneLinks_Action", "&Phone Links", "Display the phone links list"},
    {"ViewAddresses_Action", "&Addresses", "Display the address list"},
    {"ViewControls_Action", "C&ontrols", "Display the controls list"},
    {"ViewKeypad_Action", "&Keypad", "Display the keypad list"},
    {"ViewNets_Action", "NE&Ts", ""},
    {"ViewModes_Action", "&Modes", "Display the  mode list"},
};

// The hourglass cursor for a scope; the previous cursor comes back also on failure.
class Hourglass {
  public:
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
    // Not copyable, so each object sets and restores the cursor exactly once.
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

}  // namespace

// ---------------------------------------------------------------- creation

TQuorvMain_Form::TQuorvMain_Form(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent) {
    setObjectName(QStringLiteral("QuorvMain_Form"));
    QuorvMain_Form = this;
    workspace_ = new QMdiArea(this);
    workspace_->setObjectName(QStringLiteral("QuorvWorkspace"));
    setCentralWidget(workspace_);
    // Each activation refreshes the Window menu's list and the Edit commands; see
    // subWindowActivated.
    connect(workspace_, &QMdiArea::subWindowActivated, this, &TQuorvMain_Form::subWindowActivated);

    // The state of a new window: not shut down, no administrator, no comment, no dump.
    shutDownGuard_ = false;
    // Also clears any stored administrator password.
    SetAdminVerified(false);
    PrgProfileFileState().comment.clear();
    dumpMode_ = false;

    // The order is required: menus, the tool bar and the grid actions fetch the actions by name,
    // the grid actions also need the tool bar, Delete and the View menu, and the recent-file lists
    // below need toolsMenu_ and fileMenu_.
    buildActions();
    buildMenus();
    buildToolBarAndStatus();
    QuorvBuildGridActions(*this);
    QuorvAssignCommandIcons(*this);

    // The dump switch (any letter case, blanks around it); each one beeps.
    for (const QString& arg : arguments) {
        if (GmnIsDumpSwitch(arg)) {
            RuvoPrompts().beep();
            dumpMode_ = true;
        }
    }
    // Without a dump switch the Dump button stays hidden.
    ActionNamed(QStringLiteral("Dump_Action"))->setVisible(dumpMode_);

    QAction* toolbar = ActionNamed(QStringLiteral("Toolbar_Action"));
    // Setting the check does not emit triggered, so ShowToolbar is called directly to apply the
    // saved option.
    toolbar->setChecked(RuvoOptions().OptUseToolbar);
    ShowToolbar(RuvoOptions().OptUseToolbar);

    GmnOpenLog();
    GmnLog(kLogInfo, shell_text::kLogStartingUp);

    // The process-wide objects of the open profile.
    if (!SyxCurrentSysCfg) {
        SyxBookDevice.fill(nullptr);
        SyxCurrentSysCfg = new TSyxCurrentSysCfg_cls;
        SyxCurrentSysCfg->SetSystemType(sstMobile);
    }
    if (!GlmBkDataLimits) GlmBkDataLimits = new TGlmBkDataLimits_cls;
    if (!SyxRadioType) SyxRadioType = new TSyxRadioType_cls;
    if (!Current3GNetworks) Current3GNetworks = new T3GNetworks;
    // Any change to the 3G networks marks the profile modified; removeHooks drops this callback
    // before the window goes.
    Current3GNetworks->OnChange = [this](T3GNetworks*) { On3GChange(); };
    SyxRadioType->SetRadioType(DefaultTypeName());
    SyxCurrentSysCfg->LoadDefaultAccessRights();
    writeCaption(shell_text::kCaptionTransceiver, shell_text::kUnnamed);
    if (!GstBitmaps) GstBitmaps = new TGstDynaChangedQuorvBitmaps_cls;

    THlpHelp_cls::AssignHelpContexts(this);

    // The browser and both recent-file lists are owned here and released in ShutDown, after the
    // editors are closed.
    browser_ = std::make_unique<TRuvoBrowser>();
    // Picking a recent firmware file from the Tools menu runs the upgrade with that file.
    firmwareRecent_ = std::make_unique<TRuvoReopenFile>(
        OptGetDataDir() + QStringLiteral("/Upgrade.recent"),
        [this](const QString& fileName) { Guard([this, fileName] { FirmwareUpgrade(fileName); }); },
        toolsMenu_);
    UpdateViewCommands();
    profileRecent_ = std::make_unique<TRuvoReopenFile>(
        OptGetDataDir() + QStringLiteral("/Open.recent"),
        [this](const QString& fileName) {
            // The active editor's pending edit is posted before another profile is opened.
            Guard([this, fileName] {
                PostActiveEditor();
                OpenProfileFile(fileName);
            });
        },
        fileMenu_);

    // The port number shows one-based: SerialPort 0 reads COM1; a negative value leaves the panel
    // as it is.
    if (RuvoOptions().SerialPort >= 0)
        statusPanel1_->setText(QStringLiteral("COM%1").arg(RuvoOptions().SerialPort + 1));

    // Hooks go in last, once every widget their callbacks use exists.
    installHooks();
    resize(900, 640);
}

TQuorvMain_Form::~TQuorvMain_Form() {
    // The hooks go first, so no callback reaches this window while it is being taken apart.
    removeHooks();
    // The editor windows go before the objects they use.
    for (QMdiSubWindow* sub : workspace_->subWindowList()) delete sub;
    TRSdIFlTessraLinkCntrl_cls::RsdCloseConnection();
    // Deleted and the pointer cleared, so a later main window makes a new one in its constructor.
    delete Current3GNetworks;
    Current3GNetworks = nullptr;
    if (QuorvMain_Form == this) QuorvMain_Form = nullptr;
}

// Creates an action owned by this window with the given object name, so ActionNamed can find it;
// an empty hint sets none, and a null command leaves the triggered signal for the caller to
// connect. Commands run inside Guard, so their exceptions end in an error box.
QAction* TQuorvMain_Form::makeAction(const char* name, const QString& caption, const QString& hint,
                                     void (TQuorvMain_Form::*command)()) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty()) {
        RuvoSetHint(action, hint);
    }
    if (command)
        connect(action, &QAction::triggered, this,
                [this, command] { Guard([this, command] { (this->*command)(); }); });
    return action;
}

QAction* TQuorvMain_Form::ActionNamed(const QString& name) const {
    // Only direct children are searched, which covers every action made by makeAction; a submenu's
    // own action such as AccessRights_Action is not one and is looked up with findChild instead.
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

void TQuorvMain_Form::buildActions() {
    using M = TQuorvMain_Form;
    QAction* a =
        makeAction("New_Action", QStringLiteral("&New"), QStringLiteral("Create a new profile"),
                   &M::QuorvCreateNewUP_BitBtnClick);
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    a = makeAction("Open_Action", QStringLiteral("&Open"), QStringLiteral("Open a new profile"),
                   &M::QuorvOpenUP_BitBtnClick);
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    makeAction("Close_Action", QStringLiteral("&Close"),
               QStringLiteral("Close|Close current profile"), &M::QuorvCloseUP_SubMenuItemClick);
    a = makeAction("Save_Action", QStringLiteral("&Save"),
                   QStringLiteral("Save the current profile"), &M::QuorvSaveUP_SubMenuItemClick);
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    a->setEnabled(false);  // not modified
    makeAction("SaveAs_Action", QStringLiteral("Save &As..."),
               QStringLiteral("Save As|Save current file with different name"),
               &M::QuorvSaveUPAs_SubMenuItemClick);
    makeAction("LoadFromTransceiver_Action", QStringLiteral("&Load From Transceiver"),
               QStringLiteral("Load profile from the tranceiver"),
               &M::QuorvReadPXBDevice_BitBtnClick);
    makeAction("ProgramTransceiver_Action", QStringLiteral("P&rogram Transceiver..."),
               QStringLiteral("Program tranceiver with current profile"),
               &M::QuorvProgramPXBDevice_BitBtnClick);
    makeAction("CompareWithTransceiver_Action", QStringLiteral("Co&mpare With Transceiver..."),
               QStringLiteral("Compare tranceiver profile with current"),
               &M::QuorvVerifyPXBDevice_BitBtnClick);
    // The import of an older radio's channel file runs in the Channel List window, which
    // comes forward first.
    makeAction("ImportOlderChannels_Action", QStringLiteral("&Import Zelt C&hannels ..."),
               QStringLiteral("Import channels from an Zelt channels"));
    // Fetched again by name since makeAction was given no command for it.
    connect(ActionNamed(QStringLiteral("ImportOlderChannels_Action")), &QAction::triggered, this,
            [this] {
                Guard([this] {
                    // ShowEditor creates or brings forward the channel editor; if it can't be
                    // made, or isn't a channel book form, nothing runs.
                    if (auto* channels =
                            qobject_cast<TEdcChannelBookEdit_Form*>(ShowEditor(ekChannels)))
                        channels->EdcVintraConvert_MenuClick();
                });
            });
    makeAction("PrintPreview_Action", QStringLiteral("Print Pre&view"),
               QStringLiteral("Print preview of the current profile"),
               &M::QuorvPrintPreviewUP_SubMenuItemClick);
    makeAction("Print_Action", QStringLiteral("&Print"),
               QStringLiteral("Print the current profile"), &M::QuorvPrintUP_BitBtnClick);
    makeAction("Exit_Action", QStringLiteral("E&xit"), QStringLiteral("Exit"),
               &M::QuorvExit_BitBtnClick);

    // View: one command per editor window, offered once its editor kind is registered.
    for (int k = 0; k < kRuvoEditorKindCount; ++k) {
        const ViewItem& v = kViewItems[k];
        QAction* view =
            makeAction(v.name, QString::fromLatin1(v.caption), QString::fromLatin1(v.hint));
        // Each View command carries its index k, which ViewCommand gets as the editor kind.
        connect(view, &QAction::triggered, this,
                [this, k] { Guard([this, k] { ViewCommand(static_cast<TRuvoEditorKind>(k)); }); });
        // Kept by kind for the View menu, ShowEditor and RestoreOpenWindows.
        viewActions_[static_cast<size_t>(k)] = view;
    }
    makeAction("Preferences_Action", QStringLiteral("P&references..."),
               QStringLiteral("Display preferences"), &M::ShowPreferences);
    makeAction("SystemView_Action", QStringLiteral("System View..."), QString(),
               &M::ShowSystemView);
    UpdateViewCommands();

    // Edit: routed to the active editor; disabled until an editor enables them.
    struct EditItem {
        const char* name;
        const char* caption;
        const char* hint;
        // The command handed to routeEdit when the action fires.
        TRuvoEditCommand command;
        // An empty sequence gives the action no shortcut.
        QKeySequence key;
    };
    const EditItem edits[] = {
        {"Cut_Action", "Cu&t", "Cut", ecCut, QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"Copy_Action", "&Copy", "Copy", ecCopy, QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"Paste_Action", "&Paste", "Paste", ecPaste, QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"Delete_Action", "&Delete", "Delete", ecDelete, QKeySequence(Qt::CTRL | Qt::Key_D)},
        {"SelectAll_Action", "Select All", "Select All", ecSelectAll,
         QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"Find_Action", "&Find", "Find", ecFind, QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"AccessRightsList_Action",
         "&List...",
         "Sets the access rights for this list",
         ecAccessList,
         {}},
        {"AccessRightsEntry_Action",
         "&Entry...",
         "Sets the access rights for this record",
         ecAccessEntry,
         {}},
        {"AccessRightsField_Action",
         "&Field...",
         "Sets the access rights for this field",
         ecAccessField,
         {}},
        {"SortList_Action",
         "&Sort List",
         "Sort list in ascending order by entry name",
         ecSortList,
         {}},
        {"ClearList_Action",
         "Cl&ear List",
         "Empty the contents of the active list",
         ecClearList,
         {}},
    };
    for (const EditItem& e : edits) {
        QAction* edit =
            makeAction(e.name, QString::fromLatin1(e.caption), QString::fromLatin1(e.hint));
        edit->setShortcut(e.key);
        edit->setEnabled(false);
        // Copied so the lambda captures a value rather than a reference into the loop.
        const TRuvoEditCommand command = e.command;
        connect(edit, &QAction::triggered, this,
                [this, command] { Guard([this, command] { routeEdit(command); }); });
    }

    // Window.
    makeAction("WindowClose_Action", QStringLiteral("C&lose"),
               QStringLiteral("Close current active window"));
    makeAction("WindowCloseAll_Action", QStringLiteral("Cl&ose All"),
               QStringLiteral("Close all active windows"));
    makeAction("WindowCascade_Action", QStringLiteral("&Cascade"), QStringLiteral("Cascade"));
    makeAction("WindowTileHorizontally_Action", QStringLiteral("Tile &Horizontally"),
               QStringLiteral("Tile Horizontally"));
    makeAction("WindowTileVertically_Action", QStringLiteral("Tile &Vertically"),
               QStringLiteral("Tile Vertically"));
    makeAction("WindowMinimizeAll_Action", QStringLiteral("&Minimize All"),
               QStringLiteral("Minimize All"));
    makeAction("WindowArrangeAll_Action", QStringLiteral("&Arrange All"),
               QStringLiteral("Arrange All"));
    // Close goes straight to the workspace's active subwindow.
    connect(ActionNamed(QStringLiteral("WindowClose_Action")), &QAction::triggered, workspace_,
            &QMdiArea::closeActiveSubWindow);
    connect(
        ActionNamed(QStringLiteral("WindowCloseAll_Action")), &QAction::triggered, this, [this] {
            Guard([this] {
                // The channel window is closed here itself because CloseEditors passes over the
                // Channels editor.
                if (TRuvoEditorForm* channels = editors_[ekChannels]) {
                    if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(channels->parentWidget()))
                        sub->close();
                }
                CloseEditors();
            });
        });
    connect(ActionNamed(QStringLiteral("WindowCascade_Action")), &QAction::triggered, this,
            [this] { Guard([this] { CascadeWindows(); }); });
    connect(ActionNamed(QStringLiteral("WindowTileHorizontally_Action")), &QAction::triggered, this,
            [this] { Guard([this] { TileHorizontally(); }); });
    connect(ActionNamed(QStringLiteral("WindowTileVertically_Action")), &QAction::triggered, this,
            [this] { Guard([this] { TileVertically(); }); });
    connect(ActionNamed(QStringLiteral("WindowMinimizeAll_Action")), &QAction::triggered, this,
            [this] {
                // A maximised window is restored first: the workspace would maximise each
                // window it activates in its place, bringing it back up.
                const QList<QMdiSubWindow*> windows = workspace_->subWindowList();
                for (QMdiSubWindow* sub : windows)
                    if (sub->isMaximized()) sub->showNormal();
                for (QMdiSubWindow* sub : windows) sub->showMinimized();
            });
    connect(ActionNamed(QStringLiteral("WindowArrangeAll_Action")), &QAction::triggered, this,
            [this] { Guard([this] { ArrangeIcons(); }); });

    // Tools: the two entries of the external profile converter are hidden from the start,
    // and nothing shows them again; the firmware upgrade is offered once its dialog is.
    makeAction("LaunchConverter_Action", QStringLiteral("&Launch Profile Converter"), QString())
        ->setVisible(false);
    connect(ActionNamed(QStringLiteral("LaunchConverter_Action")), &QAction::triggered, this,
            [this] { Guard([] { RuvoLaunchProfileConverter(); }); });
    makeAction("ConvertProfile_Action", QStringLiteral("&Convert current profile ..."), QString())
        ->setVisible(false);
    connect(ActionNamed(QStringLiteral("ConvertProfile_Action")), &QAction::triggered, this,
            [this] { Guard([this] { RuvoConvertCurrentProfile(this); }); });
    makeAction("FirmwareUpgrade_Action", QStringLiteral("Firmware &Upgrade..."),
               QStringLiteral("Upgrade the transceiver"));
    connect(ActionNamed(QStringLiteral("FirmwareUpgrade_Action")), &QAction::triggered, this,
            [this] { Guard([this] { FirmwareUpgrade(QString()); }); });

    // Help.
    makeAction("Contents_Action", QStringLiteral("&Contents"),
               QStringLiteral("Display Help Contents"));
    connect(ActionNamed(QStringLiteral("Contents_Action")), &QAction::triggered, this,
            [] { SyxShowHelp(OptGetInstallRoot()); });
    makeAction("About_Action", QStringLiteral("&About Ruvo"), QString(), &M::ShowAbout);

    // Tool bar switch and the dump button.
    QAction* toolbar =
        makeAction("Toolbar_Action", QStringLiteral("Toolbar"), QStringLiteral("Enable toolbar"));
    // Checkable, so triggered carries the new check state, which becomes the saved option.
    toolbar->setCheckable(true);
    connect(toolbar, &QAction::triggered, this, [this](bool checked) {
        Guard([this, checked] {
            RuvoOptions().OptUseToolbar = checked;
            ShowToolbar(checked);
            // The option is written to the settings at once.
            OptSaveSettings();
        });
    });
    // Alt+D works only while the button shows (with "/dump").
    QAction* dump = makeAction("Dump_Action", QStringLiteral("&Dump"), shell_text::kDumpHint,
                               &M::DumpSpeedButtonClick);
    dump->setShortcut(QKeySequence(Qt::ALT | Qt::Key_D));
}

void TQuorvMain_Form::buildMenus() {
    auto add = [this](QMenu* menu, const char* name) {
        menu->addAction(ActionNamed(QString::fromLatin1(name)));
    };
    QMenuBar* bar = menuBar();
    fileMenu_ = bar->addMenu(QStringLiteral("&File"));
    fileMenu_->setObjectName(QStringLiteral("File_Menu"));
    for (const char* n :
         {"New_Action", "Open_Action", "Close_Action", "Save_Action", "SaveAs_Action"})
        add(fileMenu_, n);
    fileMenu_->addSeparator();
    for (const char* n : {"LoadFromTransceiver_Action", "ProgramTransceiver_Action",
                          "CompareWithTransceiver_Action"})
        add(fileMenu_, n);
    fileMenu_->addSeparator();
    add(fileMenu_, "ImportOlderChannels_Action");
    fileMenu_->addSeparator();
    add(fileMenu_, "PrintPreview_Action");
    add(fileMenu_, "Print_Action");
    fileMenu_->addSeparator();
    add(fileMenu_, "Exit_Action");
    fileMenu_->addSeparator();

    viewMenu_ = bar->addMenu(QStringLiteral("&View"));
    viewMenu_->setObjectName(QStringLiteral("View_Menu"));
    // One entry per editor kind, in kViewItems order.
    for (QAction* v : viewActions_) viewMenu_->addAction(v);
    viewMenu_->addSeparator();
    add(viewMenu_, "Preferences_Action");
    viewMenu_->addSeparator();
    add(viewMenu_, "SystemView_Action");

    editMenu_ = bar->addMenu(QStringLiteral("&Edit"));
    editMenu_->setObjectName(QStringLiteral("Edit_Menu"));
    editMenu_->setToolTip(QStringLiteral("Edit commands"));
    for (const char* n : {"Cut_Action", "Copy_Action", "Paste_Action"}) add(editMenu_, n);
    editMenu_->addSeparator();
    add(editMenu_, "Delete_Action");
    editMenu_->addSeparator();
    add(editMenu_, "SelectAll_Action");
    editMenu_->addSeparator();
    add(editMenu_, "Find_Action");
    editMenu_->addSeparator();
    QMenu* access = editMenu_->addMenu(QStringLiteral("Access &Rights"));
    access->setObjectName(QStringLiteral("AccessRights_Menu"));
    // The submenu's own action is named so EnableEditActions and EnableEditCommand can find it; it
    // is enabled together with the List command.
    access->menuAction()->setObjectName(QStringLiteral("AccessRights_Action"));
    access->menuAction()->setStatusTip(QStringLiteral("Set access rights"));
    for (const char* n :
         {"AccessRightsList_Action", "AccessRightsEntry_Action", "AccessRightsField_Action"})
        add(access, n);
    editMenu_->addSeparator();
    add(editMenu_, "SortList_Action");
    add(editMenu_, "ClearList_Action");

    toolsMenu_ = bar->addMenu(QStringLiteral("&Tools"));
    toolsMenu_->setObjectName(QStringLiteral("Tools_Menu"));
    add(toolsMenu_, "LaunchConverter_Action");
    add(toolsMenu_, "ConvertProfile_Action");
    // This separator is hidden, as are the two converter entries above it.
    toolsMenu_->addSeparator()->setVisible(false);
    add(toolsMenu_, "FirmwareUpgrade_Action");
    toolsMenu_->addSeparator();

    windowMenu_ = bar->addMenu(QStringLiteral("&Window"));
    windowMenu_->setObjectName(QStringLiteral("Window_Menu"));
    for (const char* n : {"WindowClose_Action", "WindowCloseAll_Action", "WindowCascade_Action",
                          "WindowTileHorizontally_Action", "WindowTileVertically_Action",
                          "WindowMinimizeAll_Action", "WindowArrangeAll_Action"})
        add(windowMenu_, n);
    // The open windows follow, after a separator.
    windowMenu_->addSeparator()->setObjectName(QStringLiteral("WindowList_Separator"));
    // The list of open windows is rebuilt each time the menu opens, as well as on every subwindow
    // activation.
    connect(windowMenu_, &QMenu::aboutToShow, this, &TQuorvMain_Form::rebuildWindowList);

    helpMenu_ = bar->addMenu(QStringLiteral("&Help"));
    helpMenu_->setObjectName(QStringLiteral("Help_Menu"));
    add(helpMenu_, "Contents_Action");
    add(helpMenu_, "About_Action");

    // Opening a menu posts the active editor's pending edit first.
    for (QMenu* m : {fileMenu_, viewMenu_, editMenu_, windowMenu_})
        connect(m, &QMenu::aboutToShow, this, [this] { Guard([this] { PostActiveEditor(); }); });
}

void TQuorvMain_Form::buildToolBarAndStatus() {
    buttonBar_ = addToolBar(QStringLiteral("Buttons"));
    buttonBar_->setObjectName(QStringLiteral("QuorvButtons_ToolBar"));
    // Null entries stand for separators; QuorvBuildGridActions later inserts the navigation
    // buttons just before Delete.
    const char* const buttons[] = {"New_Action",
                                   "Open_Action",
                                   "Save_Action",
                                   nullptr,
                                   "Print_Action",
                                   "PrintPreview_Action",
                                   nullptr,
                                   "Cut_Action",
                                   "Copy_Action",
                                   "Paste_Action",
                                   nullptr,
                                   "Find_Action",
                                   nullptr,
                                   "Delete_Action",
                                   nullptr,
                                   "WindowCascade_Action",
                                   "WindowTileHorizontally_Action",
                                   "WindowTileVertically_Action",
                                   "Dump_Action"};
    for (const char* n : buttons) {
        if (n)
            buttonBar_->addAction(ActionNamed(QString::fromLatin1(n)));
        else
            buttonBar_->addSeparator();
    }
    // The channel count and the list access stand right-aligned beside the menus.
    auto* corner = new QWidget(menuBar());
    auto* cornerLayout = new QHBoxLayout(corner);
    cornerLayout->setContentsMargins(0, 0, 6, 0);
    cornerLayout->setSpacing(16);
    channelCountLabel_ = new QLabel(QStringLiteral("..Channels.."), corner);
    channelCountLabel_->setObjectName(QStringLiteral("QuorvChannelCount_Label"));
    channelCountLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Both labels stay hidden until ShowChannelCount or ShowListAccess shows them.
    channelCountLabel_->setVisible(false);
    accessLabel_ = new QLabel(QStringLiteral("access"), corner);
    accessLabel_->setObjectName(QStringLiteral("QuorvListAccess_Label"));
    accessLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    accessLabel_->setVisible(false);
    cornerLayout->addWidget(channelCountLabel_);
    cornerLayout->addWidget(accessLabel_);
    menuBar()->setCornerWidget(corner, Qt::TopRightCorner);
    // The context menu of both tool bars (the menu bar and the button bar) holds the
    // switch, so that a hidden button bar can be brought back from the menu bar.
    auto* barMenu = new QMenu(this);
    barMenu->setObjectName(QStringLiteral("QuorvToolBar_PopupMenu"));
    barMenu->addAction(ActionNamed(QStringLiteral("Toolbar_Action")));
    for (QWidget* bar : {static_cast<QWidget*>(buttonBar_), static_cast<QWidget*>(menuBar())}) {
        bar->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(bar, &QWidget::customContextMenuRequested, this,
                [barMenu, bar](const QPoint& at) { barMenu->popup(bar->mapToGlobal(at)); });
    }
    // Without this, QMainWindow would offer its own tool bar menu; the two bars show theirs
    // instead.
    setContextMenuPolicy(Qt::NoContextMenu);

    statusPanel0_ = new QLabel(statusBar());
    statusPanel0_->setObjectName(QStringLiteral("QuorvStatus0_Label"));
    statusPanel0_->setMinimumWidth(100);
    statusPanel1_ = new QLabel(statusBar());
    statusPanel1_->setObjectName(QStringLiteral("QuorvStatus1_Label"));
    statusPanel1_->setMinimumWidth(90);
    // Panel 0 takes the width the serial port panel leaves.
    statusBar()->addWidget(statusPanel0_, 1);
    // The serial port panel stays at the right end of the status bar.
    statusBar()->addPermanentWidget(statusPanel1_);
    statusBar()->setSizeGripEnabled(true);
}

QLabel* TQuorvMain_Form::StatusPanel(int panel) const {
    // Any panel number other than 0 gives panel 1, and status text from the hook goes the same
    // way.
    return panel == 0 ? statusPanel0_ : statusPanel1_;
}

void TQuorvMain_Form::installHooks() {
    RuvoSetMainWindow(this);
    TMainWindowHooks& hooks = RuvoMainWindowHooks();
    hooks.ShowStatusText = [this](int panel, const QString& text) {
        if (QLabel* label = StatusPanel(panel)) label->setText(text);
    };
    hooks.ShowToolbar = [this](bool visible) { ShowToolbar(visible); };
    hooks.SetModified = [this](bool modified) { SetModified(modified); };
    // Rebuilds the Controls editor only while it is the active window; refreshOrClose is set for
    // the duration of RefreshWindow and cleared after.
    hooks.RebuildControlFormIfActive = [this] {
        TRuvoEditorForm* controls = editors_[ekControls];
        if (controls && controls == ActiveEditor()) {
            controls->refreshOrClose = true;
            controls->RefreshWindow(controls);
            controls->refreshOrClose = false;
        }
    };
    TQuorvMainCallbacks& main = RuvoMainCallbacks();
    main.AdminVerified = [this] { return AdminVerified(); };
    main.SetAdminVerified = [this](bool value) { SetAdminVerified(value); };
    main.AdminPassword = [this] { return AdminPassword(); };
    main.SetAdminPassword = [this](const QByteArray& password) { SetAdminPassword(password); };
    // Queued, so the window closes after the caller has returned, and its closeEvent asks about
    // saving as usual.
    main.CloseProgram = [this] {
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    };
    TPrgProfileFileHooks& files = PrgProfileFileHooks();
    files.SetProfileCaption = [this](const QString& fileName) { SetProfileCaption(fileName); };
    files.SetModified = [this](bool modified) { SetModified(modified); };
    // The report names the profile only while it has a name.
    QprSetProfileNameSource([this] { return profileNamed_ ? profileName_ : QString(); });
    ShellInstallEngineHooks(this);
}

void TQuorvMain_Form::removeHooks() {
    ShellRemoveEngineHooks();
    if (RuvoMainWindow() == this) RuvoSetMainWindow(nullptr);
    // Each hook set is reset to its empty default, so later calls from elsewhere find no callback
    // into this window.
    RuvoMainWindowHooks() = TMainWindowHooks{};
    RuvoMainCallbacks() = TQuorvMainCallbacks{};
    PrgProfileFileHooks() = TPrgProfileFileHooks{};
    QprSetProfileNameSource({});
    // The 3G networks object stays until the destructor deletes it, but its callback must not
    // reach this window any more.
    if (Current3GNetworks) Current3GNetworks->OnChange = nullptr;
}

// ---------------------------------------------------------------- events

bool TQuorvMain_Form::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        // The long hint of the menu item or control under the mouse, in panel 0.
        statusPanel0_->setText(static_cast<QStatusTipEvent*>(event)->tip());
        // Consumed here, so QMainWindow does not also show the tip as a status bar message.
        return true;
    }
    return QMainWindow::event(event);
}

void TQuorvMain_Form::wheelEvent(QWheelEvent* event) {
    // Wheel turns that reach the main window itself are not for it.
    event->accept();
}

void TQuorvMain_Form::closeEvent(QCloseEvent* event) {
    // A second close, after the save question was answered or CloseWithoutAsking ran, is accepted
    // at once.
    if (closing_) {
        event->accept();
        return;
    }
    bool confirmed = false;
    // A change still in the active editor counts for the save question.
    Guard([this, &confirmed] {
        PostActiveEditor();
        confirmed = ConfirmSave();
    });
    // Declining the save question, or an exception during it, keeps the window open.
    if (!confirmed) {
        event->ignore();
        return;
    }
    // Set before the shut-down, so a close request raised during it is accepted without asking
    // again.
    closing_ = true;
    // The window list is recorded before ShutDown closes the editors it reads.
    Guard([this] { SaveOpenWindows(); });
    ShutDown();
    SyxCloseHelp();
    event->accept();
    emit closed();
}

// Prepares a close with no save question: later close events are accepted directly, unsaved
// changes are only logged, and the window list is kept; it neither closes the window nor calls
// ShutDown.
void TQuorvMain_Form::CloseWithoutAsking() {
    if (closing_) return;
    closing_ = true;
    Guard([this] { PostActiveEditor(); });
    if (Modified()) GmnLog(kLogWarning, shell_text::kLogChangesDropped);
    Guard([this] { SaveOpenWindows(); });
}

// ---------------------------------------------------------------- callbacks

void TQuorvMain_Form::SetModified(bool modified) {
    // The Save command's enabled state is the modified flag itself; Modified reads it back.
    ActionNamed(QStringLiteral("Save_Action"))->setEnabled(modified);
}

bool TQuorvMain_Form::Modified() const {
    return ActionNamed(QStringLiteral("Save_Action"))->isEnabled();
}

void TQuorvMain_Form::On3GChange() {
    SetModified(true);
}

void TQuorvMain_Form::EnableEditActions(bool enabled) {
    for (const char* n : {"Cut_Action", "Copy_Action", "Delete_Action", "SelectAll_Action",
                          "Find_Action", "SortList_Action", "ClearList_Action",
                          "AccessRightsEntry_Action", "AccessRightsField_Action"})
        ActionNamed(QString::fromLatin1(n))->setEnabled(enabled);
    // The List access command and the Access Rights submenu are enabled whatever the flag.
    ActionNamed(QStringLiteral("AccessRightsList_Action"))->setEnabled(true);
    if (QAction* access = findChild<QAction*>(QStringLiteral("AccessRights_Action")))
        access->setEnabled(true);
    // Paste is switched off first and then set by updatePaste, which leaves it off when the active
    // editor has no clipboard tables.
    ActionNamed(QStringLiteral("Paste_Action"))->setEnabled(false);
    updatePaste();
    // Delete and the navigation actions are then set for the Mode List viewer or for the focused
    // grid.
    QuorvUpdateDatasetActions(*this);
}

void TQuorvMain_Form::EnableEditCommand(TRuvoEditCommand command, bool enabled) {
    // Looked up by the command's numeric value, so entry n names the action of the command whose
    // value is n.
    static const char* const kCommandActions[] = {"Cut_Action",
                                                  "Copy_Action",
                                                  "Paste_Action",
                                                  "Delete_Action",
                                                  "SelectAll_Action",
                                                  "Find_Action",
                                                  "SortList_Action",
                                                  "ClearList_Action",
                                                  "AccessRightsList_Action",
                                                  "AccessRightsEntry_Action",
                                                  "AccessRightsField_Action"};
    if (command < ecCut || command > ecAccessField) return;
    if (QAction* a = ActionNamed(QString::fromLatin1(kCommandActions[command])))
        a->setEnabled(enabled);
    // The Access Rights submenu follows its List command.
    if (command == ecAccessList)
        if (QAction* access = findChild<QAction*>(QStringLiteral("AccessRights_Action")))
            access->setEnabled(enabled);
}

void TQuorvMain_Form::updatePaste() {
    QuorvUpdatePasteAction(*this);
}

void TQuorvMain_Form::ShowListAccess(quint16 accessWord) {
    accessLabel_->setText(shell_text::kListIs + CtrAccessRightsText(accessWord, true));
    // The text is set even for a word of 0, but the label shows only for a nonzero word.
    accessLabel_->setVisible(accessWord != 0);
    layoutCorner();
}

void TQuorvMain_Form::ShowChannelCount(int used, int maximum, bool visible) {
    // Example: used 12 and maximum 100 fill the two placeholders of kChannelCount; while hidden
    // the old text is kept.
    if (visible) channelCountLabel_->setText(shell_text::kChannelCount.arg(used).arg(maximum));
    channelCountLabel_->setVisible(visible);
    layoutCorner();
}

void TQuorvMain_Form::layoutCorner() {
    // The menu bar places its corner at the size the corner asked for when it was set:
    // a longer count or a label shown later would be cut. Setting it again lays it out
    // at its present size.
    QWidget* corner = menuBar()->cornerWidget(Qt::TopRightCorner);
    // Nothing to do when the corner already has the width it asks for.
    if (!corner || corner->sizeHint().width() == corner->width()) return;
    corner->adjustSize();
    menuBar()->setCornerWidget(corner, Qt::TopRightCorner);
    corner->show();
}

void TQuorvMain_Form::EditorCreated(TRuvoEditorForm* editor) {
    (void)editor;
}

void TQuorvMain_Form::EditorDestroyed(TRuvoEditorForm* editor) {
    // Removes the closed editor's View action from the browser; editors without one are passed
    // over.
    if (browser_ && editor && editor->viewMenuItem) browser_->Remove(editor->viewMenuItem.data());
}

void TQuorvMain_Form::AccessRightsEntry() {
    routeEdit(ecAccessEntry);
}

TRuvoEditorForm* TQuorvMain_Form::Editor(TRuvoEditorKind kind) const {
    // Out-of-range kinds give null, as does a kind whose window was closed, since the slot is a
    // QPointer.
    if (kind < 0 || kind >= kRuvoEditorKindCount) return nullptr;
    return editors_[static_cast<size_t>(kind)].data();
}

// True when no editor besides the given one is open, not counting the Channels editor; with null,
// true when only the Channels editor, or none, is open.
bool TQuorvMain_Form::OnlyEditorOpen(const TRuvoEditorForm* editor) const {
    for (int k = 0; k < kRuvoEditorKindCount; ++k) {
        if (k == ekChannels) continue;
        const TRuvoEditorForm* open = editors_[static_cast<size_t>(k)].data();
        if (open && open != editor) return false;
    }
    return true;
}

TRuvoEditorForm* TQuorvMain_Form::ActiveEditor() const {
    QMdiSubWindow* sub = workspace_->activeSubWindow();
    // A subwindow holding something other than an editor counts as none.
    return sub ? qobject_cast<TRuvoEditorForm*>(sub->widget()) : nullptr;
}

void TQuorvMain_Form::subWindowActivated(QMdiSubWindow* window) {
    // Rebuilt first, also when the activation ends with no editor.
    rebuildWindowList();
    TRuvoEditorForm* editor = window ? qobject_cast<TRuvoEditorForm*>(window->widget()) : nullptr;
    // A null or non-editor activation turns the Edit commands off only when the workspace has no
    // active subwindow at all; otherwise their state stays.
    if (!editor) {
        if (!workspace_->activeSubWindow()) {
            EnableEditActions(false);
            ActionNamed(QStringLiteral("AccessRightsList_Action"))->setEnabled(false);
            ShowListAccess(0);
        }
        return;
    }
    Guard([this, editor] {
        // The browser records the visit, then the editor sets its own Edit commands and its list
        // access is shown.
        if (browser_) browser_->Visit(editor);
        editor->UpdateLocalEditMenu();
        ShowListAccess(editor->listAccess);
    });
}

void TQuorvMain_Form::routeEdit(TRuvoEditCommand command) {
    TRuvoEditorForm* editor = ActiveEditor();
    if (!editor || !editor->EditCommandAvailable(command)) return;
    // Cut, Copy, Paste, Delete and Sort List run under the hourglass; the others run without it.
    if (command == ecCut || command == ecCopy || command == ecPaste || command == ecDelete ||
        command == ecSortList) {
        Hourglass busy;
        editor->RunEditCommand(command);
    } else {
        editor->RunEditCommand(command);
    }
    // After any routed command the Paste state is read again, since the clipboard tables may have
    // changed.
    updatePaste();
}

void TQuorvMain_Form::SetAdminVerified(bool value) {
    adminVerified_ = value;
    // Withdrawing the verification also forgets the password.
    if (!value) adminPassword_.clear();
}

void TQuorvMain_Form::HandleException(const std::exception& error) {
    // An EAbort ends the command silently, with no log entry and no box.
    if (dynamic_cast<const EAbort*>(&error)) return;
    QString message;
    if (const auto* e = dynamic_cast<const RuvoException*>(&error))
        message = e->message();
    else
        message = QString::fromLocal8Bit(error.what());
    // The key-violation message is replaced by its explanation for the user.
    if (message == shell_text::kKeyViolation) message = shell_text::kKeyViolationText;
    GmnLog(kLogError, QStringLiteral("Shown to the user: ") + message);
    // The built-in title is used when the application title is empty.
    const QString title =
        SyxApplicationTitle().isEmpty() ? shell_text::kApplicationTitle : SyxApplicationTitle();
    RuvoPrompts().messageBox(message, title, MsgIcon::Error, mbOK);
}

void TQuorvMain_Form::Guard(const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& e) {
        HandleException(e);
    } catch (...) {
        // Exceptions not derived from std::exception are reported as a general error with a fixed
        // message.
        HandleException(RuvoGeneralError(QStringLiteral("Unexpected error")));
    }
}

// ---------------------------------------------------------------- editors

TRuvoEditorForm* TQuorvMain_Form::ShowEditor(TRuvoEditorKind kind) {
    if (kind < 0 || kind >= kRuvoEditorKindCount) return nullptr;
    QPointer<TRuvoEditorForm>& slot = editors_[static_cast<size_t>(kind)];
    // A window is created only when the slot is empty: on first use, or after the previous one
    // closed, because WA_DeleteOnClose deletes it and the QPointer empties.
    if (!slot) {
        const TRuvoEditorFactory& factory = RuvoEditorFactory(kind);
        // A kind without a registered factory, or a factory that returns null, gives null and no
        // window.
        if (!factory) return nullptr;
        Hourglass busy;
        TRuvoEditorForm* editor = factory(workspace_);
        if (!editor) return nullptr;
        editor->setAttribute(Qt::WA_DeleteOnClose);
        // The editor keeps its View action, which EditorDestroyed later removes from the browser.
        editor->viewMenuItem = viewActions_[static_cast<size_t>(kind)];
        workspace_->addSubWindow(editor);
        slot = editor;
        EditorCreated(editor);
    }
    QWidget* sub = slot->parentWidget();
    if (sub) {
        // A minimised window is restored before it is shown and made active.
        if (sub->isMinimized()) sub->showNormal();
        sub->show();
    }
    slot->show();
    if (auto* mdi = qobject_cast<QMdiSubWindow*>(sub)) workspace_->setActiveSubWindow(mdi);
    return slot.data();
}

void TQuorvMain_Form::CreateChannelEditor() {
    // Nothing happens when no Channels factory is registered.
    if (RuvoEditorFactory(ekChannels)) ShowEditor(ekChannels);
}

bool TQuorvMain_Form::CloseEditors() {
    for (int k = 0; k < kRuvoEditorKindCount; ++k) {
        if (k == ekChannels) continue;
        TRuvoEditorForm* editor = editors_[static_cast<size_t>(k)].data();
        if (!editor) continue;
        // Closed through the subwindow when there is one, so the frame goes with the editor.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(editor->parentWidget()))
            sub->close();
        else
            editor->close();
    }
    // The windows go once their close events are through; an editor that refuses to
    // close (an edit it cannot post) stays, and the caller must not set up a new profile
    // under it.
    for (int pass = 0; pass < 50 && !OnlyEditorOpen(nullptr); ++pass) {
        // Up to 50 passes deliver the deferred deletes and other events, stopping as soon as no
        // editor but Channels is left.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    return OnlyEditorOpen(nullptr);
}

void TQuorvMain_Form::RefreshEditors() {
    for (const QPointer<TRuvoEditorForm>& editor : editors_)
        if (editor) editor->EnableGridEditing();
}

void TQuorvMain_Form::PostActiveEditor() {
    if (TRuvoEditorForm* editor = ActiveEditor()) editor->PostEditor(editor);
}

void TQuorvMain_Form::RefreshChannelEditor() {
    // refreshOrClose is on only while the window refreshes; afterwards the Edit commands are set
    // again for the channel list.
    TRuvoEditorForm* channels = editors_[ekChannels];
    if (!channels) return;
    channels->refreshOrClose = true;
    channels->RefreshWindow(channels);
    channels->refreshOrClose = false;
    channels->UpdateLocalEditMenu();
}

// ---------------------------------------------------------------- other windows

void TQuorvMain_Form::ShowToolbar(bool visible) {
    buttonBar_->setVisible(visible);
    // The check keeps step with the bar whether it is shown from the option, the hook or the
    // switch.
    ActionNamed(QStringLiteral("Toolbar_Action"))->setChecked(visible);
}

void TQuorvMain_Form::ShowPreferences() {
    // Both the Preferences and the System View windows open only when networkViewCheck allows it.
    if (!networkViewCheck()) return;
    TOptionsForm form(this);
    RsdShowModal(form);
}

void TQuorvMain_Form::ShowSystemView() {
    if (!networkViewCheck()) return;
    Hourglass busy;
    // A nonzero link status ends the command with an error, which Guard shows.
    const int status = TRSdIFlTessraLinkCntrl_cls::RsdCreateLink(RuvoOptions().SerialPort);
    if (status != 0)
        throw RuvoGeneralError(
            QStringLiteral("The Programmer could not communicate with the Tessra system. "));
    // A login result of 2 ends the command without the dialog.
    if (PrgAdminLogin() == 2) return;
    // The window is disabled while the view-only dialog is built, and enabled again also when
    // building it throws.
    setEnabled(false);
    std::unique_ptr<TSldSelDev_Dlg> dialog;
    try {
        dialog.reset(TSldSelDev_Dlg::CreateViewOnly(this, kSldTreeView));
    } catch (...) {
        setEnabled(true);
        throw;
    }
    setEnabled(true);
    RsdShowModal(*dialog);
}

void TQuorvMain_Form::ShowAbout() {
    SplashShow(5000, false);
    SplashClose();
}

// ---------------------------------------------------------------- shut-down

void TQuorvMain_Form::ShutDown() {
    // Runs only once, however often it is called.
    if (shutDownGuard_) return;
    shutDownGuard_ = true;
    try {
        // Other editors go first; the Channels editor is closed after them with refreshOrClose
        // set, and up to 50 event passes wait for its slot to empty.
        CloseEditors();
        if (TRuvoEditorForm* channels = editors_[ekChannels]) {
            channels->refreshOrClose = true;
            if (auto* sub = qobject_cast<QMdiSubWindow*>(channels->parentWidget()))
                sub->close();
            else
                channels->close();
            for (int pass = 0; pass < 50 && editors_[ekChannels]; ++pass) {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QCoreApplication::processEvents();
            }
        }
    } catch (const std::exception& e) {
        // An error while closing is shown, but the rest of the shut-down still runs.
        const auto* ruvo = dynamic_cast<const RuvoException*>(&e);
        RuvoPrompts().messageBox(ruvo ? ruvo->message() : QString::fromLocal8Bit(e.what()),
                                 shell_text::kErrorCaption, MsgIcon::Error, mbOK);
    }
    // The codes match WindowStateCode: 2 maximised, 1 minimised, 0 otherwise.
    if (QMdiSubWindow* active = workspace_->activeSubWindow())
        RuvoOptions().LastChildWinMode = active->isMaximized() ? 2 : active->isMinimized() ? 1 : 0;
    RequestApplicationTerminate();
    // The lists are written once more as they go.
    browser_.reset();
    firmwareRecent_.reset();
    profileRecent_.reset();
}

void TQuorvMain_Form::SaveOpenWindows() {
    // Nothing is recorded unless the last profile is to load on start-up.
    if (!RuvoOptions().LoadLastProfileOnStartup) return;
    QString windows;
    // One digit per editor, in creation order: editors of kind 1 and then 8 give the string 18.
    for (QMdiSubWindow* sub : workspace_->subWindowList(QMdiArea::CreationOrder)) {
        for (int k = 0; k < kRuvoEditorKindCount; ++k)
            if (editors_[static_cast<size_t>(k)] &&
                sub->widget() == editors_[static_cast<size_t>(k)])
                windows += QString::number(k);
    }
    RuvoOptions().OptProfileWindows_str = windows;
}

void TQuorvMain_Form::RestoreOpenWindows() {
    TRuvoOptions& o = RuvoOptions();
    if (!o.LoadLastProfileOnStartup) return;
    for (const QChar c : o.OptProfileWindows_str) {
        if (!c.isDigit()) return;  // a damaged list: the arrangement stays as it was
        // A digit for an unknown kind, or one whose View command is disabled, is passed over; the
        // rest open by triggering their View command.
        const int k = c.digitValue();
        if (k < kRuvoEditorKindCount && viewActions_[static_cast<size_t>(k)]->isEnabled())
            viewActions_[static_cast<size_t>(k)]->trigger();
    }
    // The saved tiling choices are copied and the options cleared; the copies drive the
    // arrangement.
    const bool horizontally = o.OptTileHoriz_b, vertically = o.OptTileVert_b,
               cascade = o.OptTileCascade_b;
    o.OptTileHoriz_b = o.OptTileVert_b = o.OptTileCascade_b = false;
    // When several choices are set they apply in turn: horizontal tiling, then vertical, then
    // cascade.
    pendingArrangement_ = [this, horizontally, vertically, cascade] {
        if (horizontally) tileWindows(Qt::Horizontal);
        if (vertically) tileWindows(Qt::Vertical);
        if (cascade) cascadeWindows();
    };
    // At start-up the windows are arranged once the main window shows at its own size.
    if (isVisible()) std::exchange(pendingArrangement_, nullptr)();
}

void TQuorvMain_Form::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The arrangement waits for the event loop, so the window has its shown size first; the
    // exchange runs it once and clears it.
    if (pendingArrangement_)
        QTimer::singleShot(0, this, [this] {
            if (auto arrange = std::exchange(pendingArrangement_, nullptr)) arrange();
        });
}

int TQuorvMain_Form::WindowStateCode() const {
    // Minimised is checked first, so a window both minimised and maximised reports 1.
    if (isMinimized()) return 1;
    if (isMaximized()) return 2;
    return 0;
}

void TQuorvMain_Form::SetWindowStateCode(int code) {
    // Any code other than 1 or 2 gives the normal state.
    if (code == 1)
        setWindowState(Qt::WindowMinimized);
    else if (code == 2)
        setWindowState(Qt::WindowMaximized);
    else
        setWindowState(Qt::WindowNoState);
}
