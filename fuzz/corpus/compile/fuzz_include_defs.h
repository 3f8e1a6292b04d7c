// Shared definitions for fuzzed scripts: symbols and two user types.
enum { R_first = 1, R_second, R_last = 100 };
type #'PNT2' point2 { int32 x, int32 y = 5 };
type named { string label[8] = "none", int8 flag = 1 };
