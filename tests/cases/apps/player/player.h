// Player: names, versions and ids shared by the application's sources
#ifndef _PLAYER_H
#define _PLAYER_H

#define APP_SIG "application/x-vnd.example-player"

#define MAJOR 0
#define MIDDLE 9
#define MINOR 12
#define BUILD_NUMBER 7

#define _STR(x) #x
#define STR(x) _STR(x)

// Resource ids: one family per kind of resource
#define ICON_ID(n) 100 ## n
#define MENU_ID(name) R_MENU_ ## name

enum {
	R_MENU_FILE = 300,
	R_MENU_EDIT
};

#endif // _PLAYER_H
