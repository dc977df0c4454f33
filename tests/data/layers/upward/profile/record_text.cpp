// A storage format that reaches up into the list services: refused.
#include "editors/book_helpers.h"
