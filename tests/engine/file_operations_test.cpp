// Save, Save As and Open through the run object, as the main window runs them.
#include <QDir>
#include <QFile>
#include <map>

#include "device/engine_callbacks.h"
#include "device/programming_engine.h"
#include "engine_fixture.h"
#include "profile/errors.h"
#include "profile/networks_3g.h"
#include "profile/settings.h"
#include "profile/system_model.h"

namespace {

class FileOperations : public EngineTest {
  protected:
    QString profilePath(const char* name) const {
        return session->env.file(QString::fromLatin1(name));
    }
    std::map<int, ListContent> allContent() {
        std::map<int, ListContent> out;
        for (int list : kRoundTripLists) out[list] = content(list);
        out[kBookMode] = content(kBookMode);
        return out;
    }
    void expectContent(const std::map<int, ListContent>& expected) {
        for (const auto& [list, c] : expected)
            EXPECT_EQ(ContentDifferences(content(list), c), "") << "list " << list;
    }
    // The import path must be set before PrgConnectAndIdentify, because that call already fails
    // when the named file does not exist (see OpeningAFileThatDoesNotExistFailsClearly); PrgRun
    // then performs the open.
    void open(const QString& fileName) {
        RuvoOptions().CurrentImportProfile = fileName;
        PrgConnectAndIdentify(kPrgOpen);
        PrgRun(kPrgOpen);
    }
    // Replaces the first text after the marker in a file.
    static void edit(const QString& fileName, const QByteArray& marker, const QByteArray& from,
                     const QByteArray& to) {
        QFile f(fileName);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray text = f.readAll();
        f.close();
        // The search for from begins at the marker, so the first match after it is replaced; for
        // example, "\nControl" after "[Control JB1]" hits the junction box's section and not the
        // RF unit's earlier one. ASSERT_GE stops the helper when nothing matches.
        const int at = text.indexOf(from, text.indexOf(marker));
        ASSERT_GE(at, 0);
        text.replace(at, from.size(), to);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // Only the start of each box's text is compared, so a test can name a long message by its
    // first words.
    int warnings(const QString& startOfText) const {
        int n = 0;
        for (const auto& b : prompts->boxes) n += b.text.startsWith(startOfText);
        return n;
    }
};

// After Save As, the profile is replaced by a new one of another radio type with no 3G networks,
// so every list must come back from the file. The radio type must also come back as "Kelo", and a
// file written by this program must raise no version warning.
TEST_F(FileOperations, SaveAsThenOpenGivesTheProfileBack) {
    buildProfile();
    const std::map<int, ListContent> original = allContent();
    const QString path = profilePath("whole.ruvo");
    runFileOperation(kPrgSaveAs, path);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(ProfileHasFile);
    EXPECT_EQ(RuvoOptions().CurrentImportProfile, path);
    EXPECT_EQ(RuvoOptions().CurrentExportProfile, path);
    EXPECT_EQ(PrgProgrammingProgress, nullptr);

    session->newProfile(sstMobile, QStringLiteral("Pask"));
    Current3GNetworks->Clear();
    open(path);
    EXPECT_EQ(SyxRadioType->currentName, QStringLiteral("Kelo"));
    EXPECT_TRUE(ProfileHasFile);
    expectContent(original);
    EXPECT_EQ(warnings(QStringLiteral("This profile has been created with a different version")),
              0);
}

TEST_F(FileOperations, SaveWritesToTheFileTheProfileCameFrom) {
    buildProfile();
    const QString path = profilePath("kept.ruvo");
    runFileOperation(kPrgSaveAs, path);
    // The label is changed after the first save, so finding "CH44" in the file proves that the
    // plain Save wrote to the path kept from Save As.
    ASSERT_TRUE(SetField(Table(sdsRF1, kBookChannel), "LABEL", B("CH4"), "LABEL", B("CH44")));
    runFileOperation(kPrgSave);
    EXPECT_TRUE(ReadWholeFile(path).contains("CH44"));
    EXPECT_TRUE(prompts->boxes.isEmpty());
}

TEST_F(FileOperations, SaveWithoutAFileAsksForOneAndAddsTheExtension) {
    buildProfile();
    // The queued name has no extension; the Save asks for a file because none is attached, and the
    // check below expects ".ruvo" to be added.
    prompts->fileNames = {profilePath("chosen")};
    runFileOperation(kPrgSave);
    EXPECT_TRUE(QFile::exists(profilePath("chosen.ruvo")));
    EXPECT_EQ(RuvoOptions().CurrentExportProfile, profilePath("chosen.ruvo"));
    EXPECT_TRUE(ProfileHasFile);
}

TEST_F(FileOperations, ACancelledSaveWritesNothing) {
    buildProfile();
    RuvoOptions().CurrentExportProfile = profilePath("before.ruvo");
    // No file name is queued, so the prompt gives none and the Save As is treated as cancelled. No
    // file is written, and neither the export path nor ProfileHasFile changes.
    runFileOperation(kPrgSaveAs);
    EXPECT_FALSE(ProfileHasFile);
    EXPECT_EQ(RuvoOptions().CurrentExportProfile, profilePath("before.ruvo"));
    EXPECT_TRUE(QDir(session->env.path()).entryList({QStringLiteral("*.ruvo")}).isEmpty());
    EXPECT_EQ(PrgProgrammingProgress, nullptr);
}

TEST_F(FileOperations, AFailedSaveKeepsTheFileBeforeAndLeavesTheProfileUnsaved) {
    buildProfile();
    const QString path = profilePath("old.ruvo");
    runFileOperation(kPrgSaveAs, path);
    const QByteArray before = ReadWholeFile(path);
    // A Control List value the writer cannot turn into the radio's value.
    ASSERT_TRUE(SetField(Table(sdsRF1, kBookControl), "ITEM_ID", FieldValue::integer(90), "VALUE",
                         B("abc")));
    // The failing save throws, and the earlier file must stay byte for byte as it was.
    EXPECT_THROW(runFileOperation(kPrgSaveAs, path), RuvoException);
    EXPECT_EQ(ReadWholeFile(path), before);

    // With the profile marked unsaved, a failed Save As to a new path must create no file, must
    // leave the flag false, and must leave the import path on the earlier file.
    ProfileHasFile = false;
    const QString other = profilePath("new.ruvo");
    EXPECT_THROW(runFileOperation(kPrgSaveAs, other), RuvoException);
    EXPECT_FALSE(QFile::exists(other));
    EXPECT_FALSE(ProfileHasFile);
    EXPECT_EQ(RuvoOptions().CurrentImportProfile, path);
    EXPECT_EQ(PrgProgrammingProgress, nullptr);
}

TEST_F(FileOperations, OpeningAFileThatDoesNotExistFailsClearly) {
    buildProfile();
    const QString missing = profilePath("missing.ruvo");
    RuvoOptions().CurrentImportProfile = missing;
    try {
        PrgConnectAndIdentify(kPrgOpen);
        FAIL() << "no error";
    } catch (const RuvoGeneralError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("The profile file \"%1\" does not exist.").arg(missing));
    }
    EXPECT_EQ(PrgProgrammingProgress, nullptr);
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(Table(sdsRF1, kBookChannel).recordCount(), 4);  // the open profile stays
}

TEST_F(FileOperations, AFatalErrorWhileOpeningLeavesAnEmptyProfile) {
    buildProfile();
    const QString path = profilePath("broken.ruvo");
    runFileOperation(kPrgSaveAs, path);
    // The junction box's lists are read after the RF unit's: a key that is no number there.
    edit(path, "[Control JB1]", "\nControl", "\nControlX");
    // The failure is expected after the RF unit's lists were read. The profile must then be
    // emptied: its channel table is either gone or empty and its 3G networks are cleared. The
    // radio type stays as set here.
    session->newProfile(sstMobile, QStringLiteral("Kelo"));
    EXPECT_THROW(open(path), EConvertError);
    EXPECT_EQ(PrgProgrammingProgress, nullptr);
    EXPECT_FALSE(ProfileHasFile);
    const Dataset* channels = SyxDeviceTable[sdsRF1]->workTables[kBookChannel];
    EXPECT_TRUE(!channels || channels->isEmpty());
    EXPECT_EQ(Current3GNetworks->Count(), 0);
    EXPECT_EQ(SyxRadioType->currentName, QStringLiteral("Kelo"));
}

TEST_F(FileOperations, OpeningEmptiesTheThreeGNetworksOfTheProfileBefore) {
    const QString path = profilePath("plain.ruvo");
    PrepareListTables(kProgram);
    runFileOperation(kPrgSaveAs, path);
    // A main window that sets up the new profile without touching the 3G networks.
    PrgMainWindowCallbacks().NewProfileFromFile = [this] {
        session->newProfile(sstMobile, QStringLiteral("Kelo"));
        return true;
    };
    // One network is added before the open, so a count of zero afterwards proves the open cleared
    // it.
    Current3GNetworks->GetOrAdd("OLD NET");
    open(path);
    EXPECT_EQ(Current3GNetworks->Count(), 0);
}

TEST_F(FileOperations, AProfileOfAnotherVersionIsMarkedModified) {
    PrepareListTables(kProgram);
    const QString path = profilePath("version.ruvo");
    runFileOperation(kPrgSaveAs, path);
    bool modified = false;
    PrgMainWindowCallbacks().SetModified = [&](bool m) { modified = m; };
    const QString text = QStringLiteral(
        "This profile has been created with a different version of Ruvo.\r\rTo convert");

    // A version with only "b" added counts as the same version: no warning, and SetModified is not
    // called with true. "5.2" differs, so the open must warn once and mark the profile modified.
    edit(path, "[General]", "RuvoVersion=5.18", "RuvoVersion=5.18b");
    open(path);
    EXPECT_EQ(warnings(text), 0);
    EXPECT_FALSE(modified);

    edit(path, "[General]", "RuvoVersion=5.18b", "RuvoVersion=5.2");
    open(path);
    EXPECT_EQ(warnings(text), 1);
    EXPECT_TRUE(modified);
}

}  // namespace
