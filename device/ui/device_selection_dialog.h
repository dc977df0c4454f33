#pragma once
// The bus device dialog: shows the devices of the radio system as a list or a tree, lets
// the user choose the devices of an operation, find a device by blinking its lamp, rename
// it and open its properties. The programming engine opens it in its list view when
// several devices fit one profile slot, the Program/Load/Compare dialog's "Advanced..." in
// its tree view, and the main window's system view as the view-only variant. The dialog
// holds its own link to the radio system for as long as it exists.

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QModelIndex>
#include <functional>

#include "device/device_access.h"

class QAction;
class QFrame;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TTessraComms;

// View kinds.
enum TSldViewKind : int { kSldListView = 0, kSldTreeView = 1 };

// The devices shown as a list (only devices whose product name occurs more than once) or
// as a tree of bus segments. Each device item shows the device image and, before it, its
// state image (selected, being located, or none). Owned by the dialog.
class TSldBoxView : public QObject {
    Q_OBJECT
  public:
    TSldBoxView(int kind, QWidget* panel);
    int Kind() const { return kind_; }
    // The visual control, named "SldViewBox": a QListWidget or a QTreeWidget.
    QWidget* Control() const;
    QListWidget* List() const { return list_; }
    QTreeWidget* Tree() const { return tree_; }

    // Shows the devices; items carry their index in the list.
    void Fill(const QList<TIDevDesc_Type>& devices);
    // The device of the current item; -1 when no device item is current.
    int CurrentDevice() const;
    // Makes the device's item current; false when the device is not shown.
    bool SetCurrentDevice(int device);
    bool Shows(int device) const;
    // The model index of the device's item; invalid when it is not shown.
    QModelIndex IndexOf(int device) const;
    // The state image of the device's item (kSldImageNone when it has none or is not shown).
    int StateOf(int device) const;
    // Sets the state image of the device's item only.
    void SetState(int device, int state);
    // The devices shown, in item order.
    QList<int> ShownDevices() const;
    // Caption and image again from the descriptor.
    void RefreshDevice(int device, const TIDevDesc_Type& descriptor);
    QString CaptionOf(int device) const;
    int ImageOf(int device) const;

    // The image list: device images 0 to 5, 6 the system, 7 being located, 9 a bus
    // segment, 11 selected.
    static QIcon Image(int index);

  signals:
    // The user edited a device's caption in place (list view).
    void DeviceRenamed(int device, const QString& text);

  private:
    QListWidgetItem* listItem(int device) const;
    QTreeWidgetItem* treeItem(int device) const;
    void applyIcon(int device);

    int kind_;
    bool filling_ = false;
    QListWidget* list_ = nullptr;
    QTreeWidget* tree_ = nullptr;
};

class TSldSelDev_Dlg : public QDialog {
    Q_OBJECT
  public:
    // Opens the link on the configured serial port (a failure raises "Could not
    // communicate with Tessra system"), lists the devices on the bus (library failures
    // raise) and shows them in the view kind with the default selection.
    TSldSelDev_Dlg(QWidget* owner, int viewKind);
    ~TSldSelDev_Dlg() override;
    // The variant of the system view: "PXB Devices", selecting disabled for good.
    static TSldSelDev_Dlg* CreateViewOnly(QWidget* owner, int viewKind);

    const QList<TIDevDesc_Type>& Devices() const { return devices_; }
    TSldBoxView* View() const { return view_; }
    bool ViewOnly() const { return viewOnly_; }
    TTessraComms* Link() const { return link_; }

    QAction* SldSelect() const { return select_; }
    QAction* SldFind() const { return find_; }
    QAction* SldProperties() const { return properties_; }
    QPushButton* LocateButton() const { return locate_; }
    QPushButton* SelectButton() const { return selectButton_; }
    QPushButton* DefaultButton() const { return default_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* HelpButton() const { return help_; }
    QMenu* PopupMenu() const { return popup_; }
    QTimer* Timer1() const { return timer_; }

    // Clears every selected flag, selects the default devices and shows their state.
    void SelectDefaults();

    // Closing, whichever way, first ends a running locate.
    void done(int result) override;

    // "Properties..." of a device of type 3 opens the remote-interface preferences
    // (TZERIPrefDlg); a test may install another handler in their place (an empty one
    // restores the preferences).
    using TRemoteInterfaceDialog = std::function<void(QWidget* owner, TIDevDesc_Type& device)>;
    static TRemoteInterfaceDialog SetRemoteInterfaceDialog(TRemoteInterfaceDialog dialog);

  private:
    TSldSelDev_Dlg(QWidget* owner, int viewKind, bool viewOnly);
    void buildControls();
    void SldSelectExecute();
    void SldFindExecute();
    void LocateToggled(bool down);
    void startLocating();
    void stopLocating();
    void Timer1Timer();
    void PropertiesExecute();
    void ViewItemRenamed(int device, const QString& text);
    void PopupRequested(const QPoint& position);
    void UpdateSelectAction();
    void setStateOfDevice(int device, int state);

    QList<TIDevDesc_Type> devices_;
    TTessraComms* link_ = nullptr;
    TSldBoxView* view_ = nullptr;
    bool viewOnly_ = false;
    int located_ = -1;
    bool lampOn_ = false;
    QList<QWidget*> disabledForLocating_;
    bool renaming_ = false;

    QFrame* panel_ = nullptr;
    QAction* select_ = nullptr;
    QAction* find_ = nullptr;
    QAction* properties_ = nullptr;
    QPushButton* locate_ = nullptr;
    QPushButton* selectButton_ = nullptr;
    QPushButton* default_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* help_ = nullptr;
    QMenu* popup_ = nullptr;
    QTimer* timer_ = nullptr;
};

// Shows the selection dialog in the view kind; afterwards the caller's list holds a copy of
// every device of the dialog with its selected flag. Returns mrOk or mrCancel. Failures to
// open the link or list the devices raise before the dialog is shown.
int SldSelectDevices(QWidget* owner, int viewKind, QList<TIDevDesc_Type>& devices);
