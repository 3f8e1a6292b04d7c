// Resource statements of the commonest shape, which the scanner takes
// whole: the parser gets a row of them as one token, and adds each one's
// resource as the statement's own path would have.
#ifndef QUOR_PARSER_STATEMENTS_H
#define QUOR_PARSER_STATEMENTS_H

namespace quor {

struct statements_t;

// The statements that follow in the scanner's buffer, or null when the
// next one is not of that shape.
const statements_t* take_statements();

// Adds their resources in order; aborts with "duplicate resource" or
// "cannot add resource (%s)" at the statement where it happens.
void add_statements(const statements_t* statements);

}  // namespace quor

#endif
