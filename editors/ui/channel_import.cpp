// The Channel List window's import of an older Vintra radio's channel file: the whole
// Channel List replaced by the file's channels, values outside the data limits clamped
// and their rows flagged with a "?" label.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "editors/book_helpers.h"
#include "editors/editor_strings.h"
#include "editors/ui/book_utilities.h"
#include "editors/ui/channel_editor.h"
#include "editors/ui/data_grid.h"
#include "editors/ui/main_window_access.h"
#include "editors/vintra_channels.h"
#include "profile/data_limits.h"
#include "profile/errors.h"
#include "profile/prompts.h"
#include "profile/settings.h"
#include "profile/table_state_guard.h"

namespace {

using namespace gbk_text;

// The sidebands by the bits of the allowed modes: the first three mode records must be
// USB, LSB and AM, in that order.
constexpr int kUsb = 0;
constexpr int kLsb = 1;
constexpr int kAm = 2;
constexpr int kSidebands = 3;

// The names of the first three records of the Mode List.
QList<QByteArray> sidebandNames() {
    QList<QByteArray> names;
    const Dataset* modes = TEdcChannelBookServices::EdcChannelModeTable();
    if (!modes) return names;
    const int field = modes->fieldIndex(QStringLiteral("MODE_NAME"));
    for (int row = 0; row < kSidebands && row < modes->recordCount(); ++row)
        names << modes->rowValue(row, field).toBytes();
    return names;
}

// A value outside its range becomes the nearest end; true when it had to.
bool clampFrequency(qint64& tens, qint64 minimumKhz, qint64 maximumKhz) {
    if (tens > maximumKhz * 100) {
        tens = maximumKhz * 100;
        return true;
    }
    if (tens < minimumKhz * 100) {
        tens = minimumKhz * 100;
        return true;
    }
    return false;
}

// A name from the file keeps its printable characters; control bytes (which separate
// the fields of a device record) become blanks.
QByteArray printableName(QByteArray name) {
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return name;
}

// The import changes the profile's Channel List whichever window is active.
void markChannelListModified() {
    if (TSyxDeviceConfiguration_cls* cfg = SyxBookDevice[kBookChannel])
        cfg->modified[static_cast<size_t>(kBookChannel)] = 1;
    RuvoSetModified(true);
}

}  // namespace

void TEdcChannelBookEdit_Form::EdcMapVintraModes(const QByteArray& letters,
                                                 qint64 transmitFrequency, bool& breach,
                                                 qint64& mask, QByteArray& names) {
    mask = 0;
    names.clear();
    // Each part is dropped when the radio type bars transmitting on its sideband and the
    // channel transmits.
    auto take = [&](int sideband) {
        if (transmitFrequency != 0 && GlmBkDataLimits && GlmBkDataLimits->TxBarred(sideband))
            breach = true;
        else
            mask |= qint64(1) << sideband;
    };
    if (letters == "U")
        take(kUsb);
    else if (letters == "L")
        take(kLsb);
    else if (letters == "A")
        take(kAm);
    else if (letters == "LU") {
        take(kUsb);
        take(kLsb);
    }
    if (mask == 0) {
        mask = SyxRadioType ? SyxRadioType->defaultSidebandMask : 1;
        breach = true;
    }
    const QList<QByteArray> sidebands = sidebandNames();
    for (int bit = 0; bit < kSidebands && bit < sidebands.size(); ++bit)
        if (mask & (qint64(1) << bit)) names += (names.isEmpty() ? "" : "/") + sidebands[bit];
}

void TEdcChannelBookEdit_Form::EdcVintraConvert_MenuClick() {
    Dataset* t = ChannelTable();
    if (clipboardWindow_ || !t) return;
    EdcCloseModePopup(true);
    utilities_->PostIfEditing();

    TRuvoOptions& options = RuvoOptions();
    QString folder = options.CurrentImportZeltChannels.isEmpty()
                         ? QString()
                         : QFileInfo(options.CurrentImportZeltChannels).absolutePath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        // The data root's "Zelt" folder, made on first use so that the dialog opens in it.
        folder = OptGetDataDir() + QLatin1Char('/') + kZeltFolder;
        QDir().mkpath(folder);
    }
    const QString fileName = RuvoPrompts().openFileName(kImportZeltTitle, kZeltFilter, folder);
    if (fileName.isEmpty()) return;
    options.CurrentImportZeltChannels = fileName;
    if (!t->isEmpty() && RuvoPrompts().messageBox(kVintraOverwrite, kCaptionConfirmation,
                                                  MsgIcon::Confirmation, mbYes | mbNo) != mrYes)
        return;

    // The whole file is read and checked before the Channel List changes.
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        throw RuvoGeneralError(kFailedToOpenFile + fileName);
    const QByteArray bytes = file.read(kEdcVintraMaxFileSize);
    const bool readFailed = file.error() != QFileDevice::NoError;
    file.close();
    if (readFailed) throw RuvoGeneralError(kFailedToOpenFile + fileName);
    const TEdcVintraFile channels = EdcReadVintraChannels(bytes);
    switch (channels.fault) {
        case TEdcVintraFault::None:
            break;
        case TEdcVintraFault::NoHeader:
            throw RuvoGeneralError(kVintraEmpty);
        case TEdcVintraFault::EndsInHeader:
            throw RuvoGeneralError(kVintraEndsInHeader);
        case TEdcVintraFault::EndsInRecord:
            throw RuvoGeneralError(kVintraEndsInRecord);
    }
    // A file without a single channel would only empty the list; so would one whose
    // channels all lack both frequencies, which the Channel List does not keep.
    const bool anyChannelKept =
        std::any_of(channels.channels.cbegin(), channels.channels.cend(),
                    [](const TEdcVintraChannel& c) { return c.hasTx || c.hasRx; });
    if (!anyChannelKept) throw RuvoGeneralError(kVintraEmpty);

    bool flagged = false;
    bool duplicates = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Whatever happens below, the warnings and the window's state follow (an error is
    // shown after them).
    auto finish = [&] {
        QApplication::restoreOverrideCursor();
        t->first();
        if (flagged) ShowWarning(kVintraRenamed, kCaptionWarning);
        if (channels.illegalOrder) ShowWarning(kVintraIllegal, kCaptionWarning);
        if (duplicates) ShowWarning(kVintraDuplicates, kCaptionWarning);
        if (!t->isEmpty()) markChannelListModified();
        utilities_->UpdateEditMenus();
        EdcChanBook_wwDBGrid->clearSelection();
        showCount(true);
    };
    try {
        {
            TableStateGuard holdChannels(t);
            holdChannels.holdViews();
            TableStateGuard holdModes(EdcChannelModeTable());
            holdModes.holdViews();
            if (GlmBkDataLimits) GlmBkDataLimits->LoadLimits();
            if (!t->isEmpty()) {
                markChannelListModified();
                t->emptyTable();
            }
            QByteArray sidebands;
            for (const QByteArray& n : sidebandNames()) sidebands += n.toUpper();
            if (sidebands != "USBLSBAM") ShowWarning(kVintraModeNames, kCaptionWarning);

            const qint64 maximum =
                GlmBkDataLimits ? GlmBkDataLimits->GetMaxRecords(kBookChannel) : kNoRecordLimit;
            Field& label = t->fieldByName(QStringLiteral("LABEL"));
            for (const TEdcVintraChannel& c : channels.channels) {
                QByteArray number = QByteArray::number(c.number);
                qint64 tx = c.txTens;
                qint64 rx = c.rxTens;
                if (c.hasTx && GlmBkDataLimits &&
                    clampFrequency(tx, GlmBkDataLimits->txMin, GlmBkDataLimits->txMax))
                    number[0] = '?';
                if (c.hasRx && GlmBkDataLimits &&
                    clampFrequency(rx, GlmBkDataLimits->rxMin, GlmBkDataLimits->rxMax))
                    number[0] = '?';
                bool breach = false;
                qint64 mask = 0;
                QByteArray modeNames;
                EdcMapVintraModes(c.modeLetters, c.hasTx ? tx : 0, breach, mask, modeNames);
                if (breach) number[0] = '?';
                if (t->recordCount() >= maximum)
                    throw RuvoGeneralError(kVintraTruncated.arg(kChannelListCaption));

                // At the end of the list: the new row is numbered after the last one.
                t->last();
                t->next();
                t->append();
                if (c.hasTx) t->fieldByName(QStringLiteral("TX_FREQ")).setFloat(tx / 100.0);
                if (c.hasRx) t->fieldByName(QStringLiteral("RX_FREQ")).setFloat(rx / 100.0);
                label.setString(number + printableName(c.name));
                if (number.startsWith('?')) {
                    TGbkBookServices::AssignTemporaryLabel(label);
                    flagged = true;
                }
                t->fieldByName(QStringLiteral("ALLOWED_MODES_NAME")).setString(modeNames);
                t->fieldByName(QStringLiteral("ALLOWED_MODES")).setInteger(mask);
                try {
                    t->post();
                } catch (const EDatabaseError& e) {
                    if (e.message() != kKeyViolation) throw;
                    t->cancel();
                    duplicates = true;
                }
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}
