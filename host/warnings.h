// The library's warnings during one run of the command: shown in the
// compiler form (FILE:LINE:COLUMN: warning: MESSAGE) unless -w is given,
// and with -Werror a reason to fail the run and keep no output.
#ifndef QUOR_HOST_WARNINGS_H
#define QUOR_HOST_WARNINGS_H

#include <cstdint>

#include "options.h"

namespace quor {

class warnings_t {
public:
	// Sets the library's warning handler, unless -w turns warnings off.
	explicit warnings_t(const options_t& options);
	// Turns the handler off again.
	~warnings_t();
	warnings_t(const warnings_t&) = delete;
	warnings_t& operator=(const warnings_t&) = delete;

	// True when -Werror makes the warnings seen so far fail the run; says
	// so on standard error.
	bool fail_run() const;

private:
	static void handle(void* context, const char* file, int32_t line, int32_t column,
		const char* message);

	bool as_errors_;
	int32_t count_ = 0;
};

}  // namespace quor

#endif
