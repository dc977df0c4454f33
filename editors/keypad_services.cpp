#include "editors/keypad_services.h"

#include "editors/book_helpers.h"
#include "profile/dataset.h"
#include "profile/db_services.h"
#include "profile/system_model.h"
#include "profile/table_state_guard.h"

namespace {

// Radio type codes (system model order) to the keypad template's key sets.
constexpr int kKeySetOfRadioType[kRadioTypeCount] = {
    0,   // Pask
    6,   // Kelo
    2,   // Mirn (2010)
    3,   // Mirn (2011) Mirn Mobile
    1,   // Pask Voice
    5,   // Tove
    9,   // 4730
    7,   // Kelox
    4,   // Wend
    10,  // 4730v
    11,  // 4730M
    8,   // Sorv
    12,  // Yarl
};

}  // namespace

int TKeyBookServices::KeyKeySetOf(const QString& radioTypeName) {
    const int code = SyxRadioTypeCode(radioTypeName);
    return code < 0 ? 0 : kKeySetOfRadioType[code];
}

void TKeyBookServices::KeyPrepareKeyTable(int slot, Dataset*& keys) {
    TSyxDeviceConfiguration_cls& cfg = GbkDeviceConfiguration(slot);
    Dataset& templ = *GdbTemplates().KeyBk00;
    Dataset*& table = cfg.workTables[kBookKeypad];
    const bool made = TGdbDBCommonServices::CreateWorkCopy(slot, templ, table);
    keys = table;
    if (!made || !table->isEmpty()) return;
    const int set = KeyKeySetOf(SyxRadioType ? SyxRadioType->currentName : QString());
    TableStateGuard pass(table);
    pass.holdViews().detachEvents();
    TGdbDBCommonServices::CopyFilteredRecords(
        templ, *table,
        Filter::equalsNumber(QStringLiteral("DEV_PROFILE_ID"), static_cast<double>(set)));
    table->first();
}

void TKeyBookServices::KeyPrepareCustomKeyTable(int slot, Dataset*& customKeys) {
    TSyxDeviceConfiguration_cls& cfg = GbkDeviceConfiguration(slot);
    Dataset& templ = *GdbTemplates().CKDfn00;
    Dataset*& table = cfg.workTables[kBookCustomKeys];
    const bool made = TGdbDBCommonServices::CreateWorkCopy(slot, templ, table);
    customKeys = table;
    if (!table->hasIndexes())
        table->addIndex(QStringLiteral("CUST_KEY_NAME"), QStringLiteral("CUST_KEY_NAME"),
                        ixPrimary | ixUnique);
    if (!made || !table->isEmpty()) return;
    TableStateGuard pass(table);
    pass.holdViews().detachEvents();
    TGdbDBCommonServices::CopyFilteredRecords(
        templ, *table, Filter::equalsNumber(QStringLiteral("DEV_PROFILE_ID"), 0));
    table->first();
}
