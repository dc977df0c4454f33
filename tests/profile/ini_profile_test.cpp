// The INI engine: byte-exact edits, the reading rules, typed values, read-only files and
// safe writing; and a long differential run against the literal model of the rules.
#include "profile/ini_profile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <csignal>
#include <functional>
#include <random>

#include "../support/test_env.h"
#include "ini_reference.h"
#include "profile/atomic_file.h"
#include "profile/errors.h"

namespace {

// Gives each test its own TestEnvironment, whose files are named through env.file, and a helper
// that seeds a file with exact bytes.
class IniTest : public ::testing::Test {
  protected:
    // Writes the bytes raw and truncates any earlier content, so a case starts from exactly these
    // bytes; the default name t.ini is the one file later tests expect to find in the folder.
    QString put(const QByteArray& bytes, const QString& name = QStringLiteral("t.ini")) {
        const QString path = env.file(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        f.close();
        return path;
    }
    TestEnvironment env;
};

// ---------------------------------------------------------------------------------------
// Edits, each from a starting file to the exact bytes expected.

struct EditCase {
    const char* name;
    QByteArray before;
    // The edit applied to a TProfile opened on before; after is the whole file expected from it.
    std::function<void(TProfile&)> op;
    QByteArray after;
};

TEST_F(IniTest, EditsGiveTheExactBytes) {
    // Worked example of the last case: "k1=x[B]" ends section A at its bracket, so the new key of
    // A goes right before that bracket and gives "k1=xk2=2" then a break and "[B]". A
    // one-character key is appended on each write because such a key is never found when read.
    const QList<EditCase> cases = {
        {"new section is appended", "[A]\r\nk1=1\r\n",
         [](TProfile& p) { p.WriteString("B", "k2", "2"); }, "[A]\r\nk1=1\r\n[B]\r\nk2=2\r\n"},
        {"empty file gets its first section", "",
         [](TProfile& p) { p.WriteString("A", "k1", "1"); }, "[A]\r\nk1=1\r\n"},
        {"new key of the first section goes right before the second header",
         "[A]\r\nk1=1\r\n\r\n[B]\r\nk2=2\r\n", [](TProfile& p) { p.WriteString("A", "k3", "3"); },
         "[A]\r\nk1=1\r\n\r\nk3=3\r\n[B]\r\nk2=2\r\n"},
        {"new key of the last section is appended", "[A]\r\nk1=1\r\n",
         [](TProfile& p) { p.WriteString("A", "k2", "2"); }, "[A]\r\nk1=1\r\nk2=2\r\n"},
        {"changed value replaced in place, indentation kept", "[A]\r\n   k1=old\r\nk2=2\r\n",
         [](TProfile& p) { p.WriteString("A", "k1", "newer"); }, "[A]\r\n   k1=newer\r\nk2=2\r\n"},
        {"value holding an escaped bracket is replaced whole", "[A]\r\nk1=a\\[b\\]c\r\nk2=2\r\n",
         [](TProfile& p) { p.WriteString("A", "k1", "x"); }, "[A]\r\nk1=x\r\nk2=2\r\n"},
        {"key holding an escaped bracket is replaced whole", "[A]\r\nk\\[1\\]=a\r\n",
         [](TProfile& p) { p.WriteString("A", "k[1]", "b"); }, "[A]\r\nk\\[1\\]=b\r\n"},
        {"brackets of a value are escaped", "",
         [](TProfile& p) { p.WriteString("A", "k1", "[x]"); }, "[A]\r\nk1=\\[x\\]\r\n"},
        {"brackets of a section name are escaped", "",
         [](TProfile& p) { p.WriteString("RF1 N[2] Channels", "c1", "v"); },
         "[RF1 N\\[2\\] Channels]\r\nc1=v\r\n"},
        {"a one-character key is appended every time", "[A]\r\nk=1\r\n",
         [](TProfile& p) { p.WriteString("A", "k", "2"); }, "[A]\r\nk=1\r\nk=2\r\n"},
        {"missing final line break is added before a new section", "[A]\r\nk1=1",
         [](TProfile& p) { p.WriteString("B", "k2", "2"); }, "[A]\r\nk1=1\r\n[B]\r\nk2=2\r\n"},
        {"missing final line break is added before a new key", "[A]\r\nk1=1",
         [](TProfile& p) { p.WriteString("A", "k2", "2"); }, "[A]\r\nk1=1\r\nk2=2\r\n"},
        {"a final CR gets its LF", "[A]\r\nk1=1\r",
         [](TProfile& p) { p.WriteString("A", "k2", "2"); }, "[A]\r\nk1=1\r\nk2=2\r\n"},
        {"header without line break gets one", "[A]",
         [](TProfile& p) { p.WriteString("A", "k1", "1"); }, "[A]\r\nk1=1\r\n"},
        {"last line without break replaced", "[A]\r\nk1=1",
         [](TProfile& p) { p.WriteString("A", "k1", "2"); }, "[A]\r\nk1=2\r\n"},
        {"two sections of one name: the first is written", "[A]\r\nk1=1\r\n[A]\r\nk1=1\r\n",
         [](TProfile& p) { p.WriteString("A", "k1", "2"); }, "[A]\r\nk1=2\r\n[A]\r\nk1=1\r\n"},
        {"delete a key keeps its indentation", "[A]\r\n  k1=1\r\nk2=2\r\n",
         [](TProfile& p) { p.DeleteKey("A", "k1"); }, "[A]\r\n  k2=2\r\n"},
        {"delete the last line", "[A]\r\nk1=1\r\nk2=2", [](TProfile& p) { p.DeleteKey("A", "k2"); },
         "[A]\r\nk1=1\r\n"},
        {"delete a missing key", "[A]\r\nk1=1\r\n", [](TProfile& p) { p.DeleteKey("A", "k9"); },
         "[A]\r\nk1=1\r\n"},
        {"erase a section up to the next header", "[A]\r\nk1=1\r\n\r\n[B]\r\nk2=2\r\n",
         [](TProfile& p) { p.EraseSection("A"); }, "[B]\r\nk2=2\r\n"},
        {"erase the last section cuts at its bracket", "[A]\r\nk1=1\r\n[B]\r\nk2=2\r\n",
         [](TProfile& p) { p.EraseSection("B"); }, "[A]\r\nk1=1\r\n"},
        {"erase a missing section", "[A]\r\nk1=1\r\n", [](TProfile& p) { p.EraseSection("Z"); },
         "[A]\r\nk1=1\r\n"},
        {"erase the first of two sections of one name", "[A]\r\nk1=1\r\n[A]\r\nk1=2\r\n",
         [](TProfile& p) { p.EraseSection("A"); }, "[A]\r\nk1=2\r\n"},
        {"a bracket in mid-line ends the section", "[A]\r\nk1=x[B]\r\n",
         [](TProfile& p) { p.WriteString("A", "k2", "2"); }, "[A]\r\nk1=xk2=2\r\n[B]\r\n"},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = put(c.before);
        {
            TProfile p(path);
            c.op(p);
            // Bytes gives the in-memory text right after the edit; the file is compared only after
            // the block ends, so the check below sees what UpdateFile and the destructor left on
            // disk.
            EXPECT_EQ(p.Bytes(), c.after);
            p.UpdateFile();
        }
        EXPECT_EQ(ReadWholeFile(path), c.after);
    }
}

TEST_F(IniTest, WritingTheSameValueTwiceChangesNothing) {
    const QByteArray start = "[A]\r\n  k1=\\[v\\]\r\n[B]\r\nk2=2\r\n";
    const QString path = put(start);
    TProfile p(path);
    // The stored text is escaped and indented, yet writing the plain [v] counts as equal: nothing
    // is marked modified and no byte moves.
    p.WriteString("A", "k1", "[v]");
    p.WriteString("B", "k2", "2");
    EXPECT_FALSE(p.IsModified());
    EXPECT_EQ(p.Bytes(), start);
}

// ---------------------------------------------------------------------------------------
// Reading rules.

TEST_F(IniTest, ReadingFollowsTheLineAndKeyRules) {
    const QByteArray file =
        "[General]\r\n"
        "k=one\r\n"            // a one-character key is never found
        "ab =blank\r\n"        // the blank belongs to the key
        "    cd=indented\r\n"  // indentation is ignored
        "ef=  spaced  \r\n"    // the value is not trimmed
        "gh=a=b\r\n"           // the value runs from the first "="
        "ij=\\[x\\]\r\n"       // escapes are undone
        "k\\[l=key\r\n"        // also in keys
        "\r\n"
        "[Oth\\[er]\r\n"  // and in headers
        "mn=1\r\n"
        "[General]\r\n"
        "k1=second\r\n";
    TProfile p(put(file));
    // The second [General] header is never searched, so k1, which lives only there, reads as the
    // default; section names keep their case, so general finds nothing.
    struct {
        const char *section, *key, *expected;
    } reads[] = {
        {"General", "k", "def"},       {"General", "ab", "def"},        {"General", "ab ", "blank"},
        {"General", "cd", "indented"}, {"General", "ef", "  spaced  "}, {"General", "gh", "a=b"},
        {"General", "ij", "[x]"},      {"General", "k[l", "key"},       {"Oth[er", "mn", "1"},
        {"General", "k1", "def"},      {"Missing", "ab", "def"},        {"general", "ab ", "def"},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(std::string(r.section) + "/" + r.key);
        EXPECT_EQ(p.ReadString(r.section, r.key, "def"), QByteArray(r.expected));
    }

    QList<QByteArray> sections;
    // Sections come back in file order, duplicates included, with escapes undone.
    p.ReadSections(sections);
    EXPECT_EQ(sections, (QList<QByteArray>{"General", "Oth[er", "General"}));

    QList<QByteArray> keys;
    // One entry per line of the first General section: the line k=one gives an empty key and so
    // does the blank line before the next header, while the indentation of cd is dropped.
    p.ReadSection("General", keys);
    EXPECT_EQ(keys, (QList<QByteArray>{"", "ab ", "cd", "ef", "gh", "ij", "k[l", ""}));

    QList<QByteArray> values;
    // Whole lines without indentation and with escapes undone; k=one is kept as written even
    // though its key reads as empty.
    p.ReadSectionValues("General", values);
    EXPECT_EQ(values, (QList<QByteArray>{"k=one", "ab =blank", "cd=indented", "ef=  spaced  ",
                                         "gh=a=b", "ij=[x]", "k[l=key", ""}));
}

TEST_F(IniTest, ABracketInMidLineStartsASectionForEverySearch) {
    // The bracket inside k1's value belongs to k1 when that key is read, yet it also starts
    // section B, so k2 is found under B and not under A.
    TProfile p(put("[A]\r\nk1=x[B]\r\nk2=2\r\n"));
    EXPECT_EQ(p.ReadString("A", "k1", "d"), "x[B]");
    EXPECT_EQ(p.ReadString("A", "k2", "d"), "d");
    EXPECT_EQ(p.ReadString("B", "k2", "d"), "2");
}

TEST_F(IniTest, TypedValues) {
    // Hex is read after 0x, 0X or $; a leading blank is accepted; h5 without digits, the word and
    // h9, beyond 32 bits, all fall back to the default.
    TProfile p(put(
        "[N]\r\nh1=0x1F\r\nh2=0X1f\r\nh3=31\r\nh4=$1F\r\nh5=0x\r\nh6=word\r\nh7= 12\r\nh8=-7\r\n"
        "h9=99999999999\r\nf1=2.5\r\nf2=abc\r\nb1=0\r\nb2=5\r\n"));
    struct {
        const char* key;
        qint32 expected;
    } ints[] = {{"h1", 31}, {"h2", 31}, {"h3", 31}, {"h4", 31}, {"h5", -1},
                {"h6", -1}, {"h7", 12}, {"h8", -7}, {"h9", -1}, {"missing", -1}};
    for (const auto& c : ints) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(p.ReadInteger("N", c.key, -1), c.expected);
    }
    EXPECT_DOUBLE_EQ(p.ReadFloat("N", "f1", 0), 2.5);
    EXPECT_DOUBLE_EQ(p.ReadFloat("N", "f2", 7.125), 7.125);  // no number: the default unchanged
    // A missing key gives 1.23 for the default 1.2345, whereas the unparsable f2 returns its
    // default unchanged.
    EXPECT_DOUBLE_EQ(p.ReadFloat("N", "missing", 1.2345), 1.23);
    EXPECT_FALSE(p.ReadBool("N", "b1", true));
    // Any nonzero value such as 5 reads as true.
    EXPECT_TRUE(p.ReadBool("N", "b2", false));
    EXPECT_TRUE(p.ReadBool("N", "missing", true));
}

// Fifteen significant digits: 1/3 gives fifteen 3s and 2/3*1e20 rounds to 6.66666666666667E19;
// plain notation holds from 0.0001 up to 1e14, beyond which an E exponent without plus sign or
// leading zeros is written.
TEST(IniFloatText, GeneralFormatWithFifteenDigits) {
    struct {
        double value;
        const char* text;
    } cases[] = {{0, "0"},
                 {1.5, "1.5"},
                 {-2.25, "-2.25"},
                 {100, "100"},
                 {1e14, "100000000000000"},
                 {1e15, "1E15"},
                 {123456789012345.0, "123456789012345"},
                 {1.0 / 3, "0.333333333333333"},
                 {0.0001, "0.0001"},
                 {0.00001, "1E-5"},
                 {1.5e-7, "1.5E-7"},
                 {2.0 / 3 * 1e20, "6.66666666666667E19"},
                 {7075.5, "7075.5"}};
    for (const auto& c : cases)
        EXPECT_EQ(TProfile::FloatText(c.value), QByteArray(c.text)) << c.value;
}

TEST_F(IniTest, WrittenTypedValuesReadBack) {
    // The end of the block destroys p, which writes the file; the keys land in write order and
    // true is written as 1.
    const QString path = put("");
    {
        TProfile p(path);
        p.WriteInteger("T", "i1", -42);
        p.WriteBool("T", "b1", true);
        p.WriteFloat("T", "f1", 3.75);
    }
    EXPECT_EQ(ReadWholeFile(path), "[T]\r\ni1=-42\r\nb1=1\r\nf1=3.75\r\n");
    TProfile p(path);
    EXPECT_EQ(p.ReadInteger("T", "i1", 0), -42);
    EXPECT_TRUE(p.ReadBool("T", "b1", false));
    EXPECT_DOUBLE_EQ(p.ReadFloat("T", "f1", 0), 3.75);
}

// ---------------------------------------------------------------------------------------
// The signature's helpers.

TEST(IniLineBreaks, RemovedBlockByBlockKeepingTheSize) {
    // Worked example: block0 is exactly 1024 bytes. Its breaks are removed and the remaining 1022
    // bytes move to the front while the last two positions keep their old x; the second block, CR
    // LF C, becomes C followed by its old LF and C, so the size stays 1027.
    QByteArray block0 = "A\r\nB" + QByteArray(1020, 'x');
    QByteArray bytes = block0 + "\r\nC";
    TProfile::RemoveLineBreaks(bytes);
    EXPECT_EQ(bytes, "AB" + QByteArray(1022, 'x') + "C\nC");

    // Within a single block the old tail stays too: ab is written over the first two bytes and the
    // remaining LF, b, CR, LF are left as they were.
    QByteArray small = "a\r\nb\r\n";
    TProfile::RemoveLineBreaks(small);
    EXPECT_EQ(small, "ab\nb\r\n");
}

TEST_F(IniTest, CopyWithoutSectionLeavesTheFileAlone) {
    const QByteArray file = "[A]\r\na1=1\r\n[Sig]\r\ns1=x\r\n[B]\r\nb1=2\r\n";
    TProfile p(put(file));
    // The copy drops the section from its header to the next header; an absent name gives the file
    // unchanged, and the object's own bytes are untouched either way.
    EXPECT_EQ(p.CopyWithoutSection("Sig"), "[A]\r\na1=1\r\n[B]\r\nb1=2\r\n");
    EXPECT_EQ(p.CopyWithoutSection("None"), file);
    EXPECT_EQ(p.Bytes(), file);
}

// ---------------------------------------------------------------------------------------
// Files on the disk.

TEST_F(IniTest, AMissingFileIsCreatedEmpty) {
    const QString path = env.file(QStringLiteral("new.ini"));
    // Constructing on a missing path already creates the empty file.
    TProfile p(path);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(p.Bytes().isEmpty());
}

TEST_F(IniTest, AFileInAMissingFolderRaisesTheCreateError) {
    const QString path = env.file(QStringLiteral("no/such/folder/x.ini"));
    try {
        // Construction throws EFCreateError, whose message starts with the path in quotes.
        TProfile p(path);
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot create file \"") + path + "\"."));
    }
}

TEST_F(IniTest, AFileWithoutWriteBitsIsRefusedEvenToRoot) {
    const QByteArray start = "[A]\r\nk1=1\r\n";
    const QString path = put(start);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    TProfile p(path);
    // With mode 0444 the object reports itself read-only.
    EXPECT_TRUE(p.IsReadOnly());
    p.WriteString("A", "k1", "1");  // identical: nothing to write, no error
    // Each changing edit throws EWriteError with the same message, and neither the in-memory bytes
    // nor the file change.
    for (auto op : std::initializer_list<std::function<void()>>{
             [&] { p.WriteString("A", "k1", "2"); }, [&] { p.DeleteKey("A", "k1"); },
             [&] { p.EraseSection("A"); }}) {
        try {
            op();
            ADD_FAILURE() << "write accepted";
        } catch (const EWriteError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Stream write error"));
        }
    }
    EXPECT_EQ(p.Bytes(), start);
    EXPECT_EQ(ReadWholeFile(path), start);
}

TEST_F(IniTest, ChangesReachTheDiskOnlyWhenUpdatedOrClosed) {
    const QString path = put("[A]\r\nk1=1\r\n");
    auto p = std::make_unique<TProfile>(path);
    // The edit stays in memory until UpdateFile; destroying the object through reset then writes
    // the pending k3.
    p->WriteString("A", "k2", "2");
    EXPECT_EQ(ReadWholeFile(path), "[A]\r\nk1=1\r\n");
    p->UpdateFile();
    EXPECT_EQ(ReadWholeFile(path), "[A]\r\nk1=1\r\nk2=2\r\n");
    p->WriteString("A", "k3", "3");
    p.reset();
    EXPECT_EQ(ReadWholeFile(path), "[A]\r\nk1=1\r\nk2=2\r\nk3=3\r\n");
}

TEST_F(IniTest, WritingKeepsPermissionsAndLeavesNoTemporaryFiles) {
    const QString path = put("[A]\r\nk1=1\r\n");
    // 0640 is set so the test can see that mode survive the rewrite.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    {
        TProfile p(path);
        p.WriteString("A", "k1", "2");
    }
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Listing hidden files too, only t.ini is left, so the write leaves nothing else behind in the
    // folder.
    EXPECT_EQ(QDir(env.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("t.ini")});
}

// A write that fails on its way to the disk (here the file-size limit) leaves the old
// file exactly as it was and reports the failure.
TEST_F(IniTest, AFailedWriteLeavesTheOldFile) {
    const QByteArray start = "[A]\r\nk1=1\r\n";
    const QString path = put(start);
    TProfile p(path);
    // The change is made in memory first; only UpdateFile below meets the limit, since the new
    // text of over 100000 bytes exceeds 4096.
    p.WriteString("A", "big", QByteArray(100000, 'v'));

    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ is ignored so that passing the size limit makes the write fail with an error rather
    // than end the process; the old limit and handler are restored right after the attempt.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool raised = false;
    try {
        p.UpdateFile();
    } catch (const EWriteError& e) {
        raised = e.message().startsWith(QStringLiteral("Cannot write file"));
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(raised);
    // The change stays pending after the failure, which is why the retry, once the limit is
    // restored, writes the same content.
    EXPECT_TRUE(p.IsModified());
    EXPECT_EQ(ReadWholeFile(path), start);
    EXPECT_EQ(QDir(env.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("t.ini")});
    p.UpdateFile();  // the limit lifted, the same change set gets through
    EXPECT_EQ(ReadWholeFile(path), start + "big=" + QByteArray(100000, 'v') + "\r\n");
}

TEST_F(IniTest, ASymbolicLinkKeepsPointingAtTheReplacedFile) {
    const QString real = put("[A]\r\nk1=1\r\n", QStringLiteral("real.ini"));
    const QString link = env.file(QStringLiteral("link.ini"));
    // Writing through the link must update real.ini and leave link.ini a symbolic link.
    ASSERT_TRUE(QFile::link(real, link));
    {
        TProfile p(link);
        p.WriteString("A", "k1", "2");
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadWholeFile(real), "[A]\r\nk1=2\r\n");
}

// ---------------------------------------------------------------------------------------
// The engine keeps indexes across edits; a long random run checks it against the literal
// model, starting also from damaged files full of brackets, backslashes and odd breaks.

QByteArray randomText(std::mt19937& rng, int maxLen, const std::vector<QByteArray>& pieces) {
    // The length counts pieces, not bytes: 0 to maxLen pieces drawn uniformly, so an empty result
    // is possible.
    std::uniform_int_distribution<int> len(0, maxLen), pick(0, static_cast<int>(pieces.size()) - 1);
    QByteArray out;
    for (int i = len(rng); i > 0; --i) out += pieces[static_cast<size_t>(pick(rng))];
    return out;
}

TEST_F(IniTest, EditsAndReadsAgreeWithTheLiteralRules) {
    const std::vector<QByteArray> filePieces = {
        "[", "]",  "\\", "=", "\r\n", "\r\n",    "\r\n",    "\r",       "\n",         " ",  "a",
        "b", "k1", "k2", "S", "T",    "[S]\r\n", "[T]\r\n", "k1=v\r\n", "  k2=w\r\n", "\\["};
    // Names with brackets, an empty name, a blank, a trailing backslash, the one-character key k
    // and the key = exercise the escaping and matching rules.
    const std::vector<QByteArray> sections = {"S", "T", "S]", "[S", "a", "", "U", "S T", "T\\"};
    const std::vector<QByteArray> keys = {"k1",  "k2",  "k", "ab",   "k[",
                                          "a b", "k1 ", "=", "\\]x", ""};
    const std::vector<QByteArray> valuePieces = {"v", "w",  "[",  "]",    "\\", "=",
                                                 " ", "\r", "\n", "x[T]", "0"};

    for (unsigned seed = 1; seed <= 400; ++seed) {
        std::mt19937 rng(seed);
        // Every fourth seed starts from an empty file.
        const QByteArray start = seed % 4 == 0 ? QByteArray() : randomText(rng, 30, filePieces);
        ReferenceIni ref(start);
        TProfile p(put(start));
        // op 0 to 4 writes, so half the steps write; 5 deletes a key; 6 erases a section only on
        // every fifth step and otherwise, like 8 and 9, falls to the ReadString check; 7 compares
        // the three list reads.
        std::uniform_int_distribution<int> opDist(0, 9),
            sDist(0, static_cast<int>(sections.size()) - 1),
            kDist(0, static_cast<int>(keys.size()) - 1);
        for (int step = 0; step < 60; ++step) {
            const QByteArray& s = sections[static_cast<size_t>(sDist(rng))];
            const QByteArray& k = keys[static_cast<size_t>(kDist(rng))];
            const int op = opDist(rng);
            // The file is printed percent-encoded so its line breaks and brackets stay readable in
            // a failure message.
            SCOPED_TRACE(testing::Message()
                         << "seed " << seed << " step " << step << " op " << op << " ["
                         << s.toStdString() << "] " << k.toStdString()
                         << "\nfile: " << ref.d.toPercentEncoding().toStdString());
            if (op <= 4) {
                const QByteArray v = randomText(rng, 4, valuePieces);
                ref.WriteString(s, k, v);
                p.WriteString(s, k, v);
            } else if (op == 5) {
                ref.DeleteKey(s, k);
                p.DeleteKey(s, k);
            } else if (op == 6 && step % 5 == 0) {
                ref.EraseSection(s);
                p.EraseSection(s);
            } else if (op == 7) {
                QList<QByteArray> got;
                p.ReadSections(got);
                ASSERT_EQ(got, ref.ReadSections());
                got.clear();
                p.ReadSection(s, got);
                ASSERT_EQ(got, ref.ReadSection(s, false));
                got.clear();
                p.ReadSectionValues(s, got);
                ASSERT_EQ(got, ref.ReadSection(s, true));
                // The same lines as views of the file's text.
                std::vector<QByteArrayView> views;
                std::vector<QByteArray> unescaped;
                // The views must give the same lines as ReadSectionValues; unescaped is passed
                // along and stays in scope while the views are copied out.
                p.ReadSectionValueViews(s, views, unescaped);
                QList<QByteArray> viewed;
                for (const QByteArrayView v : views) viewed << v.toByteArray();
                ASSERT_EQ(viewed, got);
            } else {
                ASSERT_EQ(p.ReadString(s, k, "<none>"), ref.ReadString(s, k, "<none>"));
            }
            // After every step, reads included, the bytes must equal the model's and the kept
            // indexes must still describe those bytes.
            ASSERT_EQ(p.Bytes(), ref.d);
            ASSERT_TRUE(p.IndexMatchesBytes());
        }
        // A fresh object on the written file reads what the edited one reads.
        p.UpdateFile();
        // Parsing the written file anew must give the same reads as the object that reached it by
        // edits, for every section and key of the lists.
        TProfile fresh(p.FileName());
        for (const QByteArray& s : sections)
            for (const QByteArray& k : keys)
                ASSERT_EQ(fresh.ReadString(s, k, "<none>"), p.ReadString(s, k, "<none>"));
    }
}

// A whole file put together by the text builder holds the bytes that the same writes one
// by one into an empty file give, also where a name or value holds what the file class
// reads differently (line breaks, brackets, short keys, "=").
TEST_F(IniTest, TheTextBuilderWritesWhatTheWritesOneByOneWrite) {
    const std::vector<QByteArray> sections = {"S", "T", "S]", "[S", "a", "", "S T", "T\\"};
    const std::vector<QByteArray> keys = {"k1", "k2", "Chan10", "k[", "a b", "k1 ", "ab"};
    const std::vector<QByteArray> oddKeys = {"k", "=", "a=b", " k1", ""};
    const std::vector<QByteArray> valuePieces = {"v", "w", "[", "]", "\\", "=", " ", "x[T]", "0"};
    const std::vector<QByteArray> oddPieces = {"\r", "\r\n", "\n"};
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937 rng(seed);
        // Every third run writes something the file class reads differently.
        const bool odd = seed % 3 == 0;
        std::uniform_int_distribution<int> sDist(0, static_cast<int>(sections.size()) - 1),
            kDist(0, static_cast<int>(keys.size()) - 1), pick(0, 19);
        // Both sides start from an empty file; direct receives each write at once, built collects
        // them and writes them all together at the end.
        TProfile direct(put({}, QStringLiteral("direct.ini")));
        TIniTextBuilder built;
        for (int step = 0; step < 40; ++step) {
            const QByteArray& s = sections[static_cast<size_t>(sDist(rng))];
            QByteArray k = keys[static_cast<size_t>(kDist(rng))];
            QByteArray v = randomText(rng, 4, valuePieces);
            if (odd && pick(rng) == 0) k = oddKeys[static_cast<size_t>(pick(rng)) % oddKeys.size()];
            if (odd && pick(rng) == 0)
                v += oddPieces[static_cast<size_t>(pick(rng)) % oddPieces.size()];
            direct.WriteString(s, k, v);
            built.WriteString(s, k, v);
        }
        TProfile target(put({}, QStringLiteral("built.ini")));
        built.WriteTo(target);
        // The bytes must match exactly and target's index must fit what WriteTo produced.
        ASSERT_EQ(target.Bytes(), direct.Bytes()) << "seed " << seed;
        ASSERT_TRUE(target.IndexMatchesBytes());
    }
}

// The line-break step of the signature and the bracket unescaping against their plain
// byte-by-byte forms.
TEST_F(IniTest, LineBreakRemovalAndBracketUnescapingKeepTheirBytes) {
    const std::vector<QByteArray> pieces = {
        "a", "bc", "\r", "\n", "\r\n", "\\", "\\[", "\\]", "[", "]", std::string(700, 'x').c_str()};
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::mt19937 rng(seed);
        const QByteArray text = randomText(rng, 60, pieces);
        QByteArray expected = text;
        // The plain form: within each 1024-byte block the bytes other than CR and LF move to the
        // block's start and the rest of the block keeps its old bytes, so the size never changes.
        for (qsizetype start = 0; start < expected.size(); start += 1024) {
            const qsizetype stop = std::min<qsizetype>(start + 1024, expected.size());
            qsizetype w = start;
            for (qsizetype r = start; r < stop; ++r)
                if (expected[r] != '\r' && expected[r] != '\n') expected[w++] = expected[r];
        }
        QByteArray got = text;
        TProfile::RemoveLineBreaks(got);
        ASSERT_EQ(got, expected) << "seed " << seed;

        QByteArray plain;
        // A backslash is dropped only before a bracket; a lone backslash, or one before another
        // backslash, is kept, so two backslashes and a bracket give one backslash and the bracket.
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == '\\' && i + 1 < text.size() &&
                (text[i + 1] == '[' || text[i + 1] == ']'))
                ++i;
            plain += text[i];
        }
        ASSERT_EQ(TProfile::UnescapeBrackets(text.constData(), text.constData() + text.size()),
                  plain)
            << "seed " << seed;
    }
}

}  // namespace
