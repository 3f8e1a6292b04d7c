// Replays inputs through a fuzz target's own checks in the normal build:
// the inputs that once broke it (crashes/<target>/, for a target that has
// been broken) and its seed corpus; a folder without inputs fails.
// A broken promise aborts the test with the target's message.
#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::string> files_in(const std::string& folder)
{
	std::vector<std::string> files;
	if (DIR* dir = opendir(folder.c_str())) {
		while (dirent* e = readdir(dir))
			if (e->d_name[0] != '.')
				files.push_back(folder + "/" + e->d_name);
		closedir(dir);
	}
	std::sort(files.begin(), files.end());
	return files;
}

// Returns how many inputs ran.
size_t replay(const std::string& folder)
{
	static bool ready = LLVMFuzzerInitialize(nullptr, nullptr) == 0;
	EXPECT_TRUE(ready);
	std::vector<std::string> files = files_in(folder);
	for (const std::string& path : files) {
		SCOPED_TRACE(path);
		std::string bytes = quor_test::read_file(path);
		LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
	}
	return files.size();
}

// Only a target that has been broken has a folder of such inputs.
#ifdef QUOR_REPLAY_CRASHES
TEST(QUOR_REPLAY_SUITE, InputsThatOnceFailed)
{
	EXPECT_GT(replay(QUOR_REPLAY_CRASHES), 0u) << "no inputs in " << QUOR_REPLAY_CRASHES;
}
#endif

TEST(QUOR_REPLAY_SUITE, SeedCorpus)
{
	EXPECT_GT(replay(QUOR_REPLAY_CORPUS), 0u) << "no seeds in " << QUOR_REPLAY_CORPUS;
}

}  // namespace
