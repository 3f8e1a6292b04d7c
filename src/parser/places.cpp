// Token places: the columns of a kept scanner position, and the last
// identifiers read with their places.
#include "parser/places.h"

#include "base/state.h"

namespace quor {

// Identifiers sit in a ring of 64 slots, matched by the address of their text, not its letters.
// point_at_name finds the latest match and moves the recorded error to its column, provided it
// lies in the file being read.
named_place_t names_detail::names[names_detail::count];
unsigned names_detail::kept = 0;

namespace {

using namespace names_detail;

int32_t column_of(size_t offset, size_t line_start)
{
	// Offset 12 on a line starting at 10 gives column 3; an offset before the line start gives 1
	// instead of wrapping around.
	size_t column = (offset > line_start ? offset - line_start : 0) + 1;
	return column > INT32_MAX ? INT32_MAX : (int32_t)column;
}

}  // namespace

int32_t start_column(const token_place_t& place)
{
	return column_of(place.start, place.line_start);
}

int32_t end_column(const token_place_t& place)
{
	return column_of(place.end, place.line_start);
}

bool in_current_file(const token_place_t& place)
{
	return place.line > 0 && place.file == file_serial;
}

bool find_name(const char* name, token_place_t* place)
{
	unsigned held = kept < count ? kept : count;
	for (unsigned i = 1; i <= held; i++) {
		// With kept at 70, i = 1 reads slot 5, the newest, and i = 64 slot 6, the oldest.
		const named_place_t& entry = names[(kept - i) % count];
		if (entry.name == name) {
			*place = entry.place;
			return true;
		}
	}
	return false;
}

void forget_names()
{
	kept = 0;
}

void point_at(const token_place_t& place, bool at_end)
{
	if (in_current_file(place))
		record_token_place(place.line, at_end ? end_column(place) : start_column(place));
}

void point_at_name(const char* name)
{
	token_place_t place;
	if (find_name(name, &place))
		point_at(place);
}

}  // namespace quor
