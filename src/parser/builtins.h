// Every file's compile starts with the built-in types and defines in its
// tables, and ends with the tables emptied.
#ifndef QUOR_PARSER_BUILTINS_H
#define QUOR_PARSER_BUILTINS_H

namespace quor {

// Registers the simple types, the compound built-ins and the defines.
void init_parser();
// Empties the symbol, type and define tables.
void clean_up_parser();

}  // namespace quor

#endif
