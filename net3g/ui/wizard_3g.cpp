#include "net3g/ui/wizard_3g.h"

#include <memory>

#include "net3g/ui/link_protection_page.h"
#include "profile/main_window_hooks.h"
#include "profile/networks_3g.h"
#include "profile/trace_log.h"
#include "profile/ui/modal_runner.h"

bool WneRun3GWizard(QWidget* owner, const QByteArray& networkName) {
    if (!Current3GNetworks) return false;
    T3GNetwork workingCopy{QByteArray()};
    workingCopy.SetName(networkName);
    if (const T3GNetwork* stored = Current3GNetworks->Find(networkName))
        T3GNetworks::CopyNetwork(*stored, workingCopy);
    // Bound once the copy holds the stored settings, so that only the user's changes
    // mark the profile modified.
    workingCopy.OnChange = [](T3GNetwork*) {
        if (Current3GNetworks && Current3GNetworks->OnChange)
            Current3GNetworks->OnChange(Current3GNetworks);
    };
    bool finished = false;
    {
        auto page = std::make_unique<TfrmWiz3GStep1>(owner, workingCopy);
        finished = RsdShowModal(*page) == kWizFinish;
    }
    if (finished) WneApply3GWizardResult(workingCopy, networkName);
    GmnLog(kLogInfo,
           QByteArray("3G wizard for ") + networkName + (finished ? " finished" : " cancelled"));
    return finished;
}

void WneApply3GWizardResult(const T3GNetwork& workingCopy, const QByteArray& networkName) {
    if (!Current3GNetworks) return;
    const bool existed = Current3GNetworks->Find(networkName) != nullptr;
    T3GNetwork* stored = Current3GNetworks->GetOrAdd(networkName);
    T3GNetworks::CopyNetwork(workingCopy, *stored);
    if (stored->GatewayType == 0 || !stored->HasMessaging) stored->ExternalContacts.clear();
    // A configuration made here is new in the profile even when nothing was changed.
    if (!existed) MainSetModified(true);
}
