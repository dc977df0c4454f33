#pragma once
// The 3G wizard "3G Network Configuration" of a network whose call system is "3G ALE":
// six modal pages (link protection, data applications, members, groups, gateway, external
// contacts) that edit a working copy of the network's 3G configuration. Only Finish
// commits the working copy to the profile's 3G network list; Cancel leaves the stored
// configuration as it was.
//
// The Network List editor's footer calls these: "Open Wizard" runs
//     if (WneRun3GWizard(this, currentNetworkName)) WneUpdateMessagingControls();
// and "Export" runs WneValidate3GNetwork and then WneExportConfiguration (rte_export.h).

#include <QByteArray>

class QWidget;
class T3GNetwork;

// Runs the wizard for the named network over the owner window. True when the user
// finished it and the configuration was committed; false when cancelled, and when the
// profile has no 3G network list (the wizard does not open then). Every change the user
// makes in the wizard marks the profile modified at once, through the 3G list's change
// event, also when the wizard is then cancelled.
bool WneRun3GWizard(QWidget* owner, const QByteArray& networkName);

// Commits a finished wizard's working copy: the stored configuration of the network
// (made when missing) takes every setting but the name; its external contacts go when no
// gateway is used or the data applications are off.
void WneApply3GWizardResult(const T3GNetwork& workingCopy, const QByteArray& networkName);
