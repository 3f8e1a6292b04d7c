// Runs the built quor command as a user would, in a chosen folder, and
// captures what it wrote and how it ended.
#ifndef QUOR_TEST_HOST_RUN_COMMAND_H
#define QUOR_TEST_HOST_RUN_COMMAND_H

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace quor_test {

struct command_result_t {
	int status;  // the exit status; -1 when the command did not exit normally
	std::string out;
	std::string err;
	int signal = 0;  // the signal that ended it, when one did
};

// How the command is started, beyond its arguments.
struct run_as_t {
	// Standard error is a terminal (a pseudo-terminal in raw mode).
	bool terminal = false;
	// Started as root, the command runs as the unprivileged user and group
	// 65534 instead, so that permissions apply to it as to any user.
	bool unprivileged = false;
	// /proc is hidden from the command by an empty file system mounted
	// over it (only root can).
	bool without_proc = false;
	// Files the command writes cannot grow past this many bytes (0: no
	// limit); SIGXFSZ keeps its default action unless the command changes it.
	size_t file_size_limit = 0;
	// What the command reads on standard input (from a file); without
	// it, the test's own standard input.
	const std::string* standard_input = nullptr;
	// Or a file opened as standard input: a named pipe the test writes to.
	std::string standard_input_file;
	// The program run instead of the built command (a copy of it, say).
	// An unprivileged run without one runs copies of the command and its
	// helper that the unprivileged user may reach.
	std::string program;
	// Called in the test with the command's process id once it is started.
	std::function<void(pid_t)> while_running;
};

struct program_result_t {
	int status;  // -1 when it did not exit normally
	std::string out;
};

// Standard output and exit status of a shell command.
program_result_t run_shell(const std::string& command);

// Runs quor with the arguments in folder cwd; env holds extra
// NAME=value entries.
command_result_t run_quor(const std::string& cwd, const std::vector<std::string>& args,
	const std::vector<std::string>& env = {}, const run_as_t& how = {});

}  // namespace quor_test

#endif
