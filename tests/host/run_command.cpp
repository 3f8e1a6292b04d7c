// fork and exec of the command, its standard output and error sent to
// files in a private folder and read back once it has ended.
#include "run_command.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "support/support.h"

extern char** environ;

namespace quor_test {

namespace {

[[noreturn]] void exec_child(const std::string& cwd, const std::vector<std::string>& args,
	const std::vector<std::string>& env, const std::string& out, const std::string& err)
{
	int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
	int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
	if (out_fd < 0 || err_fd < 0 || dup2(out_fd, 1) < 0 || dup2(err_fd, 2) < 0
		|| chdir(cwd.c_str()) != 0)
		_exit(127);
	for (const std::string& entry : env)
		putenv(const_cast<char*>(entry.c_str()));
	std::vector<char*> argv;
	argv.push_back(const_cast<char*>(QUOR_COMMAND));
	for (const std::string& arg : args)
		argv.push_back(const_cast<char*>(arg.c_str()));
	argv.push_back(nullptr);
	execve(QUOR_COMMAND, argv.data(), environ);
	_exit(127);
}

}  // namespace

command_result_t run_quor(const std::string& cwd, const std::vector<std::string>& args,
	const std::vector<std::string>& env)
{
	TempDir capture;
	std::string out = capture.file("out");
	std::string err = capture.file("err");
	pid_t pid = fork();
	if (pid < 0)
		throw std::runtime_error("fork failed");
	if (pid == 0)
		exec_child(cwd, args, env, out, err);
	int wait_status = 0;
	if (waitpid(pid, &wait_status, 0) != pid)
		throw std::runtime_error("waitpid failed");
	int status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
	return {status, read_file(out), read_file(err)};
}

}  // namespace quor_test
