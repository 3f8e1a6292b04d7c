// quor --delete SEL[,SEL...] FILE: removes the chosen resources from a
// resource file or an executable, in place, through the library, which
// writes the file whole or leaves it as it was.
#include "commands.h"

#include "quor.h"
#include "report.h"
#include "selection.h"

namespace quor {

int run_delete(const options_t& options)
{
	const std::string& file = options.inputs.front();
	selection_t selection = options.selection;
	int32_t removed = 0;
	if (quor_delete_resources(file.c_str(), &selection_t::keep_callback, &selection, &removed)
		!= 0) {
		report_library_error(file);
		return EXIT_FAILED;
	}
	if (removed == 0) {
		report_failure("nothing in " + file + " matches " + options.delete_text);
		return EXIT_FAILED;
	}
	if (options.verbose)
		report_note("removed " + std::to_string(removed) + " resource"
			+ (removed == 1 ? "" : "s") + " from " + file);
	return EXIT_OK;
}

}  // namespace quor
