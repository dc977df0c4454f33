// A list service including a folder that has no layer yet: refused.
#include "plugins/extra.h"
