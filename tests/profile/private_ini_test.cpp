// Private INI files: value and blob escaping, the read and write wrappers, and the
// signature of profile files.
#include "profile/private_ini.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <random>

#include "../support/test_env.h"
#include "profile/errors.h"
#include "profile/text_cipher.h"

namespace {

// Passing the length keeps embedded zero bytes, which would end a plain char pointer text early.
QByteArray B(const char* s, int n) {
    return QByteArray(s, n);
}

TEST(RuvoEscape, ValuesAndBlobs) {
    // In a value, bytes 1 to 4 become bare commas, while a blob writes them as escapes. ',', '/',
    // '\' and bytes outside 0x20 to 0x7E always become \xNN in upper-case hex, and a comma follows
    // an escape whenever another byte comes after it. So "\x0D\x04" becomes "\x0D,," as a value
    // and "\x0D,\x04" as a blob.
    struct {
        QByteArray value, escaped, blob;
    } cases[] = {
        {"", "", ""},
        {B("a\x04"
           "b",
           3),
         "a,b", "a\\x04,b"},
        {"a,b", "a\\x2C,b", "a\\x2C,b"},
        {B("\x0D\x04", 2), "\\x0D,,", "\\x0D,\\x04"},
        {B("\x01\x02\x03", 3), ",,,", "\\x01,\\x02,\\x03"},
        {"C:\\Data/x", "C:\\x5C,Data\\x2F,x", "C:\\x5C,Data\\x2F,x"},
        {B("x\xFFy\x7F", 4), "x\\xFF,y\\x7F", "x\\xFF,y\\x7F"},
        {B("\xA5", 1), "\\xA5", "\\xA5"},
        {B("\x00z", 2), "\\x00,z", "\\x00,z"},
        {" ~[]=", " ~[]=", " ~[]="},
        {B("\xFEKey\xFD\x05", 6), "\\xFE,Key\\xFD,\\x05", "\\xFE,Key\\xFD,\\x05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.escaped.toStdString());
        EXPECT_EQ(RuvoEscapeValue(c.value), c.escaped);
        EXPECT_EQ(RuvoEscapeBlob(c.value), c.blob);
        // Only the blob form is expected to give back the value exactly.
        EXPECT_EQ(RuvoUnescapeValue(c.blob), c.value);
    }
    EXPECT_EQ(RuvoBytesToEscapes(B("\x01\xAB", 2)), "\\x01,\\xAB");
    EXPECT_EQ(RuvoBytesToEscapes(""), "");
}

TEST(RuvoEscape, EveryByteComesBack) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    EXPECT_EQ(RuvoUnescapeValue(RuvoEscapeBlob(all)), all);
    QByteArray separatorsAsFour = all;
    for (int b = 1; b <= 3; ++b) separatorsAsFour[b] = '\x04';
    // The value form brings bytes 1 to 3 back as 4, and every other byte, zero included,
    // unchanged.
    EXPECT_EQ(RuvoUnescapeValue(RuvoEscapeValue(all)), separatorsAsFour);
}

// The escaping and unescaping against their plain byte-by-byte forms, over random texts of
// plain bytes, separators, escapes and other bytes.
QByteArray referenceEscape(const QByteArray& value, bool blob) {
    QByteArray out;
    // mark is set after a byte written as an escape, so the next byte is preceded by a comma; a
    // literal byte or a separator clears it. For example, "\x0D" followed by "a" gives "\x0D,a",
    // while "\x04a" as a value gives ",a".
    bool mark = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const auto b = static_cast<unsigned char>(value.at(i));
        if (i > 0 && mark) out.append(',');
        mark = true;
        if (b == ',' || b == '/' || b == '\\') {
            out.append(QByteArray("\\x") +
                       QByteArray::number(b, 16).toUpper().rightJustified(2, '0'));
        } else if (b >= 1 && b <= 4 && !blob) {
            out.append(',');
            mark = false;
        } else if (b >= 0x20 && b <= 0x7E) {
            out.append(static_cast<char>(b));
            mark = false;
        } else {
            out.append(QByteArray("\\x") +
                       QByteArray::number(b, 16).toUpper().rightJustified(2, '0'));
        }
    }
    return out;
}

TEST(RuvoEscape, RunsOfPlainBytesEscapeAsByteByByte) {
    const QList<QByteArray> pieces = {"ab",         "CH12",       ",",          "/",    "\\",
                                      B("\x01", 1), B("\x04", 1), B("\x00", 1), "\xFD", "\r\n",
                                      " ",          "\\x4",       "\\q"};
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> len(0, 12), pick(0, static_cast<int>(pieces.size()) - 1);
        QByteArray value;
        for (int i = len(rng); i > 0; --i) value += pieces[pick(rng)];
        ASSERT_EQ(RuvoEscapeValue(value), referenceEscape(value, false)) << "seed " << seed;
        ASSERT_EQ(RuvoEscapeBlob(value), referenceEscape(value, true)) << "seed " << seed;
        // The value round trip is checked only on the text up to its first zero byte, with bytes 1
        // to 4 turned into 4.
        const QByteArray zeroCut =
            value.left(value.indexOf('\0') < 0 ? value.size() : value.indexOf('\0'));
        QByteArray separators = zeroCut;
        for (char& c : separators)
            if (c >= 1 && c <= 4) c = 4;
        ASSERT_EQ(RuvoUnescapeValue(RuvoEscapeBlob(value)), value) << "seed " << seed;
        ASSERT_EQ(RuvoUnescapeValue(RuvoEscapeValue(zeroCut)), separators) << "seed " << seed;
    }
}

TEST(RuvoUnescape, Rules) {
    struct {
        QByteArray text, value;
    } cases[] = {
        {"", ""},
        {"\\x41B", B("\x1B", 1)},  // the hex run goes on to the next comma
        {"\\X41,b", "Ab"},
        {"a\\qb", "ab"},         // backslash and its follower vanish
        {"ab\\", "ab"},          // a lone trailing backslash too
        {B("ab\0cd", 5), "ab"},  // a NUL ends the text
        {"\\x0000000041", "A"},
    };
    // A hex run may be longer than two digits: "\x41B" is 0x41B and gives its low byte 0x1B.
    // "\x0000000041", with leading zeros, gives 'A', and the escape letter may be x or X.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(RuvoUnescapeValue(c.text), c.value);
    }
    // An escape with no hex digits, a digit that is not hex, or a run as large as 0x1FFFFFFFFF
    // throws EConvertError. The ten digits of "\x0000000041" pass, so the limit is on the value,
    // not on the digit count.
    for (const char* bad : {"\\x", "\\x,", "\\xZZ", "a\\x4G,b", "\\x1FFFFFFFFF"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(RuvoUnescapeValue(bad), EConvertError);
    }
}

class PrivateIniTest : public ::testing::Test {
  protected:
    QString copyFixture(const QString& fixture, const QString& name) {
        const QString path = env.file(name);
        QFile::copy(TestDataFile(QStringLiteral("ini/") + fixture), path);
        // The copy is made owner-writable, because a read-only profile file is not signed on
        // close.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    TestEnvironment env;
};

TEST_F(PrivateIniTest, ReadStringUnescapesWheneverTheKeyIsFound) {
    const QString path = env.file(QStringLiteral("s.ini"));
    auto f = RuvoOpenPrivateIni(path);
    RuvoIniWriteString("S", "path", "C:\\Data\\x.img", *f);
    EXPECT_EQ(RuvoIniReadString("S", "path", "", *f), "C:\\Data\\x.img");
    // The stored text equals the default, escapes and all: it is still unescaped.
    EXPECT_EQ(RuvoIniReadString("S", "path", "C:\\x5C,Data\\x5C,x.img", *f), "C:\\Data\\x.img");
    // A missing key gives the default as it is.
    EXPECT_EQ(RuvoIniReadString("S", "none", "a\\x2C,b", *f), "a\\x2C,b");
    // CloseAndFree writes the file and nulls the pointer; with sign set, an .ini file still gets
    // no signature, as the stored bytes show.
    TPrivateIniFile::CloseAndFree(f, true);
    EXPECT_EQ(f, nullptr);
    // On disk each backslash is stored as \x5C, and an escape is followed by a comma before the
    // next text.
    EXPECT_EQ(ReadWholeFile(path), "[S]\r\npath=C:\\x5C,Data\\x5C,x.img\r\n");
}

TEST_F(PrivateIniTest, EveryValueLengthTakesTheSamePath) {
    const QString path = env.file(QStringLiteral("s.ini"));
    auto f = RuvoOpenPrivateIni(path);
    for (int len : {254, 255, 256}) {
        const QByteArray value = "[" + QByteArray(len - 2, 'v') + "]";
        // The value escaping leaves brackets alone, so each escaped value is exactly 254, 255 or
        // 256 bytes long.
        ASSERT_EQ(RuvoEscapeValue(value).size(), len);
        const QByteArray key = "k" + QByteArray::number(len);
        RuvoIniWriteString("S", key, value, *f);
        EXPECT_EQ(RuvoIniReadString("S", key, "", *f), value);
        // The file layer then puts a backslash before each bracket, whatever the length.
        EXPECT_TRUE(f->Bytes().contains(key + "=\\[" + QByteArray(len - 2, 'v') + "\\]\r\n"));
    }
    TPrivateIniFile::CloseAndFree(f, false);
}

TEST_F(PrivateIniTest, TypedWrappersForward) {
    auto f = RuvoOpenPrivateIni(env.file(QStringLiteral("s.ini")));
    RuvoIniWriteInteger("S", "n1", 42, *f);
    RuvoIniWriteBool("S", "b1", true, *f);
    RuvoIniWriteStringRaw("S", "r1", "a\\x2C,[b]", *f);
    // The integer is stored as decimal text and true as 1. The raw write skips the value escaping,
    // but its brackets still get backslashes.
    EXPECT_EQ(f->Bytes(), "[S]\r\nn1=42\r\nb1=1\r\nr1=a\\x2C,\\[b\\]\r\n");
    EXPECT_EQ(RuvoIniReadInteger("S", "n1", 0, *f), 42);
    EXPECT_TRUE(RuvoIniReadBool("S", "b1", false, *f));
    RuvoIniEraseSection("S", *f);
    // Erasing the only section leaves an empty file.
    EXPECT_EQ(f->Bytes(), "");
    TPrivateIniFile::CloseAndFree(f, false);
}

// ---------------------------------------------------------------------------------------
// The signature.

// The signature worked out from its definition: the file without the signature section,
// line breaks removed block-wise, RIPEMD-256, Base64; this is what the stored bytes
// decipher to.
QByteArray expectedDigestText(const QByteArray& fileWithoutSignature) {
    QByteArray content = fileWithoutSignature;
    TProfile::RemoveLineBreaks(content);
    return RuvoBase64Encode(RuvoRipemd256(content));
}

TEST_F(PrivateIniTest, ClosingAProfileFileSignsIt) {
    const QString path =
        copyFixture(QStringLiteral("profile_unsigned.ruvo"), QStringLiteral("p.ruvo"));
    const QByteArray unsigned_ = ReadWholeFile(path);
    auto f = RuvoOpenPrivateIni(path);
    // Closing the .ruvo fixture with sign set appends the signature.
    TPrivateIniFile::CloseAndFree(f, true);
    const QByteArray signed_ = ReadWholeFile(path);

    // Appended as a new last section; the rest is untouched.
    ASSERT_TRUE(signed_.startsWith(unsigned_));
    const QByteArray tail = signed_.mid(unsigned_.size());
    ASSERT_TRUE(tail.startsWith("[Signature]\r\nSeal=\\x"));
    ASSERT_TRUE(tail.endsWith("\r\n"));
    // The result must match the stored signed fixture byte for byte, so signing the same content
    // gives the same bytes.
    EXPECT_EQ(signed_, ReadWholeFile(TestDataFile(QStringLiteral("ini/profile_signed.ruvo"))));

    // The stored bytes decipher to the Base64 digest of the rest of the file; the signature
    // key is the one whose cipher turns the stored names back into "Signature" and "Seal".
    const QByteArray value = tail.mid(QByteArray("[Signature]\r\nSeal=").size()).chopped(2);
    EXPECT_EQ(TPrivateIniFile::DecipherName(RuvoUnescapeValue(value)),
              expectedDigestText(unsigned_));
    EXPECT_EQ(TPrivateIniFile::DecipherName(TPrivateIniFile::EncipherBytes("Signature")),
              "Signature");
    auto again = RuvoOpenPrivateIni(path);
    EXPECT_TRUE(again->SignatureIsValid());
    EXPECT_EQ(TPrivateIniFile::SignatureSection(), "Signature");
    EXPECT_EQ(TPrivateIniFile::SignatureKey(), "Seal");
    // ComputeSignature gives the escaped text exactly as stored after "Seal=".
    EXPECT_EQ(again->ComputeSignature(), value);
    TPrivateIniFile::CloseAndFree(again, false);
}

TEST_F(PrivateIniTest, ResigningReplacesOnlyTheSignatureLine) {
    const QString path =
        copyFixture(QStringLiteral("profile_signed.ruvo"), QStringLiteral("p.QVL"));
    auto f = RuvoOpenPrivateIni(path);
    EXPECT_TRUE(f->SignatureIsValid());
    RuvoIniWriteString("General", "Comment", "changed", *f);
    // SignatureIsValid recomputes over the current bytes, so one edit makes it false while reads
    // go on working.
    EXPECT_FALSE(f->SignatureIsValid());  // opening and reading never check it
    EXPECT_EQ(RuvoIniReadString("Devices", "Dev2", "", *f), "JB1");
    TPrivateIniFile::CloseAndFree(f, true);

    const QList<QByteArray> before =
        ReadWholeFile(TestDataFile(QStringLiteral("ini/profile_signed.ruvo"))).split('\n');
    const QList<QByteArray> after = ReadWholeFile(path).split('\n');
    ASSERT_EQ(before.size(), after.size());
    QList<int> changed;
    for (int i = 0; i < before.size(); ++i)
        if (before[i] != after[i]) changed.append(i);
    // Splitting at LF leaves an empty last element after the final CR LF, so index size - 2 is the
    // Seal line. The only other changed line is index 6, the edited Comment.
    EXPECT_EQ(changed, (QList<int>{6, static_cast<int>(before.size()) - 2}));
    EXPECT_TRUE(after[after.size() - 2].startsWith("Seal=\\x"));
    auto check = RuvoOpenPrivateIni(path);
    EXPECT_TRUE(check->SignatureIsValid());
    TPrivateIniFile::CloseAndFree(check, false);
}

// The line break that appending the signature adds after an unfinished last line is part
// of what is signed.
TEST_F(PrivateIniTest, AFileWhoseLastLineHasNoLineBreakIsSignedAsWritten) {
    for (const QByteArray& content :
         {QByteArray("[General]\r\nk1=v"), QByteArray("[General]\r\nk1=v\r"),
          QByteArray("[General]\r\nk1=v\r\n[Signature]")}) {
        const QString path = env.file(QStringLiteral("open.ruvo"));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        auto f = RuvoOpenPrivateIni(path);
        TPrivateIniFile::CloseAndFree(f, true);
        auto check = RuvoOpenPrivateIni(path);
        EXPECT_TRUE(check->SignatureIsValid()) << content.toStdString();
        // Signing only adds bytes: the file still starts with what was written.
        EXPECT_TRUE(check->Bytes().startsWith(content));
        TPrivateIniFile::CloseAndFree(check, false);
    }
}

TEST_F(PrivateIniTest, OnlyWritableProfileFilesAreSigned) {
    const QByteArray content = "[General]\r\nk1=v\r\n";
    struct {
        const char* name;
        bool readOnly;
        bool sign;
        bool signedAfter;
    } cases[] = {
        {"ruvo.ini", false, true, false}, {"p.ruvo", true, true, false},
        {"p2.ruvo", false, false, false}, {"p3.Ruvo", false, true, true},
        {"p4.qvl", false, true, true},    {"p5.ruvo.bak", false, true, false},
    };
    // A file is signed only when sign is set, the file is writable and its last extension is .ruvo
    // or .qvl in any case. So .ini, a read-only .ruvo and .ruvo.bak all stay unsigned.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = env.file(QString::fromLatin1(c.name));
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(content);
        out.close();
        // chmod 0444 makes the file read-only for everyone before it is opened.
        if (c.readOnly) ::chmod(QFile::encodeName(path).constData(), 0444);
        auto f = RuvoOpenPrivateIni(path);
        TPrivateIniFile::CloseAndFree(f, c.sign);
        EXPECT_EQ(ReadWholeFile(path).contains("[Signature]"), c.signedAfter);
    }
    std::unique_ptr<TPrivateIniFile> none;
    TPrivateIniFile::CloseAndFree(none, true);  // nothing for a null file
}

}  // namespace
