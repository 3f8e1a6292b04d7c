// The command line of quor: what the user asked for, read with
// getopt_long, and the output name derived when -o is left out.
#ifndef QUOR_HOST_OPTIONS_H
#define QUOR_HOST_OPTIONS_H

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "diagnostic.h"
#include "selection.h"

namespace quor {

enum class run_mode { compile, decompile, list, remove, extract };

struct options_t {
	run_mode mode = run_mode::compile;
	std::string output;  // as given with -o, else derived (compile) or "-" (decompile)
	std::vector<std::string> include_dirs;
	std::vector<std::string> inputs;
	// The preprocessor's macros: -D and -U applied in order, each -U
	// dropping the -D of its name given before it.
	std::vector<std::string> defines;
	bool macros_given = false;  // any -D or -U
	bool preprocess = true;
	bool local_includes = true;  // the including file's folder is searched first
	bool convert_imports = true;  // a PNG imported as an icon becomes its indices
	std::string depfile;
	std::string files_folder;  // --files: where decompiled files go
	uint32_t flags = 0;
	bool check = false;  // --check: compile, report, write nothing
	bool no_warnings = false;  // -w
	bool warnings_are_errors = false;  // -Werror
	colour_choice colour = colour_choice::automatic;
	diagnostics_format diagnostics = diagnostics_format::text;
	bool verbose = false;
	bool show_help = false;
	bool show_version = false;
	// --only and --skip, and with --delete the resources to remove.
	selection_t selection;
	bool only_given = false;
	bool skip_given = false;
	std::string delete_text;  // the --delete selectors as given
	bool json = false;  // -l --json
	// -x DIR: the folder extracted into, the sizes vector icons are drawn
	// at (--size, smallest first), and --raw (every resource as its bytes).
	std::string extract_dir;
	std::set<int> icon_sizes;
	bool raw = false;
};

// Exit statuses of the command.
constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

// Reads the command line into options. Returns false on a usage error,
// with the reason in error.
bool parse_options(int argc, char** argv, options_t& options, std::string& error);

// The resource file compiled into when -o is left out: the first input's
// base name with its extension replaced by ".rsrc", in the current
// directory. "" when none can be formed.
std::string default_output(const std::string& input);

void print_help(FILE* out);

}  // namespace quor

#endif
