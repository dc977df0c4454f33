#pragma once
// The checks the upgrade dialog makes before a firmware upgrade through the device
// library, once the link is open: the upgrade PINs offered to the devices, the RF units
// of version 3.11 on the suspect serial-number list (refused without "/override"), the
// empty administrator password that firmware below V3.00 needs on a transceiver at V3.00
// or above, and the junction-box hardware warning for firmware below V2.20. The PINs and
// the list are installation data (the template tables UpgPin00 and UpgEsn00).

#include <QByteArray>
#include <QStringList>

class TFirmwareImageFile;

struct TFwrInstallationData {
    QByteArray longPin;          // 20 characters
    QByteArray shortPin;         // 10 characters
    QStringList suspectSerials;  // "01-0203-0405-0607-08", upper case
};

// The installation data, read from the template database on first use (empty when the
// database is not open).
const TFwrInstallationData& FwrInstallationData();
// Replaces the installation data (tests); null reads the database again on next use.
void FwrSetInstallationData(const TFwrInstallationData* data);

// Runs the checks; false when the upgrade must not go on (the user was told why).
bool FwrUpgradePreChecks(const TFirmwareImageFile& image);
