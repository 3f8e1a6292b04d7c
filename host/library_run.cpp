// Filling and freeing the library's lists, and the output checks made
// before the library opens, erases or deletes anything.
#include "library_run.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "output_file.h"
#include "quor.h"
#include "report.h"
#include "standard_input.h"

namespace quor {

uint32_t library_flags(const options_t& options)
{
	// A compile takes resource files and executables among its inputs, and
	// preprocesses its scripts and looks beside them for what they include
	// unless told not to; a PNG imported as an icon becomes the icon.
	uint32_t compile_flags = QUOR_COPY_RESOURCES | (options.preprocess ? QUOR_PREPROCESS : 0)
		| (options.local_includes ? QUOR_LOCAL_INCLUDES : 0)
		| (options.convert_imports ? QUOR_CONVERT_IMPORTS : 0);
	// A decompile writes every message as the message it is, whatever its
	// type code.
	uint32_t decompile_flags = QUOR_ANY_TYPE_MESSAGES;
	return options.flags | (options.mode == run_mode::compile ? compile_flags : 0)
		| (options.mode == run_mode::decompile ? decompile_flags : 0);
}

library_lists_t::~library_lists_t()
{
	quor_free_input_files();
	quor_free_include_dirs();
	quor_free_defines();
}

bool library_lists_t::load(const options_t& options, const std::string& standard_input)
{
	for (const std::string& dir : options.include_dirs) {
		if (quor_add_include_dir(dir.c_str()) != 0) {
			report_library_error(dir);
			return false;
		}
	}
	for (const std::string& input : options.inputs) {
		bool from_stdin = input == "-" && !standard_input.empty();
		if ((from_stdin ? quor_add_input_file_as(standard_input.c_str(), STANDARD_INPUT_NAME)
				: quor_add_input_file(input.c_str())) != 0) {
			report_library_error(input);
			return false;
		}
	}
	for (const std::string& definition : options.defines) {
		if (quor_add_define(definition.c_str()) != 0) {
			report_file_error("-D " + definition, "not a macro definition (NAME, NAME=VALUE"
				" or NAME(PARAMS)=VALUE)");
			return false;
		}
	}
	quor_set_flags(library_flags(options));
	return true;
}

bool check_output_path(const std::string& path, const std::vector<std::string>& inputs,
	const std::string& option)
{
	struct stat output;
	if (stat(path.c_str(), &output) != 0)
		return true;  // absent, or unreachable: the library reports that
	if (!S_ISREG(output.st_mode)) {
		report_file_error(path, "not a regular file; refusing to write it");
		return false;
	}
	for (const std::string& input : inputs) {
		struct stat info;
		if (stat(input.c_str(), &info) == 0 && info.st_dev == output.st_dev
			&& info.st_ino == output.st_ino) {
			report_file_error(path, "is also an input (" + input + "); give another " + option);
			return false;
		}
	}
	return true;
}

bool check_depfile_path(const options_t& options)
{
	if (same_file(options.depfile, options.output)) {
		report_file_error(options.depfile, "is also the output; give another --depfile");
		return false;
	}
	if (!check_output_path(options.depfile, options.inputs, "--depfile"))
		return false;
	// Found only after the compile, a missing or closed folder would cost
	// the output it made.
	std::string error;
	if (!folder_takes_file(options.depfile, error)) {
		report_file_error(options.depfile, error);
		return false;
	}
	return true;
}

}  // namespace quor
