// What a name that is not known was probably meant to be: the nearest of
// the names in scope, within a small edit distance.
#ifndef QUOR_PARSER_SUGGESTIONS_H
#define QUOR_PARSER_SUGGESTIONS_H

#include <cstddef>
#include <string>

namespace quor {

// The number of single-byte insertions, deletions and substitutions that
// turn a into b (Levenshtein), or limit + 1 when it is more than limit.
size_t edit_distance(const std::string& a, const std::string& b, size_t limit);

// The edit distance within which a name of this length counts as near:
// none below 3 bytes, 1 below 6, else 2.
size_t near_distance(size_t length);

// Collects the nearest candidate: the smallest distance wins, and of
// equals the first offered.
class nearest_name_t {
public:
	explicit nearest_name_t(const char* name);
	void offer(const char* candidate);
	// "" when no candidate was near.
	const std::string& best() const { return best_; }

private:
	std::string name_;
	size_t limit_;
	size_t best_distance_;
	std::string best_;
};

// Records the note "did you mean 'NAME'?" beside the error, at the place
// the error points to; false when best is empty.
bool note_suggestion(const std::string& best);

}  // namespace quor

#endif
