// The 3G network texts: the bytes as the profile file's parameters and messaging texts and
// as the configuration and contacts blocks read from the radio. What the radio block gives
// is sent again as the program would.
#include "fuzz_target.h"
#include "profile/errors.h"
#include "profile/networks_3g.h"

RUVO_FUZZ_TARGET(texts_3g, "") {
    const QByteArray bytes = RuvoFuzzBytes(data, size);
    T3GNetwork network("Fuzz");
    try {
        network.SetParametersText(bytes);
    } catch (const RuvoException&) {
    }
    try {
        network.SetMessagingText(bytes);
    } catch (const RuvoException&) {
    }
    network.SetRadioConfigText("Fuzz", bytes);
    network.SetRadioContactsText("Fuzz", bytes);
    network.GetParametersText();
    network.GetMessagingText();
    network.GetRadioConfigText();
    network.GetRadioContactsText();
    for (const QByteArray& group : network.Groups) T3GNetwork::WrapGroupLine(group);
}
