// The book group of the device-access layer: lists, records, access words, loose-leaf
// fields, custom-key actions and the long-record transfers.
#include <cstring>
#include <vector>

#include "device/device_access.h"
#include "device/device_strings.h"
#include "device/device_trace.h"
#include "profile/errors.h"
#include "profile/trace_log.h"
#include "profile/utilities.h"

using namespace rsd_trace;

namespace {

using Book = TRSdIFbBkProcIntrfce_cls;

// Bytes asked for in each field of a chunked read; the chunk array below holds one byte more, so
// its text always ends in a NUL.
constexpr int kChunkSize = 81;
// A record whose text, cut at its first NUL, has this many bytes or more is written field by field
// through RsdSetBkInstChunked instead of one IFbSetBkInstData call.
constexpr int kLongRecord = 100;

QByteArray num(qint64 v) {
    return QByteArray::number(v);
}

// A text as the library takes it: up to its first NUL.
QByteArray cText(const QByteArray& text) {
    // For example "ab\0cd" gives "ab"; a text without a NUL comes back whole.
    const int nul = text.indexOf('\0');
    return nul < 0 ? text : text.left(nul);
}

// A zero-filled buffer of at least one byte whose last byte stays 0.
struct Buffer {
    // A size of 0 or less still gives one byte, so data() and back() always have a byte to point
    // to.
    explicit Buffer(int size) : bytes(static_cast<size_t>(size < 1 ? 1 : size), '\0') {}
    char* data() { return bytes.data(); }
    int size() const { return static_cast<int>(bytes.size()); }
    // The last byte is forced to 0 so the const char* constructor stops inside the buffer even
    // when the library filled every byte: a 5-byte buffer filled with "abcde" gives "abcd".
    QByteArray text() {
        bytes.back() = '\0';
        return QByteArray(bytes.data());
    }
    std::vector<char> bytes;
};

}  // namespace

// Logs the call, runs it through tries with a count of 3 inside a busy scope, and returns the
// status; a failure is only logged, never raised.
int Book::RsdMarkInUse(quint32 address, quint8 inUse) {
    line(kLogCall, "RsdMarkInUse (" + addr(address) + ")  in_use?:" + num(inUse));
    int status;
    {
        // The inner block ends the busy scope before the failure line is written.
        RsdBusyScope busy;
        status = tries("RsdMarkInUse", 3, [&] { return IFbMarkInUse(address, inUse); });
    }
    if (status != 0) line(kLogError, "RsdMarkInUse failed! returned status:" + num(status));
    return status;
}

// Same pattern as RsdMarkInUse: the status is returned, and a failure is logged, not raised.
int Book::RsdNVUpdates(quint32 address, quint16 mode) {
    line(kLogCall, "RsdNVUpdates (" + addr(address) + ")  enabled?:" + num(mode));
    int status;
    {
        RsdBusyScope busy;
        status = tries("RsdNVUpdates", 3, [&] { return IFbJBNVEnableUpdates(address, mode); });
    }
    if (status != 0) line(kLogError, "RsdNVUpdates failed! returned status:" + num(status));
    return status;
}

QByteArray Book::RsdGetLlFnData(quint32 address, quint16 instance, quint16 field, quint16 count,
                                int bufferSize) {
    // The requested size is clamped to 1..65535 so that it fits the quint16 size handed to the
    // library.
    Buffer buffer(qBound(1, bufferSize, 65535));
    int status;
    {
        RsdBusyScope busy;
        status = tries("RsdGetLlFNData", 3, [&] {
            return IFbGetLlFNData(address, instance, field, count, buffer.data(),
                                  static_cast<quint16>(buffer.size()));
        });
    }
    // A failing status is raised, so the trace line below is written only for a successful read.
    if (status != 0) GmnRaiseError(rsd_text::kLoadRecord, status);
    const QByteArray text = buffer.text();
    // RsdMayTrace decides from the address, instance and text whether the text itself may appear
    // in the log.
    textLine(kLogCall,
             "RsdGetLlFnData (" + addr(address) + ") " + num(instance) + '/' + num(field) + '/' +
                 num(count) + " - ",
             text, RsdMayTrace(address, instance, text));
    return text;
}

int Book::RsdSetLlFnData(quint32 address, quint16 instance, quint16 field, const QByteArray& text) {
    // The value is cut at its first NUL and traced before the call; unlike the reads, the status
    // is returned to the caller and not raised.
    const QByteArray value = cText(text);
    textLine(kLogCall,
             "RsdSetLlFnData (" + addr(address) + ") " + num(instance) + '/' + num(field) + " - ",
             value, RsdMayTrace(address, instance, value));
    // Here the busy scope lasts until the function returns.
    RsdBusyScope busy;
    return tries("RsdSetLlFnData", 3,
                 [&] { return IFbSetLlFNData(address, instance, field, value.constData()); });
}

void Book::RsdDelLlFNData(quint32 address, quint16 instance, quint16 field, quint16 first,
                          quint16 count) {
    line(kLogCall, "RsdDelLlFNData (" + addr(address) + ") " + num(instance) + '/' + num(field) +
                       '/' + num(first) + '/' + num(count));
    int status;
    {
        RsdBusyScope busy;
        status = tries("RsdDelLlFNData", 3,
                       [&] { return IFbDelLlFNData(address, instance, field, first, count); });
    }
    // A failed delete is raised with the delete-before-programming message.
    if (status != 0) GmnRaiseError(rsd_text::kDeleteBeforeProgramming, status);
}

QByteArray Book::RsdGetBkRecFld(quint32 address, quint16 instance, quint16 field,
                                quint16 bufferSize) {
    // A bufferSize of 0 still gives a one-byte buffer, which then holds only the terminating NUL.
    Buffer buffer(bufferSize);
    int status;
    {
        RsdBusyScope busy;
        status = tries("RsdGetBkRecFld", 3, [&] {
            // IFbGetFNData takes the size before the data pointer, unlike IFbGetLlFNData above.
            return IFbGetFNData(address, instance, field, static_cast<quint16>(buffer.size()),
                                buffer.data());
        });
    }
    if (status != 0) GmnRaiseError(rsd_text::kProgramList, status);
    const QByteArray text = buffer.text();
    textLine(kLogCall,
             "RsdGetBkRecFld (" + addr(address) + ") " + num(instance) + '/' + num(field) + " - ",
             text, RsdMayTrace(address, instance, text));
    return text;
}

int Book::RsdGetBkInstChunked(quint32 address, quint16 instance, quint16 bufferSize,
                              quint16& access, QByteArray& record) {
    // The assembled record is capped at bufferSize - 1 bytes, the size its caller's Buffer::text()
    // would have kept.
    const int limit = bufferSize > 0 ? bufferSize - 1 : 0;
    char chunk[kChunkSize + 1];
    record.clear();
    // The chunk lines are written once the whole record is known, so that a record that
    // holds a password never shows any of its fields.
    struct Pending {
        QByteArray head, text;
    };
    std::vector<Pending> pending;
    int status;
    quint16 field = 1;
    for (;;) {
        // Each chunk is zeroed first so that bytes of a longer earlier field never trail a shorter
        // one.
        std::memset(chunk, 0, sizeof chunk);
        status = IFbGetFNData(address, instance, field, kChunkSize, chunk);
        if (status != 0) break;
        chunk[kChunkSize] = '\0';
        const QByteArray text(chunk);
        pending.push_back({"RsdGetBkInstChunked (" + addr(address) + ") " + num(instance) + '/' +
                               num(field) + " - ",
                           text});
        // Fields are joined with 04 hex, added only between fields and only while room is left;
        // with a limit of 5, "abc" then "de" gives "abc", 04 hex and "d".
        if (field > 1 && record.size() < limit) record += '\x04';
        record += text.left(qMax<qsizetype>(0, limit - record.size()));
        // Field 0xFFFF is the last one asked for, so the quint16 counter never wraps back to 0.
        if (field == 0xFFFF) break;
        ++field;
    }
    // The decision to show fields is made on the whole record, since a password may sit in a later
    // field than the one being traced.
    const bool mayShow = RsdMayTrace(address, instance, record);
    for (const Pending& p : pending) textLine(kLogCall, p.head, p.text, mayShow);
    // Only kRsdNoFurtherField ends the field loop normally; any other status is returned as it is
    // and the access word is not read.
    if (status != kRsdNoFurtherField) return status;
    status = IFbGetAccInst(address, instance, &access);
    if (status == 0)
        line(kLogCall, "RsdGetBkInstChunked-GetAccess (" + addr(address) +
                           ") Inst:" + num(instance) + " Access:" + num(access));
    return status;
}

QByteArray Book::RsdGetBkInstData(quint32 address, quint16 instance, quint16& access,
                                  quint16 bufferSize) {
    Buffer buffer(bufferSize);
    QByteArray record;
    int status;
    {
        RsdBusyScope busy;
        status = tries("RsdGetBkInstData", 3, [&] {
            // The buffer is cleared on every try so that a failed try leaves nothing behind for
            // the next.
            std::memset(buffer.data(), 0, static_cast<size_t>(buffer.size()));
            int s = IFbGetBkInstData(address, instance, buffer.data(), &access,
                                     static_cast<quint16>(buffer.size()));
            // A record too long for one call is read field by field into the same record, with the
            // same buffer size, and that read's status becomes this try's status.
            if (s == kRsdRecordTooLong)
                return RsdGetBkInstChunked(address, instance, static_cast<quint16>(buffer.size()),
                                           access, record);
            if (s == 0) record = buffer.text();
            return s;
        });
    }
    // Any failure, including one from the chunked read, is raised; the record is traced only when
    // RsdMayTrace allows it.
    if (status != 0) GmnRaiseError(rsd_text::kLoadRecord, status);
    if (RsdMayTrace(address, instance, record))
        textLine(
            kLogCall,
            "RsdGetBkInstData (" + addr(address) + ") " + num(instance) + '/' + num(access) + " - ",
            record, true);
    return record;
}

QList<quint16> Book::RsdGetBkInstNums(quint32 address, quint16 capacity) {
    // With a capacity of 0 the vector still has one element, so data() is valid, while the library
    // is told 0.
    std::vector<quint16> numbers(qMax<size_t>(1, capacity));
    quint16 count = 0;
    int status;
    {
        RsdBusyScope busy;
        status = tries("RsdGetBkInstNums", 3,
                       [&] { return IFbGetBkInstNums(address, &count, numbers.data(), capacity); });
    }
    if (status != 0) GmnRaiseError(rsd_text::kLoadInstances, status);
    // A count above the capacity is raised with the count in place of a status, so the copy below
    // never reads past the vector.
    if (count > capacity)
        GmnRaiseError(rsd_text::kLoadInstances, count);  // more than the buffer holds
    line(kLogCall, "RsdGetBkInstNums (" + addr(address) + ") " + num(count));
    return QList<quint16>(numbers.begin(), numbers.begin() + count);
}

quint16 Book::RsdGetBkAcc(quint32 address) {
    quint16 access = 0;
    int status;
    {
        RsdBusyScope busy;
        status = tries("RsdGetBkAcc", 3, [&] { return IFbGetAccBk(address, &access); });
    }
    if (status != 0) GmnRaiseError(rsd_text::kLoadListAccess, status);
    line(kLogCall,
         "RsdGetBkAcc (" + addr(address) + ") 0x" + QByteArray::number(access, 16).toUpper());
    return access;
}

quint16 Book::RsdGetFieldAcc(quint32 address, quint16 instance, quint16 field) {
    quint16 access = 0;
    int status;
    {
        RsdBusyScope busy;
        status = tries("RsdGetAccField", 3,
                       [&] { return IFbGetAccField(address, instance, field, &access); });
    }
    if (status != 0) GmnRaiseError(rsd_text::kLoadFieldAccess, status);
    line(kLogCall, "RsdGetFieldAcc (" + addr(address) + ") " + num(instance) + '/' + num(field) +
                       " 0x" + QByteArray::number(access, 16).toUpper());
    return access;
}

void Book::RsdSetBkOneItemData(quint32 address, quint16 instance, quint16 field,
                               const QByteArray& value, quint16 access) {
    const QByteArray text = cText(value);
    textLine(kLogCall,
             "RsdSetBkOneItemData (" + addr(address) + ") " + num(instance) + '/' + num(field) +
                 '/' + num(access) + " - ",
             text, RsdMayTrace(address, instance, text));
    int status;
    {
        RsdBusyScope busy;
        status = tries("RsdSetBkOneItemData", 3, [&] {
            // The record's access word is handed with the single field; a failure is raised with
            // the program-list message.
            return IFbSetOneBkItemData(address, instance, field, 0, text.constData(), access);
        });
    }
    if (status != 0) GmnRaiseError(rsd_text::kProgramList, status);
}

int Book::RsdSetBkInstChunked(quint32 address, quint16 instance, bool create, quint16 access,
                              const QByteArray& record) {
    const QByteArray copy = cText(record);
    const bool mayShow = RsdMayTrace(address, instance, copy);
    // Fields are numbered by their position in the 04-hex-separated text; an empty record gives
    // one empty field, so only field 1 is written.
    const QList<QByteArray> fields = copy.split('\x04');
    if (create) {
        line(kLogCall, "RsdSetBkInstChunked-Create (" + addr(address) + ") Inst:" + num(instance));
        IFbCreateInstance(address, instance, 0, nullptr);  // a failure shows in the field calls
    }
    auto writeField = [&](int f) {
        const QByteArray& text = fields.at(f - 1);
        textLine(
            kLogCall,
            "RsdSetBkInstChunked (" + addr(address) + ") " + num(instance) + '/' + num(f) + " - ",
            text, mayShow);
        return IFbSetOneBkItemData(address, instance, static_cast<quint16>(f), 0, text.constData(),
                                   access);
    };
    // Fields 2 and up are written first and field 1 last, then the access word; the first non-zero
    // status stops the write and is returned, for "a" 04 hex "b" that is field 2 "b", then field 1
    // "a".
    for (int f = 2; f <= fields.size(); ++f)
        if (int status = writeField(f)) return status;
    if (int status = writeField(1)) return status;
    line(kLogCall, "RsdSetBkInstChunked-SetAccess (" + addr(address) + ") Inst:" + num(instance) +
                       " Access:" + num(access));
    return IFbSetAccInst(address, instance, access);
}

void Book::RsdSetBkInstData(quint32 address, quint16 instance, bool create,
                            const QByteArray& record, quint16 access, bool retry) {
    const QByteArray text = cText(record);
    const bool isShort = text.size() < kLongRecord;
    // Only short records are traced here; a long one is traced field by field inside
    // RsdSetBkInstChunked.
    if (isShort && RsdMayTrace(address, instance, text))
        textLine(
            kLogCall,
            "RsdSetBkInstData (" + addr(address) + ") " + num(instance) + '/' + num(access) + " - ",
            text, true);
    int status;
    {
        RsdBusyScope busy;
        // With retry false the write gets a count of 1 instead of 3.
        status = tries("RsdSetBkInstData", retry ? 3 : 1, [&] {
            const int s = isShort ? IFbSetBkInstData(address, instance, create ? 1 : 0,
                                                     text.constData(), access)
                                  : RsdSetBkInstChunked(address, instance, create, access, text);
            // A status of 2 from either path counts as success.
            return s == 2 ? 0 : s;
        });
    }
    if (status != 0) GmnRaiseError(rsd_text::kProgramList, status);
}

void Book::RsdSetBkAcc(quint32 address, quint16 access) {
    line(kLogCall,
         "RsdSetBkAcc (" + addr(address) + ") 0x" + QByteArray::number(access, 16).toUpper());
    int status;
    {
        RsdBusyScope busy;
        status = tries("RsdSetBkAcc", 3, [&] { return IFbSetAccBk(address, access); });
    }
    if (status != 0) GmnRaiseError(rsd_text::kSetListAccess, status);
}

void Book::RsdSetFieldAcc(quint32 address, quint16 instance, quint16 field, quint16 access) {
    line(kLogCall, "RsdSetFieldAcc (" + addr(address) + ") " + num(instance) + '/' + num(field) +
                       " 0x" + QByteArray::number(access, 16).toUpper());
    int status;
    {
        RsdBusyScope busy;
        status = tries("RsdSetFieldAcc", 3,
                       [&] { return IFbSetAccField(address, instance, field, access); });
    }
    if (status != 0) GmnRaiseError(rsd_text::kSetFieldAccess, status);
}

void Book::RsdDeleteBk(quint32 address) {
    line(kLogCall, "RsdDeleteBk (" + addr(address) + ")");
    int status;
    {
        RsdBusyScope busy;
        status = tries("RsdDeleteBk", 3, [&] { return IFbDeleteBk(address); });
    }
    // Statuses 2 and 22 are accepted like 0; every other failure is raised.
    if (status != 0 && status != 2 && status != 22) GmnRaiseError(rsd_text::kDeleteList, status);
}

int Book::RsdGetCKActions(quint32 address, quint16 size, QByteArray& buffer) {
    // The buffer gets at least one byte, so a size of 0 still hands the library a valid pointer.
    buffer = QByteArray(qMax<int>(1, size), '\0');
    int status;
    {
        RsdBusyScope busy;
        // The check passed to tries accepts kRsdNoCustomKeys as well as 0, and that status is
        // returned without an error.
        status = tries(
            "RsdGetCKAction", 3,
            [&] {
                return IFbGetCKActnsData(address, static_cast<quint16>(buffer.size()),
                                         reinterpret_cast<quint8*>(buffer.data()));
            },
            [](int s) { return s == 0 || s == kRsdNoCustomKeys; });
    }
    if (status != 0 && status != kRsdNoCustomKeys) GmnRaiseError(rsd_text::kLoadCustomKeys, status);
    if (status == 0 && logs(kLogCall)) {
        line(kLogCall, "RsdGetCKActions (0x" + addr(address) + ")");
        // Walk the records; never past the buffer's end.
        int pos = 0;
        // Each record is a length byte followed by that many bytes: a variable-length key id, then
        // the action bytes.
        for (int n = 1; pos < buffer.size(); ++n) {
            const int length = static_cast<quint8>(buffer.at(pos));
            // A zero length, such as the zero fill after the last record, or a record running past
            // the end stops the walk.
            if (length == 0 || pos + 1 + length > buffer.size()) break;
            int used = 0;
            const quint32 key = RsdDecodeVarLenInt(buffer.constData() + pos + 1, length, used);
            const int actionBytes = length - used;
            dumpLine(kLogCall,
                     "RsdGetCKAction " + num(n) + " Keyid:" + num(key) +
                         " data Len:" + num(actionBytes) + ' ',
                     buffer.constData() + pos + 1 + used, actionBytes);
            // For example, length 3 with a one-byte key id gives two action bytes, and the next
            // record starts 4 bytes further on.
            pos += length + 1;
        }
    }
    return status;
}

void Book::RsdDeleteCKActions(quint32 address) {
    line(kLogCall, "RsdDeleteCKActions (" + addr(address) + ")");
    int status;
    {
        RsdBusyScope busy;
        status = tries("RsdDeleteCKActions", 3, [&] { return IFbDeleteCKActns(address); });
    }
    if (status != 0) GmnRaiseError(rsd_text::kDeleteCustomKeys, status);
}

// Counts the whole records at the start of the buffer and returns just those bytes: 02, x, y, 00,
// 00 gives a count of 1 and the first three bytes; records may be null.
QByteArray RsdActionRecords(const QByteArray& buffer, int* records) {
    int count = 0;
    int pos = 0;
    while (pos < buffer.size()) {
        const int length = static_cast<quint8>(buffer.at(pos));
        if (length == 0 || pos + 1 + length > buffer.size()) break;
        ++count;
        pos += length + 1;
    }
    if (records) *records = count;
    return buffer.left(pos);
}

namespace {

// The action records the device holds (none for -1016), read with one call; the status.
int readActionRecords(quint32 address, int expected, QByteArray& records) {
    // The buffer is expected + 256 bytes, clamped to 2000..65535: an expected 100 gives 2000, and
    // an expected 5000 gives 5256.
    QByteArray buffer(qBound(2000, expected + 256, 65535), '\0');
    const int status = IFbGetCKActnsData(address, static_cast<quint16>(buffer.size()),
                                         reinterpret_cast<quint8*>(buffer.data()));
    records = status == 0 ? RsdActionRecords(buffer) : QByteArray();
    // No custom keys is reported as 0 with empty records.
    return status == kRsdNoCustomKeys ? 0 : status;
}

}  // namespace

void Book::RsdCreateCKActions(quint32 address, const QByteArray& actions, const QByteArray& held) {
    int records = 0;
    // Only the whole records at the start of actions and of held take part; anything after them is
    // ignored.
    const QByteArray sent = RsdActionRecords(actions, &records);
    dumpLine(kLogCall, "RsdCreateCKActions (" + addr(address) + ") actions:" + num(records) + ' ',
             sent.constData(), static_cast<int>(sent.size()));
    const QByteArray before = RsdActionRecords(held);
    // What the device should hold once the write has taken: its earlier records followed by the
    // new ones.
    const QByteArray wanted = before + sent;
    int status;
    {
        RsdBusyScope busy;
        bool again = false;
        status = tries("RsdCreateCKActions", 3, [&] {
            // The device adds what it is sent to what it holds, so a try whose answer was
            // lost may have added the records already: what it holds decides the retry.
            QByteArray write = sent;
            // The first try writes at once; every later try first reads what the device holds.
            if (again) {
                QByteArray device;
                // A failed read ends this try with the read's status.
                if (const int s =
                        readActionRecords(address, static_cast<int>(wanted.size()), device))
                    return s;
                if (device == wanted) {
                    line(kLogWarning, "RsdCreateCKActions (" + addr(address) + ") held already");
                    return 0;
                }
                // The device holds neither its old records nor the wanted ones, so all are deleted
                // and wanted is written whole; when it still holds exactly before, sent is written
                // again.
                if (device != before) {
                    line(kLogWarning, "RsdCreateCKActions (" + addr(address) + ") written anew");
                    if (const int s = IFbDeleteCKActns(address)) return s;
                    write = wanted;
                }
            }
            // Set before the write, so any later try, whatever this write returns, checks the
            // device first.
            again = true;
            // The library gets only a pointer, so the records are handed over ending in a NUL
            // byte.
            write.append('\0');
            return IFbCrCKActn(address, reinterpret_cast<const quint8*>(write.constData()));
        });
    }
    if (status != 0) GmnRaiseError(rsd_text::kCreateCustomKey, status);
}
