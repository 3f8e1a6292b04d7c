// A fresh folder per test to run the command in, with scripts written
// into it, and the small scripts most tests share.
#ifndef QUOR_TEST_HOST_COMMAND_FIXTURE_H
#define QUOR_TEST_HOST_COMMAND_FIXTURE_H

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/run_command.h"
#include "support/support.h"

// -x and what -l and --json say of a picture need the picture library,
// which a build may leave out (-DQUOR_PICTURES=OFF).
#define SKIP_WITHOUT_PICTURES() \
	do { \
		if (!QUOR_TEST_PICTURES) \
			GTEST_SKIP() << "built without the picture library"; \
	} while (0)

namespace quor_test {

// A string resource with a name and an int32 without one.
constexpr const char* HELLO_SCRIPT =
	"resource(1, \"greeting\") \"Hello\";\n"
	"resource(2) 42;\n";
// What -l shows for it: "Hello" and its NUL, then the four bytes of 42.
constexpr const char* HELLO_LISTING =
	"'CSTR' 1 6 \"greeting\"\n"
	"'LONG' 2 4 \"\"\n";
// What -d writes for it: an empty line before each statement.
constexpr const char* HELLO_DECOMPILED =
	"\nresource(1, \"greeting\") \"Hello\";\n"
	"\nresource(2) 42;\n";

// The names in a folder, sorted, without "." and "..".
inline std::vector<std::string> folder_entries(const std::string& path)
{
	std::vector<std::string> names;
	if (DIR* folder = opendir(path.c_str())) {
		while (dirent* entry = readdir(folder)) {
			std::string name = entry->d_name;
			if (name != "." && name != "..")
				names.push_back(name);
		}
		closedir(folder);
	}
	std::sort(names.begin(), names.end());
	return names;
}

class CommandTest : public ::testing::Test {
protected:
	TempDir dir;

	command_result_t run(const std::vector<std::string>& args,
		const std::vector<std::string>& env = {}, const run_as_t& how = {})
	{
		return run_quor(dir.path(), args, env, how);
	}
	void write(const std::string& name, const std::string& text)
	{
		write_file(dir.file(name), text);
	}
	std::string read(const std::string& name) { return read_file(dir.file(name)); }
	bool exists(const std::string& name) { return file_exists(dir.file(name)); }

	// The listing of a resource file, by the command; fails the test when
	// listing fails.
	std::string list(const std::string& name)
	{
		command_result_t result = run({"-l", name});
		EXPECT_EQ(result.status, 0) << result.err;
		return result.out;
	}

	// Compiles HELLO_SCRIPT into hello.rsrc.
	void make_hello()
	{
		write("hello.script", HELLO_SCRIPT);
		command_result_t result = run({"-o", "hello.rsrc", "hello.script"});
		ASSERT_EQ(result.status, 0) << result.err;
	}
};

}  // namespace quor_test

#endif
