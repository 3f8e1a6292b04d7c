/* Gives resource 1 before including b.h, which itself includes c.h. */
resource(1) 1;
#include "b.h"
