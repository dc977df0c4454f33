// The profile model reaching into the device library beside it: refused.
#include "kelvane/kelvane.h"
