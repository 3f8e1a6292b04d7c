// The scripts -x writes for messages: each message as -d writes it, from
// one decompile of the file that keeps only its messages.
#ifndef QUOR_HOST_EXTRACT_MESSAGES_H
#define QUOR_HOST_EXTRACT_MESSAGES_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quor {

// The resources of file, by type code and id, whose scripts are wanted,
// in the file's order; on success one script for each, in that order.
// False with the reason in why when the decompile fails.
bool decompile_messages(const std::string& file, const std::vector<std::pair<uint32_t, int32_t>>& wanted,
	std::vector<std::string>* scripts, std::string* why);

}  // namespace quor

#endif
