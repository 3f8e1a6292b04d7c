#ifdef X
#define Y
