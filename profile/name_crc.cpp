/*
 * Computes the name checksum byte by byte, using a 256-entry table that is built at compile time.
 */
#include "profile/name_crc.h"

#include <array>

namespace {

// The table of the polynomial 1021 hex, one entry per byte value.
constexpr std::array<quint16, 256> makeTable() {
    std::array<quint16, 256> table{};
    for (int i = 0; i < 256; ++i) {
        // The byte is placed in the high half of the register and run through eight shift-and-xor
        // steps.
        quint16 c = static_cast<quint16>(i << 8);
        for (int k = 0; k < 8; ++k)
            c = (c & 0x8000) ? static_cast<quint16>((c << 1) ^ 0x1021)
                             : static_cast<quint16>(c << 1);
        table[static_cast<size_t>(i)] = c;
    }
    return table;
}

constexpr std::array<quint16, 256> kTable = makeTable();

}  // namespace

quint16 Rsd3GNameCrc(const QByteArray& text) {
    quint16 crc = 0x1D0F;
    // This is the MSB-first table step: the register's top byte xored with the input byte picks an
    // entry, which is then xored with the register shifted left by eight.
    for (char c : text)
        crc =
            static_cast<quint16>((crc << 8) ^ kTable[((crc >> 8) ^ static_cast<quint8>(c)) & 0xFF]);
    return crc;
}
