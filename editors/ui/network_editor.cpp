// The Network List window: its parts, the network grid with its cells and rules, the
// network commands, activation and the window's life. The channel-list grid is in
// network_channel_list.cpp, the 3G footer in network_footer.cpp.
#include "editors/ui/network_editor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <cmath>

#include "editors/book_editing.h"
#include "editors/book_helpers.h"
#include "editors/channel_list_services.h"
#include "editors/editor_strings.h"
#include "editors/net_list_services.h"
#include "editors/ui/book_utilities.h"
#include "editors/ui/cell_editors.h"
#include "editors/ui/data_grid.h"
#include "editors/ui/main_window_access.h"
#include "editors/ui/window_history.h"
#include "net3g/network_hooks.h"
#include "profile/constants.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/help_contexts.h"
#include "profile/hints.h"
#include "profile/prompts.h"
#include "profile/system_model.h"
#include "profile/text.h"
#include "profile/trace_log.h"
#include "profile/utilities.h"

// Edits one device's network table, with a grid of networks above a grid of the current network's
// channels and a 3G footer, all placed by hand in WneResizePanels. The constructor builds the
// widgets and creates two TGbkBookUtilities_cls helpers, one per grid, which carry the clipboard,
// selection and editing. WnePrepareTables then opens the device's tables and hangs this window's
// handlers on the network dataset. Edit commands act on activeGrid_, which focusChanged keeps
// pointing at the grid that holds the focus. oldName_, deletedName_ and deletedId_ carry a
// network's name and id from the before-edit, before-delete and command steps to the after-post
// and after-delete handlers, which move NETs and 3G configurations with renames and deletions.
// availability_, refilled by WneFillCallSystems, decides which call systems are listed, which show
// in italics, and firstCallSystem_.
QPointer<TWneNetworkBookEdit_Form> WneNetworkBookEdit_Form;

namespace {

// Field names of the network table. kShownPassword holds the masked text the grid shows, while
// kPassword receives the typed bytes (see storePassword).
const QString kName = QStringLiteral("NETW_NAME");
const QString kScanFlag = QStringLiteral("SCAN_FLAG");
const QString kCallSystem = QStringLiteral("CALL_SYSTEM");
const QString kPrivacyMode = QStringLiteral("PRIVACY_MODE");
const QString kShownPassword = QStringLiteral("DISP_BYTES_REC");
const QString kPassword = QStringLiteral("BYTES_REC");
const QString kSounding = QStringLiteral("SOUNDING_INTERVAL");
const QString kPreamble = QStringLiteral("MINIMUM_PREAMBLE");
const QString kDwellTime = QStringLiteral("DWELL_TIME");
const QString kAccess = QStringLiteral("Access_Rights");
const QString kEntryId = QStringLiteral("REC_ENTRY_ID");

// Grid column indexes in the order setUpNetworkGrid passes its columns; the rules and handlers
// compare column numbers against these, so a reordered column list must be matched here.
enum NetworkColumn : int {
    ncName = 0,
    ncScan,
    ncCallSystem,
    ncPrivacy,
    ncPassword,
    ncSounding,
    ncPreamble,
    ncDwellTime,
    ncAccess,
};

// "text TAB code" items of a vocabulary range.
QStringList mappedItems(int first, int count) {
    QStringList items;
    // Codes run from 0 to count - 1 and take vocabulary text first + code. Without a vocabulary
    // the code's number is its own text. For example, count 3 gives three items ending in tab 0,
    // tab 1 and tab 2.
    for (int code = 0; code < count; ++code) {
        const QString text =
            QuorvLngGlobalConst ? QuorvLngGlobalConst->text(first + code) : QString::number(code);
        items << text + QLatin1Char('\t') + QString::number(code);
    }
    return items;
}

QString callSystemText(int code) {
    // An out-of-range code or a missing vocabulary yields an empty string. cellText then falls
    // back to the base editor's text, and the width sizing counts it as zero width.
    if (code < 0 || code >= kWneCallSystemCount || !QuorvLngGlobalConst) return QString();
    return QuorvLngGlobalConst->text(kVocCallSystem + code);
}

bool editing(const Dataset* t) {
    // True only for an open dataset that is in edit or insert state; a null dataset is never
    // editing.
    return t && t->active() &&
           (t->state() == DataSetState::dsEdit || t->state() == DataSetState::dsInsert);
}

// The call-system cell: the offered call systems in a list whose italic items are those
// the radio can be given; a stored code shows its call system's text whether or not it
// is offered now.
class TWneCallSystemCellEditor : public ComboCellEditor {
  public:
    // The pointer is not owned and refers to the form's availability_, so a later
    // WneFillCallSystems changes the italics this editor shows without the editor being rebuilt.
    TWneCallSystemCellEditor(const TWneCallSystemAvailability* availability, QObject* parent)
        : ComboCellEditor(QStringList(), parent), availability_(availability) {}
    QString cellText(const FieldValue& value, const FieldDef& def,
                     const GridColumn& column) const override {
        // A null code shows an empty cell rather than the base editor's text.
        if (value.isNull()) return {};
        const QString text = callSystemText(static_cast<int>(value.toInt()));
        // A code with no vocabulary text, such as one outside 0 to kWneCallSystemCount - 1, shows
        // whatever the base combo editor makes of it.
        return text.isEmpty() ? ComboCellEditor::cellText(value, def, column) : text;
    }

  protected:
    QWidget* makeEditor(QWidget* parent, const QModelIndex& index) const override {
        auto* combo = static_cast<QComboBox*>(ComboCellEditor::makeEditor(parent, index));
        combo->setMaxVisibleItems(9);
        RuvoSetHint(combo, gbk_text::kListCellHint);
        // Codes are read back from each item's data. Items outside the call-system range are left
        // unstyled, and each italic-flagged code gets a copy of the combo's font with italics
        // switched on.
        for (int i = 0; i < combo->count(); ++i) {
            const int code = combo->itemData(i).toInt();
            if (code < 0 || code >= kWneCallSystemCount) continue;
            if (!(*availability_)[static_cast<size_t>(code)].italic) continue;
            QFont font = combo->font();
            font.setItalic(true);
            combo->setItemData(i, font, Qt::FontRole);
        }
        return combo;
    }

  private:
    const TWneCallSystemAvailability* availability_;
};

// The preamble: whole numbers 0 to 50 in steps of 1, shown without decimals; a value
// typed with a fraction is kept as typed until the column's store rounds it.
class TWnePreambleSpinBox : public QDoubleSpinBox {
  public:
    using QDoubleSpinBox::QDoubleSpinBox;
    QString textFromValue(double value) const override {
        // Six significant digits in 'g' form drop trailing zeros, so 12.00 shows as 12 and 12.5 as
        // 12.5. The C locale keeps '.' as the decimal point, which is what storePreamble parses.
        return QLocale::c().toString(value, 'g', 6);
    }
};

class TWnePreambleCellEditor : public SpinCellEditor {
  public:
    // These arguments match the range 0 to 50, the step of 1 and the 2 decimals that makeEditor
    // gives its own spin box.
    explicit TWnePreambleCellEditor(QObject* parent) : SpinCellEditor(0, 50, 1, 2, parent) {}

  protected:
    QWidget* makeEditor(QWidget* parent, const QModelIndex&) const override {
        auto* spin = new TWnePreambleSpinBox(parent);
        // Two decimals let a fraction such as 7.25 be typed; storePreamble later stores it as 7.
        spin->setDecimals(2);
        spin->setRange(0, 50);
        spin->setSingleStep(1);
        spin->setLocale(QLocale::c());
        spin->setFrame(false);
        return spin;
    }
    QString editorText(QWidget* editor) const override {
        // cleanText is the text without prefix, suffix or surrounding spaces; the column's store
        // receives this text.
        return static_cast<QDoubleSpinBox*>(editor)->cleanText();
    }
};

}  // namespace

// ================================================================ the window

TWneNetworkBookEdit_Form::TWneNetworkBookEdit_Form(QWidget* parent) : TRuvoEditorForm(parent) {
    setObjectName(QStringLiteral("WneNetworkBookEdit_Form"));
    setWindowTitle(gbk_text::kNetworkListCaption);
    // The global pointer is set before anything else, so the window is reachable while it is still
    // being built.
    WneNetworkBookEdit_Form = this;
    // The grids must exist before the two utilities are created, because each utility is handed
    // its grid.
    buildWindow();

    const TGdbClipboardTables& clipboards = GdbClipboard();
    // Networks are copied with their entry id kept, and entries can be selected only in the name
    // column of an open, non-empty table in browse state.
    networkUtilities_ = new TGbkBookUtilities_cls(
        kBookNetwork, std::nullopt, nullptr, &TGbkBookEditing::CopyRecordKeepEntryId,
        [](DataGrid& grid) {
            const Dataset* t = grid.dataset();
            return grid.currentColumn() == ncName && t && t->active() && !t->isEmpty() &&
                   t->state() == DataSetState::dsBrowse;
        },
        clipboards.Networks, WneNetworkBook_wwDBGrid, this);
    networkUtilities_->alsoMarksNetworkChannels = true;
    channelUtilities_ = new TGbkBookUtilities_cls(
        kBookNetworkChannels, std::nullopt, nullptr,
        [](Dataset& target, Dataset& clipboard, qint64) {
            // A pasted channel gets the clipboard row's LABEL as its RF_LABEL; the numeric
            // argument is ignored.
            target.fieldByName(QStringLiteral("RF_LABEL"))
                .setString(clipboard.fieldByName(QStringLiteral("LABEL")).asString());
        },
        [this](DataGrid& grid) { return canSelectEntries(grid); }, clipboards.Channels,
        WneNetwEntryChanList_wwDBGrid, this);
    // The grids get their columns here, before any table is open; WnePrepareTables sets the
    // channel grid up again once the device's tables are known.
    setUpNetworkGrid();
    setUpChannelGrid();
    WnePrepareTables();

    // Editing is enabled only after WnePrepareTables has given the grids their datasets.
    networkUtilities_->EnableGridEditing();
    channelUtilities_->EnableGridEditing();
    // Until the focus moves, edit commands act on the network grid.
    activeGrid_ = WneNetworkBook_wwDBGrid;
    WneNetworkBook_wwDBGrid->setFocus(Qt::OtherFocusReason);
    THlpHelp_cls::AssignHelpContexts(this);
    // Only clipboard tables that exist are collected.
    if (clipboards.Networks) clipboardTables << clipboards.Networks;
    if (clipboards.Channels) clipboardTables << clipboards.Channels;
    // The flags start cleared, so no call system shows in italics until WneFillCallSystems runs
    // from RefreshWindow or EditorActivated.
    availability_ = {};
    // Focus changes anywhere in the application reach focusChanged, which ignores widgets outside
    // this window; the destructor undoes this connection.
    connect(qApp, &QApplication::focusChanged, this, &TWneNetworkBookEdit_Form::focusChanged);
    FollowWorkspaceActivation();
}

TWneNetworkBookEdit_Form::~TWneNetworkBookEdit_Form() {
    disconnect(qApp, &QApplication::focusChanged, this, &TWneNetworkBookEdit_Form::focusChanged);
    // A find dialog that is still open is deleted with the window.
    if (findDialog_) delete findDialog_.data();
    // The dataset handlers capture this, so they are taken off the tables before the window goes.
    detachEvents();
    // The global is cleared only while it still names this window, so a newer window that has
    // taken it over keeps it.
    if (WneNetworkBookEdit_Form == this) WneNetworkBookEdit_Form = nullptr;
}

void TWneNetworkBookEdit_Form::buildWindow() {
    // No layouts are used; every geometry below is set in WneResizePanels.
    networksPanel_ = new QWidget(this);
    networksPanel_->setObjectName(QStringLiteral("WneNetworks_Panel"));
    WneNetworkBook_wwDBGrid = new DataGrid(networksPanel_);
    WneNetworkBook_wwDBGrid->setObjectName(QStringLiteral("WneNetworkBook_Grid"));

    channelsPanel_ = new QWidget(this);
    channelsPanel_->setObjectName(QStringLiteral("WneChannels_Panel"));
    WneChannelsFor_Label = new QLabel(gbk_text::kChannelsForNetwork, channelsPanel_);
    WneChannelsFor_Label->setObjectName(QStringLiteral("WneChannelsFor_Label"));
    WneNetworkEntryName_wwDBEdit = new QLineEdit(channelsPanel_);
    WneNetworkEntryName_wwDBEdit->setObjectName(QStringLiteral("WneNetworkEntryName_Edit"));
    // The network name above the channel grid is display only: it cannot be typed into or focused,
    // and showNetworkName fills it.
    WneNetworkEntryName_wwDBEdit->setReadOnly(true);
    WneNetworkEntryName_wwDBEdit->setFocusPolicy(Qt::NoFocus);
    WneNetworkEntryName_wwDBEdit->setFrame(false);
    QFont bold = WneNetworkEntryName_wwDBEdit->font();
    bold.setBold(true);
    WneNetworkEntryName_wwDBEdit->setFont(bold);
    WneNetwEntryChanList_wwDBGrid = new DataGrid(channelsPanel_);
    WneNetwEntryChanList_wwDBGrid->setObjectName(QStringLiteral("WneNetwEntryChanList_Grid"));

    buildFooter();
}

int TWneNetworkBookEdit_Form::networkColumn(const QString& field) const {
    return WneNetworkBook_wwDBGrid->columnOf(field);
}

void TWneNetworkBookEdit_Form::setUpNetworkGrid() {
    DataGrid* grid = WneNetworkBook_wwDBGrid;
    // The scan, privacy and sounding lists have 3, 4 and 7 vocabulary entries, each coded from 0.
    auto* scan = new ComboCellEditor(mappedItems(kVocScanKind, 3));
    // The call-system list starts empty; WneFillCallSystems gives it items once availability is
    // known.
    WneCallSystem_wwDBComboBox = new TWneCallSystemCellEditor(&availability_, nullptr);
    WneCallSystem_wwDBComboBox->setObjectName(QStringLiteral("WneCallSystem_wwDBComboBox"));
    auto* privacy = new ComboCellEditor(mappedItems(kVocPrivacyMode, 4));
    auto* sounding = new ComboCellEditor(mappedItems(kVocSounding, 7));
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    // The order of these columns must match NetworkColumn, since the rules below test column
    // numbers.
    grid->setColumns({
        GridColumn(kName, gbk_text::kColumnNetworkName).setAlignment(left),
        GridColumn(kScanFlag, gbk_text::kColumnScan).setEditor(scan).setAlignment(left),
        GridColumn(kCallSystem, gbk_text::kColumnCallSystem)
            .setEditor(WneCallSystem_wwDBComboBox)
            .setAlignment(left),
        GridColumn(kPrivacyMode, gbk_text::kColumnPrivacyMode)
            .setEditor(privacy)
            .setAlignment(left),
        GridColumn(kShownPassword, gbk_text::kColumnPrivacyPassword)
            .setEditor(new PasswordCellEditor(16))
            .setAlignment(left)
            .setStore([this](Dataset& t, const QString& text) { storePassword(t, text); }),
        GridColumn(kSounding, gbk_text::kColumnSoundingInterval)
            .setEditor(sounding)
            .setAlignment(left),
        GridColumn(kPreamble, gbk_text::kColumnPreamble)
            .setEditor(new TWnePreambleCellEditor(nullptr))
            .setStore([this](Dataset& t, const QString& text) { storePreamble(t, text); }),
        GridColumn(kDwellTime, gbk_text::kColumnCallDetectTime)
            .setEditor(new SpinCellEditor(0, 9.99, 0.01, 2)),
        GridColumn(kAccess, gbk_text::kColumnAccessRights)
            .setEditor(new DialogCellEditor([this](DataGrid&, int, int) { StartRecAccessDlg(); })),
    });
    grid->setInsertAllowed(true);
    // The header is tall enough for two title lines, because titles split at '~'. For example, a
    // font height of 13 gives 2 * 13 + 8 = 34 pixels.
    grid->horizontalHeader()->setMinimumHeight(
        2 * grid->horizontalHeader()->fontMetrics().height() + 8);
    // Greying is decided from the drawn row's own call system and privacy mode, not from the
    // current row. Without an open dataset nothing is greyed.
    grid->greyOutRule = [grid](int row, int column) {
        const Dataset* t = grid->dataset();
        if (!t || !t->active()) return false;
        return WneNetworkCellGreyed(grid->fieldNameOf(column),
                                    t->rowValue(row, t->fieldIndex(kCallSystem)),
                                    t->rowValue(row, t->fieldIndex(kPrivacyMode)));
    };
    // The sounding interval of a 3G ALE network can be changed; of another call system
    // only while that is the first call system offered.
    grid->readOnlyRule = [this, grid](int row, int column) {
        const Dataset* t = grid->dataset();
        if (column != ncSounding || !t || !t->active()) return false;
        const FieldValue code = t->rowValue(row, t->fieldIndex(kCallSystem));
        // A row with no call system has its sounding interval locked.
        if (code.isNull()) return true;
        return code.toInt() != kCallSystem3GAle && code.toInt() != firstCallSystem_;
    };
    // A call system offered in italics shows so in its cell too.
    grid->cellStyleRule = [this, grid](int row, int column, GridCellStyle& style) {
        if (column != ncCallSystem) return;
        const Dataset* t = grid->dataset();
        const FieldValue code = t ? t->rowValue(row, t->fieldIndex(kCallSystem)) : FieldValue();
        // A null or out-of-range code keeps the default style.
        if (code.isNull() || code.toInt() < 0 || code.toInt() >= kWneCallSystemCount) return;
        style.italic = availability_[static_cast<size_t>(code.toInt())].italic;
    };
    // networkCellLeaving always lets the cell be left; it only applies the call-system and privacy
    // rules on the way out.
    grid->cellLeaving = [this](int row, int column) { return networkCellLeaving(row, column); };
    // The column argument is ignored; every width is worked out again.
    grid->columnSizer = [this](int) { WneSetColumnWidths(); };
    // Picking from the list runs callSystemChosen, apart from the cellEdited handler below.
    WneCallSystem_wwDBComboBox->onChosen = [this](int) { callSystemChosen(); };

    connect(grid, &DataGrid::currentCellChanged, this, [this](int row, int, int previousRow, int) {
        // Moves within the same row do not count as a row change.
        if (row != previousRow) networkRowChanged();
    });
    connect(grid, &DataGrid::cellEdited, this, [this](int, int column) {
        // Every edited cell marks the Network List modified. The grid is redrawn because greying,
        // read-only state and italics all depend on the row's values.
        networkUtilities_->MarkBookModified(kBookNetwork);
        if (column == ncCallSystem) callSystemEdited();
        if (column == ncName) showNetworkName();
        WneNetworkBook_wwDBGrid->refreshCells();
    });
    connect(grid, &DataGrid::stateChanged, this, [this](int state) {
        // A cancelled edit puts the call system (and with it the footer) back.
        if (state == static_cast<int>(DataSetState::dsBrowse)) {
            showNetworkName();
            WneUpdate3GFooter();
            WneNetworkBook_wwDBGrid->refreshCells();
        }
    });
    connect(grid, &DataGrid::titleClicked, this, [this](int column) {
        const Dataset* t = networks_;
        // The find dialog opens from the name title only when there are networks to search.
        if (column == ncName && t && t->active() && !t->isEmpty()) WneShowFindDialog();
    });
}

// ---------------------------------------------------------------- tables and events

void TWneNetworkBookEdit_Form::WnePrepareTables() {
    // Handlers come off the previous tables first, and every table pointer is reset, so a device
    // without a slot leaves no stale tables behind.
    detachEvents();
    slot_ = GbkNetworkDeviceSlot();
    networks_ = channelLists_ = channels_ = modes_ = nullptr;
    channelBookList_ = nullptr;
    // With no network device the grids show nothing and no events are attached.
    if (slot_ < 0) {
        WneNetworkBook_wwDBGrid->setDataset(nullptr);
        WneNetwEntryChanList_wwDBGrid->setDataset(nullptr);
        return;
    }
    // The device's channel book is reloaded before the network tables are opened from it.
    TEdcChannelBookServices::EdcReloadDeviceChannelBook(slot_);
    Dataset* networks = nullptr;
    Dataset* lists = nullptr;
    WneOpenNetworkTables(slot_, networks, lists);
    networks_ = networks;
    channelLists_ = lists;
    TSyxDeviceConfiguration_cls& cfg = GbkDeviceConfiguration(slot_);
    // channels_ and channelBookList_ are the device's channel work table and book list;
    // EditorActivated uses the book list to repair channel labels.
    channels_ = cfg.workTables[kBookChannel];
    channelBookList_ = &cfg.bookLists[kBookChannel];
    const int channelSlot = TEdcChannelBookServices::EdcChannelListSlot();
    // The channel mode table is loaded only when a channel-list slot exists and the table is not
    // loaded yet.
    if (channelSlot >= 0 && !TEdcChannelBookServices::EdcChannelModeTable())
        TEdcChannelBookServices::EdcReloadDeviceChannelBook(channelSlot);
    modes_ = TEdcChannelBookServices::EdcChannelModeTable();
    // Events are attached before the grids receive their datasets.
    attachNetworkEvents();
    attachChannelEvents();
    WneNetworkBook_wwDBGrid->setDataset(networks_);
    WneNetwEntryChanList_wwDBGrid->setDataset(channelLists_);
    setUpChannelGrid();  // the channel cell looks its channels up in this device's table
    // The list access word is loaded only after the tables are open.
    LoadListAccess(kBookNetwork);
    showNetworkName();
    updateChannelGridEnabled();
}

void TWneNetworkBookEdit_Form::attachNetworkEvents() {
    // Expects networks_ to have been opened by WnePrepareTables.
    Dataset& t = *networks_;
    networkUtilities_->WireTableEvents(
        t, &WneNetworkMaximumMessage,
        [](Dataset& d) { d.fieldByName(kEntryId).setFloat(GmnNextUniqueId()); },
        [this](Dataset& d) { WneApplyNetworkDefaults(d, firstCallSystem_); },
        [this](Dataset& d) {
            const QByteArray name = d.fieldByName(kName).asString();
            if (name.isEmpty()) {
                // A network needs a name: a row posted without one goes at once.
                d.deleteRecord();
                return;
            }
            // Posting the first network enables the channel grid.
            if (d.recordCount() == 1) updateChannelGridEnabled();
            networkUtilities_->UpdateEditMenus();
            networkUtilities_->UpdateGridEditMode();
            // While networks are pasted, renames are not followed and no 3G configuration is
            // deleted; the paste command handles the 3G configuration itself.
            if (!networkPaste_) {
                wne3GNetworkRename(name);
                // A NET names its network by name only: the NETs follow a renamed network.
                if (!oldName_.isEmpty() && oldName_ != name)
                    TfmNetBookServices::NetFollowNetworkRename(oldName_, name);
                // A network's 3G configuration goes with its call system once the row
                // with the new call system is posted (not while it is only chosen).
                const FieldValue code = d.fieldByName(kCallSystem).value();
                // Example: renaming a non-3G network from A to B deletes the 3G configuration
                // under both B and A.
                if (code.isNull() || code.toInt() != kCallSystem3GAle) {
                    TWne3GNetworkHooks::Wne3GNetworkDelete(name);
                    if (!oldName_.isEmpty() && oldName_ != name)
                        TWne3GNetworkHooks::Wne3GNetworkDelete(oldName_);
                }
            }
            // oldName_ is cleared after each post, so the next edit compares against its own
            // starting name.
            oldName_.clear();
            showNetworkName();
            WneUpdate3GFooter();
        });
    // The name is captured before editing so that the post handler can tell whether the network
    // was renamed.
    t.beforeEdit = [this](Dataset& d) { oldName_ = d.fieldByName(kName).asString(); };
    t.afterCancel = [this](Dataset&) { oldName_.clear(); };
    // The name and id are taken before the row goes, because the after-delete handler can no
    // longer read them.
    t.beforeDelete = [this](Dataset& d) {
        deletedName_ = d.fieldByName(kName).asString();
        deletedId_ = d.fieldByName(kEntryId).value();
    };
    t.events.afterDelete = [this](Dataset& d) {
        networkUtilities_->CheckEmptyList(d);
        // The deleted network's channel list and 3G configuration go with it.
        if (channelLists_) WneDeleteNetworkChannels(*channelLists_, deletedId_);
        // When no name was captured, it falls back to oldName_, which the cut and delete commands
        // set.
        TWne3GNetworkHooks::Wne3GNetworkDelete(deletedName_.isEmpty() ? oldName_ : deletedName_);
        deletedName_.clear();
        // The carried values are reset so that a later deletion cannot reuse them.
        deletedId_ = FieldValue();
        oldName_.clear();
        updateChannelGridEnabled();
    };
}

void TWneNetworkBookEdit_Form::detachEvents() {
    // Only the network and channel-list tables are touched. Their calculated-field handler is
    // kept, while every other event and the three single hooks are removed.
    for (Dataset* t : {networks_, channelLists_}) {
        if (!t) continue;
        const auto calc = t->events.onCalcFields;
        t->events = DatasetEventSet{};
        t->events.onCalcFields = calc;
        t->beforeEdit = nullptr;
        t->afterCancel = nullptr;
        t->beforeDelete = nullptr;
    }
}

// ---------------------------------------------------------------- the network row

void TWneNetworkBookEdit_Form::WneFillCallSystems() {
    WneGetCallSystemAvailability(availability_);
    // firstCallSystem_ feeds both the defaults of new rows and the sounding-interval read-only
    // rule.
    firstCallSystem_ = WneFirstOfferedCallSystem(availability_);
    QStringList items;
    for (int code = 0; code < kWneCallSystemCount; ++code) {
        const TWneCallSystemFlags& f = availability_[static_cast<size_t>(code)];
        // Italic-only call systems are listed too, so that they can be chosen; items stay in code
        // order.
        if (f.offered || f.italic)
            items << callSystemText(code) + QLatin1Char('\t') + QString::number(code);
    }
    WneCallSystem_wwDBComboBox->setItems(items);
}

bool TWneNetworkBookEdit_Form::WneIs3GAleSelected() const {
    const Dataset* t = networks_;
    // Without an open, non-empty table and a current row, the answer is false.
    if (!t || !t->active() || t->isEmpty() || t->currentRow() < 0) return false;
    const FieldValue code = t->rowValue(t->currentRow(), t->fieldIndex(kCallSystem));
    return !code.isNull() && code.toInt() == kCallSystem3GAle;
}

// Applies the same rule as the grid's greyOutRule, but to the current row and by field name.
bool TWneNetworkBookEdit_Form::CellMustBeGreyOut(const QString& fieldName) const {
    const Dataset* t = networks_;
    if (!t || !t->active() || t->currentRow() < 0) return false;
    return WneNetworkCellGreyed(fieldName, t->rowValue(t->currentRow(), t->fieldIndex(kCallSystem)),
                                t->rowValue(t->currentRow(), t->fieldIndex(kPrivacyMode)));
}

void TWneNetworkBookEdit_Form::storePassword(Dataset& networks, const QString& text) {
    // The typed text is converted to Windows-1252 bytes, and the same bytes feed both the stored
    // value and its mask.
    const QByteArray typed = ruvo::stringToCp1252(text);
    TGdbDBCommonServices::WriteBytesText(networks.fieldByName(kPassword), typed);
    networks.fieldByName(kShownPassword).setString(WneMaskPassword(typed));
}

void TWneNetworkBookEdit_Form::storePreamble(Dataset& networks, const QString& text) {
    Field& preamble = networks.fieldByName(kPreamble);
    const QString typed = text.trimmed();
    // Empty or all-blank text leaves the preamble null rather than 0.
    if (typed.isEmpty()) {
        preamble.clear();
        return;
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(typed, &ok);
    // Text that is not a C-locale number is rejected with an EConvertError, so the cell's value is
    // not stored.
    if (!ok) throw EConvertError(gbk_text::kNotAFloat.arg(text));
    // A preamble is a whole number of seconds: a typed fraction is rounded.
    preamble.setInteger(static_cast<qint64>(std::lround(value)));
}

bool TWneNetworkBookEdit_Form::networkCellLeaving(int row, int column) {
    (void)row;
    Dataset* t = networks_;
    // Outside edit or insert nothing is applied.
    if (!editing(t)) return true;
    if (column == ncCallSystem) {
        WneApplyCallSystemRules(*t);
        WneApplyPrivacyRules(*t);
        // The row is posted as the call system is left: the defaults of its new call
        // system are given at once.
        t->post();
    } else if (column == ncPrivacy) {
        // Leaving the privacy cell applies only the privacy rules and does not post the row.
        WneApplyPrivacyRules(*t);
    }
    WneNetworkBook_wwDBGrid->refreshCells();
    return true;
}

void TWneNetworkBookEdit_Form::callSystemEdited() {
    Dataset* t = networks_;
    if (editing(t)) {
        const FieldValue code = t->fieldByName(kCallSystem).value();
        const FieldValue privacy = t->fieldByName(kPrivacyMode).value();
        // PLAIN is no privacy mode of ALE/ZARN.
        if (!code.isNull() && code.toInt() == kCallSystemAleZarn && !privacy.isNull() &&
            privacy.toInt() == 3)
            t->fieldByName(kPrivacyMode).clear();
    }
    // The footer follows the call system whether or not the row is being edited.
    WneUpdate3GFooter();
}

void TWneNetworkBookEdit_Form::callSystemChosen() {
    // The channel list's modes are checked only when the current row's call system is 3G ALE.
    if (WneIs3GAleSelected()) WneCheckChannelList3GModes();
}

void TWneNetworkBookEdit_Form::networkRowChanged() {
    networkUtilities_->UpdateGridEditMode();
    showNetworkName();
    WneUpdate3GFooter();
    // The channel grid's menus are refreshed when it has the focus, since its rows now belong to
    // another network.
    if (activeGrid_ == WneNetwEntryChanList_wwDBGrid) channelUtilities_->UpdateEditMenus();
}

void TWneNetworkBookEdit_Form::showNetworkName() {
    const Dataset* t = networks_;
    QByteArray name;
    // With no current network the label is cleared.
    if (t && t->active() && !t->isEmpty() && t->currentRow() >= 0)
        name = t->rowValue(t->currentRow(), t->fieldIndex(kName)).toBytes();
    WneNetworkEntryName_wwDBEdit->setText(ruvo::cp1252ToString(name));
    // The footer's name field is refreshed along with the channel label.
    edt3GNetworkName->setText(ruvo::cp1252ToString(footerNetworkName()));
}

void TWneNetworkBookEdit_Form::updateChannelGridEnabled() {
    // The channel grid is usable only while at least one network exists.
    const bool any = networks_ && networks_->active() && !networks_->isEmpty();
    WneNetwEntryChanList_wwDBGrid->setEnabled(any);
}

// ---------------------------------------------------------------- layout

void TWneNetworkBookEdit_Form::WneResizePanels() {
    const int width = this->width();
    const int height = this->height();
    layoutFooter();
    // A hidden footer takes no height.
    const int footer = footerShown() ? pnl3GFooter->height() : 0;
    // The networks take the upper half less 50 pixels, but never less than one whole
    // network under the titles (a tiled window): the channel list gives way first.
    const int networksHeight =
        std::min(height, std::max({0, height / 2 - 50, networkGridHeight(1)}));
    networksPanel_->setGeometry(0, 0, width, networksHeight);
    WneNetworkBook_wwDBGrid->setGeometry(0, 0, width, networksHeight);
    const int channelsHeight = std::max(0, height - networksHeight - footer);
    channelsPanel_->setGeometry(0, networksHeight, width, channelsHeight);
    // The label at left 5, top 3; the network's name 3 pixels to its right.
    const QSize label = WneChannelsFor_Label->sizeHint();
    WneChannelsFor_Label->setGeometry(5, 3, label.width(), label.height());
    WneNetworkEntryName_wwDBEdit->setGeometry(
        5 + label.width() + 3, 3, std::max(0, width - label.width() - 13), label.height());
    const int top = 3 + label.height() + 3;
    WneNetwEntryChanList_wwDBGrid->setGeometry(0, top, width, std::max(0, channelsHeight - top));
    // The footer sits below the channel panel whether or not it is shown.
    pnl3GFooter->setGeometry(0, networksHeight + channelsHeight, width, pnl3GFooter->height());
}

int TWneNetworkBookEdit_Form::networkGridHeight(int rows) const {
    const DataGrid* grid = WneNetworkBook_wwDBGrid;
    // The height is both frames, the title row, the given number of rows and the horizontal scroll
    // bar.
    return 2 * grid->frameWidth() + grid->horizontalHeader()->sizeHint().height() +
           rows * grid->verticalHeader()->defaultSectionSize() +
           grid->horizontalScrollBar()->sizeHint().height();
}

QSize TWneNetworkBookEdit_Form::sizeHint() const {
    // The networks panel is half the height less 50 pixels; the channel list below gets
    // as much again less the footer.
    return {WneNetworkBook_wwDBGrid->charactersToPixels(120), 2 * (networkGridHeight(4) + 50)};
}

void TWneNetworkBookEdit_Form::WneSetColumnWidths() {
    DataGrid* grid = WneNetworkBook_wwDBGrid;
    const int w = grid->viewport()->width();
    // Sizing waits until the columns exist.
    if (grid->columnCount() > 2) {
        // Each column gets its share of the width, but never less than its longest title
        // line (and the call system its longest text), so that nothing is cut at the
        // window's default size; the name takes what is left.
        static const int kPercent[] = {9, 10, 12, 10, 10, 12, 11};
        const QFontMetrics titles = grid->horizontalHeader()->fontMetrics();
        const QFontMetrics cells = grid->fontMetrics();
        const auto needed = [&](int c) {
            int width = 0;
            for (const QString& line : grid->column(c).title.split(QLatin1Char('~')))
                width = std::max(width, titles.horizontalAdvance(line));
            if (c == ncCallSystem)
                for (int code = 0; code < kWneCallSystemCount; ++code)
                    width = std::max(width, cells.horizontalAdvance(callSystemText(code)));
            // The widest title line or call-system text gets 12 pixels of margin.
            return width + 12;
        };
        int others = 0;
        for (int c = ncScan; c <= ncDwellTime && c < grid->columnCount(); ++c) {
            // Example: a viewport of 1000 pixels gives the scan column max(90, its needed width).
            const int width = std::max(w * kPercent[c - ncScan] / 100, needed(c));
            grid->setColumnWidth(c, width);
            others += width;
        }
        int access = 0;
        if (grid->columnCount() > ncAccess) {
            access = std::max(w * 7 / 100, needed(ncAccess));
            grid->setColumnWidth(ncAccess, access);
        }
        // The name column keeps at least 60 pixels, so the columns can together overflow the
        // viewport.
        grid->setColumnWidth(ncName, std::max(60, w - others - access - 1));
    }
    DataGrid* list = WneNetwEntryChanList_wwDBGrid;
    const int lw = list->viewport()->width();
    // The channel's name takes what the frequencies and the mode leave.
    list->fitColumns(lw - 1, {{1, lw * 20 / 100}, {2, lw * 20 / 100}, {3, lw * 11 / 100}}, 0);
}

void TWneNetworkBookEdit_Form::resizeEvent(QResizeEvent* event) {
    // Every resize lays the panels out again.
    TRuvoEditorForm::resizeEvent(event);
    WneResizePanels();
}

// ---------------------------------------------------------------- operations

void TWneNetworkBookEdit_Form::RefreshWindow(TRuvoEditorForm* editor) {
    (void)editor;
    // Tables are reopened before the call systems are refilled, and the first network becomes
    // current.
    WnePrepareTables();
    WneFillCallSystems();
    if (networks_ && networks_->active()) networks_->first();
    networkUtilities_->EnableGridEditing();
    channelUtilities_->EnableGridEditing();
    WneUpdate3GFooter();
}

void TWneNetworkBookEdit_Form::PostEditor(TRuvoEditorForm* editor) {
    (void)editor;
    // Pending edits in either grid are posted.
    networkUtilities_->PostIfEditing();
    channelUtilities_->PostIfEditing();
}

void TWneNetworkBookEdit_Form::UpdateLocalEditMenu() {
    // While a main window exists but this window's utility is not the active owner, the edit
    // actions are left alone.
    if (RuvoMainWindow() && !networkUtilities_->OwnerIsActive()) return;
    const DataGrid* grid = activeGrid_;
    const Dataset* t = grid ? grid->dataset() : nullptr;
    // Edit actions are enabled only for an enabled grid whose open, non-empty table is in browse
    // state; with no active grid they are disabled.
    editEnabled = t && t->active() && t->state() == DataSetState::dsBrowse && !t->isEmpty() &&
                  grid->isEnabled();
    RuvoEnableEditActions(editEnabled);
}

void TWneNetworkBookEdit_Form::EnableGridEditing() {
    networkUtilities_->EnableGridEditing();
    channelUtilities_->EnableGridEditing();
}

Dataset* TWneNetworkBookEdit_Form::PasteSourceTable() const {
    // The clipboard that belongs to the focused grid is returned, and none when neither grid has
    // the focus.
    if (activeGrid_ == WneNetworkBook_wwDBGrid) return networkUtilities_->ClipboardTable();
    if (activeGrid_ == WneNetwEntryChanList_wwDBGrid) return channelUtilities_->ClipboardTable();
    return nullptr;
}

bool TWneNetworkBookEdit_Form::EditCommandAvailable(TRuvoEditCommand command) const {
    (void)command;
    // Every command counts as available once the network table is open, whatever the command.
    return networks_ != nullptr;
}

void TWneNetworkBookEdit_Form::RunEditCommand(TRuvoEditCommand command) {
    const bool networkGrid = activeGrid_ == WneNetworkBook_wwDBGrid;
    const bool channelGrid = activeGrid_ == WneNetwEntryChanList_wwDBGrid;
    // Find and the three access commands do not depend on which grid has the focus.
    switch (command) {
        case ecFind:
            WneShowFindDialog();
            return;
        case ecAccessList:
            WneBkAccess_BitBtnClick();
            return;
        case ecAccessEntry:
            WneEdRecAcs_BitBtnClick();
            return;
        case ecAccessField:
            WneFieldAccs_BitBtnClick();
            return;
        default:
            break;
    }
    // The other commands act on the grid that has the focus, and on nothing without one.
    if (networkGrid) {
        switch (command) {
            case ecCut:
                WneNetwBkCut_BitBtnClick();
                break;
            case ecCopy:
                WneNetwBkCopy_BitBtnClick();
                break;
            case ecPaste:
                WneNetwBkPaste_BitBtnClick();
                break;
            case ecDelete:
                WneNetwBkDelete_BitBtnClick();
                break;
            case ecSelectAll:
                WneSelectAll();
                break;
            case ecSortList:
                WneASCIISortRec_BitBtnClick();
                break;
            case ecClearList:
                WneNetwBkClear_BitBtnClick();
                break;
            default:
                break;
        }
    } else if (channelGrid) {
        switch (command) {
            case ecCut:
                // A channel cut copies the selected channels to the clipboard first and then
                // deletes them.
                WneCopyChannelsToClipboard(false, false);
                WneChanListDelete_BitBtnClick();
                break;
            case ecCopy:
                WneCopyChannelsToClipboard(false, true);
                break;
            case ecPaste:
                WneChanListPaste_BitBtnClick();
                break;
            case ecDelete:
                WneChanListDelete_BitBtnClick();
                break;
            case ecSelectAll:
                // In the channel grid, selection uses column 1.
                channelUtilities_->SelectAllRecords(1);
                break;
            case ecSortList:
                WneSortChannelList();
                break;
            case ecClearList:
                WneChanListClear_BitBtnClick();
                break;
            default:
                break;
        }
    }
}

// ---------------------------------------------------------------- network commands

void TWneNetworkBookEdit_Form::WneNetwBkCut_BitBtnClick() {
    if (!networks_ || networks_->isEmpty()) return;
    // A pending edit is posted first, so that the name read below is the stored one.
    networkUtilities_->PostIfEditing();
    const QByteArray name = networks_->fieldByName(kName).asString();
    // The network's channels and any 3G configuration are copied before CutSelection removes the
    // row.
    WneCopyChannelsToClipboard(true, false);
    if (WneIs3GAleSelected()) TWne3GNetworkHooks::Wne3GNetworkCopy(name);
    // oldName_ becomes the after-delete handler's fallback name.
    oldName_ = name;
    networkUtilities_->CutSelection();
    channelUtilities_->UpdateGridEditMode();
    updateChannelGridEnabled();
}

void TWneNetworkBookEdit_Form::WneNetwBkCopy_BitBtnClick() {
    if (!networks_ || networks_->isEmpty()) return;
    networkUtilities_->CopySelection();
    // The channel list of the network current now (the last of a selection) goes along.
    WneCopyChannelsToClipboard(true, true);
    if (WneIs3GAleSelected())
        TWne3GNetworkHooks::Wne3GNetworkCopy(networks_->fieldByName(kName).asString());
    // The focus goes back to the network grid after the channel copy.
    WneNetworkBook_wwDBGrid->setFocus(Qt::OtherFocusReason);
}

void TWneNetworkBookEdit_Form::WneNetwBkPaste_BitBtnClick() {
    if (!networks_) return;
    // The flag stops the after-post handler from following renames or deleting 3G configurations
    // for pasted rows.
    networkPaste_ = true;
    try {
        const bool pasted = networkUtilities_->PasteRecords();
        if (pasted) {
            // The last network pasted stands just above the row the paste started from.
            networks_->prior();
            // The channel paste acts on the focused grid, so the channel grid is made active for
            // it and the network grid is made active again afterwards.
            WneNetwEntryChanList_wwDBGrid->setFocus(Qt::OtherFocusReason);
            activeGrid_ = WneNetwEntryChanList_wwDBGrid;
            WneChanListPaste_BitBtnClick();
            WneNetworkBook_wwDBGrid->setFocus(Qt::OtherFocusReason);
            activeGrid_ = WneNetworkBook_wwDBGrid;
            if (WneIs3GAleSelected())
                TWne3GNetworkHooks::Wne3GNetworkPaste(networks_->fieldByName(kName).asString());
            WneUpdate3GFooter();
            // The 3G self address is applied only while its combo box is visible.
            if (cbxSelfIds->isVisible()) WneApply3GSelfAddress();
        }
    } catch (...) {
        // The channels must not land on another network by a later paste.
        if (Dataset* clipboard = channelUtilities_->ClipboardTable()) {
            clipboard->emptyTable();
            TGbkBookEditing::ChannelClipboardMarker() = false;
        }
        // The flags are restored before the error is passed on.
        networkPaste_ = false;
        activeGrid_ = WneNetworkBook_wwDBGrid;
        throw;
    }
    networkPaste_ = false;
    showNetworkName();
    updateChannelGridEnabled();
}

void TWneNetworkBookEdit_Form::WneNetwBkDelete_BitBtnClick() {
    if (!networks_ || networks_->isEmpty()) return;
    // The name becomes the after-delete handler's fallback.
    oldName_ = networks_->fieldByName(kName).asString();
    networkUtilities_->DeleteSelection();
    updateChannelGridEnabled();
}

void TWneNetworkBookEdit_Form::WneNetwBkClear_BitBtnClick() {
    if (!networks_) return;
    networkUtilities_->PostIfEditing();
    // The names are collected before clearing, since the rows are gone afterwards.
    QList<QByteArray> names;
    const int nameField = networks_->fieldIndex(kName);
    for (int r = 0; r < networks_->recordCount(); ++r)
        names << networks_->rowValue(r, nameField).toBytes();
    // When ClearList reports false, nothing further is cleared.
    if (!networkUtilities_->ClearList(true)) return;
    // Every channel list goes with the networks, and with them their access words.
    if (channelLists_) channelLists_->emptyTable();
    for (const QByteArray& name : names) TWne3GNetworkHooks::Wne3GNetworkDelete(name);
    if (TSyxDeviceConfiguration_cls* cfg = SyxBookDevice[kBookNetworkChannels])
        cfg->listAccess[kBookNetworkChannels] = 0;
    // The network field access words: from the Network List's first up to the Phone Link
    // List's first.
    if (TSyxDeviceConfiguration_cls* cfg = SyxBookDevice[kBookNetwork]; cfg && GstGlobalConst) {
        const int first = GstGlobalConst->fieldAccessRanges[kBookNetwork].firstIndex;
        const int next = GstGlobalConst->fieldAccessRanges[kBookPhoneLink].firstIndex;
        // Indexes from first up to next - 1 are zeroed, within kFieldAccessCount. For example, 40
        // and 52 zero indexes 40 to 51. A first index of 0 or below zeroes nothing.
        for (int i = first; i > 0 && i < next && i < kFieldAccessCount; ++i)
            cfg->fieldAccess[static_cast<size_t>(i)] = 0;
    }
    networkUtilities_->MarkBookModified(kBookNetworkChannels);
    updateChannelGridEnabled();
    WneUpdate3GFooter();
}

void TWneNetworkBookEdit_Form::WneASCIISortRec_BitBtnClick() {
    // The sort command renumbers the records.
    networkUtilities_->RenumberRecords();
}

void TWneNetworkBookEdit_Form::WneBkAccess_BitBtnClick() {
    networkUtilities_->EditListAccess();
}

void TWneNetworkBookEdit_Form::WneEdRecAcs_BitBtnClick() {
    // Entry access is edited against the SYS_REC field and shown by network name.
    if (networks_) networkUtilities_->EditEntryAccess(*networks_, QStringLiteral("SYS_REC"), kName);
}

void TWneNetworkBookEdit_Form::WneFieldAccs_BitBtnClick() {
    networkUtilities_->EditFieldAccess();
}

void TWneNetworkBookEdit_Form::WneSelectAll() {
    networkUtilities_->SelectAllRecords(ncName);
}

void TWneNetworkBookEdit_Form::WneShowFindDialog() {
    DataGrid* grid = activeGrid_ == WneNetwEntryChanList_wwDBGrid ? WneNetwEntryChanList_wwDBGrid
                                                                  : WneNetworkBook_wwDBGrid;
    QString title;
    if (grid == WneNetworkBook_wwDBGrid) {
        title = grid->column(ncName).title;
    } else {
        const int column = grid->currentColumn();
        // In the channel grid only columns 0 to 3 can be searched; on any other column no dialog
        // opens.
        if (column < 0 || column > 3) return;
        title = column == 3 ? gbk_text::kFindAllowedModes : grid->column(column).title;
    }
    // Titles use '~' as a line break, which a one-line caption shows as a space.
    TGbkBookEditing::TildeToSpace(title);
    ShowRuvoFindDialog(
        findDialog_, this, [this](TRuvoFindDialog& dialog) { findNext(dialog); }, this,
        gbk_text::kFindColumnPrefix + title);
}

void TWneNetworkBookEdit_Form::findNext(TRuvoFindDialog& dialog) {
    const bool channels = activeGrid_ == WneNetwEntryChanList_wwDBGrid;
    TGbkBookUtilities_cls* utilities = channels ? channelUtilities_ : networkUtilities_;
    DataGrid* grid = utilities->Grid();
    // Networks are searched by name, channels by the current column's field.
    const QString field = channels ? grid->fieldNameOf(grid->currentColumn()) : kName;
    if (field.isEmpty()) return;
    try {
        utilities->FindText(dialog.FindText(), field, dialog.WholeWord(), dialog.Down());
    } catch (const std::exception& e) {
        utilities->ShowError(e);
    }
}

// ---------------------------------------------------------------- activation

void TWneNetworkBookEdit_Form::focusChanged(QWidget* old, QWidget* now) {
    (void)old;
    // Only widgets inside this window change the active grid.
    if (!now || !isAncestorOf(now)) return;
    DataGrid* grid = nullptr;
    // Walking up the parents lets a cell editor inside a grid count for that grid. Focus elsewhere
    // in the window leaves activeGrid_ null, which disables the edit actions.
    for (QWidget* w = now; w && w != this; w = w->parentWidget())
        if (w == WneNetworkBook_wwDBGrid || w == WneNetwEntryChanList_wwDBGrid)
            grid = static_cast<DataGrid*>(w);
    if (grid == activeGrid_) return;
    activeGrid_ = grid;
    if (grid == WneNetwEntryChanList_wwDBGrid) channelUtilities_->UpdateGridEditMode();
    if (grid) {
        TGbkBookUtilities_cls* utilities =
            grid == WneNetworkBook_wwDBGrid ? networkUtilities_ : channelUtilities_;
        utilities->UpdateEditMenus();
    } else {
        UpdateLocalEditMenu();
    }
}

void TWneNetworkBookEdit_Form::EditorActivated() {
    if (TRuvoMainWindowAccess* main = RuvoMainWindow())
        if (TRuvoBrowser* history = main->Browser()) history->Visit(this);
    // Errors while refreshing are shown, so that the rest of the activation still runs.
    try {
        if (channelLists_ && channelLists_->active()) channelLists_->clearFilters();
        // The index is changed only in browse state, so that a pending edit is not disturbed.
        if (networks_ && networks_->active() && networks_->state() == DataSetState::dsBrowse)
            networks_->setIndexName(QStringLiteral("REC_NUM_ID"));
        // Channels renamed in the Channel List show their new names here.
        if (channelBookList_ && channelLists_)
            WneRepairChannelLabels(*channelBookList_, channelLists_);
        // Scan-mode names are refreshed only when the mode table is loaded.
        if (modes_ && channelLists_)
            TGdbDBCommonServices::UpdateScanModeNames(channelLists_, *modes_);
        WneFillCallSystems();
    } catch (const std::exception& e) {
        networkUtilities_->ShowError(e);
    }
    UpdateLocalEditMenu();
    LoadListAccess(kBookNetwork);
    RuvoShowListAccess(listAccess);
    if (TRuvoMainWindowAccess* main = RuvoMainWindow())
        if (QWidget* window = main->Window())
            if (auto* refresh = window->findChild<QAction*>(QStringLiteral("Refresh_Action")))
                if (refresh->isEnabled()) refresh->trigger();
    WneNetworkBook_wwDBGrid->refreshCells();
    // Activation moves to the first network unless a row is being edited.
    if (networks_ && networks_->active() && networks_->state() == DataSetState::dsBrowse)
        networks_->first();
    windowActive_ = true;
    showNetworkName();
    WneUpdate3GFooter();
    // Without a focused grid the network grid takes the focus.
    if (!activeGrid_) activeGrid_ = WneNetworkBook_wwDBGrid;
    activeGrid_->setFocus(Qt::ActiveWindowFocusReason);
    if (activeGrid_ == WneNetworkBook_wwDBGrid)
        networkUtilities_->UpdateEditMenus();
    else
        channelUtilities_->UpdateEditMenus();
}

void TWneNetworkBookEdit_Form::EditorReactivated() {
    UpdateLocalEditMenu();
}

void TWneNetworkBookEdit_Form::EditorDeactivated() {
    // Pending edits in both grids are posted when the window loses activation.
    networkUtilities_->PostOnDeactivate();
    channelUtilities_->PostOnDeactivate();
    windowActive_ = false;
}

void TWneNetworkBookEdit_Form::FirstShown() {
    // The panels are laid out once the window's real size is known.
    WneResizePanels();
}

void TWneNetworkBookEdit_Form::closeEvent(QCloseEvent* event) {
    if (findDialog_) findDialog_->close();
    // The pending edits go through the lists' rules before the window lets go of them.
    networkUtilities_->PostOnClose();
    channelUtilities_->PostOnClose();
    // Handlers are removed only after posting, since posting still runs them.
    detachEvents();
    windowActive_ = false;
    event->accept();
    TRuvoEditorForm::closeEvent(event);
}

bool TWneNetworkBookEdit_Form::CheckBeforeViewCommand() {
    // Returns whatever the 3G mode check returns.
    return WneCheck3GModes();
}

// ---------------------------------------------------------------- registration

void WneRegisterNetworkEditor() {
    // Each request creates a new window under the given parent.
    RuvoRegisterEditor(ekNetworks, [](QWidget* parent) -> TRuvoEditorForm* {
        return new TWneNetworkBookEdit_Form(parent);
    });
}
