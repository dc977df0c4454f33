#pragma once
// The program's fixed vocabulary: user-interface texts indexed by number
// (TQuorvLngGlobalConst), per-slot bases and device names, field names of the field
// access words, bitmap names and per-list field-access ranges (TGstGlobalConst_cls), the
// per-sideband mode masks and the named bitmaps.

#include <QByteArray>
#include <QString>
#include <array>

class Dataset;

struct TFirmwareDisplayTable {
    qint32 code = 0;
    QString name;
};

struct TQuorvCallTypeName_rec {
    QString code;
    QString display;
};

// Vocabulary indexes.
constexpr int kVocSideband = 0;      // 0 to 2 by SB_VALUE
constexpr int kVocIfWidth = 3;       // 3 to 8
constexpr int kVocScanKind = 9;      // 9 to 11 by SCAN_FLAG
constexpr int kVocCallSystem = 12;   // 12 to 22 by CALL_SYSTEM
constexpr int kVocPrivacyMode = 23;  // 23 to 26
constexpr int kVocSounding = 27;     // 27 to 33
constexpr int kVocCallType = 34;     // code at 34 + 2n, display at 35 + 2n
constexpr int kVocSlotText = 58;     // 58 + slot
constexpr int kVocStage = 73;        // 73 to 78
constexpr int kVocListName = 84;     // 84 + list id
constexpr int kVocExchangeLqa = 95;
constexpr int kVocOutgoingCalls = 97;
constexpr int kVocIncomingCalls = 99;
constexpr int kVocLink = 102;
constexpr int kVocResponse = 105;
constexpr int kVocSlotWidth = 107;
constexpr int kVocabularyCount = 109;

class TQuorvLngGlobalConst {
  public:
    TQuorvLngGlobalConst();
    std::array<TFirmwareDisplayTable, 16> deviceTypes;
    std::array<QString, kVocabularyCount> texts;
    const QString& text(int index) const { return texts.at(static_cast<size_t>(index)); }
    // The first device-type entry of the code, or null.
    const TFirmwareDisplayTable* deviceType(int code) const;
    TQuorvCallTypeName_rec callType(int n) const;
};
extern TQuorvLngGlobalConst* QuorvLngGlobalConst;

// The modes whose SB_VALUE is a sideband value, as a bit set over a mode table's rows.
class TGstModsHavingSB_cls {
  public:
    explicit TGstModsHavingSB_cls(int sidebandValue);
    int sidebandValue;
    quint32 modeMask = 0;
    // Recomputes the mask from the Mode List template table.
    void Recalc();
};
void GstRecalcModsHavingSB(TGstModsHavingSB_cls& mask, Dataset& modeTable);
extern std::array<TGstModsHavingSB_cls*, 3> GstModsHavingSB;

struct TGstFieldAccessRange {
    int firstIndex;
    int firstField;
    int lastField;
};

class TGstGlobalConst_cls {
  public:
    TGstGlobalConst_cls();
    ~TGstGlobalConst_cls();
    std::array<qint32, 15> itemBases{};
    std::array<QString, 15> deviceNames;
    std::array<QString, 55> fieldNames;
    std::array<QString, 27> bitmapNames;
    std::array<TGstFieldAccessRange, 11> fieldAccessRanges{};
    // The field-access index of a table field name, -1 when it has none.
    int fieldAccessIndex(const QString& fieldName) const;
};
extern TGstGlobalConst_cls* GstGlobalConst;

enum TGstBitmap : int {
    kBmpRF = 0,
    kBmpRFMultiMatch,
    kBmpJB,
    kBmpJBMultiMatch,
    kBmpRC,
    kBmpRCMultiMatch,
    kBmpDM,
    kBmpDMMultiMatch,
    kBmpAB,
    kBmpABMultiMatch,
    kBmpArrowDown,
    kBmpArrowUp,
    kBmpLocked,
    kBmpUnlocked,
    kBmpMsgConf,
    kBmpMsgErr,
    kBmpMsgInfo,
    kBmpMsgWrn,
    kBmpProgBkA,
    kBmpProgBkD,
    kBmpUPEdDis,
    kBmpUPEdEn,
    kBmpBkDiff,
    kBmpBkEqu,
    kBmpSummer,
    kBmpWinter,
    kBmpWarn,
};

// The 27 named bitmaps, as the image files' bytes (the windows turn them into pixmaps);
// a name without an image holds empty bytes.
class TGstDynaChangedQuorvBitmaps_cls {
  public:
    TGstDynaChangedQuorvBitmaps_cls();
    std::array<QByteArray, 27> bitmaps;
};
extern TGstDynaChangedQuorvBitmaps_cls* GstBitmaps;

// Creates and frees the global constant objects in the order of start-up and shut-down.
void GstCreateGlobalConstants();
void GstFreeGlobalConstants();
