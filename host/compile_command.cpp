// quor SCRIPT...: compiles the scripts into one resource file and, when
// asked, writes the dependency file a build system reads. quor --check
// compiles into a private folder and keeps nothing.
#include "commands.h"

#include <unistd.h>

#include <optional>

#include "depfile.h"
#include "diagnostic.h"
#include "library_run.h"
#include "output_file.h"
#include "private_folder.h"
#include "quor.h"
#include "report.h"
#include "standard_input.h"
#include "warnings.h"

namespace quor {

namespace {

// Compiles into the file name of folder, which goes with the folder;
// true when the compile succeeded, with what failed reported.
bool compile_aside(private_folder_t& folder, const char* name, std::string* path)
{
	if (!folder.ok()) {
		report_file_error("temporary folder", folder.error());
		return false;
	}
	*path = folder.file(name);
	if (quor_compile(path->c_str()) != 0) {
		report_library_error(*path);
		return false;
	}
	return true;
}

bool compile_privately()
{
	private_folder_t folder;
	std::string scratch;
	return compile_aside(folder, "checked.rsrc", &scratch);
}

bool merging(const options_t& options)
{
	return (options.flags & QUOR_MERGE_RESOURCES) != 0;
}

// Standard input is no file a build could follow.
bool write_depfile_of(const options_t& options)
{
	std::vector<std::string> scripts;
	for (const std::string& input : options.inputs)
		if (input != "-")
			scripts.push_back(input);
	std::string error;
	if (!write_depfile(options.depfile, options.output, scripts, error)) {
		report_file_error(options.depfile, error);
		return false;
	}
	if (options.verbose)
		report_note("wrote " + options.depfile);
	return true;
}

// An executable is written only once nothing else can fail: the scripts
// are compiled aside first, the warnings and the dependency file settled,
// and only then are the resources compiled aside attached to it, so that
// it stays byte for byte as it was whatever goes wrong before.
int compile_into_executable(const options_t& options, const warnings_t& warnings)
{
	private_folder_t folder;
	std::string aside;
	if (!compile_aside(folder, "resources.rsrc", &aside))
		return EXIT_FAILED;
	if (warnings.fail_run() || (!options.depfile.empty() && !write_depfile_of(options)))
		return EXIT_FAILED;
	quor_free_input_files();
	if (quor_add_input_file(aside.c_str()) != 0 || quor_compile(options.output.c_str()) != 0) {
		report_library_error(options.output);
		return EXIT_FAILED;
	}
	if (options.verbose)
		report_note("wrote " + options.output);
	return EXIT_OK;
}

}  // namespace

int run_compile(const options_t& options)
{
	if (!options.check && !check_output_path(options.output, options.inputs))
		return EXIT_FAILED;
	if (!options.check && !options.depfile.empty() && !check_depfile_path(options))
		return EXIT_FAILED;
	// Made only for a script read from standard input: a folder made and
	// removed in TMPDIR was a tenth of every other compile's time.
	std::optional<private_folder_t> stdin_folder;
	std::string stdin_copy;
	if (names_standard_input(options.inputs)) {
		stdin_folder.emplace();
		if (!copy_standard_input(*stdin_folder, &stdin_copy))
			return EXIT_FAILED;
		quote_source_from(STANDARD_INPUT_NAME, stdin_copy);
	}
	library_lists_t lists;
	if (!lists.load(options, stdin_copy))
		return EXIT_FAILED;
	warnings_t warnings(options);
	if (options.check)
		return compile_privately() && !warnings.fail_run() ? EXIT_OK : EXIT_FAILED;
	if (is_elf_file(options.output))
		return compile_into_executable(options, warnings);
	// Merging changes the output in place: a warning found only then
	// could not be taken back, so -Werror looks for them first (the same
	// inputs then give none the second time).
	if (options.warnings_are_errors && merging(options)
		&& (!compile_privately() || warnings.fail_run()))
		return EXIT_FAILED;
	if (quor_compile(options.output.c_str()) != 0) {
		report_library_error(options.output);
		return EXIT_FAILED;
	}
	if (warnings.fail_run()) {
		unlink(options.output.c_str());
		return EXIT_FAILED;
	}
	if (options.verbose)
		report_note("wrote " + options.output);
	if (options.depfile.empty() || write_depfile_of(options))
		return EXIT_OK;
	// A build tool would take an output without its dependencies as up
	// to date; a merged file holds more than this run made, and stays.
	if (!merging(options))
		unlink(options.output.c_str());
	return EXIT_FAILED;
}

}  // namespace quor
