/* Notes: the application's name, signature and version. */
#ifndef NOTES_H
#define NOTES_H

#define APP_SIGNATURE "application/x-vnd.example-notes"
#define APP_NAME "Notes"

#define VERSION_MAJOR 2
#define VERSION_MIDDLE 1
#define VERSION_MINOR 0

#define STRINGIFY(x) #x
#define VERSION_TEXT(a, b, c) STRINGIFY(a) "." STRINGIFY(b) "." STRINGIFY(c)
#define VERSION_STRING VERSION_TEXT(VERSION_MAJOR, VERSION_MIDDLE, VERSION_MINOR)

#endif /* NOTES_H */
