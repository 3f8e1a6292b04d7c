// Numbers are read and written the same whatever the host's locale: for
// the length of a library call, a host whose numeric locale has another
// decimal point than "." gets the "C" locale's numbers on this thread,
// its other categories kept; calls back into the host run in its own.
#ifndef QUOR_BASE_NUMBERS_LOCALE_H
#define QUOR_BASE_NUMBERS_LOCALE_H

#include <locale.h>

namespace quor {

class numbers_scope_t {
public:
	numbers_scope_t();
	~numbers_scope_t();
	numbers_scope_t(const numbers_scope_t&) = delete;
	numbers_scope_t& operator=(const numbers_scope_t&) = delete;
};

// Switches to the host's locale for a call into the host, and back.
class host_locale_scope_t {
public:
	host_locale_scope_t();
	~host_locale_scope_t();
	host_locale_scope_t(const host_locale_scope_t&) = delete;
	host_locale_scope_t& operator=(const host_locale_scope_t&) = delete;

private:
	locale_t ours_ = nullptr;
};

}  // namespace quor

#endif
