// Imported files that become pictures. With QUOR_CONVERT_IMPORTS, the
// import a resource or a type of some type codes is made from means the
// picture the file holds, in the form that type code stores, rather than
// the file's bytes.
#ifndef QUOR_PARSER_PICTURE_IMPORT_H
#define QUOR_PARSER_PICTURE_IMPORT_H

#include <cstdint>

#include "base/values.h"

namespace quor {

// Remembers d as the import just read, named name in the script and found
// at path, at the scanner's place (the file name's string), so that the
// resource or type it goes into unchanged can convert it.
void note_import(const data_t& d, const char* name, const char* path);

// d as a resource or type of code holds it: converted when d is the import
// noted last and untouched and the bit is set; otherwise d as it is.
// Consumes d. Aborts the compile with the import's place when the file is
// a picture that does not fit.
data_t convert_import(uint32_t code, data_t d);

// Nothing is remembered any more (the end of a resource statement).
void forget_import();

}  // namespace quor

#endif
