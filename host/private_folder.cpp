#include "private_folder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <unistd.h>

namespace quor {

namespace {

// The paths a signal handler removes: files first, then folders. A slot
// is filled before it is marked, and unmarked before it is reused.
constexpr int slot_count = 32;
constexpr size_t path_room = 4096;
enum slot_use : int { FREE = 0, A_FILE = 1, A_FOLDER = 2 };
char slot_paths[slot_count][path_room];
volatile sig_atomic_t slot_uses[slot_count];

int take_slot(const std::string& path, slot_use use)
{
	for (int i = 0; i < slot_count; i++) {
		if (slot_uses[i] != FREE || path.size() >= path_room)
			continue;
		memcpy(slot_paths[i], path.c_str(), path.size() + 1);
		slot_uses[i] = use;
		return i;
	}
	return -1;
}

}  // namespace

void remove_private_folders()
{
	for (slot_use use : {A_FILE, A_FOLDER})
		for (int i = 0; i < slot_count; i++)
			if (slot_uses[i] == use)
				use == A_FILE ? unlink(slot_paths[i]) : rmdir(slot_paths[i]);
}

private_folder_t::private_folder_t()
{
	const char* base = getenv("TMPDIR");
	std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp")
		+ "/quor.XXXXXX";
	// A signal that ends the run waits while the folder is made and not yet
	// known to the handler, which would otherwise leave it behind.
	sigset_t ending, before;
	sigemptyset(&ending);
	for (int signal_number : {SIGINT, SIGTERM, SIGHUP})
		sigaddset(&ending, signal_number);
	sigprocmask(SIG_BLOCK, &ending, &before);
	if (mkdtemp(&pattern[0]) != nullptr) {
		path_ = pattern;
		slots_.push_back(take_slot(path_, A_FOLDER));
	} else {
		error_ = strerror(errno);
	}
	sigprocmask(SIG_SETMASK, &before, nullptr);
}

private_folder_t::~private_folder_t()
{
	if (path_.empty())
		return;
	for (const std::string& file : files_)
		unlink(file.c_str());
	rmdir(path_.c_str());
	for (int slot : slots_)
		if (slot >= 0)
			slot_uses[slot] = FREE;
}

std::string private_folder_t::file(const std::string& name)
{
	files_.push_back(path_ + "/" + name);
	slots_.push_back(take_slot(files_.back(), A_FILE));
	return files_.back();
}

}  // namespace quor
