// Runs the built quor command as a user would, in a chosen folder, and
// captures what it wrote and how it ended.
#ifndef QUOR_TEST_HOST_RUN_COMMAND_H
#define QUOR_TEST_HOST_RUN_COMMAND_H

#include <string>
#include <vector>

namespace quor_test {

struct command_result_t {
	int status;  // the exit status; -1 when the command did not exit normally
	std::string out;
	std::string err;
};

// Runs quor with the arguments in folder cwd; env holds extra
// NAME=value entries.
command_result_t run_quor(const std::string& cwd, const std::vector<std::string>& args,
	const std::vector<std::string>& env = {});

}  // namespace quor_test

#endif
