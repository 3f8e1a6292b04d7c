// fork, the child's one change to itself, and its answer sent back
// through a pipe.
#include "support/child.h"

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quor_test {

namespace {

// Runs fn in a forked child and returns its text through a pipe. The public wrappers share
// run_in_child and differ only in the prepare step, which changes the child alone. The parent
// reads to end of file, then checks the exit status.
const uid_t UNPRIVILEGED_ID = 65534;

void write_all(int fd, const std::string& text)
{
	size_t done = 0;
	while (done < text.size()) {
		ssize_t n = write(fd, text.data() + done, text.size() - done);
		if (n <= 0)
			return;
		done += (size_t)n;
	}
}

std::string read_all(int fd)
{
	std::string text;
	char buffer[4096];
	ssize_t n;
	while ((n = read(fd, buffer, sizeof buffer)) > 0)
		text.append(buffer, (size_t)n);
	return text;
}

// Runs fn in a child once prepare has succeeded there.
std::string run_in_child(const std::function<bool()>& prepare, const std::function<std::string()>& fn)
{
	int pipe_fds[2];
	if (pipe(pipe_fds) != 0)
		return "child failed";
	pid_t pid = fork();
	if (pid == 0) {
		close(pipe_fds[0]);
		if (!prepare())
			_exit(3);
		write_all(pipe_fds[1], fn());
		// _exit skips the exit handlers and stdio buffers copied from the parent, which would
		// otherwise run or print twice.
		_exit(0);
	}
	// While the parent still holds a write end, read_all never sees end of file.
	close(pipe_fds[1]);
	// Reading comes before waitpid: a child with more text than the pipe holds would block in
	// write and never exit.
	std::string text = pid > 0 ? read_all(pipe_fds[0]) : std::string();
	close(pipe_fds[0]);
	int status = 0;
	if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
		return "child failed";
	return text;
}

}  // namespace

std::string run_with_file_limit(size_t max_file_size, const std::function<std::string()>& fn)
{
	return run_in_child([max_file_size] {
		signal(SIGXFSZ, SIG_IGN);
		struct rlimit limit = {max_file_size, max_file_size};
		return setrlimit(RLIMIT_FSIZE, &limit) == 0;
	}, fn);
}

std::string run_with_deadline(unsigned seconds, const std::function<std::string()>& fn)
{
	return run_in_child([seconds] {
		// SIGALRM's default action kills the child, so WIFEXITED is false below; 0 seconds sets no
		// alarm.
		alarm(seconds);
		return true;
	}, fn);
}

bool drop_privileges()
{
	if (geteuid() != 0)
		return true;
	// Groups go first, because after setuid the process may no longer change them.
	return setgroups(0, nullptr) == 0 && setgid(UNPRIVILEGED_ID) == 0
		&& setuid(UNPRIVILEGED_ID) == 0;
}

std::string run_unprivileged(const std::function<std::string()>& fn)
{
	return run_in_child(drop_privileges, fn);
}

}  // namespace quor_test
