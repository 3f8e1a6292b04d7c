/*
 * Counts and prints the library's warnings as they arrive through a handler bound to one object,
 * whose count later decides whether the run fails.
 */
#include "warnings.h"

#include "diagnostic.h"
#include "quor.h"
#include "report.h"

namespace quor {

warnings_t::warnings_t(const options_t& options) : as_errors_(options.warnings_are_errors)
{
	// With -w no handler is set, so count_ stays 0 and fail_run returns false even under -Werror.
	if (!options.no_warnings)
		quor_set_warning_handler(&warnings_t::handle, this);
}

warnings_t::~warnings_t()
{
	quor_set_warning_handler(nullptr, nullptr);
}

bool warnings_t::fail_run() const
{
	if (!as_errors_ || count_ == 0)
		return false;
	report_note("-Werror: the warnings are errors, so no output is kept");
	return true;
}

void warnings_t::handle(void* context, const char* file, int32_t line, int32_t column,
	const char* message)
{
	static_cast<warnings_t*>(context)->count_++;
	report_diagnostic(diagnostic_kind::warning, file != nullptr ? file : "", line, column,
		message != nullptr ? message : "");
}

}  // namespace quor
