// Reads back the index.json that quor -x writes, one member a line as the
// command's JSON writer lays it out: enough for the tests to find each
// resource's kind and files without a JSON library.
#ifndef QUOR_TEST_HOST_INDEX_READER_H
#define QUOR_TEST_HOST_INDEX_READER_H

#include <map>
#include <string>
#include <vector>

namespace quor_test {

struct index_entry_t {
	std::map<std::string, std::string> members;  // strings unquoted, numbers as written
	std::vector<std::string> files;
	const std::string& operator[](const std::string& key) const { return members.at(key); }
	bool has(const std::string& key) const { return members.count(key) != 0; }
};

std::vector<index_entry_t> read_index(const std::string& json);

}  // namespace quor_test

#endif
