// Fuzzes the decompiler's promise: the script it writes for a resource
// file compiles back into the same resources (type, id, name and bytes).
// Symbolic ids are left out: they rename resources on purpose. Messages
// are compared as messages, written as the command writes them, whatever
// their type code: the compiler writes its own padding and byte order, and
// an archive's "class" and "add_on" after its body, so a message read from
// elsewhere comes back equal, not the same.
// A string value without a final NUL is known to gain one (the decompiler
// writes it as a string literal), so it is compared with the NUL added.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <tuple>

#include "base/memory.h"
#include "fuzz_support.h"
#include "platform/message.h"
#include "platform/resources.h"
#include "quor.h"

using namespace quor_fuzz;

namespace {

typedef std::tuple<type_code, int32_t, std::string, std::string> resource_key_t;

std::string dir, input_path, script_path, output_path;

bool is_string_type(type_code type)
{
	return type == B_STRING_TYPE || type == B_MIME_STRING_TYPE;
}

std::string canonical(type_code type, const std::string& bytes);

// Where a field goes in the canonical form: the archive's "class" and
// "add_on" after the body, as the compiler writes every archive.
int field_rank(const char* name)
{
	return strcmp(name, "class") == 0 ? 1 : strcmp(name, "add_on") == 0 ? 2 : 0;
}

void add_canonical_items(const BMessage& message, const char* name, type_code field_type,
	int32_t count, BMessage* rebuilt)
{
	for (int32_t item = 0; item < count; item++) {
		const void* data;
		ssize_t size;
		check(message.FindData(name, field_type, item, &data, &size) == B_OK, "an item cannot be found");
		std::string inner = canonical(field_type, std::string(static_cast<const char*>(data), (size_t)size));
		rebuilt->AddData(name, field_type, inner.data(), (ssize_t)inner.size(), false);
	}
}

// The bytes as this library would flatten the message they hold, nested
// messages too; a string with its final NUL; other bytes as they are.
std::string canonical(type_code type, const std::string& bytes)
{
	if (is_string_type(type) && !bytes.empty() && bytes.back() != '\0')
		return bytes + '\0';
	BMessage message;
	if (is_string_type(type) || message.Unflatten(bytes.data(), bytes.size()) != B_OK)
		return bytes;
	BMessage rebuilt;
	rebuilt.what = message.what;
	const char* name;
	type_code field_type;
	int32_t count;
	for (int rank = 0; rank < 3; rank++)
		for (int32_t i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &field_type, &count) == B_OK; i++)
			if (field_rank(name) == rank)
				add_canonical_items(message, name, field_type, count, &rebuilt);
	std::string flat((size_t)rebuilt.FlattenedSize(), '\0');
	rebuilt.Flatten(&flat[0], (ssize_t)flat.size());
	return flat;
}

// The file's resources; false when it is not a resource file or holds two
// resources of one type and id, which no script can give back.
bool read_resources(const std::string& path, std::multiset<resource_key_t>* keys)
{
	BFile file(path.c_str(), B_READ_ONLY);
	BResources resources;
	if (file.InitCheck() != B_OK || resources.SetTo(&file, false) != B_OK)
		return false;
	std::set<std::pair<type_code, int32_t>> seen;
	type_code type;
	int32_t id;
	const char* name;
	size_t length;
	for (int32_t i = 0; resources.GetResourceInfo(i, &type, &id, &name, &length); i++) {
		size_t size = 0;
		const char* bytes = static_cast<const char*>(resources.LoadResourceAt(i, &size));
		if (!seen.insert({type, id}).second)
			return false;
		keys->insert({type, id, name, canonical(type, std::string(bytes != nullptr ? bytes : "", size))});
	}
	return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	dir = private_dir();
	input_path = dir + "/in.rsrc";
	script_path = dir + "/out.script";
	output_path = dir + "/back.rsrc";
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	write_bytes(input_path, data, size);
	std::multiset<resource_key_t> original;
	if (!read_resources(input_path, &original))
		return 0;
	quor_add_input_file(input_path.c_str());
	quor_set_flags(QUOR_ANY_TYPE_MESSAGES);
	status_t status = quor_decompile(script_path.c_str());
	quor_free_input_files();
	check(status == 0, "a readable resource file does not decompile");
	quor_set_flags(0);

	quor_add_input_file(script_path.c_str());
	status = quor_compile(output_path.c_str());
	quor_free_input_files();
	check(status == 0, "a decompiled script does not compile");
	check(quor::count_mem() == 0, "tracked memory left after a compile");
	std::multiset<resource_key_t> back;
	check(read_resources(output_path, &back), "the compiled script gave no resource file");
	check(back == original, "the round trip changed a resource");
	unlink(script_path.c_str());
	unlink(output_path.c_str());
	return 0;
}
