// Profile files: a profile written and read back, golden files read and written back
// byte for byte, and damaged files.
#include "files/profile_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "../support/profile_session.h"
#include "../support/scripted_prompts.h"
#include "editors/table_preparation.h"
#include "profile/command_line.h"
#include "profile/data_limits.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/networks_3g.h"
#include "profile/private_ini.h"
#include "profile/record_text.h"
#include "profile/system_model.h"
#include "profile/trace_log.h"
#include "profile/utilities.h"

namespace {

// Returns the field of the dataset's current record by name. Every read or write goes to whatever
// record the cursor is on.
Field& F(Dataset& t, const char* name) {
    return t.fieldByName(QString::fromLatin1(name));
}
FieldValue B(const QByteArray& s) {
    return FieldValue::bytes(s);
}
// Returns a device slot's work table for a list. PrepareTables must have created it first, or the
// pointer dereferenced here is null.
Dataset& T(int slot, int list) {
    return *SyxDeviceTable[slot]->workTables[list];
}

// Appends a record with a fresh unique id and returns the id so later records can refer to it.
// Tables without REC_ENTRY_ID get the id in NET_BK_ENTRY_ID. REC_NUM_ID takes the record count at
// that moment; then the given values are set and the record is posted.
double add(Dataset& t, const QList<QPair<const char*, FieldValue>>& values) {
    const double id = GmnNextUniqueId();
    t.append();
    F(t, t.hasField(QStringLiteral("REC_ENTRY_ID")) ? "REC_ENTRY_ID" : "NET_BK_ENTRY_ID")
        .setFloat(id);
    F(t, "REC_NUM_ID").setInteger(t.recordCount());
    for (const auto& [name, v] : values) F(t, name).setValue(v);
    t.post();
    return id;
}

// Each test gets a profile session with its own folder. The second constructor builds the template
// database from a changed catalogue.
class ProfileFileTest : public ::testing::Test {
  protected:
    ProfileFileTest() = default;
    // Over a template database built from the catalogue after `change`.
    explicit ProfileFileTest(const std::function<void(QList<CatalogueTable>&)>& change)
        : session(change, QStringLiteral("Kelo")) {}
    // Creates a fresh 3G network store and resets the profile file state, so nothing from another
    // test's open or save carries over.
    void SetUp() override {
        Current3GNetworks = new T3GNetworks;
        PrgProfileFileState() = TPrgProfileFileState{};
    }
    void TearDown() override {
        delete Current3GNetworks;
        Current3GNetworks = nullptr;
    }
    // The open sequence of the program: a new Mobile profile of the file's radio type,
    // the tables prepared, the file read, missing items added, the limits reloaded.
    void open(const QString& file) {
        // The radio type is read from the file's General section, with Kelo as the default when
        // the key or the file is missing. For a missing file, ReadProfileFile still runs and
        // raises the error itself.
        QString type = QStringLiteral("Kelo");
        if (QFile::exists(file)) {
            auto ini = RuvoOpenPrivateIni(file);
            type =
                QString::fromLatin1(RuvoIniReadString("General", "TransceiverType", "Kelo", *ini));
        }
        session.newProfile(sstMobile, type);
        // Empties the 3G networks before the read, so only the file's networks are present
        // afterwards.
        Current3GNetworks->Clear();
        TPrgTablePreparation::PrepareTables(prgOpen);
        TPrgProfileFiles::ReadProfileFile(file);
        // Adds the control items the file lacks after reading, then reloads the limits last for
        // the radio type just set.
        TPrgProfileFiles::PrgAddMissingControlItems();
        GlmBkDataLimits->LoadLimits();
    }
    void save(const QString& file) {
        // Prepares the tables for saving before every write, in the same order the program uses.
        TPrgTablePreparation::PrepareTables(prgSave);
        TPrgProfileFiles::WriteProfileFile(file);
    }
    // Returns a path inside the session's own folder.
    QString path(const QString& name) { return session.env.file(name); }
    ProfileSession session;
};

// Builds the sample Mobile profile: channels, networks with channel lists and a 3G
// configuration, phone links, addresses, NETs with members and keys with custom keys.
void buildSample() {
    // Prepares the save tables first; every add() below works on them.
    TPrgTablePreparation::PrepareTables(prgSave);
    const int rf = sdsRF1;
    Dataset& ch = T(rf, kBookChannel);
    // Base has RX and TX 4000 with mode mask 3; Comma,Ch has only an RX frequency, with mask 1.
    // The mode names are then filled in from the Mode List.
    const double c1 = add(ch, {{"LABEL", B("Base")},
                               {"RX_FREQ", FieldValue::real(4000)},
                               {"TX_FREQ", FieldValue::real(4000)},
                               {"ALLOWED_MODES", FieldValue::integer(3)}});
    const double c2 = add(ch, {{"LABEL", B("Comma,Ch")},
                               {"RX_FREQ", FieldValue::real(2182.0625)},
                               {"ALLOWED_MODES", FieldValue::integer(1)}});
    TGdbDBCommonServices::UpdateAllowedModesNames(ch, T(rf, kBookMode));
    Dataset& nets = T(rf, kBookNetwork);
    const double n1 = add(nets, {{"NETW_NAME", B("North")},
                                 {"CALL_SYSTEM", FieldValue::integer(0)},
                                 {"SCAN_FLAG", FieldValue::integer(1)},
                                 {"DWELL_TIME", FieldValue::real(2.5)}});
    add(nets, {{"NETW_NAME", B("Sky")}, {"CALL_SYSTEM", FieldValue::integer(10)}});
    add(nets, {{"NETW_NAME", B("Empty")}, {"CALL_SYSTEM", FieldValue::integer(1)}});
    Dataset& list = T(rf, kBookNetworkChannels);
    // Entries go to the current network: the first three to North, then, after next(), one to Sky.
    nets.first();
    const double e1 = add(list, {{"RF_LABEL", B("Base")},
                                 {"CHAN_BK_ENTRY_ID", FieldValue::real(c1)},
                                 {"SCAN_MODE", FieldValue::integer(2)},
                                 {"SCAN_MODE_NAME", B("LSB")}});
    add(list, {{"RF_LABEL", B("Comma,Ch")},
               {"CHAN_BK_ENTRY_ID", FieldValue::real(c2)},
               {"SCAN_MODE", FieldValue::integer(1)},
               {"SCAN_MODE_NAME", B("USB")}});
    // A range entry, with no channel link.
    add(list, {{"RF_LABEL", B("Far...")},
               {"SCAN_MODE", FieldValue::integer(1)},
               {"SCAN_MODE_NAME", B("USB")}});
    nets.next();
    add(list, {{"RF_LABEL", B("Base")},
               {"CHAN_BK_ENTRY_ID", FieldValue::real(c1)},
               {"SCAN_MODE", FieldValue::integer(1)},
               {"SCAN_MODE_NAME", B("USB")}});
    // Sky's 3G settings live in Current3GNetworks rather than in a table. Members, groups and
    // contacts are held there as "=" text lines.
    T3GNetwork* sky = Current3GNetworks->GetOrAdd("Sky");
    sky->SetLinkProtectionKey("00FF");
    sky->SetNetworkAddress(5);
    sky->Members = {"12=BOB,", "14=ANN,"};
    sky->Groups = {"5=TEAM,G,12,14"};
    sky->SetHasMessaging(true);
    sky->ConfigName = "SkyCfg";
    sky->ExternalContacts = {"JOE=joe@example.org,555"};
    Dataset& netList = T(rf, kBookNet);
    add(netList, {{"NET_NAME", B("Ops")},
                  {"NET_ADDRESS", B("100")},
                  {"NETWORK_NAME", B("North")},
                  {"LINK", FieldValue::integer(1)},
                  {"TUNE_TIME", FieldValue::integer(5)}});
    Dataset& members = T(rf, kBookNetMembers);
    // Both members go to the current NET, Ops.
    netList.first();
    add(members, {{"NTLIST_NAME", B("Alice")}});
    add(members, {{"NTLIST_NAME", B("Bob")}});
    const int jb = sdsJB1;
    Dataset& links = T(jb, kBookPhoneLink);
    // The phone link refers to North and to its first entry by the ids add() returned, and it
    // carries a two-byte system record.
    add(links, {{"TELECOM_NAME", B("Home")},
                {"TEL_CALL_ADDRESS", B("0123")},
                {"RF_TEL_NETW_NAME", B("North")},
                {"NET_BK_ENTRY_ID", FieldValue::real(n1)},
                {"RF_TEL_NET_LIST_LABEL", B("Base")},
                {"NETW_LIST_ENTRY_ID", FieldValue::real(e1)},
                {"RF_TEL_SCAN_MODE_NAME", B("LSB")},
                {"SYS_REC", FieldValue::bytes(QByteArray("\x02\x00", 2))}});
    Dataset& addr = T(jb, kBookAddress);
    add(addr, {{"STATION_NAME", B("Alpha")},
               {"CALL_TYPE", FieldValue::integer(0)},
               {"CALL_ADDRESS", B("1234")},
               {"MESSAGE", B("Hello")},
               {"RF_ADR_NETW_NAME", B("North")},
               {"NET_BK_ENTRY_ID", FieldValue::real(n1)}});
    Dataset& keys = T(jb, kBookKeypad);
    // Gives the first keypad key Scan On/Off as its one custom key, and sets that key's reference
    // count to match.
    keys.first();
    keys.edit();
    F(keys, "CUSTOM_KEY_NAM1").setString("Scan On/Off");
    F(keys, "CUSTOM_KEYS_COUNT").setInteger(1);
    keys.post();
    Dataset& custom = T(jb, kBookCustomKeys);
    ASSERT_TRUE(custom.locate(QStringLiteral("CUST_KEY_NAME"), {B("Scan On/Off")}));
    custom.edit();
    F(custom, "KEY_BK_REF_COUNT").setInteger(1);
    custom.post();
}

// The file without its creation time and its signature, which change with every save.
QByteArray comparable(const QString& file) {
    QList<QByteArray> out;
    bool signature = false;
    for (const QByteArray& line : ReadWholeFile(file).split('\n')) {
        // A line starting with "[" opens a section. The flag stays set through the [Signature]
        // section and clears at the next header; "Created=" lines are dropped wherever they
        // appear.
        if (line.startsWith("[")) signature = line.startsWith("[Signature]");
        if (signature || line.startsWith("Created=")) continue;
        out << line;
    }
    return out.join('\n');
}

// Reads a file from the test data's profiles folder.
QByteArray golden(const char* name) {
    return ReadWholeFile(TestDataFile(QStringLiteral("profiles/") + name));
}

TEST_F(ProfileFileTest, AGoldenMobileProfileIsReadAndWrittenBackByteForByte) {
    const QString file = TestDataFile(QStringLiteral("profiles/mobile.ruvo"));
    open(file);
    save(path(QStringLiteral("again.ruvo")));
    // Saved again, the file matches the golden one apart from time and signature, and the new
    // signature checks.
    EXPECT_EQ(comparable(path(QStringLiteral("again.ruvo"))), comparable(file));
    auto ini = RuvoOpenPrivateIni(path(QStringLiteral("again.ruvo")));
    EXPECT_TRUE(ini->SignatureIsValid());
}

TEST_F(ProfileFileTest, ReadingFillsEveryListWithItsReferences) {
    open(TestDataFile(QStringLiteral("profiles/mobile.ruvo")));
    EXPECT_TRUE(ProfileHasFile);
    // Reading sets ProfileHasFile and takes the profile's major version from the file.
    EXPECT_EQ(PrgProfileMajorVersion, 5);
    Dataset& channels = T(sdsRF1, kBookChannel);
    ASSERT_EQ(channels.recordCount(), 2);
    ASSERT_TRUE(channels.locate(QStringLiteral("LABEL"), {B("Comma,Ch")}));
    // The golden file holds 2182062 for this channel, which reads back as 2182.062.
    EXPECT_DOUBLE_EQ(F(channels, "RX_FREQ").asFloat(), 2182.062);
    Dataset& nets = T(sdsRF1, kBookNetwork);
    ASSERT_TRUE(nets.locate(QStringLiteral("NETW_NAME"), {B("North")}));
    const double north = F(nets, "REC_ENTRY_ID").asFloat();
    Dataset& list = T(sdsRF1, kBookNetworkChannels);
    ASSERT_EQ(list.recordCount(), 3);  // the detail shows North's entries
    QList<QByteArray> labels;
    for (list.first(); !list.eof(); list.next()) labels << F(list, "RF_LABEL").asString();
    EXPECT_EQ(labels, QList<QByteArray>({"Base", "Comma,Ch", "Far..."}));
    list.first();
    EXPECT_EQ(F(list, "SCAN_MODE").asInteger(), 2);
    ASSERT_TRUE(channels.locate(QStringLiteral("LABEL"), {B("Base")}));
    // The entry's channel link equals Base's REC_ENTRY_ID, so the reference is rebuilt from the
    // file on read.
    EXPECT_EQ(F(list, "CHAN_BK_ENTRY_ID").asFloat(), F(channels, "REC_ENTRY_ID").asFloat());
    const T3GNetwork* sky = Current3GNetworks->Find("Sky");
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->LinkProtectionKey, "00FF");
    EXPECT_EQ(sky->Members, QList<QByteArray>({"12=BOB,", "14=ANN,"}));
    EXPECT_EQ(sky->Groups, QList<QByteArray>({"5=TEAM,G,12,14"}));
    EXPECT_TRUE(sky->HasMessaging);
    EXPECT_EQ(T(sdsRF1, kBookNetMembers).recordCount(), 2);
    Dataset& links = T(sdsJB1, kBookPhoneLink);
    links.first();
    EXPECT_EQ(F(links, "NET_BK_ENTRY_ID").asFloat(), north);
    // The two-byte system record reads as access word 2.
    EXPECT_EQ(TGdbDBCommonServices::ReadAccessWord(F(links, "SYS_REC")), 2);
    Dataset& custom = T(sdsJB1, kBookCustomKeys);
    ASSERT_TRUE(custom.locate(QStringLiteral("CUST_KEY_NAME"), {B("Invisible")}));
    // The action blob begins with the 0xFE marker, the key's name and 0xFD.
    EXPECT_TRUE(F(custom, "CUST_KEY_ACTIONS").asBytes().startsWith("\xFEInvisible\xFD"));
    ASSERT_TRUE(custom.locate(QStringLiteral("CUST_KEY_NAME"), {B("Scan On/Off")}));
    EXPECT_EQ(F(custom, "KEY_BK_REF_COUNT").asInteger(), 1);
    // The combined Control List of a Mobile system lives in the RF unit's table.
    Dataset& ctrl = T(sdsRF1, kBookControl);
    EXPECT_TRUE(ctrl.locate(QStringLiteral("ITEM_ID"), {FieldValue::integer(106)}));
    EXPECT_EQ(F(ctrl, "VALUE").asString(), "1234");
    EXPECT_TRUE(T(sdsJB1, kBookControl).isEmpty());
    // Each of these lists is flagged as modified with 1 after the read.
    for (int list : {kBookControl, kBookChannel, kBookNetwork, kBookNet, kBookNetworkChannels})
        EXPECT_EQ(SyxDeviceTable[sdsRF1]->modified[list], 1) << list;
}

TEST_F(ProfileFileTest, LfOnlyLineEndsReadAsCrLf) {
    QByteArray bytes = golden("mobile.ruvo");
    // Turns every CRLF into LF. The read still finds 2 channels, 18 keypad keys and the Sky
    // network.
    bytes.replace("\r\n", "\n");
    const QString file = path(QStringLiteral("unix.ruvo"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    open(file);
    EXPECT_EQ(T(sdsRF1, kBookChannel).recordCount(), 2);
    EXPECT_EQ(T(sdsJB1, kBookKeypad).recordCount(), 18);
    ASSERT_NE(Current3GNetworks->Find("Sky"), nullptr);
}

TEST_F(ProfileFileTest, DamagedFilesGiveClearMessagesAndKeepWhatCanBeRead) {
    ScriptedPrompts prompts;
    // Writes the bytes to a file in the session's folder and returns its path; the file is closed
    // when f leaves scope.
    auto write = [&](const QString& name, QByteArray bytes) {
        const QString file = path(name);
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return file;
    };
    const QByteArray base = golden("mobile.ruvo");
    // An unknown item: dropped, with the version note once for the list.
    QByteArray unknown = base;
    // Inserts two unknown items after Control1, yet only one box is shown for both, and item 777
    // is not stored.
    unknown.replace(
        "Control1=Radio Name,KELO,0\r\n",
        "Control1=Radio Name,KELO,0\r\nControl777=Future,1,0\r\nControl778=Future2,1,0\r\n");
    open(write(QStringLiteral("unknown.ruvo"), unknown));
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text,
              QStringLiteral(
                  "This profile has been created with a different version of Ruvo.\r"
                  "Some parameters may not be displayed by this version and will be ignored."));
    EXPECT_FALSE(
        T(sdsRF1, kBookControl).locate(QStringLiteral("ITEM_ID"), {FieldValue::integer(777)}));
    // An option out of its range: read, and listed at the end.
    prompts.boxes.clear();
    QByteArray option = base;
    // Moves Control25 after Control90 with option 9 and removes its own line, so the item is read
    // once with a value out of range. The read goes on, and a single box at the end names the
    // record.
    option
        .replace("Control90=Antenna Tuner,1,0",
                 "Control90=Antenna Tuner,1,0\r\nControl25=Scan Rate,9,0")
        .replace("Control25=Scan Rate,2,0\r\n", "");
    open(write(QStringLiteral("option.ruvo"), option));
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("Invalid Records in Profile"));
    EXPECT_TRUE(prompts.boxes[0].text.startsWith(
        QStringLiteral("Invalid option 9 in record 'Control25=Scan Rate,9,0'\r\n")));
    // Two channels of one name: the list keeps what was read, the rest goes on.
    prompts.boxes.clear();
    QByteArray twice = base;
    // Renaming Channel2 to Base gives two channels of one name. The Channel List stops after the
    // first, but the keypad and the lists after it are still read.
    twice.replace("Channel2=Comma\\x2C,Ch,2182062,,1,1,0", "Channel2=Base,2182062,,1,1,0");
    open(write(QStringLiteral("twice.ruvo"), twice));
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(
        prompts.boxes[0].text,
        QStringLiteral("Incorrect records were found in a Channel List. Operation is aborted."));
    EXPECT_EQ(T(sdsRF1, kBookChannel).recordCount(), 1);
    EXPECT_EQ(T(sdsJB1, kBookKeypad).recordCount(), 18);  // later lists are read
    // A Control key that is not a number stops the open with the conversion error.
    QByteArray key = base;
    // ControlX3 cannot be read as a number. Leftover is added just before, to show that the failed
    // open empties the 3G networks too.
    key.replace("Control3=Tx Minimum", "ControlX3=Tx Minimum");
    Current3GNetworks->GetOrAdd("Leftover");
    EXPECT_THROW(open(write(QStringLiteral("key.ruvo"), key)), EConvertError);
    EXPECT_FALSE(ProfileHasFile);  // a later Save asks for a file name
    EXPECT_EQ(Current3GNetworks->Find("Leftover"), nullptr);
    // A truncated file reads what it holds.
    prompts.boxes.clear();
    // Cuts the file 20 bytes past the "[Net RF1]" header. The three networks before the cut are
    // read, and the phone links after it stay empty.
    open(write(QStringLiteral("short.ruvo"), base.left(base.indexOf("[Net RF1]") + 20)));
    EXPECT_EQ(T(sdsRF1, kBookNetwork).recordCount(), 3);
    EXPECT_TRUE(T(sdsJB1, kBookPhoneLink).isEmpty());
}

// Damaged values that once hung the program or came back changed: a zero byte in a record
// ends its text; a number too large for its field stops the open with the conversion error.
TEST_F(ProfileFileTest, AZeroByteEndsARecordAndAHugeNumberIsRefused) {
    ScriptedPrompts prompts;
    QByteArray zero = golden("mobile.ruvo");
    // The zero byte in Mode1 ends the name at USB; in Channel2 it comes after the name. Both
    // records are still read with their names.
    zero.replace("Mode1=USB,0,1650,2700,0", "Mode1=USB\\x00,0,1650,2700,0")
        .replace("Channel2=Comma\\x2C,Ch,2182062,,1,1,0",
                 "Channel2=Comma\\x2C,Ch,2182062,,1,1\\x00,,,,,0");
    const QString zeroFile = path(QStringLiteral("zero.ruvo"));
    {
        QFile f(zeroFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(zero);
    }
    open(zeroFile);
    EXPECT_TRUE(T(sdsRF1, kBookMode).locate(QStringLiteral("MODE_NAME"), {B("USB")}));
    EXPECT_TRUE(T(sdsRF1, kBookChannel).locate(QStringLiteral("LABEL"), {B("Comma,Ch")}));

    QByteArray huge = golden("mobile.ruvo");
    // The largest signed 64-bit value does not fit the field, so the open throws EConvertError
    // quoting it.
    huge.replace("Network1=North,1,0,2500,", "Network1=North,1,0,9223372036854775807,");
    const QString hugeFile = path(QStringLiteral("huge.ruvo"));
    {
        QFile f(hugeFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(huge);
    }
    try {
        open(hugeFile);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("'9223372036854775807' is not a valid integer value"));
    }
    // The refused open leaves the profile without a file, like the failed open above.
    EXPECT_FALSE(ProfileHasFile);
}

TEST_F(ProfileFileTest, OpeningAMissingFileFailsAndCreatesNothing) {
    const QString file = path(QStringLiteral("nothing.ruvo"));
    try {
        open(file);
        FAIL();
    } catch (const RuvoException& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("does not exist")));
    }
    // The failed open leaves no file behind at the path.
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(ProfileFileTest, AFailedSaveLeavesThePreviousFile) {
    const QString file = path(QStringLiteral("kept.ruvo"));
    QFile::copy(TestDataFile(QStringLiteral("profiles/mobile.ruvo")), file);
    // Sets owner read-write so the first attempt fails only because of the closed table.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray before = ReadWholeFile(file);
    TPrgTablePreparation::PrepareTables(prgSave);
    // A list that cannot be written: the save stops half-way.
    SyxDeviceTable[sdsJB1]->workTables[kBookAddress]->close();
    // With the Address List table closed, WriteProfileFile throws part-way through. The old file
    // must be unchanged, and no "*.saving.*" file, hidden or not, may be left in the folder.
    EXPECT_THROW(TPrgProfileFiles::WriteProfileFile(file), RuvoException);
    EXPECT_EQ(ReadWholeFile(file), before);
    EXPECT_EQ(QDir(session.env.path())
                  .entryList({QStringLiteral("*.saving.*")}, QDir::Files | QDir::Hidden)
                  .size(),
              0);
    // Reopens the table so the next attempt gets as far as the permission check.
    SyxDeviceTable[sdsJB1]->workTables[kBookAddress]->open();
    // A read-only file is refused.
    QFile::setPermissions(file, QFile::ReadOwner);
    try {
        TPrgProfileFiles::WriteProfileFile(file);
        FAIL();
    } catch (const RuvoGeneralError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("File is read only"));
    }
    // The refused save also leaves the file untouched.
    EXPECT_EQ(ReadWholeFile(file), before);
}

// Technicians pass profiles around: a new file gets what the umask gives. A replaced file
// keeps its permissions, never wider, since a profile holds the radios' passwords.
TEST_F(ProfileFileTest, SavingKeepsThePermissionsOfTheFileItReplaces) {
    // A umask of 022 clears the group and others' write bits, so a newly created file gets 0644.
    ScopedUmask mask(022);
    const QString file = path(QStringLiteral("perms.ruvo"));
    open(TestDataFile(QStringLiteral("profiles/mobile.ruvo")));
    save(file);
    EXPECT_EQ(FileMode(file), 0644);
    // Each mode is set on the existing file and survives a save: 0600, 0640 and 0604 come back as
    // they were rather than as 0644.
    for (int mode : {0600, 0640, 0604}) {
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), static_cast<mode_t>(mode)), 0);
        save(file);
        EXPECT_EQ(FileMode(file), mode);
    }
}

// Names of 3G members, groups and contacts holding "=" or "," come back as they were.
TEST_F(ProfileFileTest, ThreeGNamesWithEqualsOrCommasSurviveASaveAndReopen) {
    // Names with "=" and "," inside them, and a contact whose name holds backslash sequences as
    // plain characters.
    const QList<QByteArray> members = {"12=A=B,", "14=ANN,SMITH,"};
    const QList<QByteArray> groups = {"5=TEAM=1,G,12,14"};
    const QList<QByteArray> contacts = {"Smith, J=j@x.org,555", "Back\\x2C\\slash=b@x.org,1",
                                        "Plain=p@x.org,2"};
    open(TestDataFile(QStringLiteral("profiles/mobile.ruvo")));
    Dataset& nets = T(sdsRF1, kBookNetwork);
    ASSERT_TRUE(nets.locate(QStringLiteral("NETW_NAME"), {B("Sky")}));
    T3GNetwork* sky = Current3GNetworks->GetOrAdd("Sky");
    sky->Members = members;
    sky->Groups = groups;
    sky->ExternalContacts = contacts;
    const QString file = path(QStringLiteral("names3g.ruvo"));
    save(file);
    open(file);
    sky = Current3GNetworks->Find("Sky");
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->Members, members);
    EXPECT_EQ(sky->Groups, groups);
    EXPECT_EQ(sky->ExternalContacts, contacts);
    // A file written before reads as it did.
    EXPECT_EQ(Profile3GLineFromText("12,BOB,"), QByteArray("12=BOB,"));
    EXPECT_EQ(Profile3GLineFromText("no comma"), std::nullopt);
}

// A damaged 3G line whose first field names another configuration than its network's
// (another spelling, a zero byte after the name) keeps the configuration with the network,
// with a warning in the trace log, and a save writes its 3G sections again.
TEST_F(ProfileFileTest, A3GLineNamingAnotherConfigurationStaysWithItsNetwork) {
    const struct {
        const char* fixture;
        // Each case pairs a fixture holding a damaged MPParameters line with the name the log
        // should quote.
        QByteArray named;  // the name the damaged line gives, as the log shows it
    } cases[] = {{"3g_messaging_names_another.ruvo", "sky"},
                 {"3g_zero_after_name.ruvo", "Sky\\x00"}};
    const QString log = path(QStringLiteral("log.txt"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        // Resets the log and command line, then logs at level 3 into the session's log file, so
        // the warning lands where the test can read it.
        GmnResetLog();
        GmnResetCommandLine();
        GmnSetArguments({QStringLiteral("/loglevel=3"), QStringLiteral("/logfile=") + log});
        GmnOpenLog();
        open(TestDataFile(QStringLiteral("profiles/") + c.fixture));
        // Resets the log again after the open, before the log file is read.
        GmnResetLog();
        EXPECT_TRUE(
            ReadWholeFile(log).contains("3G network 'Sky': its MPParameters line names the "
                                        "configuration '" +
                                        c.named + "'; kept with the network"))
            << ReadWholeFile(log).toStdString();
        ASSERT_EQ(Current3GNetworks->Count(), 1);
        const T3GNetwork* sky = Current3GNetworks->Find("Sky");
        ASSERT_NE(sky, nullptr);
        EXPECT_EQ(sky->ConfigName, "SkyCfg");
        const QString again = path(QStringLiteral("again.ruvo"));
        save(again);
        const QByteArray written = ReadWholeFile(again);
        // The file holds the comma forms. For example, the member "12=BOB," is written as
        // "3GMember1=12,BOB,", and reading turns it back into "12=BOB,".
        for (const char* line : {"3GParameters=Sky,hMf8DQ==,5,1,0,0,720,0,0", "3GMember1=12,BOB,",
                                 "3GGroup1=5,TEAM,G,12,14", "MPParameters=Sky,SkyCfg,3,5,0,0,,",
                                 "MPExtContact1=JOE,joe@example.org,555"})
            EXPECT_TRUE(written.contains(line)) << line;
        // Reopening the saved file gives back the same 3G data, messaging included.
        open(again);
        sky = Current3GNetworks->Find("Sky");
        ASSERT_NE(sky, nullptr);
        EXPECT_EQ(sky->Members, QList<QByteArray>({"12=BOB,", "14=ANN,"}));
        EXPECT_EQ(sky->Groups, QList<QByteArray>({"5=TEAM,G,12,14"}));
        EXPECT_EQ(sky->ExternalContacts, QList<QByteArray>({"JOE=joe@example.org,555"}));
        EXPECT_TRUE(sky->HasMessaging);
    }
    // Leaves the command line clean for the tests that follow.
    GmnResetCommandLine();
}

TEST_F(ProfileFileTest, OtherSystemTypesKeepTheirListsAndSlots) {
    // A split-site profile: the TX RF unit's lists are written and read back.
    session.newProfile(sstStarSplitSiteRC, QStringLiteral("Kelo"));
    TPrgTablePreparation::PrepareTables(prgSave);
    add(T(sdsRF_TX, kBookChannel), {{"LABEL", B("Tx1")},
                                    {"RX_FREQ", FieldValue::real(3000)},
                                    {"ALLOWED_MODES", FieldValue::integer(1)}});
    save(path(QStringLiteral("split.ruvo")));
    const QByteArray bytes = ReadWholeFile(path(QStringLiteral("split.ruvo")));
    for (const char* section : {"[Device RF_TX]", "[Device RF_RX]", "[Device RC_RS_B]",
                                "[Channel RF_TX]", "[Control JB1]"})
        EXPECT_TRUE(bytes.contains(section)) << section;
    // The RX RF unit's device section is written with an empty Data line.
    EXPECT_TRUE(bytes.contains("[Device RF_RX]\r\nType=2\r\nLabel=RX RF Unit\r\nData=\r\n"));
    // open() always makes a Mobile profile, so the TX unit's channel is read into RF1.
    open(path(QStringLiteral("split.ruvo")));  // opens as a Mobile profile
    ASSERT_EQ(T(sdsRF1, kBookChannel).recordCount(), 1);
    // A ".qvl" name gets the same content, signed alike.
    session.newProfile(sstMobile, QStringLiteral("Kelo"));
    buildSample();
    // The same profile saved under both names gives the same content apart from time and
    // signature.
    save(path(QStringLiteral("same.qvl")));
    save(path(QStringLiteral("same.ruvo")));
    EXPECT_EQ(comparable(path(QStringLiteral("same.qvl"))),
              comparable(path(QStringLiteral("same.ruvo"))));
    EXPECT_TRUE(RuvoOpenPrivateIni(path(QStringLiteral("same.qvl")))->SignatureIsValid());
}

TEST_F(ProfileFileTest, CustomKeyBlobsAreNormalisedAndFoundWhateverTheirCase) {
    const QByteArray head("\xFEKey\xFD", 5);
    const QByteArray a("\x02\x11\x22", 3), b("\x01\x33", 2);
    // a and b are whole records, each a length byte and its body. The sequence a a a b a b a b
    // collapses to a b: each record is kept once, in first-seen order, with the head and the
    // closing zero byte untouched.
    EXPECT_EQ(NormaliseActionBlob(head + a + a + a + b + a + b + a + b + QByteArray(1, '\0')),
              head + a + b + QByteArray(1, '\0'));
    QByteArray bytes = golden("mobile.ruvo");
    // Writes the key name in capitals. The open still matches it to Invisible and stores the blob
    // under that spelling.
    bytes.replace("\\xFE,Invisible", "\\xFE,INVISIBLE");
    const QString file = path(QStringLiteral("case.ruvo"));
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    open(file);
    Dataset& custom = T(sdsJB1, kBookCustomKeys);
    ASSERT_TRUE(custom.locate(QStringLiteral("CUST_KEY_NAME"), {B("Invisible")}));
    EXPECT_TRUE(F(custom, "CUST_KEY_ACTIONS").asBytes().startsWith("\xFEInvisible\xFD"));
}

TEST_F(ProfileFileTest, EntryCountsAreCappedByTheListMaxima) {
    QByteArray bytes = golden("mobile.ruvo");
    QByteArray channels;
    // Replaces everything from Channel1= up to the Network section with 2500 channels, C1 to
    // C2500; the read keeps 2000 of them.
    for (int i = 1; i <= 2500; ++i)
        channels += "Channel" + QByteArray::number(i) + "=C" + QByteArray::number(i) +
                    ",4000000,,1,1,0\r\n";
    const int start = bytes.indexOf("Channel1=");
    const int end = bytes.indexOf("[Network RF1]");
    bytes.replace(start, end - start, channels);
    QByteArray networks;
    for (int i = 1; i <= 25; ++i)
        networks +=
            "Network" + QByteArray::number(i) + "=N" + QByteArray::number(i) + ",,1,,,,,,0,0\r\n";
    const int ns = bytes.indexOf("Network1=");
    const int ne = bytes.indexOf("[RF1 North Channels]");
    bytes.replace(ns, ne - ns, networks);
    const QString file = path(QStringLiteral("big.ruvo"));
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    open(file);
    EXPECT_EQ(T(sdsRF1, kBookChannel).recordCount(), 2000);
    EXPECT_EQ(T(sdsRF1, kBookNetwork).recordCount(), 20);
}

// A new profile saved, opened and saved again gives the same file: every item is held from
// the start in the form the reader stores (an item the devices do not support, such as
// the junction box's calibration data, as "not supported" with the value "x").
TEST_F(ProfileFileTest, ANewProfileReachesAFixedPointAtItsFirstSave) {
    // Four radio types, each made new, saved, opened and saved again.
    for (const QString& type : {QStringLiteral("Kelo"), QStringLiteral("Pask"),
                                QStringLiteral("4730v"), QStringLiteral("Wend")}) {
        SCOPED_TRACE(type.toStdString());
        session.newProfile(sstMobile, type);
        const QString first = path(type + QStringLiteral("-first.ruvo"));
        const QString second = path(type + QStringLiteral("-second.ruvo"));
        save(first);
        EXPECT_TRUE(comparable(first).contains("\r\nControl74=not supported,x,0\r\n"));
        open(first);
        save(second);
        // The second file matches the first once time and signature are left out.
        EXPECT_EQ(comparable(second), comparable(first));
    }
}

// A keypad of 20 custom-key cells (the catalogue allows cells to be added before the
// end marker): names of 20 characters make a Macro line of far more than 401 characters.
class WideKeypadProfileFileTest : public ProfileFileTest {
  protected:
    // Cells 11 up to kCells are added to the catalogue before the test database is built.
    static constexpr int kCells = 20;
    WideKeypadProfileFileTest()
        : ProfileFileTest([](QList<CatalogueTable>& tables) {
              for (CatalogueTable& t : tables) {
                  // Only the KeyBk00.db table is changed.
                  if (t.name != QLatin1String("KeyBk00.db")) continue;
                  qsizetype end = 0;
                  while (t.fields[end].name != QLatin1String("CUST_KEY_NAM_UNUSD")) ++end;
                  // Each insert takes the marker's place and end moves past it, so
                  // CUSTOM_KEY_NAM11 to 20 stay in order ahead of the marker. Every row gets an
                  // empty value at the same index, keeping rows aligned with fields.
                  for (int k = 11; k <= kCells; ++k, ++end) {
                      t.fields.insert(end, FieldDef::make(QStringLiteral("CUSTOM_KEY_NAM%1").arg(k),
                                                          FieldType::ftString, 20));
                      for (auto& row : t.rows) row.insert(row.begin() + end, FieldValue());
                  }
              }
          }) {}
};

// A key's custom keys are all written, however long their names make the Macro line.
TEST_F(WideKeypadProfileFileTest, AMacroLineLongerThan401CharactersKeepsEveryCustomKey) {
    QByteArray bytes = golden("mobile.ruvo");
    QByteArray macro = "Macro1=";
    QList<QByteArray> names;
    for (int k = 1; k <= kCells; ++k) {
        // "Custom key number " is 18 characters, and the two-digit number brings each name to 20,
        // the size of the field.
        names << "Custom key number " + QByteArray::number(k).rightJustified(2, '0');
        // Odd keys take action 24 and even keys 25, all joined by commas: "Macro1=Custom key
        // number 01,24,Custom key number 02,25,…".
        macro += (k > 1 ? "," : "") + names.last() + (k % 2 ? ",24" : ",25");
    }
    ASSERT_EQ(names.last().size(), 20);
    // 7 is the length of "Macro1=", so the part after the key is over 401 characters.
    ASSERT_GT(macro.size(), 401 + 7);
    // Tells Key 1 to hold 20 custom keys and puts the long macro line in place of the original
    // one.
    bytes.replace("Key1=Key 1,1,", "Key1=Key 1,20,").replace("Macro1=Scan On\\x2F,Off,24", macro);
    const QString file = path(QStringLiteral("macro.ruvo"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Opening, saving and opening again puts the long line through both the reader and the writer.
    open(file);
    save(path(QStringLiteral("macro-again.ruvo")));
    open(path(QStringLiteral("macro-again.ruvo")));
    Dataset& keys = T(sdsJB1, kBookKeypad);
    keys.first();
    for (int k = 1; k <= kCells; ++k)
        EXPECT_EQ(
            F(keys, QByteArray("CUSTOM_KEY_NAM" + QByteArray::number(k)).constData()).asString(),
            names[k - 1]);
    // The saved file holds the same macro line, whole and ended by CRLF.
    EXPECT_TRUE(ReadWholeFile(path(QStringLiteral("macro-again.ruvo"))).contains(macro + "\r\n"));
}

}  // namespace
