// End to end: a Channel List typed, pasted, sorted and given access rights in its window,
// programmed into the simulated radio and compared with it through the main window's
// commands; a channel edited afterwards makes the Channel List differ.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "books_fixture.h"
#include "device/programming_engine.h"
#include "device/ui/list_run_dialog.h"
#include "device/wait_services.h"
#include "kelvane/kelvane.h"
#include "profile/db_services.h"
#include "profile/system_model.h"
#include "support/test_env.h"

namespace {

class InstantClock : public RsdClock {
  public:
    quint64 ticks() override { return now; }
    void sleep(int ms) override { now += static_cast<quint64>(ms > 0 ? ms : 1); }
    quint64 now = 1000;
};

// The Program/Load/Compare dialog's caption and row states (Controls, Modes, Channels,
// Networks, NETs, Phone Links, Addresses, Keypad) after its run.
struct RunSeen {
    QString caption;
    QStringList states;
};

class ChannelRadio : public BooksFixture {
  protected:
    QStringList settings() const override {
        return {QStringLiteral("[Communications]"), QStringLiteral("SerialPort=0"),
                QStringLiteral("[Transceiver]"), QStringLiteral("PromptForTransceiverType=0"),
                QStringLiteral("DefaultTransceiverType=1")};
    }
    void SetUp() override {
        previousClock = RsdSetWaitClock(&clock);
        scenario = s.env.file(QStringLiteral("radio.json"));
        ASSERT_TRUE(
            QFile::copy(TestDataFile(QStringLiteral("scenarios/engine_mobile.json")), scenario));
        QFile::setPermissions(scenario, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_EQ(KlvReloadScenario(QFile::encodeName(scenario).constData()), 0);
        BooksFixture::SetUp();
        s.dialogs.adminPassword = QStringLiteral("1234");
    }
    void TearDown() override {
        BooksFixture::TearDown();
        IFlCloseConnection();
        KlvReloadScenario(QFile::encodeName(s.env.file(QStringLiteral("none.json"))).constData());
        RsdSetWaitClock(previousClock);
    }
    RunSeen run(const char* command) {
        RunSeen seen;
        s.dialogs.steps << [&seen](QDialog& d) {
            auto& dialog = dynamic_cast<TUniform_Form&>(d);
            QTest::mouseClick(dialog.ActionButton(), Qt::LeftButton);
            seen.caption = dialog.windowTitle();
            for (int r = 0; r < TUniform_Form::kRowCount; ++r)
                seen.states << dialog.RowStatus(r)->text();
            QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
        };
        trigger(command);
        focusGrid(channelList());
        return seen;
    }

    InstantClock clock;
    RsdClock* previousClock = nullptr;
    QString scenario;
};

TEST_F(ChannelRadio, AChannelListEditedInItsWindowIsProgrammedAndComparedWithTheRadio) {
    typeChannel(QStringLiteral("Harbour"), QStringLiteral("4125"));
    typeChannel(QStringLiteral("Alpha"), QStringLiteral("2182"), QStringLiteral("2190"));
    // A copy pasted above the first row gets a number.
    clickCell(grid, 0, 0);
    key(Qt::Key_C, Qt::ControlModifier);
    key(Qt::Key_V, Qt::ControlModifier);
    trigger("SortList_Action");
    ASSERT_EQ(column(grid, "LABEL"), (QList<QByteArray>{"Alpha", "Harbour", "Harbour 1"}));
    // The second channel locked for the user.
    clickCell(grid, 1, 0);
    s.dialogs.steps << [](QDialog& dialog) {
        auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("NacUserMdfyPrtct_CheckBox"));
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        ClickButton(dialog, QStringLiteral("NacOk_BitBtn"));
    };
    trigger("AccessRightsEntry_Action");
    ASSERT_EQ(shown(grid, 1, 4), QStringLiteral("User Locked"));
    EXPECT_TRUE(main().Modified());

    const RunSeen programmed = run("ProgramTransceiver_Action");
    ASSERT_EQ(programmed.caption, QStringLiteral("Done"))
        << s.dialogs.shown.join(',').toStdString();
    EXPECT_EQ(programmed.states.at(2), QStringLiteral("Done"));
    EXPECT_TRUE(s.prompts.boxes.isEmpty()) << s.prompts.boxes.first().text.toStdString();

    const RunSeen same = run("CompareWithTransceiver_Action");
    EXPECT_EQ(same.caption, QStringLiteral("Done"));
    EXPECT_EQ(same.states.at(2), QStringLiteral("Same"));

    // The radio keeps what was programmed.
    KlvSaveScenario();
    EXPECT_TRUE(ReadWholeFile(scenario).contains("Harbour 1"));

    // A frequency changed in the window: the Channel List differs from the radio.
    grid->setCurrentCell(2, 1);
    type(QStringLiteral("5000"));
    key(Qt::Key_Up);
    ASSERT_EQ(column(grid, "TX_FREQ"), (QList<QByteArray>{"2182", "4125", "5000"}));
    const RunSeen differs = run("CompareWithTransceiver_Action");
    EXPECT_EQ(differs.caption, QStringLiteral("Comparing Failed"));
    EXPECT_EQ(differs.states.at(2), QStringLiteral("Different"));
    EXPECT_EQ(differs.states.at(0), QStringLiteral("Same"));
}

}  // namespace
