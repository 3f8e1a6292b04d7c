// Rows of plain resource statements taken whole from the scanner's buffer.
// Each one's resource is added with the scanner standing after its
// semicolon, where the statement's own path would have added it, so every
// error is reported at the same token and line.
#include "parser/statements.h"

#include <cstdint>

#include "lexer/hand_scan.h"
#include "parser/emit.h"
#include "parser/tables.h"

namespace quor {

struct statements_t {
	static constexpr int max = 256;
	plain_statement_t items[max];
	int count;
};

namespace {

statements_t taken;

}  // namespace

const statements_t* take_statements()
{
	taken.count = take_plain_statements(taken.items, statements_t::max);
	return taken.count > 0 ? &taken : nullptr;
}

void add_statements(const statements_t* statements)
{
	// The value is a string literal; the id is an integer literal's low
	// 32 bits; the string's NUL is one of its bytes.
	uint32_t code = get_type("string").code;
	enter_place_file();
	for (int i = 0; i < statements->count; i++) {
		const plain_statement_t& s = statements->items[i];
		stand_after(s);
		add_resource_bytes(code, (int32_t)s.id, s.name, s.value, s.value_length + 1,
			resource_place_t{s.line, s.column});
	}
}

}  // namespace quor
