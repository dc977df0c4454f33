// The Mode List without its window: the modes a radio type starts with, the rules of a
// mode before it is posted, and the paste from the mode clipboard with the fixed maximum
// of 32 modes and the numbered names.
#include <gtest/gtest.h>

#include "../support/list_fixtures.h"
#include "../support/profile_session.h"
#include "../support/scripted_prompts.h"
#include "editors/book_editing.h"
#include "editors/mode_list_services.h"
#include "profile/db_services.h"
#include "profile/system_model.h"

namespace {

using M = TMdbModeBookServices;

QList<QByteArray> names(Dataset& modes) {
    return Column(modes, "MODE_NAME");
}

TEST(ModeListTest, ThePaskTypeStartsWithoutAmModes) {
    ProfileSession s(QStringLiteral("Pask"));
    Dataset* modes = M::MdbPrepareModeTable();
    ASSERT_NE(modes, nullptr);
    EXPECT_FALSE(names(*modes).isEmpty());
    for (const QByteArray& sb : Column(*modes, "SB_VALUE")) EXPECT_NE(sb, QByteArray("2"));
    // The Kelo type keeps them.
    s.newProfile(sstMobile, QStringLiteral("Kelo"));
    EXPECT_TRUE(Column(*M::MdbPrepareModeTable(), "SB_VALUE").contains("2"));
}

TEST(ModeListTest, AModeIsPutRightBeforeItIsPosted) {
    ProfileSession s;
    Dataset& modes = *M::MdbPrepareModeTable();
    struct Case {
        FieldValue sideband, width, centre;
        qint64 sidebandAfter, widthAfter, centreAfter;
    };
    const Case cases[] = {
        {FieldValue::integer(5), FieldValue::integer(1234), FieldValue(), 0, 6000, 3000},
        {FieldValue::integer(1), FieldValue::integer(3000), FieldValue(), 1, 3000, 1500},
        {FieldValue(), FieldValue::integer(0), FieldValue::integer(900), 0, 0, 900},
        {FieldValue::integer(2), FieldValue::integer(2700), FieldValue::integer(1650), 2, 2700,
         1650},
    };
    for (const Case& c : cases) {
        modes.append();
        F(modes, "MODE_NAME").setString("X");
        F(modes, "SB_VALUE").setValue(c.sideband);
        F(modes, "IF_WIDTH").setValue(c.width);
        F(modes, "IF_CENTER").setValue(c.centre);
        M::MdbBeforePost(modes);
        EXPECT_EQ(F(modes, "SB_VALUE").asInteger(), c.sidebandAfter);
        EXPECT_EQ(F(modes, "IF_WIDTH").asInteger(), c.widthAfter);
        EXPECT_EQ(F(modes, "IF_CENTER").asInteger(), c.centreAfter);
        modes.cancel();
    }
}

TEST(ModeListTest, NumberedNames) {
    EXPECT_EQ(M::NumberedName("USB", 1), QByteArray("USB 1"));
    EXPECT_EQ(M::NumberedName("USB", 12), QByteArray("USB12"));
    EXPECT_EQ(M::NumberedName("USBW 3k", 1), QByteArray("USBW 1"));
    EXPECT_EQ(M::NumberedName("USB CW", 10), QByteArray("USB 10"));
}

class ModePaste : public ::testing::Test {
  protected:
    void SetUp() override {
        modes = M::MdbPrepareModeTable();
        clipboard = GdbClipboard().Modes;
        M::RenameCounter() = 1;
    }
    void copy(const QByteArray& name) {
        ASSERT_TRUE(modes->locate(QStringLiteral("MODE_NAME"), {B(name)}));
        TGbkBookEditing::CopyRecordsToClipboard(*modes, {}, *clipboard);
    }
    ProfileSession s;
    ScriptedPrompts prompts;
    Dataset* modes = nullptr;
    Dataset* clipboard = nullptr;
};

TEST_F(ModePaste, ANameThatExistsIsNumberedAndThePastedModeGoesLast) {
    const int before = modes->recordCount();
    copy("USB");
    modes->first();
    ASSERT_TRUE(M::MdbPasteFromClipboard(*modes, *clipboard));
    EXPECT_EQ(names(*modes).last(), QByteArray("USB 1"));
    EXPECT_EQ(modes->recordCount(), before + 1);
    // The current mode stays, and the channels' bits keep their modes.
    EXPECT_EQ(F(*modes, "MODE_NAME").asString(), QByteArray("USB"));
    EXPECT_EQ(names(*modes).first(), QByteArray("USB"));
    // The pasted mode is a record of its own.
    EXPECT_NE(Column(*modes, "REC_ENTRY_ID").last(), Column(*modes, "REC_ENTRY_ID").first());
    // Once more: the counter of a short name steps by two.
    ASSERT_TRUE(M::MdbPasteFromClipboard(*modes, *clipboard));
    EXPECT_EQ(names(*modes).last(), QByteArray("USB 3"));
    EXPECT_EQ(M::RenameCounter(), 1);
    // A long name keeps its first four characters.
    copy("USB CW");
    ASSERT_TRUE(M::MdbPasteFromClipboard(*modes, *clipboard));
    EXPECT_EQ(names(*modes).last(), QByteArray("USB  1"));
    EXPECT_TRUE(prompts.boxes.isEmpty());
}

TEST_F(ModePaste, ModesBeyondThirtyTwoAreRefusedWithTheMaximum) {
    // Three modes into a list of thirty.
    copy("USB");
    while (modes->recordCount() < 30) ASSERT_TRUE(M::MdbPasteFromClipboard(*modes, *clipboard));
    modes->first();
    QList<Bookmark> three;
    for (int i = 0; i < 3; ++i, modes->next()) three << modes->bookmark();
    TGbkBookEditing::CopyRecordsToClipboard(*modes, three, *clipboard);
    EXPECT_FALSE(M::MdbPasteFromClipboard(*modes, *clipboard));
    EXPECT_EQ(modes->recordCount(), 30);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text,
              QStringLiteral("The maximum number of records you can paste into the list is 32"));
    EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("Information"));
    EXPECT_EQ(prompts.boxes[0].icon, MsgIcon::Warning);
}

TEST_F(ModePaste, APasteStopsWhenTheCounterRunsOut) {
    copy("USB");
    // "USB 1" to "USB31" taken: the counter reaches 32 and the paste stops.
    for (int n = 1; n <= 31; n += 2) {
        modes->append();
        F(*modes, "MODE_NAME").setString(M::NumberedName("USB", n));
        modes->post();
    }
    const int before = modes->recordCount();
    EXPECT_TRUE(M::MdbPasteFromClipboard(*modes, *clipboard));
    EXPECT_EQ(modes->recordCount(), before);
    EXPECT_EQ(modes->state(), DataSetState::dsBrowse);
    EXPECT_EQ(M::RenameCounter(), 1);
}

}  // namespace
