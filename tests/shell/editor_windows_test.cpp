// The editor base as the main window drives it: registration of an editor kind, the View
// command, the window history, the Edit commands routed to the active editor, Paste
// following the clipboard table, posting before a menu opens and closing editors for a
// new profile; and the recent-file lists.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>

#include "editors/ui/editor_form.h"
#include "editors/ui/main_window_access.h"
#include "editors/ui/reopen_file.h"
#include "editors/ui/window_history.h"
#include "profile/dataset.h"
#include "profile/db_services.h"
#include "profile/settings.h"
#include "shell/main_window.h"
#include "shell_test_support.h"

namespace {

// An editor that records what the main window asks of it.
class RecordingEditor : public TRuvoEditorForm {
  public:
    // editEnabled starts true, so the editor's menu update enables the Edit actions as soon as it
    // is opened.
    explicit RecordingEditor(QWidget* parent) : TRuvoEditorForm(parent) { editEnabled = true; }
    // Counts refreshes and posts so that tests can see when the main window asks for them.
    void RefreshWindow(TRuvoEditorForm*) override { ++refreshes; }
    void PostEditor(TRuvoEditorForm*) override { ++posts; }
    // Passes editEnabled to RuvoEnableEditActions. The tests flip the flag and call this directly
    // to see the actions change.
    void UpdateLocalEditMenu() override { RuvoEnableEditActions(editEnabled); }
    // Only Cut, Copy, Paste and Delete are offered, so a triggered Find is not recorded.
    bool EditCommandAvailable(TRuvoEditCommand command) const override {
        return command == ecCut || command == ecCopy || command == ecPaste || command == ecDelete;
    }
    // Commands are kept in the order they arrive, so a test can compare the whole sequence.
    void RunEditCommand(TRuvoEditCommand command) override { commands << command; }
    void EnableGridEditing() override { ++regrids; }
    int refreshes = 0, posts = 0, regrids = 0;
    QList<TRuvoEditCommand> commands;
};

class EditorWindowsTest : public ::testing::Test {
  protected:
    // The lambda registers a factory that makes a RecordingEditor for each of the three kinds.
    void SetUp() override {
        // Registered before the start (so that their View commands are offered) and again
        // after it (the start registers the program's own editors of these kinds).
        auto record = [] {
            for (TRuvoEditorKind kind : {ekPhoneLinks, ekAddresses, ekModes})
                RuvoRegisterEditor(kind,
                                   [](QWidget* parent) { return new RecordingEditor(parent); });
        };
        record();
        ASSERT_TRUE(s.start());
        record();
        // Active, so that the Ctrl key clicks sent to the main window are taken as its shortcuts.
        QApplication::setActiveWindow(&s.main());
    }
    // After shut-down the three kinds are registered again with nullptr, so this fixture's
    // factories are reset.
    void TearDown() override {
        s.shutDown();
        for (TRuvoEditorKind kind : {ekPhoneLinks, ekAddresses, ekModes})
            RuvoRegisterEditor(kind, nullptr);
    }
    // Triggers a View command and processes events so the window is made and activated. Returns
    // the active editor as a RecordingEditor, or nullptr if the active editor is of another class.
    RecordingEditor* open(const QString& viewAction) {
        s.trigger(viewAction);
        QCoreApplication::processEvents();
        return dynamic_cast<RecordingEditor*>(s.main().ActiveEditor());
    }
    ShellSession s;
};

// Each View command opens at most one window per kind; a second trigger of the same command
// returns the same editor. Four sub-windows means the Channel List plus three. The history keeps
// the order of first activation.
TEST_F(EditorWindowsTest, ViewCommandsOpenOneWindowPerKindAndRecordTheHistory) {
    EXPECT_TRUE(s.action(QStringLiteral("ViewPhoneLinks_Action"))->isEnabled());
    // The Channel List window is made at start-up and stands first in the history.
    EXPECT_TRUE(s.action(QStringLiteral("ViewChannels_Action"))->isEnabled());
    ASSERT_NE(s.main().Editor(ekChannels), nullptr);
    RecordingEditor* phone = open(QStringLiteral("ViewPhoneLinks_Action"));
    ASSERT_NE(phone, nullptr);
    EXPECT_EQ(phone->viewMenuItem, s.action(QStringLiteral("ViewPhoneLinks_Action")));
    RecordingEditor* address = open(QStringLiteral("ViewAddresses_Action"));
    RecordingEditor* modes = open(QStringLiteral("ViewModes_Action"));
    ASSERT_NE(address, nullptr);
    ASSERT_NE(modes, nullptr);
    EXPECT_EQ(open(QStringLiteral("ViewPhoneLinks_Action")),
              phone);  // brought forward, not made again
    EXPECT_EQ(s.main().Workspace()->subWindowList().size(), 4);

    TRuvoBrowser* history = s.main().Browser();
    ASSERT_EQ(history->Count(), 4);
    EXPECT_EQ(history->Item(0), s.action(QStringLiteral("ViewChannels_Action")));
    EXPECT_EQ(history->Item(1), s.action(QStringLiteral("ViewPhoneLinks_Action")));
    EXPECT_EQ(history->Item(2), s.action(QStringLiteral("ViewAddresses_Action")));
    EXPECT_EQ(history->Item(3), s.action(QStringLiteral("ViewModes_Action")));
    // Position is the index of the last visited entry. Visiting channels, phone, address, modes,
    // then phone again adds no entry and sets the position to phone's index, 1.
    EXPECT_EQ(history->Position(), 1);

    // Closing a window takes it out of the history; the position stays.
    qobject_cast<QMdiSubWindow*>(address->parentWidget())->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(history->Count(), 3);
    EXPECT_FALSE(history->Contains(s.action(QStringLiteral("ViewAddresses_Action"))));
    // After the close, no editor is held for the kind.
    EXPECT_EQ(s.main().Editor(ekAddresses), nullptr);
}

// Each icon is compared as a 32-pixel image with the one from the resource.
TEST_F(EditorWindowsTest, TheMainWindowAndTheEditorWindowsShowTheProgramsIcon) {
    // The program's icon from its resources, not the toolkit's default.
    const QIcon own(QStringLiteral(":/icons/ruvo.svg"));
    // If the resource failed to load, every comparison would be of null images and would pass.
    // This assert rules that out.
    ASSERT_FALSE(own.pixmap(32).isNull());
    const QImage expected = own.pixmap(32).toImage();
    EXPECT_EQ(QApplication::windowIcon().pixmap(32).toImage(), expected);
    EXPECT_EQ(s.main().windowIcon().pixmap(32).toImage(), expected);
    open(QStringLiteral("ViewPhoneLinks_Action"));
    const QList<QMdiSubWindow*> windows = s.main().Workspace()->subWindowList();
    ASSERT_FALSE(windows.isEmpty());
    for (QMdiSubWindow* w : windows)
        EXPECT_EQ(w->windowIcon().pixmap(32).toImage(), expected) << w->windowTitle().toStdString();
}

// Cut is disabled while no editor is open, and the editor's menu update enables it. Ctrl+X, Ctrl+C
// and Delete reach the editor. Find is not among its commands, so exactly three are recorded.
TEST_F(EditorWindowsTest, EditCommandsGoToTheActiveEditor) {
    EXPECT_FALSE(s.action(QStringLiteral("Cut_Action"))->isEnabled());
    RecordingEditor* phone = open(QStringLiteral("ViewPhoneLinks_Action"));
    ASSERT_NE(phone, nullptr);
    EXPECT_TRUE(s.action(QStringLiteral("Cut_Action"))->isEnabled());
    EXPECT_TRUE(s.action(QStringLiteral("AccessRightsList_Action"))->isEnabled());
    QTest::keyClick(&s.main(), Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(&s.main(), Qt::Key_C, Qt::ControlModifier);
    s.trigger(QStringLiteral("Delete_Action"));
    s.trigger(QStringLiteral("Find_Action"));  // offered by the menu, not by this editor
    EXPECT_EQ(phone->commands, (QList<TRuvoEditCommand>{ecCut, ecCopy, ecDelete}));

    // Paste follows the editor's clipboard table.
    Dataset* clipboard = GdbClipboard().PhoneLinks;
    ASSERT_NE(clipboard, nullptr);
    // With the PhoneLinks clipboard dataset named as the editor's table, Paste is disabled after
    // the editor refreshes its menu.
    phone->clipboardTables << clipboard;
    phone->UpdateLocalEditMenu();
    EXPECT_FALSE(s.action(QStringLiteral("Paste_Action"))->isEnabled());

    // An editor whose list is being edited disables them again.
    phone->editEnabled = false;
    phone->UpdateLocalEditMenu();
    EXPECT_FALSE(s.action(QStringLiteral("Cut_Action"))->isEnabled());
    EXPECT_TRUE(s.action(QStringLiteral("AccessRightsList_Action"))->isEnabled());
}

TEST_F(EditorWindowsTest, MenusAndSavesPostTheActiveEditorFirst) {
    RecordingEditor* phone = open(QStringLiteral("ViewPhoneLinks_Action"));
    ASSERT_NE(phone, nullptr);
    const int before = phone->posts;
    // Emitting aboutToShow directly stands for opening the File menu; the active editor must be
    // posted exactly once.
    emit s.main().FileMenu()->aboutToShow();
    EXPECT_EQ(phone->posts, before + 1);
}

// With Phone Links and Modes open, OnlyEditorOpen is false for nullptr and for Modes, since
// another editor is also open. After New, only the Channel List window and its one history entry
// remain.
TEST_F(EditorWindowsTest, NewProfileClosesTheEditorsAndOnlyEditorOpenTellsIt) {
    RecordingEditor* phone = open(QStringLiteral("ViewPhoneLinks_Action"));
    RecordingEditor* modes = open(QStringLiteral("ViewModes_Action"));
    EXPECT_FALSE(s.main().OnlyEditorOpen(nullptr));
    EXPECT_FALSE(s.main().OnlyEditorOpen(modes));
    (void)phone;
    // The type question is turned off so that New runs without a dialog.
    RuvoOptions().PromptForTransceiverType = false;
    s.trigger(QStringLiteral("New_Action"));
    EXPECT_TRUE(s.main().OnlyEditorOpen(nullptr));
    // Only the Channel List window stays.
    EXPECT_EQ(s.main().Workspace()->subWindowList().size(), 1);
    EXPECT_EQ(s.main().Browser()->Count(), 1);
}

// With LoadLastProfileOnStartup on, SaveOpenWindows stores the open windows in
// OptProfileWindows_str, checked as a literal. RestoreOpenWindows reopens both editors after
// CloseEditors. OptTileVert_b, set true just before, is false after the restore.
TEST_F(EditorWindowsTest, RemembersTheOpenWindowsWhenAsked) {
    RuvoOptions().LoadLastProfileOnStartup = true;
    open(QStringLiteral("ViewModes_Action"));
    open(QStringLiteral("ViewPhoneLinks_Action"));
    s.main().SaveOpenWindows();
    EXPECT_EQ(RuvoOptions().OptProfileWindows_str, QStringLiteral("183"));
    s.main().CloseEditors();
    RuvoOptions().OptTileVert_b = true;
    s.main().RestoreOpenWindows();
    EXPECT_NE(s.main().Editor(ekModes), nullptr);
    EXPECT_NE(s.main().Editor(ekPhoneLinks), nullptr);
    EXPECT_FALSE(RuvoOptions().OptTileVert_b);
}

TEST(WindowHistory, OrderOfFirstActivation) {
    // The application must exist before QActions and widgets are made.
    ShellApp();
    QAction a(nullptr), b(nullptr), c(nullptr);
    RecordingEditor ea(nullptr), eb(nullptr), ec(nullptr), none(nullptr);
    ea.viewMenuItem = &a;
    eb.viewMenuItem = &b;
    ec.viewMenuItem = &c;
    TRuvoBrowser history;
    history.Visit(&ea);
    history.Visit(&eb);
    history.Visit(&ec);
    history.Visit(&ea);
    // An editor without viewMenuItem adds nothing. Revisiting ea adds nothing either and moves the
    // position back to its index, 0.
    history.Visit(&none);  // no View-menu item: never recorded
    ASSERT_EQ(history.Count(), 3);
    EXPECT_EQ(history.Item(0), &a);
    EXPECT_EQ(history.Item(2), &c);
    EXPECT_EQ(history.Position(), 0);
    // Visiting ec sets the position to 2. Removing b at index 1 leaves a and c, count 2, with the
    // position still 2.
    history.Visit(&ec);
    history.Remove(&b);
    EXPECT_EQ(history.Count(), 2);
    EXPECT_EQ(history.Position(), 2);  // not adjusted
    // A null action is not added.
    history.Add(nullptr);
    EXPECT_EQ(history.Count(), 2);
}

// The application before any widget of the fixture.
struct AppFirst {
    AppFirst() { ShellApp(); }
};

class RecentFilesTest : public ::testing::Test, private AppFirst {
  protected:
    // The menu gets Exit and a separator, so the recent-file entries start at action index 2.
    void SetUp() override {
        menu.addAction(QStringLiteral("E&xit"));
        menu.addSeparator();
        path = env.file(QStringLiteral("Open.recent"));
    }
    // Reads the entry texts from the menu's actions after the first two.
    QStringList entryTexts(const TRuvoReopenFile& list) const {
        QStringList texts;
        const QList<QAction*> actions = menu.actions();
        for (qsizetype i = 2; i < actions.size(); ++i) texts << actions.at(i)->text();
        (void)list;
        return texts;
    }
    TestEnvironment env;
    QMenu menu;
    QString path;
};

// Adding a name already in the list moves it to the top and adds no duplicate. The file holds one
// name per CRLF-ended line, newest first. Names that differ only in letter case are kept as
// separate entries.
TEST_F(RecentFilesTest, SameFileMovesToTopAndNamesDifferingInCaseAreTwoFiles) {
    TRuvoReopenFile list(path, nullptr, &menu);
    list.Add(QStringLiteral("/p/a.ruvo"));
    list.Add(QStringLiteral("/p/b.ruvo"));
    list.Add(QStringLiteral("/p/a.ruvo"));
    EXPECT_EQ(list.Names(),
              (QStringList{QStringLiteral("/p/a.ruvo"), QStringLiteral("/p/b.ruvo")}));
    EXPECT_EQ(entryTexts(list),
              (QStringList{QStringLiteral("/p/a.ruvo"), QStringLiteral("/p/b.ruvo")}));
    EXPECT_EQ(ReadWholeFile(path), QByteArray("/p/a.ruvo\r\n/p/b.ruvo\r\n"));
    // On Linux two names that differ only in letter case are two files: the one opened
    // last keeps its own spelling.
    list.Add(QStringLiteral("/P/A.RUVO"));
    EXPECT_EQ(list.Names(), (QStringList{QStringLiteral("/P/A.RUVO"), QStringLiteral("/p/a.ruvo"),
                                         QStringLiteral("/p/b.ruvo")}));
    EXPECT_EQ(entryTexts(list).first(), QStringLiteral("/P/A.RUVO"));
}

// Adding /p/1 to /p/6 keeps the five newest, /p/6 down to /p/2. The menu then holds the two fixed
// actions plus five entries.
TEST_F(RecentFilesTest, SixthFileDropsTheOldest) {
    TRuvoReopenFile list(path, nullptr, &menu);
    for (int i = 1; i <= 6; ++i) list.Add(QStringLiteral("/p/%1.ruvo").arg(i));
    EXPECT_EQ(list.Names().size(), 5);
    EXPECT_EQ(list.Names().first(), QStringLiteral("/p/6.ruvo"));
    EXPECT_EQ(list.Names().last(), QStringLiteral("/p/2.ruvo"));
    EXPECT_EQ(menu.actions().size(), 2 + 5);
}

// A file of seven names loads only its first five. The '&' is doubled in the menu text so it shows
// literally, and the callback still gets the real name. Triggering an entry does not move it: the
// file ends as 8, 1, "2 & 3", 3, 4 by the end of the scope.
TEST_F(RecentFilesTest, LongFileShowsItsFirstFiveAndClickOpensTheEntry) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "/p/1.ruvo\r\n/p/2 & "
        "3.ruvo\r\n/p/3.ruvo\r\n/p/4.ruvo\r\n/p/5.ruvo\r\n/p/6.ruvo\r\n/p/7.ruvo\r\n");
    f.close();
    QStringList opened;
    {
        TRuvoReopenFile list(
            path, [&](const QString& name) { opened << name; }, &menu);
        EXPECT_EQ(list.Names().size(), 5);
        EXPECT_EQ(menu.actions().size(), 2 + 5);
        EXPECT_EQ(list.Entries().at(1)->text(), QStringLiteral("/p/2 && 3.ruvo"));
        list.Entries().at(1)->trigger();
        list.Add(QStringLiteral("/p/8.ruvo"));
        EXPECT_EQ(menu.actions().size(), 2 + 5);
    }
    EXPECT_EQ(opened, QStringList{QStringLiteral("/p/2 & 3.ruvo")});
    EXPECT_EQ(ReadWholeFile(path),
              QByteArray("/p/8.ruvo\r\n/p/1.ruvo\r\n/p/2 & 3.ruvo\r\n/p/3.ruvo\r\n/p/4.ruvo\r\n"));
}

// The recent-file lists tell what the user works on: owner-only, also when an older run
// left them open to others.
TEST_F(RecentFilesTest, TheListFileIsTheOwnersAlone) {
    // Under umask 022 a new file would be readable by all. The list file is still 0600, and the
    // next Add brings it back to 0600 after others were given read access.
    ScopedUmask mask(022);
    TRuvoReopenFile list(path, nullptr, &menu);
    list.Add(QStringLiteral("/p/a.ruvo"));
    EXPECT_EQ(FileMode(path), 0600);
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ReadOther | QFile::ReadGroup);
    list.Add(QStringLiteral("/p/b.ruvo"));
    EXPECT_EQ(FileMode(path), 0600);
}

// A missing list file gives an empty list and leaves the menu with only its two fixed actions.
TEST_F(RecentFilesTest, MissingFileIsAnEmptyList) {
    TRuvoReopenFile list(env.file(QStringLiteral("none.recent")), nullptr, &menu);
    EXPECT_TRUE(list.Names().isEmpty());
    EXPECT_EQ(menu.actions().size(), 2);
}

}  // namespace
