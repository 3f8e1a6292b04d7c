// again
#include "self.h"
