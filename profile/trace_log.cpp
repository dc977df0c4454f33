/*
 * Keeps one process-wide log, gLog, which is opened on the first write that reaches wants(), from
 * the kParmLogLevel, kParmLogFile and kParmAppendLog parameters. Every writer goes through
 * wants(), then put() and mostly flush(). A failed write or flush closes the file, and later
 * writes are dropped without notice. GmnLogBegin, GmnLogAppend and GmnLogEnd build one line from
 * several calls, since only Begin writes the prefix and only End the line break. Password values
 * of Control List records are masked before they reach the file.
 */
#include "profile/trace_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <cstdio>

#include "profile/atomic_file.h"
#include "profile/command_line.h"
#include "profile/dataset.h"
#include "profile/settings.h"
#include "profile/text.h"

namespace {

// initialised stays true after a failed open or a level-0 start, so the log is tried only once
// until GmnResetLog. buffer is the stdio buffer handed to setvbuf and lives as long as the global
// does.
struct LogState {
    bool initialised = false;
    bool open = false;
    int level = 0;
    QString fileName;
    std::FILE* file = nullptr;
    char buffer[2048];
};

LogState gLog;

// Indexed by level, so prefix() relies on wants() having kept the level within 0 to 6.
const char kLetters[] = {'O', 'F', 'E', 'W', 'I', 'C', 'A'};

// A failed write closes the log; the program goes on without it.
void failed() {
    if (gLog.file) std::fclose(gLog.file);
    gLog.file = nullptr;
    gLog.open = false;
}

void put(const QByteArray& bytes) {
    if (!gLog.open || bytes.isEmpty()) return;
    if (std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), gLog.file) !=
        static_cast<size_t>(bytes.size()))
        failed();
}

void flush() {
    if (gLog.open && std::fflush(gLog.file) != 0) failed();
}

bool wants(int level) {
    if (!gLog.initialised) GmnOpenLog();
    // A level above the configured one, or a negative level, writes nothing; since gLog.level is
    // at most 6, so is any level that passes.
    return gLog.open && level <= gLog.level && level >= 0;
}

QByteArray prefix(int level) {
    const QTime t = QTime::currentTime();
    char buf[32];
    // Example: level 3 at 14:03:07.045 gives "W-14:03:07:045 ".
    std::snprintf(buf, sizeof buf, "%c-%02d:%02d:%02d:%03d ", kLetters[level], t.hour(), t.minute(),
                  t.second(), t.msec());
    return QByteArray(buf);
}

const QByteArray kNewLine = QByteArrayLiteral("\n");

// The log tells what the user did and with which devices: it is the owner's alone. A new
// log file is created 0600, and an existing regular file loses its group and other bits.
std::FILE* openOwnerOnly(const QString& fileName, bool append) {
    const int fd = ::open(QFile::encodeName(fileName).constData(),
                          O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0600);
    if (fd < 0) return nullptr;
    struct stat st;
    // Masking with 07700 keeps the owner bits and the set-id and sticky bits and clears group and
    // other. A file that already existed may still have them, because the 0600 given to open
    // applies only on creation.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0)
        ::fchmod(fd, st.st_mode & 07700);
    std::FILE* file = ::fdopen(fd, append ? "ab" : "wb");
    // When fdopen fails nothing owns the descriptor, so it is closed here.
    if (!file) ::close(fd);
    return file;
}

}  // namespace

void GmnOpenLog() {
    if (gLog.initialised) return;
    gLog.initialised = true;
    int level = GmnParamNumber(kParmLogLevel);
    // A level of -1 or 9 both become 6, the most detailed level.
    if (level < 0 || level > 6) level = 6;
    gLog.level = level;
    // Level 0 opens no file, so every later wants() returns false.
    if (level == 0) return;
    GmnParamSetDefault(kParmLogFile, OptGetDataDir() + QStringLiteral("/RUVOLOG.TXT"));
    gLog.fileName = GmnParamText(kParmLogFile);
    // The file is appended to only when that was asked for and the file exists; otherwise it is
    // truncated and started afresh.
    const bool append = GmnParamIsSet(kParmAppendLog) && QFile::exists(gLog.fileName);
    RuvoMakePrivatePath(QFileInfo(gLog.fileName).absolutePath());
    gLog.file = openOwnerOnly(gLog.fileName, append);
    if (!gLog.file) return;  // no log, the program goes on
    // The stream is fully buffered into gLog.buffer, and most writers flush after each call.
    std::setvbuf(gLog.file, gLog.buffer, _IOFBF, sizeof gLog.buffer);
    gLog.open = true;
    const QDateTime now = QDateTime::currentDateTime();
    const QByteArray stamp =
        QLocale::c().toString(now, QStringLiteral("d/MMM/yyyy hh:mm:ss")).toLatin1();
    put(kNewLine);
    put(" *** Open log (level " + QByteArray::number(level) + ") at " + stamp + " ***" + kNewLine);
    put(kNewLine);
    flush();
}

void GmnCloseLog() {
    if (gLog.file) {
        std::fflush(gLog.file);
        std::fclose(gLog.file);
    }
    gLog.file = nullptr;
    gLog.open = false;
}

void GmnResetLog() {
    GmnCloseLog();
    // With initialised cleared, the next write reads the parameters and opens the log again.
    gLog.initialised = false;
    gLog.level = 0;
    gLog.fileName.clear();
}

bool GmnLogIsOpen() {
    return gLog.open;
}
int GmnLogLevel() {
    return gLog.level;
}
QString GmnLogFileName() {
    return gLog.fileName;
}

void GmnLog(int level, const QByteArray& text) {
    if (!wants(level)) return;
    put(prefix(level) + text + kNewLine);
    flush();
}
void GmnLog(int level, const QString& text) {
    GmnLog(level, ruvo::stringToCp1252(text));
}
void GmnLog(int level, const char* text) {
    GmnLog(level, QByteArray(text));
}

void GmnLogBegin(int level, const QByteArray& text) {
    if (!wants(level)) return;
    put(prefix(level) + text);
    flush();
}
void GmnLogBegin(int level, const QString& text) {
    GmnLogBegin(level, ruvo::stringToCp1252(text));
}

void GmnLogAppend(int level, const QByteArray& text) {
    if (!wants(level)) return;
    put(text);
    flush();
}
void GmnLogAppend(int level, const QString& text) {
    GmnLogAppend(level, ruvo::stringToCp1252(text));
}

void GmnLogEnd(int level, const QByteArray& text) {
    if (!wants(level)) return;
    put(text + kNewLine);
}
void GmnLogEnd(int level, const QString& text) {
    GmnLogEnd(level, ruvo::stringToCp1252(text));
}

void GmnLogHexDump(int level, const char* buffer, int count) {
    if (!wants(level)) return;
    // Clamping comes first, so count 0 measures at most 1000 bytes of a zero-terminated text, and
    // a larger count is cut to 1000.
    if (count > 1000) count = 1000;
    if (count == 0 && buffer) count = static_cast<int>(qstrnlen(buffer, 1000));
    if (count < 0 || !buffer) count = 0;
    QByteArray hex = "[";
    QByteArray text;
    bool inRun = false;
    static const char digits[] = "0123456789abcdef";
    // Example: the bytes 41 00 01 42 give "[ 41 00 01 42 ]{A.B}", because a run of unprintable
    // bytes shows as a single dot.
    for (int i = 0; i < count; ++i) {
        const auto b = static_cast<unsigned char>(buffer[i]);
        hex += ' ';
        hex += digits[b >> 4];
        hex += digits[b & 15];
        if (b >= 0x20 && b <= 0x7E) {
            text += static_cast<char>(b);
            inRun = false;
        } else if (!inRun) {
            text += '.';
            inRun = true;
        }
    }
    put(hex + " ]{" + text + "}");
    flush();
}

bool GmnIsPasswordItem(qint64 itemId) {
    return itemId == 106 || itemId == 119 || itemId == 162;
}

namespace {

void writeTableState(int level, Dataset& t) {
    put(prefix(level) + "Table name:" + ruvo::stringToCp1252(t.tableName()) + " state:" +
        QByteArray::number(static_cast<int>(t.state())) + " active:" + (t.active() ? "1" : "0") +
        " records:" + QByteArray::number(t.active() ? t.totalRecordCount() : 0) +
        " after filter:" + QByteArray::number(t.active() ? t.recordCount() : 0) + kNewLine);
    if (t.filtered()) {
        QByteArray line =
            "           " + QByteArray::number(t.filters().size()) + " filters. Names -";
        int n = 0;
        for (const Filter& f : t.filters())
            line += ' ' + QByteArray::number(n++) + ':' + ruvo::stringToCp1252(f.text);
        put(line + kNewLine);
    }
    QByteArray line = "           " + QByteArray::number(t.fieldCount()) + " fields. Names -";
    for (int i = 0; i < t.fieldCount(); ++i)
        line += ' ' + QByteArray::number(i) + ':' + ruvo::stringToCp1252(t.fieldDef(i).name);
    put(line + kNewLine);
}

void writeRecord(Dataset& t) {
    QByteArray line = "           ";
    // A Control List record of a password item shows its value masked.
    bool password = false;
    // Without an ITEM_ID field no value is masked.
    if (Field* item = t.findField(QStringLiteral("ITEM_ID")))
        password = GmnIsPasswordItem(item->asInteger());
    for (int i = 0; i < t.fieldCount(); ++i) {
        QByteArray value = t.field(i).asString();
        // An empty value stays empty, so the log still shows whether a password is set.
        if (password && t.fieldDef(i).name == QLatin1String("VALUE") && !value.isEmpty())
            value = kLogMaskedValue;
        line += QByteArray::number(i) + ':' + value + ' ';
    }
    put(line + kNewLine);
}

}  // namespace

void GmnLogTableRecord(int level, Dataset& table) {
    if (!wants(level)) return;
    writeTableState(level, table);
    if (table.active() && !table.isEmpty()) writeRecord(table);
    flush();
}

void GmnLogTableRecords(int level, Dataset& table) {
    if (!wants(level)) return;
    writeTableState(level, table);
    if (table.active() && !table.isEmpty()) {
        // Walk the view rows directly so that the cursor, the state and the events
        // of the table stay as they are.
        QByteArray line;
        // fieldIndex gives -1 for a missing field. itemField < 0 then turns masking off, and a
        // valueField of -1 matches no column.
        const int itemField = table.fieldIndex(QStringLiteral("ITEM_ID"));
        const int valueField = table.fieldIndex(QStringLiteral("VALUE"));
        // recordCount is the count after filtering, so only the rows the filter lets through are
        // written.
        for (int r = 0; r < table.recordCount(); ++r) {
            line = "           ";
            const bool password =
                itemField >= 0 && GmnIsPasswordItem(table.rowValue(r, itemField).toInt());
            for (int i = 0; i < table.fieldCount(); ++i) {
                QByteArray value = table.rowValue(r, i).toBytes();
                if (password && i == valueField && !value.isEmpty()) value = kLogMaskedValue;
                line += QByteArray::number(i) + ':' + value + ' ';
            }
            put(line + kNewLine);
        }
    }
    flush();
}
