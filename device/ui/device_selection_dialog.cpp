/*
 * Shows the devices on the bus in a list or a tree, and lets the user mark devices, find one by
 * making it blink, and open or rename its properties. TSldBoxView builds the control inside a
 * panel and keeps, per item, the device's index into the descriptor list, a state image and a
 * device image, and composes the two images into one icon. TSldSelDev_Dlg owns the descriptors and
 * the link, reads the descriptors on construction and drives the view through device indices.
 * Marking writes both the view state and the descriptor's selected flag. Locating disables the
 * other controls and blinks on a timer until the Locate button is released.
 */
#include "device/ui/device_selection_dialog.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "device/device_discovery.h"
#include "device/device_strings.h"
#include "device/tessra_comms.h"
#include "device/ui/device_properties_dialog.h"
#include "device/ui/remote_interface_dialog.h"
#include "profile/errors.h"
#include "profile/help_contexts.h"
#include "profile/prompts.h"
#include "profile/settings.h"
#include "profile/text.h"
#include "profile/ui/modal_runner.h"

namespace {

constexpr int kDeviceRole = Qt::UserRole;     // the device's index in the list; -1 for nodes
constexpr int kStateRole = Qt::UserRole + 1;  // the state image
constexpr int kImageRole = Qt::UserRole + 2;  // the device image
constexpr int kSelectDevMode = 60;            // the device's locate indication
constexpr int kLocateInterval = 1000;         // ms between blinks
// Side of one image in pixels; each item icon holds a state image and a device image side by side,
// hence the 2 * kImageSize widths.
constexpr int kImageSize = 16;

using Dev = TRSdIFdDevDataAccIntrfce_cls;

// One hook shared by all dialogs, empty until SetRemoteInterfaceDialog stores one; while it is
// empty, PropertiesExecute falls back to ZeriShowPreferences.
TSldSelDev_Dlg::TRemoteInterfaceDialog& remoteInterfaceDialog() {
    static TSldSelDev_Dlg::TRemoteInterfaceDialog dialog;
    return dialog;
}

// Runs a handler of a control; a failure shows its message as the application's handler
// would (a silent abort shows nothing). Returns false after a failure.
template <class F>
bool guarded(F&& f) {
    try {
        // Failures end here, so a failure inside a slot or the destructor becomes a message
        // instead of propagating further.
        f();
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (const RuvoException& e) {
        ShowError(e.message());
        return false;
    }
}

// The state image before the device image, as one icon.
QIcon composedIcon(int state, int image) {
    // The left half takes the state image at x 0 and the right half the device image at x 16,
    // matching the views' icon size.
    QPixmap pixmap(2 * kImageSize, kImageSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // kSldImageNone leaves the left half transparent, so device images stay in one column whatever
    // the state.
    if (state != kSldImageNone)
        painter.drawPixmap(0, 0, TSldBoxView::Image(state).pixmap(kImageSize, kImageSize));
    painter.drawPixmap(kImageSize, 0, TSldBoxView::Image(image).pixmap(kImageSize, kImageSize));
    return QIcon(pixmap);
}

QString captionOf(const TIDevDesc_Type& d) {
    return ruvo::cp1252ToString(d.deviceName);
}

QString hintOf(const TIDevDesc_Type& d) {
    // Tooltip text: the hint prefix followed by the serial number read as Latin-1.
    return rsd_text::kSerialHint + QString::fromLatin1(d.serialNumber);
}

}  // namespace

// ---------------------------------------------------------------- the view

TSldBoxView::TSldBoxView(int kind, QWidget* panel) : QObject(panel), kind_(kind) {
    // The control fills the given panel with a 5-pixel margin; the panel is also the QObject
    // parent, so the view goes with it.
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(5, 5, 5, 5);
    // Only one of tree_ and list_ is created here; Control() and every lookup below tell the mode
    // by which one is set.
    if (kind_ == kSldTreeView) {
        tree_ = new QTreeWidget(panel);
        tree_->setHeaderHidden(true);
        tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);  // read-only
        tree_->setContextMenuPolicy(Qt::CustomContextMenu);
        tree_->setIconSize(QSize(2 * kImageSize, kImageSize));
        tree_->setMouseTracking(true);
    } else {
        list_ = new QListWidget(panel);
        list_->setViewMode(QListView::ListMode);
        list_->setIconSize(QSize(2 * kImageSize, kImageSize));
        list_->setSelectionMode(QAbstractItemView::SingleSelection);
        // List rows can be renamed in place, by the edit key or by a click on the selected row;
        // the tree stays read-only.
        list_->setEditTriggers(QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::SelectedClicked);
        list_->setContextMenuPolicy(Qt::CustomContextMenu);
        list_->setMouseTracking(true);
        // itemChanged fires for code changes to text, data and icon as well as for user edits.
        // filling_ is raised around every such code change, so only a user edit of a device row is
        // reported.
        connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
            const int device = item->data(kDeviceRole).toInt();
            if (!filling_ && device >= 0) emit DeviceRenamed(device, item->text());
        });
    }
    Control()->setObjectName(QStringLiteral("SldViewBox"));
    layout->addWidget(Control());
}

QWidget* TSldBoxView::Control() const {
    return tree_ ? static_cast<QWidget*>(tree_) : static_cast<QWidget*>(list_);
}

QIcon TSldBoxView::Image(int index) {
    // Built once, on the first call, and kept for the rest of the program; QPixmap needs a running
    // GUI application, so the first call must come after it exists.
    static QList<QIcon> images;
    if (images.isEmpty()) {
        struct Look {
            QColor colour;
            const char* letter;
        };
        // Entry n is the image with index n, as stored in the state and image roles; an entry with
        // a transparent colour yields an empty image.
        const Look looks[kSldImageCount] = {
            {Qt::gray, "?"},
            {QColor(0x30, 0x60, 0xC0), "R"},
            {QColor(0x20, 0x90, 0x40), "J"},
            {QColor(0x90, 0x40, 0xA0), "Z"},
            {QColor(0xC0, 0x80, 0x20), "M"},
            {QColor(0xA0, 0x60, 0x20), "F"},
            {QColor(0x40, 0x40, 0x40), "S"},
            {QColor(0xF0, 0xD0, 0x00), "*"},
            {Qt::transparent, ""},
            {QColor(0x70, 0x70, 0x90), "="},
            {Qt::transparent, ""},
            {QColor(0x00, 0x80, 0x00), "\xE2\x9C\x93"},
        };
        for (const Look& look : looks) {
            QPixmap pixmap(kImageSize, kImageSize);
            pixmap.fill(Qt::transparent);
            if (look.colour != Qt::transparent) {
                QPainter painter(&pixmap);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setBrush(look.colour);
                painter.setPen(look.colour.darker());
                // The half-pixel offset puts the antialiased border on whole pixels; the letter is
                // then drawn in white on top.
                painter.drawRoundedRect(QRectF(0.5, 0.5, kImageSize - 1, kImageSize - 1), 3, 3);
                painter.setPen(Qt::white);
                QFont font = painter.font();
                font.setPixelSize(11);
                font.setBold(true);
                painter.setFont(font);
                painter.drawText(pixmap.rect(), Qt::AlignCenter, QString::fromUtf8(look.letter));
            }
            images << QIcon(pixmap);
        }
    }
    // An index outside the table gives a null icon rather than failing.
    return index >= 0 && index < images.size() ? images[index] : QIcon();
}

void TSldBoxView::Fill(const QList<TIDevDesc_Type>& devices) {
    // Raised for the whole rebuild so the setData calls below are not reported as renames.
    filling_ = true;
    // Used for list rows only; tree items take a column argument and are set up inline below.
    auto setUp = [&](auto* item, int device) {
        const TIDevDesc_Type& d = devices[device];
        item->setData(kDeviceRole, device);
        item->setData(kStateRole, int(kSldImageNone));
        item->setData(kImageRole, SldDeviceImageIndex(d));
        item->setData(Qt::ToolTipRole, hintOf(d));
    };
    if (list_) {
        list_->clear();
        for (int i = 0; i < devices.size(); ++i) {
            // Only devices for which SldHasNamesake holds get a row, so list rows and device
            // indices need not line up; every lookup goes by the device role, never by row.
            if (!SldHasNamesake(devices, i)) continue;
            auto* item = new QListWidgetItem(captionOf(devices[i]), list_);
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            setUp(item, i);
        }
    } else {
        tree_->clear();
        // Root and segment nodes carry -1 as device, which CurrentDevice, ShownDevices and the
        // item lookups treat as no device.
        auto node = [](QTreeWidgetItem* parent, const QString& text, int image) {
            auto* item = new QTreeWidgetItem(parent, {text});
            item->setData(0, kDeviceRole, -1);
            item->setIcon(0, composedIcon(kSldImageNone, image));
            return item;
        };
        auto* root = new QTreeWidgetItem(tree_, {rsd_text::kTreeRoot});
        root->setData(0, kDeviceRole, -1);
        root->setIcon(0, composedIcon(kSldImageNone, kSldImageSystem));
        QList<QTreeWidgetItem*> segments{node(root, rsd_text::kLocalSegment, kSldImageSegment)};
        const TSldTreeLayout layout = SldTreeLayout(devices);
        // Remote segments form a chain: the first hangs under the root, each next one under the
        // previous, and segments[k] is remote segment k. With remoteNodes 2, the root holds Local
        // and Remote1, Remote1 holds Remote2, and segments is Local, Remote1, Remote2.
        for (int k = 1; k <= layout.remoteNodes; ++k)
            segments << node(k == 1 ? root : segments.last(),
                             rsd_text::kRemoteSegment + QString::number(k), kSldImageSegment);
        for (int i = 0; i < devices.size(); ++i) {
            // nodeOfDevice[i] indexes segments, so 0 places the device under the local segment.
            auto* item =
                new QTreeWidgetItem(segments[layout.nodeOfDevice[i]], {captionOf(devices[i])});
            // QTreeWidgetItem keeps its data per column.
            item->setData(0, kDeviceRole, i);
            item->setData(0, kStateRole, int(kSldImageNone));
            item->setData(0, kImageRole, SldDeviceImageIndex(devices[i]));
            item->setData(0, Qt::ToolTipRole, hintOf(devices[i]));
        }
        // Every level: device nodes first, then segment nodes, each in its order.
        QList<QTreeWidgetItem*> pending{root};
        // Breadth-first pass: each parent's children are taken out, stably partitioned and put
        // back, then queued so the next level is reordered too.
        while (!pending.isEmpty()) {
            QTreeWidgetItem* parent = pending.takeFirst();
            QList<QTreeWidgetItem*> children = parent->takeChildren();
            std::stable_partition(children.begin(), children.end(), [](QTreeWidgetItem* c) {
                return c->data(0, kDeviceRole).toInt() >= 0;
            });
            parent->addChildren(children);
            pending << children;
        }
        tree_->expandAll();
    }
    filling_ = false;
    // Icons are composed only after every role is set; applyIcon raises filling_ around its own
    // setIcon calls.
    for (int device : ShownDevices()) applyIcon(device);
}

// Linear search by device role, one pass over the rows per lookup; null in tree mode or when the
// device has no row.
QListWidgetItem* TSldBoxView::listItem(int device) const {
    if (!list_) return nullptr;
    for (int r = 0; r < list_->count(); ++r)
        if (list_->item(r)->data(kDeviceRole).toInt() == device) return list_->item(r);
    return nullptr;
}

QTreeWidgetItem* TSldBoxView::treeItem(int device) const {
    if (!tree_) return nullptr;
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        if ((*it)->data(0, kDeviceRole).toInt() == device && device >= 0) return *it;
    return nullptr;
}

// -1 when nothing is current or the current item is a root or segment node.
int TSldBoxView::CurrentDevice() const {
    if (list_) {
        QListWidgetItem* item = list_->currentItem();
        return item ? item->data(kDeviceRole).toInt() : -1;
    }
    QTreeWidgetItem* item = tree_->currentItem();
    return item ? item->data(0, kDeviceRole).toInt() : -1;
}

// False when the device has no item, as with a list row that Fill skipped.
bool TSldBoxView::SetCurrentDevice(int device) {
    if (QListWidgetItem* item = listItem(device)) {
        list_->setCurrentItem(item);
        return true;
    }
    if (QTreeWidgetItem* item = treeItem(device)) {
        tree_->setCurrentItem(item);
        return true;
    }
    return false;
}

QModelIndex TSldBoxView::IndexOf(int device) const {
    if (QListWidgetItem* item = listItem(device)) return list_->indexFromItem(item);
    if (QTreeWidgetItem* item = treeItem(device)) return tree_->indexFromItem(item);
    return QModelIndex();
}

bool TSldBoxView::Shows(int device) const {
    return listItem(device) || treeItem(device);
}

// Devices without an item read as kSldImageNone.
int TSldBoxView::StateOf(int device) const {
    if (QListWidgetItem* item = listItem(device)) return item->data(kStateRole).toInt();
    if (QTreeWidgetItem* item = treeItem(device)) return item->data(0, kStateRole).toInt();
    return kSldImageNone;
}

// Stores the state in the state role and recomposes the icon; filling_ keeps the data change from
// being read as a rename.
void TSldBoxView::SetState(int device, int state) {
    filling_ = true;
    if (QListWidgetItem* item = listItem(device)) item->setData(kStateRole, state);
    if (QTreeWidgetItem* item = treeItem(device)) item->setData(0, kStateRole, state);
    filling_ = false;
    applyIcon(device);
}

// Device indices in row order for the list, and in the tree iterator's order, with parents before
// children and nodes left out, for the tree.
QList<int> TSldBoxView::ShownDevices() const {
    QList<int> shown;
    if (list_) {
        for (int r = 0; r < list_->count(); ++r) shown << list_->item(r)->data(kDeviceRole).toInt();
    } else {
        for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
            const int device = (*it)->data(0, kDeviceRole).toInt();
            if (device >= 0) shown << device;
        }
    }
    return shown;
}

// Puts the descriptor's name and device image on the item; without filling_, setText would emit
// itemChanged and come back as DeviceRenamed.
void TSldBoxView::RefreshDevice(int device, const TIDevDesc_Type& descriptor) {
    filling_ = true;
    if (QListWidgetItem* item = listItem(device)) {
        item->setText(captionOf(descriptor));
        item->setData(kImageRole, SldDeviceImageIndex(descriptor));
    }
    if (QTreeWidgetItem* item = treeItem(device)) {
        item->setText(0, captionOf(descriptor));
        item->setData(0, kImageRole, SldDeviceImageIndex(descriptor));
    }
    filling_ = false;
    applyIcon(device);
}

QString TSldBoxView::CaptionOf(int device) const {
    if (QListWidgetItem* item = listItem(device)) return item->text();
    if (QTreeWidgetItem* item = treeItem(device)) return item->text(0);
    return QString();
}

int TSldBoxView::ImageOf(int device) const {
    if (QListWidgetItem* item = listItem(device)) return item->data(kImageRole).toInt();
    if (QTreeWidgetItem* item = treeItem(device)) return item->data(0, kImageRole).toInt();
    return kSldImageNone;
}

// filling_ ends false whatever it was on entry, which suits Fill, SetState and RefreshDevice,
// since each calls this after clearing it.
void TSldBoxView::applyIcon(int device) {
    filling_ = true;
    if (QListWidgetItem* item = listItem(device))
        item->setIcon(composedIcon(item->data(kStateRole).toInt(), item->data(kImageRole).toInt()));
    if (QTreeWidgetItem* item = treeItem(device))
        item->setIcon(
            0, composedIcon(item->data(0, kStateRole).toInt(), item->data(0, kImageRole).toInt()));
    filling_ = false;
}

// ---------------------------------------------------------------- the dialog

TSldSelDev_Dlg::TSldSelDev_Dlg(QWidget* owner, int viewKind)
    : TSldSelDev_Dlg(owner, viewKind, false) {}

// The link is made first: CreateLinked throws when the system cannot be reached, so construction
// fails before enumerating. As a child of the dialog, the link is freed with the dialog.
TSldSelDev_Dlg::TSldSelDev_Dlg(QWidget* owner, int viewKind, bool viewOnly)
    : QDialog(owner), viewOnly_(viewOnly) {
    setObjectName(QStringLiteral("SldSelDev_Dlg"));
    setModal(true);
    setWindowTitle(viewOnly_ ? rsd_text::kViewDevicesCaption : rsd_text::kSelectDevicesCaption);
    link_ = TTessraComms::CreateLinked(this, RuvoOptions().SerialPort);
    SldEnumerateDevices(devices_);
    // Controls must exist before the view, which lays itself out in panel_, and the view must
    // exist before SelectDefaults, which writes states into it.
    buildControls();
    view_ = new TSldBoxView(viewKind, panel_);
    view_->Fill(devices_);
    SelectDefaults();

    // Signals are wired only for the control the view actually made.
    if (QListWidget* list = view_->List()) {
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { SldSelectExecute(); });
        connect(list, &QListWidget::currentItemChanged, this, [this] { UpdateSelectAction(); });
        connect(list, &QWidget::customContextMenuRequested, this, &TSldSelDev_Dlg::PopupRequested);
    }
    if (QTreeWidget* tree = view_->Tree()) {
        connect(tree, &QTreeWidget::itemDoubleClicked, this, [this] { SldSelectExecute(); });
        connect(tree, &QTreeWidget::currentItemChanged, this, [this] { UpdateSelectAction(); });
        connect(tree, &QWidget::customContextMenuRequested, this, &TSldSelDev_Dlg::PopupRequested);
    }
    connect(view_, &TSldBoxView::DeviceRenamed, this, &TSldSelDev_Dlg::ViewItemRenamed);
    UpdateSelectAction();
    THlpHelp_cls::AssignHelpContexts(this);
}

TSldSelDev_Dlg::~TSldSelDev_Dlg() {
    // Still locating when destroyed: the timer stops and the indication is turned off with mode 0,
    // and guarded keeps any failure inside the destructor. The link, a child, is still open here,
    // because Qt deletes children only after this body.
    if (located_ >= 0) {
        timer_->stop();
        guarded([&] {
            // The device's base address combined with kRsdControlObject is the same target that
            // startLocating and stopLocating address.
            Dev::RsdSelectDev((devices_[located_].address & kRsdBaseMask) | kRsdControlObject, 0);
        });
    }
}

// A view-only dialog: the select action stays disabled and SldSelectExecute does nothing. It has
// owner as its Qt parent.
TSldSelDev_Dlg* TSldSelDev_Dlg::CreateViewOnly(QWidget* owner, int viewKind) {
    return new TSldSelDev_Dlg(owner, viewKind, true);
}

// Swaps in the hook for the remote interface's properties and returns the old one so the caller
// can restore it; an empty hook brings back ZeriShowPreferences.
TSldSelDev_Dlg::TRemoteInterfaceDialog TSldSelDev_Dlg::SetRemoteInterfaceDialog(
    TRemoteInterfaceDialog dialog) {
    TRemoteInterfaceDialog previous = std::move(remoteInterfaceDialog());
    remoteInterfaceDialog() = std::move(dialog);
    return previous;
}

void TSldSelDev_Dlg::buildControls() {
    panel_ = new QFrame(this);
    panel_->setObjectName(QStringLiteral("SldPanel"));
    panel_->setFrameShape(QFrame::StyledPanel);

    select_ = new QAction(rsd_text::kSelect, this);
    select_->setObjectName(QStringLiteral("SldSelect"));
    select_->setToolTip(rsd_text::kSelectHint);
    find_ = new QAction(rsd_text::kFind, this);
    find_->setObjectName(QStringLiteral("SldFind"));
    find_->setToolTip(rsd_text::kFindHint);
    properties_ = new QAction(rsd_text::kProperties, this);
    properties_->setObjectName(QStringLiteral("SldProperties"));
    properties_->setToolTip(rsd_text::kPropertiesHint);
    properties_->setStatusTip(rsd_text::kPropertiesHint);
    connect(select_, &QAction::triggered, this, [this] { SldSelectExecute(); });
    connect(find_, &QAction::triggered, this, [this] { SldFindExecute(); });
    connect(properties_, &QAction::triggered, this, [this] { PropertiesExecute(); });

    // The menu shares the actions, so enabling or renaming an action shows in both the menu and
    // the Select button.
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("SldPopupMenu"));
    popup_->addAction(select_);
    popup_->addAction(find_);
    popup_->addSeparator();
    popup_->addAction(properties_);

    locate_ = new QPushButton(rsd_text::kLocateDevice, this);
    locate_->setObjectName(QStringLiteral("LocateBtn"));
    // Checkable: pressing it starts locating and releasing it stops locating, through
    // LocateToggled.
    locate_->setCheckable(true);
    locate_->setToolTip(rsd_text::kFindHint);
    selectButton_ = new QPushButton(rsd_text::kSelect, this);
    selectButton_->setObjectName(QStringLiteral("SelectBtn"));
    selectButton_->setToolTip(rsd_text::kSelectHint);
    default_ = new QPushButton(rsd_text::kDefault, this);
    default_->setObjectName(QStringLiteral("DefaultBtn"));
    ok_ = new QPushButton(rsd_text::kOk, this);
    ok_->setObjectName(QStringLiteral("OKBtn"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(rsd_text::kCancel, this);
    cancel_->setObjectName(QStringLiteral("CancelBtn"));
    help_ = new QPushButton(rsd_text::kHelp, this);
    help_->setObjectName(QStringLiteral("HelpBtn"));
    connect(locate_, &QPushButton::toggled, this, &TSldSelDev_Dlg::LocateToggled);
    connect(selectButton_, &QPushButton::clicked, select_, &QAction::trigger);
    // The button follows the action's text at all times, but its enabled state only while not
    // locating; during locating, disabledForLocating_ governs it.
    connect(select_, &QAction::changed, this, [this] {
        selectButton_->setText(select_->text());
        if (locate_ && !locate_->isChecked()) selectButton_->setEnabled(select_->isEnabled());
    });
    // Default re-applies SldSelectDefaults and discards the user's marks.
    connect(default_, &QPushButton::clicked, this, [this] { SelectDefaults(); });
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(help_, &QPushButton::clicked, this, [this] { THlpHelp_cls::HandleHelpKey(help_, 1); });

    // Drives the blink while locating: one tick per 1000 ms, started by startLocating and stopped
    // by stopLocating.
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(kLocateInterval);
    connect(timer_, &QTimer::timeout, this, &TSldSelDev_Dlg::Timer1Timer);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {locate_, selectButton_, default_}) buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {ok_, cancel_, help_}) buttons->addWidget(b);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(panel_, 1);
    layout->addLayout(buttons);
    resize(420, 300);
}

void TSldSelDev_Dlg::done(int result) {
    // Unchecking emits toggled(false) and so runs stopLocating, turning the device indication off
    // before the dialog closes by any path, such as Escape.
    if (locate_->isChecked()) locate_->setChecked(false);
    QDialog::done(result);
}

void TSldSelDev_Dlg::SelectDefaults() {
    // Overwrites every descriptor's selected flag, then shows it for the devices that have an
    // item; a device without an item keeps its flag but gets no state image.
    SldSelectDefaults(devices_);
    for (int device : view_->ShownDevices())
        view_->SetState(device, devices_[device].selected ? kSldImageSelected : kSldImageNone);
    UpdateSelectAction();
}

void TSldSelDev_Dlg::setStateOfDevice(int device, int state) {
    // In list mode, any state other than none first clears every shown device's state and selected
    // flag. For example, with device 2 selected, selecting device 5 returns device 2 to no state
    // and false. The tree allows many marks.
    if (view_->Kind() == kSldListView && state != kSldImageNone) {
        // At most one device of the list is chosen or being located.
        for (int other : view_->ShownDevices()) {
            view_->SetState(other, kSldImageNone);
            devices_[other].selected = false;
        }
    }
    view_->SetState(device, state);
}

void TSldSelDev_Dlg::SldSelectExecute() {
    // No marking in view-only mode or while a device is being located.
    if (viewOnly_ || located_ >= 0) return;
    const int device = view_->CurrentDevice();
    // Node items and the remote interface cannot be marked.
    if (device < 0 || devices_[device].deviceType == kSldRemoteInterface) return;
    const int state =
        view_->StateOf(device) != kSldImageNone ? int(kSldImageNone) : int(kSldImageSelected);
    setStateOfDevice(device, state);
    // Set after setStateOfDevice, which in list mode has just cleared every flag, this one
    // included.
    devices_[device].selected = state == kSldImageSelected;
    UpdateSelectAction();
}

void TSldSelDev_Dlg::UpdateSelectAction() {
    // With no view yet there is no current device, so the text reads Select.
    const int device = view_ ? view_->CurrentDevice() : -1;
    select_->setText(device >= 0 && view_->StateOf(device) != kSldImageNone ? rsd_text::kDeselect
                                                                            : rsd_text::kSelect);
    // Enabled whenever the dialog is not view-only, whatever the current item; SldSelectExecute
    // rejects nodes and the remote interface itself.
    select_->setEnabled(!viewOnly_);
}

void TSldSelDev_Dlg::SldFindExecute() {
    // Find in the menu only flips the button, so the menu and the button share one path through
    // LocateToggled.
    locate_->toggle();
}

void TSldSelDev_Dlg::LocateToggled(bool down) {
    if (down) {
        startLocating();
    } else {
        stopLocating();
    }
}

void TSldSelDev_Dlg::startLocating() {
    const int device = view_->CurrentDevice();
    // Unchecks the button with its signals blocked, so stopLocating does not run for a locate that
    // never began.
    auto release = [this] {
        QSignalBlocker blocker(locate_);
        locate_->setChecked(false);
    };
    if (device < 0) {
        release();
        return;
    }
    const quint32 control = (devices_[device].address & kRsdBaseMask) | kRsdControlObject;
    // Asks the device to enter its locate indication; on failure the message is shown and the
    // button is released.
    if (!guarded([&] { Dev::RsdSelectDev(control, kSelectDevMode); })) {
        release();
        return;
    }
    // located_ is set only after the device accepted the request; the timer, marking, properties
    // and the menu all test it.
    located_ = device;
    setStateOfDevice(device, kSldImageLocating);
    disabledForLocating_.clear();
    // Disables the view and the listed buttons, recording only those that were enabled, so
    // stopLocating re-enables exactly them. The Locate button stays usable to end locating.
    for (QWidget* w : {view_->Control(), static_cast<QWidget*>(selectButton_),
                       static_cast<QWidget*>(default_), static_cast<QWidget*>(ok_),
                       static_cast<QWidget*>(cancel_), static_cast<QWidget*>(help_)}) {
        if (w->isEnabled()) {
            w->setEnabled(false);
            disabledForLocating_ << w;
        }
    }
    select_->setEnabled(false);
    properties_->setEnabled(false);
    timer_->start();
}

void TSldSelDev_Dlg::Timer1Timer() {
    if (located_ < 0) return;
    TIDevDesc_Type& d = devices_[located_];
    // Each tick swaps between the locating image and none, so the item blinks with a full cycle of
    // two intervals.
    view_->SetState(located_, view_->StateOf(located_) == kSldImageLocating
                                  ? int(kSldImageNone)
                                  : int(kSldImageLocating));
    // A device being located counts as not selected.
    d.selected = false;
    // Junction boxes blink on screen only; no LED call is made for them.
    if (d.deviceType == kSldJunctionBox) return;
    // A failed LED call releases the button, which stops locating through LocateToggled.
    if (!guarded([&] { Dev::RsdDeviceLed(d.address); })) locate_->setChecked(false);
}

void TSldSelDev_Dlg::stopLocating() {
    // The timer stops first, and located_ is cleared before the device call, so no tick and no
    // located-only check acts on the device while it is being released.
    timer_->stop();
    if (located_ < 0) return;
    const int device = located_;
    located_ = -1;
    const quint32 control = (devices_[device].address & kRsdBaseMask) | kRsdControlObject;
    // A failure to end the indication is shown, but the view and the buttons are restored
    // regardless.
    guarded([&] { Dev::RsdSelectDev(control, 0); });
    // The device ends with no state, so a mark it had before locating is not restored.
    view_->SetState(device, kSldImageNone);
    for (QWidget* w : disabledForLocating_) w->setEnabled(true);
    disabledForLocating_.clear();
    properties_->setEnabled(true);
    UpdateSelectAction();
}

void TSldSelDev_Dlg::PropertiesExecute() {
    const int device = view_->CurrentDevice();
    // Nothing happens for node items or while locating.
    if (device < 0 || located_ >= 0) return;
    TIDevDesc_Type& d = devices_[device];
    if (d.deviceType == kSldRemoteInterface) {
        const auto& open = remoteInterfaceDialog();
        guarded([&] {
            // The remote interface opens through the stored hook, or through ZeriShowPreferences
            // when none is set; failures are shown.
            if (open)
                open(this, d);
            else
                ZeriShowPreferences(this, d);
        });
    } else {
        std::unique_ptr<TSlDevPropertiesDlg> dialog;
        // The wait cursor covers only building the dialog and is restored before the modal run.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        dialog = std::make_unique<TSlDevPropertiesDlg>(this, d);
        QApplication::restoreOverrideCursor();
        RsdShowModal(*dialog);
    }
    // Refreshed after either path, because the name or the image may have changed.
    view_->RefreshDevice(device, d);
}

void TSldSelDev_Dlg::ViewItemRenamed(int device, const QString& text) {
    // renaming_ keeps a second rename from starting while one is still writing the name or showing
    // an error; indices outside devices_ are ignored.
    if (renaming_ || device < 0 || device >= devices_.size()) return;
    renaming_ = true;
    TIDevDesc_Type& d = devices_[device];
    const QByteArray name = ruvo::stringToCp1252(text);
    // A failure leaves the stored name unchanged; success stores the name that SldSetDeviceName
    // returns.
    if (name != d.deviceName) guarded([&] { d.deviceName = SldSetDeviceName(d.address, name); });
    // Always refreshed, so the row shows the stored name: the old one after a failure, the
    // returned one after success.
    view_->RefreshDevice(device, d);
    renaming_ = false;
}

void TSldSelDev_Dlg::PopupRequested(const QPoint& position) {
    if (located_ >= 0) return;
    // In the tree there is no menu on the root or a segment node; the list opens it even with
    // nothing current.
    if (view_->Kind() == kSldTreeView && view_->CurrentDevice() < 0) return;
    // Scroll areas report the position in viewport coordinates, so it is mapped to the screen
    // through the viewport.
    QAbstractScrollArea* area = qobject_cast<QAbstractScrollArea*>(view_->Control());
    popup_->popup(area ? area->viewport()->mapToGlobal(position) : mapToGlobal(position));
}

int SldSelectDevices(QWidget* owner, int viewKind, QList<TIDevDesc_Type>& devices) {
    TSldSelDev_Dlg dialog(owner, viewKind);
    // OK maps to mrOk, and any other ending maps to mrCancel.
    const int result = RsdShowModal(dialog) == QDialog::Accepted ? int(mrOk) : int(mrCancel);
    // devices is replaced by the dialog's descriptors in both cases, so names already written and
    // the selected flags come back even after Cancel.
    devices.clear();
    for (const TIDevDesc_Type& d : dialog.Devices()) devices << TIDevDesc_Type(d);
    return result;
}
