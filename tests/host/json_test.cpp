// The command's JSON writer: escaping by one rule, and the commas and
// nesting of a document.
#include "json.h"

#include <gtest/gtest.h>

namespace quor {
namespace {

struct escape_case {
	const char* name;
	std::string text;
	const char* json;
};

TEST(JsonString, EscapesControlsAndReadsNonUtf8AsLatin1)
{
	// The NUL row needs an explicit length, as a string built from the bare literal would end at
	// the NUL. Bytes that look like UTF-8 but break its rules are read one by one: C0 AF is a
	// slash in two bytes instead of one, ED A0 80 would be U+D800, and F4 90 80 80 would be
	// U+110000.
	const escape_case cases[] = {
		{"plain", "abc", "\"abc\""},
		{"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
		{"named controls", "\n\t\r", "\"\\n\\t\\r\""},
		{"other controls", std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
		{"NUL", std::string("a\0b", 3), "\"a\\u0000b\""},
		{"valid UTF-8 kept", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
		{"lone high byte", "\xe9t\xe9", "\"\\u00e9t\\u00e9\""},
		{"overlong slash", "\xc0\xaf", "\"\\u00c0\\u00af\""},
		{"surrogate", "\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\""},
		{"cut sequence at the end", "\xe2\x82", "\"\\u00e2\\u0082\""},
		{"past U+10FFFF", "\xf4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""},
	};
	for (const escape_case& c : cases) {
		std::string out;
		append_json_string(&out, c.text);
		EXPECT_EQ(out, c.json) << c.name;
	}
}

TEST(JsonWriter, PlacesCommasAndIndentation)
{
	std::string out;
	json_writer json(&out);
	json.begin_array();
	json.begin_object();
	// The casts pick the signed or the unsigned form: 0xFFFFFFFF must come out as 4294967295, not
	// as -1.
	json.member("id", (int32_t)-5);
	json.member("code", (uint32_t)0xFFFFFFFF);
	json.key("names");
	json.begin_array();
	json.value("a");
	json.value(true);
	json.null();
	json.end_array();
	json.key("empty");
	json.begin_object();
	json.end_object();
	json.end_object();
	json.end_array();
	// No finishing call is made, so closing the outermost array must already have written the last
	// newline. An empty object stays on one line as {}.
	EXPECT_EQ(out,
		"[\n"
		"  {\n"
		"    \"id\": -5,\n"
		"    \"code\": 4294967295,\n"
		"    \"names\": [\n"
		"      \"a\",\n"
		"      true,\n"
		"      null\n"
		"    ],\n"
		"    \"empty\": {}\n"
		"  }\n"
		"]\n");
}

TEST(JsonWriter, EmptyArrayIsOneLine)
{
	std::string out;
	json_writer json(&out);
	json.begin_array();
	json.end_array();
	EXPECT_EQ(out, "[]\n");
}

}  // namespace
}  // namespace quor
