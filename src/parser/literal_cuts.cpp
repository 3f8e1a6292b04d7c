// The waiting literal cuts: the last one, whose use is not known yet,
// and those that are the values of fields not cast yet.
#include "parser/literal_cuts.h"

#include <vector>

#include "base/position.h"
#include "base/warning.h"
#include "parser/expr.h"

namespace quor {

namespace {

// A cut is pushed when its literal is read and leaves when it is warned about as an int32's, taken
// by its field's cast, or cleared between parses. While waiting is true, the undecided cut is the
// last element; cuts marked in_field may lie before it.
std::vector<literal_cut_t> cuts;

}  // namespace

bool literal_cuts_detail::waiting = false;
int literal_cuts_detail::tokens_read = 0;

void warn_literal_as_int32(const literal_cut_t& cut)
{
	warn_at(cut.file.c_str(), cut.line, cut.column, "%s",
		cut_words(cut.literal, 8, 4, "int32", true).c_str());
}

void literal_cuts_detail::warn_waiting()
{
	literal_cut_t cut = cuts.back();
	cuts.pop_back();
	// Cleared before the warning goes out, so a call back into warn_literal_cut finds nothing
	// waiting.
	waiting = false;
	warn_literal_as_int32(cut);
}

void defer_literal_cut(const data_t& d, uint64_t literal)
{
	if (!warnings_wanted())
		return;
	// Only one cut can wait, so an earlier one is settled before the push.
	warn_literal_cut();
	cuts.push_back(literal_cut_t{d.ptr, literal, lexfile, yylineno, token_column(), false});
	literal_cuts_detail::waiting = true;
	literal_cuts_detail::tokens_read = 0;
}

void mark_field_value(const data_t& d)
{
	if (literal_cuts_detail::waiting && cuts.back().value == d.ptr) {
		cuts.back().in_field = true;
		literal_cuts_detail::waiting = false;
	}
}

bool take_literal_cut(const data_t& d, literal_cut_t* cut)
{
	if (cuts.empty())
		return false;
	for (size_t i = cuts.size(); i-- > 0;) {
		if (cuts[i].value != d.ptr)
			continue;
		// This is the waiting cut; with the flag left set, warn_waiting would pop another cut or
		// an empty vector.
		if (i == cuts.size() - 1 && !cuts[i].in_field)
			literal_cuts_detail::waiting = false;
		*cut = cuts[i];
		cuts.erase(cuts.begin() + (long)i);
		return true;
	}
	return false;
}

void warn_remaining_literal_cuts()
{
	for (const literal_cut_t& cut : cuts)
		warn_literal_as_int32(cut);
	forget_literal_cuts();
}

void forget_literal_cuts()
{
	cuts.clear();
	literal_cuts_detail::waiting = false;
}

}  // namespace quor
