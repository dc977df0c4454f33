#pragma once
// The channel files of the maker's older Vintra radios (extension ".zlt"): a header with
// the format version, then one fixed-size record per channel - the channel number, the
// transmit and receive frequencies in kHz and tens of Hz, the sideband letters and the
// channel name - until a channel number of 0 or the end of the file. Version 4.0 and
// later files have a longer header and longer records. Numbers are little-endian.
//
// EdcReadVintraChannels reads the whole file before anything is imported, so that a file
// that cannot be used - too short for a header, cut off inside its header or inside a
// record - is refused and leaves the Channel List as it was; the Channel List window's
// import (editors/ui/channel_editor.h) turns the records into channels.

#include <QByteArray>
#include <QList>

// One channel of the file.
struct TEdcVintraChannel {
    quint16 number = 0;
    // The frequencies in tens of Hz (whole kHz x 100 + the tens of Hz), when present.
    bool hasTx = false;
    qint64 txTens = 0;
    bool hasRx = false;
    qint64 rxTens = 0;
    QByteArray modeLetters;  // "U", "L", "A", "LU" or anything else (up to 4 characters)
    QByteArray name;         // up to 20 characters
};

// Why a file cannot be imported.
enum class TEdcVintraFault {
    None,
    NoHeader,      // not even the start of the header (an empty file)
    EndsInHeader,  // the file ends before its header does
    EndsInRecord,  // the file ends inside a record, before any end mark
};

struct TEdcVintraFile {
    TEdcVintraFault fault = TEdcVintraFault::NoHeader;
    double version = 0;
    // The channels in file order, up to the end mark, the end of the file or the first
    // channel whose number is smaller than the one expected; none when the file has a
    // fault.
    QList<TEdcVintraChannel> channels;
    // A channel number went backwards: the channels before it are kept.
    bool illegalOrder = false;
};

// The layout of the file by its version.
constexpr int kEdcVintraHeaderStart = 6;  // three bytes not read, three of version text
int EdcVintraHeaderSize(double version);
int EdcVintraRecordSize(double version);
// The longest file that can hold channels: the longest header and 65535 records.
constexpr qint64 kEdcVintraMaxFileSize = 6 + 47 + 65535LL * 51;

// Reads a channel file's bytes; never throws: what makes the file unusable is its fault.
TEdcVintraFile EdcReadVintraChannels(const QByteArray& bytes);
