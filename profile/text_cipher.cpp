/*
 * Enciphers short texts with Blowfish in a chaining of its own and stores them as Base64.
 * CtrCodeString builds a TRuvoCtsCipher from the build's key text, and its Blowfish key is the
 * RIPEMD-256 digest of that text. Enciphering runs the plain bytes through chain() and then
 * RuvoBase64Encode; deciphering runs RuvoBase64Decode and then chain(). chain() returns as many
 * bytes as it is given, so nothing is padded before the Base64 step.
 */
#include "profile/text_cipher.h"

#include <cryptopp/blowfish.h>
#include <cryptopp/ripemd.h>

#include <array>

#include "profile/errors.h"
#include "profile/profile_strings.h"

namespace {

// The build's key text, set by the CMake cache variable of the same name.
constexpr char kCipherKeyText[] = RUVO_CIPHER_KEY_TEXT;
// The array holds the five characters plus the terminating zero.
static_assert(sizeof(kCipherKeyText) == 6, "the cipher key text has 5 characters");

constexpr int kBlock = 8;
using Block = std::array<CryptoPP::byte, kBlock>;

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

const CryptoPP::byte* bytesOf(const QByteArray& a) {
    return reinterpret_cast<const CryptoPP::byte*>(a.constData());
}

}  // namespace

QByteArray CtrCipherKeyText() {
    return QByteArray(kCipherKeyText);
}

QByteArray RuvoRipemd256(const QByteArray& data) {
    QByteArray digest(CryptoPP::RIPEMD256::DIGESTSIZE, '\0');
    CryptoPP::RIPEMD256().CalculateDigest(reinterpret_cast<CryptoPP::byte*>(digest.data()),
                                          bytesOf(data), static_cast<size_t>(data.size()));
    return digest;
}

TRuvoCtsCipher::TRuvoCtsCipher(const QByteArray& keyMaterial) : key_(RuvoRipemd256(keyMaterial)) {}

namespace {

// One pass of the chaining. Full blocks are enciphered (or deciphered) against the
// feedback F, which then becomes the cipher block XOR F; a final short block is XORed with
// the encryption of F in both directions.
QByteArray chain(const QByteArray& key, const QByteArray& in, bool encipher) {
    // Both directions need the encryptor, because the start value and the key stream of a short
    // final block are always encryptions, even when deciphering.
    CryptoPP::BlowfishEncryption enc(bytesOf(key), static_cast<size_t>(key.size()));
    CryptoPP::BlowfishDecryption dec(bytesOf(key), static_cast<size_t>(key.size()));
    Block feedback;
    feedback.fill(0xFF);
    enc.ProcessBlock(feedback.data());  // V

    QByteArray out(in.size(), '\0');
    auto* o = reinterpret_cast<CryptoPP::byte*>(out.data());
    const CryptoPP::byte* p = bytesOf(in);
    // full is the length rounded down to whole blocks: 13 bytes give full 8, which means one
    // chained block and a five-byte tail.
    const qsizetype full = in.size() / kBlock * kBlock;
    for (qsizetype i = 0; i < full; i += kBlock) {
        Block c;
        if (encipher) {
            Block x;
            for (int j = 0; j < kBlock; ++j) x[j] = p[i + j] ^ feedback[j];
            enc.ProcessAndXorBlock(x.data(), nullptr, c.data());
            for (int j = 0; j < kBlock; ++j) o[i + j] = c[j];
        } else {
            for (int j = 0; j < kBlock; ++j) c[j] = p[i + j];
            Block x;
            dec.ProcessAndXorBlock(c.data(), nullptr, x.data());
            for (int j = 0; j < kBlock; ++j) o[i + j] = x[j] ^ feedback[j];
        }
        // The feedback takes the cipher block in both directions. That is why c holds the output
        // when enciphering and the input when deciphering, which keeps the two passes in step.
        for (int j = 0; j < kBlock; ++j) feedback[j] ^= c[j];
    }
    if (full < in.size()) {
        Block pad;
        // The tail is always shorter than kBlock, so indexing pad by i - full stays inside the
        // block.
        enc.ProcessAndXorBlock(feedback.data(), nullptr, pad.data());
        for (qsizetype i = full; i < in.size(); ++i)
            o[i] = p[i] ^ pad[static_cast<size_t>(i - full)];
    }
    return out;
}

}  // namespace

QByteArray TRuvoCtsCipher::Encipher(const QByteArray& plain) const {
    return chain(key_, plain, true);
}

QByteArray TRuvoCtsCipher::Decipher(const QByteArray& data) const {
    return chain(key_, data, false);
}

QByteArray RuvoBase64Encode(const QByteArray& data) {
    QByteArray out;
    // Every three input bytes give four characters, and a short last group is padded with '=': two
    // bytes give three characters and one '='.
    out.reserve((data.size() + 2) / 3 * 4);
    const auto* p = bytesOf(data);
    const qsizetype n = data.size();
    for (qsizetype i = 0; i < n; i += 3) {
        const unsigned v = (unsigned(p[i]) << 16) | (i + 1 < n ? unsigned(p[i + 1]) << 8 : 0u) |
                           (i + 2 < n ? unsigned(p[i + 2]) : 0u);
        out.append(kAlphabet[(v >> 18) & 63]);
        out.append(kAlphabet[(v >> 12) & 63]);
        out.append(i + 1 < n ? kAlphabet[(v >> 6) & 63] : '=');
        out.append(i + 2 < n ? kAlphabet[v & 63] : '=');
    }
    return out;
}

QByteArray RuvoBase64Decode(const QByteArray& text) {
    auto invalid = [] {
        return EFormatError(ruvo::str::kInvalidFormat.arg(ruvo::str::kMimeBase64));
    };
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    const qsizetype n = text.size();
    if (n % 4 != 0) throw invalid();
    qsizetype pad = 0;
    if (n > 0 && text.at(n - 1) == '=') ++pad;
    // At most two trailing '=' are counted; any further one is left uncounted and is rejected in
    // the loop.
    if (pad == 1 && n > 1 && text.at(n - 2) == '=') ++pad;
    QByteArray out;
    out.reserve(n / 4 * 3);
    for (qsizetype i = 0; i < n; i += 4) {
        unsigned v = 0;
        const bool last = i + 4 == n;
        for (int j = 0; j < 4; ++j) {
            const char c = text.at(i + j);
            int d = value(c);
            if (d < 0) {
                // '=' is accepted only in the last group and only in its counted pad positions,
                // where it adds zero bits; any other character outside the alphabet fails.
                if (!(c == '=' && last && j >= 4 - pad)) throw invalid();
                d = 0;
            }
            v = (v << 6) | static_cast<unsigned>(d);
        }
        out.append(static_cast<char>(v >> 16));
        // With one '=' the last group yields two bytes, with two '=' only one byte.
        if (!last || pad < 2) out.append(static_cast<char>((v >> 8) & 0xFF));
        if (!last || pad < 1) out.append(static_cast<char>(v & 0xFF));
    }
    return out;
}

QByteArray CtrCodeString(const QByteArray& text, int direction) {
    // The empty text is returned before the Base64 step, so both directions map it to itself.
    if (text.isEmpty()) return {};
    const TRuvoCtsCipher cipher(CtrCipherKeyText());
    if (direction == kCtrEncipher) return RuvoBase64Encode(cipher.Encipher(text));
    return cipher.Decipher(RuvoBase64Decode(text));
}
