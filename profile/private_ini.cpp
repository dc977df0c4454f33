#include "profile/private_ini.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <cstring>

#include "profile/atomic_file.h"
#include "profile/errors.h"
#include "profile/profile_strings.h"
#include "profile/text_cipher.h"

namespace {

// The signature's names are kept enciphered under the signature key, so that they do not
// stand in the program as plain text: the section (9 characters), the key (4) and the
// digest algorithm (16).
constexpr unsigned char kSignatureKey[24] = {0xF6, 0xBB, 0xAB, 0xB8, 0x7B, 0xBC, 0x15, 0x35,
                                             0x6A, 0x01, 0x4C, 0xF2, 0xB6, 0x47, 0x3B, 0xFC,
                                             0x68, 0x6D, 0x94, 0xB3, 0x1B, 0x15, 0x91, 0xED};
constexpr unsigned char kStoredSection[9] = {0x2D, 0x36, 0xF9, 0x94, 0x9C, 0xC5, 0x43, 0x83, 0x64};
constexpr unsigned char kStoredKey[4] = {0xF4, 0xD2, 0x29, 0x93};
constexpr unsigned char kStoredDigestName[16] = {0x5D, 0xCD, 0x7B, 0xAE, 0xD0, 0x23, 0x60, 0xB7,
                                                 0x40, 0x1E, 0x6B, 0xB5, 0x21, 0x53, 0xF8, 0xDC};

// The digests the signature can be made with, by registered name.
const QByteArray kRipemd256Name = QByteArrayLiteral("RIPEMD256-Digest");

TRuvoCtsCipher signatureCipher() {
    return TRuvoCtsCipher(
        QByteArray(reinterpret_cast<const char*>(kSignatureKey), sizeof kSignatureKey));
}

// Every step keys the cipher afresh, so each starts from the chaining's start value.
QByteArray decipherName(const unsigned char* stored, int n) {
    return signatureCipher().Decipher(QByteArray(reinterpret_cast<const char*>(stored), n));
}

QByteArray digestOf(const QByteArray& data) {
    static const QByteArray name = decipherName(kStoredDigestName, sizeof kStoredDigestName);
    if (name != kRipemd256Name) throw RuvoGeneralError(QStringLiteral("Unknown digest algorithm"));
    return RuvoRipemd256(data);
}

const char kHex[] = "0123456789ABCDEF";

void appendHexEscape(QByteArray& out, unsigned char b) {
    out.append("\\x");
    out.append(kHex[b >> 4]);
    out.append(kHex[b & 15]);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The bytes a value keeps as they are: printable, other than ",", "/" and "\\".
constexpr std::array<bool, 256> kPlainBytes = [] {
    std::array<bool, 256> plain{};
    for (int b = 0x20; b <= 0x7E; ++b)
        plain[static_cast<size_t>(b)] = b != ',' && b != '/' && b != '\\';
    return plain;
}();

bool plainByte(unsigned char b) {
    return kPlainBytes[b];
}

// Writes the escaped bytes at w, which has room for five bytes per byte (a comma and a
// four-byte escape at most), and returns the end of what it wrote.
char* escapeTo(char* w, const char* data, qsizetype n, qsizetype plain, bool blob) {
    std::memcpy(w, data, static_cast<size_t>(plain));
    w += plain;
    auto hexEscape = [&w](unsigned char b) {
        *w++ = '\\';
        *w++ = 'x';
        *w++ = kHex[b >> 4];
        *w++ = kHex[b & 15];
    };
    bool mark = false;
    for (qsizetype i = plain; i < n; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        if (i > 0 && mark) *w++ = ',';
        mark = true;
        if (plainByte(b)) {
            // The run of plain bytes from here goes in one piece.
            qsizetype j = i + 1;
            while (j < n && plainByte(static_cast<unsigned char>(data[j]))) ++j;
            std::memcpy(w, data + i, static_cast<size_t>(j - i));
            w += j - i;
            i = j - 1;
            mark = false;
        } else if (b == ',' || b == '/' || b == '\\') {
            hexEscape(b);
        } else if (b >= 1 && b <= 4 && !blob) {
            *w++ = ',';
            mark = false;
        } else {
            hexEscape(b);
        }
    }
    return w;
}

qsizetype plainPrefix(const char* data, qsizetype n) {
    qsizetype plain = 0;
    while (plain < n && plainByte(static_cast<unsigned char>(data[plain]))) ++plain;
    return plain;
}

QByteArray escape(const QByteArray& value, bool blob) {
    // A value of printable bytes that need no escape is its own text.
    const char* data = value.constData();
    const qsizetype n = value.size();
    const qsizetype plain = plainPrefix(data, n);
    if (plain == n) return value;
    // The text is written into a buffer of the largest size and cut to what it holds.
    QByteArray out(plain + (n - plain) * 5, Qt::Uninitialized);
    char* w = escapeTo(out.data(), data, n, plain, blob);
    out.truncate(w - out.constData());
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------

TPrivateIniFile::TPrivateIniFile(const QString& fileName, RuvoFileAccess access)
    : TProfile(fileName, access) {}

QByteArray TPrivateIniFile::EncipherBytes(const QByteArray& bytes) {
    return signatureCipher().Encipher(bytes);
}

QByteArray TPrivateIniFile::DecipherName(const QByteArray& stored) {
    return signatureCipher().Decipher(stored);
}

// The names are deciphered once; every signing and check asks for them.
QByteArray TPrivateIniFile::SignatureSection() {
    static const QByteArray name = decipherName(kStoredSection, sizeof kStoredSection);
    return name;
}

QByteArray TPrivateIniFile::SignatureKey() {
    static const QByteArray name = decipherName(kStoredKey, sizeof kStoredKey);
    return name;
}

bool TPrivateIniFile::IsProfileFileName(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.compare(QStringLiteral("ruvo"), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QStringLiteral("qvl"), Qt::CaseInsensitive) == 0;
}

// The digest covers the file without its signature section, with the line breaks removed
// block by block; its Base64 text is enciphered and written as hex escapes.
QByteArray TPrivateIniFile::ComputeSignature() const {
    const QByteArray content = LineBreaksRemoved(CopyWithoutSection(SignatureSection()));
    const QByteArray base64 = RuvoBase64Encode(digestOf(content));
    return RuvoBytesToEscapes(EncipherBytes(base64));
}

bool TPrivateIniFile::SignatureIsValid() const {
    const std::optional<QByteArray> stored = FindValue(SignatureSection(), SignatureKey());
    return stored && *stored == ComputeSignature();
}

void TPrivateIniFile::SignIfProfileFile() {
    if (!IsProfileFileName(FileName()) || IsReadOnly() || !QFile::exists(FileName()) ||
        RuvoFileIsReadOnly(FileName()))
        return;
    // Sign what is finally written: appending the signature's section first ends a last
    // line that has no line break, which changes the signed bytes. The signature always
    // has the same length, so writing it again changes nothing else. A file that ends
    // with a line break and has no signature yet keeps its bytes when the section is
    // appended: the first signature is the final one.
    const QByteArray section = SignatureSection();
    const QByteArray key = SignatureKey();
    const bool appendedAsIs =
        !HasSection(section) && (Bytes().isEmpty() || Bytes().endsWith("\r\n"));
    WriteString(section, key, ComputeSignature());
    if (appendedAsIs) return;
    const QByteArray final = ComputeSignature();
    if (FindValue(section, key) != final) WriteString(section, key, final);
}

void TPrivateIniFile::CloseAndFree(std::unique_ptr<TPrivateIniFile>& file, bool sign) {
    if (!file) return;
    std::unique_ptr<TPrivateIniFile> owned = std::move(file);
    if (sign) owned->SignIfProfileFile();
    owned->UpdateFile();
}

std::unique_ptr<TPrivateIniFile> RuvoOpenPrivateIni(const QString& fileName,
                                                    RuvoFileAccess access) {
    return std::make_unique<TPrivateIniFile>(fileName, access);
}

// ---------------------------------------------------------------------------------------

QByteArray RuvoIniReadString(const QByteArray& section, const QByteArray& key,
                             const QByteArray& def, TPrivateIniFile& file) {
    const std::optional<QByteArray> value = file.FindValue(section, key);
    return value ? RuvoUnescapeValue(*value) : def;
}

void RuvoIniWriteString(const QByteArray& section, const QByteArray& key, const QByteArray& value,
                        TPrivateIniFile& file) {
    file.WriteString(section, key, RuvoEscapeValue(value));
}

void RuvoIniWriteStringRaw(const QByteArray& section, const QByteArray& key, const QByteArray& text,
                           TPrivateIniFile& file) {
    file.WriteString(section, key, text);
}

qint32 RuvoIniReadInteger(const QByteArray& section, const QByteArray& key, qint32 def,
                          TPrivateIniFile& file) {
    return file.ReadInteger(section, key, def);
}

bool RuvoIniReadBool(const QByteArray& section, const QByteArray& key, bool def,
                     TPrivateIniFile& file) {
    return file.ReadBool(section, key, def);
}

void RuvoIniWriteInteger(const QByteArray& section, const QByteArray& key, qint32 value,
                         TPrivateIniFile& file) {
    file.WriteInteger(section, key, value);
}

void RuvoIniWriteBool(const QByteArray& section, const QByteArray& key, bool value,
                      TPrivateIniFile& file) {
    file.WriteBool(section, key, value);
}

void RuvoIniEraseSection(const QByteArray& section, TPrivateIniFile& file) {
    file.EraseSection(section);
}

// ---------------------------------------------------------------------------------------

QByteArray RuvoEscapeValue(const QByteArray& value) {
    return escape(value, false);
}

QByteArrayView RuvoEscapeValueInto(QByteArrayView value, std::string& buffer) {
    const char* data = value.data();
    const qsizetype n = value.size();
    const qsizetype plain = plainPrefix(data, n);
    if (plain == n) return value;
    buffer.resize(static_cast<size_t>(plain + (n - plain) * 5));
    char* w = escapeTo(buffer.data(), data, n, plain, false);
    return QByteArrayView(buffer.data(), w - buffer.data());
}

QByteArray RuvoEscapeBlob(const QByteArray& value) {
    return escape(value, true);
}

namespace {

// A text without commas, backslashes and zero bytes is its own value.
bool needsUnescape(QByteArrayView text) {
    const char* p = text.data();
    for (qsizetype k = 0; k < text.size(); ++k)
        if (p[k] == ',' || p[k] == '\\' || p[k] == '\0') return true;
    return false;
}

// The value of an escaped text, written at w, which has room for the text's size;
// returns the end of what it wrote.
char* unescapeTo(char* w, QByteArrayView text) {
    const char* data = text.data();
    const void* zero = text.isEmpty() ? nullptr : std::memchr(data, '\0', text.size());
    const qsizetype n = zero ? static_cast<const char*>(zero) - data : text.size();
    for (qsizetype i = 0; i < n;) {
        const char c = data[i];
        if (c != ',' && c != '\\') {
            *w++ = c;
            ++i;
        } else if (c == ',') {
            *w++ = '\x04';
            ++i;
        } else if (i + 1 < n && (data[i + 1] == 'x' || data[i + 1] == 'X')) {
            // The escape runs up to the next comma of the whole text, or to the end.
            const qsizetype comma = text.indexOf(',', i + 2);
            const qsizetype stop = comma < 0 || comma > n ? n : comma;
            qint32 value = 0;
            const qsizetype digits = stop - i - 2;
            if ((digits == 1 || digits == 2) && hexDigit(data[i + 2]) >= 0 &&
                (digits == 1 || hexDigit(data[i + 3]) >= 0)) {
                // The escapes this program writes: one byte as two hexadecimal digits.
                value = hexDigit(data[i + 2]);
                if (digits == 2) value = value * 16 + hexDigit(data[i + 3]);
            } else {
                const QByteArray run = '$' + text.sliced(i + 2, digits).toByteArray();
                if (!TProfile::ParseInteger(run, value))
                    throw EConvertError(ruvo::str::kNotAnInteger.arg(QString::fromLatin1(run)));
            }
            *w++ = static_cast<char>(value & 0xFF);
            i = stop < n ? stop + 1 : n;
        } else {
            i += 2;  // a backslash and the character after it vanish
        }
    }
    return w;
}

}  // namespace

QByteArray RuvoUnescapeValue(const QByteArray& text) {
    if (!needsUnescape(text)) return text;
    return RuvoUnescapeValueOf(text);
}

QByteArray RuvoUnescapeValueOf(QByteArrayView text) {
    if (!needsUnescape(text)) return text.toByteArray();
    // The value is never longer than its text: it is written into a buffer of that size
    // and cut to what it holds.
    QByteArray out(text.size(), Qt::Uninitialized);
    char* w = unescapeTo(out.data(), text);
    out.truncate(w - out.constData());
    return out;
}

QByteArray RuvoBytesToEscapes(const QByteArray& bytes) {
    QByteArray out;
    out.reserve(bytes.size() * 5);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i > 0) out.append(',');
        appendHexEscape(out, static_cast<unsigned char>(bytes.at(i)));
    }
    return out;
}
