/*
 * ReferenceIni keeps the whole file in d and answers every read and edit by scanning it. A section
 * starts at any '[' not preceded by a backslash, and its body runs from the byte after the
 * header's CR to the next such '[' or the end of the file. Keys are looked up line by line inside
 * that range. Names and values are written through esc and read back through unescape, so a
 * bracket inside them never starts a section. Edits splice d in place with CR LF line ends, and
 * append first finishes an unterminated last line.
 */
#pragma once
// A literal model of the INI file's editing rules: every call scans the bytes from the
// start, exactly as the rules are written, with no index. The engine keeps indexes across
// edits; the tests run both side by side and require the same bytes and the same answers.

#include <QByteArray>
#include <QList>

class ReferenceIni {
  public:
    // A file whose lines all end in LF alone is taken as ending them in CR LF.
    explicit ReferenceIni(QByteArray bytes) : d(std::move(bytes)) {
        // The conversion happens only when the file holds no CR at all, so "a\nb" becomes
        // "a\r\nb", while a file with even one CR keeps its LF-only lines as they are.
        if (d.contains('\n') && !d.contains('\r')) d.replace("\n", "\r\n");
    }
    QByteArray d;

    QByteArray ReadString(const QByteArray& section, const QByteArray& key,
                          const QByteArray& def) const {
        qsizetype body, hdr;
        if (!findSection(section, body, hdr)) return def;
        Line l;
        if (!findKeyInSection(key, body, l)) return def;
        // The line is taken from its first byte above space up to its CR and unescaped, and the
        // value is everything after the first '=' with trailing spaces kept: "  ab=c d " reads as
        // "c d ".
        const QByteArray trimmed = unescape(d.mid(l.sig, l.end - l.sig));
        return trimmed.mid(trimmed.indexOf('=') + 1);
    }

    QList<QByteArray> ReadSections() const {
        QList<QByteArray> out;
        qsizetype pos = 0;
        for (;;) {
            const qsizetype h = findNextSection(pos);
            if (h < 0) return out;
            qsizetype next;
            out.append(headerName(h, next));
            pos = next;
        }
    }

    QList<QByteArray> ReadSection(const QByteArray& section, bool values) const {
        QList<QByteArray> out;
        qsizetype body, hdr;
        if (!findSection(section, body, hdr)) return out;
        const qsizetype end = sectionEnd(body);
        // The loop stops at end - 1 because each Line's next is the LF after its CR. For
        // "[S]\r\nab=1\r\n[T]" the body's last next is the LF at index 10, just before "[T]" at
        // 11. Blank lines in the body are still listed, as empty entries.
        for (qsizetype pos = body; pos < end - 1;) {
            const Line l = readLine(pos);
            const QByteArray trimmed = unescape(d.mid(l.sig, l.end - l.sig));
            out.append(values ? trimmed : keyOf(trimmed));
            pos = l.next;
        }
        return out;
    }

    void WriteString(const QByteArray& section, const QByteArray& key, const QByteArray& value) {
        const QByteArray line = esc(key) + '=' + esc(value);
        qsizetype body, hdr;
        if (!findSection(section, body, hdr)) {
            append('[' + esc(section) + "]\r\n" + line + "\r\n");
            return;
        }
        Line l;
        if (!findKeyInSection(key, body, l)) {
            // A new key goes last in its section: it is inserted before the next header, or
            // appended when the section runs to the end of the file.
            const qsizetype end = sectionEnd(body);
            if (end == d.size())
                append(line + "\r\n");
            else
                d.insert(end, line + "\r\n");
            return;
        }
        if (d.mid(l.sig, l.end - l.sig) == line) return;
        // Only the text from the first significant byte is replaced, so the old line's leading
        // blanks stay: "  k=a\r\n" becomes "  k=b\r\n".
        const qsizetype at = deleteLine(l.sig + 1);
        d.insert(at, line + "\r\n");
    }

    void DeleteKey(const QByteArray& section, const QByteArray& key) {
        qsizetype body, hdr;
        if (!findSection(section, body, hdr)) return;
        Line l;
        if (findKeyInSection(key, body, l)) deleteLine(l.sig + 1);
    }

    void EraseSection(const QByteArray& section) {
        qsizetype body, hdr;
        if (!findSection(section, body, hdr)) return;
        // The header and body go together, up to the next header; a later section with the same
        // name stays.
        d.remove(hdr, sectionEnd(body) - hdr);
    }

  private:
    struct Line {
        qsizetype sig = 0, end = 0, next = 0;
    };

    static QByteArray esc(const QByteArray& s) {
        QByteArray o;
        for (char c : s) {
            if (c == '[' || c == ']') o += '\\';
            o += c;
        }
        return o;
    }
    static QByteArray unescape(const QByteArray& s) {
        QByteArray o = s;
        o.replace("\\[", "[");
        o.replace("\\]", "]");
        return o;
    }
    // A key must be at least two bytes long: "ab=1" gives "ab", while "a=1" or a line with no '='
    // gives an empty key, which findKeyInSection never matches.
    static QByteArray keyOf(const QByteArray& trimmed) {
        const qsizetype eq = trimmed.indexOf('=');
        return eq >= 2 ? trimmed.left(eq) : QByteArray();
    }

    qsizetype findNextSection(qsizetype pos) const {
        for (qsizetype i = pos; i < d.size(); ++i) {
            // A '[' at offset 0 counts as unescaped. Elsewhere, a '[' anywhere on a line, not only
            // at its start, opens a section unless a backslash comes before it.
            const char before = i == 0 ? ' ' : d.at(i - 1);
            if (d.at(i) == '[' && before != '\\') return i;
        }
        return -1;
    }
    qsizetype sectionEnd(qsizetype body) const {
        const qsizetype h = findNextSection(body);
        return h < 0 ? d.size() : h;
    }
    Line readLine(qsizetype pos) const {
        Line l;
        const qsizetype cr = d.indexOf('\r', pos);
        l.end = cr < 0 ? d.size() : cr;
        l.next = cr < 0 ? d.size() : cr + 1;
        l.sig = pos;
        while (l.sig < l.end && static_cast<unsigned char>(d.at(l.sig)) <= 32) ++l.sig;
        return l;
    }
    QByteArray headerName(qsizetype h, qsizetype& next) const {
        const Line l = readLine(h);
        next = l.next;
        const QByteArray line = unescape(d.mid(h, l.end - h));
        return line.size() >= 2 ? line.mid(1, line.size() - 2) : QByteArray();
    }
    bool findSection(const QByteArray& name, qsizetype& body, qsizetype& hdr) const {
        qsizetype pos = 0;
        for (;;) {
            const qsizetype h = findNextSection(pos);
            if (h < 0) return false;
            qsizetype next;
            if (headerName(h, next) == name) {
                body = next;
                hdr = h;
                return true;
            }
            pos = next;
        }
    }
    bool findKeyInSection(const QByteArray& key, qsizetype body, Line& found) const {
        const qsizetype end = sectionEnd(body);
        for (qsizetype pos = body; pos < end - 1;) {
            const Line l = readLine(pos);
            const QByteArray k = keyOf(unescape(d.mid(l.sig, l.end - l.sig)));
            if (!k.isEmpty() && k == key) {
                found = l;
                return true;
            }
            pos = l.next;
        }
        return false;
    }
    // The position is one past the line's first significant byte; the cut starts one
    // before it and takes the line with its CR and a following LF. Returns the cut.
    qsizetype deleteLine(qsizetype position) {
        const qsizetype cut = position - 1;
        const qsizetype cr = d.indexOf('\r', cut);
        qsizetype tail = cr < 0 ? d.size() : cr + 1;
        if (tail < d.size() && d.at(tail) == '\n') ++tail;
        d.remove(cut, tail - cut);
        return cut;
    }
    void append(const QByteArray& text) {
        // A lone trailing CR gets only its LF, so "a=b\r" becomes "a=b\r\n" before the text is
        // added; an empty file gets nothing first.
        if (!d.isEmpty() && !d.endsWith("\r\n")) d += d.endsWith('\r') ? "\n" : "\r\n";
        d += text;
    }
};
