#include "profile/ini_profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "profile/atomic_file.h"
#include "profile/errors.h"
#include "profile/profile_strings.h"
#include "profile/trace_log.h"

namespace {

const QByteArray kCrLf = QByteArrayLiteral("\r\n");

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
int hexValue(char c) {
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Opening and writing back

TProfile::TProfile(const QString& fileName, RuvoFileAccess access)
    : fileName_(fileName), access_(access) {
    const QByteArray native = QFile::encodeName(fileName);
    struct stat st;
    if (::stat(native.constData(), &st) != 0) {
        const int error = errno;
        if (error != ENOENT)
            throw EFOpenError(ruvo::str::kCannotOpenFile.arg(
                fileName, QString::fromLocal8Bit(std::strerror(error))));
        // A new file is created empty at once, so that it exists from now on.
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              access == RuvoFileAccess::OwnerOnly ? 0600 : 0666);
        if (fd >= 0) {
            ::close(fd);
        } else if (errno != EEXIST) {
            throw EFCreateError(ruvo::str::kCannotCreateFile.arg(
                fileName, QString::fromLocal8Bit(std::strerror(errno))));
        }
    }
    if (::stat(native.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        throw EFOpenError(ruvo::str::kCannotOpenFile.arg(
            fileName, QString::fromLocal8Bit(std::strerror(EISDIR))));
    readOnly_ = RuvoFileIsReadOnly(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(ruvo::str::kCannotOpenFile.arg(fileName, file.errorString()));
    data_ = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError(ruvo::str::kCannotOpenFile.arg(fileName, file.errorString()));
    // A file whose lines end in LF alone (written on another system) is read as if they
    // ended in CR LF; it is written back with CR LF only when it is changed.
    if (data_.contains('\n') && !data_.contains('\r')) data_.replace("\n", "\r\n");
}

TProfile::~TProfile() {
    if (!modified_) return;
    try {
        UpdateFile();
    } catch (const RuvoException& e) {
        GmnLog(kLogError, QStringLiteral("INI file not written: ") + e.message());
    }
}

void TProfile::UpdateFile() {
    if (!modified_) return;
    RuvoWriteFileAtomically(fileName_, data_, access_);
    modified_ = false;
}

void TProfile::checkWritable() const {
    if (readOnly_) throw EWriteError(ruvo::str::kStreamWriteError);
}

// ---------------------------------------------------------------------------------------
// Escapes

QByteArray TProfile::EscapeBrackets(const QByteArray& text) {
    if (!text.contains('[') && !text.contains(']')) return text;
    QByteArray out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '[' || c == ']') out.append('\\');
        out.append(c);
    }
    return out;
}

QByteArray TProfile::UnescapeBrackets(const char* begin, const char* end) {
    // Most lines hold no backslash at all: they are copied in one piece, and otherwise the
    // runs between backslashes are.
    const char* bs =
        static_cast<const char*>(std::memchr(begin, '\\', static_cast<size_t>(end - begin)));
    if (!bs) return QByteArray(begin, end - begin);
    QByteArray out(end - begin, Qt::Uninitialized);
    char* w = out.data();
    const char* p = begin;
    while (bs) {
        std::memcpy(w, p, static_cast<size_t>(bs - p));
        w += bs - p;
        p = bs;
        if (p + 1 < end && (p[1] == '[' || p[1] == ']')) ++p;
        *w++ = *p++;
        bs = p < end ? static_cast<const char*>(std::memchr(p, '\\', static_cast<size_t>(end - p)))
                     : nullptr;
    }
    std::memcpy(w, p, static_cast<size_t>(end - p));
    w += end - p;
    out.truncate(w - out.constData());
    return out;
}

// ---------------------------------------------------------------------------------------
// The header index

bool TProfile::isHeaderAt(qsizetype pos) const {
    return data_.at(pos) == '[' && (pos == 0 || data_.at(pos - 1) != '\\');
}

TProfile::Header TProfile::makeHeader(qsizetype pos) const {
    Header h;
    h.pos = pos;
    const qsizetype cr = data_.indexOf('\r', pos);
    h.lineEnd = cr < 0 ? data_.size() : cr;
    h.body = cr < 0 ? data_.size() : cr + 1;
    const QByteArray line =
        UnescapeBrackets(data_.constData() + pos, data_.constData() + h.lineEnd);
    if (line.size() >= 2) h.name = line.mid(1, line.size() - 2);
    return h;
}

void TProfile::ensureIndex() const {
    if (indexed_) return;
    headers_.clear();
    lastFound_ = -1;
    const char* base = data_.constData();
    const qsizetype size = data_.size();
    for (qsizetype p = 0; p < size;) {
        const void* hit = std::memchr(base + p, '[', static_cast<size_t>(size - p));
        if (!hit) break;
        p = static_cast<const char*>(hit) - base;
        if (isHeaderAt(p)) headers_.push_back(makeHeader(p));
        ++p;
    }
    indexed_ = true;
}

qsizetype TProfile::nextHeaderIndex(qsizetype from) const {
    auto it = std::lower_bound(headers_.begin(), headers_.end(), from,
                               [](const Header& h, qsizetype pos) { return h.pos < pos; });
    return it - headers_.begin();
}

// Each header in turn from the start; a header that does not match hands the search on to
// the line after its own, so a second header on the same line is never a candidate.
int TProfile::findSection(const QByteArray& name) const {
    ensureIndex();
    if (lastFound_ >= 0 && lastFound_ < static_cast<qsizetype>(headers_.size()) &&
        headers_[static_cast<size_t>(lastFound_)].name == name)
        return static_cast<int>(lastFound_);
    qsizetype i = 0;
    while (i < static_cast<qsizetype>(headers_.size())) {
        if (headers_[static_cast<size_t>(i)].name == name) {
            lastFound_ = i;
            return static_cast<int>(i);
        }
        i = nextHeaderIndex(headers_[static_cast<size_t>(i)].body);
    }
    return -1;
}

qsizetype TProfile::sectionEnd(int header) const {
    const qsizetype j = nextHeaderIndex(headers_[static_cast<size_t>(header)].body);
    return j < static_cast<qsizetype>(headers_.size()) ? headers_[static_cast<size_t>(j)].pos
                                                       : data_.size();
}

// ---------------------------------------------------------------------------------------
// Lines and keys

QByteArray TProfile::lineKey(qsizetype start, qsizetype end) const {
    const char* base = data_.constData();
    qsizetype sig = start;
    while (sig < end && static_cast<unsigned char>(base[sig]) <= 32) ++sig;
    const void* eq = std::memchr(base + sig, '=', static_cast<size_t>(end - sig));
    if (!eq) return {};
    const char* keyEnd = static_cast<const char*>(eq);
    QByteArray key = std::memchr(base + sig, '\\', static_cast<size_t>(keyEnd - (base + sig)))
                         ? UnescapeBrackets(base + sig, keyEnd)
                         : QByteArray(base + sig, keyEnd - (base + sig));
    if (key.size() < 2) return {};
    return key;
}

TProfile::LineRef TProfile::lineAt(qsizetype start) const {
    LineRef r;
    r.start = start;
    const qsizetype size = data_.size();
    const qsizetype cr = data_.indexOf('\r', start);
    r.end = cr < 0 ? size : cr;
    r.sig = start;
    while (r.sig < r.end && static_cast<unsigned char>(data_.at(r.sig)) <= 32) ++r.sig;
    if (r.end >= size)
        r.endWithBreak = size;
    else if (r.end + 1 < size && data_.at(r.end + 1) == '\n')
        r.endWithBreak = r.end + 2;
    else
        r.endWithBreak = r.end + 1;
    return r;
}

// The lines of a section: from its body, one after the other while the position is before
// the byte that precedes the next header's "[" (or the end of the file).
template <typename Visit>
void TProfile::forEachSectionLine(int header, Visit visit) const {
    const qsizetype end = sectionEnd(header);
    const qsizetype size = data_.size();
    qsizetype pos = headers_[static_cast<size_t>(header)].body;
    while (pos < end - 1) {
        const qsizetype cr = data_.indexOf('\r', pos);
        const qsizetype lineEnd = cr < 0 ? size : cr;
        visit(pos, lineEnd);
        pos = lineEnd < size ? lineEnd + 1 : size;
    }
}

bool TProfile::findKeyLine(int header, const QByteArray& key, LineRef& ref) const {
    Header& h = headers_[static_cast<size_t>(header)];
    KeyIndex& index = h.keys;
    if (!index.valid) {
        index = KeyIndex{};
        index.valid = true;
    }
    if (auto it = index.lines.constFind(key); it != index.lines.constEnd()) {
        ref = lineAt(h.body + *it);
        return true;
    }
    // Go on scanning where the last lookup in this section stopped.
    const qsizetype end = sectionEnd(header);
    const qsizetype size = data_.size();
    qsizetype pos = h.body + index.scanned;
    while (pos < end - 1) {
        const qsizetype start = pos;
        const qsizetype cr = data_.indexOf('\r', pos);
        const qsizetype lineEnd = cr < 0 ? size : cr;
        pos = lineEnd < size ? lineEnd + 1 : size;
        const QByteArray lk = lineKey(start, lineEnd);
        // A last line without a CR may still change at its end, so it is not recorded and
        // is scanned again next time.
        if (lineEnd < size) {
            index.scanned = pos - h.body;
            if (!lk.isEmpty() && !index.lines.contains(lk)) index.lines.insert(lk, start - h.body);
        }
        if (!lk.isEmpty() && lk == key) {
            ref = lineAt(start);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Reading

void TProfile::ReadSections(QList<QByteArray>& strings) const {
    ensureIndex();
    qsizetype i = 0;
    while (i < static_cast<qsizetype>(headers_.size())) {
        strings.append(headers_[static_cast<size_t>(i)].name);
        i = nextHeaderIndex(headers_[static_cast<size_t>(i)].body);
    }
}

void TProfile::ReadSection(const QByteArray& section, QList<QByteArray>& strings) const {
    const int h = findSection(section);
    if (h < 0) return;
    forEachSectionLine(
        h, [&](qsizetype start, qsizetype end) { strings.append(lineKey(start, end)); });
}

// The lines of a section trimmed on the left, as the byte range each holds.
template <typename Visit>
void TProfile::forEachSectionValue(const QByteArray& section, Visit visit) const {
    const int h = findSection(section);
    if (h < 0) return;
    forEachSectionLine(h, [&](qsizetype start, qsizetype end) {
        const char* base = data_.constData();
        qsizetype sig = start;
        while (sig < end && static_cast<unsigned char>(base[sig]) <= 32) ++sig;
        visit(base + sig, base + end);
    });
}

void TProfile::ReadSectionValues(const QByteArray& section, QList<QByteArray>& strings) const {
    forEachSectionValue(section, [&](const char* begin, const char* end) {
        strings.append(UnescapeBrackets(begin, end));
    });
}

namespace {

// True when a backslash in the text escapes a bracket (a text without one reads as it is).
bool holdsBracketEscape(const char* p, const char* end) {
    while (p < end) {
        p = static_cast<const char*>(std::memchr(p, '\\', static_cast<size_t>(end - p)));
        if (!p || p + 1 >= end) return false;
        if (p[1] == '[' || p[1] == ']') return true;
        ++p;  // a backslash before a backslash leaves that one to escape what follows
    }
    return false;
}

}  // namespace

void TProfile::ReadSectionValueViews(const QByteArray& section, std::vector<QByteArrayView>& lines,
                                     std::vector<QByteArray>& unescaped) const {
    forEachSectionValue(section, [&](const char* begin, const char* end) {
        if (holdsBracketEscape(begin, end)) {
            unescaped.push_back(UnescapeBrackets(begin, end));
            lines.emplace_back(unescaped.back());
        } else {
            lines.emplace_back(begin, end - begin);
        }
    });
}

std::optional<QByteArray> TProfile::FindValue(const QByteArray& section,
                                              const QByteArray& key) const {
    const int h = findSection(section);
    if (h < 0) return std::nullopt;
    LineRef r;
    if (!findKeyLine(h, key, r)) return std::nullopt;
    const qsizetype eq = data_.indexOf('=', r.sig);
    return UnescapeBrackets(data_.constData() + eq + 1, data_.constData() + r.end);
}

QByteArray TProfile::ReadString(const QByteArray& section, const QByteArray& key,
                                const QByteArray& def) const {
    std::optional<QByteArray> value = FindValue(section, key);
    return value ? *value : def;
}

// ---------------------------------------------------------------------------------------
// Writing

// A file that does not end with a line break gets one before anything is appended, so the
// appended line never joins the last one.
QByteArray TProfile::lineBreakForAppend() const {
    if (data_.isEmpty() || data_.endsWith(kCrLf)) return {};
    if (data_.endsWith('\r')) return QByteArrayLiteral("\n");
    return kCrLf;
}

void TProfile::insertAt(qsizetype pos, const QByteArray& text) {
    if (pos >= data_.size())
        edit(data_.size(), data_.size(), lineBreakForAppend() + text);
    else
        edit(pos, pos, text);
}

void TProfile::WriteString(const QByteArray& section, const QByteArray& key,
                           const QByteArray& value) {
    const QByteArray line = EscapeBrackets(key) + '=' + EscapeBrackets(value);
    const int h = findSection(section);
    if (h < 0) {
        insertAt(data_.size(), '[' + EscapeBrackets(section) + ']' + kCrLf + line + kCrLf);
        return;
    }
    LineRef r;
    if (!findKeyLine(h, key, r)) {
        insertAt(sectionEnd(h), line + kCrLf);
        return;
    }
    if (r.end - r.sig == line.size() &&
        std::memcmp(data_.constData() + r.sig, line.constData(), line.size()) == 0)
        return;
    // The new line takes the old one's place after its indentation.
    edit(r.sig, r.endWithBreak, line + kCrLf, r.start);
}

void TProfile::SetBytes(const QByteArray& bytes) {
    checkWritable();
    data_ = bytes;
    modified_ = true;
    indexed_ = false;
    headers_.clear();
    lastFound_ = -1;
}

void TProfile::DeleteKey(const QByteArray& section, const QByteArray& key) {
    const int h = findSection(section);
    if (h < 0) return;
    LineRef r;
    if (!findKeyLine(h, key, r)) return;
    edit(r.sig, r.endWithBreak, {});
}

void TProfile::EraseSection(const QByteArray& section) {
    const int h = findSection(section);
    if (h < 0) return;
    edit(headers_[static_cast<size_t>(h)].pos, sectionEnd(h), {});
}

QByteArray TProfile::CopyWithoutSection(const QByteArray& name) const {
    const int h = findSection(name);
    if (h < 0) return data_;
    return data_.left(headers_[static_cast<size_t>(h)].pos) + data_.mid(sectionEnd(h));
}

namespace {

// True when one of the eight bytes of the word is the byte.
bool holdsByte(quint64 word, unsigned char byte) {
    const quint64 v = word ^ (0x0101010101010101ull * byte);
    return ((v - 0x0101010101010101ull) & ~v & 0x8080808080808080ull) != 0;
}

}  // namespace

void TProfile::RemoveLineBreaks(QByteArray& bytes) {
    bytes = LineBreaksRemoved(bytes);
}

QByteArray TProfile::LineBreaksRemoved(const QByteArray& bytes) {
    constexpr qsizetype kBlock = 1024;
    const qsizetype size = bytes.size();
    QByteArray out(size, Qt::Uninitialized);
    const char* s = bytes.constData();
    char* d = out.data();
    for (qsizetype start = 0; start < size; start += kBlock) {
        const qsizetype stop = std::min(start + kBlock, size);
        qsizetype w = start;
        qsizetype r = start;
        // Eight bytes at a time, moved in one piece when they hold no line-break byte.
        for (; r + 8 <= stop; r += 8) {
            quint64 word;
            std::memcpy(&word, s + r, 8);
            if (!holdsByte(word, '\r') && !holdsByte(word, '\n')) {
                std::memcpy(d + w, &word, 8);
                w += 8;
                continue;
            }
            for (qsizetype k = r; k < r + 8; ++k)
                if (s[k] != '\r' && s[k] != '\n') d[w++] = s[k];
        }
        for (; r < stop; ++r)
            if (s[r] != '\r' && s[r] != '\n') d[w++] = s[r];
        // The rest of the block keeps its own bytes.
        std::memcpy(d + w, s + w, static_cast<size_t>(stop - w));
    }
    return out;
}

// Replaces [a, b) and keeps the header index and the key indexes true to the new bytes:
// headers before the edit stay (their names are read again when their line reaches into
// it), headers inside it go, new ones in the inserted text join, headers after it move;
// a key index stays valid while the part of its section it has scanned lies before the
// edit, or moves along when the edit replaced one whole key line inside that part.
void TProfile::edit(qsizetype a, qsizetype b, const QByteArray& text, qsizetype replacedLine) {
    checkWritable();
    const qsizetype n = text.size();
    const qsizetype delta = n - (b - a);
    // A replaced line always ends with CR LF, so the line after it starts on that LF. When
    // the old line ended with a bare CR, that next line started right after the CR: it
    // moves by one byte less than the lines behind it.
    const qsizetype oldNext = b > a && data_.at(b - 1) == '\n' ? b - 1 : b;
    const qsizetype nextShift = a + n - 1 - oldNext;
    auto moved = [&](qsizetype oldPos) {
        return oldPos == oldNext ? oldPos + nextShift : oldPos + delta;
    };
    // Lines appended after a last line break, holding no "[": every header and every
    // key index stays as it is (the index of the last section scans them when asked).
    if (a == b && a == data_.size() && data_.endsWith(kCrLf) && !text.contains('[')) {
        data_.append(text);
        modified_ = true;
        return;
    }
    data_.replace(a, b - a, text);
    modified_ = true;
    lastFound_ = -1;
    if (!indexed_) return;

    const bool oneLine = replacedLine >= 0 && text.indexOf('\r') == n - 2;
    std::vector<Header> out;
    out.reserve(headers_.size() + 2);
    size_t i = 0;
    for (; i < headers_.size() && headers_[i].pos < a; ++i) {
        Header& h = headers_[i];
        if (h.lineEnd >= a) {
            out.push_back(makeHeader(h.pos));
            continue;
        }
        KeyIndex& k = h.keys;
        if (k.valid && h.body + k.scanned > a) {
            if (oneLine && replacedLine >= h.body && replacedLine < h.body + k.scanned) {
                const qsizetype rel = replacedLine - h.body;
                for (auto it = k.lines.begin(); it != k.lines.end(); ++it)
                    if (*it > rel) *it = moved(h.body + *it) - h.body;
                k.scanned = moved(h.body + k.scanned) - h.body;
            } else {
                k = KeyIndex{};
            }
        }
        out.push_back(std::move(h));
    }
    while (i < headers_.size() && headers_[i].pos < b) ++i;
    const char* base = data_.constData();
    for (qsizetype p = a; p < a + n; ++p) {
        const void* hit = std::memchr(base + p, '[', static_cast<size_t>(a + n - p));
        if (!hit) break;
        p = static_cast<const char*>(hit) - base;
        if (isHeaderAt(p)) out.push_back(makeHeader(p));
    }
    // The byte after the edit has a new predecessor: it may have become a header or
    // stopped being one.
    const qsizetype after = a + n;
    const bool wasHeader = i < headers_.size() && headers_[i].pos == b;
    if (after < data_.size() && isHeaderAt(after)) {
        if (wasHeader) {
            Header h = std::move(headers_[i]);
            h.pos += delta;
            h.lineEnd += delta;
            h.body += delta;
            out.push_back(std::move(h));
        } else {
            out.push_back(makeHeader(after));
        }
    }
    if (wasHeader) ++i;
    for (; i < headers_.size(); ++i) {
        Header& h = headers_[i];
        h.pos += delta;
        h.lineEnd += delta;
        h.body += delta;
        out.push_back(std::move(h));
    }
    headers_.swap(out);
}

bool TProfile::IndexMatchesBytes() const {
    if (!indexed_) return true;
    std::vector<Header> fresh;
    for (qsizetype p = 0; p < data_.size(); ++p)
        if (isHeaderAt(p)) fresh.push_back(makeHeader(p));
    if (fresh.size() != headers_.size()) return false;
    for (size_t i = 0; i < fresh.size(); ++i) {
        const Header& f = fresh[i];
        const Header& h = headers_[i];
        if (f.pos != h.pos || f.lineEnd != h.lineEnd || f.body != h.body || f.name != h.name)
            return false;
        if (!h.keys.valid) continue;
        // The keys of the lines scanned so far, each at its first line.
        QHash<QByteArray, qsizetype> lines;
        const qsizetype end = sectionEnd(static_cast<int>(i));
        qsizetype pos = h.body;
        while (pos < end - 1 && pos < h.body + h.keys.scanned) {
            const qsizetype cr = data_.indexOf('\r', pos);
            const qsizetype lineEnd = cr < 0 ? data_.size() : cr;
            const QByteArray key = lineKey(pos, lineEnd);
            if (!key.isEmpty() && !lines.contains(key)) lines.insert(key, pos - h.body);
            pos = lineEnd < data_.size() ? lineEnd + 1 : data_.size();
        }
        if (lines != h.keys.lines) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Typed values

bool TProfile::ParseInteger(const QByteArray& text, qint32& value) {
    const char* p = text.constData();
    const char* e = p + text.size();
    while (p < e && *p == ' ') ++p;
    bool negative = false;
    if (p < e && (*p == '+' || *p == '-')) negative = *p++ == '-';
    if (p < e && *p == '$') {
        ++p;
        if (p == e) return false;
        quint64 v = 0;
        for (; p < e; ++p) {
            if (!isHexDigit(*p)) return false;
            v = v * 16 + static_cast<quint64>(hexValue(*p));
            if (v > 0xFFFFFFFFull) return false;
        }
        const auto u = static_cast<quint32>(v);
        value = static_cast<qint32>(negative ? 0u - u : u);
        return true;
    }
    if (p == e) return false;
    qint64 v = 0;
    for (; p < e; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + (*p - '0');
        if (v > 2147483648LL) return false;
    }
    if (negative) v = -v;
    if (v > 2147483647LL) return false;
    value = static_cast<qint32>(v);
    return true;
}

bool TProfile::ParseFloat(const QByteArray& text, double& value) {
    const char* p = text.constData();
    const char* e = p + text.size();
    while (p < e && *p == ' ') ++p;
    while (e > p && e[-1] == ' ') --e;
    const char* start = p;
    if (p < e && (*p == '+' || *p == '-')) ++p;
    const char* digits = p;
    while (p < e && *p >= '0' && *p <= '9') ++p;
    qsizetype count = p - digits;
    if (p < e && *p == '.') {
        ++p;
        const char* frac = p;
        while (p < e && *p >= '0' && *p <= '9') ++p;
        count += p - frac;
    }
    if (count == 0) return false;
    if (p < e && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < e && (*p == '+' || *p == '-')) ++p;
        const char* exp = p;
        while (p < e && *p >= '0' && *p <= '9') ++p;
        if (p == exp) return false;
    }
    if (p != e) return false;
    // from_chars takes no "+" sign.
    if (*start == '+') ++start;
    double v = 0;
    auto [end, ec] = std::from_chars(start, e, v, std::chars_format::general);
    if (ec != std::errc() || end != e) return false;
    value = v;
    return true;
}

QByteArray TProfile::FloatText(double value) {
    if (std::isnan(value)) return QByteArrayLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QByteArrayLiteral("INF") : QByteArrayLiteral("-INF");
    if (value == 0) return QByteArrayLiteral("0");
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const QByteArray sci(buf, res.ptr - buf);  // [-]d.ddddddddddddddde[+-]xx
    const qsizetype ePos = sci.indexOf('e');
    const bool negative = sci.startsWith('-');
    QByteArray digits = sci.mid(negative ? 1 : 0, ePos - (negative ? 1 : 0));
    digits.remove(1, 1);  // the point
    while (digits.size() > 1 && digits.endsWith('0')) digits.chop(1);
    const int exponent = sci.mid(ePos + 1).toInt();

    QByteArray out = negative ? QByteArrayLiteral("-") : QByteArray();
    if (exponent >= -4 && exponent < 15) {
        if (exponent < 0) {
            out += "0." + QByteArray(-exponent - 1, '0') + digits;
        } else if (digits.size() <= exponent + 1) {
            out += digits + QByteArray(exponent + 1 - digits.size(), '0');
        } else {
            out += digits.left(exponent + 1) + '.' + digits.mid(exponent + 1);
        }
    } else {
        out += digits.left(1);
        if (digits.size() > 1) out += '.' + digits.mid(1);
        out += 'E' + QByteArray::number(exponent);
    }
    return out;
}

qint32 TProfile::ReadInteger(const QByteArray& section, const QByteArray& key, qint32 def) const {
    const QByteArray text = ReadString(section, key, QByteArray());
    qint32 value = def;
    if (text.size() > 2 && text.at(0) == '0' && (text.at(1) == 'x' || text.at(1) == 'X'))
        return ParseInteger('$' + text.mid(2), value) ? value : def;
    return ParseInteger(text, value) ? value : def;
}

bool TProfile::ReadBool(const QByteArray& section, const QByteArray& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TProfile::ReadFloat(const QByteArray& section, const QByteArray& key, double def) const {
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, def, std::chars_format::fixed, 2);
    const QByteArray defText =
        res.ec == std::errc() ? QByteArray(buf, res.ptr - buf) : FloatText(def);
    double value = def;
    return ParseFloat(ReadString(section, key, defText), value) ? value : def;
}

void TProfile::WriteInteger(const QByteArray& section, const QByteArray& key, qint32 value) {
    WriteString(section, key, QByteArray::number(value));
}

void TProfile::WriteBool(const QByteArray& section, const QByteArray& key, bool value) {
    WriteString(section, key, value ? QByteArrayLiteral("1") : QByteArrayLiteral("0"));
}

void TProfile::WriteFloat(const QByteArray& section, const QByteArray& key, double value) {
    WriteString(section, key, FloatText(value));
}

// ---------------------------------------------------------------------------------------
// Building a whole file

namespace {

// Appends the text with "[" and "]" escaped, as TProfile::EscapeBrackets writes them.
void appendEscaped(std::string& out, QByteArrayView text) {
    const char* p = text.data();
    const auto n = static_cast<size_t>(text.size());
    if (n == 0) return;
    if (!std::memchr(p, '[', n) && !std::memchr(p, ']', n)) {
        out.append(p, n);
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        if (p[i] == '[' || p[i] == ']') out += '\\';
        out += p[i];
    }
}

size_t hashOf(const std::string& key) {
    size_t h = 1469598103934665603ull;
    for (const char c : key) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

}  // namespace

void TIniTextBuilder::WriteString(QByteArrayView section, QByteArrayView key,
                                  QByteArrayView value) {
    if (!irregular_.empty()) {
        irregular_.push_back({section.toByteArray(), key.toByteArray(), value.toByteArray()});
        return;
    }
    Section* target =
        last_ < sections_.size() && sections_[last_].name == section ? &sections_[last_] : nullptr;
    bool regular = !key.contains('\r') && !value.contains('\r') && key.size() >= 2 &&
                   !key.contains('=') && static_cast<unsigned char>(key.at(0)) > 32;
    if (regular && !target) {
        const QByteArray name = section.toByteArray();
        if (auto s = byName_.constFind(name); s != byName_.constEnd()) {
            last_ = *s;
            target = &sections_[last_];
        } else if (name.contains('\r')) {
            regular = false;
        } else {
            // A name the file class reads back as another (one ending with a backslash,
            // which escapes the closing bracket) is left to the file class.
            const QByteArray header = '[' + TProfile::EscapeBrackets(name) + ']';
            const QByteArray read =
                TProfile::UnescapeBrackets(header.constData(), header.constData() + header.size());
            if (read.mid(1, read.size() - 2) != name) {
                regular = false;
            } else {
                last_ = sections_.size();
                byName_.insert(name, last_);
                sections_.push_back(Section{name, {}, {}, 0});
                target = &sections_[last_];
            }
        }
    }
    // A CR splits a line; a key the file class would not find again (shorter than two
    // bytes, holding "=", or starting with a blank it trims) is left to the file class.
    if (!regular) {
        irregular_.push_back({section.toByteArray(), key.toByteArray(), value.toByteArray()});
        return;
    }
    addLine(*target, key, value);
}

void TIniTextBuilder::addLine(Section& s, QByteArrayView key, QByteArrayView value) {
    // Two keys are the same exactly when their escaped forms are, and the escaped form of
    // a line's key is its text up to its first "=".
    key_.clear();
    appendEscaped(key_, key);
    const size_t hash = hashOf(key_);
    if (static_cast<size_t>(s.keyCount + 1) * 2 > s.lineTable.size()) {
        std::vector<Slot> grown(std::max<size_t>(64, s.lineTable.size() * 2));
        for (const Slot& old : s.lineTable) {
            if (old.line < 0) continue;
            size_t i = old.hash & (grown.size() - 1);
            while (grown[i].line >= 0) i = (i + 1) & (grown.size() - 1);
            grown[i] = old;
        }
        s.lineTable.swap(grown);
    }
    const size_t mask = s.lineTable.size() - 1;
    size_t i = hash & mask;
    for (; s.lineTable[i].line >= 0; i = (i + 1) & mask) {
        const Slot& slot = s.lineTable[i];
        const size_t at = static_cast<size_t>(slot.line);
        if (slot.hash != hash || s.body.compare(at, key_.size(), key_) != 0 ||
            s.body[at + key_.size()] != '=')
            continue;
        // The key's line changes in place; the lines after it move.
        line_ = key_;
        line_ += '=';
        appendEscaped(line_, value);
        line_ += "\r\n";
        // A regular value holds no CR: the first one after the key ends its line.
        const size_t end = s.body.find('\r', at) + 2;
        if (s.body.compare(at, end - at, line_) == 0) return;
        s.body.replace(at, end - at, line_);
        const qsizetype delta =
            static_cast<qsizetype>(line_.size()) - static_cast<qsizetype>(end - at);
        for (Slot& other : s.lineTable)
            if (other.line > slot.line) other.line += delta;
        return;
    }
    s.lineTable[i] = Slot{hash, static_cast<qsizetype>(s.body.size())};
    ++s.keyCount;
    s.body += key_;
    s.body += '=';
    appendEscaped(s.body, value);
    s.body += "\r\n";
}

void TIniTextBuilder::WriteTo(TProfile& file) const {
    if (!irregular_.empty() || !file.Bytes().isEmpty()) {
        // The regular writes, in the order of their sections and keys with their last
        // values, leave the file as the writes themselves did.
        for (const Section& s : sections_) {
            const char* p = s.body.data();
            const char* end = p + s.body.size();
            while (p < end) {
                const char* eq = static_cast<const char*>(std::memchr(p, '=', end - p));
                const char* cr = static_cast<const char*>(std::memchr(eq, '\r', end - eq));
                file.WriteString(s.name, TProfile::UnescapeBrackets(p, eq),
                                 TProfile::UnescapeBrackets(eq + 1, cr));
                p = cr + 2;
            }
        }
        for (const auto& [section, key, value] : irregular_) file.WriteString(section, key, value);
        return;
    }
    qsizetype total = 0;
    for (const Section& s : sections_)
        total += s.name.size() * 2 + 4 + static_cast<qsizetype>(s.body.size());
    QByteArray text;
    text.reserve(total);
    for (const Section& s : sections_) {
        text += '[';
        text += TProfile::EscapeBrackets(s.name);
        text += ']';
        text += kCrLf;
        text.append(s.body.data(), static_cast<qsizetype>(s.body.size()));
    }
    file.SetBytes(text);
}
