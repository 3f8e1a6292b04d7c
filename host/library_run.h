// What every run of the library needs from the command: the lists and
// option word filled from the options, freed afterwards, and the checks
// that keep an output name from destroying an input or a device.
#ifndef QUOR_HOST_LIBRARY_RUN_H
#define QUOR_HOST_LIBRARY_RUN_H

#include <string>
#include <vector>

#include "options.h"

namespace quor {

// The library's option word for the run the options ask for.
uint32_t library_flags(const options_t& options);

// Fills the library's include and input lists and sets its option word;
// false (reported) when the library refuses an entry. The lists are
// freed again by the object's destructor.
class library_lists_t {
public:
	library_lists_t() = default;
	~library_lists_t();
	library_lists_t(const library_lists_t&) = delete;
	library_lists_t& operator=(const library_lists_t&) = delete;

	// An input "-" is added as the file standard_input, under the name
	// "<stdin>".
	bool load(const options_t& options, const std::string& standard_input = "");
};

// True when an output may be written at path: absent, or a regular file
// that is none of the inputs. Otherwise reports why (naming the option
// that gave the path) and returns false.
bool check_output_path(const std::string& path, const std::vector<std::string>& inputs,
	const std::string& option = "-o");

// The same for the dependency file, which must not be the output either.
bool check_depfile_path(const options_t& options);

}  // namespace quor

#endif
