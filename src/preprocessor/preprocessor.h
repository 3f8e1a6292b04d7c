// The preprocessor between each script file and the scanner: it reads
// the file line by line and hands the scanner the text with directives
// carried out, skipped groups blanked and macros expanded, with every
// line break kept so that the scanner's line numbers stay the file's.
// #include stays the scanner's: its text is passed on, and nothing after
// it is read until the scanner has entered and left the included file,
// which is preprocessed in turn with the same macros.
#ifndef QUOR_PREPROCESSOR_PREPROCESSOR_H
#define QUOR_PREPROCESSOR_PREPROCESSOR_H

#include <cstddef>
#include <cstdio>

namespace quor {

// Whether the file being compiled is preprocessed.
bool preprocessing();

// Around the compile of one input file: the predefined macros and the
// host's definitions are set up, and everything is released again.
void start_preprocessing();
void stop_preprocessing();

// The scanner enters a file (the script or an included one) and leaves it.
void enter_preprocessed_file(FILE* file);
void leave_preprocessed_file();

// The scanner's input from the file being read; 0 at its end.
size_t read_preprocessed(char* buffer, size_t size);

}  // namespace quor

#endif
