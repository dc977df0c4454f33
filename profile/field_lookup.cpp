#include "profile/field_lookup.h"

#include <QLatin1StringView>
#include <array>
#include <cstdint>

#include "profile/dataset.h"

namespace {

// A small table of the last matches, by dataset and name; a slot another pair takes is
// simply matched again. Each match keeps a share of the field's name text: while the
// field at that number still holds that very text (the same shared data), its name is
// the one matched, so the number is sound without comparing the names again. A dataset
// opened again with other fields, or another dataset at the same address, holds other
// texts and is matched afresh.
struct Remembered {
    const Dataset* table = nullptr;
    const char* name = nullptr;
    int index = -1;
    QString fieldName;
};
constexpr size_t kSlots = 2048;
thread_local std::array<Remembered, kSlots> gRemembered;

size_t slotOf(const Dataset* t, const char* name) {
    const auto a = reinterpret_cast<std::uintptr_t>(t);
    const auto b = reinterpret_cast<std::uintptr_t>(name);
    // Both addresses mixed by one multiplication, the slot taken from the high bits: the
    // names of one list lie close together, and plain shifts set many of them on one slot.
    const std::uint64_t mixed = (static_cast<std::uint64_t>(a) * 0x9E3779B97F4A7C15ull) ^
                                (static_cast<std::uint64_t>(b) * 0xC2B2AE3D27D4EB4Full);
    return static_cast<size_t>((mixed ^ (mixed >> 29)) * 0xBF58476D1CE4E5B9ull >> 53) % kSlots;
}

}  // namespace

Field* FindFieldNamed(Dataset& t, const char* name) {
    Remembered& r = gRemembered[slotOf(&t, name)];
    if (r.table == &t && r.name == name && r.index >= 0 && r.index < t.fieldCount() &&
        t.fieldDef(r.index).name.constData() == r.fieldName.constData())
        return &t.field(r.index);
    Field* f = t.findField(QString::fromLatin1(name));
    // A name written in another case than the field's is not remembered: it always takes
    // the full match.
    if (f && t.fieldDef(f->index()).name == QLatin1StringView(name))
        r = {&t, name, f->index(), t.fieldDef(f->index()).name};
    return f;
}

Field& FieldNamed(Dataset& t, const char* name) {
    if (Field* f = FindFieldNamed(t, name)) return *f;
    return t.fieldByName(QString::fromLatin1(name));
}
