// Heap and descriptor probes for the robustness tests.
#include "probe.h"

#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define QUOR_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Tested in a nested #if because a preprocessor without __has_feature could not parse the call on
// the #elif line.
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
	// AddressSanitizer replaces malloc, so the C library's own count would miss these blocks.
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
	// The guard keeps a failed opendir from wrapping the unsigned count below zero.
	return count > 0 ? count - 1 : 0;  // less the one opendir holds
}

}  // namespace quor_test
