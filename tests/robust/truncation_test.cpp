// Inputs cut short at every offset: resource files given to the reader,
// to the decompiler and to a merging compile, and flattened messages given
// to Unflatten. Nothing is read past the bytes given, a cut file never
// yields a resource it did not hold whole, and merging never loses one.
#include <unistd.h>

#include <cstring>
#include <memory>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "platform/message.h"
#include "platform/resource_reader.h"
#include "platform/resources.h"
#include "support/support.h"

using namespace quor_test;

namespace {

typedef std::tuple<type_code, int32_t, std::string, std::string> resource_key_t;

// A small file of every kind of value the decompiler writes differently.
const char mixed_script[] =
	"resource(1, \"name\") \"text\";\n"
	"resource(2) (int32) -5;\n"
	"resource(3, \"msg\") message('what') { \"a\" = 1, \"b\" = message { \"c\" = \"d\" } };\n"
	"resource(4) $\"00010203040506070809\";\n"
	"resource(5) archive BView { \"frame\" = (int64) 9 };\n";

std::string compiled_mixed(const TempDir& dir)
{
	write_file(dir.file("mixed.script"), mixed_script);
	CompileResult result = compile_files({dir.file("mixed.script")}, dir.file("mixed.rsrc"));
	EXPECT_EQ(result.status, 0) << result.error;
	return read_file(dir.file("mixed.rsrc"));
}

std::set<resource_key_t> resources_of(const BResources& resources)
{
	std::set<resource_key_t> keys;
	type_code type;
	int32_t id;
	const char* name;
	size_t length;
	for (int32_t i = 0; resources.GetResourceInfo(i, &type, &id, &name, &length); i++) {
		size_t size = 0;
		const char* bytes = static_cast<const char*>(resources.LoadResourceAt(i, &size));
		keys.insert({type, id, name, std::string(bytes != nullptr ? bytes : "", size)});
	}
	return keys;
}

// The resources of a file on disk; false when it is not a resource file.
bool read_resources(const std::string& path, std::set<resource_key_t>* keys)
{
	BFile file(path.c_str(), B_READ_ONLY);
	BResources resources;
	if (file.InitCheck() != B_OK || resources.SetTo(&file, false) != B_OK)
		return false;
	*keys = resources_of(resources);
	return true;
}

bool is_subset(const std::set<resource_key_t>& part, const std::set<resource_key_t>& whole)
{
	for (const resource_key_t& key : part)
		if (whole.count(key) == 0)
			return false;
	return true;
}

std::vector<std::string> platform_files()
{
	std::vector<std::string> files;
	for (const char* name : {"pot.rsrc", "CrayonPicker.rsrc", "HelloWorld-ppc.rsrc",
			"MediaPlayer.rsrc", "TrackerAddon.rsrc", "letters_addon.rsrc"})
		files.push_back(read_file(std::string(QUOR_PLATFORM_DATA) + "/" + name));
	return files;
}

// Every prefix goes to the reader in a block of exactly its size, so that
// the address sanitizer sees any read past the end.
TEST(Truncation, TheReaderNeverReadsPastACutOrInventsAResource)
{
	TempDir dir;
	std::vector<std::string> files = platform_files();
	files.push_back(compiled_mixed(dir));
	for (const std::string& whole : files) {
		found_list_t all;
		ASSERT_EQ(read_resource_file(whole.data(), whole.size(), &all), B_OK);
		std::set<std::string> whole_data;
		for (const found_resource_t& r : all)
			whole_data.insert(std::string(r.data, r.size));
		for (size_t cut = 0; cut < whole.size(); cut++) {
			std::unique_ptr<char[]> prefix(new char[cut + 1]);
			memcpy(prefix.get(), whole.data(), cut);
			found_list_t found;
			if (read_resource_file(prefix.get(), cut, &found) != B_OK) {
				EXPECT_TRUE(found.empty()) << "cut at " << cut;
				continue;
			}
			for (const found_resource_t& r : found)
				EXPECT_EQ(whole_data.count(std::string(r.data, r.size)), 1u) << "cut at " << cut;
		}
	}
}

TEST(Truncation, EveryCutDecompilesOrIsRefusedAndAFailureLeavesNoOutput)
{
	TempDir dir;
	std::string whole = compiled_mixed(dir);
	std::set<resource_key_t> original;
	ASSERT_TRUE(read_resources(dir.file("mixed.rsrc"), &original));
	size_t accepted = 0;
	// Relative names, so that the script's include of its header is found
	// through the include directory ".".
	in_directory(dir.path(), [&] {
		for (size_t cut = 0; cut < whole.size(); cut++) {
			write_file("in.rsrc", whole.substr(0, cut));
			unlink("out.script");
			unlink("out.script.h");
			status_t status = decompile_files({"in.rsrc"}, "out.script", QUOR_SAVE_NAMES);
			// No bytes is an empty resource file; one byte is not a resource file.
			if (cut < 2)
				EXPECT_EQ(status == 0, cut == 0) << "cut at " << cut;
			if (status != 0) {
				EXPECT_EQ(error_line(), "QUOR_NO_RESOURCES in.rsrc:0: ") << "cut at " << cut;
				EXPECT_FALSE(file_exists("out.script") || file_exists("out.script.h")) << "cut at " << cut;
				continue;
			}
			accepted++;
			// What a cut file gave must compile back into resources it held.
			CompileResult back = compile_files({"out.script"}, "back.rsrc", {"."});
			ASSERT_EQ(back.status, 0) << "cut at " << cut << ": " << back.error;
			std::set<resource_key_t> got;
			ASSERT_TRUE(read_resources("back.rsrc", &got));
			EXPECT_TRUE(is_subset(got, original)) << "cut at " << cut;
		}
	});
	// A file of no bytes is an empty resource file; a cut inside the
	// header or the index is not a resource file.
	EXPECT_GE(accepted, 1u);
	EXPECT_LT(accepted, whole.size() / 2);
}

TEST(Truncation, MergingIntoACutFileLosesNothingItHeld)
{
	TempDir dir;
	std::string whole = compiled_mixed(dir);
	write_file(dir.file("new.script"), "resource(99) \"new\";\n");
	std::string out = dir.file("out.rsrc");
	const resource_key_t added{B_STRING_TYPE, 99, "", std::string("new", 4)};
	for (size_t cut = 0; cut < whole.size(); cut++) {
		std::string prefix = whole.substr(0, cut);
		write_file(out, prefix);
		std::set<resource_key_t> before;
		bool readable = read_resources(out, &before);
		CompileResult result = compile_files({dir.file("new.script")}, out, {}, QUOR_MERGE_RESOURCES);
		if (cut < 2)
			EXPECT_EQ(result.status == 0, cut == 0) << "cut at " << cut;
		if (!readable) {
			EXPECT_NE(result.status, 0) << "cut at " << cut;
			EXPECT_EQ(read_file(out), prefix) << "cut at " << cut;
			continue;
		}
		ASSERT_EQ(result.status, 0) << "cut at " << cut << ": " << result.error;
		std::set<resource_key_t> after;
		ASSERT_TRUE(read_resources(out, &after));
		before.insert(added);
		EXPECT_EQ(after, before) << "cut at " << cut;
	}
}

// Messages of both field kinds and both byte orders.
std::vector<std::string> messages()
{
	std::vector<std::string> flat;
	BMessage message;
	message.what = 0x74657374;
	message.AddString("name", "value");
	message.AddString("name", "second");
	int32_t number = 7;
	message.AddData("number", B_INT32_TYPE, &number, sizeof number, false);
	std::string big(300, 'b');
	message.AddData("long", B_RAW_TYPE, big.data(), (ssize_t)big.size(), false);
	BMessage inner;
	inner.AddString("in", "x");
	std::string inner_flat(inner.FlattenedSize(), '\0');
	inner.Flatten(&inner_flat[0], (ssize_t)inner_flat.size());
	message.AddData("inner", B_MESSAGE_TYPE, inner_flat.data(), (ssize_t)inner_flat.size(), false);
	std::string bytes(message.FlattenedSize(), '\0');
	EXPECT_EQ(message.Flatten(&bytes[0], (ssize_t)bytes.size()), B_OK);
	flat.push_back(bytes);
	for (const std::string& file : platform_files()) {
		found_list_t found;
		if (read_resource_file(file.data(), file.size(), &found) != B_OK)
			continue;
		for (const found_resource_t& r : found)
			if (r.type == B_MESSAGE_TYPE && r.size > 18)
				flat.push_back(std::string(r.data, r.size));
	}
	return flat;
}

void put_word(char* bytes, uint32_t value, bool big_endian)
{
	for (int i = 0; i < 4; i++)
		bytes[i] = (char)(big_endian ? value >> (24 - 8 * i) : value >> (8 * i));
}

uint32_t get_word(const char* bytes)
{
	uint32_t value;
	memcpy(&value, bytes, 4);
	return value;
}

// Makes the message's sizes claim the cut's length: its size field, or,
// in the later layout, its data size (false when the cut is too short
// for any).
bool make_size_agree(char* bytes, size_t cut, bool big_endian)
{
	if (memcmp(bytes, "HMF1", 4) != 0) {
		put_word(bytes + 8, (uint32_t)cut, big_endian);
		return true;
	}
	if (cut < 48)
		return false;
	uint64_t before_data = 48 + 4 * (uint64_t)get_word(bytes + 44) + 24 * (uint64_t)get_word(bytes + 40);
	if (before_data > cut)
		return false;
	put_word(bytes + 36, (uint32_t)(cut - before_data), false);
	return true;
}

bool refuses(const char* bytes, size_t size)
{
	BMessage message;
	message.what = 1;
	message.AddString("left", "over");
	status_t status = message.Unflatten(bytes, size);
	return status == B_BAD_VALUE && message.what == 0 && message.CountNames(B_ANY_TYPE) == 0;
}

// A cut message is refused, also when its size field is made to agree
// with the cut, which sends the reader into the cut fields themselves.
TEST(Truncation, EveryCutMessageIsRefusedAndLeftEmpty)
{
	for (const std::string& whole : messages()) {
		BMessage check;
		ASSERT_EQ(check.Unflatten(whole.data(), whole.size()), B_OK);
		bool big_endian = whole.compare(0, 4, "FOB1") == 0;
		for (size_t cut = 0; cut < whole.size(); cut++) {
			std::unique_ptr<char[]> prefix(new char[cut + 1]);
			memcpy(prefix.get(), whole.data(), cut);
			EXPECT_TRUE(refuses(prefix.get(), cut)) << "cut at " << cut;
			if (cut >= 12 && make_size_agree(prefix.get(), cut, big_endian))
				EXPECT_TRUE(refuses(prefix.get(), cut)) << "cut at " << cut << ", size agreeing";
		}
	}
}

}  // namespace
