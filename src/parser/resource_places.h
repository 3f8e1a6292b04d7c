// Where each resource of a compile was made, kept in the order the
// resources were added, so that a duplicate can point at the first one.
// Every resource pays for it, so keeping a place is eight bytes written
// into blocks that never move, and the file is kept once per run of
// resources from one file.
#ifndef QUOR_PARSER_RESOURCE_PLACES_H
#define QUOR_PARSER_RESOURCE_PLACES_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/position.h"

namespace quor {

// The line and column of a resource's statement; line 0 for one copied
// from a resource file.
struct resource_place_t {
	int32_t line;
	int32_t column;
};

namespace places_detail {

constexpr size_t block_size = 8192;
extern resource_place_t* cursor;  // the next place of the block being filled
extern resource_place_t* end;     // past the block's last place
extern unsigned file;             // file_serial of the resources last kept

void start_file();
void start_block();

}  // namespace places_detail

// Before the places of resources made in the file being read are kept:
// notes when it is another than the last one's.
inline void enter_place_file()
{
	if (places_detail::file != file_serial)
		places_detail::start_file();
}

// Appends the place of the resource just added, in the file entered.
inline void keep_resource_place(resource_place_t place)
{
	using namespace places_detail;
	if (cursor == end)
		start_block();
	*cursor++ = place;
}

// The same for a resource copied from the resource file at path.
void keep_copied_place(const char* path);

// Where the resource at index (in the order added) was made; false when
// no place was kept for it.
bool resource_place(int32_t index, std::string* file, resource_place_t* place);

// Forgets every place and file name, at the start and end of a compile.
void clear_resource_places();

}  // namespace quor

#endif
