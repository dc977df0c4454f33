#pragma once
// The programming engine: one run object carries one run of Program, Load From
// Transceiver or Compare against the radio system, or of a profile Save, Save As or Open.
// The main window connects first (PrgConnectAndIdentify: link, administrator login,
// device identities), then the list dialog's Action button calls Run, which lists and
// identifies the devices again, gives them to the profile's device slots, checks the
// radio type, prepares the work tables, checks the limits and processes the lists of the
// selected devices one by one, reporting per-list states and progress to the list dialog
// (device/run_observer.h). Save, Save As and Open run through the same object without the
// dialog; their failures reach the caller.
//
// GUI-free: every question goes through Prompts, every window through the list dialog's
// observer or the main window's hooks (device/engine_callbacks.h), every wait through the
// Pump and Clock of device/wait_services.h. Runs on the GUI thread.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "device/device_access.h"
#include "profile/record_text.h"
#include "profile/system_model.h"

class Dataset;
class TPrgRunObserver;
class TableStateGuard;

// Modes of a run (and of PrgConnectAndIdentify).
enum TPrgMode : int {
    kPrgProgram = 0,
    kPrgLoad = 1,
    kPrgCompare = 2,
    kPrgPrint = 3,
    kPrgIdentify = 4,
    kPrgSave = 5,
    kPrgSaveAs = 6,
    kPrgOpen = 7,
};

constexpr int kPrgFoundDevices = 64;             // rows of the found-device table
constexpr int kPrgProfileSlots = 8;              // profile slots 1 to 8
constexpr int kPrgBusObjects = 256;              // object addresses of one bus listing
constexpr qint64 kPrgDeviceCopyId = 2147483647;  // DEV_PROFILE_ID of a compare's device copy

// Book ids of the lists on a device.
constexpr quint32 kBookIdChannel = 9;
constexpr quint32 kBookIdNetwork = 10;
constexpr quint32 kBookIdPhoneLink = 28;
constexpr quint32 kBookIdAddress = 26;
constexpr quint32 kBookIdKeypad = 17;
constexpr quint32 kBookIdNet = 34;
constexpr quint32 kBookIdMode = 8;
constexpr quint32 kBookIdControlAccess = 30;  // the Control List's access word
constexpr quint32 kBookIdJbControl = 21;

// One device found on the bus.
struct TPrgConnectedTessraNode_rec {
    QByteArray productName;  // at most 35 characters (33 are requested)
    QByteArray serialText;   // "0A-0102-0304-0506-07"
    std::array<quint8, 10> rawSerial{};
    quint32 baseAddress = 0;
    quint8 assigned = 0;
    quint8 selected = 0;
    // The product code: the first two characters of the serial-number text.
    QByteArray productCode() const { return serialText.left(2); }
};

// One device slot of the profile that takes part in the run.
struct TPrgQuorvSystemNode_rec {
    int slot = sdsUNDEFINED;
    QByteArray matchedSerial;
    quint8 matched = 0;
    QList<QByteArray> candidates;
};

// The device selection of the system configuration: 8 selected bytes and, per slot, its
// 11 program-this-list flags.
struct TPrgDeviceSelection {
    std::array<quint8, 9> selected{};
    std::array<std::array<quint8, kBookCount>, kSlotCount> listFlags{};
};

class TPrgProgrammingProgress_Form {
  public:
    TPrgProgrammingProgress_Form();
    ~TPrgProgrammingProgress_Form();
    TPrgProgrammingProgress_Form(const TPrgProgrammingProgress_Form&) = delete;
    TPrgProgrammingProgress_Form& operator=(const TPrgProgrammingProgress_Form&) = delete;

    // The run. Modes 0 Program, 1 Load, 2 Compare, 5 Save, 6 Save As, 7 Open; also 3, the
    // work tables prepared for a printout, and 4, the devices on the bus identified (the
    // trace log lists them). The file name is used in mode 6 only (empty: the Save dialog
    // asks). Frees the run object at its end, whatever happened: the caller must not use
    // it afterwards. A failure goes to the list dialog when one is open (OperationFailed),
    // else to the caller.
    void Run(int mode, const QString& fileName = QString());

    // ---- devices and slots
    static void PrgReadDeviceIdentity(quint32 address, QByteArray& productName,
                                      QByteArray& serialText, quint8* rawSerial);
    void SaveDeviceSelection(TPrgDeviceSelection& selection) const;
    void RestoreDeviceSelection(const TPrgDeviceSelection& selection) const;
    // The transceiver's radio-type number read from the first junction box (or single
    // box) among the first count found records; -1 when there is none or it reports no
    // number.
    int DetectRadioType(int foundCount) const;
    int DetectRadioType() const { return DetectRadioType(foundCount_); }
    // Applies a device choice to the found records, pairing each descriptor with the
    // found record of the same serial number.
    void ApplyDeviceSelection(const QList<TIDevDesc_Type>& devices);

    // ---- table preparation, list loop, progress and states
    void PrepareTables(int mode);
    void ProcessLists(int mode);
    void AdvanceStage(int stage);
    void StepRecordProgress(int listId);
    void ComputeTotals();
    void AddListWeight(int slot, int listId);
    // The device's records of every list the run (Load or Compare) processes.
    void CountDeviceRecords(int mode);
    // Whether the RF unit's firmware (recorded at the connection) has the list; the
    // processing and the record count of Load and Compare go by it alike.
    static bool rfVersionSupports(int listId);
    void SetProgramState(int listId, bool on);
    void SetLoadState(int listId, bool on);
    void SetCompareState(int listId, bool on);
    void ClearCompareResults(int slot, int listId);
    void RemoveDeviceOnlyRecords();
    void DeleteList(quint32 address);

    // ---- programming one list
    // Programs one list: BeginProgramList deletes the device's list where it is made
    // anew, writes the list access and sets the tables aside; ProgramRecords writes the
    // records with their sub-lists; EndProgramList writes what goes after the records
    // (the Control List's address item, the Keypad List's custom-key actions).
    void ProgramList(quint32 address, int slot, TPbkEncoder encoder, int mode, int listId);
    void BeginProgramList(quint32 address, int slot, int listId, TableStateGuard& list);
    void ProgramRecords(quint32 address, int slot, TPbkEncoder encoder, int mode, int listId,
                        int& written);
    void EndProgramList(quint32 address, int slot, int listId, int mode);
    void WriteListAccess(quint32 address, int accessWord);
    int WriteSpecialControlItems(quint32 address, Dataset& table, int& accessWord, int mode,
                                 int slot);
    void WriteAddressItem(quint32 address, int instance, int accessWord, const QByteArray& itemName,
                          const QByteArray& value, int mode);
    void ClearLooseLeafField(quint32 address, int instance, int field, int firstEntry);
    void WriteLooseLeafField(quint32 address, char separator, int keySubField, int count,
                             const QByteArray& text, int firstEntry, int field, int instance);
    void WriteNetworkChannels(quint32 address, int slot, int instance);
    void WriteNetMembers(quint32 address, int slot, int instance);
    void WriteKeyCustomKeys(quint32 address, int slot, int instance);
    bool CheckKeyRecord(quint32 address, int slot, int accessWord, const QByteArray& written,
                        int instance);
    bool CheckKeyCustomKeys(quint32 address, int slot, int instance);
    void WriteFieldAccess(quint32 address, int instance, int listId, int slot);
    void WriteCustomKeyActions(quint32 address, int slot);
    void Write3GParameters(const QByteArray& networkRecordText);
    bool CheckMessagesLength();
    bool CheckChannelListEntries();

    // ---- loading and comparing one list
    // Loads one list: BeginLoadList empties the list and its sub-lists, reads the list
    // access and the device's instance numbers; LoadRecords reads the records with their
    // sub-lists into the work table set aside for it (returning the records outside the
    // limits); EndLoadList marks the profile modified and says what the load found.
    // True when the device held records.
    bool LoadList(quint32 address, int slot, TPbkDecoder decoder, int listId);
    QList<quint16> BeginLoadList(quint32 address, int slot, int listId);
    int LoadRecords(quint32 address, int slot, TPbkDecoder decoder, int listId,
                    const QList<quint16>& numbers);
    bool EndLoadList(int slot, int listId, bool loaded, int violations);
    bool LoadOptionItems(quint32 deviceAddress, int slot);
    bool LoadSpecialControlItem(quint32 address, int instance, int accessWord, int slot);
    void LoadAddressItem(quint32 address, int instance, int accessWord, int slot);
    void LoadNetworkChannels(quint32 address, int slot, bool scanFlag, QSet<QByteArray>& labels,
                             int count, int instance);
    void LoadNetMembers(quint32 address, int slot, int count, int instance);
    void LoadKeyCustomKeys(quint32 address, const QByteArray& actions, int slot, int instance);
    void PrgLoadMessageItems(quint32 address, int instance, int slot);
    void LoadInvisibleCustomKey(const QByteArray& actions, int slot);
    void Load3GParameters(const QByteArray& networkRecordText);
    void ReadFieldAccess(quint32 address, int instance, bool compare, int listId, int slot);
    // Compares one list: BeginCompareList compares the list access and the record counts
    // and gives the device's instance numbers (raising DiffRecNum_Exc when the counts
    // differ); CompareRecords marks each profile record with its result and, unless keep,
    // adds the device's copy of each differing record; CheckUncomparedRecords traces the
    // profile records no device record matched.
    void CompareList(quint32 address, int slot, bool keep, TPbkEncoder encoder, TPbkDecoder decoder,
                     int listId);
    QList<quint16> BeginCompareList(quint32 address, int slot, int listId);
    void CompareRecords(quint32 address, int slot, bool keep, TPbkEncoder encoder,
                        TPbkDecoder decoder, int listId, const QList<quint16>& numbers);
    void CompareListAccess(quint32 address, int slot, int listId);
    int CompareSpecialControlItem(quint32 address, int instance, int slot,
                                  const QByteArray& deviceText, int deviceWord, bool& handled);
    void CompareNetworkChannels(quint32 address, int slot, int count, int instance);
    void CompareNetMembers(quint32 address, int slot, int count, int instance);
    void CheckUncomparedRecords(int slot, int listId);

    // ---- the run object's data
    std::array<TPrgConnectedTessraNode_rec, kPrgFoundDevices> found;
    std::array<TPrgQuorvSystemNode_rec, kPrgProfileSlots + 1> profileSlots;  // 1 to 8
    qint32 progressTotal = 0;
    double progressValue = 0;
    QStringList errorTexts;
    QList<QByteArray> invalidOptions;
    int foundCount() const { return foundCount_; }
    const std::vector<quint32>& busObjects() const { return busObjects_; }

    // The identity pass over the bus objects listed last (clearing the selected bytes
    // when asked). Devices beyond the table's 64 rows are left out and traced.
    void IdentifyDevices(bool clearSelected);
    void ListBusObjects();
    // Takes a listing of bus objects made elsewhere in place of ListBusObjects.
    void UseBusObjects(const std::vector<quint32>& objects) { busObjects_ = objects; }

  private:
    // Every found device of a present slot whose serial number stands in that slot's
    // candidate list and which is selected, in slot order.
    void forEachSelectedDevice(
        const std::function<void(int slot, const TPrgConnectedTessraNode_rec&)>& visit);
    friend void PrgConnectAndIdentify(int mode);
    void runDevices(int mode, bool& endNormally);
    void matchSlots();
    void matchSlotByProductCode(int q, const QByteArray& code);
    void assignSingleBox(int record, int q);
    bool ambiguous() const;
    void resolveDuplicateDevices(int mode);
    void checkPresence();
    bool checkRadioType();
    void runSave(int mode, const QString& fileName);
    void runOpen();
    void processList(int mode, int slot, quint32 base, int listId);
    void reportListFailure(int listId);
    // A device left in a state the user must know of: told to the list dialog now and in
    // a box at the end of the run.
    void warnDeviceLeft(int listId, const QString& text);
    // Clears the list's in-use mark; a mark that stays is told.
    void releaseList(quint32 address, int slot, int listId);
    // "RF Unit (01-0007-0809-1000-01)": the device of a slot (or, without one, the found
    // device) at a base address, for a message.
    QString deviceText(quint32 base, int slot) const;
    void mergeMobileControlList();
    void loadStateOf(int listId, int slot, bool loaded);
    int weightedShare(int slot, int listId) const;

    int foundCount_ = 0;
    std::vector<quint32> busObjects_;
    bool missingDefinition_ = false;
    bool modesLoaded_ = false;
    int reportedList_ = -1;       // the list whose failure the list dialog was told last
    QStringList deviceWarnings_;  // what the run left on the devices, shown at its end
    QSet<QByteArray> scannedLabels_;
    QHash<QByteArray, double> channelIds_;  // LABEL to REC_ENTRY_ID while a Network List loads
    QByteArray keyActions_;  // the device's custom-key actions while its Keypad List loads
};

// The run object of the operation in progress; null while none exists.
extern TPrgProgrammingProgress_Form* PrgProgrammingProgress;
// Set when a found device has product code "0C": the run uses the link opened by the
// connection step.
extern quint8 PrgSkipOwnLink;
// The names of Control List items that a compared device holds and the definitions lack
// (the record compare adds them).
inline QList<QByteArray>& PrgScpNames = PrgUnknownItems;

// The connection step before the list dialog opens (modes 0, 1, 2), or before a Save
// (5) or Open (7); makes the run object when none exists. It is freed again (and no
// run object remains) when the main window refuses the transceiver's type (mode 1) or
// the profile file (mode 7). A cancelled login raises EAbort.
void PrgConnectAndIdentify(int mode);
// Runs the run object in the mode when one exists (the main window's Save, Save As and
// Open, and the list dialog's Action).
void PrgRun(int mode, const QString& fileName = QString());
// Frees the run object when one exists (the list dialog frees it when it closes).
void PrgFreeRunObject();

// The serial-number text of 8 serial bytes: "%2.2X-%2.2X%2.2X-%2.2X%2.2X-%2.2X%2.2X-%2.2X".
QByteArray PrgFormatSerial(const quint8* raw);
// Whether a product code is one of a single-box transceiver ("0A", "0C", "0D", "06", "0E").
bool PrgIsSingleBoxCode(const QByteArray& code);
// The radio type name a transceiver's radio-type number stands for; empty for other
// numbers (-1 included).
QString PrgExpectedRadioTypeName(int number);
// The instance numbers sorted ascending.
void PrgSortInstanceNumbers(QList<quint16>& numbers);
// The custom-key action records of one key id, as the Custom Key Actions table keeps them:
// FE, the name, FD, the records with every 00 written as FF, then 00. False when the
// buffer holds no record of the id. Records are matched by their whole key id.
bool PrgExtractKeyActions(const QByteArray& actions, const QByteArray& name, quint32 keyId,
                          QByteArray& out);
// True when both address texts hold the same name/mode pairs.
bool PrgSameAddressPairs(const QByteArray& deviceText, const QByteArray& profileText);
// The record text of the welcome text (item 135) and of a start-up text (items 168, 169,
// 181, 184, 187) as they are written to the device.
QByteArray PrgWelcomeRecordText(const QByteArray& itemName, const QByteArray& value);
QByteArray PrgStartupRecordText(const QByteArray& itemName, const QByteArray& value,
                                bool valueNull);
// The indexes of the entries a stuttering device repeated: every later entry with the key
// of an earlier one (keys compared exactly). Entries of the text end with 03 hex; the key
// is the entry's sub-field keySubField (sub-fields end with 01 hex; the key ends with the
// separator byte, or at the entry's end when the separator is 03 hex). Ascending.
QList<int> PrgRepeatedLooseLeafEntries(const QByteArray& entries, char separator, int keySubField);
