// quor SCRIPT...: compiles the scripts into one resource file and, when
// asked, writes the dependency file a build system reads. quor --check
// compiles into a private folder and keeps nothing.
#include "commands.h"

#include "depfile.h"
#include "library_run.h"
#include "private_folder.h"
#include "quor.h"
#include "report.h"

namespace quor {

namespace {

int run_check()
{
	private_folder_t folder;
	if (!folder.ok()) {
		report_file_error("temporary folder", folder.error());
		return EXIT_FAILED;
	}
	std::string scratch = folder.file("checked.rsrc");
	if (quor_compile(scratch.c_str()) != 0) {
		report_library_error(scratch);
		return EXIT_FAILED;
	}
	return EXIT_OK;
}

}  // namespace

int run_compile(const options_t& options)
{
	if (!options.check && !check_output_path(options.output, options.inputs))
		return EXIT_FAILED;
	library_lists_t lists;
	if (!lists.load(options))
		return EXIT_FAILED;
	if (options.check)
		return run_check();
	if (quor_compile(options.output.c_str()) != 0) {
		report_library_error(options.output);
		return EXIT_FAILED;
	}
	if (options.verbose)
		report_note("wrote " + options.output);
	if (options.depfile.empty())
		return EXIT_OK;
	std::string error;
	if (!write_depfile(options.depfile, options.output, options.inputs,
			options.include_dirs, error)) {
		report_file_error(options.depfile, error);
		return EXIT_FAILED;
	}
	if (options.verbose)
		report_note("wrote " + options.depfile);
	return EXIT_OK;
}

}  // namespace quor
