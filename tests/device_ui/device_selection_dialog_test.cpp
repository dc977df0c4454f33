// The bus device dialog, driven offscreen as a user would against a simulated split-site
// system: the tree and list views, selecting, locating, renaming, properties and the
// view-only variant.
#include "device/ui/device_selection_dialog.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

#include "../device/sim_fixture.h"
#include "device/device_discovery.h"
#include "device/ui/device_properties_dialog.h"
#include "device_ui_support.h"
#include "profile/errors.h"
#include "profile/help_contexts.h"
#include "profile/settings.h"

namespace {

// Each test starts from the split-site system with default options and serial port 0; the helpers
// drive the dialog through its view's own widgets, so clicks and keys reach it as a user's would.
class SelectionDialogTest : public SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        DeviceUiApp();
        OptSetDefaults();
        // Set after OptSetDefaults, which would reset it; NoLinkNoDialog changes it to 1 to get no
        // link at all.
        RuvoOptions().SerialPort = 0;
        // Tests that need another system, such as TheDefaultSystemGivesAnEmptyList, load theirs
        // over this one.
        load(QStringLiteral("split_site.json"));
    }
    void TearDown() override {
        // The hook is set through a static call on the dialog class, and
        // TheRemoteInterfaceOpensItsOwnPreferences gives it a lambda capturing that test's locals
        // by reference, so it is emptied before the next test runs.
        TSldSelDev_Dlg::SetRemoteInterfaceDialog({});
        // Options are reset again so a changed SerialPort does not carry into the next test.
        OptSetDefaults();
        SimTest::TearDown();
    }
    std::unique_ptr<TSldSelDev_Dlg> open(int kind) {
        auto dialog = std::make_unique<TSldSelDev_Dlg>(nullptr, kind);
        dialog->show();
        // EXPECT rather than ASSERT, since gtest's ASSERT macros work only in functions returning
        // void; the clicks at visual-rect centres need the window exposed first.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    // The tree as text: each node's caption, a state mark (+ selected, * locating) and
    // its children in brackets.
    static QString describe(QTreeWidgetItem* item, TSldBoxView* view) {
        QString text = item->text(0);
        // Items without a device, the root and the segments, carry a negative index and get no
        // mark: in the expected tree "Local PXB Segment" is unmarked while its first two children
        // have "+".
        const int device = item->data(0, Qt::UserRole).toInt();
        if (device >= 0 && view->StateOf(device) == kSldImageSelected) text += QLatin1Char('+');
        if (device >= 0 && view->StateOf(device) == kSldImageLocating) text += QLatin1Char('*');
        // Recursion gives nested brackets, e.g. "Remote PXB Segment 2[Control Point,Control Point
        // 2]" inside its parent's list.
        if (item->childCount()) {
            QStringList children;
            for (int i = 0; i < item->childCount(); ++i) children << describe(item->child(i), view);
            text += QLatin1Char('[') + children.join(QLatin1Char(',')) + QLatin1Char(']');
        }
        return text;
    }
    static QString describe(TSldSelDev_Dlg& dialog) {
        // Only top-level item 0 is described; the split-site tree has the single root "Ruvo".
        return describe(dialog.View()->Tree()->topLevelItem(0), dialog.View());
    }
    // The user clicks the device's item (double: double-clicks it).
    static void click(TSldSelDev_Dlg& dialog, int device, bool twice = false) {
        TSldBoxView* view = dialog.View();
        QAbstractItemView* control = qobject_cast<QAbstractItemView*>(view->Control());
        const QModelIndex index = view->IndexOf(device);
        ASSERT_TRUE(index.isValid());
        // An item outside the visible part has a visual rect outside the viewport, and a click
        // there would not reach it.
        control->scrollTo(index);
        const QPoint at = control->visualRect(index).center();
        // A double-click is a click followed by the double-click event.
        QTest::mouseClick(control->viewport(), Qt::LeftButton, {}, at);
        if (twice) QTest::mouseDClick(control->viewport(), Qt::LeftButton, {}, at);
        // Checked after every click, so a missed click fails here and not later as an action on
        // the wrong device.
        EXPECT_EQ(view->CurrentDevice(), device);
    }
    // Indices of the flagged devices in ascending order, the form every expectation below uses.
    static QList<int> selected(const QList<TIDevDesc_Type>& devices) {
        QList<int> list;
        for (int i = 0; i < devices.size(); ++i)
            if (devices[i].selected) list << i;
        return list;
    }
    ScriptedPrompts prompts;
};

TEST_F(SelectionDialogTest, TheTreeShowsTheSegments) {
    auto dialog = open(kSldTreeView);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select  PXB devices"));
    // The dialog and its locate button share help context 502.
    EXPECT_EQ(THlpHelp_cls::HelpContext(dialog.get()), 502);
    EXPECT_EQ(THlpHelp_cls::HelpContext(dialog->LocateButton()), 502);
    QTreeWidget* tree = dialog->View()->Tree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->objectName(), QStringLiteral("SldViewBox"));
    EXPECT_EQ(tree->parentWidget()->objectName(), QStringLiteral("SldPanel"));
    // Devices 0 and 1 start selected, the defaults; children appear in tree order under their
    // segment.
    EXPECT_EQ(describe(*dialog),
              QStringLiteral(
                  "Ruvo[Local PXB Segment[JB Unit+,RF Unit+,Modem Adaptor,Fax i/f Adaptor,ZERI],"
                  "Remote PXB Segment 1[RF Unit,JB Unit,"
                  "Remote PXB Segment 2[Control Point,Control Point 2]]]"));
    // Every node with children starts expanded, so no device is hidden in the first view.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->childCount()) {
            EXPECT_TRUE((*it)->isExpanded()) << (*it)->text(0).toStdString();
        }
    }
    // The tree allows no in-place editing; renaming is exercised in the list view and through
    // Properties.
    EXPECT_EQ(tree->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Images and hints.
    EXPECT_EQ(dialog->View()->ImageOf(4), kSldImageModemAdaptor);
    EXPECT_EQ(dialog->View()->ImageOf(6), kSldImageRemoteInterface);
    // The first device leaf's hint gives its serial number; the root node has none.
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->child(0)->toolTip(0),
              QStringLiteral("Device serial number is 02-0001-0203-0405-06"));
    EXPECT_TRUE(tree->topLevelItem(0)->toolTip(0).isEmpty());
    // Nine entries, device 6 among them, though the list view leaves it out.
    EXPECT_EQ(dialog->Devices().size(), 9);
}

TEST_F(SelectionDialogTest, SelectingInTheTree) {
    auto dialog = open(kSldTreeView);
    click(*dialog, 2);
    EXPECT_EQ(dialog->SelectButton()->text(), QStringLiteral("Select"));
    // Device 2 is added to the defaults: the tree keeps several devices selected at once, unlike
    // the list.
    QTest::mouseClick(dialog->SelectButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->View()->StateOf(2), kSldImageSelected);
    EXPECT_EQ(dialog->SelectButton()->text(), QStringLiteral("Deselect"));
    EXPECT_EQ(selected(dialog->Devices()), (QList<int>{0, 1, 2}));
    // With 0, 1 and 2 selected the duplicate check is true; with device 1 alone, in the list test,
    // it is false.
    EXPECT_TRUE(SldHasDuplicateSelection(dialog->Devices()));
    // A double-click toggles too.
    click(*dialog, 2, true);
    EXPECT_EQ(dialog->View()->StateOf(2), kSldImageNone);
    EXPECT_EQ(selected(dialog->Devices()), (QList<int>{0, 1}));
    // The remote interface is never selected; neither are the nodes.
    click(*dialog, 6);
    dialog->SldSelect()->trigger();
    EXPECT_EQ(dialog->View()->StateOf(6), kSldImageNone);
    EXPECT_FALSE(dialog->Devices()[6].selected);
    // The root is made current directly, because click() needs a device index and the root has
    // none.
    dialog->View()->Tree()->setCurrentItem(dialog->View()->Tree()->topLevelItem(0));
    dialog->SldSelect()->trigger();
    EXPECT_EQ(selected(dialog->Devices()), (QList<int>{0, 1}));
    // "Default" goes back to the default devices.
    click(*dialog, 3);
    dialog->SldSelect()->trigger();
    click(*dialog, 0);
    dialog->SldSelect()->trigger();
    // Trace: 3 toggles on and 0 toggles off, so {0,1} becomes {1,3}; Default restores {0,1} and
    // the view's marks as well as the flags.
    EXPECT_EQ(selected(dialog->Devices()), (QList<int>{1, 3}));
    QTest::mouseClick(dialog->DefaultButton(), Qt::LeftButton);
    EXPECT_EQ(selected(dialog->Devices()), (QList<int>{0, 1}));
    EXPECT_EQ(dialog->View()->StateOf(3), kSldImageNone);
    EXPECT_EQ(dialog->View()->StateOf(0), kSldImageSelected);
}

TEST_F(SelectionDialogTest, TheListShowsOnlyDevicesOfTheSameProduct) {
    auto dialog = open(kSldListView);
    QListWidget* list = dialog->View()->List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->objectName(), QStringLiteral("SldViewBox"));
    QStringList captions;
    for (int r = 0; r < list->count(); ++r) captions << list->item(r)->text();
    // Eight captions for nine devices: index 6 is missing and nothing shows which segment a unit
    // is on.
    EXPECT_EQ(captions, (QStringList{"JB Unit", "RF Unit", "RF Unit", "JB Unit", "Modem Adaptor",
                                     "Fax i/f Adaptor", "Control Point", "Control Point 2"}));
    EXPECT_FALSE(dialog->View()->Shows(6));
    // The defaults are marked here too before any click.
    EXPECT_EQ(dialog->View()->StateOf(0), kSldImageSelected);
    EXPECT_EQ(dialog->View()->StateOf(1), kSldImageSelected);

    // At most one device of the list is selected at a time.
    click(*dialog, 2);
    QTest::mouseClick(dialog->SelectButton(), Qt::LeftButton);
    // Selecting 2 drops both defaults at once: {0,1} becomes {2}.
    EXPECT_EQ(selected(dialog->Devices()), QList<int>{2});
    EXPECT_EQ(dialog->View()->StateOf(1), kSldImageNone);
    click(*dialog, 1, true);
    // A double-click in the list selects as well, again replacing the previous choice.
    EXPECT_EQ(selected(dialog->Devices()), QList<int>{1});
    EXPECT_FALSE(SldHasDuplicateSelection(dialog->Devices()));
}

TEST_F(SelectionDialogTest, TheDefaultSystemGivesAnEmptyList) {
    // Loaded over the split-site system from SetUp.
    load(QStringLiteral("mobile.json"));
    auto dialog = open(kSldListView);
    EXPECT_EQ(dialog->View()->List()->count(), 0);
    // The default devices are flagged even though no item shows them.
    EXPECT_EQ(selected(dialog->Devices()), (QList<int>{0, 1}));
    dialog->SldSelect()->trigger();  // no device is current: nothing happens
    QTest::mouseClick(dialog->LocateButton(), Qt::LeftButton);
    // With no current device, Locate does not stay checked and makes no call.
    EXPECT_FALSE(dialog->LocateButton()->isChecked());
    EXPECT_EQ(journalCount("IFdSelectDevice"), 0);
}

TEST_F(SelectionDialogTest, LocatingBlinksTheLampUntilTheButtonIsReleased) {
    auto dialog = open(kSldTreeView);
    click(*dialog, 2);
    // Cleared so the locate call is the journal's first entry.
    clearJournal();
    QTest::mouseClick(dialog->LocateButton(), Qt::LeftButton);
    ASSERT_TRUE(dialog->LocateButton()->isChecked());
    EXPECT_EQ(journalCount("IFdSelectDevice"), 1);
    // The second argument is 60 on starting and 0 on stopping; the address here differs from the
    // one IFdDeviceLed and IFdSetPersonality use for the same device.
    EXPECT_TRUE(journal().first().startsWith("IFdSelectDevice(0x00400013, 60) -> 0"));
    EXPECT_EQ(dialog->View()->StateOf(2), kSldImageLocating);
    EXPECT_EQ(dialog->View()->StateOf(0), kSldImageSelected);  // the tree leaves the others
    // Timer1 drives the blinks, once a second by default.
    EXPECT_TRUE(dialog->Timer1()->isActive());
    EXPECT_EQ(dialog->Timer1()->interval(), 1000);
    // While locating, only the locate button stays enabled, so releasing it or closing the dialog
    // are the ways out.
    for (QWidget* w : {dialog->View()->Control(), static_cast<QWidget*>(dialog->OkButton()),
                       static_cast<QWidget*>(dialog->CancelButton()),
                       static_cast<QWidget*>(dialog->DefaultButton()),
                       static_cast<QWidget*>(dialog->SelectButton()),
                       static_cast<QWidget*>(dialog->HelpButton())})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(dialog->LocateButton()->isEnabled());

    // Shortened so blinks come quickly instead of once a second.
    dialog->Timer1()->setInterval(5);
    // Wait for two blinks, however busy the machine is.
    for (int i = 0; i < 300 && journalCount("IFdDeviceLed") < 2; ++i) QTest::qWait(10);
    // The loop above waits at most 300 × 10 ms = 3 s before giving up.
    EXPECT_GE(journalCount("IFdDeviceLed"), 2);
    // Every blink goes to the located device's address and to no other.
    for (const QByteArray& line : journal()) {
        if (line.startsWith("IFdDeviceLed")) {
            EXPECT_TRUE(line.startsWith("IFdDeviceLed(0x00400001)"));
        }
    }

    QTest::mouseClick(dialog->LocateButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->Timer1()->isActive());
    EXPECT_TRUE(journal().last().startsWith("IFdSelectDevice(0x00400013, 0) -> 0"));
    // Locating never selects: device 2 ends with no mark and no flag.
    EXPECT_EQ(dialog->View()->StateOf(2), kSldImageNone);
    EXPECT_FALSE(dialog->Devices()[2].selected);
    EXPECT_TRUE(dialog->View()->Control()->isEnabled());
    EXPECT_TRUE(dialog->OkButton()->isEnabled());
    EXPECT_TRUE(dialog->SelectButton()->isEnabled());
}

TEST_F(SelectionDialogTest, AJunctionBoxIsLocatedWithoutBlinking) {
    auto dialog = open(kSldListView);
    // Device 3 is a JB Unit.
    click(*dialog, 3);
    clearJournal();
    QTest::mouseClick(dialog->LocateButton(), Qt::LeftButton);
    EXPECT_EQ(selected(dialog->Devices()), QList<int>{});  // the list clears every choice
    EXPECT_EQ(dialog->View()->StateOf(0), kSldImageNone);
    dialog->Timer1()->setInterval(5);
    // At 5 ms per tick, 40 ms allows several ticks, yet no LED call follows for this device.
    QTest::qWait(40);
    EXPECT_EQ(journalCount("IFdDeviceLed"), 0);
    // Closing the dialog ends the locate.
    dialog->reject();
    // The stop call for this device's address comes from reject, not from the locate button.
    EXPECT_TRUE(journal().last().startsWith("IFdSelectDevice(0x00600013, 0) -> 0"));
    EXPECT_FALSE(dialog->LocateButton()->isChecked());
}

TEST_F(SelectionDialogTest, RenamingInTheListWritesTheDeviceName) {
    auto dialog = open(kSldListView);
    QListWidget* list = dialog->View()->List();
    struct Case {
        QString typed;
        QByteArray stored;
    };
    // Forty characters, more than the device keeps: 35 are stored.
    const QString longName(40, QLatin1Char('n'));
    for (const Case& c : {Case{QStringLiteral("Mast RF"), "Mast RF"},
                          Case{longName, longName.left(35).toLatin1()}}) {
        click(*dialog, 2);
        // Cleared per case so each rename gives exactly one IFdSetPersonality entry.
        clearJournal();
        list->editItem(list->currentItem());
        // editItem opens a line editor that takes the focus, which is how the test finds it.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        // Everything selected so the typed text replaces the old caption instead of joining it.
        editor->selectAll();
        QTest::keyClicks(editor, c.typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();  // the view commits the edit from its queue
        EXPECT_EQ(journalCount("IFdSetPersonality"), 1);
        // 0x00400001 is device 2's address in the personality call.
        EXPECT_TRUE(journal().first().contains("0x00400001, \"" + c.stored + "\""));
        EXPECT_EQ(dialog->Devices()[2].deviceName, c.stored);
        EXPECT_EQ(dialog->View()->CaptionOf(2), QString::fromLatin1(c.stored));
    }
    // The device keeps the name.
    QList<TIDevDesc_Type> devices;
    // Read again from the simulated system, not from the dialog's copy.
    SldEnumerateDevices(devices);
    EXPECT_EQ(devices[2].deviceName, longName.left(35).toLatin1());
}

TEST_F(SelectionDialogTest, PropertiesRenameTheDevice) {
    auto dialog = open(kSldTreeView);
    ScriptedDialogs dialogs;
    // The steps run in order, one for each dialog shown: the three Properties triggers below take
    // one each.
    dialogs.steps = {
        [](QDialog& d) {
            auto& p = dynamic_cast<TSlDevPropertiesDlg&>(d);
            EXPECT_EQ(p.windowTitle(), QStringLiteral("Device properties"));
            EXPECT_EQ(p.SerialNumber()->text(), QStringLiteral("01-0007-0809-1000-01"));
            EXPECT_EQ(p.ProductName()->text(), QStringLiteral("Tessra RF Unit"));
            EXPECT_EQ(p.SoftwareVersion()->text(), QStringLiteral("V4.00"));
            EXPECT_EQ(p.NameEdit()->text(), QStringLiteral("RF Unit"));
            // The edit accepts at most 32 characters.
            EXPECT_EQ(p.NameEdit()->maxLength(), 32);
            // The name is ready for typing: it has the focus, all of it selected, and
            // Enter is OK.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&p));
            ASSERT_EQ(QApplication::focusWidget(), p.NameEdit());
            EXPECT_EQ(p.NameEdit()->selectedText(), QStringLiteral("RF Unit"));
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Roof RF"));
            // Return accepts the dialog, as the OK button would.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        },
        [](QDialog& d) {  // OK without a change writes nothing
            QTest::mouseClick(dynamic_cast<TSlDevPropertiesDlg&>(d).OkButton(), Qt::LeftButton);
        },
        [](QDialog& d) {  // Cancel writes nothing
            auto& p = dynamic_cast<TSlDevPropertiesDlg&>(d);
            QTest::keyClicks(p.NameEdit(), QStringLiteral("zzz"));
            QTest::mouseClick(p.CancelButton(), Qt::LeftButton);
        }};
    click(*dialog, 1);
    clearJournal();
    dialog->SldProperties()->trigger();
    // Only the first of the three dialogs writes.
    EXPECT_EQ(journalCount("IFdSetPersonality"), 1);
    EXPECT_TRUE(journal().last().startsWith("IFdSetPersonality(0x00200001, \"Roof RF\") -> 0"));
    EXPECT_EQ(dialog->Devices()[1].deviceName, "Roof RF");
    EXPECT_EQ(dialog->View()->CaptionOf(1), QStringLiteral("Roof RF"));
    dialog->SldProperties()->trigger();
    dialog->SldProperties()->trigger();
    EXPECT_EQ(dialogs.shown, 3);
    // Still one write after the OK and Cancel dialogs.
    EXPECT_EQ(journalCount("IFdSetPersonality"), 1);
    EXPECT_EQ(dialog->Devices()[1].deviceName, "Roof RF");
    // No override cursor is left once the dialogs are gone.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SelectionDialogTest, TheRemoteInterfaceOpensItsOwnPreferences) {
    auto dialog = open(kSldTreeView);
    QList<quint32> opened;
    // For the remote interface, Properties calls this hook instead of opening the properties
    // dialog.
    TSldSelDev_Dlg::SetRemoteInterfaceDialog([&](QWidget* owner, TIDevDesc_Type& device) {
        EXPECT_EQ(owner, dialog.get());
        opened << device.address;
    });
    ScriptedDialogs dialogs;
    click(*dialog, 6);
    dialog->SldProperties()->trigger();
    // 0x00C00001 is device 6's address.
    EXPECT_EQ(opened, QList<quint32>{0x00C00001u});
    // No properties dialog was shown.
    EXPECT_EQ(dialogs.shown, 0);
}

TEST_F(SelectionDialogTest, ThePopupMenuOfTheTreeNeedsADevice) {
    auto dialog = open(kSldTreeView);
    QMenu* menu = dialog->PopupMenu();
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // Order matters: Select, Find, a separator, then Properties.
    EXPECT_EQ(texts, (QStringList{"Select", "Find", "-", "Properties..."}));
    EXPECT_EQ(dialog->SldProperties()->toolTip(), QStringLiteral("Change customer name"));
    QTreeWidget* tree = dialog->View()->Tree();
    auto request = [&](QTreeWidgetItem* item) {
        tree->setCurrentItem(item);
        const QPoint at = tree->visualItemRect(item).center();
        // A mouse-reason event with the position in viewport coordinates and its global point, as
        // a right-click would send.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &event);
    };
    request(tree->topLevelItem(0)->child(0));  // a segment node
    // A segment node gets no menu.
    EXPECT_FALSE(menu->isVisible());
    request(tree->topLevelItem(0)->child(0)->child(1));  // a device
    EXPECT_TRUE(menu->isVisible());
    // Hidden so no open popup stays around after the test.
    menu->hide();
}

TEST_F(SelectionDialogTest, TheViewOnlyVariantCannotSelect) {
    std::unique_ptr<TSldSelDev_Dlg> dialog(TSldSelDev_Dlg::CreateViewOnly(nullptr, kSldTreeView));
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("PXB Devices"));
    EXPECT_TRUE(dialog->ViewOnly());
    EXPECT_FALSE(dialog->SelectButton()->isEnabled());
    EXPECT_FALSE(dialog->SldSelect()->isEnabled());
    // Double-clicks change nothing here: 2 stays unmarked, and 0, a default, stays selected.
    click(*dialog, 2, true);
    EXPECT_EQ(dialog->View()->StateOf(2), kSldImageNone);
    click(*dialog, 0, true);
    EXPECT_EQ(dialog->View()->StateOf(0), kSldImageSelected);
    // Still disabled after a locate.
    QTest::mouseClick(dialog->LocateButton(), Qt::LeftButton);
    // Locate switched on and off again on device 0, the current one.
    QTest::mouseClick(dialog->LocateButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->SelectButton()->isEnabled());
    EXPECT_FALSE(dialog->SldSelect()->isEnabled());
}

TEST_F(SelectionDialogTest, TheCallerGetsCopiesOfTheDevices) {
    struct Case {
        bool ok;
        int result;
        QList<int> selected;
    };
    // OK and Cancel both hand back the choice made in the dialog, {0,1,2}; only the result code
    // differs.
    for (const Case& c : {Case{true, mrOk, {0, 1, 2}}, Case{false, mrCancel, {0, 1, 2}}}) {
        ScriptedDialogs dialogs;
        dialogs.steps = {[&](QDialog& d) {
            auto& dialog = dynamic_cast<TSldSelDev_Dlg&>(d);
            click(dialog, 2);
            QTest::mouseClick(dialog.SelectButton(), Qt::LeftButton);
            QTest::mouseClick(c.ok ? dialog.OkButton() : dialog.CancelButton(), Qt::LeftButton);
        }};
        // The caller's one-entry list is replaced by all nine devices.
        QList<TIDevDesc_Type> devices(1);  // the caller's list is emptied first
        clearJournal();
        EXPECT_EQ(SldSelectDevices(nullptr, kSldTreeView, devices), c.result);
        ASSERT_EQ(devices.size(), 9);
        EXPECT_EQ(selected(devices), c.selected);
        EXPECT_EQ(devices[7].deviceName, "Control Point");
        EXPECT_EQ(journalCount("IFlCreateLink"), 1);
        // One link per call, and closing it is the last thing journaled.
        EXPECT_TRUE(journal().last().startsWith("IFlCloseConnection"));  // the link went with it
    }
}

TEST_F(SelectionDialogTest, NoLinkNoDialog) {
    // The simulated radio answers on port 0 only, so no link can be made.
    RuvoOptions().SerialPort = 1;  // the radio answers on the first port only
    ScriptedDialogs dialogs;
    QList<TIDevDesc_Type> devices;
    try {
        SldSelectDevices(nullptr, kSldListView, devices);
        // Reached only when no exception is thrown.
        ADD_FAILURE() << "no error";
    } catch (const RuvoException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Could not communicate with Tessra system"));
    }
    EXPECT_EQ(dialogs.shown, 0);
    // The device identification is never requested either.
    EXPECT_EQ(journalCount("IFlGetIdentObjects"), 0);
}

}  // namespace
