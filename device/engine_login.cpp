/*
 * Runs the administrator login, then in program mode the profile password check; a cancelled login
 * stops before that check.
 */
#include "device/engine_login.h"

#include "device/admin_login.h"
#include "device/device_discovery.h"
#include "device/programming_engine.h"

bool PrgLoginForConnection(int mode) {
    if (PrgAdminLogin() == kPrgLoginCancelled) return false;
    return mode != kPrgProgram || PrgCheckProfileAdminPassword();
}

bool PrgSelectionHasDuplicates(const QList<TIDevDesc_Type>& devices) {
    return SldHasDuplicateSelection(devices);
}
