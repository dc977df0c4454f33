/*
 * Builds the Preferences dialog's five tab pages in code, loads each control from the program's
 * option record, and connects most controls so that they write that record as soon as they change.
 * Construction runs in a fixed order: buildPages creates the widgets, FillSerialPorts lists and
 * probes ports through the injected services, setControlsFromOptions copies the options in, and
 * connectImmediateChanges attaches the handlers only after that, so loading the controls writes
 * nothing back. The six Control List check boxes and the port text are read only by the OK
 * handler, which compares the check boxes with the values remembered at load time. Every way of
 * closing passes through done, which saves the settings file and reports a failure without keeping
 * the dialog open.
 */
#include "profile/ui/options_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "profile/errors.h"
#include "profile/help_contexts.h"
#include "profile/main_window_hooks.h"
#include "profile/profile_strings.h"
#include "profile/prompts.h"
#include "profile/settings.h"
#include "profile/system_model.h"
#include "profile/text.h"

// The constructor sets this to the newest form, and the destructor clears it only while it still
// points at that form, so destroying an older form leaves a newer form's pointer in place.
TOptionsForm* OptionsForm = nullptr;

namespace {

namespace s = ruvo::str;

constexpr int kPasswordLength = 10;
// The longest port text the editable port field accepts.
constexpr int kPortTextLength = 6;
// Radio types whose default-type buttons are not offered.
constexpr int kHidden4730M = 10;
constexpr int kHiddenSorv = 11;

// The stored port is zero-based, so SerialPort 2 gives the prefix followed by "3". Any negative
// value, which means no port, gives an empty text.
QString portText(int serialPort) {
    return serialPort < 0 ? QString() : s::kComPrefix + QString::number(serialPort + 1);
}

// The box is owned by parent and gets an object name, so it can be found by that name.
QCheckBox* check(const QString& caption, const char* name, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// The six Control List options, in the order of the check boxes.
std::array<bool*, 6> hidingOptions(TRuvoOptions& o) {
    // Index i here matches hiding_[i] and rememberedHiding_[i]; reordering one of them means
    // reordering all three together.
    return {&o.ShowUserHiddenSettings,  &o.ShowUserLockedSettings,    &o.ShowAdminHiddenSettings,
            &o.ShowAdminLockedSettings, &o.ShowFactoryHiddenSettings, &o.ShowFactoryLockedSettings};
}

// The eight list options, in the order of the check boxes.
std::array<bool*, 8> listOptions(TRuvoOptions& o) {
    // Index i here matches lists_[i], which connectImmediateChanges and setControlsFromOptions
    // both rely on.
    return {&o.AlwaysUseOrPromptForControls,  &o.AlwaysUseOrPromptForModes,
            &o.AlwaysUseOrPromptForChannels,  &o.AlwaysUseOrPromptForNetworks,
            &o.AlwaysUseOrPromptForNets,      &o.AlwaysUseOrPromptForPhoneLinks,
            &o.AlwaysUseOrPromptForAddresses, &o.AlwaysUseOrPromptForKeys};
}

}  // namespace

// listPorts reads the extra serial device from the options each time it is called, not once when
// the services are made.
TOptionsFormServices TOptionsFormServices::Defaults() {
    TOptionsFormServices services;
    services.listPorts = [] {
        return TSerialPortRegistry().Ports({RuvoOptions().ExtraSerialDevice});
    };
    services.probePort = [](const TSerialPortInfo& port) {
        return SerialPortCanOpen(port.devicePath);
    };
    services.closeProbeLink = [] {};
    return services;
}

// The services are moved into the form before buildPages, because the constructor's later call to
// FillSerialPorts uses them.
TOptionsForm::TOptionsForm(QWidget* parent, TOptionsFormServices services)
    : QDialog(parent), services_(std::move(services)) {
    OptionsForm = this;
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(s::kPreferences);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    buildPages();

    // The next Save of the profile asks for a file name.
    ProfileHasFile = false;
    // types_ is indexed by radio type code, so these two lines need buildPages to have created at
    // least twelve buttons.
    types_[kHidden4730M]->setVisible(false);
    types_[kHiddenSorv]->setVisible(false);
    THlpHelp_cls::AssignHelpContexts(this);
    if (!filled_) {
        FillSerialPorts();
        filled_ = true;
    }
    // Called after probing, so that any link a probe opened is closed before the dialog is shown.
    if (services_.closeProbeLink) services_.closeProbeLink();
    // Controls are set before connectImmediateChanges; if the order were reversed, loading the
    // check boxes would fire the handlers and write the options back, and turning off
    // load-last-profile would clear the saved window arrangement.
    setControlsFromOptions();
    lists_[4]->setVisible(true);  // NETs
    connectImmediateChanges();

    // The dialog keeps the size its layout asks for and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Centred on the screen that holds the program's window.
    if (const QScreen* shown = screen()) {
        // adjustSize runs first so that rect() already has the final size when the dialog is
        // centred on the available part of the screen; when there is no screen, the dialog stays
        // where it was placed.
        adjustSize();
        move(shown->availableGeometry().center() - rect().center());
    }
}

// Clears the global pointer only when it still refers to this form.
TOptionsForm::~TOptionsForm() {
    if (OptionsForm == this) OptionsForm = nullptr;
}

void TOptionsForm::ApplyListOptions() {
    OptApplyListOptions();
}

void TOptionsForm::buildPages() {
    auto* root = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("OptPages_TabWidget"));
    // Every page's tab shows in full: the dialog is as wide as its tabs need.
    pages_->tabBar()->setUsesScrollButtons(false);
    pages_->tabBar()->setElideMode(Qt::ElideNone);
    root->addWidget(pages_);

    // Communications.
    auto* comm = new QWidget;
    // Each page is an unparented widget until addTab, which makes the tab widget its owner.
    auto* commLayout = new QVBoxLayout(comm);
    auto* portGroup = new QGroupBox(s::kSerialPortSelection, comm);
    auto* portLayout = new QVBoxLayout(portGroup);
    port_ = new QComboBox(portGroup);
    port_->setObjectName(QStringLiteral("OptSerialPort_ComboBox"));
    // The field is editable so a port that was not listed can be typed. NoInsert keeps typed text
    // out of the item list, so PortTexts returns only the probed ports.
    port_->setEditable(true);
    port_->setInsertPolicy(QComboBox::NoInsert);
    port_->lineEdit()->setMaxLength(kPortTextLength);
    portLayout->addWidget(port_);
    commLayout->addWidget(portGroup);
    commLayout->addStretch();
    pages_->addTab(comm, s::kPageCommunications);

    // General.
    auto* general = new QWidget;
    auto* generalLayout = new QVBoxLayout(general);
    loadLastProfile_ = check(s::kLoadLastProfile, "OptLoadLastProfile_CheckBox", general);
    enableToolbar_ = check(s::kEnableToolbar, "OptEnableToolbar_CheckBox", general);
    generalLayout->addWidget(loadLastProfile_);
    generalLayout->addWidget(enableToolbar_);
    generalLayout->addStretch();
    pages_->addTab(general, s::kPageGeneral);

    // Access Rights.
    auto* access = new QWidget;
    auto* accessLayout = new QVBoxLayout(access);
    auto* hidingGroup = new QGroupBox(s::kSettingsDisplayed, access);
    hidingGroup->setObjectName(QStringLiteral("OptHiding_GroupBox"));
    auto* hidingLayout = new QVBoxLayout(hidingGroup);
    const std::array<std::pair<QString, const char*>, 6> hiding = {{
        {s::kShowUserHidden, "OptShowUserHidden_CheckBox"},
        {s::kShowUserLocked, "OptShowUserLocked_CheckBox"},
        {s::kShowAdminHidden, "OptShowAdminHidden_CheckBox"},
        {s::kShowAdminLocked, "OptShowAdminLocked_CheckBox"},
        {s::kShowFactoryHidden, "OptShowFactoryHidden_CheckBox"},
        {s::kShowFactoryLocked, "OptShowFactoryLocked_CheckBox"},
    }};
    // hiding_ takes the order of this table, which is the order hidingOptions uses.
    for (size_t i = 0; i < hiding.size(); ++i) {
        hiding_[i] = check(hiding[i].first, hiding[i].second, hidingGroup);
        hidingLayout->addWidget(hiding_[i]);
    }
    accessLayout->addWidget(hidingGroup);
    auto* passwordForm = new QFormLayout;
    password_ = new QLineEdit(access);
    password_->setObjectName(QStringLiteral("OptDefaultAdminPassword_Edit"));
    password_->setMaxLength(kPasswordLength);
    // The password is masked as it is typed and limited to kPasswordLength characters.
    password_->setEchoMode(QLineEdit::Password);
    passwordForm->addRow(new QLabel(s::kDefaultAdminPassword, access), password_);
    accessLayout->addLayout(passwordForm);
    accessLayout->addStretch();
    pages_->addTab(access, s::kPageAccessRights);

    // Transceiver Type.
    auto* trx = new QWidget;
    auto* trxLayout = new QVBoxLayout(trx);
    promptForType_ = check(s::kPromptForType, "OptPromptForType_CheckBox", trx);
    trxLayout->addWidget(promptForType_);
    auto* typeGroup = new QGroupBox(s::kDefaultTransceiverType, trx);
    typeGroup->setObjectName(QStringLiteral("OptDefaultType_GroupBox"));
    auto* typeLayout = new QGridLayout(typeGroup);
    const QStringList names = TSyxRadioType_cls().names;
    // Two columns of the types offered; the two of another edition are hidden and stand
    // apart, so that they leave no gap.
    const int rows = (static_cast<int>(names.size()) - 1) / 2;
    int place = 0;
    for (int code = 0; code < names.size(); ++code) {
        auto* radio = new QRadioButton(names[code], typeGroup);
        radio->setObjectName(QStringLiteral("OptType%1_RadioButton").arg(code));
        if (code == kHidden4730M || code == kHiddenSorv) {
            typeLayout->addWidget(radio, rows, code == kHidden4730M ? 0 : 1);
        } else {
            typeLayout->addWidget(radio, place % rows, place / rows);
            ++place;
        }
        // Buttons are appended in code order, so types_[code] is the button for that code.
        types_.append(radio);
    }
    trxLayout->addWidget(typeGroup);
    trxLayout->addStretch();
    pages_->addTab(trx, s::kPageTransceiverType);

    // List Processing.
    auto* listPage = new QWidget;
    auto* listLayout = new QVBoxLayout(listPage);
    allowListSelection_ = check(s::kAllowListSelection, "OptAllowListSelection_CheckBox", listPage);
    listLayout->addWidget(allowListSelection_);
    auto* listGroup = new QGroupBox(s::kSelectListsByDefault, listPage);
    listGroup->setObjectName(QStringLiteral("OptDefaultLists_GroupBox"));
    auto* listGrid = new QGridLayout(listGroup);
    const std::array<std::pair<QString, const char*>, 8> lists = {{
        {s::kListControls, "OptControls_CheckBox"},
        {s::kListModes, "OptModes_CheckBox"},
        {s::kListChannels, "OptChannels_CheckBox"},
        {s::kListNetworks, "OptNetworks_CheckBox"},
        {s::kListNets, "OptNets_CheckBox"},
        {s::kListPhoneLinks, "OptPhoneLinks_CheckBox"},
        {s::kListAddresses, "OptAddresses_CheckBox"},
        {s::kListKeypad, "OptKeypad_CheckBox"},
    }};
    for (size_t i = 0; i < lists.size(); ++i) {
        lists_[i] = check(lists[i].first, lists[i].second, listGroup);
        // Two columns of four: boxes 0 to 3 go in column 0 and boxes 4 to 7 in column 1.
        listGrid->addWidget(lists_[i], static_cast<int>(i % 4), static_cast<int>(i / 4));
    }
    listLayout->addWidget(listGroup);
    listLayout->addStretch();
    pages_->addTab(listPage, s::kPageListProcessing);

    // Buttons.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ok_ = new QPushButton(s::kOk, this);
    ok_->setObjectName(QStringLiteral("OptOk_BitBtn"));
    // Enter presses OK. Help is not an auto-default button, so giving it focus does not make it
    // the target of Enter.
    ok_->setDefault(true);
    cancel_ = new QPushButton(s::kCancel, this);
    cancel_->setObjectName(QStringLiteral("OptCancel_BitBtn"));
    help_ = new QPushButton(s::kHelpButton, this);
    help_->setObjectName(QStringLiteral("OptHelp_BitBtn"));
    help_->setAutoDefault(false);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addWidget(help_);
    root->addLayout(buttons);

    // OK runs its own handler instead of accept, because the port text must be checked before the
    // dialog closes.
    connect(ok_, &QPushButton::clicked, this, &TOptionsForm::OptOk_BitBtnClick);
    // Cancel calls the reject override, so the status bar is restored and done saves the settings.
    connect(cancel_, &QPushButton::clicked, this, &TOptionsForm::reject);
    connect(help_, &QPushButton::clicked, this, [] { SyxShowHelp(OptGetInstallRoot()); });
}

// The ports of the machine that answer the probe, in the order of their numbers.
void TOptionsForm::FillSerialPorts() {
    // Without listPorts the list is empty; without probePort every listed port is offered.
    QList<TSerialPortInfo> ports =
        services_.listPorts ? services_.listPorts() : QList<TSerialPortInfo>();
    // Ports are sorted by number so the combo lists them in ascending order whatever order the
    // registry returns them in.
    std::sort(ports.begin(), ports.end(), [](const TSerialPortInfo& a, const TSerialPortInfo& b) {
        return a.number < b.number;
    });
    for (const TSerialPortInfo& port : ports)
        if (!services_.probePort || services_.probePort(port))
            port_->addItem(s::kComPrefix + QString::number(port.number));
}

QStringList TOptionsForm::PortTexts() const {
    QStringList texts;
    for (int i = 0; i < port_->count(); ++i) texts << port_->itemText(i);
    return texts;
}

void TOptionsForm::setControlsFromOptions() {
    TRuvoOptions& o = RuvoOptions();
    // No port configured shows an empty field rather than a port that does not exist.
    const QString port = portText(o.SerialPort);
    // A port that is configured but did not answer the probe gets index -1, which clears the
    // selection, and setEditText then still shows its text in the field.
    const int index = port.isEmpty() ? -1 : port_->findText(port);
    port_->setCurrentIndex(index);
    port_->setEditText(port);

    loadLastProfile_->setChecked(o.LoadLastProfileOnStartup);
    enableToolbar_->setChecked(o.OptUseToolbar);
    const auto hiding = hidingOptions(o);
    for (size_t i = 0; i < hiding.size(); ++i) {
        hiding_[i]->setChecked(*hiding[i]);
        // Kept so that OK can tell whether any of the six boxes changed, because these boxes write
        // nothing when they are toggled.
        rememberedHiding_[i] = *hiding[i];
    }
    password_->setText(o.DefaultAdminPassword);
    promptForType_->setChecked(o.PromptForTransceiverType);
    // Any code outside 1 to 12, for example -1 or 13, selects button 0.
    const int code = o.DefaultTransceiverType >= 1 && o.DefaultTransceiverType <= 12
                         ? o.DefaultTransceiverType
                         : 0;
    types_[code]->setChecked(true);
    allowListSelection_->setChecked(o.PromptForSelectingListsToProcess);
    const auto lists = listOptions(o);
    for (size_t i = 0; i < lists.size(); ++i) lists_[i]->setChecked(*lists[i]);
}

// Every check box and radio button but the six Control List options changes its option at
// once; so does the password; the port text shows in the status bar as it is typed.
void TOptionsForm::connectImmediateChanges() {
    // Each handler writes through this one reference to the option record.
    TRuvoOptions& o = RuvoOptions();
    // Turning this option off also clears the saved tiling flags and the saved list of profile
    // windows.
    connect(loadLastProfile_, &QCheckBox::toggled, this, [&o](bool on) {
        o.LoadLastProfileOnStartup = on;
        if (!on) {
            o.OptTileHoriz_b = o.OptTileVert_b = o.OptTileCascade_b = false;
            o.OptProfileWindows_str.clear();
        }
    });
    connect(enableToolbar_, &QCheckBox::toggled, this, [&o](bool on) {
        o.OptUseToolbar = on;
        MainShowToolbar(on);
    });
    connect(password_, &QLineEdit::textChanged, this,
            [&o](const QString& text) { o.DefaultAdminPassword = text; });
    connect(promptForType_, &QCheckBox::toggled, this,
            [&o](bool on) { o.PromptForTransceiverType = on; });
    // A change of selection toggles two buttons, the old one off and the new one on; only the one
    // turned on writes, so the option always holds the new code.
    for (int code = 0; code < types_.size(); ++code)
        connect(types_[code], &QRadioButton::toggled, this, [&o, code](bool on) {
            if (on) o.DefaultTransceiverType = code;
        });
    connect(allowListSelection_, &QCheckBox::toggled, this,
            [&o](bool on) { o.PromptForSelectingListsToProcess = on; });
    const auto lists = listOptions(o);
    // Each lambda captures its own option pointer, so box i writes only the option at index i of
    // listOptions.
    for (size_t i = 0; i < lists.size(); ++i)
        connect(lists_[i], &QCheckBox::toggled, this,
                [option = lists[i]](bool on) { *option = on; });
    // The status bar's field 1 follows the text as it is typed; showPortInStatusBar puts the port
    // in use back when the text is not taken.
    connect(port_, &QComboBox::currentTextChanged, this,
            [](const QString& text) { MainShowStatusText(1, text); });
}

// Shows the port stored in the options, not the text in the field.
void TOptionsForm::showPortInStatusBar() {
    MainShowStatusText(1, portText(RuvoOptions().SerialPort));
}

void TOptionsForm::OptOk_BitBtnClick() {
    TRuvoOptions& o = RuvoOptions();
    const auto hiding = hidingOptions(o);
    bool differs = false;
    // The options and the rebuild change only when at least one box differs from its remembered
    // value, and so does HidingOptionsChanged.
    for (size_t i = 0; i < hiding.size(); ++i)
        differs |= hiding_[i]->isChecked() != rememberedHiding_[i];
    if (differs) {
        changed_ = true;
        for (size_t i = 0; i < hiding.size(); ++i) *hiding[i] = hiding_[i]->isChecked();
        MainRebuildControlFormIfActive();
    }

    // "COM" and a number above 0; an empty field means no port.
    const QString text = port_->currentText();
    // Example: "COM3" parses to 3, which is stored as SerialPort 2. "COM0", "COMx" and any number
    // above 1000000 fall to the warning branch.
    qint64 number = 0;
    if (text.isEmpty()) {
        o.SerialPort = -1;
        done(Accepted);
    } else if (text.startsWith(s::kComPrefix) &&
               ruvo::parseInt(text.mid(s::kComPrefix.size()).toLatin1(), number) && number > 0 &&
               number <= 1000000) {
        // The upper bound of the check keeps number - 1 within int.
        o.SerialPort = static_cast<int>(number - 1);
        done(Accepted);
    } else {
        RuvoPrompts().messageBox(s::kComPortNotValid.arg(text), s::kCaptionWarning,
                                 MsgIcon::Warning, mbOK);
        showPortInStatusBar();  // the port in use stays, and so does its text
        // An invalid port text still closes the dialog, with Rejected; the hiding options applied
        // above stay applied.
        done(Rejected);
    }
}

void TOptionsForm::reject() {
    // QDialog::reject ends in done(Rejected), which is virtual, so Cancel also saves the settings
    // file.
    showPortInStatusBar();
    QDialog::reject();
}

void TOptionsForm::done(int result) {
    // A save failure is shown to the user, and the dialog still closes with the result it was
    // given.
    try {
        OptSaveSettings();
    } catch (const RuvoException& e) {
        ShowError(e.message());
    }
    QDialog::done(result);
}
