// Finds the file names a script refers to: #include directives and
// import forms, read the way the compiler's scanner reads them, so that
// the same text inside comments and literals is passed over.
#ifndef QUOR_HOST_REFERENCES_H
#define QUOR_HOST_REFERENCES_H

#include <string>
#include <vector>

namespace quor {

struct reference_t {
	std::string name;  // as written: the include name, or the import string's characters
	bool is_include;   // an include is scanned in turn; an import is data
};

// The references in one script's text, in the order written.
std::vector<reference_t> find_references(const std::string& text);

}  // namespace quor

#endif
