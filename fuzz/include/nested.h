/*
 * Includes leaf.h first, then adds a message importing data.bin.
 */
#include "leaf.h"
resource(200, "nested") message('abcd') { "leaf" = import "data.bin" };
