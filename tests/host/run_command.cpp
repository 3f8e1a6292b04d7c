// fork and exec of the command, its standard output and error sent to
// files in a private folder (or standard error to a pseudo-terminal, read
// as it comes) and read back once it has ended.
#include "run_command.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "support/support.h"

extern char** environ;

namespace quor_test {

namespace {

// The pseudo-terminal standard error goes to; its far end is read by the
// parent.
struct terminal_t {
	int master = -1;
	int slave = -1;

	terminal_t()
	{
		master = posix_openpt(O_RDWR | O_NOCTTY);
		if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
			throw std::runtime_error("no pseudo-terminal");
		slave = open(ptsname(master), O_RDWR | O_NOCTTY);
		termios mode;
		if (slave < 0 || tcgetattr(slave, &mode) != 0)
			throw std::runtime_error("no pseudo-terminal");
		cfmakeraw(&mode);  // the bytes as written, no \r added
		tcsetattr(slave, TCSANOW, &mode);
	}
	~terminal_t()
	{
		if (slave >= 0)
			close(slave);
		if (master >= 0)
			close(master);
	}

	// Everything written until the last writer closed its end.
	std::string read_all()
	{
		close(slave);
		slave = -1;
		std::string text;
		char buffer[4096];
		ssize_t count;
		while ((count = read(master, buffer, sizeof buffer)) > 0 || (count < 0 && errno == EINTR))
			if (count > 0)
				text.append(buffer, (size_t)count);
		return text;
	}
};

// An empty file system over /proc, in a mount namespace of the child's
// own (root only).
bool hide_proc()
{
	return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
		&& mount("none", "/proc", "tmpfs", 0, nullptr) == 0;
}

void copy_program(const std::string& from, const std::string& to)
{
	write_file(to, read_file(from));
	if (chmod(to.c_str(), 0755) != 0)
		throw std::runtime_error("cannot make " + to + " runnable");
}

// Copies of the command and of the helper it runs for -x, in a folder any
// user may enter: the unprivileged user cannot run what lies in a checkout
// only its owner enters. Made once for the test program.
const std::string& reachable_command()
{
	static TempDir folder;
	static const std::string command = [] {
		if (chmod(folder.path().c_str(), 0755) != 0)
			throw std::runtime_error("cannot open " + folder.path() + " to all");
		const std::string built = QUOR_COMMAND;
		const std::string helper = built.substr(0, built.rfind('/') + 1) + "quor-extract";
		copy_program(built, folder.file("quor"));
		if (file_exists(helper))
			copy_program(helper, folder.file("quor-extract"));
		return folder.file("quor");
	}();
	return command;
}

[[noreturn]] void exec_child(const std::string& program, const std::string& cwd,
	const std::vector<std::string>& args,
	const std::vector<std::string>& env, const std::string& out, const std::string& err,
	int terminal, const run_as_t& how)
{
	if (how.standard_input != nullptr || !how.standard_input_file.empty()) {
		std::string in = how.standard_input_file.empty() ? out + ".in" : how.standard_input_file;
		int in_fd = open(in.c_str(), O_RDONLY);
		if (in_fd < 0 || dup2(in_fd, 0) < 0)
			_exit(127);
	}
	int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
	int err_fd = terminal >= 0 ? terminal : open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
	// Opened before the rights go: the unprivileged user may not reach
	// the build folder (a checkout in a folder only its owner enters).
	int command = open(program.c_str(), O_RDONLY | O_CLOEXEC);
	if (out_fd < 0 || err_fd < 0 || command < 0 || dup2(out_fd, 1) < 0 || dup2(err_fd, 2) < 0
		|| chdir(cwd.c_str()) != 0 || (how.without_proc && !hide_proc())
		|| (how.unprivileged && !drop_privileges()))
		_exit(127);
	if (how.file_size_limit > 0) {
		struct rlimit limit = {how.file_size_limit, how.file_size_limit};
		if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
			_exit(127);
	}
	for (const std::string& entry : env)
		putenv(const_cast<char*>(entry.c_str()));
	std::vector<char*> argv;
	argv.push_back(const_cast<char*>(QUOR_COMMAND));
	for (const std::string& arg : args)
		argv.push_back(const_cast<char*>(arg.c_str()));
	argv.push_back(nullptr);
	fexecve(command, argv.data(), environ);
	_exit(127);
}

}  // namespace

program_result_t run_shell(const std::string& command)
{
	program_result_t result = {-1, ""};
	FILE* pipe = popen(command.c_str(), "r");
	if (pipe == nullptr)
		return result;
	char buffer[4096];
	size_t count;
	while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0)
		result.out.append(buffer, count);
	int status = pclose(pipe);
	result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	return result;
}

command_result_t run_quor(const std::string& cwd, const std::vector<std::string>& args,
	const std::vector<std::string>& env, const run_as_t& how)
{
	TempDir capture;
	std::string out = capture.file("out");
	std::string err = capture.file("err");
	if (how.standard_input != nullptr)
		write_file(out + ".in", *how.standard_input);
	const std::string program = !how.program.empty() ? how.program
		: how.unprivileged ? reachable_command() : QUOR_COMMAND;
	std::unique_ptr<terminal_t> terminal(how.terminal ? new terminal_t : nullptr);
	pid_t pid = fork();
	if (pid < 0)
		throw std::runtime_error("fork failed");
	if (pid == 0)
		exec_child(program, cwd, args, env, out, err, terminal != nullptr ? terminal->slave : -1, how);
	if (how.while_running)
		how.while_running(pid);
	std::string err_text = terminal != nullptr ? terminal->read_all() : "";
	terminal.reset();
	int wait_status = 0;
	if (waitpid(pid, &wait_status, 0) != pid)
		throw std::runtime_error("waitpid failed");
	int status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
	if (!how.terminal)
		err_text = read_file(err);
	return {status, read_file(out), err_text, WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0};
}

}  // namespace quor_test
