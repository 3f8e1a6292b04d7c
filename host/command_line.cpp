// The command line of quor, from its words to its exit status: options,
// help and version, then the run the options ask for.
#include <cstdio>

#include "commands.h"
#include "diagnostic.h"
#include "options.h"
#include "quor.h"
#include "report.h"

#ifndef QUOR_TOOL_VERSION
// Stands in when the build defines no version of its own.
#define QUOR_TOOL_VERSION "unknown"
#endif

namespace {

void print_version()
{
	printf("quor %s\nlibquor interface version %d\n", QUOR_TOOL_VERSION,
		(int)quor_get_version());
}

// Only extraction needs argv; the other modes work from the parsed options alone.
int run(const quor::options_t& options, char** argv)
{
	switch (options.mode) {
		case quor::run_mode::compile: return quor::run_compile(options);
		case quor::run_mode::decompile: return quor::run_decompile(options);
		case quor::run_mode::list: return quor::run_list(options);
		case quor::run_mode::remove: return quor::run_delete(options);
		case quor::run_mode::extract: return quor::run_extract(options, argv);
	}
	// Reached only if mode holds none of the values above.
	return quor::EXIT_USAGE;
}

}  // namespace

int quor::run_command_line(int argc, char** argv)
{
	quor::options_t options;
	std::string error;
	if (!quor::parse_options(argc, argv, options, error)) {
		quor::report_usage_error(error);
		return quor::EXIT_USAGE;
	}
	// Tested before the version, so help wins when both are asked for; either one returns without
	// running a mode.
	if (options.show_help) {
		quor::print_help(stdout);
		return quor::EXIT_OK;
	}
	if (options.show_version) {
		print_version();
		return quor::EXIT_OK;
	}
	// Reports are configured before the run, which may already write some, and finished after it;
	// the run's status is kept meanwhile and returned unchanged.
	quor::configure_reports(options);
	int status = run(options, argv);
	quor::finish_diagnostics();
	return status;
}
