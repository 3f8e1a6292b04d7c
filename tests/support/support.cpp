// Helpers shared by the test suites.
#include "support/support.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/listing.h"
#include "platform/resources.h"

namespace quor_test {

namespace {

void remove_tree(const std::string& path)
{
	struct stat st;
	// lstat does not follow links, so a link to a folder is unlinked itself and its target keeps
	// its contents.
	if (lstat(path.c_str(), &st) != 0)
		return;
	if (S_ISDIR(st.st_mode)) {
		// A test may have taken away the folder's permissions; without them its entries could not
		// be listed or removed.
		chmod(path.c_str(), 0700);
		if (DIR* dir = opendir(path.c_str())) {
			while (dirent* e = readdir(dir)) {
				std::string name = e->d_name;
				if (name != "." && name != "..")
					remove_tree(path + "/" + name);
			}
			closedir(dir);
		}
		rmdir(path.c_str());
	} else {
		unlink(path.c_str());
	}
}

}  // namespace

TempDir::TempDir()
{
	const char* base = getenv("TMPDIR");
	// An empty TMPDIR counts as unset, otherwise the folder would land in the root directory.
	std::string pattern = std::string(base != nullptr && *base ? base : "/tmp") + "/quor-test-XXXXXX";
	// mkdtemp writes the chosen name over the X's in place, so pattern holds the real path
	// afterwards.
	if (mkdtemp(&pattern[0]) == nullptr)
		throw std::runtime_error("cannot make a temporary folder");
	path_ = pattern;
}

TempDir::~TempDir()
{
	remove_tree(path_);
}

std::string TempDir::file(const std::string& name) const
{
	return path_ + "/" + name;
}

void write_file(const std::string& path, const std::string& bytes)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(bytes.data(), (std::streamsize)bytes.size());
	if (!out)
		throw std::runtime_error("cannot write " + path);
}

std::string read_file(const std::string& path)
{
	// A file that cannot be opened reads as "", the same as an empty one; use file_exists to tell
	// them apart.
	std::ifstream in(path, std::ios::binary);
	std::ostringstream out;
	out << in.rdbuf();
	return out.str();
}

bool file_exists(const std::string& path)
{
	struct stat st;
	// A dangling link counts as existing, since lstat looks at the link itself.
	return lstat(path.c_str(), &st) == 0;
}

std::string test_name(std::string text)
{
	// The cast matters for bytes above 127: isalnum is undefined for negative values other than
	// EOF.
	for (char& c : text)
		if (!isalnum((unsigned char)c))
			c = '_';
	return text;
}

std::string status_name(status_t status)
{
	switch (status) {
	case 0: return "B_OK";
	case (status_t)0x80000000: return "B_NO_MEMORY";
	case (status_t)0x80000005: return "B_BAD_VALUE";
	case QUOR_COMPILE_ERR: return "QUOR_COMPILE_ERR";
	case QUOR_FILE_NOT_FOUND: return "QUOR_FILE_NOT_FOUND";
	case QUOR_NO_RESOURCES: return "QUOR_NO_RESOURCES";
	case QUOR_WRITE_ERR: return "QUOR_WRITE_ERR";
	}
	char text[16];
	// The text is ten characters and a NUL, so 16 bytes are enough; a status of -1 gives
	// 0xFFFFFFFF.
	snprintf(text, sizeof text, "0x%08X", (unsigned)status);
	return text;
}

std::string error_line()
{
	return status_name(quor_err) + " " + quor_err_file + ":" + std::to_string(quor_err_line) + ": " +
		quor_err_msg;
}

WarningLog::WarningLog()
{
	// The handler is a static function, so the object travels as the context and add casts it
	// back. The address must stay valid until the destructor runs, which is why copying is
	// deleted.
	quor_set_warning_handler(&WarningLog::add, this);
}

WarningLog::~WarningLog()
{
	// Nulls are set, not the handler that was there before, so two logs should not overlap.
	quor_set_warning_handler(nullptr, nullptr);
}

void WarningLog::add(void* context, const char* file, int32_t line, int32_t column, const char* message)
{
	static_cast<WarningLog*>(context)->text_ += std::string(file) + ":" + std::to_string(line) + ":" +
		std::to_string(column) + ": " + message + "\n";
}

std::string note_line()
{
	if (quor_err_note_msg[0] == '\0')
		return "";
	return std::string(quor_err_note_file) + ":" + std::to_string(quor_err_note_line) + ":" +
		std::to_string(quor_err_note_column) + ": " + quor_err_note_msg;
}

std::string list_file(const std::string& path, bool with_bytes)
{
	BFile file(path.c_str(), B_READ_ONLY);
	if (file.InitCheck() != B_OK)
		return "";
	BResources resources;
	if (resources.SetTo(&file, false) != B_OK)
		return "";
	return list_resources(resources, with_bytes);
}

CompileResult compile_files(const std::vector<std::string>& scripts, const std::string& out,
	const std::vector<std::string>& include_dirs, uint32_t flags)
{
	for (const std::string& dir : include_dirs)
		quor_add_include_dir(dir.c_str());
	for (const std::string& script : scripts)
		quor_add_input_file(script.c_str());
	quor_set_flags(flags);
	CompileResult result;
	result.status = quor_compile(out.c_str());
	// Error text and listing are taken before the cleanup calls below, while the state still
	// belongs to this compile.
	result.error = result.status == 0 ? "" : error_line();
	result.listing = result.status == 0 ? list_file(out) : "";
	quor_free_input_files();
	quor_free_include_dirs();
	quor_set_flags(0);
	return result;
}

CompileResult compile_text(const std::string& text,
	const std::vector<std::pair<std::string, std::string>>& extra_files, uint32_t flags)
{
	TempDir dir;
	for (const auto& extra : extra_files)
		write_file(dir.file(extra.first), extra.second);
	write_file(dir.file("test.script"), text);
	// Relative names keep the random folder name out of the script path handed to the library.
	// compile_files also lists out.rsrc before it returns, so the output is read before dir is
	// removed.
	return in_directory(dir.path(), [&] {
		return compile_files({"test.script"}, "out.rsrc", {"."}, flags);
	});
}

status_t decompile_files(const std::vector<std::string>& inputs, const std::string& script,
	uint32_t flags)
{
	for (const std::string& input : inputs)
		quor_add_input_file(input.c_str());
	quor_set_flags(flags);
	status_t status = quor_decompile(script.c_str());
	// Inputs and flags are reset whatever the status, so a failed run leaves nothing behind for
	// the next call.
	quor_free_input_files();
	quor_set_flags(0);
	return status;
}

}  // namespace quor_test
