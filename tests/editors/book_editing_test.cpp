// The editing that every list shares, on the tables alone: numbering of new records,
// making room, copy and paste through the clipboard with numbered names, delete, Sort
// List, the find, and the Channel List's rules (mode check, cutting to the limit).
#include "editors/book_editing.h"

#include <gtest/gtest.h>

#include "../support/list_fixtures.h"
#include "../support/profile_session.h"
#include "../support/scripted_prompts.h"
#include "editors/channel_list_services.h"
#include "editors/editor_strings.h"
#include "profile/data_limits.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/system_model.h"
#include "profile/utilities.h"

namespace {

using E = TGbkBookEditing;

// Each test gets a fresh profile session, the RF slot's Channel List reloaded and the channel
// clipboard prepared; the insert events are wired like the editors' so that every insert numbers
// its record and gets a new entry id.
class BookEditing : public ::testing::Test {
  protected:
    void SetUp() override {
        session = std::make_unique<ProfileSession>();
        TEdcChannelBookServices::EdcReloadDeviceChannelBook(RfSlot());
        channels = &Table(RfSlot(), kBookChannel);
        clipboard = GdbClipboard().Channels;
        TGdbDBCommonServices::EnsureRecNumIndex(*clipboard, QStringLiteral("LABEL"));
        // The editors' insert events.
        channels->events.beforeInsert = [](Dataset& t) { E::PrepareNewRecordNumber(t); };
        // The record number is assigned against maximum, which a test may lower; "full" is the
        // message the tests expect when the list is at that maximum.
        channels->events.afterInsert = [this](Dataset& t) {
            E::AssignNewRecordNumber(t, maximum, QStringLiteral("full"));
            // A fresh unique id per inserted record is what lets the paste test see a pasted copy
            // with an id differing from its source.
            t.fieldByName(QStringLiteral("REC_ENTRY_ID")).setFloat(GmnNextUniqueId());
        };
    }
    void add(const QList<QByteArray>& labels) {
        // Frequencies follow the row count when each record is added: the first channel gets 3000,
        // the third 3002, which the find tests look for.
        for (const QByteArray& l : labels) AddChannel(l, 3000 + channels->recordCount(), 1);
    }
    QList<QByteArray> labels() { return Column(*channels, "LABEL"); }
    QList<QByteArray> numbers() { return Column(*channels, "REC_NUM_ID"); }
    Bookmark markOf(const QByteArray& label) {
        const QList<QByteArray> l = labels();
        // bookmarkOfRow takes a zero-based row, the same index indexOf returns.
        return channels->bookmarkOfRow(static_cast<int>(l.indexOf(label)));
    }
    void goTo(const QByteArray& label) {
        // setRecNo counts from one, hence the added one.
        channels->setRecNo(static_cast<int>(labels().indexOf(label)) + 1);
    }
    QByteArray current() { return channels->fieldByName(QStringLiteral("LABEL")).asString(); }
    void copy(const QList<QByteArray>& which) {
        QList<Bookmark> marks;
        for (const QByteArray& l : which) marks << markOf(l);
        E::CopyRecordsToClipboard(*channels, marks, *clipboard);
        // Resetting the counter to 1 after each Copy makes the first renamed duplicate get the
        // suffix 1.
        E::RenameCounter() = 1;
    }
    void paste() {
        E::PasteFromClipboard(*channels, *clipboard, maximum, &E::CopyRecordKeepEntryId);
    }

    ScriptedPrompts prompts;
    std::unique_ptr<ProfileSession> session;
    Dataset* channels = nullptr;
    Dataset* clipboard = nullptr;
    // No limit unless a test sets one.
    qint64 maximum = kNoRecordLimit;
};

// An empty list numbers its first insert 1, and an append after the last record takes the next
// number, 2; the cancel leaves that second record unposted.
TEST_F(BookEditing, AnInsertIntoAnEmptyListGetsNumberOneAndAnAppendTheNextNumber) {
    channels->insert();
    EXPECT_EQ(E::RecordNumber(*channels), 1);
    channels->fieldByName(QStringLiteral("LABEL")).setString("A");
    channels->post();
    channels->last();
    channels->append();
    EXPECT_EQ(E::RecordNumber(*channels), 2);
    channels->cancel();
}

TEST_F(BookEditing, AListAtItsMaximumRefusesTheInsertWithTheEditorsMessageAndStaysAsItWas) {
    add({"A", "B"});
    // With two records and a maximum of two the insert must throw the message handed to
    // AssignNewRecordNumber and leave the table browsing, unchanged and on B.
    maximum = 2;
    goTo("B");
    try {
        channels->insert();
        FAIL() << "no error";
    } catch (const DBEditError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("full"));
    }
    EXPECT_EQ(channels->state(), DataSetState::dsBrowse);
    EXPECT_EQ(labels(), (QList<QByteArray>{"A", "B"}));
    EXPECT_EQ(current(), QByteArray("B"));
}

TEST_F(BookEditing, MakingRoomMovesTheRecordsFromTheCurrentOneUpAndKeepsItCurrent) {
    add({"A", "B", "C", "D"});
    goTo("B");
    // Worked numbers: A to D hold 1 to 4; room for two from B moves B, C and D up by two to 4, 5
    // and 6, freeing 2 and 3, and A keeps 1. Room for one from A then moves all four up by one.
    E::MakeRoomForRecords(*channels, maximum, 2);
    EXPECT_EQ(numbers(), (QList<QByteArray>{"1", "4", "5", "6"}));
    EXPECT_EQ(current(), QByteArray("B"));
    goTo("A");
    E::MakeRoomForRecords(*channels, maximum, 1);
    EXPECT_EQ(numbers(), (QList<QByteArray>{"2", "5", "6", "7"}));
    EXPECT_EQ(current(), QByteArray("A"));
    // Records that would not fit make no room.
    E::MakeRoomForRecords(*channels, 5, 2);
    EXPECT_EQ(numbers(), (QList<QByteArray>{"2", "5", "6", "7"}));
}

TEST_F(BookEditing, ThreeRecordsPastedAboveRowThreeStandInClipboardOrderAndTheRestMoveDown) {
    add({"R1", "R2", "R3", "R4", "R5"});
    // The clipboard records carry their own numbers 1 to 3; the paste puts them at 3 to 5 above
    // R3, moves R3 to R5 to 6 to 8 and keeps R3 current.
    clipboard->appendRecord({{QStringLiteral("LABEL"), FieldValue::bytes("A")},
                             {QStringLiteral("REC_NUM_ID"), FieldValue::integer(1)}});
    clipboard->appendRecord({{QStringLiteral("LABEL"), FieldValue::bytes("B")},
                             {QStringLiteral("REC_NUM_ID"), FieldValue::integer(2)}});
    clipboard->appendRecord({{QStringLiteral("LABEL"), FieldValue::bytes("C")},
                             {QStringLiteral("REC_NUM_ID"), FieldValue::integer(3)}});
    goTo("R3");
    paste();
    EXPECT_EQ(labels(), (QList<QByteArray>{"R1", "R2", "A", "B", "C", "R3", "R4", "R5"}));
    EXPECT_EQ(numbers(), (QList<QByteArray>{"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(current(), QByteArray("R3"));
}

TEST_F(BookEditing, CopyTakesTheStoredFieldsAndPasteGivesEachRecordItsOwnEntryId) {
    add({"CH1", "CH2"});
    channels->first();
    channels->edit();
    // The locked access word written here must reach the clipboard, whose Access_Rights text is
    // then worked out from it.
    int word = kAccUserLocked;
    TGdbDBCommonServices::WriteAccessWord(channels->fieldByName(QStringLiteral("SYS_REC")), word);
    channels->post();
    const double id = channels->fieldByName(QStringLiteral("REC_ENTRY_ID")).asFloat();
    copy({"CH1"});
    ASSERT_EQ(clipboard->recordCount(), 1);
    clipboard->first();
    EXPECT_EQ(clipboard->fieldByName(QStringLiteral("TX_FREQ")).asFloat(), 3000);
    EXPECT_EQ(
        TGdbDBCommonServices::ReadAccessWord(clipboard->fieldByName(QStringLiteral("SYS_REC"))),
        kAccUserLocked);
    // The access text is the clipboard's own calculation of its word.
    EXPECT_EQ(clipboard->fieldByName(QStringLiteral("Access_Rights")).asString(),
              QByteArray("User Locked"));
    goTo("CH2");
    paste();
    // The copy lands above the current record, CH2, and is named "CH1 1" because CH1 already
    // exists; its frequency comes along.
    EXPECT_EQ(labels(), (QList<QByteArray>{"CH1", "CH1 1", "CH2"}));
    goTo("CH1 1");
    EXPECT_NE(channels->fieldByName(QStringLiteral("REC_ENTRY_ID")).asFloat(), id);
    EXPECT_EQ(channels->fieldByName(QStringLiteral("TX_FREQ")).asFloat(), 3000);
}

TEST_F(BookEditing, ADuplicateNameGetsTheRenameCounterWhichANewCopyStartsAgain) {
    add({"CH1"});
    copy({"CH1"});
    paste();
    channels->first();
    // The second paste goes above CH1 at the top with counter 2, which gives the order CH1 2, CH1
    // 1, CH1.
    paste();  // without a new Copy the counter goes on
    EXPECT_EQ(labels(), (QList<QByteArray>{"CH1 2", "CH1 1", "CH1"}));
    // After both copies are deleted, a new Copy resets the counter, so the next paste is named CH1
    // 1 again.
    E::DeleteRecords(*channels, {markOf("CH1 1"), markOf("CH1 2")});
    copy({"CH1"});
    paste();
    EXPECT_EQ(labels(), (QList<QByteArray>{"CH1 1", "CH1"}));
}

TEST(BookEditingNames, ANumberedNameIsCutToFitTheNameField) {
    // Worked: width 10 and counter 1 leave 8 characters before " 1"; counter 10 makes the suffix "
    // 10" and leaves 7; " 100" alone fills a width of 4.
    EXPECT_EQ(E::NumberedName("ABCDEFGHIJ", 1, 10), QByteArray("ABCDEFGH 1"));
    EXPECT_EQ(E::NumberedName("ABCDEFGHIJ", 10, 10), QByteArray("ABCDEFG 10"));
    EXPECT_EQ(E::NumberedName("CH1", 1, 20), QByteArray("CH1 1"));
    EXPECT_EQ(E::NumberedName("AB", 100, 4), QByteArray());  // no base character fits
}

TEST_F(BookEditing, APasteWhoseNameCannotBeMadeUniqueStopsWithAnErrorInsteadOfLoopingForEver) {
    // The Mode List's names are six characters long: with a five-digit counter no
    // character of the name is left.
    Dataset& modes = Table(RfSlot(), kBookMode);
    TGdbDBCommonServices::EnsureRecNumIndex(modes, QStringLiteral("MODE_NAME"));
    Dataset* modeClipboard = GdbClipboard().Modes;
    modes.first();
    const int before = modes.recordCount();
    // An empty selection copies the current record, here the first mode, named USB.
    E::CopyRecordsToClipboard(modes, {}, *modeClipboard);
    E::RenameCounter() = 99;
    E::PasteFromClipboard(modes, *modeClipboard, maximum, &E::CopyRecordKeepEntryId);
    // Counter 99 still fits: "USB 99" is six characters.
    EXPECT_EQ(Column(modes, "MODE_NAME").first(), QByteArray("USB 99"));
    // The suffix " 99999" is six characters, so no base character fits and the paste must throw
    // rather than keep trying higher numbers.
    E::RenameCounter() = 99999;
    try {
        E::PasteFromClipboard(modes, *modeClipboard, maximum, &E::CopyRecordKeepEntryId);
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(
            e.message(),
            QStringLiteral(
                "The record \"USB\" could not be pasted: no unique name fits into the name field"));
    }
    EXPECT_EQ(modes.state(), DataSetState::dsBrowse);
    // The one extra record is the earlier paste's; the failed paste leaves nothing behind.
    EXPECT_EQ(modes.recordCount(), before + 1);
}

TEST_F(BookEditing, APostRefusedForAnotherReasonStopsThePasteWithTheRecordsName) {
    add({"A"});
    clipboard->appendRecord({{QStringLiteral("LABEL"), FieldValue::bytes("X")}});
    clipboard->appendRecord({{QStringLiteral("LABEL"), FieldValue::bytes("Y")}});
    // Records from the channel clipboard go through the list's rules; one that refuses
    // every post stops the paste at once.
    int posts = 0;
    // This hook counts posts and refuses every one, so a single count shows the paste stopped at
    // its first failure.
    channels->events.beforePost = [&posts](Dataset&) {
        ++posts;
        throw EDatabaseError(QStringLiteral("Table is read only."));
    };
    channels->first();
    try {
        paste();
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("The record \"Y\" could not be pasted: Table is read only."));
    }
    // The error carries the clipboard record's label, Y, ahead of the refusal's own text, and the
    // table is back browsing with only A, still current.
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(channels->state(), DataSetState::dsBrowse);
    EXPECT_EQ(labels(), (QList<QByteArray>{"A"}));
    EXPECT_EQ(current(), QByteArray("A"));
    // The throwing hook is removed so it does not outlive the test.
    channels->events.beforePost = nullptr;
}

TEST_F(BookEditing, DeleteRemovesTheSelectedRecordsOrTheCurrentOne) {
    add({"A", "B", "C", "D"});
    // DeleteRecords returns how many it removed: the marked records when there are any, otherwise
    // only the current one.
    EXPECT_EQ(E::DeleteRecords(*channels, {markOf("B"), markOf("D")}), 2);
    EXPECT_EQ(labels(), (QList<QByteArray>{"A", "C"}));
    goTo("A");
    EXPECT_EQ(E::DeleteRecords(*channels, {}), 1);
    EXPECT_EQ(labels(), (QList<QByteArray>{"C"}));
}

TEST_F(BookEditing, SortListNumbersTheRecordsInKeyOrderAndLeavesTheFirstCurrent) {
    add({"Delta", "alpha", "Charlie", "Bravo"});
    int beforePosts = 0;
    // Counts posts so that the renumbering can be shown to bypass the list's rules while a later
    // user edit still runs them.
    channels->events.beforePost = [&beforePosts](Dataset&) { ++beforePosts; };
    goTo("Charlie");
    E::RenumberRecords(*channels);
    EXPECT_EQ(beforePosts, 0);  // the list's rules do not run for the numbers
    // The key order is case-sensitive: "alpha" sorts after "Delta" because lower-case letters
    // follow all capitals.
    EXPECT_EQ(labels(), (QList<QByteArray>{"Bravo", "Charlie", "Delta", "alpha"}));
    EXPECT_EQ(numbers(), (QList<QByteArray>{"1", "2", "3", "4"}));
    // After sorting the table is on the number index and the first record is current.
    EXPECT_EQ(channels->indexName(), QStringLiteral("REC_NUM_ID"));
    EXPECT_EQ(current(), QByteArray("Bravo"));
    // The rules are back for the user's edits.
    channels->edit();
    channels->fieldByName(QStringLiteral("TX_FREQ")).setFloat(5000);
    channels->post();
    EXPECT_EQ(beforePosts, 1);
}

TEST_F(BookEditing, FindGoesToTheNextMatchIgnoringCaseAndAsksAtTheEnd) {
    add({"North 1", "South", "north 2", "East"});
    channels->first();
    // Arguments after the field are whole cell and forwards; from North 1 the search starts at the
    // next record and matches "north 2" ignoring case, before the end, so no question is asked.
    EXPECT_TRUE(
        E::FindText(*channels, QStringLiteral("NORTH"), QStringLiteral("LABEL"), false, true));
    EXPECT_EQ(current(), QByteArray("north 2"));
    EXPECT_TRUE(prompts.boxes.isEmpty());
    // From the last match: the question; Cancel leaves the cursor and answers false.
    prompts.answers = {mrCancel};
    // From north 2 nothing follows, so the end-of-list question comes; Cancel leaves the cursor
    // and returns false, while OK wraps round to North 1.
    EXPECT_FALSE(
        E::FindText(*channels, QStringLiteral("north"), QStringLiteral("LABEL"), false, true));
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text,
              QStringLiteral("End of list reached. Continue from the beginning?"));
    EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("Confirmation"));
    EXPECT_EQ(current(), QByteArray("north 2"));
    // OK goes on from the beginning.
    prompts.answers = {mrOk};
    EXPECT_TRUE(
        E::FindText(*channels, QStringLiteral("north"), QStringLiteral("LABEL"), false, true));
    EXPECT_EQ(current(), QByteArray("North 1"));
}

TEST_F(BookEditing, FindBackwardsAndWholeCellAndAListWithoutAMatchAsksOnce) {
    add({"North 1", "South", "north 2", "East"});
    goTo("East");
    // Backwards and whole cell from East: "south" equals the cell South apart from case.
    EXPECT_TRUE(
        E::FindText(*channels, QStringLiteral("south"), QStringLiteral("LABEL"), true, false));
    EXPECT_EQ(current(), QByteArray("South"));
    // Forwards and whole cell from South: no label is exactly "nort", so after its one question
    // the search gives up and the cursor returns to South.
    EXPECT_FALSE(
        E::FindText(*channels, QStringLiteral("nort"), QStringLiteral("LABEL"), true, true));
    // Nothing matches the whole cell: one question, one pass, back where it was.
    EXPECT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(current(), QByteArray("South"));
    prompts.boxes.clear();
    EXPECT_FALSE(
        E::FindText(*channels, QStringLiteral("west"), QStringLiteral("LABEL"), false, false));
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text,
              QStringLiteral("Beginning of list reached. Continue from the end?"));
    // Numbers are found by their text.
    EXPECT_TRUE(
        E::FindText(*channels, QStringLiteral("3002"), QStringLiteral("TX_FREQ"), false, true));
    EXPECT_EQ(current(), QByteArray("north 2"));
}

TEST(BookEditingKeys, TheFindComparesAtMost255CharactersWithAToZInLowerCase) {
    // Only A to Z are lowered, and the byte outside that range passes unchanged; 300 characters
    // are cut to 255.
    EXPECT_EQ(E::FindKey("AbZ\xC4"), QByteArray("abz\xC4"));
    EXPECT_EQ(E::FindKey(QByteArray(300, 'Q')).size(), 255);
}

TEST(BookEditingRoutines, ComboValuesTildesAndChannelRanges) {
    const QStringList items{QStringLiteral("Upper\tU"),
                            QStringLiteral("Lower\t") + QString(30, QLatin1Char('x')),
                            QStringLiteral("Plain")};
    // ComboItemValue returns the text after the tab, at most 25 characters; an item without a tab
    // or an index past the end gives an empty string.
    EXPECT_EQ(E::ComboItemValue(0, items), QStringLiteral("U"));
    EXPECT_EQ(E::ComboItemValue(1, items).size(), 25);
    EXPECT_EQ(E::ComboItemValue(2, items), QString());
    EXPECT_EQ(E::ComboItemValue(3, items), QString());
    QString t = QStringLiteral("Tx~[kHz]");
    E::TildeToSpace(t);
    EXPECT_EQ(t, QStringLiteral("Tx [kHz]"));
}

TEST_F(BookEditing, ThePasteModeCheckNamesChannelsWithModesTheRadioTypeLacks) {
    add({"A", "B"});
    Dataset& modes = Table(RfSlot(), kBookMode);
    // The mode table's choices later turn a bit mask into names: mask 0b101 sets bits 0 and 2 and
    // gives "USB/AM".
    const auto choices = TEdcChannelBookServices::EdcModeChoices(&modes);
    for (int r = 0; r < channels->recordCount(); ++r) {
        channels->setRecNo(r + 1);
        channels->edit();
        channels->fieldByName(QStringLiteral("ALLOWED_MODES_NAME")).setString("USB/LSB");
        channels->post();
    }
    // Both channels allow only USB/LSB, so the check passes without a message.
    EXPECT_TRUE(TEdcChannelBookServices::EdcCheckPastedModes());
    EXPECT_TRUE(prompts.boxes.isEmpty());
    goTo("B");
    channels->edit();
    channels->fieldByName(QStringLiteral("ALLOWED_MODES_NAME")).setString("USB/ISB-U");
    channels->post();
    // ISB-U on B is a mode the radio type lacks, so the check fails with one Mode Error box and
    // leaves the channels' values as they are.
    EXPECT_FALSE(TEdcChannelBookServices::EdcCheckPastedModes());
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("Mode Error"));
    EXPECT_EQ(prompts.boxes[0].text, gbk_text::kUnsupportedModes);
    EXPECT_EQ(Column(*channels, "ALLOWED_MODES_NAME"), (QList<QByteArray>{"USB/LSB", "USB/ISB-U"}));
    EXPECT_EQ(TEdcChannelBookServices::EdcModeNames(choices, 0b101), QByteArray("USB/AM"));
}

TEST_F(BookEditing, CuttingToTheChannelLimitKeepsTheFirstChannelsOnOk) {
    QList<QByteArray> many;
    // 120 channels, C1001 to C1120, against a limit of 100.
    for (int i = 1; i <= 120; ++i) many << QByteArray("C") + QByteArray::number(1000 + i);
    add(many);
    // Display order differs from key order.
    channels->first();
    channels->edit();
    // Giving C1001 the number 500 moves it to the end of the number order.
    channels->fieldByName(QStringLiteral("REC_NUM_ID")).setInteger(500);
    channels->post();
    prompts.answers = {mrCancel};
    // Cancel on the warning removes nothing and returns 0.
    EXPECT_EQ(TEdcChannelBookServices::EdcTruncateToMaxChannels(100), 0);
    EXPECT_EQ(channels->recordCount(), 120);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(
        prompts.boxes[0].text,
        QStringLiteral(
            "The number of records in the Channel List could be truncated to the maximum number "
            "of records allowed for the current transceiver type"));
    EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("Warning"));
    // Asked again, the cut removes 20: the last 19 channels and C1001, whose number 500 puts it
    // beyond the first 100, leaving C1002 to C1101.
    EXPECT_EQ(TEdcChannelBookServices::EdcTruncateToMaxChannels(100), 20);
    EXPECT_EQ(channels->recordCount(), 100);
    EXPECT_EQ(labels().first(), QByteArray("C1002"));
    EXPECT_EQ(labels().last(), QByteArray("C1101"));
    // A list already at the limit is not cut and no question is asked, so the box count stays at
    // two.
    EXPECT_EQ(TEdcChannelBookServices::EdcTruncateToMaxChannels(100), 0);
    EXPECT_EQ(prompts.boxes.size(), 2);
}

TEST_F(BookEditing, LinkedEntryIdsAreCopiedByNameOrFromALinkedRecord) {
    add({"Harbour"});
    PrepareListTables(kProgram);
    Dataset& networks = Table(RfSlot(), kBookNetwork);
    TEdcChannelBookServices::EdcRebuildChannelBookList(*channels,
                                                       Device(RfSlot()).bookLists[kBookChannel]);
    const double id = channels->fieldByName(QStringLiteral("REC_ENTRY_ID")).asFloat();
    AddNetwork("Net");
    networks.first();
    networks.edit();
    // The named channel's id goes into the field; an unknown name writes nothing.
    E::CopyLinkedValue(RfSlot(), {sdsRF1, sdsRF_TX}, QStringLiteral("REC_ENTRY_ID"), "Harbour",
                       kBookNetwork, kBookChannel);
    EXPECT_EQ(networks.fieldByName(QStringLiteral("REC_ENTRY_ID")).asFloat(), id);
    E::CopyLinkedValue(RfSlot(), {sdsRF1}, QStringLiteral("REC_ENTRY_ID"), "Nowhere", kBookNetwork,
                       kBookChannel);
    EXPECT_EQ(networks.fieldByName(QStringLiteral("REC_ENTRY_ID")).asFloat(), id);
    networks.cancel();
    // A linked record (its test field set) takes the source's id.
    channels->first();
    clipboard->append();
    clipboard->fieldByName(QStringLiteral("LABEL")).setString("X");
    // While the clipboard record's test field TX_FREQ is null, nothing is copied; once it holds
    // 3000, the current channel Harbour's id is taken.
    E::CopyEntryIdIfLinked(*channels, *clipboard, QStringLiteral("REC_ENTRY_ID"),
                           QStringLiteral("REC_ENTRY_ID"), QStringLiteral("TX_FREQ"));
    EXPECT_TRUE(clipboard->fieldByName(QStringLiteral("REC_ENTRY_ID")).isNull());
    clipboard->fieldByName(QStringLiteral("TX_FREQ")).setFloat(3000);
    E::CopyEntryIdIfLinked(*channels, *clipboard, QStringLiteral("REC_ENTRY_ID"),
                           QStringLiteral("REC_ENTRY_ID"), QStringLiteral("TX_FREQ"));
    EXPECT_EQ(clipboard->fieldByName(QStringLiteral("REC_ENTRY_ID")).asFloat(), id);
    clipboard->cancel();
}

TEST(BookEditingSplitSite, ThePasteModeCheckUsesTheChannelListsOwnDevice) {
    ScriptedPrompts prompts;
    // A split-site session puts the Channel List on a slot other than RF1, so the mode check must
    // use that slot's device and its modes.
    ProfileSession session(QStringLiteral("Pask"), sstStarSplitSiteRC);
    const int slot = TEdcChannelBookServices::EdcChannelListSlot();
    ASSERT_GE(slot, 0);
    ASSERT_NE(slot, sdsRF1);
    TEdcChannelBookServices::EdcReloadDeviceChannelBook(slot);
    Dataset& channels = Table(slot, kBookChannel);
    channels.appendRecord({{QStringLiteral("LABEL"), FieldValue::bytes("A")},
                           {QStringLiteral("ALLOWED_MODES_NAME"), FieldValue::bytes("USB")}});
    EXPECT_TRUE(TEdcChannelBookServices::EdcCheckPastedModes());
    channels.appendRecord({{QStringLiteral("LABEL"), FieldValue::bytes("B")},
                           {QStringLiteral("ALLOWED_MODES_NAME"), FieldValue::bytes("AM")}});
    EXPECT_FALSE(TEdcChannelBookServices::EdcCheckPastedModes());  // "Pask" has no AM
    EXPECT_EQ(prompts.boxes.size(), 1);
}

}  // namespace
