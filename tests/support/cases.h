// The compile fixtures under tests/cases: NAME.script with NAME.expected
// beside it. A first line "// flags: N" sets the option word, and a line
// "// defines: A B=2" after it gives macros.
#ifndef QUOR_TEST_CASES_H
#define QUOR_TEST_CASES_H

#include <cstdint>
#include <string>
#include <vector>

namespace quor_test {

extern const std::string cases_dir;

// Every case, as its path below cases_dir without ".script", sorted.
std::vector<std::string> all_cases();

// The option word and the macros a case's script asks for.
uint32_t flags_of(const std::string& script);
std::vector<std::string> defines_of(const std::string& script);

}  // namespace quor_test

#endif
