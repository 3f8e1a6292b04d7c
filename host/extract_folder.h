// The folder -x writes into: opened once, and every file made in it by a
// name of the command's own choosing, so that nothing is written outside
// it whatever a resource's name holds. A file replaces one of its name
// whole: the bytes go to a new file that is renamed over it (a link of
// that name is replaced, never followed).
#ifndef QUOR_HOST_EXTRACT_FOLDER_H
#define QUOR_HOST_EXTRACT_FOLDER_H

#include <cstddef>
#include <set>
#include <string>

namespace quor {

class extract_folder_t {
public:
	extract_folder_t() = default;
	~extract_folder_t();
	extract_folder_t(const extract_folder_t&) = delete;
	extract_folder_t& operator=(const extract_folder_t&) = delete;

	// Opens path, made with its missing parents first; false with the
	// system's reason in error.
	bool open(const std::string& path, std::string& error);
	const std::string& path() const { return path_; }

	// base + extension, or base-2 + extension, ... : a name no other file of
	// this run has. base holds only letters, digits, '.', '_' and '-'.
	std::string unique_name(const std::string& base, const std::string& extension);
	// Keeps a name for a file the run writes itself (the index, the page).
	void reserve(const std::string& name) { used_.insert(name); }

	bool write(const std::string& name, const std::string& bytes, std::string& error);

private:
	int fd_ = -1;
	std::string path_;
	std::set<std::string> used_;
};

// text with every byte but ASCII letters, digits, '.', '_' and '-' made
// '_', no '.' first, and at most limit bytes.
std::string safe_file_text(const std::string& text, size_t limit);

}  // namespace quor

#endif
