// The main window's View, Window and Tools commands: the View commands that open each
// list window once, the arrangements of the Window menu and its list of the open windows,
// and the firmware upgrade with its recent files.
#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include "editors/ui/reopen_file.h"
#include "editors/ui/window_history.h"
#include "profile/prompts.h"
#include "profile/settings.h"
#include "shell/main_window.h"
#include "shell/shell_strings.h"

namespace {

// The opener is held in one static for all main windows and is empty until
// SetFirmwareUpgradeDialog sets it. While it is empty, the upgrade command and its recent entries
// are disabled and FirmwareUpgrade returns at once.
std::function<void()>& firmwareDialog() {
    static std::function<void()> open;
    return open;
}

}  // namespace

// ---------------------------------------------------------------- View

void TQuorvMain_Form::SetFirmwareUpgradeDialog(std::function<void()> openDialog) {
    firmwareDialog() = std::move(openDialog);
}

void TQuorvMain_Form::UpdateViewCommands() {
    // A view action is enabled only when the editor factory gives a callable for its kind. Slots
    // with no action are skipped.
    for (int k = 0; k < kRuvoEditorKindCount; ++k)
        if (QAction* view = viewActions_[static_cast<size_t>(k)])
            view->setEnabled(static_cast<bool>(RuvoEditorFactory(static_cast<TRuvoEditorKind>(k))));
    const bool firmware = static_cast<bool>(firmwareDialog());
    if (QAction* upgrade = ActionNamed(QStringLiteral("FirmwareUpgrade_Action")))
        upgrade->setEnabled(firmware);
    if (firmwareRecent_)
        for (QAction* entry : firmwareRecent_->Entries()) entry->setEnabled(firmware);
}

bool TQuorvMain_Form::networkViewCheck() {
    // Without an open networks editor, nothing blocks another view. When it is open, its
    // CheckBeforeViewCommand decides.
    TRuvoEditorForm* networks = editors_[ekNetworks];
    return !networks || networks->CheckBeforeViewCommand();
}

void TQuorvMain_Form::ViewCommand(TRuvoEditorKind kind) {
    // The networks editor's check gates opening every other list window, but not opening the
    // networks window itself.
    if (kind != ekNetworks && !networkViewCheck()) return;
    ShowEditor(kind);
}

// ---------------------------------------------------------------- Window

void TQuorvMain_Form::ArrangeWindows(const QString& caption) {
    // The captions must match those passed by the three commands below. For a tile with seven or
    // more browser entries, the networks window is minimized first, so the tiling treats it as an
    // icon. The arrangement is saved only when the option to load the last profile is on, and
    // exactly one of the three flags is then true.
    const bool cascade = caption == QLatin1String("&Cascade");
    TRuvoEditorForm* networks = editors_[ekNetworks];
    if (networks && browser_ && browser_->Count() >= 7 && !cascade)
        if (QWidget* sub = networks->parentWidget()) sub->showMinimized();
    TRuvoOptions& o = RuvoOptions();
    if (o.LoadLastProfileOnStartup) {
        o.OptTileHoriz_b = caption == QLatin1String("Tile &Horizontally");
        o.OptTileVert_b = caption == QLatin1String("Tile &Vertically");
        o.OptTileCascade_b = cascade;
    }
}

void TQuorvMain_Form::CascadeWindows() {
    ArrangeWindows(QStringLiteral("&Cascade"));
    cascadeWindows();
}

void TQuorvMain_Form::TileHorizontally() {
    ArrangeWindows(QStringLiteral("Tile &Horizontally"));
    tileWindows(Qt::Horizontal);
}

void TQuorvMain_Form::TileVertically() {
    ArrangeWindows(QStringLiteral("Tile &Vertically"));
    tileWindows(Qt::Vertical);
}

// The visible, non-minimized windows are taken in creation order, with the active one moved to the
// front. When icons exist alongside them, the icons are lined up first and the area ends just
// above the highest icon; for example, a bottom of 599 with the top icon at 570 gives a bottom of
// 569.
QList<QMdiSubWindow*> TQuorvMain_Form::windowsToArrange(QRect& area) {
    QList<QMdiSubWindow*> windows;
    bool icons = false;
    for (QMdiSubWindow* sub : workspace_->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isVisible()) continue;
        if (sub->isMinimized()) {
            icons = true;
            continue;
        }
        windows << sub;
    }
    if (QMdiSubWindow* active = workspace_->activeSubWindow(); windows.contains(active))
        windows.move(windows.indexOf(active), 0);
    area = workspace_->viewport()->rect();
    if (icons && !windows.isEmpty()) {
        ArrangeIcons();
        int top = area.bottom();
        for (QMdiSubWindow* sub : workspace_->subWindowList())
            if (sub->isVisible() && sub->isMinimized()) top = std::min(top, sub->geometry().top());
        area.setBottom(top - 1);
    }
    return windows;
}

void TQuorvMain_Form::tileWindows(Qt::Orientation orientation) {
    QRect area;
    const QList<QMdiSubWindow*> windows = windowsToArrange(area);
    const int n = static_cast<int>(windows.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* sub = windows[i];
        if (sub->isMaximized()) sub->showNormal();
        QRect r;
        if (orientation == Qt::Horizontal) {
            // One above the other, each as wide as the workspace.
            const int top = area.top() + area.height() * i / n;
            const int bottom = area.top() + area.height() * (i + 1) / n;
            r = QRect(area.left(), top, area.width(), bottom - top);
        } else {
            // Side by side, each as high as the workspace.
            const int left = area.left() + area.width() * i / n;
            const int right = area.left() + area.width() * (i + 1) / n;
            r = QRect(left, area.top(), right - left, area.height());
        }
        sub->setGeometry(r);
    }
}

void TQuorvMain_Form::cascadeWindows() {
    QRect area;
    QList<QMdiSubWindow*> windows = windowsToArrange(area);
    if (windows.isEmpty()) return;
    // The active window, first after windowsToArrange, is moved to the end. It is then raised last
    // and made active, so it lies on top.
    windows.move(0, windows.size() - 1);
    QStyleOptionTitleBar title;
    title.initFrom(windows.first());
    // Each step is one title bar height, at least 8 pixels.
    const int step = std::max(8, windows.first()->style()->pixelMetric(QStyle::PM_TitleBarHeight,
                                                                       &title, windows.first()));
    // At most a third of the workspace's height goes to the steps; more windows start
    // again at the top left corner.
    const int n = static_cast<int>(windows.size());
    // Example: area 800×600, step 24, 12 windows. The step limit is 600/3/24 = 8, so steps =
    // min(11, 8) = 8 and each window is 608×408. Windows 0 to 8 are offset 0 to 192, and windows 9
    // to 11 start again at 0, 24 and 48.
    const int steps = std::min(n - 1, area.height() / 3 / step);
    const QSize size(std::max(1, area.width() - steps * step),
                     std::max(1, area.height() - steps * step));
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* sub = windows[i];
        if (sub->isMaximized()) sub->showNormal();
        const int offset = (i % (steps + 1)) * step;
        sub->setGeometry(QRect(area.topLeft() + QPoint(offset, offset), size));
        sub->raise();
    }
    workspace_->setActiveSubWindow(windows.last());
}

void TQuorvMain_Form::ArrangeIcons() {
    const QRect area = workspace_->viewport()->rect();
    // Icons fill rows from the bottom left, left to right. A window that would pass the right edge
    // starts a new row above the tallest icon of the last row. The first icon of a row is placed
    // even if it is wider than the area. For example, at width 400 with icons 160 wide, the third
    // icon wraps because 320 + 160 > 400.
    int x = area.left();
    int bottom = area.bottom() + 1;
    int rowHeight = 0;
    for (QMdiSubWindow* sub : workspace_->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isVisible() || !sub->isMinimized()) continue;
        const QSize size = sub->size();
        if (x > area.left() && x + size.width() > area.right() + 1) {
            bottom -= rowHeight;
            x = area.left();
            rowHeight = 0;
        }
        sub->move(x, bottom - size.height());
        x += size.width();
        rowHeight = std::max(rowHeight, size.height());
    }
}

void TQuorvMain_Form::rebuildWindowList() {
    if (!windowMenu_) return;
    // The old entries are removed from the menu and deleted later, so no new entry piles onto the
    // old ones.
    for (QAction* entry : std::as_const(windowEntries_)) {
        windowMenu_->removeAction(entry);
        entry->deleteLater();
    }
    windowEntries_.clear();
    QMdiSubWindow* active = workspace_->activeSubWindow();
    int n = 0;
    for (QMdiSubWindow* sub : workspace_->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->widget()) continue;
        ++n;
        // Ampersands in a title are doubled so they show as text. Only entries 1 to 9 get a
        // keyboard mnemonic.
        const QString title =
            sub->widget()->windowTitle().replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* entry = new QAction(n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(title)
                                         : QStringLiteral("%1 %2").arg(n).arg(title),
                                  windowMenu_);
        entry->setCheckable(true);
        entry->setChecked(sub == active);
        // The window is held by a QPointer, so an entry for a window closed since the list was
        // built does nothing.
        connect(entry, &QAction::triggered, this, [this, window = QPointer<QMdiSubWindow>(sub)] {
            if (!window) return;
            if (window->isMinimized()) window->showNormal();
            workspace_->setActiveSubWindow(window);
        });
        windowMenu_->addAction(entry);
        windowEntries_ << entry;
    }
}

// ---------------------------------------------------------------- Tools

void TQuorvMain_Form::FirmwareUpgrade(const QString& fileName) {
    // With no opener set, the call does nothing, not even the port check. A given file is used
    // only if the path exists. Otherwise the dialog opens in the last image's folder or in Image
    // under the data folder, and Cancel ends the call.
    if (!firmwareDialog()) return;
    if (!checkSerialPort()) return;
    TRuvoOptions& o = RuvoOptions();
    if (!fileName.isEmpty() && QFileInfo::exists(fileName)) {
        o.CurrentImageFile = fileName;
    } else {
        const QString folder = o.CurrentImageFile.isEmpty()
                                   ? OptGetDataDir() + QStringLiteral("/Image")
                                   : QFileInfo(o.CurrentImageFile).absolutePath();
        const QString chosen = RuvoPrompts().openFileName(shell_text::kSelectFirmwareFile,
                                                          shell_text::kFirmwareFilter, folder);
        if (chosen.isEmpty()) return;
        o.CurrentImageFile = chosen;
    }
    firmwareDialog()();
    if (firmwareRecent_) {
        firmwareRecent_->Add(o.CurrentImageFile);
        // Refreshing the commands after adding sets the new recent entry's enabled state like the
        // others.
        UpdateViewCommands();
    }
}
