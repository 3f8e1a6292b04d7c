// Reads the command line: getopt_long with GNU argument order, then the
// checks that tie options to the mode they belong to.
#include "options.h"

#include <getopt.h>

#include <algorithm>

#include "quor.h"

namespace quor {

namespace {

// The values start at 256, above any character code, so that in the switch of apply_option they
// cannot collide with the letters of the short options.
enum long_only_option {
	OPT_VERSION = 256, OPT_DEPFILE, OPT_CHECK, OPT_COLOUR, OPT_NO_PREPROCESS, OPT_NO_LOCAL_INCLUDES,
	OPT_RAW_MESSAGES, OPT_ONLY, OPT_SKIP, OPT_DELETE, OPT_JSON, OPT_RAW_IMPORTS, OPT_FILES, OPT_DIAGNOSTICS_FORMAT,
	OPT_SIZE, OPT_RAW
};

// The leading colon makes getopt_long return ':' for a missing argument and '?' for an unknown
// option, which lets apply_option tell the two apart. A letter followed by a colon takes an
// argument, so -Werror arrives as 'W' with the argument "error".
const char short_options[] = ":dlx:o:I:D:U:msvhwW:";

// A long name with a short equivalent returns that letter, so both share one case in apply_option.
// The closing entry of nulls ends the table for getopt_long and also for the loop in
// nearest_option.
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
	{"only", required_argument, nullptr, OPT_ONLY},
	{"skip", required_argument, nullptr, OPT_SKIP},
	{"delete", required_argument, nullptr, OPT_DELETE},
	{"json", no_argument, nullptr, OPT_JSON},
	{"raw-imports", no_argument, nullptr, OPT_RAW_IMPORTS},
	{"files", required_argument, nullptr, OPT_FILES},
	{"diagnostics-format", required_argument, nullptr, OPT_DIAGNOSTICS_FORMAT},
	{"extract", required_argument, nullptr, 'x'},
	{"size", required_argument, nullptr, OPT_SIZE},
	{"raw", no_argument, nullptr, OPT_RAW},
	{nullptr, 0, nullptr, 0},
};

// What the user wrote for the option getopt just refused.
std::string refused_option(char** argv)
{
	// A long option takes up a whole argument, and optind has already moved past it when it is
	// refused. Its text is cut at '=', so --colr=auto is reported as --colr.
	std::string text = argv[optind - 1];
	if (text.rfind("--", 0) == 0)
		return text.substr(0, text.find('='));
	// Several short options can share one argument, so the letter is taken from optopt and not
	// from the argument's text.
	return std::string("-") + (char)optopt;
}

// The edits (insertions, deletions, changes, and swaps of two
// neighbours) that turn a into b.
size_t edit_distance(const std::string& a, const std::string& b)
{
	// d[i][j] is the distance between the first i characters of a and the first j of b. Against an
	// empty prefix that is one edit per character, which fills the first column and row; every
	// other cell is built from its smaller neighbours.
	std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
	for (size_t i = 0; i <= a.size(); i++)
		d[i][0] = i;
	for (size_t j = 0; j <= b.size(); j++)
		d[0][j] = j;
	for (size_t i = 1; i <= a.size(); i++) {
		for (size_t j = 1; j <= b.size(); j++) {
			size_t change = d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
			d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, change});
			// Two neighbours in swapped order count as one edit from the cell before both. Without
			// this, "lsit" would be 2 away from "list" instead of 1.
			if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
				d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
		}
	}
	return d[a.size()][b.size()];
}

// "; did you mean --NAME?" for the long option nearest to what was
// written, when one is near enough to be a slip; "" otherwise.
std::string nearest_option(const std::string& written)
{
	// The argument must begin with "--"; unknown_option sees to that before it calls.
	std::string word = written.substr(2);
	const char* best = nullptr;
	// The limit grows with the word: a distance must be below a third of its length plus one, so
	// six letters allow 2 edits.
	size_t best_distance = word.size() / 3 + 1;
	for (const struct option* entry = long_options; entry->name != nullptr; entry++) {
		size_t distance = edit_distance(word, entry->name);
		// The second condition lets a short word reach the limit itself, up to 2 edits: "chk" has
		// the limit 2 and still finds "check". It holds only while nothing has been found, so of
		// several equally near names the first in the table stays.
		if (distance < best_distance || (distance == best_distance && best == nullptr
			&& distance <= 2)) {
			best = entry->name;
			best_distance = distance;
		}
	}
	return best != nullptr ? std::string("; did you mean --") + best + "?" : "";
}

std::string unknown_option(char** argv)
{
	std::string written = refused_option(argv);
	std::string text = "unknown option " + written;
	// Only long options get a suggestion; a single letter gives nothing to compare.
	if (written.rfind("--", 0) == 0)
		text += nearest_option(written);
	return text;
}

// The option that chose each mode, in the order they are named together.
const char* mode_option(run_mode mode)
{
	// Compiling is the mode without an option, so it has no name here. set_mode asks only for the
	// names of modes that were chosen by an option.
	switch (mode) {
		case run_mode::decompile: return "-d";
		case run_mode::list: return "-l";
		case run_mode::remove: return "--delete";
		case run_mode::extract: return "-x";
		case run_mode::compile: break;
	}
	return "";
}

bool set_mode(options_t& options, run_mode mode, bool& mode_given, std::string& error)
{
	// Giving the same mode twice is allowed, which --delete relies on when it is repeated.
	if (mode_given && options.mode != mode) {
		// Sorting the two modes makes the message the same for -l -d and -d -l.
		run_mode first = std::min(options.mode, mode), second = std::max(options.mode, mode);
		error = std::string(mode_option(first)) + " and " + mode_option(second)
			+ " cannot be used together";
		return false;
	}
	options.mode = mode;
	mode_given = true;
	return true;
}

// --size N[,N...]: the pixel sizes vector icons are drawn at, 1 to 1024.
bool set_icon_sizes(const std::string& text, options_t& options, std::string& error)
{
	// A later --size replaces the sizes of an earlier one and does not add to them.
	options.icon_sizes.clear();
	size_t start = 0;
	while (true) {
		size_t comma = text.find(',', start);
		std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
		// The length is checked before std::stoi runs, so the number can neither overflow nor make
		// it throw. A piece that fails becomes 0 and is refused by the range check below: that
		// covers "12a", "99999" and the empty pieces of "16,,32" or "16,".
		bool digits = !piece.empty() && piece.size() <= 4
			&& piece.find_first_not_of("0123456789") == std::string::npos;
		int size = digits ? std::stoi(piece) : 0;
		if (size < 1 || size > 1024) {
			error = "--size takes pixel sizes from 1 to 1024, parted by commas, not '" + text + "'";
			return false;
		}
		options.icon_sizes.insert(size);
		// The last piece has no comma after it; the function succeeds only from here, once every
		// piece has passed.
		if (comma == std::string::npos)
			return true;
		start = comma + 1;
	}
}

// optarg still holds the argument of the option being applied, so this must be called before
// getopt_long runs again. The option's name is passed on to the selection along with the text and
// the error string.
bool add_selectors(options_t& options, int option, std::string& error)
{
	const char* name = option == OPT_ONLY ? "--only" : option == OPT_SKIP ? "--skip" : "--delete";
	// The texts of repeated --delete options are joined with commas, so --delete A --delete B
	// leaves "A,B".
	if (option == OPT_DELETE)
		options.delete_text += (options.delete_text.empty() ? "" : ",") + std::string(optarg);
	return options.selection.add(name, optarg, option == OPT_SKIP, error);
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
	// The word must match exactly. On a failure options.colour keeps the value it had.
	for (const auto& entry : choices) {
		if (when == entry.name) {
			options.colour = entry.choice;
			return true;
		}
	}
	error = "--color takes auto, always or never, not '" + when + "'";
	return false;
}

bool set_diagnostics_format(const std::string& format, options_t& options, std::string& error)
{
	// The value is checked before it is stored, so that the choice below can take anything other
	// than json as text.
	if (format == "text" || format == "json") {
		options.diagnostics = format == "json" ? diagnostics_format::json : diagnostics_format::text;
		return true;
	}
	error = "--diagnostics-format takes text or json, not '" + format + "'";
	return false;
}

// The macro name of a -D or -U argument.
std::string macro_name(const std::string& definition)
{
	// DEBUG=1 gives DEBUG and MAX(a,b)=a gives MAX. When neither character occurs, find_first_of
	// returns npos and the whole text is the name.
	return definition.substr(0, definition.find_first_of("=("));
}

void undefine(options_t& options, const std::string& name)
{
	std::vector<std::string>& defines = options.defines;
	// Runs from the back, so that erasing an entry does not move the ones still to be visited. The
	// test comes before the decrement: the body sees the indices from size() - 1 down to 0, and an
	// empty list is skipped.
	for (size_t i = defines.size(); i-- > 0;)
		if (macro_name(defines[i]) == name)
			defines.erase(defines.begin() + (long)i);
}

// Applies one option; false on a usage error.
bool apply_option(int option, char** argv, options_t& options, bool& mode_given,
	bool& output_given, std::string& error)
{
	// Options are applied in the order getopt_long returns them, and most cases only record what
	// was given. Whether an option suits the mode is left to check_mode_rules, because the option
	// that chooses the mode may come later on the command line.
	switch (option) {
		case 'd': return set_mode(options, run_mode::decompile, mode_given, error);
		case 'l': return set_mode(options, run_mode::list, mode_given, error);
		case 'x':
			// An empty folder name is accepted at this point; check_output refuses it.
			options.extract_dir = optarg;
			return set_mode(options, run_mode::extract, mode_given, error);
		case 'o':
			options.output = optarg;
			// Kept apart from the name, so that -o with an empty name can be told from no -o at
			// all.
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
			// "error" is the one argument -W takes; others are reported as unknown options,
			// together with their text.
			if (std::string(optarg) == "error") {
				options.warnings_are_errors = true;
				return true;
			}
			error = std::string("unknown option -W") + optarg;
			return false;
		case OPT_COLOUR: return set_colour(optarg, options, error);
		case OPT_DIAGNOSTICS_FORMAT: return set_diagnostics_format(optarg, options, error);
		case 'D':
			// A -U can leave the list of macros empty, so this flag, and not the list, tells
			// check_mode_rules that -D or -U was used.
			options.macros_given = true;
			// An earlier definition of the same name is dropped first, so each name occurs once
			// and the last one counts: -D A=1 -D B -D A=2 leaves B and A=2.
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
		case OPT_ONLY: options.only_given = true; return add_selectors(options, option, error);
		case OPT_SKIP: options.skip_given = true; return add_selectors(options, option, error);
		case OPT_DELETE:
			// The mode is settled first; when it conflicts with another, the selectors are not
			// looked at and the error about the modes stands.
			return set_mode(options, run_mode::remove, mode_given, error)
				&& add_selectors(options, option, error);
		case OPT_JSON: options.json = true; return true;
		case OPT_RAW_IMPORTS: options.convert_imports = false; return true;
		case OPT_FILES:
			// Refused here because check_mode_rules takes an empty files_folder to mean that
			// --files was not given.
			if (*optarg == '\0') {
				error = "the folder given with --files is empty";
				return false;
			}
			options.files_folder = optarg;
			options.flags |= QUOR_FILES_BESIDE;
			return true;
		case OPT_SIZE: return set_icon_sizes(optarg, options, error);
		case OPT_RAW: options.raw = true; return true;
		case ':': error = "option " + refused_option(argv) + " needs an argument"; return false;
		default: error = unknown_option(argv); return false;
	}
}

// The modes an option belongs to, as bits.
enum mode_bits : unsigned {
	// One bit for each mode lets a rule name several modes in one number, which check_mode_rules
	// tests against mode_bit of the current mode.
	IN_COMPILE = 1, IN_DECOMPILE = 2, IN_LIST = 4, IN_DELETE = 8, IN_EXTRACT = 16,
	EVERY_MODE = IN_COMPILE | IN_DECOMPILE | IN_LIST | IN_DELETE | IN_EXTRACT
};

unsigned mode_bit(run_mode mode)
{
	switch (mode) {
		case run_mode::compile: return IN_COMPILE;
		case run_mode::decompile: return IN_DECOMPILE;
		case run_mode::list: return IN_LIST;
		case run_mode::remove: return IN_DELETE;
		case run_mode::extract: return IN_EXTRACT;
	}
	// A value without a bit would match no rule's modes, so every option given would be refused.
	return 0;
}

// An option that was given although the mode makes no use of it.
struct mode_rule_t {
	bool given;
	const char* option;
	unsigned modes;
};

// Why an option is refused in a mode: said as the command always said it
// for the compile and decompile options.
std::string refusal(const char* option, run_mode mode, unsigned modes)
{
	// The order of the tests chooses the wording. With -l and --delete the current mode is named
	// whatever the option is; after that an option of -x alone names its own mode. So --json with
	// -x reads "cannot be used with -x", while --size with -d reads "applies only with -x".
	if (mode == run_mode::list)
		return std::string(option) + " cannot be used with -l";
	if (mode == run_mode::remove)
		return std::string(option) + " cannot be used with --delete";
	if (modes == IN_EXTRACT)
		return std::string(option) + " applies only with -x";
	if (mode == run_mode::extract)
		return std::string(option) + " cannot be used with -x";
	if (modes == IN_LIST)
		return std::string(option) + " applies only with -l";
	if ((modes & IN_LIST) != 0)
		return std::string(option) + " applies only with -l, -d and -x";
	// An option allowed in both remaining modes is not refused in either, so what is left belongs
	// to just one of them: --depfile with -d ends here, and --raw-messages in a compile gets the
	// last message.
	if ((modes & (IN_COMPILE | IN_DECOMPILE)) == IN_COMPILE)
		return std::string(option) + " applies only when compiling";
	return std::string(option) + " applies only when decompiling";
}

bool check_mode_rules(const options_t& options, bool output_given, std::string& error)
{
	// Each entry works out from the parsed options whether its option was given. The ones that
	// switch something off, such as --no-preprocess, count as given when their setting is false. A
	// new option that suits only some modes needs an entry here, or it is accepted in the others
	// without a word.
	const mode_rule_t rules[] = {
		{output_given, "-o", IN_COMPILE | IN_DECOMPILE},
		{!options.include_dirs.empty(), "-I", IN_COMPILE},
		{(options.flags & QUOR_MERGE_RESOURCES) != 0, "-m", IN_COMPILE},
		{(options.flags & QUOR_SAVE_NAMES) != 0, "-s", IN_COMPILE | IN_DECOMPILE},
		{!options.depfile.empty(), "--depfile", IN_COMPILE},
		{options.check, "--check", IN_COMPILE},
		{options.no_warnings, "-w", IN_COMPILE | IN_DECOMPILE | IN_EXTRACT},
		{options.warnings_are_errors, "-Werror", IN_COMPILE | IN_DECOMPILE},
		{options.macros_given, "-D and -U", IN_COMPILE},
		{!options.preprocess, "--no-preprocess", IN_COMPILE},
		{!options.local_includes, "--no-local-includes", IN_COMPILE},
		{(options.flags & QUOR_RAW_MESSAGES) != 0, "--raw-messages", IN_DECOMPILE},
		{options.only_given, "--only", IN_DECOMPILE | IN_LIST | IN_EXTRACT},
		{options.skip_given, "--skip", IN_DECOMPILE | IN_LIST | IN_DELETE | IN_EXTRACT},
		{options.json, "--json", IN_LIST},
		{!options.convert_imports, "--raw-imports", IN_COMPILE},
		{!options.files_folder.empty(), "--files", IN_DECOMPILE},
		{!options.icon_sizes.empty(), "--size", IN_EXTRACT},
		{options.raw, "--raw", IN_EXTRACT},
	};
	// The first offending entry in the order of the table is reported, whatever the order on the
	// command line.
	for (const mode_rule_t& rule : rules) {
		if (rule.given && (rule.modes & mode_bit(options.mode)) == 0) {
			error = refusal(rule.option, options.mode, rule.modes);
			return false;
		}
	}
	// Only a compile gets here with --check, as the table has refused it in the other modes. When
	// both -o and --depfile were given, -o is the one named.
	if (options.check && (output_given || !options.depfile.empty())) {
		error = std::string("--check writes nothing, so ") + (output_given ? "-o" : "--depfile")
			+ " cannot be used with it";
		return false;
	}
	// check_inputs has already refused an empty list, so this catches two files or more.
	if (options.mode == run_mode::remove && options.inputs.size() != 1) {
		error = "--delete changes one file at a time; name one";
		return false;
	}
	return true;
}

bool check_output(options_t& options, bool output_given, std::string& error)
{
	// -o has been refused for this mode already, so none of the checks on output names below
	// concern it.
	if (options.mode == run_mode::extract) {
		if (options.extract_dir.empty()) {
			error = "the folder given with -x is empty";
			return false;
		}
		// The default can be set only now: check_mode_rules reads a list that is not empty as a
		// --size the user gave.
		if (options.icon_sizes.empty())
			options.icon_sizes.insert(64);
		return true;
	}
	// Nothing is written, so no name is needed; this also lets a script from standard input be
	// checked without -o.
	if (options.check)
		return true;
	if (output_given && options.output.empty()) {
		error = "the output name given with -o is empty";
		return false;
	}
	// This comes before the -s test below, so a compile to "-" gets this message even when -s is
	// given as well.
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
	// front() is valid because check_inputs has refused an empty list. Only the first input gives
	// the name, so "-" in a later place is no hindrance.
	if (!output_given && options.mode == run_mode::compile && options.inputs.front() == "-") {
		error = "cannot derive an output name from standard input; give -o FILE";
		return false;
	}
	// Listing and deleting pass all these tests and leave the output name as it is.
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
		// Only a script can come from standard input. "./-" differs from "-" as text, so it passes
		// as the name of a file.
		if (input == "-" && options.mode != run_mode::compile) {
			error = "a resource file cannot be read from standard input; name the file"
				" (./- for a file called -)";
			return false;
		}
	}
	// After the loop above, a "-" can be left only in a compile. A second reader of the same
	// stream would find it already used up.
	if (std::count(options.inputs.begin(), options.inputs.end(), "-") > 1) {
		error = "standard input can be read only once; give - once";
		return false;
	}
	return true;
}

}  // namespace

bool parse_options(int argc, char** argv, options_t& options, std::string& error)
{
	bool mode_given = false;
	bool output_given = false;
	// Stops getopt_long from printing messages of its own; the reason for a failure reaches the
	// caller in error.
	opterr = 0;
	optind = 0;  // a full new start, also for a second parse in one process
	int option;
	while ((option = getopt_long(argc, argv, short_options, long_options, nullptr)) != -1) {
		// Ends at the first bad option. options then holds what was applied before it, so it is
		// not to be used after a failure.
		if (!apply_option(option, argv, options, mode_given, output_given, error))
			return false;
	}
	// getopt_long has moved the arguments that are not options to the end of argv in their own
	// order, so inputs may stand before, between or after options.
	for (int i = optind; i < argc; i++)
		options.inputs.push_back(argv[i]);
	// Help and version need no inputs and skip the checks that follow. A bad option anywhere on
	// the line still fails in the loop above, so --help does not hide it.
	if (options.show_help || options.show_version)
		return true;
	// The order matters: check_output takes the first input, which check_inputs has made sure
	// exists, and its defaults must not be in place when check_mode_rules looks at what was given.
	return check_inputs(options, error)
		&& check_mode_rules(options, output_given, error)
		&& check_output(options, output_given, error);
}

std::string default_output(const std::string& input)
{
	std::string base = input;
	// Trailing slashes go first, so "src/app/" gives "app.rsrc". A lone "/" is kept here, then
	// emptied by the step below, and ends as "" like the other names without a usable base.
	while (base.size() > 1 && base.back() == '/')
		base.pop_back();
	size_t slash = base.find_last_of('/');
	// Dropping the folder places the output in the current directory, not beside the input.
	if (slash != std::string::npos)
		base.erase(0, slash + 1);
	if (base.empty() || base == "." || base == "..")
		return "";
	// Only the last extension is replaced: "dir/my.app.script" becomes "my.app.rsrc". A dot in
	// first place belongs to the name, so ".script" becomes ".script.rsrc" and not just ".rsrc".
	size_t dot = base.find_last_of('.');
	if (dot != std::string::npos && dot != 0)
		base.erase(dot);
	return base + ".rsrc";
}

// The text repeats values that the code sets elsewhere, such as the range 1 to 1024 of
// set_icon_sizes, the size 64 of check_output and the .rsrc of default_output. A change there has
// to be made here too.
void print_help(FILE* out)
{
	fputs(
		"Usage: quor [options] SCRIPT...          compile scripts into one resource file\n"
		"       quor -d [options] RESOURCE_FILE... decompile resource files into one script\n"
		"       quor -l RESOURCE_FILE...          list the resources of each file\n"
		"       quor --delete SEL FILE            remove resources from a file\n"
		"       quor -x DIR RESOURCE_FILE...      extract every resource into DIR, with\n"
		"                                         an index and a page (index.html)\n"
		"\n"
		"Options:\n"
		"  -o, --output FILE    write FILE; when compiling, the default is the first\n"
		"                       input's base name with .rsrc in the current directory;\n"
		"                       a decompiled script goes to standard output unless\n"
		"                       -o names a file (-o - is standard output as well)\n"
		"  -I, --include DIR    search DIR for #include and import files (repeatable,\n"
		"                       searched in order, after the folder of the file that\n"
		"                       names them; #include <file> searches them alone)\n"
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
		"      --raw-imports    compile: import every file as its bytes; without it a\n"
		"                       PNG imported as a large_icon or mini_icon (or\n"
		"                       #'ICON', #'MICN') becomes the icon's palette indices,\n"
		"                       and an SVG file imported as a vector_icon (or\n"
		"                       #'VICN') the vector icon that draws it\n"
		"      --files DIR      decompile: write vector icons, PNG, JPEG, GIF and BMP\n"
		"                       images and palette icons (as PNG) into DIR (made if\n"
		"                       missing), named after their resources, and import\n"
		"                       them in the script\n"
		"      --depfile FILE   compile: also write a make-style dependency file\n"
		"      --check          compile and report errors and warnings, write nothing\n"
		"      --color=WHEN     colour diagnostics: auto (on a terminal, unless\n"
		"                       NO_COLOR is set), always or never\n"
		"      --diagnostics-format=FORMAT  text (the default) or json: every error,\n"
		"                       warning and note as one JSON array on standard error\n"
		"  -d, --decompile      decompile instead of compiling\n"
		"  -l, --list           list resources: type code, id, size, name, and for a\n"
		"                       message its layout (1BOF, FOB1 or HMF1)\n"
		"                       and for a picture what it is (icon 32x32)\n"
		"      --json           with -l: one JSON array, an object per resource\n"
		"  -x, --extract DIR    write each resource into DIR (made if missing): icons and\n"
		"                       bitmaps as PNG, vector icons as their bytes, SVG and PNG,\n"
		"                       images as they are, strings as .txt, messages as\n"
		"                       .script, the rest as .bin; with index.json and index.html\n"
		"      --size N[,N...]  with -x: the sizes of vector icons' PNGs (1-1024; 64)\n"
		"      --raw            with -x: every resource as its bytes alone\n"
		"      --only SEL[,SEL...]  with -l, -d and -x: only what a selector matches\n"
		"      --skip SEL[,SEL...]  with -l, -d, -x and --delete: leave out a match\n"
		"                       (SEL: TYPE, TYPE:ID, TYPE:FIRST-LAST or TYPE:NAME; TYPE\n"
		"                       four characters, 0x and eight hex digits, or a built-in\n"
		"                       type's name such as large_icon)\n"
		"      --delete SEL[,SEL...] FILE  remove the matching resources from a resource\n"
		"                       file or an executable, in place\n"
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
		"A SCRIPT named - is read from standard input and needs -o, as in\n"
		"make-script | quor -o app.rsrc -.\n"
		"\n"
		"Example: quor -D BETA -I include --depfile app.d -o app.rsrc app.script\n"
		"compiles app.script with the macro BETA defined, looking for its includes\n"
		"beside it and in include/, and writes the files it read to app.d.\n"
		"quor -l --only large_icon,CSTR:1-9 MyApp lists the large icons and the\n"
		"strings 1 to 9 (with --json, for programs); quor --delete 'CSTR:old greeting'\n"
		"app.rsrc removes one.\n"
		"quor -x pictures --size 16,64 MyApp writes MyApp's icons, bitmaps and vector\n"
		"icons (at 16 and 64 pixels) into pictures/; open pictures/index.html to see\n"
		"them all. In a script, resource large_icon import \"app.png\"; makes the\n"
		"large icon from a 32x32 PNG file.\n"
		"\n"
		"Exit status: 0 on success, 1 when a compile, decompile, listing, extraction or\n"
		"deletion failed (or --delete matched nothing), 2 for a usage error.\n",
		out);
}

}  // namespace quor
