#include "profile/field_lookup.h"

#include <QLatin1StringView>
#include <array>
#include <cstdint>

#include "profile/dataset.h"

namespace {

// A small table of the last matches, by dataset and name; a slot another pair takes is
// simply matched again.
struct Remembered {
    const Dataset* table = nullptr;
    const char* name = nullptr;
    int index = -1;
};
constexpr size_t kSlots = 512;
thread_local std::array<Remembered, kSlots> gRemembered;

size_t slotOf(const Dataset* t, const char* name) {
    const auto a = reinterpret_cast<std::uintptr_t>(t);
    const auto b = reinterpret_cast<std::uintptr_t>(name);
    return static_cast<size_t>((a >> 4) ^ (b >> 2) ^ (b >> 11)) % kSlots;
}

}  // namespace

Field* FindFieldNamed(Dataset& t, const char* name) {
    Remembered& r = gRemembered[slotOf(&t, name)];
    // The number is checked against the field's name, so that a dataset opened again
    // with other fields (or another dataset at the same address) is matched afresh; a
    // name written in another case than the field's always takes the full match.
    if (r.table == &t && r.name == name && r.index >= 0 && r.index < t.fieldCount() &&
        t.fieldDef(r.index).name == QLatin1StringView(name))
        return &t.field(r.index);
    Field* f = t.findField(QString::fromLatin1(name));
    if (f) r = {&t, name, f->index()};
    return f;
}

Field& FieldNamed(Dataset& t, const char* name) {
    if (Field* f = FindFieldNamed(t, name)) return *f;
    return t.fieldByName(QString::fromLatin1(name));
}
