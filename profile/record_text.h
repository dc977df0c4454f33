#pragma once
// The record text of every list: the fields of one record in a fixed order per list,
// separated by the byte 04, as the radios hold them (device form) and as the profile
// files store them (profile form, with the access word as a last field). One encoder per
// list, handed to the engine and the profile files as routine pointers; the decoders,
// which resolve a record's references through the list services, are in
// files/record_decoders.h.

#include <QByteArray>
#include <QList>
#include <QStringList>

enum TPbkTarget : int { pbkProfile = 0, pbkDevice = 1 };

constexpr char kPbkFieldSep = '\x04';
constexpr char kPbkPairSep = '\x01';
constexpr char kPbkEntrySep = '\x03';

// Encodes the current row of the slot's work table of the list.
using TPbkEncoder = void (*)(int slot, int listId, QByteArray& text, int target,
                             bool withAccessWord, int& accessWord);
// Fills the current (appended, not yet posted) row of the slot's work table of the list.
using TPbkDecoder = bool (*)(int slot, int listId, int recordNumber, int target, int accessWord,
                             const QByteArray& text);

void PbkEncodeControlRecord(int slot, int listId, QByteArray& text, int target, bool withAccessWord,
                            int& accessWord);
void PbkEncodeChannelRecord(int slot, int listId, QByteArray& text, int target, bool withAccessWord,
                            int& accessWord);
void PbkEncodeNetworkRecord(int slot, int listId, QByteArray& text, int target, bool withAccessWord,
                            int& accessWord);
void PbkEncodePhoneLinkRecord(int slot, int listId, QByteArray& text, int target,
                              bool withAccessWord, int& accessWord);
void PbkEncodeAddressRecord(int slot, int listId, QByteArray& text, int target, bool withAccessWord,
                            int& accessWord);
void PbkEncodeKeyRecord(int slot, int listId, QByteArray& text, int target, bool withAccessWord,
                        int& accessWord);
void PbkEncodeNetRecord(int slot, int listId, QByteArray& text, int target, bool withAccessWord,
                        int& accessWord);
void PbkEncodeModeRecord(int slot, int listId, QByteArray& text, int target, bool withAccessWord,
                         int& accessWord);

// The encoder of a list (lists 0 to 7), null for the others.
TPbkEncoder PbkEncoderOf(int listId);

// A decimal field as a number: a 32-bit integer, as the radios and the platform's
// conversion hold them. Any other text, a larger number too, raises EConvertError, so that
// nothing out of range reaches a table or the arithmetic of an encoder.
qint64 PbkNumberOf(QByteArrayView text);
// A decimal field as a number, 0 when it is not a 32-bit integer.
qint64 PbkNumberOrZero(QByteArrayView text);
// A mode mask: an unsigned 32-bit number; raises EConvertError otherwise.
qint64 PbkMaskOf(QByteArrayView text);
// The Control List items whose values are passwords (enciphered in the profile form).
bool PbkIsPasswordItem(qint64 item);
// The device's value of Control List item 90 to the stored index, by radio type.
qint64 PbkDecodeItem90(qint64 v);

// The field from the position up to the next 01, 02, 03, 04 or 0D (or the end); the
// position moves past that separator. At the end it returns empty fields.
QByteArray PbkNextField(const QByteArray& text, int& position);
// The same field as a view of the text.
QByteArrayView PbkNextFieldView(QByteArrayView text, int& position);
// True when no field is left from the position: past the last byte, or on a zero byte,
// which ends a record text (the field scanner stays on it). Every loop over the fields of
// a text tests this, so that a text holding a zero byte ends the loop.
bool PbkAtTextEnd(QByteArrayView text, int position);
// "A/USB,B/all" -> A 01 USB 03 B 01 03.
QByteArray PbkEncodeScanList(const QByteArray& listText);
QByteArray PbkGetNetChanListText(int slot);
QByteArray PbkGetNetListNamesText(int slot);
// An unsigned integer in 7-bit groups, most significant first; bit 80 hex: more follows.
quint32 PbkDecodeVarLenInt(const QByteArray& bytes, int& count);
// Fields taken two at a time as "first/second" lines, sorted.
void PbkSplitPairsToList(const QByteArray& text, QList<QByteArray>& list);

struct TPbkNetwRec_rec {
    QByteArray name, scanFlag, callSystem, dwellTime, soundingInterval, privacyMode,
        privacyPassword, minimumPreamble, entryCount;
};
struct TPbkNetRec_rec {
    QByteArray name, address, networkName;
    qint32 memberCount = 0, outgoingCalls = 0, incomingCalls = 0, link = 0, response = 0,
           tuneTime = 0, exchangeLqa = 0, slotWidth = 0;
};
void PbkParseNetwRecord(const QByteArray& text, TPbkNetwRec_rec& rec);
void PbkParseNetRecord(const QByteArray& text, TPbkNetRec_rec& rec);

// Appends a Control List row for an item the device does not support and posts it.
void PbkAppendUnsupportedControl(int slot, int deviceItemNumber);

// Compare results stored in REC_CMPR_RSLT.
enum TPbkCompareResult : int { pbkMissing = 1, pbkSame = 2, pbkDifferent = 3, pbkUnknownItem = 5 };
int PbkCompareRecord(const QByteArray& deviceText, int deviceWord, int slot, TPbkEncoder encoder,
                     int number, int listId);

// State shared with the engine and the profile reader.
// The RF unit's firmware version recorded at the last connection (0 before any).
extern int PrgRfVersion;
// The major version of the profile file being read.
extern int PrgProfileMajorVersion;
// The running total of message lengths (items 200 to 209) of the Control List decoder.
extern int PbkMessageLengthTotal;
// The names of the device items without a definition met by the compare.
extern QList<QByteArray> PrgUnknownItems;
