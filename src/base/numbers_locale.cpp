// Numbers in the "C" locale for the length of a library call.
#include "base/numbers_locale.h"

#include <cstring>

namespace quor {

namespace {

// The host's locale while a scope is active, and the one put in its place.
locale_t host_locale = nullptr;
locale_t numbers_locale = nullptr;

}  // namespace

numbers_scope_t::numbers_scope_t()
{
	if (strcmp(localeconv()->decimal_point, ".") == 0)
		return;
	locale_t base = duplocale(uselocale((locale_t)0));
	if (base == (locale_t)0)
		return;
	locale_t numbers = newlocale(LC_NUMERIC_MASK, "C", base);
	if (numbers == (locale_t)0) {
		freelocale(base);
		return;
	}
	numbers_locale = numbers;
	host_locale = uselocale(numbers);
}

numbers_scope_t::~numbers_scope_t()
{
	if (numbers_locale == nullptr)
		return;
	uselocale(host_locale);
	freelocale(numbers_locale);
	numbers_locale = host_locale = nullptr;
}

host_locale_scope_t::host_locale_scope_t()
{
	if (host_locale != nullptr)
		ours_ = uselocale(host_locale);
}

host_locale_scope_t::~host_locale_scope_t()
{
	if (ours_ != nullptr)
		uselocale(ours_);
}

}  // namespace quor
