// The text cipher: its primitives, known answers derived step by step from the chaining,
// round trips, strict Base64 and its error.
#include "profile/text_cipher.h"

#include <cryptopp/blowfish.h>
#include <gtest/gtest.h>

#include "../support/test_env.h"
#include "profile/errors.h"

namespace {

// Turns hex text into raw bytes, so that keys, blocks and digests can be written as hex pairs.
QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

// One Blowfish block under the 32-byte key, straight from the library.
QByteArray blowfish(const QByteArray& key, const QByteArray& block) {
    // Takes the key's own length, so the same helper serves the 8-byte keys of the vector test and
    // the 32-byte digest key of the chaining test.
    CryptoPP::BlowfishEncryption e(reinterpret_cast<const CryptoPP::byte*>(key.constData()),
                                   key.size());
    // ProcessBlock handles exactly one 8-byte block, so the input must hold at least eight bytes
    // and the output is sized to eight.
    QByteArray out(8, '\0');
    e.ProcessBlock(reinterpret_cast<const CryptoPP::byte*>(block.constData()),
                   reinterpret_cast<CryptoPP::byte*>(out.data()));
    return out;
}

// The result has the length of a, and b must be at least that long; callers cut keystream blocks
// with left() to match.
QByteArray xorBytes(const QByteArray& a, const QByteArray& b) {
    QByteArray out(a.size(), '\0');
    for (qsizetype i = 0; i < a.size(); ++i) out[i] = static_cast<char>(a[i] ^ b[i]);
    return out;
}

// Checks each primitive on its own before the chaining test builds on them: the library block
// cipher, the digest the key is made from, and the Base64 coder.
TEST(CipherPrimitives, PublishedVectors) {
    EXPECT_EQ(blowfish(hex("0000000000000000"), hex("0000000000000000")), hex("4EF997456198DD78"));
    EXPECT_EQ(blowfish(hex("FFFFFFFFFFFFFFFF"), hex("FFFFFFFFFFFFFFFF")), hex("51866FD5B85ECB8A"));
    EXPECT_EQ(RuvoRipemd256(""),
              hex("02ba4c4e5f8ecd1877fc52d64d30e37a2d9774fb1e5d026380ae0168e3c5522d"));
    EXPECT_EQ(RuvoRipemd256("abc"),
              hex("afbd6e228b9d8cbbcef5ca2d03e6dba10ac0bc7dcbe4680e1e42d2e975459b65"));
    // Lengths 0 to 6 cover every remainder modulo 3, so each padding case appears: no '=', one '='
    // and two '='.
    struct {
        const char *plain, *encoded;
    } b64[] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
               {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& c : b64) {
        EXPECT_EQ(RuvoBase64Encode(c.plain), QByteArray(c.encoded));
        EXPECT_EQ(RuvoBase64Decode(c.encoded), QByteArray(c.plain));
    }
}

// The stored forms worked out from the chaining's definition, block by block, with the
// build's key text: K = RIPEMD-256(key text), V = E(FF x 8), C = E(P ^ F), F' = C ^ F, a
// short tail XORed with E(F).
TEST(CtrCodeString, KnownAnswersFollowTheChaining) {
    // K is the digest of the key text; every expected value below is computed from K rather than
    // written out.
    const QByteArray k = RuvoRipemd256(CtrCipherKeyText());
    ASSERT_EQ(CtrCipherKeyText().size(), 5);
    // V, the first feedback block, is E of eight 0xFF bytes under K.
    const QByteArray v = blowfish(k, QByteArray(8, '\xFF'));

    // Five bytes make no full block, so the whole text is a tail: it is XORed with the first five
    // bytes of E(V).
    const QByteArray p5 = "admin";
    EXPECT_EQ(CtrCodeString(p5, kCtrEncipher),
              RuvoBase64Encode(xorBytes(p5, blowfish(k, v).left(5))));

    const QByteArray p8 = "Pass1234";
    // One full block and no tail, so the stored form is C1 = E(P ^ V) alone.
    const QByteArray c8 = blowfish(k, xorBytes(p8, v));
    EXPECT_EQ(CtrCodeString(p8, kCtrEncipher), RuvoBase64Encode(c8));

    const QByteArray p9 = "Pass12345";
    // Feedback after the first block is F1 = C1 ^ V; the ninth byte '5' is a one-byte tail, XORed
    // with the first byte of E(F1).
    const QByteArray f1 = xorBytes(c8, v);
    EXPECT_EQ(CtrCodeString(p9, kCtrEncipher),
              RuvoBase64Encode(c8 + xorBytes("5", blowfish(k, f1).left(1))));

    const QByteArray p16 = "Pass1234Word5678";
    // Second full block: P2 is bytes 8 to 15, and C2 = E(P2 ^ F1).
    const QByteArray c16 = blowfish(k, xorBytes(p16.mid(8), f1));
    EXPECT_EQ(CtrCodeString(p16, kCtrEncipher), RuvoBase64Encode(c8 + c16));
    // Not the usual block chaining, whose second block would be E(P2 ^ C1).
    EXPECT_NE(c16, blowfish(k, xorBytes(p16.mid(8), c8)));
}

TEST(CtrCodeString, RoundTripsAndSizes) {
    // Twenty-six bytes mixing zero, high and control bytes with printable text; each length below
    // takes a prefix of it.
    const QByteArray bytes = QByteArray("\x00\xA5\xFFzQ\x04\x03 x", 9) + "0123456789abcdef0";
    for (int len : {1, 2, 5, 7, 8, 9, 15, 16, 17, 24, 26}) {
        SCOPED_TRACE(len);
        const QByteArray plain = bytes.left(len);
        const QByteArray stored = CtrCodeString(plain, kCtrEncipher);
        EXPECT_EQ(RuvoBase64Decode(stored).size(), len);  // nothing added
        // Base64 gives four characters per started group of three bytes: 5 bytes give (5 + 2) / 3
        // * 4 = 8, 8 bytes give (8 + 2) / 3 * 4 = 12.
        EXPECT_EQ(stored.size(), (len + 2) / 3 * 4);
        EXPECT_EQ(CtrCodeString(stored, kCtrDecipher), plain);
        EXPECT_EQ(CtrCodeString(plain, kCtrEncipher), stored);  // no random element
    }
    EXPECT_EQ(CtrCodeString("12345678", kCtrEncipher).size(), 12);
    EXPECT_EQ(CtrCodeString("12345", kCtrEncipher).size(), 8);
    EXPECT_EQ(CtrCodeString("", kCtrEncipher), QByteArray());
    EXPECT_EQ(CtrCodeString("", kCtrDecipher), QByteArray());

    // Both texts share their first eight bytes, and each chain starts from the same V, so their
    // first blocks match; the bytes after them differ.
    const QByteArray a = RuvoBase64Decode(CtrCodeString("SameHeadTailOne", kCtrEncipher));
    const QByteArray b = RuvoBase64Decode(CtrCodeString("SameHeadOtherTail", kCtrEncipher));
    EXPECT_EQ(a.left(8), b.left(8));
    EXPECT_NE(a.mid(8, 7), b.mid(8, 7));
}

// Each string breaks strict Base64 in its own way: a length that is not a multiple of four, a
// character outside the alphabet, padding in the wrong place, data after padding, a line break,
// and a blank at either end.
TEST(CtrCodeString, InvalidBase64RaisesTheFormatError) {
    for (const char* bad : {"abc", "ab$d", "a===", "=abc", "ab=c", "Zg==Zg==", "Zm9v\r\n", " Zm9v",
                            "Zm9v ", "Zm-v"}) {
        SCOPED_TRACE(bad);
        try {
            CtrCodeString(bad, kCtrDecipher);
            // Reached only when decoding throws nothing; an exception of any other type also fails
            // the test.
            ADD_FAILURE() << "accepted";
        } catch (const EFormatError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Input is not an valid MIME Base 64 Format."));
        }
    }
}

// Valid Base64 made under another key text decodes with no check to fail: it gives six bytes, one
// per byte of the text, that differ from the text.
TEST(CtrCodeString, ValidBase64OfAnotherKeyGivesBytesWithoutError) {
    const QByteArray foreign = RuvoBase64Encode(TRuvoCtsCipher("other").Encipher("secret"));
    EXPECT_EQ(CtrCodeString(foreign, kCtrDecipher).size(), 6);
    EXPECT_NE(CtrCodeString(foreign, kCtrDecipher), QByteArray("secret"));
}

}  // namespace
