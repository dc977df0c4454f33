/*
 * Dialog for a run of program, load or compare over eight lists, layered on TPrgListDialogModel,
 * which holds the states, checked flags and captions. Each row (check box, name, status and
 * warning image) is bound through kRows to one list id. TimerTimer repaints every widget from the
 * model after each engine callback and each user change, and once a second while a run is going.
 * ActionClick drives RunAction, which runs the engine with the controls disabled and closing
 * refused. Afterwards it can enter a reselect phase in which the action button applies a new
 * selection. UniformRun shows the dialog modally and frees the engine's run object once it is
 * gone.
 */
#include "device/ui/list_run_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "device/programming_engine.h"
#include "device/ui/device_selection_dialog.h"
#include "profile/constants.h"
#include "profile/errors.h"
#include "profile/help_contexts.h"
#include "profile/list_facts.h"
#include "profile/prompts.h"
#include "profile/settings.h"
#include "profile/shell_services.h"
#include "profile/system_model.h"
#include "profile/ui/dialog_owner.h"
#include "profile/ui/modal_runner.h"

// Set first in the constructor and cleared by the destructor only while it still points at the
// dialog being destroyed.
TUniform_Form* Uniform_Form = nullptr;

namespace {

// Per row, the object names of its four widgets, the caption shown and the model's list id.
struct RowInfo {
    const char* box;
    const char* label;
    const char* caption;
    const char* status;
    const char* warning;
    int list;
};
// Top to bottom; the state row of each is the engine's row of its list.
const RowInfo kRows[TUniform_Form::kRowCount] = {
    {"ControlsCheckBox", "Controls", "Controls", "ControlsStatus", "ControlsWarningImage",
     kBookControl},
    {"ModesCheckBox", "Modes", "Modes", "ModesStatus", "ModesWarningImage", kBookMode},
    {"ChannelsCheckBox", "Channels", "Channels", "ChanelsStatus", "ChannelsWarningImage",
     kBookChannel},
    {"NetworkCheckBox", "Networks", "Networks", "NetworksStatus", "NetworkWarningImage",
     kBookNetwork},
    {"NetsCheckBox", "llNets", "NETs", "NetsStatus", "NetsWarningImage", kBookNet},
    {"PhoneCheckBox", "PhoneLinks", "Phone Links", "PhonesStatus", "PhonesWarningImage",
     kBookPhoneLink},
    {"AddressCheckBox", "Addresses", "Addresses", "AddressesStatus", "AddressesWarningImage",
     kBookAddress},
    {"KeyCheckBox", "Keypad", "Keypad", "KeysStatus", "KeysWarningImage", kBookKeypad},
};

// Indexed by mode in Reselect, which is reached only after a run whose mode lay between pdmProgram
// and pdmCompare.
const QString kSelectCaption[3] = {QStringLiteral("Select Lists To Program"),
                                   QStringLiteral("Select Lists To Load"),
                                   QStringLiteral("Select Lists To Compare")};
const QString kCompareNote =
    QStringLiteral("Note: Compare function does not compare 3G parameters");

int helpContextOf(int mode) {
    // Any mode other than program, load, compare and print gets the print-preview context.
    switch (mode) {
        case pdmProgram:
            return hcProgram;
        case pdmLoad:
            return hcLoad;
        case pdmCompare:
            return hcCompare;
        case pdmPrint:
            return hcPrint;
        default:
            return hcPrintPreview;
    }
}

QPixmap warningPixmap(const QStyle* style) {
    QPixmap pixmap;
    // The shared bitmap is used when it is present and decodes. Otherwise the style's warning icon
    // at 16×16 is used.
    if (GstBitmaps) pixmap.loadFromData(GstBitmaps->bitmaps[kBmpWarn]);
    if (pixmap.isNull()) pixmap = style->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16);
    return pixmap;
}

// The message of a failure that left the engine's run, for the user.
QString messageOf(const std::exception& e) {
    // A RuvoException supplies its own message; any other std::exception shows what(), decoded as
    // local 8-bit text.
    const auto* ruvo = dynamic_cast<const RuvoException*>(&e);
    return ruvo ? ruvo->message() : QString::fromLocal8Bit(e.what());
}

}  // namespace

TUniform_Form::TUniform_Form(int mode, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::CustomizeWindowHint),
      TPrgListDialogModel(mode) {
    Uniform_Form = this;
    setObjectName(QStringLiteral("Uniform_Form"));
    const QPixmap warning = warningPixmap(style());

    auto* grid = new QGridLayout;
    for (int r = 0; r < kRowCount; ++r) {
        const RowInfo& info = kRows[r];
        Row& row = rows_[static_cast<size_t>(r)];
        row.box = new QCheckBox(this);
        row.box->setObjectName(QString::fromLatin1(info.box));
        row.label = new QLabel(QString::fromLatin1(info.caption), this);
        row.label->setObjectName(QString::fromLatin1(info.label));
        // Clicks on the name reach eventFilter, which toggles the row's box.
        row.label->installEventFilter(this);
        row.status = new QLabel(this);
        row.status->setObjectName(QString::fromLatin1(info.status));
        row.status->setMinimumWidth(110);
        row.warning = new QLabel(this);
        row.warning->setObjectName(QString::fromLatin1(info.warning));
        row.warning->setPixmap(warning);
        row.warning->setFixedSize(18, 18);
        // Hidden until TimerTimer finds a state that shows a warning.
        row.warning->setVisible(false);
        grid->addWidget(row.box, r, 0);
        grid->addWidget(row.label, r, 1);
        grid->addWidget(row.status, r, 2);
        grid->addWidget(row.warning, r, 3);
        // The lambda captures the row number, so boxClicked knows which list to change.
        connect(row.box, &QCheckBox::clicked, this,
                [this, r](bool checked) { boxClicked(r, checked); });
    }
    grid->setColumnStretch(2, 1);

    compareNote_ = new QLabel(kCompareNote, this);
    compareNote_->setObjectName(QStringLiteral("lblCompareNote"));
    compareNote_->setVisible(mode == pdmCompare);
    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName(QStringLiteral("StatusLabel"));
    gaugePanel_ = new QWidget(this);
    gaugePanel_->setObjectName(QStringLiteral("Panel3"));
    gauge_ = new QProgressBar(gaugePanel_);
    gauge_->setObjectName(QStringLiteral("Gauge"));
    gauge_->setRange(0, 100);
    gauge_->setValue(0);
    auto* gaugeLayout = new QHBoxLayout(gaugePanel_);
    gaugeLayout->setContentsMargins(0, 0, 0, 0);
    gaugeLayout->addWidget(gauge_);

    action_ = new QPushButton(this);
    action_->setObjectName(QStringLiteral("Action_BitBtn"));
    action_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("Cancel_BitBtn"));
    help_ = new QPushButton(QStringLiteral("Help"), this);
    help_->setObjectName(QStringLiteral("Help_BitBtn"));
    advanced_ = new QPushButton(QStringLiteral("Advanced..."), this);
    advanced_->setObjectName(QStringLiteral("Advanced_bitbtn"));
    // Only the action button is the default, so Enter starts the action.
    for (QPushButton* b : {cancel_, help_, advanced_}) b->setAutoDefault(false);
    connect(action_, &QPushButton::clicked, this, &TUniform_Form::ActionClick);
    connect(cancel_, &QPushButton::clicked, this, &TUniform_Form::reject);
    connect(help_, &QPushButton::clicked, this, [] { SyxShowHelp(OptGetInstallRoot()); });
    connect(advanced_, &QPushButton::clicked, this, &TUniform_Form::AdvancedClick);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(action_);
    buttons->addWidget(cancel_);
    buttons->addWidget(help_);
    buttons->addStretch();
    buttons->addWidget(advanced_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(compareNote_);
    layout->addWidget(statusLabel_);
    layout->addWidget(gaugePanel_);
    layout->addLayout(buttons);

    // The timer runs only between the start and the end of a run in RunAction.
    timer_ = new QTimer(this);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &TUniform_Form::TimerTimer);

    THlpHelp_cls::SetHelpContext(this, helpContextOf(mode));
    THlpHelp_cls::AssignHelpContexts(this);
    // The first paint from the model happens before the dialog is shown.
    TimerTimer();
}

TUniform_Form::~TUniform_Form() {
    if (Uniform_Form == this) Uniform_Form = nullptr;
}

// ---------------------------------------------------------------- painting

void TUniform_Form::TimerTimer() {
    setWindowTitle(Caption());
    action_->setText(reselecting_ ? QStringLiteral("OK") : ActionCaption());
    for (int r = 0; r < kRowCount; ++r) {
        Row& row = rows_[static_cast<size_t>(r)];
        const int list = kRows[r].list;
        const int state = PrgListRowOf(list);
        row.box->setChecked(Checked(list));
        // While a run is going or a reselect is pending, setControlsEnabled owns the boxes'
        // enabled state, so the repaint leaves it alone.
        if (!running_ && !reselecting_) row.box->setEnabled(Enabled(list));
        row.status->setText(StateText(state));
        // The same bold or plain font goes to both the status and the row's name.
        QFont bold = row.status->font();
        bold.setBold(Bold(state));
        row.status->setFont(bold);
        row.label->setFont(bold);
        // A list found different shows the warning too.
        row.warning->setVisible(WarningShown(state) ||
                                PrgListStates[static_cast<size_t>(state)] == plsDifferent);
    }
    statusLabel_->setText(StatusLine());
    gauge_->setValue(Gauge());
}

void TUniform_Form::StatesChanged() {
    TimerTimer();
}

void TUniform_Form::ListFailed(int listId) {
    // Each engine callback lets the model record the event first and then repaints from it.
    TPrgListDialogModel::ListFailed(listId);
    TimerTimer();
}

void TUniform_Form::OperationFailed(const QString& message) {
    TPrgListDialogModel::OperationFailed(message);
    TimerTimer();
}

void TUniform_Form::CloseOk() {
    // The engine ends its run normally afterwards; the dialog closes once it has.
    TPrgListDialogModel::CloseOk();
}

void TUniform_Form::SetListWarning(int listId) {
    TPrgListDialogModel::SetListWarning(listId);
    TimerTimer();
}

void TUniform_Form::RfUnitMissing() {
    TPrgListDialogModel::RfUnitMissing();
    TimerTimer();
}

void TUniform_Form::JbUnitMissing() {
    TPrgListDialogModel::JbUnitMissing();
    TimerTimer();
}

void TUniform_Form::StepProgress(int step) {
    TPrgListDialogModel::StepProgress(step);
    // Only the gauge changes, so a full repaint is skipped.
    gauge_->setValue(Gauge());
}

void TUniform_Form::SetGauge(int percent) {
    TPrgListDialogModel::SetGauge(percent);
    gauge_->setValue(Gauge());
}

// ---------------------------------------------------------------- the user's side

void TUniform_Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    action_->setFocus();
}

bool TUniform_Form::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        // A click on a row's name toggles its box when the box is enabled.
        for (int r = 0; r < kRowCount; ++r) {
            Row& row = rows_[static_cast<size_t>(r)];
            if (watched == row.label && row.box->isEnabled()) {
                // Clicking the box emits clicked, which runs boxClicked; the release is consumed.
                row.box->click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TUniform_Form::boxClicked(int row, bool checked) {
    // The model is changed first so the repaint shows the new flag.
    SetChecked(kRows[row].list, checked);
    TimerTimer();
}

void TUniform_Form::setControlsEnabled(bool enabled) {
    // Every box is disabled first. When controls are enabled again, a pending reselect keeps all
    // boxes disabled and otherwise the model decides per list.
    for (Row& row : rows_) row.box->setEnabled(false);
    for (QPushButton* b : {action_, cancel_, help_, advanced_}) b->setEnabled(enabled);
    if (!enabled) return;
    for (int r = 0; r < kRowCount; ++r)
        rows_[static_cast<size_t>(r)].box->setEnabled(reselecting_ ? false
                                                                   : Enabled(kRows[r].list));
}

void TUniform_Form::reject() {
    // reject, done and closeEvent all refuse while a run is going. done also covers accept.
    if (running_) return;  // a run cannot be left half way
    QDialog::reject();
}

void TUniform_Form::done(int result) {
    if (running_) return;
    QDialog::done(result);
}

void TUniform_Form::closeEvent(QCloseEvent* event) {
    if (running_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TUniform_Form::ActionClick() {
    if (running_) return;
    // In the reselect phase the button, captioned OK, applies the reselection instead of starting
    // a run.
    if (reselecting_) {
        Reselect();
        return;
    }
    try {
        RunAction();
    } catch (const EAbort&) {
        // a cancelled login: nothing to show
    } catch (const std::exception& e) {
        // A failure outside the engine's own reporting: shown, the dialog stays open.
        const QString title =
            SyxApplicationTitle().isEmpty() ? QStringLiteral("Ruvo") : SyxApplicationTitle();
        RuvoPrompts().messageBox(messageOf(e), title, MsgIcon::Error, mbOK);
    }
}

void TUniform_Form::RunAction() {
    const int m = mode();
    // Modes outside program to compare have no run.
    if (m < pdmProgram || m > pdmCompare) return;
    if (runDone_) {
        // Another run in the same dialog connects the engine again first.
        gaugePanel_->setVisible(true);
        gauge_->setValue(0);
        // For another run the states are taken again from the boxes and the previous failure and
        // status are cleared.
        statesFromBoxes();
        failed_ = false;
        status_.clear();
        TimerTimer();
        PrgConnectAndIdentify(m);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // running_ is set before BeginAction, so closing is refused from the very start of the run.
    running_ = true;
    BeginAction();
    setControlsEnabled(false);
    TimerTimer();
    timer_->start();
    try {
        PrgRun(m);
    } catch (...) {
        // On a failure the run state, controls and cursor are undone and the failure goes on to
        // ActionClick. EndAction is not called and no reselect phase begins.
        timer_->stop();
        running_ = false;
        setControlsEnabled(true);
        QApplication::restoreOverrideCursor();
        TimerTimer();
        throw;
    }
    timer_->stop();
    running_ = false;
    // With the option on, the next press of the action button (now OK) reselects.
    // setControlsEnabled then keeps all boxes disabled while the buttons come back.
    if (RuvoOptions().PromptForSelectingListsToProcess) reselecting_ = true;
    setControlsEnabled(true);
    EndAction();
    QApplication::restoreOverrideCursor();
    // Beeps once for each count the model reports.
    for (int i = 0; i < Beeps(); ++i) RuvoPrompts().beep();
    gaugePanel_->setVisible(false);
    TimerTimer();
    // The dialog closes only when the engine reported CloseOk during the run.
    if (ClosedOk()) accept();
}

void TUniform_Form::Reselect() {
    reselecting_ = false;
    const int m = mode();
    for (int r = 0; r < kRowCount; ++r) {
        const int list = kRows[r].list;
        const TSyxListFacts& facts = SyxListFacts(list);
        // In program mode a list is enabled only if it can be programmed, in compare mode only if
        // it can be compared, and in load mode every list is enabled. For example, a list without
        // the programmed fact is disabled when programming.
        enabled_[static_cast<size_t>(list)] =
            !(m == pdmProgram && !facts.programmed) && !(m == pdmCompare && !facts.compared);
    }
    caption_ = kSelectCaption[m];
    statesFromBoxes();
    status_.clear();
    failed_ = false;
    // reselecting_ is already false here, so the boxes come back as the recomputed enabled flags
    // allow.
    setControlsEnabled(true);
    TimerTimer();
}

void TUniform_Form::AdvancedClick() {
    QList<TIDevDesc_Type> devices;
    int result = mrCancel;
    try {
        result = SldSelectDevices(this, kSldTreeView, devices);
    } catch (const std::exception& e) {
        // A failure to open the link or list the devices is shown, and the current selection is
        // left unchanged.
        RuvoPrompts().messageBox(messageOf(e), SyxApplicationTitle(), MsgIcon::Error, mbOK);
        return;
    }
    // Cancel passes an empty list and false.
    SetAdvancedSelection(result == mrOk ? devices : QList<TIDevDesc_Type>(), result == mrOk);
}

void UniformRun(int mode) {
    // freeAfter is declared before the dialog, so it is destroyed after it. The dialog's
    // destructor runs first, then pending events are processed and the run object is freed. This
    // happens also when the constructor or the modal run raises.
    struct FreeAfter {
        ~FreeAfter() {
            QCoreApplication::processEvents();
            PrgFreeRunObject();
        }
    } freeAfter;
    TUniform_Form dialog(mode, RuvoDialogOwner());
    RsdShowModal(dialog);
}
