// The three things quor does, each run from parsed options and
// returning the command's exit status.
#ifndef QUOR_HOST_COMMANDS_H
#define QUOR_HOST_COMMANDS_H

#include "options.h"
#include "quor.h"

namespace quor {

int run_compile(const options_t& options);
int run_decompile(const options_t& options);
int run_list(const options_t& options);
int run_delete(const options_t& options);
// -x: the quor command hands its arguments (main's argv) on to the helper
// program that draws, which runs the extraction itself.
int run_extract(const options_t& options, char** argv);

// Walks the resources of a file as -l reads it (a regular file only);
// false when it cannot be read, reported as -l reports it.
bool read_file_resources(const std::string& path, quor_resource_fn fn, void* context);

// Warns of each --only or --skip selector that matched nothing.
void warn_unmatched(const options_t& options, const selection_t& selection);

// The whole command, from its arguments to its exit status (the signal
// handling aside, which is the process's).
int run_command_line(int argc, char** argv);

}  // namespace quor

#endif
