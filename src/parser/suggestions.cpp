// Suggestions for unknown names: an edit distance bounded so that a long
// name costs no more than a short one, and the note that offers the
// nearest name.
#include "parser/suggestions.h"

#include <algorithm>
#include <vector>

#include "base/position.h"
#include "base/state.h"

namespace quor {

size_t edit_distance(const std::string& a, const std::string& b, size_t limit)
{
	size_t longer = std::max(a.size(), b.size()), shorter = std::min(a.size(), b.size());
	// Each edit changes the length by at most one, so the difference in length is a lower bound on
	// the distance.
	if (longer - shorter > limit)
		return limit + 1;
	std::vector<size_t> row(b.size() + 1);
	for (size_t j = 0; j <= b.size(); j++)
		row[j] = j;
	for (size_t i = 1; i <= a.size(); i++) {
		// Holds the previous row's value at j - 1, which row[j - 1] has already overwritten.
		size_t diagonal = row[0];
		row[0] = i;
		size_t smallest = row[0];
		for (size_t j = 1; j <= b.size(); j++) {
			size_t above = row[j];
			row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
			diagonal = above;
			smallest = std::min(smallest, row[j]);
		}
		// A later row's smallest value is never below this one's, so the result can't come back
		// within the limit.
		if (smallest > limit)
			return limit + 1;
	}
	return std::min(row[b.size()], limit + 1);
}

size_t near_distance(size_t length)
{
	return length < 3 ? 0 : length < 6 ? 1 : 2;
}

// The initializers rely on the members' declaration order: name_, then limit_, then
// best_distance_.
nearest_name_t::nearest_name_t(const char* name)
	: name_(name), limit_(near_distance(name_.size())), best_distance_(limit_ + 1)
{
}

void nearest_name_t::offer(const char* candidate)
{
	if (limit_ == 0)
		return;
	size_t distance = edit_distance(name_, candidate, limit_);
	// A swap counts as two edits: "int23" has limit 1, so "int32" at distance 2 is not taken.
	if (distance < best_distance_ && distance > 0) {
		best_distance_ = distance;
		best_ = candidate;
	}
}

bool note_suggestion(const std::string& best)
{
	if (best.empty())
		return false;
	std::string note = "did you mean '" + best + "'?";
	// Reads the error's place, so the error must be recorded and pointed at its name first, as
	// refuse_name does.
	record_note(quor_err_file, quor_err_token_line, quor_err_token_column, note.c_str());
	return true;
}

}  // namespace quor
