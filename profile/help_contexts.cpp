/*
 * Gives forms and their controls help context numbers and turns a help request into a topic shown
 * by a pluggable viewer. AssignHelpContexts finds a form's lines in the context table by its
 * object name and stores each context as a dynamic property. HelpContext later reads that property
 * back, walking up the parent chain. HandleHelpKey and SyxShowHelp pass a context to the single
 * viewer held in a file-wide variable, which stays empty, so nothing is shown, until SetViewer
 * installs one. TopicPage separately maps a context to its HTML page through a second table.
 */
#include "profile/help_contexts.h"

#include <QVariant>

#include "profile/main_window_hooks.h"
#include "profile/settings.h"

namespace {

// The one property name written by SetHelpContext and read by HelpContext. Both must use the same
// key, or every object would resolve to hcDefault.
const char kContextProperty[] = "helpContext";

// Shared by every caller. It is empty until SetViewer runs, and ShowTopic returns false while it
// is empty.
THlpHelp_cls::Viewer gViewer;

// The object names below are the names the forms give their controls.
const std::vector<THlpContextEntry> kTable = {
    // Main window.
    {"SldSelDev_Dlg", "", hcSelectDevices},
    {"QuorvMain_Form", "", hcDefault},
    {"QuorvMain_Form", "File_Menu", hcMenus},
    {"QuorvMain_Form", "View_Menu", hcMenus},
    {"QuorvMain_Form", "Edit_Menu", hcMenus},
    {"QuorvMain_Form", "Window_Menu", hcMenus},
    {"QuorvMain_Form", "Help_Menu", hcMenus},
    {"QuorvMain_Form", "Preferences_Action", hcPreferences},
    {"QuorvMain_Form", "New_Action", hcNewProfile},
    {"QuorvMain_Form", "Open_Action", hcOpenProfile},
    {"QuorvMain_Form", "Close_Action", hcCloseProfile},
    {"QuorvMain_Form", "Save_Action", hcSaveProfile},
    {"QuorvMain_Form", "SaveAs_Action", hcSaveProfile},
    {"QuorvMain_Form", "LoadFromTransceiver_Action", hcLoad},
    {"QuorvMain_Form", "ProgramTransceiver_Action", hcProgram},
    {"QuorvMain_Form", "CompareWithTransceiver_Action", hcCompare},
    {"QuorvMain_Form", "ImportOlderChannels_Action", hcOlderChannelImport},
    {"QuorvMain_Form", "PrintPreview_Action", hcPrintPreview},
    {"QuorvMain_Form", "Print_Action", hcPrintMenu},
    {"QuorvMain_Form", "Exit_Action", hcExit},
    {"QuorvMain_Form", "ViewControls_Action", hcControls},
    {"QuorvMain_Form", "ViewModes_Action", hcModes},
    {"QuorvMain_Form", "ViewChannels_Action", hcChannels},
    {"QuorvMain_Form", "ViewChannelClipboard_Action", hcChannelClipboard},
    {"QuorvMain_Form", "ViewNetworks_Action", hcNetworks},
    {"QuorvMain_Form", "ViewPhoneLinks_Action", hcPhoneLinks},
    {"QuorvMain_Form", "ViewAddresses_Action", hcAddresses},
    {"QuorvMain_Form", "ViewKeypad_Action", hcKeypad},
    {"QuorvMain_Form", "ViewNets_Action", hcNets},
    {"QuorvMain_Form", "Cut_Action", hcCut},
    {"QuorvMain_Form", "Copy_Action", hcCopy},
    {"QuorvMain_Form", "Paste_Action", hcPaste},
    {"QuorvMain_Form", "Delete_Action", hcDelete},
    {"QuorvMain_Form", "SelectAll_Action", hcSelectAll},
    {"QuorvMain_Form", "Find_Action", hcFind},
    {"QuorvMain_Form", "AccessRights_Action", hcAccessRights},
    {"QuorvMain_Form", "AccessRightsList_Action", hcAccessRightsList},
    {"QuorvMain_Form", "AccessRightsEntry_Action", hcAccessRightsEntry},
    {"QuorvMain_Form", "AccessRightsField_Action", hcAccessRightsField},
    {"QuorvMain_Form", "SortList_Action", hcSortList},
    {"QuorvMain_Form", "ClearList_Action", hcClearList},
    {"QuorvMain_Form", "FirmwareUpgrade_Action", hcFirmwareUpgrade},
    {"QuorvMain_Form", "WindowClose_Action", hcWindowClose},
    {"QuorvMain_Form", "WindowCloseAll_Action", hcWindowClose},
    {"QuorvMain_Form", "WindowCascade_Action", hcWindowArrange},
    {"QuorvMain_Form", "WindowTileVertically_Action", hcWindowArrange},
    {"QuorvMain_Form", "Tutorial_Action", hcDefault},
    {"QuorvMain_Form", "Contents_Action", hcDefault},
    {"QuorvMain_Form", "UsingHelp_Action", hcDefault},
    {"QuorvMain_Form", "About_Action", hcDefault},
    {"QuorvMain_Form", "RecordFirst_Action", hcNavigation},
    {"QuorvMain_Form", "RecordPrior_Action", hcNavigation},
    {"QuorvMain_Form", "RecordNext_Action", hcNavigation},
    {"QuorvMain_Form", "RecordLast_Action", hcNavigation},
    {"QuorvMain_Form", "Forward_Action", hcNavigation},
    {"QuorvMain_Form", "Back_Action", hcNavigation},
    {"QuorvMain_Form", "Toolbar_Action", hcNavigation},
    // Channel List and Channel Clipboard editors.
    {"EdcChannelBookEdit_Form", "", hcChannels},
    {"EdcChannelBookEdit_Form", "EdcChannel_Grid", hcChannels},
    {"EdcChannelBookEdit_Form", "EdcMode_Grid", hcChannelModes},
    {"EdcChannelBookEdit_Form", "EdcAllowedModes_Edit", hcChannelModes},
    {"EdcChannelClipboard_Form", "", hcChannels},
    {"EdcChannelClipboard_Form", "EdcChannel_Grid", hcChannels},
    {"EdcChannelClipboard_Form", "EdcMode_Grid", hcChannelModes},
    {"EdcChannelClipboard_Form", "EdcAllowedModes_Edit", hcChannelModes},
    // Control List editor.
    {"CtrControlBookEdit_Form", "", hcControls},
    // Network List editor.
    {"WneNetworkBookEdit_Form", "", hcNetworks},
    {"WneNetworkBookEdit_Form", "WneNetwork_Grid", hcNetworks},
    {"WneNetworkBookEdit_Form", "WneScanFlag_ComboBox", hcNetworks},
    {"WneNetworkBookEdit_Form", "WneCallSystem_ComboBox", hcNetworks},
    {"WneNetworkBookEdit_Form", "WnePrivacyMode_ComboBox", hcNetworkPrivacyMode},
    {"WneNetworkBookEdit_Form", "WnePrivacyPassword_Edit", hcNetworkPrivacyPassword},
    {"WneNetworkBookEdit_Form", "WneSoundingInterval_ComboBox", hcNetworkSounding},
    {"WneNetworkBookEdit_Form", "WneDwellTime_Edit", hcNetworkSounding},
    {"WneNetworkBookEdit_Form", "WneMinPreamble_Edit", hcNetworkPreamble},
    {"WneNetworkBookEdit_Form", "WneChannelList_Grid", hcNetworkChannelList},
    {"WneNetworkBookEdit_Form", "WneChannel_ComboBox", hcNetworkChannelBoxes},
    {"WneNetworkBookEdit_Form", "WneScanMode_ComboBox", hcNetworkChannelBoxes},
    // Phone Link List editor.
    {"TelTelecomBookEdit_Form", "", hcPhoneLinks},
    {"TelTelecomBookEdit_Form", "TelPhoneLink_Grid", hcPhoneLinks},
    // Address List editor.
    {"AdbAddressBookEdit_Form", "", hcAddresses},
    {"AdbAddressBookEdit_Form", "AdbAddress_Grid", hcAddresses},
    // Keypad List editor.
    {"KeyBookEdit_Form", "", hcKeypad},
    {"KeyBookEdit_Form", "KeyKeypad_Grid", hcKeypadCustomKeys},
    // NET List editor.
    {"fmNetBook", "", hcNets},
    {"fmNetBook", "dgNetBook", hcNets},
    {"fmNetBook", "dgMemberList", hcNetMembers},
    // Mode List viewer.
    {"MdlModeBookView_Form", "", hcModes},
    {"MdlModeBookView_Form", "MdlMode_Grid", hcModes},
    {"MdlModeBookView_Form", "MdlSideband_ComboBox", hcModes},
    {"MdlModeBookView_Form", "MdlIfWidth_ComboBox", hcModes},
    // Access-rights dialog: the form, its group, check boxes and buttons.
    {"AccessRightsDlg", "", hcAccessRights},
    // Firmware upgrade dialog.
    {"FirmwareUpgrade_Form", "", hcFirmwareUpgrade},
    // Preferences dialog.
    {"OptionsForm", "", hcPreferences},
    {"OptionsForm", "OptPages_TabWidget", hcPreferences},
    {"OptionsForm", "OptLoadLastProfile_CheckBox", hcPreferences},
    {"OptionsForm", "OptOk_BitBtn", hcPreferences},
    {"OptionsForm", "OptCancel_BitBtn", hcPreferences},
    {"OptionsForm", "OptHelp_BitBtn", hcPreferences},
    {"OptionsForm", "OptSerialPort_ComboBox", hcSerialPort},
    {"OptionsForm", "OptShowUserHidden_CheckBox", hcPrefAccessRights},
    {"OptionsForm", "OptShowUserLocked_CheckBox", hcPrefAccessRights},
    {"OptionsForm", "OptShowAdminHidden_CheckBox", hcPrefAccessRights},
    {"OptionsForm", "OptShowAdminLocked_CheckBox", hcPrefAccessRights},
    {"OptionsForm", "OptShowFactoryHidden_CheckBox", hcPrefAccessRights},
    {"OptionsForm", "OptShowFactoryLocked_CheckBox", hcPrefAccessRights},
    {"OptionsForm", "OptPromptForType_CheckBox", hcPrefTransceiverType},
    {"OptionsForm", "OptDefaultType_GroupBox", hcPrefTransceiverType},
    {"OptionsForm", "OptAllowListSelection_CheckBox", hcPrefListProcessing},
    {"OptionsForm", "OptDefaultLists_GroupBox", hcPrefListProcessing},
    // Program/Load/Compare/Print dialog: set by its mode when it opens (hcProgram, hcLoad,
    // hcCompare, hcPrint); the program mode stands until then.
    {"Uniform_Form", "", hcProgram},
    {"TransceiverTypeDlg", "", hcNewProfile},
    {"PrintProfile_Form", "", hcPrint},
    {"Splash_Form", "", hcDefault},
};

// The help pages by context; the anchors name the section of a page.
struct TopicEntry {
    int context;
    const char* page;
};
// Searched in order by TopicPage, and the first entry for a context wins. Several contexts share a
// page or an anchor. A context missing here still gets a page, because TopicPage falls back to the
// index.
const TopicEntry kTopics[] = {
    {hcContents, "index.html"},
    {hcDefault, "index.html"},
    {hcNavigation, "editing.html#navigation"},
    {hcMenus, "main_window.html"},
    {hcWindowArrange, "main_window.html#windows"},
    {hcWindowClose, "main_window.html#windows"},
    {hcExit, "profiles.html#exit"},
    {hcCloseProfile, "profiles.html#close"},
    {hcNewProfile, "profiles.html#new"},
    {hcOpenProfile, "profiles.html#open"},
    {hcSaveProfile, "profiles.html#save"},
    {hcPrint, "printing.html"},
    {hcPrintPreview, "printing.html#preview"},
    {hcPrintMenu, "printing.html"},
    {hcLoad, "transceiver.html#load"},
    {hcCompare, "transceiver.html#compare"},
    {hcProgram, "transceiver.html#program"},
    {hcSerialPort, "preferences.html#communications"},
    {hcSortList, "editing.html#sort"},
    {hcFind, "editing.html#find"},
    {hcDelete, "editing.html#clipboard"},
    {hcClearList, "editing.html#clear"},
    {hcSelectAll, "editing.html#clipboard"},
    {hcCopy, "editing.html#clipboard"},
    {hcCut, "editing.html#clipboard"},
    {hcPaste, "editing.html#clipboard"},
    {hcChannels, "channels.html"},
    {hcOlderChannelImport, "channels.html#import"},
    {hcChannelClipboard, "channels.html#clipboard"},
    {hcChannelModes, "channels.html#modes"},
    {hcNetworks, "networks.html"},
    {hcNetworkSounding, "networks.html#sounding"},
    {hcNetworkChannelList, "networks.html#channels"},
    {hcNetworkPrivacyMode, "networks.html#privacy"},
    {hcNetworkPrivacyPassword, "networks.html#privacy"},
    {hcNetworkPreamble, "networks.html#preamble"},
    {hcNetworkChannelBoxes, "networks.html#channels"},
    {hcKeypad, "keypad.html"},
    {hcKeypadCustomKeys, "keypad.html#custom-keys"},
    {hcAddresses, "addresses.html"},
    {hcAddressEdit, "addresses.html#address"},
    {hcAddressMessage, "addresses.html#message"},
    {hcPhoneLinks, "phone_links.html"},
    {hcNets, "nets.html"},
    {hcNetMembers, "nets.html#members"},
    {hcModes, "modes.html"},
    {hcControls, "controls.html"},
    {hcAccessRights, "access_rights.html"},
    {hcAccessRightsList, "access_rights.html#list"},
    {hcAccessRightsEntry, "access_rights.html#entry"},
    {hcAccessRightsField, "access_rights.html#field"},
    {hcSelectDevices, "transceiver.html#devices"},
    {hcFirmwareUpgrade, "firmware.html"},
    {hcServiceBulletin, "firmware.html#bulletin"},
    {hcPreferences, "preferences.html"},
    {hcPrefListProcessing, "preferences.html#lists"},
    {hcPrefTransceiverType, "preferences.html#transceiver"},
    {hcPrefAccessRights, "preferences.html#access-rights"},
};

// The form itself counts when its own name matches. Otherwise Qt's findChild searches all
// descendants, not only direct children. When several carry the name, it returns one of them, and
// null when none does.
QObject* findNamed(QObject* form, const char* name) {
    const QString wanted = QString::fromLatin1(name);
    if (form->objectName() == wanted) return form;
    return form->findChild<QObject*>(wanted);
}

}  // namespace

// Returns the static table itself, so the reference stays valid for the whole run.
const std::vector<THlpContextEntry>& THlpHelp_cls::ContextTable() {
    return kTable;
}

// A null object is ignored. Storing 0 (hcContents) keeps the property, but HelpContext skips zero
// values, so the object then takes its parent's context.
void THlpHelp_cls::SetHelpContext(QObject* object, int context) {
    if (object) object->setProperty(kContextProperty, context);
}

// Every table line whose form name equals the form's object name is applied in table order. A
// named control that cannot be found is skipped silently. Running it again on the same form just
// writes the same values again. A form whose name appears in no line, including an empty name, is
// left as it was.
void THlpHelp_cls::AssignHelpContexts(QObject* form) {
    if (!form) return;
    const QByteArray name = form->objectName().toLatin1();
    for (const THlpContextEntry& e : kTable) {
        if (name != e.form) continue;
        // An empty control name stands for the form itself. The pointer is never null for the
        // lines of the table.
        if (*e.control == '\0') {
            SetHelpContext(form, e.context);
        } else if (QObject* control = findNamed(form, e.control)) {
            SetHelpContext(control, e.context);
        }
    }
}

// The nearest object with a non-zero integer property wins. An object with no property, or one
// whose value does not convert to an integer, gives 0 and is passed over. For example, a button on
// EdcChannelBookEdit_Form with no line of its own takes hcChannels from the form. A null object,
// or a chain with no context, gives hcDefault.
int THlpHelp_cls::HelpContext(const QObject* object) {
    for (const QObject* o = object; o; o = o->parent()) {
        const QVariant v = o->property(kContextProperty);
        if (v.isValid() && v.toInt() != 0) return v.toInt();
    }
    return hcDefault;
}

// Only request 1 shows anything. The installation root comes from OptGetInstallRoot, and whether
// the topic was shown is discarded.
void THlpHelp_cls::HandleHelpKey(QObject* control, int request) {
    if (request != 1) return;
    ShowTopic(OptGetInstallRoot(), HelpContext(control));
}

// The three properties are tried in order, and a property that is not set reads as empty text. The
// text after the first '|' is the long hint, so "Save|Saves the profile" shows "Saves the
// profile". With no hint at all, an empty text is passed to panel 0.
void THlpHelp_cls::ShowHintInStatusBar(QObject* control) {
    if (!control) return;
    QString hint = control->property("hint").toString();
    if (hint.isEmpty()) hint = control->property("statusTip").toString();
    if (hint.isEmpty()) hint = control->property("toolTip").toString();
    const int bar = hint.indexOf(QLatin1Char('|'));
    MainShowStatusText(0, bar >= 0 ? hint.mid(bar + 1) : hint);
}

// Replaces any viewer already installed. An empty function makes every later ShowTopic return
// false.
void THlpHelp_cls::SetViewer(Viewer viewer) {
    gViewer = std::move(viewer);
}

// Without a viewer, false is returned without any attempt. Otherwise the viewer's own answer is
// returned.
bool THlpHelp_cls::ShowTopic(const QString& installRoot, int context) {
    return gViewer ? gViewer(installRoot, context) : false;
}

// A context found in no entry, such as 9999, gives "index.html", the same page hcContents and
// hcDefault name.
QString THlpHelp_cls::TopicPage(int context) {
    for (const TopicEntry& t : kTopics)
        if (t.context == context) return QString::fromLatin1(t.page);
    return QStringLiteral("index.html");
}

// Asks the installed viewer for hcContents and returns its answer. It gives false when no viewer
// is installed.
bool SyxShowHelp(const QString& installRoot) {
    return THlpHelp_cls::ShowTopic(installRoot, hcContents);
}
