// The Preferences dialog driven as a user drives it: the port list and its checks, the
// options that change at once and those that wait for OK, and the settings file written
// whenever the dialog closes.
#include "profile/ui/options_form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "../support/test_env.h"
#include "profile/help_contexts.h"
#include "profile/private_ini.h"
#include "profile/settings.h"
#include "profile/system_model.h"
#include "ui_test_support.h"

namespace {

// OptSetDefaults runs before and after each test because the options are shared by every test; the
// services replace the machine's ports with the list below.
class OptionsFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        OptSetDefaults();
        // The machine: COM10, COM2, COM3, COM4 (no answer) and COM5, listed out of order.
        services.listPorts = [] {
            return QList<TSerialPortInfo>{{10, "/dev/ttyUSB3"},
                                          {2, "/dev/ttyS1"},
                                          {3, "/dev/ttyS2"},
                                          {4, "/dev/ttyS3"},
                                          {5, "/dev/ttyUSB0"}};
        };
        // Records every number probed; port 4 gives no answer, so it is left out of the list.
        services.probePort = [this](const TSerialPortInfo& p) {
            probed.append(p.number);
            return p.number != 4;
        };
        // Counts closings of the probe link; a single closing after all probes is expected.
        services.closeProbeLink = [this] { ++linksClosed; };
    }
    void TearDown() override { OptSetDefaults(); }

    std::unique_ptr<TOptionsForm> open() {
        auto form = std::make_unique<TOptionsForm>(nullptr, services);
        form->show();
        return form;
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value; a missing
    // control is reported by name and null is returned.
    template <typename T>
    T* control(TOptionsForm& form, const char* name) {
        T* c = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void click(TOptionsForm& form, const char* button) {
        QTest::mouseClick(control<QPushButton>(form, button), Qt::LeftButton);
    }
    // Space on the focused button toggles it as a keyboard user would, so the dialog's own change
    // handlers run.
    void toggle(TOptionsForm& form, const char* box) {
        QAbstractButton* b = control<QAbstractButton>(form, box);
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
    }
    // Select all and Delete empties the editable combo, then the text is typed key by key, so the
    // length limit and the change handling apply as for a user.
    void typePort(TOptionsForm& form, const QString& text) {
        QLineEdit* edit = control<QComboBox>(form, "OptSerialPort_ComboBox")->lineEdit();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Reads the settings file afresh each time; the text <missing> marks a key that was never
    // written.
    QByteArray settingsValue(const char* section, const char* key) {
        TProfile file(OptSettingsFileName());
        return file.ReadString(section, key, "<missing>");
    }

    TestEnvironment env;
    TOptionsFormServices services;
    QList<int> probed;
    int linksClosed = 0;
    RecordingPrompts prompts;
    RecordingMainWindow main;
};

// SerialPort holds the COM number minus one: stored 2 shows COM3, and choosing COM5 stores 4. All
// five ports are probed, the link is closed once, and the list is sorted by number, so COM10 comes
// last although the machine lists it first.
TEST_F(OptionsFormTest, PortsAreProbedListedInNumberOrderAndTheStoredOneShown) {
    RuvoOptions().SerialPort = 2;
    ProfileHasFile = true;
    auto form = open();
    EXPECT_EQ(form->PortTexts(), (QStringList{"COM2", "COM3", "COM5", "COM10"}));
    EXPECT_EQ(probed.size(), 5);
    EXPECT_EQ(linksClosed, 1);
    EXPECT_EQ(control<QComboBox>(*form, "OptSerialPort_ComboBox")->currentText(),
              QStringLiteral("COM3"));
    EXPECT_FALSE(ProfileHasFile);
    EXPECT_EQ(THlpHelp_cls::HelpContext(control<QComboBox>(*form, "OptSerialPort_ComboBox")), 2519);
    EXPECT_EQ(THlpHelp_cls::HelpContext(control<QCheckBox>(*form, "OptShowAdminLocked_CheckBox")),
              8004);
    EXPECT_EQ(THlpHelp_cls::HelpContext(control<QCheckBox>(*form, "OptChannels_CheckBox")), 8002);
    EXPECT_EQ(THlpHelp_cls::HelpContext(form.get()), 8001);

    QComboBox* port = control<QComboBox>(*form, "OptSerialPort_ComboBox");
    port->setFocus();
    QTest::keyClick(port, Qt::Key_Down);  // COM5
    // Each change of port puts the port's text into status panel 1 of the main window.
    EXPECT_EQ(main.statusTexts.last(), qMakePair(1, QStringLiteral("COM5")));
    click(*form, "OptOk_BitBtn");
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(RuvoOptions().SerialPort, 4);
    // OK writes the settings file at once.
    EXPECT_EQ(settingsValue("Communications", "SerialPort"), "4");
}

// Stored 6 means COM7, which the machine lacks; it is still shown as text and OK keeps it
// unchanged.
TEST_F(OptionsFormTest, AStoredPortNotPresentIsShownAsItsText) {
    RuvoOptions().SerialPort = 6;
    auto form = open();
    EXPECT_EQ(control<QComboBox>(*form, "OptSerialPort_ComboBox")->currentText(),
              QStringLiteral("COM7"));
    click(*form, "OptOk_BitBtn");
    EXPECT_EQ(RuvoOptions().SerialPort, 6);
}

// -1 means no port: with the defaults the field is empty and OK gives no warning, and emptying the
// field stores and writes -1.
TEST_F(OptionsFormTest, NoPortIsAnEmptyFieldAndAnEmptyFieldMeansNoPort) {
    auto form = open();
    EXPECT_EQ(control<QComboBox>(*form, "OptSerialPort_ComboBox")->currentText(), QString());
    click(*form, "OptOk_BitBtn");
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(prompts.boxes.isEmpty());

    RuvoOptions().SerialPort = 1;
    auto again = open();
    typePort(*again, QString());
    click(*again, "OptOk_BitBtn");
    EXPECT_EQ(again->result(), QDialog::Accepted);
    EXPECT_EQ(RuvoOptions().SerialPort, -1);
    EXPECT_EQ(settingsValue("Communications", "SerialPort"), "-1");
}

// Only COM in capitals followed by a number of 1 or more is accepted; zero, a negative number, no
// number, letters, lower case and other prefixes are refused. The warning quotes the typed text,
// the dialog closes as rejected, the stored port is kept, and the status goes back to the stored
// port's text, COM3 for 2.
TEST_F(OptionsFormTest, AnInvalidPortIsRefusedWithItsText) {
    for (const char* typed : {"COM0", "PORT1", "COM-1", "COMx", "com5", "COM"}) {
        SCOPED_TRACE(typed);
        RuvoOptions().SerialPort = 2;
        prompts.boxes.clear();
        auto form = open();
        typePort(*form, QString::fromLatin1(typed));
        EXPECT_EQ(main.statusTexts.last(), qMakePair(1, QString::fromLatin1(typed)));
        click(*form, "OptOk_BitBtn");
        ASSERT_EQ(prompts.boxes.size(), 1);
        EXPECT_EQ(prompts.boxes[0].text,
                  QStringLiteral("COM port '%1' is not valid").arg(QString::fromLatin1(typed)));
        EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("Warning"));
        EXPECT_EQ(prompts.boxes[0].icon, MsgIcon::Warning);
        EXPECT_EQ(form->result(), QDialog::Rejected);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(RuvoOptions().SerialPort, 2);
        EXPECT_EQ(main.statusTexts.last(), qMakePair(1, QStringLiteral("COM3")));
    }
    // The text field takes at most six characters.
    auto form = open();
    // Typing stops at six characters, so COM12345 becomes COM123.
    typePort(*form, QStringLiteral("COM12345"));
    EXPECT_EQ(control<QComboBox>(*form, "OptSerialPort_ComboBox")->currentText(),
              QStringLiteral("COM123"));
}

// These options are applied as each box is toggled, so Cancel does not undo them, and closing by
// Cancel still writes the settings file. The tiling flag and the window list set up here come back
// cleared, and the toolbar change reaches the main window once, as false.
TEST_F(OptionsFormTest, ImmediateOptionsStayChangedOnCancelAndAreSaved) {
    TRuvoOptions& o = RuvoOptions();
    o.LoadLastProfileOnStartup = true;
    o.OptTileVert_b = true;
    o.OptProfileWindows_str = QStringLiteral("Channels");
    o.SerialPort = 0;
    auto form = open();
    toggle(*form, "OptChannels_CheckBox");
    toggle(*form, "OptLoadLastProfile_CheckBox");
    toggle(*form, "OptEnableToolbar_CheckBox");
    toggle(*form, "OptAllowListSelection_CheckBox");
    toggle(*form, "OptPromptForType_CheckBox");
    QTest::keyClicks(control<QLineEdit>(*form, "OptDefaultAdminPassword_Edit"),
                     QStringLiteral("Secret12345678"));
    click(*form, "OptCancel_BitBtn");

    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_FALSE(o.AlwaysUseOrPromptForChannels);
    EXPECT_FALSE(o.LoadLastProfileOnStartup);
    EXPECT_FALSE(o.OptTileVert_b);
    EXPECT_EQ(o.OptProfileWindows_str, QString());
    EXPECT_FALSE(o.OptUseToolbar);
    EXPECT_EQ(main.toolbarStates, QList<bool>{false});
    EXPECT_TRUE(o.PromptForSelectingListsToProcess);
    EXPECT_FALSE(o.PromptForTransceiverType);
    EXPECT_EQ(o.DefaultAdminPassword, QStringLiteral("Secret1234"));  // ten characters at most
    // SerialPort 0 is COM1, which shows in the status panel when the dialog closes.
    EXPECT_EQ(main.statusTexts.last(), qMakePair(1, QStringLiteral("COM1")));

    EXPECT_EQ(settingsValue("List", "AlwaysUseOrPromptForChannels"), "0");
    EXPECT_EQ(settingsValue("General", "OptUseToolbar"), "0");
    // The password never appears in the file as written, yet loading the file gives it back, so it
    // is kept in an encoded form.
    EXPECT_FALSE(ReadWholeFile(OptSettingsFileName()).contains("Secret"));
    OptSetDefaults();
    OptLoadSettings();
    EXPECT_EQ(RuvoOptions().DefaultAdminPassword, QStringLiteral("Secret1234"));
}

// The hiding options take effect only on OK; Escape drops a change. A changed set makes the main
// window rebuild once, and OK with nothing changed does not rebuild.
TEST_F(OptionsFormTest, ControlListOptionsWaitForOk) {
    TRuvoOptions& o = RuvoOptions();
    {
        auto form = open();
        toggle(*form, "OptShowUserLocked_CheckBox");
        EXPECT_FALSE(o.ShowUserLockedSettings);
        QTest::keyClick(form.get(), Qt::Key_Escape);
        EXPECT_FALSE(form->isVisible());
        EXPECT_FALSE(o.ShowUserLockedSettings);
        EXPECT_FALSE(form->HidingOptionsChanged());
        EXPECT_EQ(main.rebuilds, 0);
    }
    {
        auto form = open();
        toggle(*form, "OptShowUserLocked_CheckBox");
        toggle(*form, "OptShowFactoryHidden_CheckBox");
        click(*form, "OptOk_BitBtn");
        EXPECT_TRUE(o.ShowUserLockedSettings);
        EXPECT_TRUE(o.ShowFactoryHiddenSettings);
        EXPECT_TRUE(form->HidingOptionsChanged());
        EXPECT_EQ(main.rebuilds, 1);
        EXPECT_EQ(settingsValue("Hiding", "ShowFactoryHiddenSettings"), "1");
    }
    {
        auto form = open();  // unchanged: no rebuild
        click(*form, "OptOk_BitBtn");
        EXPECT_FALSE(form->HidingOptionsChanged());
        EXPECT_EQ(main.rebuilds, 1);
    }
}

// Each stored type checks one button; 13 and -1, outside the stored values shown, check the same
// button as 0.
TEST_F(OptionsFormTest, DefaultTypeButtons) {
    struct {
        int stored;
        const char* checked;
    } cases[] = {{0, "Pask"}, {5, "Tove"}, {12, "Yarl"}, {13, "Pask"}, {-1, "Pask"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        RuvoOptions().DefaultTransceiverType = c.stored;
        auto form = open();
        QString checked;
        for (QRadioButton* r : form->findChildren<QRadioButton*>())
            if (r->isChecked()) checked = r->text();
        EXPECT_EQ(checked, QString::fromLatin1(c.checked));
        // reject closes the dialog without OK before the next case opens a new one.
        form->reject();
    }
    auto form = open();
    auto* pages = control<QTabWidget>(*form, "OptPages_TabWidget");
    QTabBar* tabs = pages->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(3).center());  // Transceiver Type
    EXPECT_TRUE(control<QRadioButton>(*form, "OptType10_RadioButton")->isHidden());  // 4730M
    EXPECT_TRUE(control<QRadioButton>(*form, "OptType11_RadioButton")->isHidden());  // Sorv
    EXPECT_TRUE(control<QRadioButton>(*form, "OptType3_RadioButton")->isVisible());
    EXPECT_EQ(control<QRadioButton>(*form, "OptType3_RadioButton")->text(),
              QStringLiteral("Mirn (2011) Mirn Mobile"));
    QRadioButton* kelo = control<QRadioButton>(*form, "OptType1_RadioButton");
    // The click lands at x = 6, on the radio indicator rather than the label, and the type is
    // stored at once, without OK.
    QTest::mouseClick(kelo, Qt::LeftButton, {}, QPoint(6, kelo->height() / 2));  // on its indicator
    EXPECT_EQ(RuvoOptions().DefaultTransceiverType, 1);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(4).center());  // List Processing
    EXPECT_TRUE(control<QCheckBox>(*form, "OptNets_CheckBox")->isVisible());
    // The default administrator password is typed hidden.
    EXPECT_EQ(control<QLineEdit>(*form, "OptDefaultAdminPassword_Edit")->echoMode(),
              QLineEdit::Password);
}

// The global OptionsForm points at the open dialog while it exists and is cleared when the dialog
// is destroyed.
TEST_F(OptionsFormTest, CaptionsOfThePages) {
    auto form = open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Preferences"));
    QStringList tabs;
    auto* pages = control<QTabWidget>(*form, "OptPages_TabWidget");
    for (int i = 0; i < pages->count(); ++i) tabs << pages->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Communications", "General", "Access Rights", "Transceiver Type",
                                 "List Processing"}));
    EXPECT_EQ(control<QCheckBox>(*form, "OptShowUserHidden_CheckBox")->text(),
              QStringLiteral("Show user hidden settings "));
    EXPECT_EQ(control<QPushButton>(*form, "OptHelp_BitBtn")->text(), QStringLiteral("&Help"));
    EXPECT_EQ(OptionsForm, form.get());
    form.reset();
    EXPECT_EQ(OptionsForm, nullptr);
}

}  // namespace
