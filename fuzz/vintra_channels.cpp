// The older Vintra radios' channel files: the bytes as a ".zlt" file, read as the Channel
// List's import reads it. The reader never throws; a file it finds at fault gives no
// channels, and what it gives back keeps to the file's layout (numbers rising from 1,
// names and sideband letters within their sizes, every record whole inside the file).
#include "editors/vintra_channels.h"

#include "fuzz_target.h"

RUVO_FUZZ_TARGET(vintra_channels, "zelt/*.zlt") {
    const TEdcVintraFile file = EdcReadVintraChannels(RuvoFuzzBytes(data, size));
    RUVO_FUZZ_CHECK((file.fault == TEdcVintraFault::NoHeader) ==
                    (size < static_cast<size_t>(kEdcVintraHeaderStart)));
    RUVO_FUZZ_CHECK(file.fault == TEdcVintraFault::None || file.channels.isEmpty());
    int previous = 0;
    for (const TEdcVintraChannel& c : file.channels) {
        RUVO_FUZZ_CHECK(c.number > previous);
        previous = c.number;
        RUVO_FUZZ_CHECK(c.name.size() <= 20 && !c.name.contains('\0'));
        RUVO_FUZZ_CHECK(c.modeLetters.size() <= 4 && !c.modeLetters.contains('\0'));
        RUVO_FUZZ_CHECK(!c.hasTx || (c.txTens >= 0 && c.txTens < 65280LL * 100 + 256));
        RUVO_FUZZ_CHECK(!c.hasRx || (c.rxTens >= 0 && c.rxTens < 65280LL * 100 + 256));
    }
    const qint64 records = file.channels.size();
    RUVO_FUZZ_CHECK(records == 0 || EdcVintraHeaderSize(file.version) +
                                            records * EdcVintraRecordSize(file.version) <=
                                        static_cast<qint64>(size));
}
