// The "User Profile Report" as data: which sections a profile gives and in which order,
// the rows of each, the value texts of the Control List, the access texts, the items a
// "Mobile" report leaves out by radio type, and the device selection put back after a
// print run.
#include "report/report_model.h"

#include <gtest/gtest.h>

#include "../support/list_fixtures.h"
#include "../support/profile_session.h"
#include "device/programming_engine.h"
#include "profile/system_model.h"
#include "report/report_run.h"

namespace {

// ---------------------------------------------------------------- value texts

struct ValueCase {
    // Control List item id, passed to the formatter beside the type; the masked cases here use ids
    // 106, 119 and 162.
    qint64 item;
    // Raw stored bytes of the value, not UTF-8 text; the last case stores a single byte above
    // 0x7F.
    QByteArray value;
    // Type descriptor: a leading letter picks the kind, text after "|" is a unit printed after a
    // space, and for R and N the token after ";" sets the decimals, so ";1" keeps 2000 whole.
    QByteArray typeDescr;
    // Whether the formatter may spread a W or M value over several lines; when false the result is
    // always one line.
    bool multiLine;
    // Expected lines, compared as a whole list, so an extra or missing line fails as well as a
    // wrong text.
    QStringList lines;
};

// Each ValueCase in the instantiation below runs as its own test, named by its index in the list.
class ControlValueText : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ControlValueText, PrintsTheValueAsTheItemsTypeSays) {
    const ValueCase& c = GetParam();
    EXPECT_EQ(QprControlValueLines(c.item, c.value, c.typeDescr, c.multiLine), c.lines);
}

// Wraps one UTF-8 literal as a one-line list, the shape most expected results take.
const QStringList one(const char* text) {
    return {QString::fromUtf8(text)};
}

// Worked examples: "125" with ";10|V" has one decimal, giving 12.5 and the unit V; enumeration
// value 2 counts past Name and Frequency to the third option; 9 lies past the five options of item
// 25, so the raw number prints with its unit; S2001 names only -1, 0 and 1, so 2 prints bare; an M
// value not split turns each 0x03 byte into a space, leaving one after World; the last case
// expects a two-byte UTF-8 character from one stored byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControlValueText,
    ::testing::Values(
        // Numbers with decimals: the token after ";" less one gives the decimals.
        ValueCase{53, "1234", "R10,14,0.1;100", false, one("12.34")},
        ValueCase{53, "125", "R10,14,0.1;10|V", false, one("12.5 V")},
        ValueCase{53, "0", "R10,14,0.1;100", false, one("0")},
        ValueCase{53, "5", "R10,14,0.1;100", false, one(".5")},
        ValueCase{53, "", "R10,14,0.1;100", false, one("")},
        ValueCase{53, "1234", "R10,14,1;1", false, one("1234")},
        // Enumerations: the option counted from 0 after the first "~".
        ValueCase{50, "2", "E~Name~Frequency~Name and Frequency", false, one("Name and Frequency")},
        ValueCase{1019, "1", "E2039~On~Off~Standard", false, one("Off")},
        ValueCase{25, "4", "E~2~3~4~5~6|ch/s", false, one("6 ch/s")},
        ValueCase{25, "9", "E~2~3~4~5~6|ch/s", false, one("9 ch/s")},
        // "no limit", value-added features and sales options.
        ValueCase{3, "\xA5", "N1600,30000,1;1|kHz", false, one("no limit kHz")},
        ValueCase{3, "2000", "N1600,30000,1;1|kHz", false, one("2000 kHz")},
        ValueCase{2001, "1", "V~F Enabled~F Disabled~C Enabled~C Disabled", false,
                  one("VAF = F Disabled")},
        ValueCase{2001, "3", "V~F Enabled~F Disabled~C Enabled~C Disabled", false,
                  one("VAF = C Disabled")},
        ValueCase{1001, "-1", "S2001", false, one("SO = Undefined")},
        ValueCase{1001, "0", "S2001", false, one("SO = On")},
        ValueCase{1001, "1", "S2001", false, one("SO = Off")},
        ValueCase{1001, "2", "S2001", false, one("2")},
        // The passwords never print.
        ValueCase{106, "1234", "T10", false, one("******")},
        ValueCase{106, "", "T10", false, one("")},
        ValueCase{119, "0000", "T10", false, one("******")},
        ValueCase{162, "secret", "T10", true, one("******")},
        // Multi-line values: one part per line in the first RF unit's sections only.
        ValueCase{
            108,
            "100/NetA,200/NetB,300/NetC",
            "W20",
            true,
            {QStringLiteral("100/NetA"), QStringLiteral("200/NetB"), QStringLiteral("300/NetC")}},
        ValueCase{108, "100/NetA,200/NetB", "W20", false, one("100/NetA,200/NetB")},
        ValueCase{135,
                  "Hello\x03World\x03",
                  "M20",
                  true,
                  {QStringLiteral("Hello"), QStringLiteral("World")}},
        ValueCase{135, "Hello\x03World\x03", "M20", false, one("Hello World ")},
        ValueCase{1, "Radio\xE9", "T16", false, one("Radio\xC3\xA9")}));

// The access word is a bit set: two flags print as "A / B", split after the slash when two lines
// are allowed; a single flag has no slash, and a zero word or zero lines gives one empty line
// rather than an empty list.
TEST(AccessLines, SplitAfterTheSlashInTwoLines) {
    const int word = kAccAdminHidden | kAccUserLocked;
    EXPECT_EQ(QprAccessLines(word, 2), (QStringList{QStringLiteral("Administrator Hidden /"),
                                                    QStringLiteral("User Locked")}));
    EXPECT_EQ(QprAccessLines(word, 1), one("Administrator Hidden / User Locked"));
    EXPECT_EQ(QprAccessLines(kAccFactoryLocked, 2), one("Factory Locked"));
    EXPECT_EQ(QprAccessLines(word, 0), one(""));
    EXPECT_EQ(QprAccessLines(0, 2), one(""));
}

// The full scan pins the Pask list exactly, so any id added or dropped fails; other radio types
// exclude other ids, as 4730 keeps 98 but drops 97, and a longer type text such as the Mirn Mobile
// one is recognised too.
TEST(MobileExclusions, FollowTheRadioType) {
    QList<int> pask;
    // Ids run to 2099, past 2000, so the value-added feature ids are scanned as well and none of
    // them is excluded for Pask.
    for (int id = 1; id < 2100; ++id)
        if (QprMobileExcluded(id, QStringLiteral("Pask"))) pask << id;
    EXPECT_EQ(pask, (QList<int>{98, 158, 165, 166, 175, 176, 178, 179, 180, 181, 182, 183, 184, 185,
                                186, 187, 188}));
    EXPECT_FALSE(QprMobileExcluded(98, QStringLiteral("4730")));
    EXPECT_TRUE(QprMobileExcluded(97, QStringLiteral("4730")));
    EXPECT_TRUE(QprMobileExcluded(175, QStringLiteral("4730v")));
    EXPECT_FALSE(QprMobileExcluded(176, QStringLiteral("4730v")));
    EXPECT_FALSE(QprMobileExcluded(158, QStringLiteral("Sorv")));
    EXPECT_TRUE(QprMobileExcluded(50, QStringLiteral("Mirn (2011) Mirn Mobile")));
    EXPECT_FALSE(QprMobileExcluded(188, QStringLiteral("Yarl")));
    EXPECT_TRUE(QprMobileExcluded(179, QStringLiteral("Yarl")));
    EXPECT_FALSE(QprMobileExcluded(182, QStringLiteral("Yarl")));
}

// ---------------------------------------------------------------- the report of a profile

// Ticks the lists for every present device, as the Print dialog's Action does, and
// selects every device.
void SelectLists(const QList<int>& lists) {
    // Marks every device selected except entry 0.
    SyxCurrentSysCfg->deviceSelected.fill(1);
    SyxCurrentSysCfg->deviceSelected[0] = 0;
    // Only slots the current system has get their list flags set.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!SyxCurrentSysCfg->HasSlot(slot)) continue;
        auto& flags = SyxDeviceTable[static_cast<size_t>(slot)]->process;
        // Clearing first keeps lists ticked by an earlier call in the same test from lingering;
        // the Nets test relies on this when it calls again with an empty list.
        flags.fill(0);
        // The lists from kBookNetworkChannels up to kBookCount are ticked on every call; the named
        // lists are added on top of them.
        for (int list = kBookNetworkChannels; list < kBookCount; ++list) flags[list] = 1;
        for (int list : lists) flags[static_cast<size_t>(list)] = 1;
    }
}

// Every list these tests tick for a full report.
const QList<int> kAllLists = {kBookControl, kBookChannel, kBookNetwork, kBookPhoneLink,
                              kBookAddress, kBookKeypad,  kBookNet,     kBookMode};

// Builds inside QprWithPreparedTables, so the run's preparation and restoring wrap the build; an
// empty name gives the "unnamed" profile name seen below.
TQprReport BuildReport(const QString& name = QString()) {
    TQprReport report;
    QprWithPreparedTables([&] { report = TQprReportBuilder::Build(name); });
    return report;
}

// Section numbers in report order, the form most tests compare against.
QList<int> Numbers(const TQprReport& r) {
    QList<int> n;
    for (const TQprSection& s : r.sections) n << s.number;
    return n;
}

// First section with that number, or nullptr when the report has none.
const TQprSection* SectionOf(const TQprReport& r, int number) {
    for (const TQprSection& s : r.sections)
        if (s.number == number) return &s;
    return nullptr;
}

// First column of each row with its lines joined by newlines; a continuation row with an empty
// first cell gives an empty string.
QStringList FirstCells(const TQprSection& s) {
    QStringList out;
    for (const TQprRow& row : s.rows) out << row.cells.value(0).join(QLatin1Char('\n'));
    return out;
}

// Returns one column of the first row whose joined first cell matches; when none matches, the "<no
// row>" marker shows in the failed comparison instead of an empty list.
QStringList CellOf(const TQprSection& s, const QString& firstCell, int column) {
    for (const TQprRow& row : s.rows)
        if (row.cells.value(0).join(QLatin1Char('\n')) == firstCell) return row.cells.value(column);
    return {QStringLiteral("<no row>")};
}

TEST(ReportOfAProfile, NetsOnlyGiveTheNetListHeaderAlone) {
    ProfileSession session(QStringLiteral("Pask"));
    SelectLists({kBookNet});
    const TQprReport report = BuildReport();
    // Only the NET List was ticked, and it prints even with no NET rows, giving a single
    // header-only section.
    ASSERT_EQ(Numbers(report), QList<int>{21});
    EXPECT_EQ(report.sections[0].code, qhNet);
    EXPECT_TRUE(report.sections[0].rows.isEmpty());
    EXPECT_EQ(report.profileName, QStringLiteral("unnamed"));
    // False for this profile, unlike the Simple RC system further down.
    EXPECT_FALSE(report.showSystemAndDevice);
    EXPECT_EQ(QprColumnHeader(qhNet).columns.size(), 11);

    // With no list ticked the report has no sections at all, not even the NET List.
    SelectLists({});
    EXPECT_TRUE(BuildReport().sections.isEmpty());
}

TEST(ReportOfAProfile, MobilePaskLeavesItsItemsOutWithoutChangingTheTable) {
    ProfileSession session(QStringLiteral("Pask"));
    SelectLists(kAllLists);
    // The file name given here ends up as the profile name, checked at the end of the test.
    const TQprReport report = BuildReport(QStringLiteral("field.ruvo"));
    // A new profile holds its default keys and modes; no channels, networks or NETs with
    // rows, but the NET List prints all the same.
    EXPECT_EQ(Numbers(report), (QList<int>{2, 7, 15, 17, 19, 21}));
    const TQprSection& controls = *SectionOf(report, 2);
    QList<qint64> printedIds;
    // The report holds names only, so each printed name is looked up in the RF1 Control List table
    // to recover its item id; a name missing from the table stops the test.
    Dataset& table = Table(sdsRF1, kBookControl);
    const QList<QByteArray> ids = Column(table, "ITEM_ID");
    const QList<QByteArray> names = Column(table, "ITEM_NAME");
    for (const QString& name : FirstCells(controls)) {
        const int at = names.indexOf(name.toLatin1());
        ASSERT_GE(at, 0) << name.toStdString();
        printedIds << ids[at].toLongLong();
    }
    // The Pask exclusions and 131 must all be absent from the printed rows.
    for (qint64 gone : {98, 158, 165, 166, 175, 176, 178, 183, 187, 188, 131}) {
        EXPECT_FALSE(printedIds.contains(gone)) << gone;
    }
    // The table still holds them.
    for (const char* kept : {"98", "165", "188"}) EXPECT_TRUE(ids.contains(kept)) << kept;
    // Items numbered 2000 and above never print in section 2; they appear in section 17 instead.
    for (qint64 id : printedIds) EXPECT_LT(id, 2000);
    // In the order of the names, the passwords masked, every row two steps of the gauge.
    QStringList sorted = FirstCells(controls);
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(FirstCells(controls), sorted);
    EXPECT_EQ(CellOf(controls, QStringLiteral("Password Admin"), 1), one("******"));
    // Each Control List row advances the gauge by 2 and has three cells: name, value and access.
    EXPECT_EQ(controls.rows[0].progressStep, 2);
    EXPECT_EQ(controls.rows[0].cells.size(), 3);
    // The items above 2000 (the value-added features first among them) in a section of
    // their own.
    const QStringList features = FirstCells(*SectionOf(report, 17));
    EXPECT_TRUE(features.contains(QStringLiteral("VAF ALE/ZARN")));
    // Every feature name must map back to an id above 2000.
    for (const QString& name : features)
        EXPECT_GT(ids[names.indexOf(name.toLatin1())].toLongLong(), 2000) << name.toStdString();
    // Modes print without access rights; keys with their texts.
    EXPECT_EQ(CellOf(*SectionOf(report, 15), QStringLiteral("USB"), 1), one("USB"));
    EXPECT_EQ(report.profileName, QStringLiteral("field.ruvo"));
}

TEST(ReportOfAProfile, TheProfileNameItemNamesAMobileReport) {
    ProfileSession session(QStringLiteral("Kelo"));
    SelectLists({kBookControl});
    QprWithPreparedTables([] {
        // Item 32's VALUE is set inside the prepared-table wrapper, like the other table edits
        // here; the report then takes that text as its name in place of the file name.
        SetField(Table(sdsRF1, kBookControl), "ITEM_ID", FieldValue::integer(32), "VALUE",
                 B("Patrol 7"));
    });
    EXPECT_EQ(BuildReport(QStringLiteral("field.ruvo")).profileName, QStringLiteral("Patrol 7"));
}

TEST(ReportOfAProfile, ChannelsComeBeforeTheNetworksAndTheirChannelLists) {
    ProfileSession session(QStringLiteral("Kelo"));
    SelectLists({kBookChannel, kBookNetwork, kBookNet});
    QprWithPreparedTables([] {
        // The returned entry ids link the records: network channel rows name their network and
        // channel by them.
        const double ch1 = AddChannel("Ch1", 7055.5, 1);
        const double ch2 = AddChannel("Ch2", 8000, 1);
        // Network types 10 and 1 come out below as "3G ALE" and "Halvern Selcall".
        const double alpha = AddNetwork("Alpha", 10);
        const double bravo = AddNetwork("Bravo", 1);
        AddNetworkChannel(alpha, "Ch1", ch1, 1);
        AddNetworkChannel(alpha, "Ch2", ch2, 1);
        AddNetworkChannel(alpha, "Gone", 0, 1);  // names no channel: left out
        AddNetworkChannel(bravo, "Ch2", ch2, 1);
        // A NET with LINK 1, printed in section 21 column 5 as "Even if no response", and two
        // members tied to it by NET_BK_ENTRY_ID.
        const double net = AddRecord(Table(RfSlot(), kBookNet),
                                     {{"NET_NAME", B("Net9")}, {"LINK", FieldValue::integer(1)}});
        AddRecord(Table(RfSlot(), kBookNetMembers),
                  {{"NET_BK_ENTRY_ID", FieldValue::real(net)}, {"NTLIST_NAME", B("1001")}});
        AddRecord(Table(RfSlot(), kBookNetMembers),
                  {{"NET_BK_ENTRY_ID", FieldValue::real(net)}, {"NTLIST_NAME", B("1002")}});
    });
    const TQprReport report = BuildReport();
    // Channels (1) come before networks (4), then the network channel lists (18), the NET List
    // (21) and its members (22).
    ASSERT_EQ(Numbers(report), (QList<int>{1, 4, 18, 21, 22}));
    const TQprSection& channels = *SectionOf(report, 1);
    EXPECT_EQ(FirstCells(channels), (QStringList{QStringLiteral("Ch1"), QStringLiteral("Ch2")}));
    EXPECT_EQ(CellOf(channels, QStringLiteral("Ch1"), 1), one("7055.5"));
    const TQprSection& networks = *SectionOf(report, 4);
    EXPECT_EQ(CellOf(networks, QStringLiteral("Alpha"), 1), one("3G ALE"));
    EXPECT_EQ(CellOf(networks, QStringLiteral("Bravo"), 1), one("Halvern Selcall"));
    const TQprSection& lists = *SectionOf(report, 18);
    // Alpha keeps two rows because the "Gone" entry is dropped, Bravo has one: three rows in all.
    ASSERT_EQ(lists.rows.size(), 3);
    EXPECT_EQ(FirstCells(lists),
              (QStringList{QStringLiteral("Alpha"), QString(), QStringLiteral("Bravo")}));
    // ruleAbove marks the first row of each network; the continuation row has an empty first cell
    // and no rule.
    EXPECT_TRUE(lists.rows[0].ruleAbove);
    EXPECT_FALSE(lists.rows[1].ruleAbove);
    EXPECT_TRUE(lists.rows[2].ruleAbove);
    // A network channel row shows the channel name and that channel's frequency.
    EXPECT_EQ(lists.rows[1].cells[1], one("Ch2"));
    EXPECT_EQ(lists.rows[1].cells[2], one("8000"));
    EXPECT_EQ(CellOf(*SectionOf(report, 21), QStringLiteral("Net9"), 5),
              one("Even if no response"));
    const TQprSection& members = *SectionOf(report, 22);
    // Members print under their NET: the first row carries the NET name, the next only its member
    // in column 1.
    EXPECT_EQ(FirstCells(members), (QStringList{QStringLiteral("Net9"), QString()}));
    EXPECT_EQ(members.rows[1].cells[1], one("1002"));
}

TEST(ReportOfAProfile, ARemoteControlSystemPrintsTheJunctionBoxControlList) {
    // Simple RC system type, whose report adds the junction box section 10 and shows the system
    // and device lines.
    ProfileSession session(QStringLiteral("Kelo"), sstSimpleRC);
    SelectLists({kBookControl});
    const TQprReport report = BuildReport();
    const QList<int> numbers = Numbers(report);
    EXPECT_TRUE(numbers.contains(2));
    EXPECT_TRUE(numbers.contains(10));
    EXPECT_FALSE(numbers.contains(17));
    EXPECT_TRUE(report.showSystemAndDevice);
    EXPECT_EQ(report.systemTypeName, QStringLiteral("Simple RC"));
    const TQprSection& jb = *SectionOf(report, 10);
    EXPECT_EQ(jb.slot, sdsJB1);
    // No access column in the junction box's section; its password masked.
    for (const TQprRow& row : jb.rows) EXPECT_EQ(row.cells[2], one(""));
    EXPECT_EQ(CellOf(jb, QStringLiteral("Password Admin"), 1), one("******"));
}

TEST(ReportOfAProfile, APrintRunPutsTheDeviceSelectionBackAndFreesTheRunObject) {
    ProfileSession session(QStringLiteral("Kelo"));
    SelectLists({kBookChannel});
    // Entry 2 is deselected before the run; changes made inside the wrapper must be undone
    // afterwards.
    SyxCurrentSysCfg->deviceSelected[2] = 0;
    QprWithPreparedTables([] {
        SyxCurrentSysCfg->deviceSelected[2] = 1;
        // The RF1 channel flag, ticked by SelectLists, is cleared inside and must come back as 1.
        SyxDeviceTable[sdsRF1]->process[kBookChannel] = 0;
    });
    EXPECT_EQ(SyxCurrentSysCfg->deviceSelected[2], 0);
    EXPECT_EQ(SyxDeviceTable[sdsRF1]->process[kBookChannel], 1);
    // The run's programming-progress object is freed and the pointer left null.
    EXPECT_EQ(PrgProgrammingProgress, nullptr);
    // Also after a failure.
    EXPECT_THROW(QprWithPreparedTables([] {
                     SyxCurrentSysCfg->deviceSelected[2] = 1;
                     throw std::runtime_error("printer");
                 }),
                 std::runtime_error);
    EXPECT_EQ(SyxCurrentSysCfg->deviceSelected[2], 0);
    EXPECT_EQ(PrgProgrammingProgress, nullptr);
}

}  // namespace
