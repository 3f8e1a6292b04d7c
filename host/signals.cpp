// The command's signal handlers.
#include "signals.h"

#include <csignal>
#include <initializer_list>

#include "private_folder.h"
#include "quor.h"

namespace quor {

namespace {

void end_on_signal(int signal_number)
{
	quor_remove_temporaries();
	remove_private_folders();
	signal(signal_number, SIG_DFL);
	raise(signal_number);
}

}  // namespace

void handle_signals()
{
	// Writes past the limit then fail with EFBIG, which the run reports.
	signal(SIGXFSZ, SIG_IGN);
	for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
		struct sigaction action = {};
		action.sa_handler = end_on_signal;
		sigemptyset(&action.sa_mask);
		sigaction(signal_number, &action, nullptr);
	}
}

}  // namespace quor
