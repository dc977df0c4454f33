// The text cipher's decoder: the bytes as a stored password (the settings file's default
// administrator password, the password items of profile files, a 3G link-protection key).
// Text that is not Base64 is refused with the format error; any text enciphered comes
// back as it was.
#include "fuzz_target.h"
#include "profile/errors.h"
#include "profile/networks_3g.h"
#include "profile/text_cipher.h"

RUVO_FUZZ_TARGET(cipher_decoder, "") {
    const QByteArray bytes = RuvoFuzzBytes(data, size);
    try {
        CtrCodeString(bytes, 1);
    } catch (const EFormatError&) {
    }
    try {
        T3GNetwork::CodeLinkProtectionKey(bytes, 1);
    } catch (const EFormatError&) {
    }
    RUVO_FUZZ_CHECK(CtrCodeString(CtrCodeString(bytes, 0), 1) == bytes);
}
