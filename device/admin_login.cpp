#include "device/admin_login.h"

#include <optional>

#include "device/device_access.h"
#include "device/device_strings.h"
#include "device/main_window_callbacks.h"
#include "profile/dataset.h"
#include "profile/errors.h"
#include "profile/prompts.h"
#include "profile/record_text.h"
#include "profile/settings.h"
#include "profile/system_model.h"
#include "profile/text.h"
#include "profile/text_cipher.h"
#include "profile/trace_log.h"

int PrgLoginAttempts = 0;
QByteArray PrgCurrentAdminPassword;

namespace {

using Dev = TRSdIFdDevDataAccIntrfce_cls;
using Book = TRSdIFbBkProcIntrfce_cls;

// The administrator password record: instance 6 of the Control List of the device on the
// cable (book 21; Control List item 106). Base 0 and base 3FE00000 hex both name that
// device; the login reads and writes the record through the one full address.
constexpr quint32 kAdminPasswordBook = 0x3FE00015u;
constexpr quint16 kAdminPasswordInstance = 6;
constexpr quint16 kAdminPasswordAccess = 0x44;  // Administrator Locked and Administrator Hidden
constexpr quint16 kAdminPasswordBuffer = 1500;
constexpr qint64 kAdminPasswordItem = 106;
constexpr int kProgramChecks = 2;  // the PIN check's answer: the transceiver leaves it to us

TPrgPasswordPrompt gPrompt;
int gLoginDepth = 0;
bool gClosePending = false;

void trace(const char* text) {
    GmnOpenLog();
    if (GmnLogIsOpen() && GmnLogLevel() >= kLogInfo) GmnLog(kLogInfo, text);
}

// A running login: the close that exhausted attempts ask for waits until the login has
// ended, also when it ends by an exception.
class LoginScope {
  public:
    LoginScope() { ++gLoginDepth; }
    ~LoginScope() {
        if (--gLoginDepth == 0 && gClosePending) {
            gClosePending = false;
            MainCloseProgram();
        }
    }
    LoginScope(const LoginScope&) = delete;
    LoginScope& operator=(const LoginScope&) = delete;
};

// The password dialog; false when cancelled (or no dialog can be shown).
bool askPassword(int attempt, QByteArray& password) {
    password.clear();
    if (!gPrompt) return false;
    return gPrompt(attempt, password) == mrOk;
}

std::optional<QByteArray> decipheredForm(const QByteArray& candidate) {
    QByteArray plain;
    if (!PrgDecipheredPassword(candidate, plain)) return std::nullopt;
    return plain;
}

// The PIN check; accepted only when the call succeeded and the transceiver said so.
bool verify(const QByteArray& pin) {
    quint8 accepted = 0;
    const int status = Dev::RSdIFdVerifyAdminPin(pin, accepted);
    return status == 0 && accepted != 0;
}

// The transceiver's password: the second field of its password record.
QByteArray readTransceiverPassword() {
    quint16 access = 0;
    const QByteArray record = Book::RsdGetBkInstData(kAdminPasswordBook, kAdminPasswordInstance,
                                                     access, kAdminPasswordBuffer);
    int position = 0;
    PbkNextField(record, position);
    return PbkNextField(record, position);
}

void rewritePasswordRecord(const QByteArray& password) {
    Book::RsdSetBkInstData(kAdminPasswordBook, kAdminPasswordInstance, false,
                           rsd_text::kAdminPasswordRecordName + '\x04' + password,
                           kAdminPasswordAccess);
}

// The program compares the transceiver's password with the candidates itself.
int loginProgramChecks() {
    if (PrgLoginAttempts == 0) PrgLoginAttempts = 1;
    const QByteArray stored = readTransceiverPassword();
    PrgCurrentAdminPassword = stored;
    if (stored.isEmpty()) {
        trace("PrgAdminLogin: the transceiver holds no administrator password");
        MainSetAdminVerified(false);
        return kPrgNotLoggedIn;
    }
    QByteArray candidate = ruvo::stringToCp1252(RuvoOptions().DefaultAdminPassword);
    std::optional<QByteArray> alternate = decipheredForm(candidate);
    auto matchesCandidate = [&] { return stored == candidate; };
    auto matchesAlternate = [&] { return alternate && stored == *alternate; };
    bool cancelled = false;
    while (!matchesCandidate() && !matchesAlternate() && !cancelled) {
        RuvoPrompts().beep();
        QByteArray entered;
        if (askPassword(PrgLoginAttempts, entered)) {
            candidate = entered;
            MainSetAdminPassword(candidate);
            alternate = decipheredForm(candidate);
            if (!matchesCandidate() && !matchesAlternate()) {
                ++PrgLoginAttempts;
                if (PrgCheckLoginAttempts()) {
                    cancelled = true;  // no further dialog: the program closes
                    MainSetAdminVerified(false);
                }
            }
        } else {
            cancelled = true;
            MainSetAdminVerified(false);
        }
    }
    if (cancelled) {
        trace("PrgAdminLogin: cancelled");
        return kPrgLoginCancelled;
    }
    if (!matchesCandidate()) {
        // The candidate was the stored form of the transceiver's password: the record
        // takes the candidate from now on.
        rewritePasswordRecord(candidate);
        PrgCurrentAdminPassword = candidate;
    }
    PrgLoginAttempts = 1;
    MainSetAdminVerified(true);
    trace("PrgAdminLogin: logged in");
    return kPrgLoggedIn;
}

// The transceiver checks the candidates; only its accepted byte counts.
int loginTransceiverChecks() {
    QByteArray candidate = ruvo::stringToCp1252(RuvoOptions().DefaultAdminPassword);
    for (;;) {
        PrgCurrentAdminPassword = candidate;
        if (verify(candidate)) {
            PrgLoginAttempts = 0;
            MainSetAdminVerified(true);
            trace("PrgAdminLogin: logged in");
            return kPrgLoggedIn;
        }
        const std::optional<QByteArray> alternate = decipheredForm(candidate);
        if (alternate && verify(*alternate)) {
            rewritePasswordRecord(candidate);
            PrgLoginAttempts = 0;
            MainSetAdminVerified(true);
            trace("PrgAdminLogin: logged in");
            return kPrgLoggedIn;
        }
        RuvoPrompts().beep();
        ++PrgLoginAttempts;
        if (PrgCheckLoginAttempts()) {
            MainSetAdminVerified(false);  // no further dialog: the program closes
            trace("PrgAdminLogin: too many attempts");
            return kPrgLoginCancelled;
        }
        QByteArray entered;
        if (!askPassword(PrgLoginAttempts, entered)) {
            --PrgLoginAttempts;  // a cancelled dialog gives the attempt back
            MainSetAdminVerified(false);
            trace("PrgAdminLogin: cancelled");
            return kPrgLoginCancelled;
        }
        candidate = entered;
        MainSetAdminPassword(candidate);
    }
}

// Control List item 106 of a work table; false when the table lacks the item. The rows
// are read without moving the table's cursor.
bool profilePasswordIn(Dataset* table, QByteArray& password) {
    if (!table || !table->active()) return false;
    const int idField = table->fieldIndex(QStringLiteral("ITEM_ID"));
    const int valueField = table->fieldIndex(QStringLiteral("VALUE"));
    if (idField < 0 || valueField < 0) return false;
    for (int row = 0; row < table->recordCount(); ++row) {
        if (table->rowValue(row, idField).toInt() == kAdminPasswordItem) {
            password = table->rowValue(row, valueField).toBytes();
            return true;
        }
    }
    return false;
}

}  // namespace

bool PrgDecipheredPassword(const QByteArray& candidate, QByteArray& deciphered) {
    try {
        deciphered = CtrCodeString(candidate, kCtrDecipher);
        return true;
    } catch (const EFormatError&) {
        deciphered.clear();
        return false;
    }
}

TPrgPasswordPrompt PrgSetPasswordPrompt(TPrgPasswordPrompt prompt) {
    TPrgPasswordPrompt previous = std::move(gPrompt);
    gPrompt = std::move(prompt);
    return previous;
}

void PrgResetLoginState() {
    PrgLoginAttempts = 0;
    PrgCurrentAdminPassword.clear();
    gClosePending = false;
}

bool PrgCheckLoginAttempts() {
    if (PrgLoginAttempts <= kPrgMaxLoginAttempts) return false;
    RuvoPrompts().messageBox(rsd_text::kLoginsExceeded, QString(), MsgIcon::None, mbOK);
    if (gLoginDepth > 0) {
        gClosePending = true;  // the login ends first
    } else {
        MainCloseProgram();
    }
    return true;
}

int PrgAdminLogin() {
    LoginScope scope;
    PrgCurrentAdminPassword.clear();
    if (MainAdminVerified()) PrgCurrentAdminPassword = MainAdminPassword();
    quint8 accepted = 0;
    const int status = Dev::RSdIFdVerifyAdminPin(PrgCurrentAdminPassword, accepted);
    if (status == kProgramChecks) {
        trace("PrgAdminLogin: the program checks the password");
        return loginProgramChecks();
    }
    if (status == 0 && accepted != 0) {
        MainSetAdminVerified(true);
        trace("PrgAdminLogin: logged in");
        return kPrgLoggedIn;
    }
    trace("PrgAdminLogin: the transceiver checks the password");
    return loginTransceiverChecks();
}

bool PrgCheckProfileAdminPassword() {
    // The profile's password: the Control List of the device that serves it, else JB1's.
    Dataset* own = SyxBookDevice[kBookControl]
                       ? SyxBookDevice[kBookControl]->workTables[kBookControl]
                       : nullptr;
    Dataset* jb1 =
        SyxDeviceTable[sdsJB1] ? SyxDeviceTable[sdsJB1]->workTables[kBookControl] : nullptr;
    QByteArray profilePassword;
    if (own || jb1) {
        if (!profilePasswordIn(own, profilePassword) && !profilePasswordIn(jb1, profilePassword))
            throw RuvoGeneralError(rsd_text::kAdminPasswordNotInProfile);
    }

    bool equal;
    quint8 accepted = 0;
    if (Dev::RSdIFdVerifyAdminPin(QByteArray(), accepted) == kProgramChecks) {
        const QByteArray stored = readTransceiverPassword();
        equal = stored.isEmpty() || stored == profilePassword;
    } else {
        equal = verify(profilePassword);
    }
    if (equal) return true;

    if (RuvoPrompts().messageBox(rsd_text::kProfileChangesAdminPassword,
                                 rsd_text::kAdminPasswordCaption, MsgIcon::Warning,
                                 mbOK | mbCancel) != mrOk)
        return false;
    // Administrator access again with the password of this login.
    Dev::RSdIFdVerifyAdminPin(PrgCurrentAdminPassword, accepted);
    return true;
}
