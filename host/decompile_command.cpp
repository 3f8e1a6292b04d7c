// quor -d RESOURCE_FILE...: decompiles into one script (and its header
// with -s). With -o - the script goes to standard output by way of a
// file in a private temporary folder, since the library writes files.
// --only and --skip choose the resources written.
#include "commands.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "library_run.h"
#include "private_folder.h"
#include "quor.h"
#include "report.h"
#include "selection.h"
#include "warnings.h"

namespace quor {

namespace {

const char STANDARD_OUTPUT[] = "standard output";

// The library writes only the resources the selection keeps while this
// lives.
class filter_scope_t {
public:
	explicit filter_scope_t(selection_t& selection)
	{
		if (!selection.empty())
			quor_set_resource_filter(&selection_t::keep_callback, &selection);
	}
	~filter_scope_t() { quor_set_resource_filter(nullptr, nullptr); }
	filter_scope_t(const filter_scope_t&) = delete;
	filter_scope_t& operator=(const filter_scope_t&) = delete;
};

// A selector that matched nothing is a warning, and with -Werror a reason
// to fail before anything is written; true when it fails the run.
bool selection_fails(const options_t& options, const selection_t& selection)
{
	if (options.no_warnings || selection.unmatched().empty())
		return false;
	warn_unmatched(options, selection);
	if (!options.warnings_are_errors)
		return false;
	report_note("-Werror: the warnings are errors, so no output is kept");
	return true;
}

// Copies the file to standard output; a closed pipe is an error to
// report, not a signal that ends the process before clean-up.
bool copy_to_stdout(const std::string& path, std::string& error)
{
	FILE* file = fopen(path.c_str(), "rb");
	if (file == nullptr) {
		error = strerror(errno);
		return false;
	}
	void (*old_handler)(int) = signal(SIGPIPE, SIG_IGN);
	char buffer[65536];
	size_t count;
	bool ok = true;
	while (ok && (count = fread(buffer, 1, sizeof buffer, file)) > 0)
		ok = fwrite(buffer, 1, count, stdout) == count;
	ok = ok && !ferror(file) && fflush(stdout) == 0;
	if (!ok)
		error = strerror(errno);
	signal(SIGPIPE, old_handler);
	fclose(file);
	return ok;
}

// Decompiles into a file of the private folder, set in *script; true when
// that succeeded and -Werror finds nothing to fail on, with what failed
// reported under the name the user gave.
bool decompile_aside(private_folder_t& folder, const std::string& shown,
	const warnings_t& warnings, std::string* script)
{
	if (!folder.ok()) {
		report_file_error("temporary folder", folder.error());
		return false;
	}
	*script = folder.file("decompiled.script");
	if (quor_decompile(script->c_str()) != 0) {
		report_library_error(shown, *script, shown);
		return false;
	}
	return !warnings.fail_run();
}

int decompile_to_stdout(const options_t& options, const warnings_t& warnings,
	const selection_t& selection)
{
	private_folder_t folder;
	std::string script;
	if (!decompile_aside(folder, STANDARD_OUTPUT, warnings, &script)
		|| selection_fails(options, selection))
		return EXIT_FAILED;
	std::string error;
	if (!copy_to_stdout(script, error)) {
		report_file_error(STANDARD_OUTPUT, error);
		return EXIT_FAILED;
	}
	if (options.verbose)
		report_note("wrote the script to standard output");
	return EXIT_OK;
}

// A failed decompile leaves an older script as it was, and so must a run
// that -Werror fails: the warnings are looked for in a private copy
// first, and the script is written only when there are none.
bool fails_privately(const options_t& options, const warnings_t& warnings)
{
	private_folder_t folder;
	std::string script;
	// The files would be the same: only the script's warnings count here.
	quor_set_flags(library_flags(options) & ~QUOR_FILES_BESIDE);
	bool fails = !decompile_aside(folder, options.output, warnings, &script);
	quor_set_flags(library_flags(options));
	return fails;
}

std::string written_files(const options_t& options)
{
	if ((options.flags & QUOR_SAVE_NAMES) == 0)
		return options.output;
	return options.output + " and " + options.output + ".h";
}

}  // namespace

int run_decompile(const options_t& options)
{
	library_lists_t lists;
	if (!lists.load(options))
		return EXIT_FAILED;
	warnings_t warnings(options);
	selection_t selection = options.selection;
	filter_scope_t filter(selection);
	// The imports of a script for standard output are relative to the
	// current folder, where the user reads it.
	if (!options.files_folder.empty())
		quor_set_files_folder(options.files_folder.c_str(), options.output == "-" ? "." : nullptr);
	if (options.output == "-")
		return decompile_to_stdout(options, warnings, selection);
	if (!check_output_path(options.output, options.inputs))
		return EXIT_FAILED;
	if ((options.flags & QUOR_SAVE_NAMES) != 0
		&& !check_output_path(options.output + ".h", options.inputs))
		return EXIT_FAILED;
	if (options.warnings_are_errors
		&& (fails_privately(options, warnings) || selection_fails(options, selection)))
		return EXIT_FAILED;
	if (quor_decompile(options.output.c_str()) != 0) {
		report_library_error(options.output);
		return EXIT_FAILED;
	}
	if (!options.warnings_are_errors)
		selection_fails(options, selection);
	if (options.verbose)
		report_note("wrote " + written_files(options));
	return EXIT_OK;
}

}  // namespace quor
