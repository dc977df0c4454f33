#pragma once
// The Network List window opened through View > Networks, and the helpers that drive its
// two grids and its 3G footer as a user does. The base is the Control List fixture (or the
// radio fixture built on it), so that the Control List items the window reads can be set.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>

#include "editors/ui/cell_editors.h"
#include "editors/ui/main_window_access.h"
#include "editors/ui/network_editor.h"
#include "profile/networks_3g.h"
#include "profile/system_model.h"
#include "profile/utilities.h"

template <class Base>
class NetworkWindowFixture : public Base {
  protected:
    enum {
        ncName = 0,
        ncScan,
        ncCallSystem,
        ncPrivacy,
        ncPassword,
        ncSounding,
        ncPreamble,
        ncDwell,
        ncAccess
    };
    enum { ccLabel = 0, ccTx, ccRx, ccMode };

    // The window through View > Networks, its network grid focused.
    TWneNetworkBookEdit_Form* openNetworks() {
        window = static_cast<TWneNetworkBookEdit_Form*>(this->openEditor(ekNetworks));
        if (!window) return nullptr;
        nets = window->WneNetworkBook_wwDBGrid;
        entries = window->WneNetwEntryChanList_wwDBGrid;
        this->focusEditorGrid(window, nets);
        return window;
    }
    Dataset& networkTable() const { return *window->NetworkTable(); }
    Dataset& entryTable() const { return *window->ChannelListTable(); }
    QByteArray networkField(const char* field) const {
        return networkTable().fieldByName(QString::fromLatin1(field)).asString();
    }

    // A channel of the Channel List with its allowed modes (names joined by "/"), put
    // straight into the table as a profile file would give it.
    void addChannel(const QByteArray& label, const QByteArray& modes, double tx = 4000) {
        Dataset& channels = *this->channelList()->ChannelTable();
        static const QList<QByteArray> kModes = {"USB",  "LSB",    "AM",    "USBW",
                                                 "LSBW", "USB 3k", "LSB 3k"};
        qint64 bits = 0;
        for (const QByteArray& m : modes.split('/'))
            if (kModes.contains(m)) bits |= qint64(1) << kModes.indexOf(m);
        const DatasetEventSet saved = channels.events;
        channels.events = DatasetEventSet{};
        channels.appendRecord(
            {{QStringLiteral("LABEL"), FieldValue::bytes(label)},
             {QStringLiteral("TX_FREQ"), FieldValue::real(tx)},
             {QStringLiteral("RX_FREQ"), FieldValue::real(tx)},
             {QStringLiteral("REC_NUM_ID"), FieldValue::integer(channels.recordCount() + 1)},
             {QStringLiteral("REC_ENTRY_ID"), FieldValue::real(GmnNextUniqueId())},
             {QStringLiteral("ALLOWED_MODES"), FieldValue::integer(bits)},
             {QStringLiteral("ALLOWED_MODES_NAME"), FieldValue::bytes(modes)}});
        channels.events = saved;
    }

    // Types a network's name into a new row below the last one (Insert on an empty list)
    // and goes on to its Scan cell.
    void typeNetwork(const QString& name) {
        this->focusEditorGrid(window, nets);
        if (networkTable().isEmpty()) {
            this->clickCell(nets, 0, 0);
            this->key(Qt::Key_Insert);
        } else {
            nets->setCurrentCell(nets->model()->rowCount() - 1, 0);
            this->key(Qt::Key_Down);
        }
        this->type(name);
        this->key(Qt::Key_Tab);
    }

    // Opens a list cell as a user does (Alt+Down) and returns its list; null when the cell
    // opens none.
    QComboBox* openList(DataGrid* grid, int row, int column) {
        if (!grid->hasFocus()) this->focusEditorGrid(window, grid);
        grid->setCurrentCell(row, column);
        this->key(Qt::Key_Down, Qt::AltModifier);
        return qobject_cast<QComboBox*>(grid->cellEditor(column)->openEditor());
    }
    static QStringList itemsOf(QComboBox* combo) {
        QStringList items;
        for (int i = 0; combo && i < combo->count(); ++i) items << combo->itemText(i);
        return items;
    }
    // Chooses an entry in the open list as the user clicks it: the list closes with it.
    static void pick(QComboBox* combo, const QString& entry) {
        ASSERT_NE(combo, nullptr);
        const int i = combo->findText(entry);
        ASSERT_GE(i, 0) << entry.toStdString();
        combo->hidePopup();
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    // Chooses the call system of a row and leaves the cell with Tab (which posts the row).
    void chooseCallSystem(int row, const QString& text) {
        QComboBox* combo = openList(nets, row, ncCallSystem);
        ASSERT_NE(combo, nullptr);
        pick(combo, text);
        this->key(Qt::Key_Tab);
    }

    // Types an entry into the current network's channel list below its last one.
    void typeEntry(const QString& label) {
        this->focusEditorGrid(window, entries);
        if (entryTable().isEmpty()) {
            this->clickCell(entries, 0, 0);
            this->key(Qt::Key_Insert);
        } else {
            entries->setCurrentCell(entries->model()->rowCount() - 1, 0);
            this->key(Qt::Key_Down);
        }
        this->type(label);
        entries->postPending();
    }
    QList<QByteArray> entryColumn(const char* field) const { return this->column(entries, field); }

    // A 3G configuration with data applications and the members given.
    static T3GNetwork* add3G(const QByteArray& name, const QList<QByteArray>& members = {},
                             bool messaging = true) {
        T3GNetwork* n = Current3GNetworks->GetOrAdd(name);
        n->HasMessaging = messaging;
        n->Members = members;
        return n;
    }

    TWneNetworkBookEdit_Form* window = nullptr;
    DataGrid* nets = nullptr;
    DataGrid* entries = nullptr;
};
