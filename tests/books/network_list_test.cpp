// The Network List window as a user drives it: networks typed with their call systems and
// the defaults and greyed cells they bring, the call systems the Control List offers, the
// channel list of each network with its modes and ranges, copy and paste of networks with
// their channel lists and 3G configurations, the 3G footer's self address in item 108,
// the 3G mode warnings, and the maxima.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include "controls_fixture.h"
#include "editors/book_editing.h"
#include "editors/ui/book_utilities.h"
#include "editors/ui/net_editor.h"
#include "editors/ui/window_history.h"
#include "network_fixture.h"
#include "profile/data_limits.h"
#include "profile/db_services.h"
#include "support/list_fixtures.h"

namespace {

// Each test drives the Network List through the helpers of NetworkWindowFixture and
// ControlsFixture and checks the result in the window, its grids, the datasets and the recorded
// prompts (s.prompts.boxes). Answers and file names for prompts are queued in advance in
// s.prompts.
class NetworkList : public NetworkWindowFixture<ControlsFixture> {
  protected:
    // The ControlsFixture setup runs first, then controlTable() is called, so every test body
    // starts after both.
    void SetUp() override {
        ControlsFixture::SetUp();
        controlTable();
    }
    QByteArray field(int row, const char* name) const {
        Dataset& t = networkTable();
        const FieldValue v = t.rowValue(row, t.fieldIndex(QString::fromLatin1(name)));
        return v.isNull() ? QByteArray("<null>") : FloatToText(v.toFloat());
    }
};

TEST_F(NetworkList, OpensOnceFromTheViewMenuWithItsColumnsAndIsInTheWindowHistory) {
    // ASSERT because without an enabled View action the later steps have no window to work on.
    ASSERT_TRUE(action("ViewNetworks_Action")->isEnabled());
    ASSERT_NE(openNetworks(), nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Network List"));
    EXPECT_EQ(main().Editor(ekNetworks), window);
    EXPECT_EQ(window->viewMenuItem, action("ViewNetworks_Action"));
    EXPECT_TRUE(main().Browser()->Contains(action("ViewNetworks_Action")));
    // A second open returns the same window, so the list exists only once.
    EXPECT_EQ(openNetworks(), window);
    QStringList titles;
    // Titles come from the grid's column definitions, with "~" kept as it stands in the title
    // text.
    for (int c = 0; c < nets->columnCount(); ++c) titles << nets->column(c).title;
    EXPECT_EQ(titles, (QStringList{"Network~Name", "Scan", "Call~System", "Privacy~Mode",
                                   "Privacy~Password", "Sounding~Interval", "Preamble",
                                   "Call Detect~Time", "Access Rights"}));
    titles.clear();
    for (int c = 0; c < entries->columnCount(); ++c) titles << entries->column(c).title;
    EXPECT_EQ(titles, (QStringList{"Channel Name", "Tx [kHz]", "Rx [kHz]", "Mode"}));
    EXPECT_EQ(window->WneChannelsFor_Label->text(), QStringLiteral("Channels for network:"));
    // Without networks there is no channel list to edit, and no footer.
    EXPECT_FALSE(entries->isEnabled());
    EXPECT_TRUE(window->pnl3GFooter->isHidden());
}

TEST_F(NetworkList, ANameWithALEZARNGetsTheDefaultsAndVoiceOnlyLeavesThreeFieldsEmpty) {
    openNetworks();
    typeNetwork(QStringLiteral("North"));
    chooseCallSystem(0, QStringLiteral("ALE/ZARN"));
    // dsBrowse shows that choosing the call system also posted the row.
    ASSERT_EQ(networkTable().state(), DataSetState::dsBrowse);
    // These are the stored codes the ALE/ZARN defaults write: zeros, and 4 for the sounding
    // interval.
    EXPECT_EQ(field(0, "SCAN_FLAG"), "0");
    EXPECT_EQ(field(0, "CALL_SYSTEM"), "0");
    EXPECT_EQ(field(0, "PRIVACY_MODE"), "0");
    EXPECT_EQ(field(0, "SOUNDING_INTERVAL"), "4");
    EXPECT_EQ(field(0, "MINIMUM_PREAMBLE"), "0");
    EXPECT_EQ(field(0, "DWELL_TIME"), "0");
    // The stored code 4 is shown as the text "5.0" in the sounding cell.
    EXPECT_EQ(shown(nets, 0, ncSounding), QStringLiteral("5.0"));
    // Once a network row exists, its channel list can be edited.
    EXPECT_TRUE(entries->isEnabled());
    EXPECT_EQ(window->WneNetworkEntryName_wwDBEdit->text(), QStringLiteral("North"));
    // Posting the row flags the network book as modified.
    EXPECT_EQ(SyxBookDevice[kBookNetwork]->modified[kBookNetwork], 1);

    typeNetwork(QStringLiteral("Voice"));
    chooseCallSystem(1, QStringLiteral("Voice Only"));
    // Two records confirm that the Voice row was posted beside North.
    ASSERT_EQ(networkTable().recordCount(), 2);
    EXPECT_EQ(field(1, "CALL_SYSTEM"), "6");
    EXPECT_EQ(field(1, "SCAN_FLAG"), "0");
    EXPECT_EQ(field(1, "DWELL_TIME"), "0");
    // The << f names the failing field in the output.
    for (const char* f : {"PRIVACY_MODE", "SOUNDING_INTERVAL", "MINIMUM_PREAMBLE"})
        EXPECT_EQ(field(1, f), "<null>") << f;
    // The cells that do not apply to Voice Only are greyed.
    nets->setCurrentCell(1, ncName);
    for (const char* f :
         {"PRIVACY_MODE", "SOUNDING_INTERVAL", "MINIMUM_PREAMBLE", "DISP_BYTES_REC"})
        EXPECT_TRUE(window->CellMustBeGreyOut(QString::fromLatin1(f))) << f;
    EXPECT_FALSE(window->CellMustBeGreyOut(QStringLiteral("DWELL_TIME")));
    // A greyed cell also refuses focus in the grid.
    EXPECT_FALSE(nets->cellCanTakeFocus(1, ncPrivacy));
}

TEST_F(NetworkList, ARowWithoutANameGoesAndADuplicateNameIsRefused) {
    openNetworks();
    typeNetwork(QStringLiteral("North"));
    chooseCallSystem(0, QStringLiteral("ALE/ZARN"));
    // A second row given only a call system is deleted at its post.
    nets->setCurrentCell(0, ncName);
    // Down on the last row opens a new row, and Tab moves past the empty name into the call system
    // column.
    key(Qt::Key_Down);
    key(Qt::Key_Tab);
    chooseCallSystem(1, QStringLiteral("ALE/ZARN"));
    // The nameless row is deleted at its post, without any prompt.
    EXPECT_EQ(networkTable().recordCount(), 1);
    EXPECT_TRUE(s.prompts.boxes.isEmpty());
    typeNetwork(QStringLiteral("North"));
    nets->postPending();
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes[0].text,
              QStringLiteral("The first field must be unique for every record in the list."));
    EXPECT_NE(networkTable().state(), DataSetState::dsBrowse);
    key(Qt::Key_Escape);
    EXPECT_EQ(networkTable().recordCount(), 1);
}

TEST_F(NetworkList, TheCallSystemsOfferedFollowTheControlList) {
    store(2032, "1");  // neither Selcall
    // Item 2037 decides whether Marine is offered in italics; item 2032 decides whether the
    // Selcall systems are offered.
    store(2037, "3");  // Marine in italics
    openNetworks();
    typeNetwork(QStringLiteral("North"));
    QComboBox* combo = openList(nets, 0, ncCallSystem);
    ASSERT_NE(combo, nullptr);
    const QStringList offered = itemsOf(combo);
    EXPECT_FALSE(offered.contains(QStringLiteral("Halvern Selcall")));
    EXPECT_FALSE(offered.contains(QStringLiteral("Open Selcall")));
    EXPECT_TRUE(offered.contains(QStringLiteral("Voice Only")));
    EXPECT_EQ(offered.first(), QStringLiteral("ALE/ZARN"));
    const int marine = combo->findText(QStringLiteral("Marine"));
    ASSERT_GE(marine, 0);
    // Italics are carried in each item's FontRole data; ALE/ZARN at index 0 stays upright.
    EXPECT_TRUE(combo->itemData(marine, Qt::FontRole).value<QFont>().italic());
    EXPECT_FALSE(combo->itemData(0, Qt::FontRole).value<QFont>().italic());
    pick(combo, QStringLiteral("Marine"));
    // Tab commits the pick and posts it, and Marine is stored as code 5.
    key(Qt::Key_Tab);
    EXPECT_EQ(field(0, "CALL_SYSTEM"), "5");
}

TEST_F(NetworkList, TheThreeGOptionRewritesItem2052WhenTheWindowOpens) {
    // With 1033 at "0" and 2052 at "3", opening the window rewrites 2052 to "2". The 3G ALE entry
    // is then offered in upright type.
    store(1033, "0");
    store(2052, "3");
    openNetworks();
    EXPECT_EQ(stored(2052), "2");
    typeNetwork(QStringLiteral("North"));
    QComboBox* combo = openList(nets, 0, ncCallSystem);
    ASSERT_NE(combo, nullptr);
    const int g = combo->findText(QStringLiteral("3G ALE"));
    ASSERT_GE(g, 0);
    EXPECT_FALSE(combo->itemData(g, Qt::FontRole).value<QFont>().italic());
}

TEST_F(NetworkList, ADamagedCallSystemItemIsTakenAsItsDefault) {
    // An unreadable item value brings no prompt; the call system it controls (Police here) is
    // still offered, as its default gives.
    store(2033, "x");
    ASSERT_NE(openNetworks(), nullptr);
    typeNetwork(QStringLiteral("North"));
    QComboBox* combo = openList(nets, 0, ncCallSystem);
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(itemsOf(combo).contains(QStringLiteral("Police")));
    EXPECT_TRUE(s.prompts.boxes.isEmpty());
}

TEST_F(NetworkList, ChoosingALEZARNEmptiesPlainAndLeavingNoneEmptiesThePassword) {
    openNetworks();
    typeNetwork(QStringLiteral("North"));
    // Halvern Selcall is chosen so that the GROUP privacy mode and the password cell are
    // available.
    chooseCallSystem(0, QStringLiteral("Halvern Selcall"));
    QComboBox* privacy = openList(nets, 0, ncPrivacy);
    ASSERT_NE(privacy, nullptr);
    pick(privacy, QStringLiteral("GROUP"));
    key(Qt::Key_Tab);
    // Tab after GROUP lands on the password cell, which GROUP makes editable.
    ASSERT_EQ(nets->currentColumn(), ncPassword);
    type(QStringLiteral("secret"));
    key(Qt::Key_Tab);
    nets->postPending();
    // The shown password is masked with one asterisk per character: six for "secret".
    EXPECT_EQ(networkField("DISP_BYTES_REC"), "******");
    // (The password field is as long as the longest password, filled with zeros.)
    EXPECT_EQ(networkField("BYTES_REC"), QByteArray("secret").leftJustified(16, '\0'));
    // Changing to PLAIN stores mode 3, empties BYTES_REC and greys the shown password.
    privacy = openList(nets, 0, ncPrivacy);
    pick(privacy, QStringLiteral("PLAIN"));
    key(Qt::Key_Tab);
    nets->postPending();
    EXPECT_EQ(field(0, "PRIVACY_MODE"), "3");
    EXPECT_TRUE(networkTable().fieldByName(QStringLiteral("BYTES_REC")).isNull());
    EXPECT_TRUE(window->CellMustBeGreyOut(QStringLiteral("DISP_BYTES_REC")));
    // ALE/ZARN has no PLAIN privacy: the mode goes, and the post gives NONE.
    chooseCallSystem(0, QStringLiteral("ALE/ZARN"));
    EXPECT_EQ(field(0, "PRIVACY_MODE"), "0");
}

// A fractional preamble is rounded to the nearest whole number: 7.6 is stored as 8, and 12 stays
// 12.
TEST_F(NetworkList, APreambleWithAFractionIsRounded) {
    openNetworks();
    typeNetwork(QStringLiteral("North"));
    chooseCallSystem(0, QStringLiteral("ALE/ZARN"));
    nets->setCurrentCell(0, ncPreamble);
    type(QStringLiteral("7.6"));
    key(Qt::Key_Tab);
    nets->postPending();
    EXPECT_EQ(field(0, "MINIMUM_PREAMBLE"), "8");
    nets->setCurrentCell(0, ncPreamble);
    type(QStringLiteral("12"));
    key(Qt::Key_Tab);
    nets->postPending();
    EXPECT_EQ(field(0, "MINIMUM_PREAMBLE"), "12");
}

TEST_F(NetworkList, TheMaximumOfNetworksRefusesTheNextWithItsMessage) {
    // The limit comes from the data limits of the network book; ASSERT_GT keeps the filling loop
    // meaningful.
    const qint64 maximum = GlmBkDataLimits->GetMaxRecords(kBookNetwork);
    ASSERT_GT(maximum, 0);
    openNetworks();
    Dataset& t = networkTable();
    {
        // The dataset's events are emptied while it is filled and restored afterwards, so the rows
        // go in without the window reacting to each one.
        const DatasetEventSet saved = t.events;
        t.events = DatasetEventSet{};
        // Each row gets a name N1, N2 and so on, a running REC_NUM_ID, a fresh unique REC_ENTRY_ID
        // and call system 0.
        for (qint64 i = 1; i <= maximum; ++i)
            t.appendRecord(
                {{QStringLiteral("NETW_NAME"), FieldValue::bytes("N" + QByteArray::number(i))},
                 {QStringLiteral("REC_NUM_ID"), FieldValue::integer(i)},
                 {QStringLiteral("REC_ENTRY_ID"), FieldValue::real(GmnNextUniqueId())},
                 {QStringLiteral("CALL_SYSTEM"), FieldValue::integer(0)}});
        t.events = saved;
    }
    // The dataset cursor and the grid's current cell are both moved to the last row, index maximum
    // - 1.
    t.last();
    focusEditorGrid(window, nets);
    nets->setCurrentCell(static_cast<int>(maximum) - 1, ncName);
    // Down from the last row would append a row; at the limit the message is shown instead and the
    // count stays at maximum.
    key(Qt::Key_Down);
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes[0].text,
              QStringLiteral("The maximum allowed number of networks in a profile is %1. A new "
                             "entry cannot be created")
                  .arg(maximum));
    EXPECT_EQ(t.recordCount(), maximum);
}

// ---------------------------------------------------------------- channel lists

TEST_F(NetworkList, AChannelGetsItsFirstModeOrItsFirst3GModeOnA3GNetwork) {
    // addChannel takes a label, the allowed modes separated by "/", and optionally a frequency in
    // kHz.
    addChannel("Wide", "USB/LSB/USBW", 4000);
    addChannel("Amp", "AM", 2182.062);
    openNetworks();
    typeNetwork(QStringLiteral("Plain"));
    chooseCallSystem(0, QStringLiteral("ALE/ZARN"));
    typeEntry(QStringLiteral("Wide"));
    typeEntry(QStringLiteral("Amp"));
    EXPECT_EQ(entryColumn("RF_LABEL"), (QList<QByteArray>{"Wide", "Amp"}));
    // On a plain network each entry takes its channel's first mode: USB (code 1) for Wide and AM
    // (code 4) for Amp.
    EXPECT_EQ(entryColumn("SCAN_MODE_NAME"), (QList<QByteArray>{"USB", "AM"}));
    EXPECT_EQ(entryColumn("SCAN_MODE"), (QList<QByteArray>{"1", "4"}));
    // The frequencies show as the Channel List shows them, to the hertz.
    EXPECT_EQ(shown(entries, 0, ccTx), QStringLiteral("4,000.000"));
    EXPECT_EQ(shown(entries, 1, ccRx), QStringLiteral("2,182.062"));
    // Adding entries flags the network-channels book as modified.
    EXPECT_EQ(SyxBookDevice[kBookNetworkChannels]->modified[kBookNetworkChannels], 1);

    typeNetwork(QStringLiteral("Three"));
    // On a 3G ALE network, Wide's first mode that counts as 3G, USBW (code 8), is taken instead of
    // USB.
    chooseCallSystem(1, QStringLiteral("3G ALE"));
    typeEntry(QStringLiteral("Wide"));
    EXPECT_EQ(entryColumn("SCAN_MODE_NAME"), (QList<QByteArray>{"USBW"}));
    EXPECT_EQ(entryColumn("SCAN_MODE"), (QList<QByteArray>{"8"}));
    // The mode cell offers the modes the channel allows.
    QComboBox* modes = openList(entries, 0, ccMode);
    ASSERT_NE(modes, nullptr);
    EXPECT_EQ(itemsOf(modes), (QStringList{"USB", "LSB", "USBW"}));
    // A mode that is not a 3G mode is kept, with a warning.
    pick(modes, QStringLiteral("LSB"));
    entries->postPending();
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes[0].text,
              QStringLiteral("Channel 'Wide' requires a wideband or 3k mode"));
    EXPECT_EQ(s.prompts.boxes[0].caption, QStringLiteral("Warning"));
    EXPECT_EQ(entryColumn("SCAN_MODE_NAME"), (QList<QByteArray>{"LSB"}));
    EXPECT_EQ(entryColumn("SCAN_MODE"), (QList<QByteArray>{"2"}));
}

TEST_F(NetworkList, ARangeStaysWithTheDefaultModeAndAnUnknownLabelGoes) {
    // Only C1 exists, so "Nowhere" matches no channel, and neither does "...5".
    addChannel("C1", "USB");
    openNetworks();
    typeNetwork(QStringLiteral("North"));
    chooseCallSystem(0, QStringLiteral("ALE/ZARN"));
    typeEntry(QStringLiteral("1...20"));
    typeEntry(QStringLiteral("...5"));
    typeEntry(QStringLiteral("Nowhere"));
    // Only the range "1...20" remains. It takes the default mode USB, has no frequency, and has no
    // CHAN_BK_ENTRY_ID, since it points at no single channel.
    EXPECT_EQ(entryColumn("RF_LABEL"), (QList<QByteArray>{"1...20"}));
    EXPECT_EQ(entryColumn("SCAN_MODE_NAME"), (QList<QByteArray>{"USB"}));
    EXPECT_EQ(entryColumn("TX_FREQ"), (QList<QByteArray>{QByteArray()}));
    EXPECT_TRUE(entryTable().fieldByName(QStringLiteral("CHAN_BK_ENTRY_ID")).isNull());
}

// An entry's channel changed to one that does not allow the entry's mode - compared by
// whole mode names, so that USB is not taken for USBW or "USB 3k" - gets the new
// channel's first mode (on a 3G ALE network its first 3G mode); an allowed mode stays.
TEST_F(NetworkList, AnotherChannelThatDoesNotAllowTheModeGetsItsOwnFirstMode) {
    // "All" allows every mode, so any starting mode in the table can be picked before the channel
    // is changed.
    addChannel("All", "USB/LSB/AM/USBW/LSBW/USB 3k/LSB 3k");
    addChannel("Wide", "USBW/USB 3k");
    addChannel("Lsbw", "LSBW/USB");
    addChannel("Low3k", "LSB/USB 3k");
    addChannel("Both", "USB/LSB");
    addChannel("Amp", "AM");
    // Each case starts an entry on "All" with the given mode, then moves it to the given channel.
    // For example, {0, "USB", "Low3k", "LSB"}: Low3k allows "USB 3k" but not USB, so it takes its
    // first mode, LSB. {1, "USB", "Low3k", "USB 3k"}: on the 3G network the first 3G mode is taken
    // instead.
    const struct {
        int network;  // 0 plain, 1 3G ALE
        const char* mode;
        const char* channel;
        const char* expected;
    } cases[] = {
        {0, "USB", "Wide", "USBW"},    {0, "LSB", "Lsbw", "LSBW"}, {0, "USB", "Low3k", "LSB"},
        {0, "LSB", "Both", "LSB"},     {0, "LSB", "Amp", "AM"},    {0, "LSB", "Low3k", "LSB"},
        {1, "USB", "Low3k", "USB 3k"}, {1, "USB", "Wide", "USBW"}, {1, "USB 3k", "Wide", "USB 3k"},
    };
    openNetworks();
    typeNetwork(QStringLiteral("Plain"));
    chooseCallSystem(0, QStringLiteral("ALE/ZARN"));
    typeNetwork(QStringLiteral("Three"));
    chooseCallSystem(1, QStringLiteral("3G ALE"));
    for (const auto& c : cases) {
        // Making the network row current switches the entries grid to that network's channel list.
        nets->setCurrentCell(c.network, 0);
        typeEntry(QStringLiteral("All"));
        // The entry just typed is the last row of the current network's list.
        const int row = entries->model()->rowCount() - 1;
        pick(openList(entries, row, ccMode), QString::fromLatin1(c.mode));
        entries->postPending();
        // ASSERT first, so that a case where the starting mode was not taken stops before the
        // channel change confuses the result.
        ASSERT_EQ(entryColumn("SCAN_MODE_NAME").value(row), QByteArray(c.mode)) << c.channel;
        QComboBox* channels = openList(entries, row, ccLabel);
        ASSERT_NE(channels, nullptr);
        // Tab after the pick commits the new channel label, and the post then settles the mode.
        pick(channels, QString::fromLatin1(c.channel));
        key(Qt::Key_Tab);
        entries->postPending();
        EXPECT_EQ(entryColumn("RF_LABEL").value(row), QByteArray(c.channel)) << c.channel;
        EXPECT_EQ(entryColumn("SCAN_MODE_NAME").value(row), QByteArray(c.expected))
            << c.mode << " on " << c.channel;
    }
}

TEST_F(NetworkList, SortKeepsEntryIdsAndModesAndIgnoresCase) {
    addChannel("b", "USB/LSB");
    addChannel("A", "USB/LSB");
    addChannel("c", "USB/LSB");
    openNetworks();
    typeNetwork(QStringLiteral("North"));
    chooseCallSystem(0, QStringLiteral("ALE/ZARN"));
    for (const char* l : {"b", "A", "c"}) typeEntry(QString::fromLatin1(l));
    // Row 1 is "A" before sorting; it is given LSB, so the sort can show that modes follow their
    // rows.
    QComboBox* modes = openList(entries, 1, ccMode);
    pick(modes, QStringLiteral("LSB"));
    entries->postPending();
    // The entry ids are captured before the sort, to check that each row keeps its own id.
    const QList<QByteArray> ids = entryColumn("REC_ENTRY_ID");
    focusEditorGrid(window, entries);
    trigger("SortList_Action");
    EXPECT_EQ(entryColumn("RF_LABEL"), (QList<QByteArray>{"A", "b", "c"}));
    EXPECT_EQ(entryColumn("SCAN_MODE_NAME"), (QList<QByteArray>{"LSB", "USB", "USB"}));
    // "A" was the second row, so ids[1] comes first after the case-blind sort. REC_NUM_ID is
    // renumbered 1 to 3 in the new order.
    EXPECT_EQ(entryColumn("REC_ENTRY_ID"), (QList<QByteArray>{ids[1], ids[0], ids[2]}));
    EXPECT_EQ(entryColumn("REC_NUM_ID"), (QList<QByteArray>{"1", "2", "3"}));
}

TEST_F(NetworkList, EachNetworksChannelListHasItsOwnMaximum) {
    const qint64 maximum = GlmBkDataLimits->GetMaxRecords(kBookNetworkChannels);
    ASSERT_GT(maximum, 0);
    // The upper bound limits how many rows this test appends one by one.
    ASSERT_LT(maximum, 1000);
    addChannel("C1", "USB");
    openNetworks();
    typeNetwork(QStringLiteral("North"));
    chooseCallSystem(0, QStringLiteral("ALE/ZARN"));
    typeNetwork(QStringLiteral("South"));
    chooseCallSystem(1, QStringLiteral("ALE/ZARN"));
    // North is made current so that fieldByName reads North's REC_ENTRY_ID.
    nets->setCurrentCell(0, ncName);
    Dataset& t = entryTable();
    const FieldValue north = networkTable().fieldByName(QStringLiteral("REC_ENTRY_ID")).value();
    {
        const DatasetEventSet saved = t.events;
        t.events = DatasetEventSet{};
        for (qint64 i = 1; i <= maximum; ++i)
            t.appendRecord({{QStringLiteral("NET_BK_ENTRY_ID"), north},
                            {QStringLiteral("REC_NUM_ID"), FieldValue::integer(i)},
                            {QStringLiteral("REC_ENTRY_ID"), FieldValue::real(GmnNextUniqueId())},
                            {QStringLiteral("RF_LABEL"), FieldValue::bytes("1...20")},
                            {QStringLiteral("SCAN_MODE_NAME"), FieldValue::bytes("USB")}});
        t.events = saved;
    }
    focusEditorGrid(window, entries);
    entries->setCurrentCell(static_cast<int>(maximum) - 1, ccLabel);
    // Down from North's last entry is refused with the channel-list message.
    key(Qt::Key_Down);
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes[0].text,
              QStringLiteral("The maximum number of channels in a network list is %1. A new "
                             "entry cannot be created")
                  .arg(maximum));
    EXPECT_EQ(t.recordCount(), maximum);
    // The other network's list still grows.
    nets->setCurrentCell(1, ncName);
    // South still accepts a new entry, so the limit counts each network's list on its own.
    typeEntry(QStringLiteral("C1"));
    EXPECT_EQ(entryColumn("RF_LABEL"), (QList<QByteArray>{"C1"}));
}

TEST_F(NetworkList, DeletingANetworkDeletesItsChannelList) {
    addChannel("C1", "USB");
    openNetworks();
    typeNetwork(QStringLiteral("North"));
    chooseCallSystem(0, QStringLiteral("ALE/ZARN"));
    typeEntry(QStringLiteral("C1"));
    typeNetwork(QStringLiteral("South"));
    chooseCallSystem(1, QStringLiteral("ALE/ZARN"));
    typeEntry(QStringLiteral("C1"));
    focusEditorGrid(window, nets);
    nets->setCurrentCell(0, ncName);
    trigger("Delete_Action");
    EXPECT_EQ(column(nets, "NETW_NAME"), (QList<QByteArray>{"South"}));
    // A second Dataset on the same table sees every network's entries, not only those of the
    // current network. One left means North's entry went with North.
    Dataset all(entryTable().database(), entryTable().tableName());
    all.open();
    EXPECT_EQ(all.recordCount(), 1);
}

TEST_F(NetworkList, ClearListEmptiesNetworksChannelListsAndFieldWordsOnlyWhenConfirmed) {
    addChannel("C1", "USB");
    openNetworks();
    typeNetwork(QStringLiteral("North"));
    chooseCallSystem(0, QStringLiteral("ALE/ZARN"));
    typeEntry(QStringLiteral("C1"));
    TSyxDeviceConfiguration_cls& cfg = *SyxBookDevice[kBookNetwork];
    // Words 6 to 17 of the network book's field access are all set to 5, so the clear can show
    // which of them it resets.
    for (int i = 6; i <= 17; ++i) cfg.fieldAccess[static_cast<size_t>(i)] = 5;
    focusEditorGrid(window, nets);
    // The first confirmation is answered Cancel, and nothing changes.
    s.prompts.answers << mrCancel;
    trigger("ClearList_Action");
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes[0].text, QStringLiteral("Clear list contents?"));
    EXPECT_EQ(s.prompts.boxes[0].caption, QStringLiteral("Confirmation"));
    EXPECT_EQ(networkTable().recordCount(), 1);
    // The second trigger has no queued answer, and the list is cleared.
    trigger("ClearList_Action");
    EXPECT_TRUE(networkTable().isEmpty());
    Dataset all(entryTable().database(), entryTable().tableName());
    all.open();
    EXPECT_TRUE(all.isEmpty());
    // The ten words of the network fields, and only those.
    EXPECT_EQ(cfg.fieldAccess[6], 5);
    for (int i = 7; i <= 16; ++i) EXPECT_EQ(cfg.fieldAccess[static_cast<size_t>(i)], 0) << i;
    EXPECT_EQ(cfg.fieldAccess[17], 5);
    EXPECT_FALSE(entries->isEnabled());
}

TEST_F(NetworkList, CopiedEntriesKeepTheirModesInAnotherNetwork) {
    addChannel("Wide", "USB/LSB/USBW");
    addChannel("Amp", "AM/USB");
    openNetworks();
    typeNetwork(QStringLiteral("North"));
    chooseCallSystem(0, QStringLiteral("ALE/ZARN"));
    typeEntry(QStringLiteral("Wide"));
    typeEntry(QStringLiteral("Amp"));
    // The entries get modes other than their first ones (LSB for Wide, USB for Amp), so the paste
    // can show that modes are kept.
    pick(openList(entries, 0, ccMode), QStringLiteral("LSB"));
    entries->postPending();
    pick(openList(entries, 1, ccMode), QStringLiteral("USB"));
    entries->postPending();
    typeNetwork(QStringLiteral("South"));
    chooseCallSystem(1, QStringLiteral("ALE/ZARN"));
    nets->setCurrentCell(0, ncName);
    focusEditorGrid(window, entries);
    // A cell of the entries grid is made current before Select All, so the whole channel list is
    // selected and copied.
    entries->setCurrentCell(0, ccTx);
    trigger("SelectAll_Action");
    trigger("Copy_Action");
    focusEditorGrid(window, nets);
    // South becomes current before the paste, so the entries go into South's list.
    nets->setCurrentCell(1, ncName);
    focusEditorGrid(window, entries);
    trigger("Paste_Action");
    EXPECT_EQ(entryColumn("RF_LABEL"), (QList<QByteArray>{"Wide", "Amp"}));
    EXPECT_EQ(entryColumn("SCAN_MODE_NAME"), (QList<QByteArray>{"LSB", "USB"}));
    // The pasted rows keep LSB (code 2) and USB (code 1) instead of taking their channels' first
    // modes.
    EXPECT_EQ(entryColumn("SCAN_MODE"), (QList<QByteArray>{"2", "1"}));
}

// ---------------------------------------------------------------- networks with 3G

TEST_F(NetworkList, TheCallSystemDropDownWarnsOnceForEveryChannelWithoutA3GMode) {
    addChannel("C1", "USB/LSB/USBW");
    addChannel("C2", "USB/LSB/USBW");
    addChannel("C3", "USB/LSBW");
    openNetworks();
    typeNetwork(QStringLiteral("North"));
    chooseCallSystem(0, QStringLiteral("ALE/ZARN"));
    typeEntry(QStringLiteral("C1"));
    typeEntry(QStringLiteral("C2"));
    typeEntry(QStringLiteral("C3"));
    // Row 1 (C2) is given USBW, so C2 passes the 3G check that follows.
    pick(openList(entries, 1, ccMode), QStringLiteral("USBW"));
    entries->postPending();
    // lsbw is no mode of the list: the entry is given it as a profile file would.
    Dataset& t = entryTable();
    t.last();
    t.edit();
    t.fieldByName(QStringLiteral("SCAN_MODE_NAME")).setString("lsbw");
    t.post();
    EXPECT_EQ(entryColumn("SCAN_MODE_NAME"), (QList<QByteArray>{"USB", "USBW", "lsbw"}));
    focusEditorGrid(window, nets);
    // Switching North to 3G ALE shows one warning box, with one line per failing channel joined by
    // "\r\n". C1 has USB, and C3 has "lsbw", which is no mode of its channel.
    chooseCallSystem(0, QStringLiteral("3G ALE"));
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes[0].text,
              QStringLiteral("Channel 'C1' requires a wideband or 3k mode\r\nChannel 'C3' "
                             "requires a wideband or 3k mode"));
    EXPECT_EQ(s.prompts.boxes[0].caption, QStringLiteral("Warning"));
    EXPECT_EQ(s.prompts.boxes[0].icon, MsgIcon::Warning);
    // The modes stay: the warning is advisory.
    EXPECT_EQ(entryColumn("SCAN_MODE_NAME"), (QList<QByteArray>{"USB", "USBW", "lsbw"}));
    // A 3G ALE row gets the sounding interval 5.0 and no preamble or call detect time.
    EXPECT_EQ(field(0, "SOUNDING_INTERVAL"), "4");
    EXPECT_TRUE(window->CellMustBeGreyOut(QStringLiteral("MINIMUM_PREAMBLE")));
    EXPECT_TRUE(window->CellMustBeGreyOut(QStringLiteral("DWELL_TIME")));

    // Before another window opens the check asks; Cancel keeps the Network List.
    s.prompts.answers << mrCancel;
    trigger("ViewChannels_Action");
    // Opening another window while 3G modes fail asks with OK and Cancel. With Cancel, the Network
    // List stays the active subwindow.
    ASSERT_EQ(s.prompts.boxes.size(), 2);
    EXPECT_EQ(s.prompts.boxes[1].text,
              QStringLiteral("There are 3G ALE networks that have invalid 3G modes."));
    EXPECT_EQ(s.prompts.boxes[1].buttons, mbOK | mbCancel);
    EXPECT_EQ(main().Workspace()->activeSubWindow()->widget(), window);
    trigger("ViewChannels_Action");  // OK goes on
    EXPECT_EQ(main().Workspace()->activeSubWindow()->widget(), channelList());
    // With another window active the check does not ask.
    trigger("ViewModes_Action");
    // The third box came from the second Channel List trigger; opening the Modes window adds none.
    EXPECT_EQ(s.prompts.boxes.size(), 3);
}

TEST_F(NetworkList, TheFooterShowsFor3GALEAndTheSelfAddressGoesIntoItem108) {
    // Item 108 already holds a pair for another network, so the test can show that this pair is
    // kept.
    store(108, "7/OTHER");
    // add3G returns the configuration, and its SelfId is set before the window opens, so the combo
    // starts on BRAVO(13).
    add3G("NET1", {"12=ALPHA,", "13=BRAVO,"})->SelfId = "BRAVO(13)";
    openNetworks();
    typeNetwork(QStringLiteral("Plain"));
    chooseCallSystem(0, QStringLiteral("ALE/ZARN"));
    EXPECT_TRUE(window->pnl3GFooter->isHidden());
    typeNetwork(QStringLiteral("NET1"));
    chooseCallSystem(1, QStringLiteral("3G ALE"));
    ASSERT_FALSE(window->pnl3GFooter->isHidden());
    EXPECT_EQ(window->lbl3GNetworkNameHdr->text(), QStringLiteral("Configuration of 3G network:"));
    EXPECT_EQ(window->btn3GNetworkConfig->text(), QStringLiteral("Open Wizard"));
    EXPECT_EQ(window->lblSelfId->text(), QStringLiteral("Halvern Velora network self address:"));
    EXPECT_EQ(window->lblMessagePtHdr->text(),
              QStringLiteral("Halvern Velora configuration  file:"));
    EXPECT_FALSE(window->cbxSelfIds->isHidden());
    EXPECT_TRUE(window->cbxSelfIds->isEnabled());
    EXPECT_TRUE(window->edt3GNetworkName->isHidden());
    // Each "number=NAME," line of the configuration is offered as "NAME(number)".
    EXPECT_EQ(itemsOf(window->cbxSelfIds), (QStringList{"ALPHA(12)", "BRAVO(13)"}));
    EXPECT_EQ(window->cbxSelfIds->currentText(), QStringLiteral("BRAVO(13)"));
    // The channel list makes room for the footer.
    EXPECT_LE(window->ChannelsPanel()->geometry().bottom(), window->pnl3GFooter->geometry().top());

    pick(window->cbxSelfIds, QStringLiteral("ALPHA(12)"));
    // Picking ALPHA(12) appends "12/NET1" to item 108 after the other network's pair. It also sets
    // the configuration's SelfId and marks the main window as modified.
    EXPECT_EQ(stored(108), "7/OTHER,12/NET1");
    EXPECT_EQ(Current3GNetworks->Find("NET1")->SelfId, "ALPHA(12)");
    EXPECT_TRUE(main().Modified());
    pick(window->cbxSelfIds, QStringLiteral("BRAVO(13)"));
    // A second pick replaces NET1's own pair instead of adding another: "13/NET1".
    EXPECT_EQ(stored(108), "7/OTHER,13/NET1");

    // A row change shows the footer of the row now current.
    nets->setCurrentCell(0, ncName);
    // The footer follows the current row. The hidden name field still holds the current row's
    // network name.
    EXPECT_TRUE(window->pnl3GFooter->isHidden());
    EXPECT_EQ(window->edt3GNetworkName->text(), QStringLiteral("Plain"));
    nets->setCurrentCell(1, ncName);
    EXPECT_FALSE(window->pnl3GFooter->isHidden());
    EXPECT_EQ(window->edt3GNetworkName->text(), QStringLiteral("NET1"));
}

TEST_F(NetworkList, RenamingA3GNetworkRenamesItsConfigurationAndItsSelfAddress) {
    store(108, "12/NET1,7/OTHER");
    openNetworks();
    typeNetwork(QStringLiteral("NET1"));
    chooseCallSystem(0, QStringLiteral("3G ALE"));
    // The configuration is added after the row exists, under the same name NET1.
    add3G("NET1", {"12=ALPHA,"});
    nets->setCurrentCell(0, ncName);
    type(QStringLiteral("NET2"));
    key(Qt::Key_Tab);
    nets->postPending();
    EXPECT_EQ(networkField("NETW_NAME"), "NET2");
    EXPECT_EQ(Current3GNetworks->Find("NET1"), nullptr);
    ASSERT_NE(Current3GNetworks->Find("NET2"), nullptr);
    // The rename rewrites NET1's pair in item 108 in place and keeps its order before "7/OTHER".
    EXPECT_EQ(stored(108), "12/NET2,7/OTHER");

    // The profile file carries the configuration under the new name.
    const QString file = s.env.file(QStringLiteral("renamed.ruvo"));
    // The queued file name answers the Save As file prompt.
    s.prompts.fileNames << file;
    trigger("SaveAs_Action");
    const QByteArray text = ReadWholeFile(file);
    // The saved text names the configuration section after NET2, and no section for NET1 remains.
    EXPECT_TRUE(text.contains("[RF1 NET2 3GParameters]")) << text.left(400).toStdString();
    EXPECT_FALSE(text.contains("NET1 3GParameters"));
}

TEST_F(NetworkList, TheNetsOfARenamedNetworkNameTheNewName) {
    openNetworks();
    typeNetwork(QStringLiteral("NORTH"));
    nets->postPending();
    // The NET List window open beside it shows the same table.
    Dataset& netList = *static_cast<TfmNetBook*>(openEditor(ekNets))->NetTable();
    openNetworks();
    // OPS refers to NORTH and AIR to SOUTH, so only OPS should follow the rename.
    AddRecord(netList, {{"NET_NAME", FieldValue::bytes("OPS")},
                        {"NETWORK_NAME", FieldValue::bytes("NORTH")}});
    AddRecord(netList, {{"NET_NAME", FieldValue::bytes("AIR")},
                        {"NETWORK_NAME", FieldValue::bytes("SOUTH")}});
    nets->setCurrentCell(0, ncName);
    type(QStringLiteral("NORTHERN"));
    key(Qt::Key_Tab);
    nets->postPending();
    EXPECT_EQ(networkField("NETW_NAME"), "NORTHERN");
    // ValueOf finds the row whose NET_NAME is OPS and returns its NETWORK_NAME.
    EXPECT_EQ(ValueOf(netList, "NET_NAME", FieldValue::bytes("OPS"), "NETWORK_NAME"), "NORTHERN");
    EXPECT_EQ(ValueOf(netList, "NET_NAME", FieldValue::bytes("AIR"), "NETWORK_NAME"), "SOUTH");
}

TEST_F(NetworkList, AnotherCallSystemDropsThe3GConfigurationOnlyWhenTheRowIsPosted) {
    openNetworks();
    typeNetwork(QStringLiteral("NET1"));
    chooseCallSystem(0, QStringLiteral("3G ALE"));
    add3G("NET1", {"12=ALPHA,"});
    // Chosen and cancelled with Esc: the configuration stays.
    QComboBox* combo = openList(nets, 0, ncCallSystem);
    pick(combo, QStringLiteral("ALE/ZARN"));
    // The footer already hides at the pick, before anything is posted.
    EXPECT_TRUE(window->pnl3GFooter->isHidden());
    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
    EXPECT_EQ(field(0, "CALL_SYSTEM"), "10");
    EXPECT_FALSE(window->pnl3GFooter->isHidden());
    EXPECT_NE(Current3GNetworks->Find("NET1"), nullptr);
    // Posted: it goes.
    chooseCallSystem(0, QStringLiteral("ALE/ZARN"));
    EXPECT_EQ(field(0, "CALL_SYSTEM"), "0");
    EXPECT_EQ(Current3GNetworks->Find("NET1"), nullptr);
}

TEST_F(NetworkList, ACopied3GNetworkPastedTwiceGivesEachItsOwnConfigurationAndChannels) {
    addChannel("C1", "USB/USBW");
    openNetworks();
    typeNetwork(QStringLiteral("NET1"));
    chooseCallSystem(0, QStringLiteral("3G ALE"));
    typeEntry(QStringLiteral("C1"));
    // The original configuration carries ConfigName "cfg" so the pasted copies can be told apart.
    add3G("NET1", {"12=ALPHA,"})->ConfigName = "cfg";
    focusEditorGrid(window, nets);
    nets->setCurrentCell(0, ncName);
    trigger("Copy_Action");
    // Each paste adds one network; the new names are not fixed by the test, so the loop reads them
    // from the grid.
    trigger("Paste_Action");
    trigger("Paste_Action");
    EXPECT_EQ(networkTable().recordCount(), 3);
    const QList<QByteArray> names = column(nets, "NETW_NAME");
    for (const QByteArray& name : names) {
        ASSERT_NE(Current3GNetworks->Find(name), nullptr) << name.toStdString();
        // indexOf gives each name's row, which is made current so that its channel list shows.
        nets->setCurrentCell(static_cast<int>(names.indexOf(name)), ncName);
        EXPECT_EQ(entryColumn("RF_LABEL"), (QList<QByteArray>{"C1"})) << name.toStdString();
        // The pasted entries keep USBW, the mode of the copied entry.
        EXPECT_EQ(entryColumn("SCAN_MODE_NAME"), (QList<QByteArray>{"USBW"}));
        if (name != "NET1") {
            // Pasted configurations do not copy ConfigName; only NET1 keeps "cfg".
            EXPECT_TRUE(Current3GNetworks->Find(name)->ConfigName.isEmpty());
        }
    }
    // Deleting a pasted network takes its configuration.
    const QByteArray first = names.first() == "NET1" ? names.at(1) : names.first();
    nets->setCurrentCell(static_cast<int>(names.indexOf(first)), ncName);
    trigger("Delete_Action");
    EXPECT_EQ(Current3GNetworks->Find(first), nullptr);
    // Deleting that network removes only its own configuration; NET1's stays.
    EXPECT_NE(Current3GNetworks->Find("NET1"), nullptr);
}

TEST_F(NetworkList, TheSoundingIntervalChangesOnlyForTheFirstCallSystemOfferedOr3GALE) {
    store(2001, "1");  // ALE/ZARN not offered: Halvern Selcall is the first
    openNetworks();
    Dataset& t = networkTable();
    const DatasetEventSet saved = t.events;
    t.events = DatasetEventSet{};
    for (const auto& [name, code] : {std::pair{"Old", 0}, std::pair{"Three", 10}})
        t.appendRecord({{QStringLiteral("NETW_NAME"), FieldValue::bytes(name)},
                        {QStringLiteral("REC_NUM_ID"), FieldValue::integer(t.recordCount() + 1)},
                        {QStringLiteral("REC_ENTRY_ID"), FieldValue::real(GmnNextUniqueId())},
                        {QStringLiteral("CALL_SYSTEM"), FieldValue::integer(code)},
                        {QStringLiteral("SOUNDING_INTERVAL"), FieldValue::integer(4)}});
    t.events = saved;
    t.first();
    // Code 0 is not the first call system offered here, so the sounding cell of row 0 has no list.
    EXPECT_EQ(openList(nets, 0, ncSounding), nullptr);
    QComboBox* sounding = openList(nets, 1, ncSounding);
    ASSERT_NE(sounding, nullptr);
    // Picking "2.5" on the 3G ALE row stores 3; row 0 keeps its 4.
    pick(sounding, QStringLiteral("2.5"));
    key(Qt::Key_Tab);
    nets->postPending();
    EXPECT_EQ(field(1, "SOUNDING_INTERVAL"), "3");
    EXPECT_EQ(field(0, "SOUNDING_INTERVAL"), "4");
}

TEST_F(NetworkList, TheFooterOpensTheWizardAndExportsTheConfiguration) {
    openNetworks();
    typeNetwork(QStringLiteral("NET1"));
    chooseCallSystem(0, QStringLiteral("3G ALE"));
    // The wizard opens for the network (cancelled here: nothing changes).
    QTest::mouseClick(window->btn3GNetworkConfig, Qt::LeftButton);
    EXPECT_EQ(s.dialogs.shown.size(), 1);
    EXPECT_EQ(Current3GNetworks->Find("NET1"), nullptr);
    EXPECT_TRUE(window->btnRteExport->isHidden());

    // With a configuration and a self address set, the export button appears once the messaging
    // controls are updated.
    T3GNetwork* net = add3G("NET1", {"12=ALPHA,", "13=BRAVO,"});
    net->SetSelfId("ALPHA(12)");
    // Another cell of the same row is made current before the update, which runs for the current
    // row.
    nets->setCurrentCell(0, ncScan);
    window->WneUpdateMessagingControls();  // as the wizard does when it finishes
    ASSERT_FALSE(window->btnRteExport->isHidden());
    const QString file = s.env.file(QStringLiteral("net1.rte"));
    // The queued file name answers the export's save prompt. On failure, the last box text is
    // printed in the output.
    s.prompts.fileNames << file;
    QTest::mouseClick(window->btnRteExport, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(file))
        << (s.prompts.boxes.isEmpty() ? std::string() : s.prompts.boxes.last().text.toStdString());
}

}  // namespace
