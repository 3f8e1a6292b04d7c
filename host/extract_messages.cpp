// One decompile per file for all its messages, cut into the statements
// the decompiler wrote, one per resource.
#include "extract_messages.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "private_folder.h"
#include "quor.h"

namespace quor {

namespace {

using wanted_t = std::vector<std::pair<uint32_t, int32_t>>;

int keep_wanted(void* context, uint32_t type, int32_t id, const char*, const void*, size_t)
{
	const wanted_t& wanted = *static_cast<const wanted_t*>(context);
	return std::binary_search(wanted.begin(), wanted.end(), std::make_pair(type, id)) ? 1 : 0;
}

// Each statement begins at a line that starts with "resource"; the
// blank lines between statements are not part of them.
std::vector<std::string> split_statements(const std::string& script)
{
	std::vector<std::string> statements;
	// A statement at the very start has no newline before it, so it is tested apart. Otherwise at
	// lands on the newline, which the loop steps over, so that the next search cannot find the
	// same statement again.
	size_t at = script.rfind("resource", 0) == 0 ? 0 : script.find("\nresource");
	while (at != std::string::npos) {
		if (script[at] == '\n')
			at++;
		size_t next = script.find("\nresource", at);
		std::string statement = script.substr(at, next == std::string::npos ? std::string::npos : next - at);
		while (!statement.empty() && statement.back() == '\n')
			statement.pop_back();
		statements.push_back(statement + "\n");
		at = next;
	}
	return statements;
}

std::string read_text(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}

}  // namespace

bool decompile_messages(const std::string& file, const wanted_t& wanted, std::vector<std::string>* scripts,
	std::string* why)
{
	scripts->clear();
	if (wanted.empty())
		return true;
	private_folder_t folder;
	if (!folder.ok()) {
		*why = folder.error();
		return false;
	}
	// The caller's list keeps the order of the file, so the search in keep_wanted gets a sorted
	// copy of its own.
	wanted_t sorted = wanted;
	std::sort(sorted.begin(), sorted.end());
	std::string script = folder.file("messages.script");
	quor_add_input_file(file.c_str());
	quor_set_flags(QUOR_ANY_TYPE_MESSAGES);
	quor_set_resource_filter(keep_wanted, &sorted);
	status_t status = quor_decompile(script.c_str());
	// The filter holds a pointer to the local sorted, so it is taken away before any return, on
	// failure as well as success.
	quor_set_resource_filter(nullptr, nullptr);
	quor_free_input_files();
	if (status != 0) {
		*why = quor_err_msg[0] != '\0' ? quor_err_msg : quor_status_text(status);
		return false;
	}
	*scripts = split_statements(read_text(script));
	// Scripts and messages are paired by position alone, so a differing count fails the whole
	// call.
	if (scripts->size() != wanted.size()) {
		*why = "the decompiled statements do not match the messages";
		return false;
	}
	return true;
}

}  // namespace quor
