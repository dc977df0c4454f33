#pragma once
// Help for the windows: the help context number of every form and of its main controls,
// the request that shows a control's help topic, and the long hint of a focused control in
// the main window's status bar.
//
// A context is kept on the object as the property "helpContext"; an object without one
// takes the context of its nearest parent that has one. Forms are recognised by their
// object name and their controls by the object names in the table (help_contexts.cpp);
// a form that is not in the table keeps its contexts. The topics are HTML pages shown in
// the program's own help window, which the window library installs as the viewer
// (profile/ui/help_window.h); without a viewer no topic is shown.

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

// Help context numbers.
enum THlpContext : int {
    hcContents = 0,  // the help's contents page
    hcDefault = 1,
    hcNavigation = 501,
    hcSelectDevices = 502,
    hcWindowArrange = 2008,
    hcWindowClose = 2009,
    hcExit = 2010,
    hcMenus = 2004,
    hcCloseProfile = 2504,
    hcNewProfile = 2505,
    hcOpenProfile = 2506,
    hcPrint = 2508,
    hcLoad = 2510,
    hcCompare = 2511,
    hcProgram = 2512,
    hcPrintPreview = 2516,
    hcPrintMenu = 2517,
    hcSerialPort = 2519,
    hcSaveProfile = 2523,
    hcSortList = 3006,
    hcFind = 3008,
    hcDelete = 3017,
    hcClearList = 3018,
    hcSelectAll = 3020,
    hcCopy = 3021,
    hcCut = 3022,
    hcPaste = 3023,
    hcChannels = 3501,
    hcOlderChannelImport = 3506,
    hcChannelClipboard = 3507,
    hcChannelModes = 3508,
    hcNetworks = 4001,
    hcNetworkSounding = 4004,
    hcNetworkChannelList = 4005,
    hcNetworkPrivacyMode = 4007,
    hcNetworkPrivacyPassword = 4008,
    hcNetworkPreamble = 4009,
    hcNetworkChannelBoxes = 4015,
    hcKeypad = 4501,
    hcKeypadCustomKeys = 4503,
    hcAddresses = 5001,
    hcAddressEdit = 5005,
    hcAddressMessage = 5006,
    hcPhoneLinks = 5501,
    hcNets = 5601,
    hcNetMembers = 5602,
    hcModes = 6001,
    hcControls = 6501,
    hcAccessRights = 7001,
    hcAccessRightsList = 7003,
    hcAccessRightsEntry = 7004,
    hcAccessRightsField = 7005,
    hcFirmwareUpgrade = 7501,
    hcServiceBulletin = 7502,  // the service bulletin on RF units of version 3.11
    hcPreferences = 8001,
    hcPrefListProcessing = 8002,
    hcPrefTransceiverType = 8003,
    hcPrefAccessRights = 8004,
};

// One line of the context table: a control of a form (an empty control name is the form
// itself).
struct THlpContextEntry {
    const char* form;
    const char* control;
    int context;
};

class THlpHelp_cls {
  public:
    // Shows the topic of a context (hcContents for the contents) with the help files of the
    // installation root; returns whether it was shown.
    using Viewer = std::function<bool(const QString& installRoot, int context)>;

    static const std::vector<THlpContextEntry>& ContextTable();
    // Sets the contexts of the table on the form and its named controls.
    static void AssignHelpContexts(QObject* form);
    static void SetHelpContext(QObject* object, int context);
    // The object's context, or its nearest parent's; hcDefault when none has one.
    static int HelpContext(const QObject* object);
    // Request 1 shows the topic of the control's context; any other request does nothing.
    static void HandleHelpKey(QObject* control, int request);
    // Panel 0 of the status bar shows the control's long hint: the part of its hint after
    // "|", or the whole hint when it has none. The hint is the property "hint", else the
    // status tip, else the tool tip.
    static void ShowHintInStatusBar(QObject* control);

    static void SetViewer(Viewer viewer);
    static bool ShowTopic(const QString& installRoot, int context);
    // The page (with its anchor) that holds a context's topic, relative to the help folder.
    static QString TopicPage(int context);
};

// Shows the help's contents, bringing an open help window forward instead of opening
// another; returns whether help could be shown.
bool SyxShowHelp(const QString& installRoot);
