#pragma once
// The text cipher: turns a short secret text (a password) into the printable form in which
// the program stores it, and back. Used for the default administrator password of the
// settings file, the password items of the Control List in profile files and the
// administrator login.
//
// The stored form is the Base64 text of the enciphered bytes, exactly as many bytes as the
// plain text. The cipher is Blowfish keyed with the RIPEMD-256 digest of a key; blocks are
// chained from a fixed start value V (Blowfish of eight FF bytes), the feedback after each
// block being the cipher block XOR the old feedback, and a final short block is XORed with
// the encryption of the feedback. The same chaining, under a key of its own, enciphers the
// profile signature (private_ini.h).

#include <QByteArray>

enum TCtrCodeDirection : int { kCtrEncipher = 0, kCtrDecipher = 1 };

// Direction 0 enciphers a plain text into its stored form, direction 1 turns a stored form
// back into the plain text. An empty text gives the empty text. Deciphering a text that is
// not valid Base64 raises EFormatError "Input is not an valid MIME Base 64 Format.".
QByteArray CtrCodeString(const QByteArray& text, int direction);

// The key text of the build (the CMake setting RUVO_CIPHER_KEY_TEXT).
QByteArray CtrCipherKeyText();

// The chaining above on raw bytes, keyed by the RIPEMD-256 digest of the key material.
class TRuvoCtsCipher {
  public:
    explicit TRuvoCtsCipher(const QByteArray& keyMaterial);
    QByteArray Encipher(const QByteArray& plain) const;
    QByteArray Decipher(const QByteArray& data) const;

  private:
    QByteArray key_;  // the 32-byte Blowfish key
};

// The 32-byte RIPEMD-256 digest.
QByteArray RuvoRipemd256(const QByteArray& data);
// Base64 with the standard alphabet, "=" padding and no line breaks.
QByteArray RuvoBase64Encode(const QByteArray& data);
// Strict decoding: a length that is a multiple of 4, only alphabet characters, "=" only as
// the last one or two; anything else raises EFormatError.
QByteArray RuvoBase64Decode(const QByteArray& text);
