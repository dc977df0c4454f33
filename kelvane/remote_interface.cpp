/*
 * Holds the remote interface's settings table and uses it in two places. seedRemoteInterface
 * writes one record per row into the settings book. checkRemoteInterfaceRecord checks a written
 * record's value against the limit in that instance's row.
 */
#include "kelvane/remote_interface.h"

#include <cstdlib>

namespace kelvane {

namespace {

struct Setting {
    const char* name;
    const char* value;
    int maximum;  // the highest value the device takes; -1: not used
};

// The settings by instance, with the values a new device holds.
const Setting kSettings[] = {
    {"Unused", "", -1},
    {"Max baud rate", "6", 6},
    {"Min baud rate", "4", 6},
    {"Unused", "", -1},
    {"Retries", "3", 5},
    {"Error threshold", "3", 50},
    {"Inactivity timeout", "2", 5},
    {"Unused", "", -1},
};
constexpr int kSettingCount = static_cast<int>(sizeof kSettings / sizeof kSettings[0]);

// Accepts only one to six decimal digits, so signs, spaces and "3a" fail and strtol cannot
// overflow; "05" gives 5.
bool isWholeNumber(const Bytes& text, long& value) {
    if (text.empty() || text.size() > 6) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    value = std::strtol(text.c_str(), nullptr, 10);
    return true;
}

}  // namespace

void seedRemoteInterface(Device& device) {
    Book book;
    book.id = kRemoteInterfaceBook;
    book.maxFields = 3;
    for (int n = 0; n < kSettingCount; ++n) {
        Instance inst;
        // Each record is the name, the default value and a third field "0", and the instance
        // number is the row index.
        inst.fields = {kSettings[n].name, kSettings[n].value, "0"};
        book.instances[n] = std::move(inst);
    }
    device.books[kRemoteInterfaceBook] = std::move(book);
}

int32_t checkRemoteInterfaceRecord(const Device& device, const Book& book, uint16_t instance,
                                   const std::vector<Bytes>& fields) {
    if (device.type != kRemoteInterfaceType || book.id != kRemoteInterfaceBook) return KLV_OK;
    if (instance >= kSettingCount) return KLV_BAD_INSTANCE;
    const Setting& setting = kSettings[instance];
    if (setting.maximum < 0) return KLV_OK;  // an unused setting keeps any text
    long value = 0;
    // The value is the second field; for Retries (maximum 5), "5" passes and "6" or "" fails.
    if (fields.size() < 2 || !isWholeNumber(fields[1], value) || value > setting.maximum)
        return KLV_BAD_ARGUMENT;
    return KLV_OK;
}

}  // namespace kelvane
