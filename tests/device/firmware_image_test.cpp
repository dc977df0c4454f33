// The firmware image reader: signature, header, device type, texts at widths 1 and 2,
// and the bounds of a damaged or short file.
#include "device/firmware_image.h"

#include <gtest/gtest.h>

#include <QFile>

#include "../support/test_env.h"
#include "kelvane/firmware_image_writer.h"
#include "profile/errors.h"

namespace {

// Runs f and returns the message of the RuvoGeneralError it throws, or an empty string when f
// returns normally; exceptions of any other type pass through to the test.
QString raised(const std::function<void()>& f) {
    try {
        f();
    } catch (const RuvoGeneralError& e) {
        return e.message();
    }
    return QString();
}

class FirmwareImage : public ::testing::Test {
  protected:
    // Writes the bytes to a file named in the test environment and returns its path. f closes when
    // it goes out of scope at the return, so the bytes are on disk before the caller opens the
    // path.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = env.file(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    TestEnvironment env;
};

TEST_F(FirmwareImage, AValidImageGivesItsFields) {
    KlvImageSpec spec;
    spec.rangeStart = 0x4000;
    spec.rangeEnd = 0x5000;
    // KlvWriteImage builds an image from spec under the environment's path, and the reader is
    // constructed on the path it returns.
    TFirmwareImageFile image(KlvWriteImage(env.path(), QStringLiteral("rf.img"), spec));
    EXPECT_EQ(image.DeviceTypeName(), QStringLiteral("RF Unit"));
    EXPECT_EQ(image.Assembly(), QByteArray("10-12345-001"));
    EXPECT_EQ(image.AssemblyDescription(), QByteArray("RF Unit main processor"));
    EXPECT_EQ(image.Release(), QByteArray("V4.10"));
    EXPECT_EQ(image.Build(), QByteArray("B0042/2026-11-30"));
    EXPECT_EQ(image.Language(), QByteArray("English"));
    EXPECT_EQ(image.Width, 1u);
    EXPECT_EQ(image.RangeStart[0], 0x4000u);
    EXPECT_EQ(image.RangeEnd[0], 0x5000u);
    EXPECT_EQ(image.RangeCount, 2);  // range 1 starts at 0 and ends the list
    EXPECT_EQ(image.EndValue, 0x12345678u);
    EXPECT_EQ(image.DeviceType, 1u);
    // With one byte per unit the size is the range length: 0x5000 - 0x4000 = 0x1000.
    EXPECT_EQ(image.ImageSize(), 0x1000);
    // 0x1000 bytes in packets of 128 make 32, plus one, so 33.
    EXPECT_EQ(image.PacketCount, 0x1000 / 128 + 1);
    // An address maps to its distance from the range start, 0x4010 - 0x4000 = 0x10; an address
    // below the range gives -1.
    EXPECT_EQ(image.FileOffsetOf(0x4010), 0x10);
    EXPECT_EQ(image.FileOffsetOf(0x3FFF), -1);
    EXPECT_EQ(image.ReadNumber(24), 1u);
    EXPECT_TRUE(image.FileDateTime.isValid());
    EXPECT_FALSE(image.ChangedOnDisk());
}

TEST_F(FirmwareImage, AnyByteOfTheSignatureWrongRefusesTheFile) {
    const QByteArray good = KlvMakeImage(KlvImageSpec());
    // Each of the first sixteen bytes is changed in its own copy of the file, flipped in its
    // lowest bit or, for byte 15, set to 0x7E. Every copy must be refused with the same message.
    for (int i = 0; i < 16; ++i) {
        QByteArray bad = good;
        bad[i] = char(i == 15 ? 0x7E : bad[i] ^ 0x01);
        const QString path = write(QStringLiteral("bad%1.img").arg(i), bad);
        EXPECT_EQ(raised([&] { TFirmwareImageFile f(path); }),
                  QStringLiteral("Invalid Tessra firmware file signature.Selected file is not an "
                                 "firmware image"))
            << "byte " << i;
    }
    // A ten-byte file is too short for the sixteen signature bytes and gets the signature message,
    // not a read error.
    EXPECT_EQ(
        raised([&] { TFirmwareImageFile f(write(QStringLiteral("short.img"), good.left(10))); }),
        QStringLiteral("Invalid Tessra firmware file signature.Selected file is not an "
                       "firmware image"));
    const QString missing = env.file(QStringLiteral("missing.img"));
    // A file that cannot be opened reports its path after the fixed text.
    EXPECT_EQ(raised([&] { TFirmwareImageFile f(missing); }),
              QStringLiteral("Failed to open the file: ") + missing);
}

TEST_F(FirmwareImage, DeviceTypesAreNamedFromTheTable) {
    // Type 9 still gets a name, UNKNOWN, while 15 and a value with the top bit set are refused.
    const struct {
        quint32 type;
        const char* name;  // null: refused
    } cases[] = {{1, "RF Unit"},        {2, "Junction Box Control Unit"},
                 {9, "UNKNOWN"},        {12, "Transceiver"},
                 {14, "Transceiver"},   {15, nullptr},
                 {0x80000001u, nullptr}};
    for (const auto& c : cases) {
        KlvImageSpec spec;
        spec.deviceType = c.type;
        // Every case rewrites t.img. The constructor accepts each type, and only DeviceTypeName
        // refuses the ones without a name.
        TFirmwareImageFile image(KlvWriteImage(env.path(), QStringLiteral("t.img"), spec));
        if (c.name) {
            EXPECT_EQ(image.DeviceTypeName(), QString::fromLatin1(c.name)) << c.type;
        } else {
            EXPECT_EQ(raised([&] { image.DeviceTypeName(); }),
                      QStringLiteral("Invalid device type specified in firmware file"))
                << c.type;
        }
    }
}

TEST_F(FirmwareImage, AWidthOfTwoReadsTheLastByteOfEachUnitUpToFiftyCharacters) {
    KlvImageSpec spec;
    spec.width = 2;
    spec.deviceType = 2;
    spec.rangeEnd = 0x1000;
    spec.description = QByteArray(60, 'D');
    // Width 2 and a 60-character description check the stride and the 50-character cap together.
    TFirmwareImageFile image(KlvWriteImage(env.path(), QStringLiteral("jb.img"), spec));
    EXPECT_EQ(image.Release(), QByteArray("V4.10"));
    EXPECT_EQ(image.AssemblyDescription(), QByteArray(50, 'D'));
    // At two file bytes per unit the image takes 0x2000 bytes.
    EXPECT_EQ(image.ImageSize(), 0x2000);
    // Character i is the byte at i x 2 + 1: the first byte of each unit is never read.
    const qint64 at = image.FileOffsetOf(KlvImageTextAddress(spec, 1));
    // Each address lands on the start of a two-byte unit, so its offset is even.
    EXPECT_EQ(at % 2, 0);
    EXPECT_EQ(image.ReadText(at), QByteArray("V4.10"));
    // Starting one byte later moves every read onto the first byte of the following unit, which
    // holds filler rather than text.
    EXPECT_TRUE(image.ReadText(at + 1).startsWith("ZZZZZ"));  // the filler bytes
}

TEST_F(FirmwareImage, TextsAreBoundedByTheFileAndCapped) {
    KlvImageSpec spec;
    spec.rangeEnd = 0x400;
    QByteArray bytes = KlvMakeImage(spec);
    // A release text without a NUL runs into the pattern: capped at 200 bytes.
    const int release = static_cast<int>(KlvImageTextAddress(spec, 1) - spec.rangeStart);
    // Every NUL from the release text to the end of the file becomes x, so nothing terminates the
    // text before the end of the file.
    for (int i = release; i < bytes.size(); ++i)
        if (bytes[i] == '\0') bytes[i] = 'x';
    const QString path = write(QStringLiteral("long.img"), bytes);
    TFirmwareImageFile image(path);
    EXPECT_EQ(image.Release().size(), 200);
    // Offsets beyond the file or before the image read as empty texts and zero numbers.
    EXPECT_EQ(image.ReadText(1 << 30), QByteArray());
    // A text that reaches the end of the file stops there: the last two bytes come back with
    // nothing after them.
    EXPECT_EQ(image.ReadText(bytes.size() - 2), bytes.right(2));
    EXPECT_EQ(image.ReadNumber(bytes.size() - 2),
              0u + ((quint8(bytes[bytes.size() - 2]) << 24) | (quint8(bytes.back()) << 16)));
    EXPECT_EQ(image.TextAt(0x0), image.ReadText(0));
    // A negative offset reads as zero rather than failing.
    EXPECT_EQ(image.ReadNumber(-4), 0u);
}

TEST_F(FirmwareImage, AHeaderNoDeviceCanHoldIsRefused) {
    const QString message = QStringLiteral(
        "Invalid Tessra firmware file header. Selected file is not a usable firmware image");
    QByteArray bytes = KlvMakeImage(KlvImageSpec());
    QByteArray zeroWidth = bytes;
    // Clearing the header byte at 27 leaves a width of zero.
    zeroWidth[27] = 0;
    // Both damaged headers pass the signature check and fail only on the header, with one shared
    // message.
    EXPECT_EQ(raised([&] { TFirmwareImageFile f(write(QStringLiteral("w0.img"), zeroWidth)); }),
              message);
    QByteArray backwards = bytes;
    backwards[57] = 0x01;  // range 0 from 10000 hex to 1000 hex
    EXPECT_EQ(raised([&] { TFirmwareImageFile f(write(QStringLiteral("rb.img"), backwards)); }),
              message);
}

}  // namespace
