// Which resources a run works on, from --only and --skip (and the
// selectors of --delete): TYPE, TYPE:ID, TYPE:FIRST-LAST or TYPE:NAME.
// A resource is kept when some --only selector matches it (or there is
// none) and no --skip selector does.
#ifndef QUOR_HOST_SELECTION_H
#define QUOR_HOST_SELECTION_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quor {

struct selector_t {
	std::string text;  // as the user wrote it
	uint32_t type = 0;
	enum { any, ids, name } what = any;
	int32_t first = 0, last = 0;  // ids: the range, both ends in it
	std::string resource_name;
	size_t matches = 0;  // resources it matched in this run

	bool matches_resource(uint32_t type, int32_t id, const char* name) const;
};

// One selector from its text; false with the reason in error (the
// selector and its option not named).
bool parse_selector(const std::string& text, selector_t& selector, std::string& error);

class selection_t {
public:
	// Adds the selectors of one option's value. The value is split at its
	// commas when every piece is a selector; otherwise it is one selector,
	// so that a name holding a comma can be given in an option of its
	// own. False with the reason in error, which names the option.
	// The selectors of --delete are given as --only ones.
	bool add(const std::string& option, const std::string& value, bool skip, std::string& error);

	bool empty() const { return only_.empty() && skip_.empty(); }
	// Whether the resource is kept; counts the selectors' matches.
	bool keeps(uint32_t type, int32_t id, const char* name);
	// The selectors that matched nothing, as "OPTION SEL".
	std::vector<std::string> unmatched() const;

	// For the library's callbacks: context is a selection_t.
	static int keep_callback(void* context, uint32_t type, int32_t id, const char* name,
		const void* data, size_t size);

private:
	std::string only_option_ = "--only";
	std::vector<selector_t> only_;
	std::vector<selector_t> skip_;
};

}  // namespace quor

#endif
