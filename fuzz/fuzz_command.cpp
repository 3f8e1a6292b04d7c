// Fuzzes the command itself: each input is a command line, its words split
// at NUL bytes, run in a private folder that holds a script, a header, a
// resource file, a link, a folder and an empty file. The command must end
// with status 0, 1 or 2; a usage error changes nothing; a failed run adds
// no file (a merge keeps what it compiled); no temporary file is ever left; no descriptor stays open. Words
// holding a '/' are skipped, so that no run reaches outside the folder.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "commands.h"
#include "options.h"
#include "fuzz_support.h"
#include "platform/replacement.h"
#include "quor.h"

using namespace quor_fuzz;

namespace {

std::string folder;

constexpr size_t max_words = 12;

const char* const script_text =
	"#include \"defs.h\"\nresource(1, \"one\") \"text\";\nresource(R_TWO, \"two\") 2;\n";

void lay_out_folder()
{
	remove_tree(folder);
	check(mkdir(folder.c_str(), 0700) == 0, "cannot make the command's folder");
	check(mkdir((folder + "/inc").c_str(), 0700) == 0, "cannot make inc");
	check(mkdir((folder + "/folder").c_str(), 0700) == 0, "cannot make folder");
	write_bytes(folder + "/a.script", script_text, strlen(script_text));
	write_bytes(folder + "/inc/defs.h", "enum { R_TWO = 2 };\n", 20);
	write_bytes(folder + "/empty", "", 0);
	check(symlink("a.script", (folder + "/link.script").c_str()) == 0, "cannot make the link");
	quor_add_include_dir((folder + "/inc").c_str());
	quor_add_input_file((folder + "/a.script").c_str());
	quor_set_flags(QUOR_SAVE_NAMES);
	status_t status = quor_compile((folder + "/b.rsrc").c_str());
	quor_free_input_files();
	quor_free_include_dirs();
	quor_set_flags(0);
	check(status == 0, "cannot compile the folder's resource file");
}

// Every entry below path: its name and what it holds (a link's target).
void snapshot(const std::string& path, const std::string& prefix, std::map<std::string, std::string>& out)
{
	DIR* dir = opendir(path.c_str());
	if (dir == nullptr)
		return;
	while (dirent* entry = readdir(dir)) {
		std::string name = entry->d_name;
		if (name == "." || name == "..")
			continue;
		std::string full = path + "/" + name;
		struct stat info;
		if (lstat(full.c_str(), &info) != 0)
			continue;
		if (S_ISDIR(info.st_mode)) {
			out[prefix + name + "/"] = "";
			snapshot(full, prefix + name + "/", out);
		} else if (S_ISLNK(info.st_mode)) {
			char target[4096];
			ssize_t n = readlink(full.c_str(), target, sizeof target);
			out[prefix + name] = "link:" + std::string(target, n > 0 ? (size_t)n : 0);
		} else {
			out[prefix + name] = read_bytes(full);
		}
	}
	closedir(dir);
}

// A temporary file of an output beside it, in the pattern the library
// gives them: the output a word names, its header, or the output named
// after an input.
bool is_temporary(const std::string& name, const std::vector<std::string>& words)
{
	size_t slash = name.rfind('/');
	std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
	for (const std::string& word : words) {
		size_t dot = word.rfind('.');
		std::string compiled = (dot == std::string::npos || dot == 0 ? word : word.substr(0, dot)) + ".rsrc";
		for (const std::string& target : {word, word + ".h", compiled})
			if (quor::is_temporary_of(base, target))
				return true;
	}
	return false;
}

// The command's standard output and error go to /dev/null while it runs,
// and a script read from standard input ("-") is empty.
struct quiet_t {
	int saved_in = dup(0), saved_out = dup(1), saved_err = dup(2);
	quiet_t()
	{
		int null = open("/dev/null", O_RDWR);
		dup2(null, 0);
		dup2(null, 1);
		dup2(null, 2);
		close(null);
	}
	~quiet_t()
	{
		fflush(stdout);
		fflush(stderr);
		dup2(saved_in, 0);
		close(saved_in);
		dup2(saved_out, 1);
		dup2(saved_err, 2);
		close(saved_out);
		close(saved_err);
	}
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	folder = private_dir() + "/command";
	lay_out_folder();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::vector<std::string> words = {"quor"};
	const char* at = reinterpret_cast<const char*>(data);
	const char* end = at + size;
	while (at < end) {
		const char* nul = static_cast<const char*>(memchr(at, '\0', (size_t)(end - at)));
		std::string word(at, nul != nullptr ? (size_t)(nul - at) : (size_t)(end - at));
		if (word.find('/') != std::string::npos || words.size() > max_words)
			return 0;
		words.push_back(word);
		at += word.size() + 1;
	}
	std::vector<char*> argv;
	for (std::string& word : words)
		argv.push_back(&word[0]);
	argv.push_back(nullptr);

	// A failed merge keeps what it compiled, in a file it may have made.
	quor::options_t options;
	std::string usage_error;
	bool merging = quor::parse_options((int)words.size(), argv.data(), options, usage_error)
		&& (options.flags & QUOR_MERGE_RESOURCES) != 0;

	lay_out_folder();
	std::map<std::string, std::string> before, after;
	snapshot(folder, "", before);
	char cwd[4096];
	check(getcwd(cwd, sizeof cwd) != nullptr && chdir(folder.c_str()) == 0, "cannot enter the folder");
	int status;
	{
		quiet_t quiet;
		status = quor::run_command_line((int)words.size(), argv.data());
	}
	check(chdir(cwd) == 0, "cannot leave the folder");
	snapshot(folder, "", after);

	check(status == 0 || status == 1 || status == 2, "an exit status other than 0, 1 or 2");
	for (const auto& entry : after) {
		check(!is_temporary(entry.first, words), "a temporary file was left");
		if (status != 0 && !merging)
			check(before.count(entry.first) != 0, "a failed run added a file");
	}
	if (status == 2)
		check(before == after, "a usage error changed a file");
	check_no_open_files();
	check_error_state();
	return 0;
}
