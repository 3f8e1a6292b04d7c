// Runs one command and prints its wall time and peak resident memory. A
// process keeps the memory high-water mark of whatever it was forked from,
// so the runner starts tools through this small launcher rather than from
// its own, much larger, interpreter.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

static pid_t child_pid = 0;

static void kill_child(int)
{
	if (child_pid > 0)
		kill(child_pid, SIGKILL);
}

static double now_seconds()
{
	timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return ts.tv_sec + ts.tv_nsec / 1e9;
}

static void exec_quietly(char** argv)
{
	int null_fd = open("/dev/null", O_RDWR);
	if (null_fd >= 0) {
		dup2(null_fd, STDIN_FILENO);
		dup2(null_fd, STDOUT_FILENO);
	}
	execvp(argv[0], argv);
	perror(argv[0]);
	_exit(127);
}

// measure TIMEOUT_SECONDS COMMAND ARGS...
// Prints "SECONDS PEAK_KIB EXIT_CODE" on standard output; the command's
// standard error passes through, its standard output is discarded.
int main(int argc, char** argv)
{
	if (argc < 3) {
		fprintf(stderr, "usage: measure TIMEOUT COMMAND [ARGS...]\n");
		return 2;
	}
	unsigned timeout = (unsigned)strtoul(argv[1], nullptr, 10);
	double start = now_seconds();
	child_pid = fork();
	if (child_pid < 0) {
		perror("fork");
		return 2;
	}
	if (child_pid == 0)
		exec_quietly(argv + 2);
	signal(SIGALRM, kill_child);
	alarm(timeout);
	int status = 0;
	rusage usage{};
	while (wait4(child_pid, &status, 0, &usage) < 0 && errno == EINTR) {
	}
	double elapsed = now_seconds() - start;
	int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
	printf("%.6f %ld %d\n", elapsed, usage.ru_maxrss, code);
	return 0;
}
