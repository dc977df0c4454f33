// The Network List window's lower grid: the channel list of the current network, its
// channel and mode cells, and the commands that act on it.
#include <QComboBox>
#include <QLineEdit>

#include "editors/book_editing.h"
#include "editors/editor_strings.h"
#include "editors/ui/book_utilities.h"
#include "editors/ui/cell_editors.h"
#include "editors/ui/data_grid.h"
#include "editors/ui/display_format.h"
#include "editors/ui/network_editor.h"
#include "profile/hints.h"
#include "profile/system_model.h"
#include "profile/text.h"
#include "profile/utilities.h"

namespace {

const QString kLabel = QStringLiteral("RF_LABEL");
const QString kModeName = QStringLiteral("SCAN_MODE_NAME");
const QString kChannelLabel = QStringLiteral("LABEL");

// The column indices follow the order of the columns set up in setUpChannelGrid (label 0, TX 1, RX
// 2, mode 3); canSelectEntries and the clipboard copy test the current column against them, so the
// two must change together.
enum ChannelColumn : int { ccLabel = 0, ccTx, ccRx, ccMode };

// The channel cell: a list of the Channel List's channels, in which a range such as
// "1...20" can also be typed.
class TWneChannelCellEditor : public LookupComboEditor {
  public:
    // The lookup runs over the Channel List, matching and showing its LABEL field.
    TWneChannelCellEditor(Dataset* channels, QObject* parent)
        : LookupComboEditor(channels, {LookupField{kChannelLabel, 0}}, kChannelLabel, parent) {}
    // The base class picks the matching list item. The edit text is then set back to the cell's
    // stored text, so that a range such as "1...20", which is in no list, still shows. All of it
    // is selected, so typing replaces it.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        LookupComboEditor::setEditorData(editor, index);
        auto* combo = static_cast<QComboBox*>(editor);
        combo->setEditText(index.data(Qt::EditRole).toString());
        if (QLineEdit* line = combo->lineEdit()) line->selectAll();
    }

  protected:
    // NoInsert keeps typed text out of the list, and the absent completer stops a typed range from
    // being completed to a channel name. The line is limited to 20 characters.
    QWidget* makeEditor(QWidget* parent, const QModelIndex& index) const override {
        auto* combo = static_cast<QComboBox*>(LookupComboEditor::makeEditor(parent, index));
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setCompleter(nullptr);
        if (QLineEdit* line = combo->lineEdit()) line->setMaxLength(20);
        RuvoSetHint(combo, gbk_text::kListCellHint);
        return combo;
    }
    // Only text that equals the chosen item goes through the lookup. Anything else, such as
    // "1...20" or a name not in the list, is returned exactly as typed and left for the post
    // checks to judge.
    QString editorText(QWidget* editor) const override {
        auto* combo = static_cast<QComboBox*>(editor);
        const QString typed = combo->currentText();
        // A channel of the list: it becomes the lookup's current record as well.
        if (combo->currentIndex() >= 0 && combo->itemText(combo->currentIndex()) == typed)
            return LookupComboEditor::editorText(editor);
        return typed;
    }
};

// The mode cell: the modes a row's channel allows.
class TWneModeCellEditor : public ComboCellEditor {
  public:
    using ComboCellEditor::ComboCellEditor;

  protected:
    // Only adds the hint. The choices come per row from the itemSource set in setUpChannelGrid.
    QWidget* makeEditor(QWidget* parent, const QModelIndex& index) const override {
        QWidget* combo = ComboCellEditor::makeEditor(parent, index);
        RuvoSetHint(combo, gbk_text::kListCellHint);
        return combo;
    }
};

// False for a null or closed table, and for one in browse state.
bool editing(const Dataset* t) {
    return t && t->active() &&
           (t->state() == DataSetState::dsEdit || t->state() == DataSetState::dsInsert);
}

}  // namespace

// The columns are rebuilt on every call, but the signals are connected only once. Without that
// guard, each call would add another handler, and one edit would mark the book and rerun
// channelChosen several times.
void TWneNetworkBookEdit_Form::setUpChannelGrid() {
    DataGrid* grid = WneNetwEntryChanList_wwDBGrid;
    auto* mode = new TWneModeCellEditor();
    mode->itemSource = [this](int row) { return ModeChoices(row); };
    mode->onChosen = [this](int) { modeChosen(); };
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    grid->setColumns({
        GridColumn(kLabel, gbk_text::kColumnChannelName)
            .setEditor(new TWneChannelCellEditor(channels_, nullptr)),
        GridColumn(QStringLiteral("TX_FREQ"), gbk_text::kColumnTx)
            .setReadOnly()
            .setFormats(ruvo::kFrequencyFormat)
            .setUsualTexts({ruvo::kWidestFrequencyText})
            .setAlignment(right),
        GridColumn(QStringLiteral("RX_FREQ"), gbk_text::kColumnRx)
            .setReadOnly()
            .setFormats(ruvo::kFrequencyFormat)
            .setUsualTexts({ruvo::kWidestFrequencyText})
            .setAlignment(right),
        GridColumn(kModeName, gbk_text::kColumnMode)
            .setEditor(mode)
            .setAlignment(Qt::AlignLeft | Qt::AlignVCenter),
    });
    grid->setInsertAllowed(true);
    grid->columnSizer = [this](int) { WneSetColumnWidths(); };
    if (channelGridWired_) return;
    channelGridWired_ = true;
    // Any edited cell marks the channel book as modified. Only a label edit rechecks the row's
    // mode.
    connect(grid, &DataGrid::cellEdited, this, [this](int row, int column) {
        channelUtilities_->MarkBookModified(kBookNetworkChannels);
        if (column == ccLabel) channelChosen(row);
    });
    // A title click opens the find dialog on this grid, but only while the list has rows and the
    // grid is enabled. activeGrid_ is set first so the dialog searches here.
    connect(grid, &DataGrid::titleClicked, this, [this, grid](int) {
        const Dataset* t = channelLists_;
        if (!t || !t->active() || t->isEmpty() || !grid->isEnabled()) return;
        activeGrid_ = grid;
        WneShowFindDialog();
    });
}

void TWneNetworkBookEdit_Form::attachChannelEvents() {
    Dataset& t = *channelLists_;
    channelUtilities_->WireTableEvents(
        t, &WneChannelListMaximumMessage,
        [this](Dataset& d) {
            // A new entry gets a fresh id and is tied to the current network's REC_ENTRY_ID. With
            // no current network, the link is left unset.
            d.fieldByName(QStringLiteral("REC_ENTRY_ID")).setFloat(GmnNextUniqueId());
            if (networks_ && networks_->active() && !networks_->isEmpty())
                d.fieldByName(QStringLiteral("NET_BK_ENTRY_ID"))
                    .setValue(networks_->fieldByName(QStringLiteral("REC_ENTRY_ID")).value());
        },
        [this](Dataset& d) { WneChannelEntryBeforePost(d, entryContext()); },
        [this](Dataset& d) {
            // An entry must name a channel of the Channel List, or be a range.
            if (WneChannelEntryMustGo(d))
                d.deleteRecord();
            else if (d.recordCount() == 1)
                channelUtilities_->UpdateGridEditMode();
        });
}

// Bundles the Channel List, the mode table and the 3G ALE choice for the service functions that
// check and sort entries.
TWneNetworkBookServices::TWneEntryContext TWneNetworkBookEdit_Form::entryContext() const {
    TWneEntryContext context;
    context.channels = channels_;
    context.modes = modes_;
    context.network3G = WneIs3GAleSelected();
    return context;
}

// Row selection is allowed only outside the label and mode columns, which have cell editors, and
// only while the list is browsed and not empty.
bool TWneNetworkBookEdit_Form::canSelectEntries(DataGrid& grid) const {
    const Dataset* t = grid.dataset();
    const int column = grid.currentColumn();
    return column != ccLabel && column != ccMode && t && t->active() && !t->isEmpty() &&
           t->state() == DataSetState::dsBrowse;
}

// ALLOWED_MODES is a bit mask over the mode table's rows: bit r allows row r. For example, a mask
// of 5 (binary 101) lists rows 0 and 2. An empty label, a range or a closed Channel List lists
// every mode instead.
QStringList TWneNetworkBookEdit_Form::ModeChoices(int row) const {
    QStringList names;
    if (!modes_ || !modes_->active()) return names;
    const int modeName = modes_->fieldIndex(QStringLiteral("MODE_NAME"));
    QByteArray label;
    if (channelLists_ && channelLists_->active())
        label = channelLists_->rowValue(row, channelLists_->fieldIndex(kLabel)).toBytes();
    const bool channel =
        !label.isEmpty() && !WneIsChannelRange(label) && channels_ && channels_->active();
    qint64 allowed = ~qint64(0);
    if (channel)
        allowed = channels_
                      ->lookupAll(kChannelLabel, {FieldValue::bytes(label)},
                                  QStringLiteral("ALLOWED_MODES"))
                      .toInt();
    // With a channel, only the first 32 mode rows can be tested against the mask. Without one, the
    // loop runs over every row.
    for (int r = 0; r < modes_->recordCount() && (!channel || r < 32); ++r)
        if (!channel || (allowed & (qint64(1) << r)))
            names << ruvo::cp1252ToString(modes_->rowValue(r, modeName).toBytes());
    return names;
}

// The row argument is unused: the check works on the current record, and only while it is being
// edited. A range label keeps its mode.
void TWneNetworkBookEdit_Form::channelChosen(int row) {
    (void)row;
    Dataset* t = channelLists_;
    if (!editing(t)) return;
    const QByteArray label = t->fieldByName(kLabel).asString();
    if (WneIsChannelRange(label)) return;
    const QByteArray allowed = channels_ && channels_->active()
                                   ? channels_
                                         ->lookupAll(kChannelLabel, {FieldValue::bytes(label)},
                                                     QStringLiteral("ALLOWED_MODES_NAME"))
                                         .toBytes()
                                   : QByteArray();
    // A mode the new channel does not allow goes: the post picks one it does.
    Field& mode = t->fieldByName(kModeName);
    if (!WneModeAllowed(allowed, mode.asString())) {
        mode.clear();
        WneNetwEntryChanList_wwDBGrid->refreshCells();
    }
}

// Only under 3G ALE is the current entry's mode checked against its channel.
void TWneNetworkBookEdit_Form::modeChosen() {
    if (!WneIs3GAleSelected() || !channelLists_) return;
    WneCheckChannel3GMode(channelLists_->fieldByName(kModeName).asString(),
                          channelLists_->fieldByName(kLabel).asString());
}

// ---------------------------------------------------------------- commands

void TWneNetworkBookEdit_Form::WneCopyChannelsToClipboard(bool selectAll, bool refreshAtEnd) {
    Dataset* entries = channelLists_;
    Dataset* clipboard = channelUtilities_->ClipboardTable();
    if (!entries || !clipboard || !channels_ || !channels_->active()) return;
    // Any pending edit is posted first, so the clipboard gets the edited values.
    channelUtilities_->PostIfEditing();
    DataGrid* grid = WneNetwEntryChanList_wwDBGrid;
    QList<Bookmark> selected;
    // Copying everything takes a bookmark of every row. Otherwise, in the label and mode columns
    // the list stays empty.
    if (selectAll) {
        for (int r = 0; r < entries->recordCount(); ++r) selected << entries->bookmarkOfRow(r);
    } else if (grid->currentColumn() != ccLabel && grid->currentColumn() != ccMode) {
        // (In the channel and mode columns the selection is the current entry.)
        selected = grid->selectedBookmarks();
    }
    TWneNetworkBookServices::WneCopyChannelsToClipboard(*entries, selected, *channels_, *clipboard);
    // Resets the shared rename counter to 1 after each copy.
    TGbkBookEditing::RenameCounter() = 1;
    if (refreshAtEnd) channelUtilities_->RefreshGridAndFocus();
}

// Does nothing without a network to paste into. The shared pasted-modes state is reset with
// requested set before the paste. It is cleared again both on a normal return and when the paste
// throws, where the exception is rethrown, so it never stays set.
void TWneNetworkBookEdit_Form::WneChanListPaste_BitBtnClick() {
    if (!channelLists_ || !networks_ || networks_->isEmpty()) return;
    TGbkPastedChannelModes& pasted = TGbkBookEditing::PastedChannelModes();
    pasted = TGbkPastedChannelModes{true, 0, QByteArray()};
    try {
        channelUtilities_->PasteRecords();
    } catch (...) {
        pasted.requested = false;
        throw;
    }
    pasted.requested = false;
    // Under 3G ALE, the mode of the entry current after the paste is checked.
    if (WneIs3GAleSelected() && !channelLists_->isEmpty())
        WneCheckChannel3GMode(channelLists_->fieldByName(kModeName).asString(),
                              channelLists_->fieldByName(kLabel).asString());
}

void TWneNetworkBookEdit_Form::WneChanListDelete_BitBtnClick() {
    channelUtilities_->DeleteSelection();
}

void TWneNetworkBookEdit_Form::WneChanListClear_BitBtnClick() {
    // When the clear does not take place (false), the grid is not refreshed.
    if (!channelUtilities_->ClearChannelListRecords(true)) return;
    channelUtilities_->RefreshGridAndFocus();
}

// A closed or empty list is left alone. Otherwise a pending edit is posted, the entries are sorted
// with the current context, and the book is marked as modified before the grid is refreshed.
void TWneNetworkBookEdit_Form::WneSortChannelList() {
    Dataset* entries = channelLists_;
    if (!entries || !entries->active() || entries->isEmpty()) return;
    channelUtilities_->PostIfEditing();
    TWneNetworkBookServices::WneSortChannelList(*entries, entryContext());
    channelUtilities_->MarkBookModified(kBookNetworkChannels);
    channelUtilities_->RefreshGridAndFocus();
}
