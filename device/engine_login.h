#pragma once
// The two steps of the connection that belong to the administrator login and to the bus
// device selection, each behind one routine: the login of a Program, Load or Compare
// connection, and the duplicate check of a device choice.

#include <QList>

#include "device/device_access.h"

// Logs in as administrator for a connection in the mode; before programming (mode 0)
// also checks the profile's administrator password against the transceiver's. False:
// the connection stops silently (the user cancelled or refused).
bool PrgLoginForConnection(int mode);

// True when two different selected devices of the choice have the same product name.
bool PrgSelectionHasDuplicates(const QList<TIDevDesc_Type>& devices);
