/*
 * Turns index.json into entries by walking its lines, not by parsing JSON. Each line loses its
 * indentation and trailing comma first. A lone { then opens an entry, and the lines after it add
 * to the last entry, while in_files remembers from line to line that a list of files is open.
 */
#include "index_reader.h"

#include <sstream>

namespace quor_test {

namespace {

// A JSON string's text, with the escapes the tests' names use undone.
std::string unquoted(const std::string& text)
{
	std::string out;
	for (size_t i = 1; i + 1 < text.size(); i++) {
		if (text[i] == '\\' && i + 2 < text.size())
			i++;
		out += text[i];
	}
	return out;
}

std::string trimmed(std::string text)
{
	while (!text.empty() && (text.back() == ',' || text.back() == ' '))
		text.pop_back();
	size_t start = text.find_first_not_of(' ');
	return start == std::string::npos ? "" : text.substr(start);
}

}  // namespace

std::vector<index_entry_t> read_index(const std::string& json)
{
	std::vector<index_entry_t> entries;
	std::istringstream lines(json);
	std::string line;
	bool in_files = false;
	while (std::getline(lines, line)) {
		std::string text = trimmed(line);
		if (text == "{") {
			entries.emplace_back();
		} else if (in_files) {
			if (text == "]")
				in_files = false;
			else
				entries.back().files.push_back(unquoted(text));
		} else if (text.rfind("\"files\": [", 0) == 0) {
			// An empty list closes on its own line, as "files": [] does, so in_files must stay
			// false or the next members would be taken as file names.
			in_files = text.back() != ']';
		} else if (!entries.empty() && text.size() > 1 && text[0] == '"') {
			size_t colon = text.find("\": ");
			std::string value = text.substr(colon + 3);
			entries.back().members[text.substr(1, colon - 1)] = value[0] == '"' ? unquoted(value) : value;
		}
	}
	return entries;
}

}  // namespace quor_test
