// The scripts of tests/cases/apps, in the style of real applications',
// compiled by the command as a build would run it: in the script's
// folder, headers found beside it, the platform chosen with -D; the
// output must be what the library's fixture test expects of them.
#include <dirent.h>

#include <algorithm>

#include "host/command_fixture.h"

namespace quor_test {
namespace {

const std::string apps_dir = std::string(QUOR_TEST_DIR) + "/cases/apps";

// Each app's folder and the scripts in it.
std::vector<std::pair<std::string, std::string>> app_scripts()
{
	std::vector<std::pair<std::string, std::string>> found;
	DIR* apps = opendir(apps_dir.c_str());
	if (apps == nullptr)
		return found;
	while (dirent* app = readdir(apps)) {
		std::string folder = apps_dir + "/" + app->d_name;
		DIR* files = app->d_name[0] == '.' ? nullptr : opendir(folder.c_str());
		if (files == nullptr)
			continue;
		while (dirent* file = readdir(files)) {
			std::string name = file->d_name;
			if (name.size() > 7 && name.compare(name.size() - 7, 7, ".script") == 0)
				found.emplace_back(folder, name.substr(0, name.size() - 7));
		}
		closedir(files);
	}
	closedir(apps);
	std::sort(found.begin(), found.end());
	return found;
}

// "-D NAME" for each name of the script's "// defines:" line.
std::vector<std::string> define_options(const std::string& script)
{
	std::vector<std::string> options;
	const std::string mark = "\n// defines: ";
	size_t at = script.find(mark);
	if (at == std::string::npos)
		return options;
	size_t end = script.find('\n', at + 1);
	std::string names = script.substr(at + mark.size(), end - at - mark.size());
	for (size_t start = 0; start < names.size();) {
		size_t stop = std::min(names.find(' ', start), names.size());
		if (stop > start)
			options.insert(options.end(), {"-D", names.substr(start, stop - start)});
		start = stop + 1;
	}
	return options;
}

TEST_F(CommandTest, ApplicationScriptsCompileToTheirExpectedResources)
{
	std::vector<std::pair<std::string, std::string>> scripts = app_scripts();
	ASSERT_FALSE(scripts.empty());
	for (const auto& script : scripts) {
		std::string base = script.first + "/" + script.second;
		std::vector<std::string> args = define_options(read_file(base + ".script"));
		args.insert(args.end(), {"-o", dir.file("out.rsrc"), script.second + ".script"});
		command_result_t result = run_quor(script.first, args);
		EXPECT_EQ(result.status, 0) << base << ": " << result.err;
		EXPECT_EQ(list_file(dir.file("out.rsrc")), read_file(base + ".expected")) << base;
	}
}

}  // namespace
}  // namespace quor_test
