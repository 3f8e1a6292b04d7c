// Reads the command line: getopt_long with GNU argument order, then the
// checks that tie options to the mode they belong to.
#include "options.h"

#include <getopt.h>

#include "quor.h"

namespace quor {

namespace {

enum long_only_option {
	OPT_VERSION = 256, OPT_DEPFILE, OPT_CHECK, OPT_COLOUR, OPT_NO_PREPROCESS, OPT_NO_LOCAL_INCLUDES,
	OPT_RAW_MESSAGES
};

const char short_options[] = ":dlo:I:D:U:msvhwW:";

const struct option long_options[] = {
	{"decompile", no_argument, nullptr, 'd'},
	{"list", no_argument, nullptr, 'l'},
	{"output", required_argument, nullptr, 'o'},
	{"include", required_argument, nullptr, 'I'},
	{"merge", no_argument, nullptr, 'm'},
	{"save-names", no_argument, nullptr, 's'},
	{"verbose", no_argument, nullptr, 'v'},
	{"help", no_argument, nullptr, 'h'},
	{"version", no_argument, nullptr, OPT_VERSION},
	{"depfile", required_argument, nullptr, OPT_DEPFILE},
	{"check", no_argument, nullptr, OPT_CHECK},
	{"color", required_argument, nullptr, OPT_COLOUR},
	{"define", required_argument, nullptr, 'D'},
	{"undefine", required_argument, nullptr, 'U'},
	{"no-preprocess", no_argument, nullptr, OPT_NO_PREPROCESS},
	{"no-local-includes", no_argument, nullptr, OPT_NO_LOCAL_INCLUDES},
	{"raw-messages", no_argument, nullptr, OPT_RAW_MESSAGES},
	{nullptr, 0, nullptr, 0},
};

// What the user wrote for the option getopt just refused.
std::string refused_option(char** argv)
{
	std::string text = argv[optind - 1];
	if (text.rfind("--", 0) == 0)
		return text.substr(0, text.find('='));
	return std::string("-") + (char)optopt;
}

bool set_mode(options_t& options, run_mode mode, bool& mode_given, std::string& error)
{
	if (mode_given && options.mode != mode) {
		error = "-d and -l cannot be used together";
		return false;
	}
	options.mode = mode;
	mode_given = true;
	return true;
}

bool set_colour(const std::string& when, options_t& options, std::string& error)
{
	const struct {
		const char* name;
		colour_choice choice;
	} choices[] = {
		{"auto", colour_choice::automatic},
		{"always", colour_choice::always},
		{"never", colour_choice::never},
	};
	for (const auto& entry : choices) {
		if (when == entry.name) {
			options.colour = entry.choice;
			return true;
		}
	}
	error = "--color takes auto, always or never, not '" + when + "'";
	return false;
}

// The macro name of a -D or -U argument.
std::string macro_name(const std::string& definition)
{
	return definition.substr(0, definition.find_first_of("=("));
}

void undefine(options_t& options, const std::string& name)
{
	std::vector<std::string>& defines = options.defines;
	for (size_t i = defines.size(); i-- > 0;)
		if (macro_name(defines[i]) == name)
			defines.erase(defines.begin() + (long)i);
}

// Applies one option; false on a usage error.
bool apply_option(int option, char** argv, options_t& options, bool& mode_given,
	bool& output_given, std::string& error)
{
	switch (option) {
		case 'd': return set_mode(options, run_mode::decompile, mode_given, error);
		case 'l': return set_mode(options, run_mode::list, mode_given, error);
		case 'o':
			options.output = optarg;
			output_given = true;
			return true;
		case 'I': options.include_dirs.push_back(optarg); return true;
		case 'm': options.flags |= QUOR_MERGE_RESOURCES; return true;
		case 's': options.flags |= QUOR_SAVE_NAMES; return true;
		case 'v': options.verbose = true; return true;
		case 'h': options.show_help = true; return true;
		case OPT_VERSION: options.show_version = true; return true;
		case OPT_DEPFILE: options.depfile = optarg; return true;
		case OPT_CHECK: options.check = true; return true;
		case 'w': options.no_warnings = true; return true;
		case 'W':
			if (std::string(optarg) == "error") {
				options.warnings_are_errors = true;
				return true;
			}
			error = std::string("unknown option -W") + optarg;
			return false;
		case OPT_COLOUR: return set_colour(optarg, options, error);
		case 'D':
			options.macros_given = true;
			undefine(options, macro_name(optarg));
			options.defines.push_back(optarg);
			return true;
		case 'U':
			options.macros_given = true;
			undefine(options, optarg);
			return true;
		case OPT_NO_PREPROCESS: options.preprocess = false; return true;
		case OPT_NO_LOCAL_INCLUDES: options.local_includes = false; return true;
		case OPT_RAW_MESSAGES: options.flags |= QUOR_RAW_MESSAGES; return true;
		case ':': error = "option " + refused_option(argv) + " needs an argument"; return false;
		default: error = "unknown option " + refused_option(argv); return false;
	}
}

// An option that was given although the mode makes no use of it.
struct mode_rule_t {
	bool given;
	const char* option;
	bool allowed_in_decompile;
	bool allowed_in_list;
	bool allowed_in_compile = true;
};

bool check_mode_rules(const options_t& options, bool output_given, std::string& error)
{
	const mode_rule_t rules[] = {
		{output_given, "-o", true, false},
		{!options.include_dirs.empty(), "-I", false, false},
		{(options.flags & QUOR_MERGE_RESOURCES) != 0, "-m", false, false},
		{(options.flags & QUOR_SAVE_NAMES) != 0, "-s", true, false},
		{!options.depfile.empty(), "--depfile", false, false},
		{options.check, "--check", false, false},
		{options.no_warnings, "-w", true, false},
		{options.warnings_are_errors, "-Werror", true, false},
		{options.macros_given, "-D and -U", false, false},
		{!options.preprocess, "--no-preprocess", false, false},
		{!options.local_includes, "--no-local-includes", false, false},
		{(options.flags & QUOR_RAW_MESSAGES) != 0, "--raw-messages", true, false, false},
	};
	for (const mode_rule_t& rule : rules) {
		if (!rule.given)
			continue;
		if (options.mode == run_mode::compile && !rule.allowed_in_compile) {
			error = std::string(rule.option) + " applies only when decompiling";
			return false;
		}
		if (options.mode == run_mode::decompile && !rule.allowed_in_decompile) {
			error = std::string(rule.option) + " applies only when compiling";
			return false;
		}
		if (options.mode == run_mode::list && !rule.allowed_in_list) {
			error = std::string(rule.option) + " cannot be used with -l";
			return false;
		}
	}
	if (options.check && (output_given || !options.depfile.empty())) {
		error = std::string("--check writes nothing, so ") + (output_given ? "-o" : "--depfile")
			+ " cannot be used with it";
		return false;
	}
	return true;
}

bool check_output(options_t& options, bool output_given, std::string& error)
{
	if (options.check)
		return true;
	if (output_given && options.output.empty()) {
		error = "the output name given with -o is empty";
		return false;
	}
	if (options.output == "-" && options.mode == run_mode::compile) {
		error = "a resource file is binary and cannot be written to standard output;"
			" give -o FILE";
		return false;
	}
	if (options.output == "-" && (options.flags & QUOR_SAVE_NAMES) != 0) {
		error = "-s writes a header beside the script, which needs -o FILE, not -o -";
		return false;
	}
	if (!output_given && options.mode == run_mode::decompile) {
		// A script of the same name may be the user's own: never guess one.
		if ((options.flags & QUOR_SAVE_NAMES) != 0) {
			error = "-s writes a header beside the script, which needs -o FILE";
			return false;
		}
		options.output = "-";
	}
	if (!output_given && options.mode == run_mode::compile) {
		options.output = default_output(options.inputs.front());
		if (options.output.empty()) {
			error = "cannot derive an output name from '" + options.inputs.front()
				+ "'; give -o FILE";
			return false;
		}
	}
	return true;
}

bool check_inputs(const options_t& options, std::string& error)
{
	if (options.inputs.empty()) {
		error = "no input files";
		return false;
	}
	for (const std::string& input : options.inputs) {
		if (input == "-") {
			error = "reading standard input is not supported; name the file"
				" (./- for a file called -)";
			return false;
		}
	}
	return true;
}

}  // namespace

bool parse_options(int argc, char** argv, options_t& options, std::string& error)
{
	bool mode_given = false;
	bool output_given = false;
	opterr = 0;
	optind = 0;  // a full new start, also for a second parse in one process
	int option;
	while ((option = getopt_long(argc, argv, short_options, long_options, nullptr)) != -1) {
		if (!apply_option(option, argv, options, mode_given, output_given, error))
			return false;
	}
	for (int i = optind; i < argc; i++)
		options.inputs.push_back(argv[i]);
	if (options.show_help || options.show_version)
		return true;
	return check_inputs(options, error)
		&& check_mode_rules(options, output_given, error)
		&& check_output(options, output_given, error);
}

std::string default_output(const std::string& input)
{
	std::string base = input;
	while (base.size() > 1 && base.back() == '/')
		base.pop_back();
	size_t slash = base.find_last_of('/');
	if (slash != std::string::npos)
		base.erase(0, slash + 1);
	if (base.empty() || base == "." || base == "..")
		return "";
	size_t dot = base.find_last_of('.');
	if (dot != std::string::npos && dot != 0)
		base.erase(dot);
	return base + ".rsrc";
}

void print_help(FILE* out)
{
	fputs(
		"Usage: quor [options] SCRIPT...          compile scripts into one resource file\n"
		"       quor -d [options] RESOURCE_FILE... decompile resource files into one script\n"
		"       quor -l RESOURCE_FILE...          list the resources of each file\n"
		"\n"
		"Options:\n"
		"  -o, --output FILE    write FILE; when compiling, the default is the first\n"
		"                       input's base name with .rsrc in the current directory;\n"
		"                       a decompiled script goes to standard output unless\n"
		"                       -o names a file (-o - is standard output as well)\n"
		"  -I, --include DIR    search DIR for #include and import files (repeatable,\n"
		"                       searched in order, after the folder of the file that\n"
		"                       names them)\n"
		"      --no-local-includes  search only the -I folders, not the folder of the\n"
		"                       including file\n"
		"  -m, --merge          add to the resources already in the output file\n"
		"  -s, --save-names     compile: a resource id written as an enum symbol names\n"
		"                       the resource; decompile: also write FILE.h with\n"
		"                       symbolic ids (needs -o FILE)\n"
		"  -D, --define NAME[=VALUE]  define a macro for the preprocessor (NAME alone\n"
		"                       is 1; NAME(ARGS)=VALUE too); -D and -U apply in order\n"
		"  -U, --undefine NAME  drop the macro an earlier -D defined\n"
		"      --no-preprocess  read the scripts without the C preprocessor, which\n"
		"                       is on by default (#define, #if, #ifdef, macros)\n"
		"      --raw-messages   decompile: write a message that would not compile\n"
		"                       back to the same bytes (today's platform's layout,\n"
		"                       big-endian, padding not zero, fixed-size fields,\n"
		"                       an archive's class not last) as raw data, for a\n"
		"                       byte-exact copy\n"
		"      --depfile FILE   compile: also write a make-style dependency file\n"
		"      --check          compile and report errors and warnings, write nothing\n"
		"      --color=WHEN     colour diagnostics: auto (on a terminal, unless\n"
		"                       NO_COLOR is set), always or never\n"
		"  -d, --decompile      decompile instead of compiling\n"
		"  -l, --list           list resources: type code, id, size, name, and for a\n"
		"                       message its layout (1BOF, FOB1 or HMF1)\n"
		"  -w                   show no warnings\n"
		"  -Werror              make warnings errors: the run fails and keeps no output\n"
		"  -v, --verbose        say what was written\n"
		"  -h, --help           show this help\n"
		"      --version        show the versions of quor and of libquor's interface\n"
		"\n"
		"An existing ELF executable, library or object given as the output keeps its\n"
		"own bytes and gets the resources after them. Resource files and executables\n"
		"among the inputs add their resources as they are.\n"
		"\n"
		"Example: quor -D BETA -I include --depfile app.d -o app.rsrc app.script\n"
		"compiles app.script with the macro BETA defined, looking for its includes\n"
		"beside it and in include/, and writes the files it read to app.d.\n"
		"\n"
		"Exit status: 0 on success, 1 when a compile, decompile or listing failed,\n"
		"2 for a usage error.\n",
		out);
}

}  // namespace quor
