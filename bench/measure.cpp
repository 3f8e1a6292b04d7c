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

// The output file is opened in the child, so that creating it is part of
// the time, as it is for a tool that writes its own output.
static void exec_quietly(char** argv, const char* output)
{
	int null_fd = open("/dev/null", O_RDWR);
	if (null_fd >= 0) {
		dup2(null_fd, STDIN_FILENO);
		dup2(null_fd, STDOUT_FILENO);
	}
	if (output != nullptr) {
		int out_fd = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0666);
		if (out_fd < 0) {
			perror(output);
			_exit(127);
		}
		dup2(out_fd, STDOUT_FILENO);
	}
	execvp(argv[0], argv);
	perror(argv[0]);
	_exit(127);
}

// measure TIMEOUT_SECONDS [-o FILE] COMMAND ARGS...
// Prints "SECONDS PEAK_KIB EXIT_CODE" on standard output; the command's
// standard error passes through, its standard output is discarded or,
// with -o, written to FILE (the floor of writing a file).
int main(int argc, char** argv)
{
	const char* output = nullptr;
	int first = 2;
	if (argc >= 4 && argv[2][0] == '-' && argv[2][1] == 'o' && argv[2][2] == '\0') {
		output = argv[3];
		first = 4;
	}
	if (argc <= first) {
		fprintf(stderr, "usage: measure TIMEOUT [-o FILE] COMMAND [ARGS...]\n");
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
		exec_quietly(argv + first, output);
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
