#include "device/engine_login.h"

bool PrgLoginForConnection(int mode) {
    (void)mode;
    return true;
}

bool PrgSelectionHasDuplicates(const QList<TIDevDesc_Type>& devices) {
    for (int i = 0; i < devices.size(); ++i) {
        if (!devices[i].selected) continue;
        for (int j = i + 1; j < devices.size(); ++j)
            if (devices[j].selected && devices[j].productName == devices[i].productName) return true;
    }
    return false;
}
