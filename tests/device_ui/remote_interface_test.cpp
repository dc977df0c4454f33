// The remote-interface preferences: the settings book and its record texts, the baud
// lists, and the dialog driven as a user drives it against simulated remote interfaces -
// opened from the System View's "Properties...", reading and writing only the used
// settings in their order, clamping what a device holds to what the dialog offers, and
// closing its own link on every path.
#include "device/remote_interface.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <memory>

#include "../device/sim_fixture.h"
#include "device/ui/device_selection_dialog.h"
#include "device/ui/remote_interface_dialog.h"
#include "device_ui_support.h"
#include "profile/errors.h"
#include "profile/settings.h"

namespace {

// The two remote interfaces in remote_interface.json; the older one holds values outside the
// dialog's ranges and a 35-character name.
constexpr quint32 kZeri = 0x00C00001u;
constexpr quint32 kOldZeri = 0x00E00001u;

// The texts of all items in a combo box, in order.
QStringList itemsOf(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

TEST(ZeriBook, BaudTableLookups) {
    // The table runs from index 0 (1200) to index 6 (19200); a text not in it gives 7, one past
    // the end.
    EXPECT_EQ(ZeriBaudIndexOf(QStringLiteral("1200")), 0);
    EXPECT_EQ(ZeriBaudIndexOf(QStringLiteral("19200")), 6);
    EXPECT_EQ(ZeriBaudIndexOf(QStringLiteral("56000")), 7);  // not a baud
    EXPECT_EQ(ZeriBaudText(4), QStringLiteral("9600"));
    // Indexes a device may hold outside the table give the nearest end.
    EXPECT_EQ(ZeriBaudText(7), QStringLiteral("19200"));
    EXPECT_EQ(ZeriBaudText(-1), QStringLiteral("1200"));
    // Direction 1 lists the rates from the limit index up to the end, direction 0 those from the
    // start up to the limit. For example direction 1 with limit 4 gives indexes 4 to 6: 9600,
    // 14400, 19200. The stale entry must be replaced, not kept.
    struct Case {
        int direction;
        int limit;
        QStringList expected;
    };
    for (const Case& c : {Case{1, 4, {"9600", "14400", "19200"}},
                          Case{0, 6, {"1200", "2400", "4800", "7200", "9600", "14400", "19200"}},
                          Case{0, 0, {"1200"}}, Case{1, 6, {"19200"}}}) {
        QStringList list{QStringLiteral("stale")};
        ZeriFillBaudList(c.direction, c.limit, list);
        EXPECT_EQ(list, c.expected) << c.direction << " " << c.limit;
    }
}

TEST(ZeriBook, RecordTexts) {
    TZeriBookClass book;
    EXPECT_EQ(book.DeviceName, "ZERI");
    // A record is name, value and access word, separated by 0x04 bytes; the default maximum is
    // index 6 with access word 0.
    EXPECT_EQ(book.FormatRecord(kZeriMaxBaud), QByteArray("Max baud rate\x04"
                                                          "6\x04"
                                                          "0"));
    // Record 0 is unused: its value field is empty.
    EXPECT_EQ(book.FormatRecord(0), QByteArray("Unused\x04\x04"
                                               "0"));
    // The third field is not used; the access word comes with the record.
    book.ParseRecord(kZeriRetries,
                     QByteArray("Retries\x04"
                                "5\x04"
                                "0"),
                     0);
    // ParseRecord takes the value from the second field and the access word from its last
    // argument, here 0.
    EXPECT_EQ(book.GetValue(kZeriRetries), "5");
    EXPECT_EQ(book.Data[kZeriRetries].Attr, 0);
    // The third field "1" is ignored; Attr becomes the argument 4, and FormatRecord writes that 4
    // back as the third field.
    book.ParseRecord(kZeriErrorThreshold,
                     QByteArray("Error threshold\x04"
                                "9\x04"
                                "1"),
                     4);
    EXPECT_EQ(book.Data[kZeriErrorThreshold].Attr, 4);
    EXPECT_EQ(book.FormatRecord(kZeriErrorThreshold), QByteArray("Error threshold\x04"
                                                                 "9\x04"
                                                                 "4"));
    book.SetValue(kZeriMaxBaud, "2");
    book.DeviceName = "Mast";
    // SetDefaults puts the maximum back to 6 but leaves DeviceName as it was.
    book.SetDefaults();
    EXPECT_EQ(book.GetValue(kZeriMaxBaud), "6");
    EXPECT_EQ(book.DeviceName, "Mast");  // the defaults leave the name
}

// Each test runs on serial port 0 against remote_interface.json, and the options return to their
// defaults afterwards.
class RemoteInterfaceTest : public SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        DeviceUiApp();
        OptSetDefaults();
        RuvoOptions().SerialPort = 0;
        load(QStringLiteral("remote_interface.json"));
    }
    void TearDown() override {
        OptSetDefaults();
        SimTest::TearDown();
    }
    // The journal's lines of one call.
    QList<QByteArray> calls(const QByteArray& call) const {
        QList<QByteArray> lines;
        for (const QByteArray& l : journal())
            if (l.startsWith(call + '(')) lines << l;
        return lines;
    }
    // Opens a link, builds a type-3 descriptor carrying the name the tests expect for that
    // address, clears the journal so it holds only the dialog's own calls, and creates the dialog;
    // the caller owns the returned dialog.
    std::unique_ptr<TZERIPrefDlg> openFor(quint32 address) {
        EXPECT_EQ(IFlCreateLink(0), 0);
        TIDevDesc_Type device;
        device.address = address;
        device.deviceType = 3;
        device.deviceName = address == kZeri ? "ZERI" : "Old ZERI with a name of thirty-five";
        clearJournal();
        return std::unique_ptr<TZERIPrefDlg>(TZERIPrefDlg::CreateForDevice(nullptr, device));
    }
    ScriptedPrompts prompts;
};

TEST_F(RemoteInterfaceTest, TheSystemViewOpensThePreferencesOfTheRemoteInterface) {
    auto selection = std::make_unique<TSldSelDev_Dlg>(nullptr, kSldTreeView);
    int zeri = -1;
    // Finds the remote interface's index in the selection dialog's device list.
    for (int i = 0; i < selection->Devices().size(); ++i)
        if (selection->Devices()[i].address == kZeri) zeri = i;
    ASSERT_GE(zeri, 0);
    ASSERT_TRUE(selection->View()->SetCurrentDevice(zeri));
    ScriptedDialogs dialogs;
    QString shownName, maxText, minText;
    QStringList maxItems, minItems, labels;
    // The step runs while the dialog is shown from Properties...; the values are copied out so
    // they can be checked after the dialog has closed.
    dialogs.steps << [&](QDialog& d) {
        auto& prefs = dynamic_cast<TZERIPrefDlg&>(d);
        EXPECT_EQ(prefs.windowTitle(), QStringLiteral("Tessra Remote inteface preferences"));
        // Opened for a device from the System View, the dialog does not own the link, unlike the
        // dialog from Create in OnItsOwnTheDialogFindsTheInterfaceAndClosesItsLink.
        EXPECT_FALSE(prefs.OwnLink());
        shownName = prefs.DeviceNameEdit()->text();
        maxItems = itemsOf(prefs.MaxBaudBox());
        minItems = itemsOf(prefs.MinBaudBox());
        maxText = prefs.MaxBaudBox()->currentText();
        minText = prefs.MinBaudBox()->currentText();
        labels = {prefs.RetriesLabel()->text(), prefs.ThresholdLabel()->text(),
                  prefs.TimeoutLabel()->text()};
        // The user renames the device and applies.
        prefs.DeviceNameEdit()->selectAll();
        QTest::keyClicks(prefs.DeviceNameEdit(), QStringLiteral("Mast ZERI"));
        QTest::mouseClick(prefs.ApplyButton(), Qt::LeftButton);
    };
    // Triggering the action shows the dialog through ScriptedDialogs, which runs the step above.
    selection->SldProperties()->trigger();
    EXPECT_EQ(dialogs.shown, 1);
    EXPECT_EQ(shownName, QStringLiteral("ZERI"));
    // Minimum 9600 and maximum 19200: the maximum box lists the rates from the minimum up,
    // the minimum box those up to the maximum.
    EXPECT_EQ(maxItems, (QStringList{"9600", "14400", "19200"}));
    EXPECT_EQ(minItems, (QStringList{"1200", "2400", "4800", "7200", "9600", "14400", "19200"}));
    EXPECT_EQ(maxText, QStringLiteral("19200"));
    EXPECT_EQ(minText, QStringLiteral("9600"));
    // Retries 3, threshold 3 and timeout 2, each with its unit in the plural where the count calls
    // for it.
    EXPECT_EQ(labels, (QStringList{"3 times", "3%", "2 minutes"}));
    // The device and the view keep the new name.
    EXPECT_EQ(selection->Devices()[zeri].deviceName, "Mast ZERI");
    EXPECT_EQ(selection->View()->CaptionOf(zeri), QStringLiteral("Mast ZERI"));
    // The rename and Apply needed no message box.
    EXPECT_TRUE(prompts.boxes.isEmpty());
}

TEST_F(RemoteInterfaceTest, ApplyWritesTheNameThenTheUsedSettingsInOrder) {
    auto dialog = openFor(kZeri);
    // Only the used settings are read, in number order.
    QList<QByteArray> reads;
    // The second comma-separated field of each journal line is the instance number.
    for (const QByteArray& l : calls("IFbGetBkInstData")) reads << l.split(',').value(1).trimmed();
    // Instance 3, the unused record, is never read.
    EXPECT_EQ(reads, (QList<QByteArray>{"1", "2", "4", "5", "6"}));
    // The book is read at 0x00C00016, not at the interface address 0x00C00001.
    EXPECT_TRUE(calls("IFbGetBkInstData").first().startsWith("IFbGetBkInstData(0x00C00016, 1, "));

    clearJournal();
    // Raising the minimum trims the start of the maximum list, and lowering the maximum trims the
    // end of the minimum list.
    dialog->MaxBaudBox()->setCurrentText(QStringLiteral("14400"));
    // The minimum box now ends at the new maximum.
    EXPECT_EQ(itemsOf(dialog->MinBaudBox()).last(), QStringLiteral("14400"));
    dialog->MinBaudBox()->setCurrentText(QStringLiteral("2400"));
    EXPECT_EQ(itemsOf(dialog->MaxBaudBox()).first(), QStringLiteral("2400"));
    dialog->RetriesBar()->setValue(1);
    dialog->ThresholdBar()->setValue(20);
    dialog->TimeoutBar()->setValue(5);
    EXPECT_TRUE(journal().isEmpty());  // nothing goes to the device before Apply
    QTest::mouseClick(dialog->ApplyButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The name is written first, then each used record with the index of its rate: 14400 is index
    // 5 and 2400 is index 1; the sliders' 1, 20 and 5 go as they stand and every access word stays
    // 0.
    EXPECT_EQ(journal(),
              (QList<QByteArray>{
                  "IFdSetPersonality(0x00C00001, \"ZERI\") -> 0",
                  "IFbSetBkInstData(0x00C00016, 1, 0, \"Max baud rate\\x045\\x040\", 0) -> 0",
                  "IFbSetBkInstData(0x00C00016, 2, 0, \"Min baud rate\\x041\\x040\", 0) -> 0",
                  "IFbSetBkInstData(0x00C00016, 4, 0, \"Retries\\x041\\x040\", 0) -> 0",
                  "IFbSetBkInstData(0x00C00016, 5, 0, \"Error threshold\\x0420\\x040\", 0) -> 0",
                  "IFbSetBkInstData(0x00C00016, 6, 0, \"Inactivity timeout\\x045\\x040\", 0) -> 0",
              }));
    // The device holds them: a dialog opened again shows them.
    auto again = openFor(kZeri);
    // The reopened dialog reads back what the simulated device stored; one retry shows the
    // singular "1 time".
    EXPECT_EQ(again->MaxBaudBox()->currentText(), QStringLiteral("14400"));
    EXPECT_EQ(again->MinBaudBox()->currentText(), QStringLiteral("2400"));
    EXPECT_EQ(again->RetriesLabel()->text(), QStringLiteral("1 time"));
    EXPECT_EQ(again->ThresholdLabel()->text(), QStringLiteral("20%"));
    EXPECT_EQ(again->TimeoutLabel()->text(), QStringLiteral("5 minutes"));
}

TEST_F(RemoteInterfaceTest, TheLabelsCountTimesAndMinutes) {
    auto dialog = openFor(kZeri);
    struct Case {
        int position;
        const char* retries;
        const char* timeout;
    };
    // 0 and 1 both take the singular "time" and "minute"; the plural starts at 2.
    for (const Case& c : {Case{0, "0 time", "0 minute"}, Case{1, "1 time", "1 minute"},
                          Case{2, "2 times", "2 minutes"}, Case{5, "5 times", "5 minutes"}}) {
        dialog->RetriesBar()->setValue(c.position);
        dialog->TimeoutBar()->setValue(c.position);
        EXPECT_EQ(dialog->RetriesLabel()->text(), QString::fromLatin1(c.retries));
        EXPECT_EQ(dialog->TimeoutLabel()->text(), QString::fromLatin1(c.timeout));
    }
    // The threshold bar moves by tens a page.
    dialog->ThresholdBar()->setValue(0);
    dialog->ThresholdBar()->setFocus();
    // PageUp from 0 moves to 10, and the book's value follows the bar at once, without Apply.
    QTest::keyClick(dialog->ThresholdBar(), Qt::Key_PageUp);
    EXPECT_EQ(dialog->ThresholdLabel()->text(), QStringLiteral("10%"));
    EXPECT_EQ(dialog->Book().GetValue(kZeriErrorThreshold), "10");
}

TEST_F(RemoteInterfaceTest, CancelWritesNothingAndDefaultsKeepTheName) {
    auto dialog = openFor(kZeri);
    dialog->DeviceNameEdit()->selectAll();
    QTest::keyClicks(dialog->DeviceNameEdit(), QStringLiteral("Roof"));
    dialog->RetriesBar()->setValue(0);
    dialog->MaxBaudBox()->setCurrentText(QStringLiteral("9600"));
    // Defaults restores the settings (19200, 3 times) but keeps the typed name, as SetDefaults
    // keeps DeviceName.
    QTest::mouseClick(dialog->DefaultsButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->DeviceNameEdit()->text(), QStringLiteral("Roof"));
    EXPECT_EQ(dialog->MaxBaudBox()->currentText(), QStringLiteral("19200"));
    EXPECT_EQ(dialog->RetriesLabel()->text(), QStringLiteral("3 times"));
    QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // Cancel sends neither the name nor any record to the device.
    EXPECT_EQ(journalCount("IFdSetPersonality"), 0);
    EXPECT_EQ(journalCount("IFbSetBkInstData"), 0);
}

TEST_F(RemoteInterfaceTest, ValuesOutsideTheOfferedRangesAreBroughtIntoThem) {
    // The older interface holds a maximum index 9, a minimum that is no number, 12
    // retries, 77 % and -3 minutes, and a name of 35 characters.
    auto dialog = openFor(kOldZeri);
    // Maximum index 9 shows as 19200, index 6, and the minimum that is no number shows as 1200,
    // index 0; with the minimum at the first rate the maximum box lists all seven.
    EXPECT_EQ(dialog->MaxBaudBox()->currentText(), QStringLiteral("19200"));
    EXPECT_EQ(dialog->MinBaudBox()->currentText(), QStringLiteral("1200"));
    EXPECT_EQ(itemsOf(dialog->MaxBaudBox()).size(), 7);
    // 12 retries is clamped to 5, 77 % to 50 % and -3 minutes to 0.
    EXPECT_EQ(dialog->RetriesLabel()->text(), QStringLiteral("5 times"));
    EXPECT_EQ(dialog->ThresholdLabel()->text(), QStringLiteral("50%"));
    EXPECT_EQ(dialog->TimeoutLabel()->text(), QStringLiteral("0 minute"));
    clearJournal();
    QTest::mouseClick(dialog->ApplyButton(), Qt::LeftButton);
    // What was shown is written, which the device takes; the access word stays and the
    // name the edit could not show whole is written whole.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(prompts.boxes.isEmpty());
    const QList<QByteArray> lines = journal();
    // The name plus the five used records.
    ASSERT_EQ(lines.size(), 6) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0],
              "IFdSetPersonality(0x00E00001, \"Old ZERI with a name of thirty-five\") -> 0");
    // The clamped indexes 6 and 0 are what gets written.
    EXPECT_EQ(lines[1],
              "IFbSetBkInstData(0x00E00016, 1, 0, \"Max baud rate\\x046\\x040\", 0) -> 0");
    EXPECT_EQ(lines[2],
              "IFbSetBkInstData(0x00E00016, 2, 0, \"Min baud rate\\x040\\x040\", 0) -> 0");
    // The threshold record keeps access word 4, both as its third field and as the last argument.
    EXPECT_EQ(lines[4],
              "IFbSetBkInstData(0x00E00016, 5, 0, \"Error threshold\\x0450\\x044\", 4) -> 0");
}

TEST_F(RemoteInterfaceTest, TheDeviceRefusesSettingsOutsideItsRanges) {
    ASSERT_EQ(IFlCreateLink(0), 0);
    struct Case {
        quint16 instance;
        const char* record;
        int32_t status;
    };
    // The simulated device accepts maximum index 6 but refuses 7, refuses a threshold of 51 and a
    // value that is no number, takes anything at the unused instance 3, and has no instance 8.
    for (const Case& c : {Case{1,
                               "Max baud rate\x04"
                               "6\x04"
                               "0",
                               KLV_OK},
                          Case{1,
                               "Max baud rate\x04"
                               "7\x04"
                               "0",
                               KLV_BAD_ARGUMENT},
                          Case{5,
                               "Error threshold\x04"
                               "51\x04"
                               "0",
                               KLV_BAD_ARGUMENT},
                          Case{4,
                               "Retries\x04"
                               "x\x04"
                               "0",
                               KLV_BAD_ARGUMENT},
                          Case{3,
                               "Unused\x04"
                               "anything\x04"
                               "0",
                               KLV_OK},
                          Case{8,
                               "Extra\x04"
                               "1\x04"
                               "0",
                               KLV_BAD_INSTANCE}})
        EXPECT_EQ(IFbSetBkInstData(0x00C00016, c.instance, 0, c.record, 0), c.status) << c.record;
}

TEST_F(RemoteInterfaceTest, AFailedApplyKeepsTheDialogAndWhatWasWritten) {
    auto dialog = openFor(kZeri);
    // Every write of the settings book after the second fails.
    ASSERT_EQ(IFlCloseConnection(), 0);
    const QString path = env.file(QStringLiteral("remote_interface.json"));
    QJsonObject scenario = QJsonDocument::fromJson(ReadWholeFile(path)).object();
    // From the third call on, IFbSetBkInstData at that address returns -1008, so instances 1 and 2
    // are written and instance 4 fails.
    scenario[QStringLiteral("faults")] = QJsonArray{QJsonObject{
        {"call", "IFbSetBkInstData"}, {"address", "0x00C00016"}, {"status", -1008}, {"after", 2}}};
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(scenario).toJson());
    file.close();
    ASSERT_EQ(KlvReloadScenario(QFile::encodeName(path).constData()), 0);
    ASSERT_EQ(IFlCreateLink(0), 0);
    clearJournal();
    dialog->RetriesBar()->setValue(4);
    QTest::mouseClick(dialog->ApplyButton(), Qt::LeftButton);
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes.first().text, QStringLiteral("Failed to program the list"));
    EXPECT_EQ(journalCount("IFdSetPersonality"), 1);
    // Settings 1 and 2 are on the device; setting 4 was tried three times.
    QList<QByteArray> written;
    for (const QByteArray& l : calls("IFbSetBkInstData"))
        written << l.split(',').value(1).trimmed();
    // Instance 4 is tried three times before the message box appears; instances 5 and 6 are never
    // tried.
    EXPECT_EQ(written, (QList<QByteArray>{"1", "2", "4", "4", "4"}));
    // No override cursor is left set after the failed Apply.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(RemoteInterfaceTest, OnItsOwnTheDialogFindsTheInterfaceAndClosesItsLink) {
    {
        // Create opens its own link and takes the first remote interface it finds.
        std::unique_ptr<TZERIPrefDlg> dialog(TZERIPrefDlg::Create(nullptr));
        EXPECT_TRUE(dialog->OwnLink());
        EXPECT_EQ(dialog->DeviceAddress(), kZeri);  // the first of the two
        EXPECT_EQ(dialog->DeviceNameEdit()->text(), QStringLiteral("ZERI"));
        clearJournal();
    }
    // Leaving the scope destroys the dialog, which closes the link it opened; that close is the
    // only journal line.
    EXPECT_EQ(journal(), (QList<QByteArray>{"IFlCloseConnection() -> 0"}));
}

TEST_F(RemoteInterfaceTest, WithoutARemoteInterfaceTheLinkIsClosedAgain) {
    // mobile.json holds no remote interface.
    load(QStringLiteral("mobile.json"));
    clearJournal();
    try {
        std::unique_ptr<TZERIPrefDlg> dialog(TZERIPrefDlg::Create(nullptr));
        FAIL() << "a dialog without a remote interface";
    } catch (const RuvoGeneralError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("No ZERI device was found"));
    }
    // Create opened the link once and closed it again before throwing.
    EXPECT_EQ(journalCount("IFlCreateLink"), 1);
    EXPECT_EQ(journal().last(), "IFlCloseConnection() -> 0");
    // A port without a radio: the link error, and no link left open.
    RuvoOptions().SerialPort = 1;
    clearJournal();
    // A link error also comes out of Create as RuvoGeneralError, with the link closed.
    EXPECT_THROW(std::unique_ptr<TZERIPrefDlg>(TZERIPrefDlg::Create(nullptr)), RuvoGeneralError);
    EXPECT_EQ(journal().last(), "IFlCloseConnection() -> 0");
}

}  // namespace
