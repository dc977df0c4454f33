/*
 * Builds the program's process-wide constant tables: vocabulary texts and device type names,
 * field-name and bitmap-name tables, three sideband mode masks and the bitmap images.
 * GstCreateGlobalConstants creates the field table before the vocabulary. The bitmap object takes
 * its names from GstGlobalConst, so that object has to exist first for the names to be filled. The
 * masks belong to GstGlobalConst: its constructor allocates them and its destructor frees them,
 * and GstFreeGlobalConstants frees the objects in reverse order of creation.
 */
#include "profile/constants.h"

#include <QFile>

#include "profile/dataset.h"
#include "profile/db_services.h"
#include "profile/system_model.h"

TQuorvLngGlobalConst* QuorvLngGlobalConst = nullptr;
TGstGlobalConst_cls* GstGlobalConst = nullptr;
TGstDynaChangedQuorvBitmaps_cls* GstBitmaps = nullptr;
std::array<TGstModsHavingSB_cls*, 3> GstModsHavingSB{};

// ---------------------------------------------------------------- vocabulary

TQuorvLngGlobalConst::TQuorvLngGlobalConst() {
    // A device type's code is its index, so several codes share the texts "UNKNOWN" and
    // "Transceiver".
    static const char* const kDeviceTypes[15] = {"UNKNOWN",
                                                 "RF Unit",
                                                 "Junction Box Control Unit",
                                                 "Remote Control",
                                                 "Data Modem",
                                                 "Adaptor Box",
                                                 "Transceiver",
                                                 "Split Site Interface Controller",
                                                 "UNKNOWN",
                                                 "UNKNOWN",
                                                 "Transceiver",
                                                 "UNKNOWN",
                                                 "Transceiver",
                                                 "Transceiver",
                                                 "Transceiver"};
    for (int i = 0; i < 15; ++i)
        deviceTypes[static_cast<size_t>(i)] = {i, QString::fromLatin1(kDeviceTypes[i])};
    deviceTypes[15] = {0, QString()};

    // set writes its values into consecutive texts entries from the given start index; empty
    // strings keep the later positions in step.
    auto set = [this](int first, std::initializer_list<const char*> values) {
        int i = first;
        for (const char* v : values) texts[static_cast<size_t>(i++)] = QString::fromLatin1(v);
    };
    set(kVocSideband, {"USB", "LSB", "AM"});
    set(kVocIfWidth, {"6000", "3000", "2700", "2500", "500", "0"});
    set(kVocScanKind, {"Don't scan", "Scan", "Scan voice"});
    set(kVocCallSystem, {"ALE/ZARN", "Halvern Selcall", "Police", "WAWA", "Customs", "Marine",
                         "Voice Only", "RFDS", "Open Selcall", "", "3G ALE"});
    set(kVocPrivacyMode, {"NONE", "GROUP", "REGISTERED", "PLAIN"});
    set(kVocSounding, {"OFF", "0.5", "1.0", "2.5", "5.0", "7.0", "11.0"});
    set(kVocCallType, {"SL", "  - Selective",
                       "MM", "  - Marine Emgcy",
                       "GS", "  - Get Status",
                       "EM", "  - Emergency",
                       "",   "",
                       "ME", "  - Message",
                       "PH", "  - Phone",
                       "RF", "  - RFDS Emgcy",
                       "CT", "  - Channel Test",
                       "SP", "  - Send Position",
                       "GP", "  - Get Position",
                       "NC", "  - No Call Type"});
    // The slot texts come from SyxSlotInfo, one per slot, starting at kVocSlotText.
    for (int slot = 0; slot < kSlotCount; ++slot)
        texts[static_cast<size_t>(kVocSlotText + slot)] =
            QString::fromLatin1(SyxSlotInfo(slot).slotText);
    set(kVocStage,
        {"Initialising communication with control point", "Determining Tessra system configuration",
         "Selecting devices and Data to be processed",
         "Resolving Ruvo-Tessra configuration conflicts", "Setting up data to be processed",
         "Starting Data Processing", "Dummy", "Dummy", "Dummy", "Dummy", "Dummy"});
    set(kVocListName,
        {"Control List", "Channel List", "Network List", "Phone Link List", "Address List",
         "Keypad List", "Net List", "Mode List", "Network Channels", "", "Custom Key Actions"});
    set(kVocExchangeLqa, {"Disabled", "Enabled"});
    set(kVocOutgoingCalls, {"Disabled", "Enabled"});
    set(kVocIncomingCalls, {"Disabled", "Enabled", "Members only"});
    set(kVocLink, {"Only if response", "Even if no response", "Immediately"});
    set(kVocResponse, {"Don't send", "Send"});
    set(kVocSlotWidth, {"Variable", "Fixed"});
}

const TFirmwareDisplayTable* TQuorvLngGlobalConst::deviceType(int code) const {
    // The empty sixteenth entry (code 0) is never reached: entry 0 answers first.
    for (const TFirmwareDisplayTable& e : deviceTypes)
        if (e.code == code) return &e;
    return nullptr;
}

TQuorvCallTypeName_rec TQuorvLngGlobalConst::callType(int n) const {
    // Call types are stored as pairs of code and description, so type n reads entries 2n and 2n+1:
    // n = 3 gives "EM" and "  - Emergency", and n = 4 gives two empty texts. Values outside 0 to
    // 11 give an empty record.
    if (n < 0 || n > 11) return {};
    return {text(kVocCallType + 2 * n), text(kVocCallType + 2 * n + 1)};
}

// ---------------------------------------------------------------- sideband masks

TGstModsHavingSB_cls::TGstModsHavingSB_cls(int value) : sidebandValue(value) {
    // The mask is computed from GdbTemplates().ModeBk00; when that dataset is null, Recalc leaves
    // the mask untouched.
    Recalc();
}

void TGstModsHavingSB_cls::Recalc() {
    if (Dataset* modes = GdbTemplates().ModeBk00) GstRecalcModsHavingSB(*this, *modes);
}

void GstRecalcModsHavingSB(TGstModsHavingSB_cls& mask, Dataset& modeTable) {
    // The mask is cleared first, so an inactive table or one without SB_VALUE yields 0.
    mask.modeMask = 0;
    if (!modeTable.active()) return;
    const int sb = modeTable.fieldIndex(QStringLiteral("SB_VALUE"));
    if (sb < 0) return;
    // Rows are read without moving the table's cursor, so its position stays.
    for (int r = 0; r < modeTable.recordCount(); ++r) {
        const FieldValue v = modeTable.rowValue(r, sb);
        // Bit r % 32 is set for each row whose SB_VALUE equals the mask's sideband value, and null
        // values never match; rows 0 and 32 share bit 0.
        if (!v.isNull() && v.toInt() == mask.sidebandValue) mask.modeMask |= 1u << (r % 32);
    }
}

// ---------------------------------------------------------------- global constants

TGstGlobalConst_cls::TGstGlobalConst_cls() {
    // One mask for each sideband value 0, 1 and 2, stored in the global GstModsHavingSB array that
    // this object's destructor frees.
    for (int i = 0; i < 3; ++i)
        GstModsHavingSB[static_cast<size_t>(i)] = new TGstModsHavingSB_cls(i);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        itemBases[static_cast<size_t>(slot)] = SyxSlotInfo(slot).itemBase;
        deviceNames[static_cast<size_t>(slot)] = QString::fromLatin1(SyxSlotInfo(slot).deviceName);
    }
    // Each name's position in fieldNames is its field access index; positions not listed stay
    // empty.
    const std::pair<int, const char*> kFields[] = {
        {0, "LABEL"},
        {1, "RX_FREQ"},
        {2, "TX_FREQ"},
        {3, "ALLOWED_MODES_NAME"},
        {6, "NETW_NAME"},
        {7, "SCAN_FLAG"},
        {8, "CALL_SYSTEM"},
        {9, "DWELL_TIME"},
        {10, "SOUNDING_INTERVAL"},
        {11, "PRIVACY_MODE"},
        {12, "DISP_BYTES_REC"},
        {13, "MINIMUM_PREAMBLE"},
        {16, "TELECOM_NAME"},
        {17, "TEL_CALL_ADDRESS"},
        {18, "RF_TEL_NETW_NAME"},
        {19, "RF_TEL_NET_LIST_LABEL"},
        {21, "STATION_NAME"},
        {22, "CALL_TYPE"},
        {23, "CALL_ADDRESS"},
        {24, "MESSAGE"},
        {25, "RF_ADR_NET_LIST_LABEL"},
        {26, "RF_ADR_NETW_NAME"},
        {27, "RF_ADR_TELECOM_NAME"},
        {31, "KEY_NAME"},
        {32, "UPPR_CASE_CHARS"},
        {33, "LWR_CASE_CHARS"},
        {34, "DIGIT_CHARS"},
        {38, "SB_VALUE"},
        {39, "IF_WIDTH"},
        {40, "IF_CENTER"},
        {44, "NET_NAME"},
        {45, "NET_ADDRESS"},
        {46, "NETWORK_NAME"},
        {47, "NTLIST_NAME"},
        {48, "OUTGOING_CALLS"},
        {49, "INCOMING_CALLS"},
        {50, "LINK"},
        {51, "RESPONSE"},
        {52, "TUNE_TIME"},
        {53, "EXCHANGE_LQA"},
        {54, "SLOT_WIDTH"},
    };
    for (const auto& [i, name] : kFields)
        fieldNames[static_cast<size_t>(i)] = QString::fromLatin1(name);
    static const char* const kBitmaps[27] = {
        "RF",      "RFMultiMatch", "JB",         "JBMultiMatch", "RC",         "RCMultiMatch",
        "DM",      "DMMultiMatch", "AB",         "ABMultiMatch", "ArrowDown",  "ArrowUp",
        "Locked",  "Unlocked",     "MsgConfBmp", "MsgErrBmp",    "MsgInfoBmp", "MsgWrnBmp",
        "ProgBkA", "ProgBkD",      "UPEdDis",    "UPEdEn",       "BkDiff",     "BkEqu",
        "Summer",  "Winter",       "Warn"};
    for (int i = 0; i < 27; ++i)
        bitmapNames[static_cast<size_t>(i)] = QString::fromLatin1(kBitmaps[i]);
    fieldAccessRanges = {{{0, 0, 0},
                          {1, 2, 4},
                          {7, 2, 8},
                          {17, 2, 4},
                          {22, 2, 6},
                          {32, 3, 5},
                          {45, 2, 11},
                          {38, 2, 4},
                          {0, 0, 0},
                          {0, 0, 0},
                          {0, 0, 0}}};
}

TGstGlobalConst_cls::~TGstGlobalConst_cls() {
    for (auto& m : GstModsHavingSB) {
        delete m;
        // Entries are reset to null after deletion, so later readers of GstModsHavingSB find no
        // freed pointer.
        m = nullptr;
    }
}

int TGstGlobalConst_cls::fieldAccessIndex(const QString& fieldName) const {
    // Without this check, an empty name would match the first unlisted, empty position;
    // "SB_VALUE", for example, returns 38.
    if (fieldName.isEmpty()) return -1;
    for (int i = 0; i < 55; ++i)
        if (fieldNames[static_cast<size_t>(i)] == fieldName) return i;
    return -1;
}

TGstDynaChangedQuorvBitmaps_cls::TGstDynaChangedQuorvBitmaps_cls() {
    for (int i = 0; i < 27; ++i) {
        // Each image is read from ":/bitmaps/<name>.png" using the names held by GstGlobalConst; a
        // file that cannot be opened leaves its slot empty.
        QFile f(QStringLiteral(":/bitmaps/%1.png")
                    .arg(GstGlobalConst ? GstGlobalConst->bitmapNames[static_cast<size_t>(i)]
                                        : QString()));
        if (f.open(QIODevice::ReadOnly)) bitmaps[static_cast<size_t>(i)] = f.readAll();
    }
}

void GstCreateGlobalConstants() {
    // Each object is created only when missing, so repeated calls create nothing new; GstBitmaps
    // is not created here.
    if (!GstGlobalConst) GstGlobalConst = new TGstGlobalConst_cls;
    if (!QuorvLngGlobalConst) QuorvLngGlobalConst = new TQuorvLngGlobalConst;
}

void GstFreeGlobalConstants() {
    // The bitmaps go first, then the vocabulary, then GstGlobalConst, whose destructor also frees
    // the three masks; each pointer is set to null afterwards.
    delete GstBitmaps;
    GstBitmaps = nullptr;
    delete QuorvLngGlobalConst;
    QuorvLngGlobalConst = nullptr;
    delete GstGlobalConst;
    GstGlobalConst = nullptr;
}
