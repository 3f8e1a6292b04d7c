// Inputs written to cost the most or to stall the compile: keys chosen to
// share a hash bucket, includes that multiply, NUL bytes in every kind of
// literal, and include names that are pipes, devices or hold a NUL. No
// test here measures time; the work is bounded by what it counts.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include <gtest/gtest.h>

#include "platform/message.h"
#include "platform/resources.h"
#include "probe.h"
#include "support/child.h"
#include "support/support.h"

using namespace quor_test;

namespace {

// The bucket count the standard library's hash table takes for this many
// entries; with an identity hash every multiple of it lands in bucket 0.
constexpr uint64_t bucket_count_80000 = 85229;
constexpr size_t key_count = 80000;

// Keys that all shared one bucket under the hash the index had: type code
// and id together are key * bucket_count_80000.
std::pair<type_code, int32_t> colliding_key(uint64_t key)
{
	uint64_t bits = key * bucket_count_80000;
	return {(type_code)(bits >> 32) + 1, (int32_t)(uint32_t)bits};
}

size_t chain_after_adding(bool colliding)
{
	BResources resources;
	for (uint64_t k = 1; k <= key_count; k++) {
		auto key = colliding ? colliding_key(k) : std::make_pair((type_code)1, (int32_t)k);
		EXPECT_EQ(resources.AddResource(key.first, key.second, "x", 1), B_OK);
	}
	return resources.LongestIndexChain();
}

TEST(Hostile, CollidingResourceIdsMakeNoLongerChainsThanPlainOnes)
{
	size_t plain = chain_after_adding(false), colliding = chain_after_adding(true);
	EXPECT_LE(plain, 16u);
	EXPECT_LE(colliding, 16u);
}

// The same keys read back from a file, where the index is sized at once.
TEST(Hostile, CollidingIdsReadFromAFileMakeShortChains)
{
	TempDir dir;
	std::string path = dir.file("colliding.rsrc");
	{
		BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
		BResources resources;
		ASSERT_EQ(resources.SetTo(&file, true), B_OK);
		for (uint64_t k = 1; k <= key_count; k++) {
			auto key = colliding_key(k);
			ASSERT_EQ(resources.AddResource(key.first, key.second, "x", 1), B_OK);
		}
		ASSERT_EQ(resources.Sync(), B_OK);
	}
	BFile file(path.c_str(), B_READ_ONLY);
	BResources resources;
	ASSERT_EQ(resources.SetTo(&file, false), B_OK);
	EXPECT_LE(resources.LongestIndexChain(), 16u);
	auto last = colliding_key(key_count);
	EXPECT_TRUE(resources.HasResource(last.first, last.second));
}

TEST(Hostile, ManyFieldNamesMakeShortChains)
{
	BMessage message;
	for (size_t i = 0; i < 50000; i++) {
		std::string name = "f" + std::to_string(i * bucket_count_80000);
		ASSERT_EQ(message.AddData(name.c_str(), B_INT32_TYPE, "abcd", 4), B_OK);
	}
	EXPECT_LE(message.LongestNameChain(), 16u);
}

// Thirty files, each including the next twice, would open 2^30 files.
TEST(Hostile, AnIncludeDiamondStopsAtTheBoundWithItsError)
{
	std::vector<std::pair<std::string, std::string>> files;
	const int levels = 30;
	for (int i = 0; i < levels; i++) {
		std::string next = "d" + std::to_string(i + 1) + ".h";
		files.push_back({"d" + std::to_string(i) + ".h",
			i + 1 < levels ? "#include \"" + next + "\"\n#include \"" + next + "\"\n" : "// the last\n"});
	}
	// The next compile counts afresh.
	std::string result = run_with_deadline(600, [&] {
		return compile_text("#include \"d0.h\"\nresource(1) 1;\n", files).error + "|"
			+ compile_text("#include \"d29.h\"\nresource(1) 1;\n", files).error;
	});
	// Opening 1,000,001 is the first include of a d28.h, in depth-first order.
	EXPECT_EQ(result, "QUOR_COMPILE_ERR ./d28.h:1: cannot open include d29.h: "
		"more than 1000000 includes in one compile|");
}

// What the compile gives for a script that includes NAME from a folder
// holding what make_entry puts there, run where a hang fails the test.
std::string include_error(const std::function<void(const std::string&)>& make_entry)
{
	TempDir dir;
	make_entry(dir.file("entry"));
	write_file(dir.file("main.script"), "resource(1) 1;\n#include \"entry\"\nresource(2) 2;\n");
	return run_with_deadline(30, [&] {
		CompileResult result = compile_files({dir.file("main.script")}, dir.file("out.rsrc"), {dir.path()});
		return result.error.substr(result.error.find(':') + 1) + (file_exists(dir.file("out.rsrc")) ? " +output" : "");
	});
}

TEST(Hostile, AnIncludeThatIsNoRegularFileIsRefused)
{
	struct row_t {
		const char* what;
		std::function<void(const std::string&)> make;
	};
	const row_t rows[] = {
		{"named pipe", [](const std::string& path) { mkfifo(path.c_str(), 0600); }},
		{"device", [](const std::string& path) { symlink("/dev/zero", path.c_str()); }},
		{"terminal-like device", [](const std::string& path) { symlink("/dev/null", path.c_str()); }},
		{"folder", [](const std::string& path) { mkdir(path.c_str(), 0700); }},
	};
	for (const row_t& row : rows)
		EXPECT_EQ(include_error(row.make), "2: cannot open include entry") << row.what;
}

TEST(Hostile, ANulInAnIncludeNameIsAnError)
{
	std::vector<std::pair<std::string, std::string>> files = {{"a", "resource(5) 5;\n"}};
	CompileResult result = compile_text(std::string("#include \"a\0b\"\nresource(1) 1;\n", 26), files);
	EXPECT_EQ(result.error, "QUOR_COMPILE_ERR test.script:1: error in include statement");
}

// NUL bytes are taken like any other byte in strings and comments, and
// refused in raw data and between tokens, whatever their number.
TEST(Hostile, NulBytesInEveryKindOfLiteral)
{
	const size_t count = 1 << 20;
	std::string nuls(count, '\0');
	std::string mixed;
	for (size_t i = 0; i < count / 2; i++)
		mixed += (i % 3 == 0) ? std::string("a\0", 2) : std::string("\0\0", 2);
	const std::string string_size = std::to_string(count + 1);
	struct row_t {
		const char* what;
		std::string script;
		std::string result;  // the listing's first line, or the error
	};
	const row_t rows[] = {
		{"string", "resource(1) \"" + nuls + "\";\n", "'CSTR' 1 " + string_size + " \"\""},
		{"string, mixed", "resource(1) \"" + mixed + "\";\n", "'CSTR' 1 " + string_size + " \"\""},
		{"escaped", "resource(1) \"" + std::string(count, '\\') + "\";\n",
			"'CSTR' 1 " + std::to_string(count / 2 + 1) + " \"\""},
		{"block comment", "/*" + nuls + "*/ resource(1) 7;\n", "'LONG' 1 4 \"\""},
		{"line comment", "//" + nuls + "\nresource(1) 7;\n", "'LONG' 1 4 \"\""},
		{"line comment at the end", "resource(1) 7;\n//" + nuls, "'LONG' 1 4 \"\""},
		{"raw data", "resource(1) $\"00" + nuls + "\";\n",
			"QUOR_COMPILE_ERR test.script:1: invalid character in raw data"},
		{"between tokens", "resource(1) " + nuls + "7;\n", "QUOR_COMPILE_ERR test.script:1: parse error"},
	};
	for (const row_t& row : rows) {
		std::string result = run_with_deadline(120, [&] {
			CompileResult compiled = compile_text(row.script);
			std::string text = compiled.status == B_OK ? compiled.listing : compiled.error;
			return text.substr(0, text.find_first_of(",\n"));
		});
		EXPECT_EQ(result, row.result) << row.what;
	}
}

}  // namespace

// Macros that each name the next, a chain used many times in one line, a
// definition of very many parameters (whose places no longer fit 16
// bits) and a line whose macros double what they produce many times
// over: each expands whole with its value, or the last is refused at its
// line once it passes the bound, instead of taking gigabytes. Their time
// is measured in bench/adversarial.py.
TEST(Hostile, MacroChainsParametersAndBombs)
{
	const size_t scale = sanitized() ? 4 : 1;
	auto chain = [](size_t length, const std::string& last) {
		std::string text;
		for (size_t i = 0; i < length; i++)
			text += "#define A" + std::to_string(i) + " A" + std::to_string(i + 1) + "\n";
		return text + "#define A" + std::to_string(length) + " " + last + "\n";
	};
	std::string used_20_times = chain(20000 / scale, "(int8)5,") + "resource(1) array {";
	for (int i = 0; i < 20; i++)
		used_20_times += " A0";
	used_20_times += " (int8)6 };\n";
	const size_t params = 320000 / scale;
	std::string many = "#define F(";
	for (size_t i = 0; i < params; i++)
		many += (i ? ",p" : "p") + std::to_string(i);
	many += ") p" + std::to_string(params - 1) + ", p70000\nresource(1) array { F(";
	for (size_t i = 0; i < params; i++)
		many += std::string(i ? "," : "") + (i == params - 1 ? "(int8)4" : i == 70000 ? "(int8)3" : "0");
	many += ") };\n";
	std::string bomb = "#define A0 1,\n";
	for (int i = 1; i <= 24; i++)
		bomb += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " A"
			+ std::to_string(i - 1) + "\n";
	bomb += "resource(1) 1;\nresource(2) array { A24 0 };\n";
	const struct {
		const char* what;
		std::string script;
		std::string result;
	} rows[] = {
		{"a chain of 80000", chain(80000 / scale, "42") + "resource(1) A0;\n",
			"'LONG' 1 4 \"\"\n  2a 00 00 00\n"},
		{"a chain used 20 times", used_20_times,
			"'RAWT' 1 21 \"\"\n  05 05 05 05 05 05 05 05 05 05 05 05 05 05 05 05 05 05 05 05 06\n"},
		{"320000 parameters", many, "'RAWT' 1 2 \"\"\n  04 03\n"},
		{"a line doubled 24 times", bomb,
			"QUOR_COMPILE_ERR test.script:27: the macros of this line expand to more than 1000000 "
			"tokens"},
	};
	for (const auto& row : rows) {
		SCOPED_TRACE(row.what);
		CompileResult result = compile_text(row.script, {}, QUOR_PREPROCESS);
		EXPECT_EQ(result.status == 0 ? result.listing : result.error, row.result);
	}
}
