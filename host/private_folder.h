// A folder only this process uses, under TMPDIR (or /tmp), for outputs
// the user never sees: removed with the files named in it when the object
// goes.
#ifndef QUOR_HOST_PRIVATE_FOLDER_H
#define QUOR_HOST_PRIVATE_FOLDER_H

#include <string>
#include <vector>

namespace quor {

class private_folder_t {
public:
	private_folder_t();
	~private_folder_t();
	private_folder_t(const private_folder_t&) = delete;
	private_folder_t& operator=(const private_folder_t&) = delete;

	bool ok() const { return !path_.empty(); }
	// Why the folder could not be made, when !ok().
	const std::string& error() const { return error_; }
	// The path of a file name in the folder, removed with it.
	std::string file(const std::string& name);

private:
	std::string path_;
	std::string error_;
	std::vector<std::string> files_;
	std::vector<int> slots_;  // where the paths wait for a signal handler
};

// Removes the files and then the folders of every private folder in use:
// for a handler of a signal that ends the run, which must not leave a
// copy of what the user gave behind. Only unlink and rmdir on paths kept
// ready beforehand, so it is safe there.
void remove_private_folders();

}  // namespace quor

#endif
