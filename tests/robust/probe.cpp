// Heap, descriptor and child-process probes for the robustness tests.
#include "probe.h"

#include <dirent.h>
#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define QUOR_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUOR_TEST_ASAN 1
#endif
#endif

#ifdef QUOR_TEST_ASAN
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace quor_test {

size_t heap_in_use()
{
#ifdef QUOR_TEST_ASAN
	return __sanitizer_get_current_allocated_bytes();
#else
	return mallinfo2().uordblks;
#endif
}

bool sanitized()
{
#ifdef QUOR_TEST_ASAN
	return true;
#else
	return false;
#endif
}

size_t open_fd_count()
{
	size_t count = 0;
	if (DIR* dir = opendir("/proc/self/fd")) {
		while (dirent* e = readdir(dir))
			if (e->d_name[0] != '.')
				count++;
		closedir(dir);
	}
	return count > 0 ? count - 1 : 0;  // less the one opendir holds
}

namespace {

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

}  // namespace

std::string run_with_file_limit(size_t max_file_size, const std::function<std::string()>& fn)
{
	int pipe_fds[2];
	if (pipe(pipe_fds) != 0)
		return "child failed";
	pid_t pid = fork();
	if (pid == 0) {
		close(pipe_fds[0]);
		signal(SIGXFSZ, SIG_IGN);
		struct rlimit limit = {max_file_size, max_file_size};
		if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
			_exit(3);
		write_all(pipe_fds[1], fn());
		_exit(0);
	}
	close(pipe_fds[1]);
	std::string text = pid > 0 ? read_all(pipe_fds[0]) : std::string();
	close(pipe_fds[0]);
	int status = 0;
	if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
		return "child failed";
	return text;
}

}  // namespace quor_test
