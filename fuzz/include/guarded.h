// A header as applications write them: a guard, strings and numbers.
#ifndef GUARDED_H
#define GUARDED_H
#define APP_SIG "application/x-vnd.fuzz"
#define MAJOR 1
#define MINOR 2
#define STR(x) #x
#define XSTR(x) STR(x)
#define CAT(a, b) a ## b
#define LIST(...) array { __VA_ARGS__ }
#endif
