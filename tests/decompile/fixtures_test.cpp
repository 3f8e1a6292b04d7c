// Exact decompiler output: each case builds its input resource files here,
// decompiles them into app.src (and app.src.h with names saved) and
// compares both texts with cases/<case>.expected and <case>.h.expected.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "builders.h"
#include "support/support.h"

using namespace decompile_test;
using quor_test::TempDir;

namespace {

typedef std::vector<std::vector<resource_t>> inputs_t;

struct fixture_case {
	const char* name;
	uint32_t flags;
	std::function<inputs_t()> inputs;
};

// GoogleTest finds this by argument lookup and prints the case name in failures, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const fixture_case& c, std::ostream* out) { *out << c.name; }

// Flattens a message that the callback fills. The result can be a resource's bytes or, passed to
// add with B_MESSAGE_TYPE, an item of another message, which is how the nested cases are built
// from the inside out.
std::string message_bytes(std::function<void(BMessage&)> fill, uint32_t what = 0)
{
	BMessage message;
	message.what = what;
	fill(message);
	return flatten(message);
}

// Adds the bytes as they are, so an item may have a size its type does not allow, and a string
// gets a terminator only if the caller appends NUL. AddString, used for most "class" and "add_on"
// fields, adds the terminator itself.
void add(BMessage& m, const char* name, type_code type, const std::string& bytes)
{
	m.AddData(name, type, bytes.data(), (ssize_t)bytes.size());
}

// A string holding one zero byte. The literal "\0" would convert to an empty string, since the
// conversion stops at the first zero.
const std::string NUL(1, '\0');

// One name that is an identifier, one that is empty and one with a colon, which no C identifier
// can hold.
inputs_t names_example()
{
	return {{
		{B_STRING_TYPE, 1, "greeting", "Hi" + NUL},
		{B_INT32_TYPE, 2, "", bytes_of<int32_t>(42)},
		{B_MIME_STRING_TYPE, 1, "BEOS:APP_SIG", "text/plain" + NUL},
	}};
}

inputs_t message_example()
{
	// The inner message has to be flattened first, because the outer one stores it as plain bytes.
	std::string sub = message_bytes([](BMessage& m) { add(m, "n", B_INT32_TYPE, bytes_of<int32_t>(1)); },
		1234);
	return {{{B_MESSAGE_TYPE, 1, "", message_bytes([&](BMessage& m) {
		add(m, "count", B_INT32_TYPE, bytes_of<int32_t>(2));
		add(m, "sub", B_MESSAGE_TYPE, sub);
	})}}};
}

inputs_t archive_example()
{
	return {{{B_MESSAGE_TYPE, 2, "", message_bytes([](BMessage& m) {
		add(m, "label", B_STRING_TYPE, "OK" + NUL);
		m.AddString("class", "Widget");
	}, code("WDGT"))}}};
}

inputs_t raw_example()
{
	return {{{B_RAW_TYPE, 5, "", std::string(40, (char)0xAB)}}};
}

// The application's icon as the built-in record, with an id and name
// other than its defaults written out; an unnamed one in the generic form.
inputs_t vector_icons()
{
	// 4 + 36 = 40 bytes. The second file below repeats the type, id and name of this icon with no
	// bytes at all, so one run meets both.
	std::string icon = "ncif" + std::string(36, '\x05');
	return {{
		{code("VICN"), 101, "BEOS:ICON", icon},
		{code("VICN"), 660, "fileopen", "ncif"},
		{code("VICN"), 102, "", "ncif"},
		{code("VICN"), 7, "BEOS:ICON", ""},
	}, {
		{code("VICN"), 101, "BEOS:ICON", ""},
	}};
}

inputs_t app_records_script()
{
	return {app_records()};
}

inputs_t app_records_unlike()
{
	return {app_records_unlike_the_types()};
}

// Values at the edges of their types, where sign and width matter: INT32_MIN, for one, has no
// positive counterpart in 32 bits. The last record has a negative id.
inputs_t scalars()
{
	// The widths are spelled out instead of taken from the host's types: size_t, ssize_t and time
	// are four bytes here and off_t is eight, even where the host's own are wider. The colour is
	// the four bytes FF 80 00 FF, its zero joined in as NUL because a literal would end there.
	return {{
		{B_BOOL_TYPE, 1, "", bytes_of<uint8_t>(0)},
		{B_BOOL_TYPE, 2, "", bytes_of<uint8_t>(1)},
		{B_INT8_TYPE, 3, "", bytes_of<int8_t>(-5)},
		{B_UINT8_TYPE, 4, "", bytes_of<uint8_t>(200)},
		{B_INT16_TYPE, 5, "", bytes_of<int16_t>(-300)},
		{B_UINT16_TYPE, 6, "", bytes_of<uint16_t>(65535)},
		{B_INT32_TYPE, 7, "", bytes_of<int32_t>(INT32_MIN)},
		{B_UINT32_TYPE, 8, "", bytes_of<uint32_t>(UINT32_MAX)},
		{B_INT64_TYPE, 9, "", bytes_of<int64_t>(INT64_MIN)},
		{B_UINT64_TYPE, 10, "", bytes_of<uint64_t>(UINT64_MAX)},
		{B_FLOAT_TYPE, 11, "", bytes_of<float>(1.0f)},
		{B_FLOAT_TYPE, 12, "", bytes_of<float>(1e6f)},
		{B_FLOAT_TYPE, 13, "", bytes_of<float>(-2.5f)},
		{B_DOUBLE_TYPE, 14, "", bytes_of<double>(0.5)},
		{B_SIZE_T_TYPE, 15, "", bytes_of<uint32_t>(7)},
		{B_SSIZE_T_TYPE, 16, "", bytes_of<int32_t>(-1)},
		{B_OFF_T_TYPE, 17, "", bytes_of<int64_t>(-1)},
		{B_TIME_TYPE, 18, "", bytes_of<int32_t>(1000)},
		{B_POINT_TYPE, 19, "", floats({1.0f, 2.0f})},
		{B_RECT_TYPE, 20, "", floats({0.0f, 0.0f, 100.5f, 50.0f})},
		{B_RGB_COLOR_TYPE, 21, "", "\xFF\x80" + NUL + "\xFF"},
		{B_INT32_TYPE, -3, "", bytes_of<int32_t>(0)},
	}};
}

// Bytes that do not fit their type: too few, too many or none, such as two bytes for an int32 or
// five for a colour. The exception is the third record, a bool of the right size whose value is 2,
// neither false nor true.
inputs_t odd_sizes()
{
	return {{
		{B_INT32_TYPE, 1, "", "\x01\x02"},
		{B_BOOL_TYPE, 2, "", "\x01\x01"},
		{B_BOOL_TYPE, 3, "", "\x02"},
		{B_DOUBLE_TYPE, 4, "", bytes_of<float>(1.0f)},
		{B_INT16_TYPE, 5, "", ""},
		{B_UINT64_TYPE, 6, "", std::string(40, '\x11')},
		{B_POINT_TYPE, 7, "", floats({1.0f})},
		{B_RECT_TYPE, 8, "", floats({1.0f, 2.0f})},
		{B_RGB_COLOR_TYPE, 9, "", "\x01\x02\x03"},
		{B_RGB_COLOR_TYPE, 10, "", "\x01\x02\x03\x04\x05"},
	}};
}

// Infinities and NaNs, which have no decimal digits to write, alone, beside finite coordinates and
// inside a message. The NaN is given as its bit pattern through uint32_t, so its bytes are the
// same on each run.
inputs_t nonfinite()
{
	const float inf = std::numeric_limits<float>::infinity();
	return {{
		{B_FLOAT_TYPE, 1, "", bytes_of<float>(inf)},
		{B_FLOAT_TYPE, 2, "", bytes_of<uint32_t>(0x7FC00000)},
		{B_DOUBLE_TYPE, 3, "", bytes_of<double>(-std::numeric_limits<double>::infinity())},
		{B_POINT_TYPE, 4, "", floats({1.0f, inf})},
		{B_RECT_TYPE, 5, "", bytes_of<uint32_t>(0x7FC00000) + floats({0, 1, 2})},
		{B_MESSAGE_TYPE, 6, "", message_bytes([&](BMessage& m) {
			add(m, "f", B_FLOAT_TYPE, bytes_of<float>(-inf));
		})},
	}};
}

// Values that show whether enough digits are printed: 0.1 and 1/3 have no exact binary form, a
// float can need nine significant digits and a double seventeen. 16777216 is 2^24, above which a
// float no longer holds each whole number.
inputs_t real_digits()
{
	return {{
		{B_FLOAT_TYPE, 1, "", bytes_of<float>(0.1f)},
		{B_FLOAT_TYPE, 2, "", bytes_of<float>(1.2345678f)},
		{B_FLOAT_TYPE, 3, "", bytes_of<float>(16777216.0f)},
		{B_DOUBLE_TYPE, 4, "", bytes_of<double>(0.1)},
		{B_DOUBLE_TYPE, 5, "", bytes_of<double>(1.0 / 3.0)},
		{B_POINT_TYPE, 6, "", floats({0.3f, -1e-7f})},
	}};
}

inputs_t strings()
{
	std::string escapes;
	// Starts at 1 because a zero would end the text early; the terminator is added after the loop.
	for (int c = 1; c < 0x20; c++)
		escapes += (char)c;
	escapes += "\x7F\x80\xFF\"\\" + NUL;
	// 30 + 1 + 30 + 1 characters and the terminator, 63 bytes, with the second newline right
	// before the end.
	std::string newlines = std::string(30, 'a') + "\n" + std::string(30, 'b') + "\n" + NUL;
	// The cases differ in their terminators: no bytes at all, only a NUL, none at the end (8 and
	// 13), and NULs in the middle (5, 7 and 10). Lengths of 64 and 65 characters stand on both
	// sides of a boundary.
	return {{
		{B_STRING_TYPE, 1, "", ""},
		{B_STRING_TYPE, 2, "", NUL},
		{B_STRING_TYPE, 3, "", newlines},
		{B_STRING_TYPE, 4, "", std::string(100, 'x') + NUL},
		{B_STRING_TYPE, 5, "", "abc" + NUL + "def" + NUL},
		{B_STRING_TYPE, 6, "", escapes},
		{B_STRING_TYPE, 7, "", std::string(64, 'a') + NUL + "x" + NUL},
		{B_STRING_TYPE, 8, "", "abc"},
		{B_STRING_TYPE, 9, "", std::string(70, '\x01') + NUL},
		{B_STRING_TYPE, 10, "", "a" + NUL + NUL},
		{B_MIME_STRING_TYPE, 11, "", "text/plain" + NUL},
		{B_MIME_STRING_TYPE, 12, "", std::string(65, 'm') + NUL},
		{B_STRING_TYPE, 13, "", std::string(64, 'y')},
	}};
}

inputs_t other_types()
{
	std::string mini_icon, large_icon;
	for (int i = 0; i < 256; i++)
		mini_icon += (char)i;
	// Each value comes four times in a row: bytes 0 to 3 are 0, bytes 4 to 7 are 1, and the last
	// four are 255. The mini icon above holds each value once.
	for (int i = 0; i < 1024; i++)
		large_icon += (char)(i / 4);
	// The same unknown type comes with terminated, unterminated and non-ASCII text. Record 4
	// claims to be a message but its bytes are not one, the code 0x01020304 has no printable
	// characters, and the last two differ by a single byte, 32 against 33.
	return {{
		{code("ABCD"), 1, "", "hello" + NUL},
		{code("ABCD"), 2, "", "hello"},
		{code("ABCD"), 3, "", "h\xC3\xA9" + NUL},
		{B_MESSAGE_TYPE, 4, "", "xyz" + NUL},
		{0x01020304, 5, "", NUL},
		{B_POINTER_TYPE, 6, "", "\x01\x02\x03\x04"},
		{B_RAW_TYPE, 7, "", ""},
		{code("MICN"), 8, "", mini_icon},
		{code("ICON"), 9, "", large_icon},
		{B_RAW_TYPE, 10, "", std::string(32, '\x5A')},
		{B_RAW_TYPE, 11, "", std::string(33, '\x5A')},
	}};
}

std::string all_field_types()
{
	return message_bytes([](BMessage& m) {
		add(m, "flag", B_BOOL_TYPE, bytes_of<uint8_t>(1));
		add(m, "i8", B_INT8_TYPE, bytes_of<int8_t>(-1));
		add(m, "i16", B_INT16_TYPE, bytes_of<int16_t>(2));
		add(m, "i32", B_INT32_TYPE, bytes_of<int32_t>(3));
		add(m, "i64", B_INT64_TYPE, bytes_of<int64_t>(4));
		add(m, "u8", B_UINT8_TYPE, bytes_of<uint8_t>(5));
		add(m, "u16", B_UINT16_TYPE, bytes_of<uint16_t>(6));
		add(m, "u32", B_UINT32_TYPE, bytes_of<uint32_t>(7));
		add(m, "u64", B_UINT64_TYPE, bytes_of<uint64_t>(8));
		add(m, "f", B_FLOAT_TYPE, bytes_of<float>(0.25f));
		add(m, "d", B_DOUBLE_TYPE, bytes_of<double>(-0.25));
		add(m, "sz", B_SIZE_T_TYPE, bytes_of<uint32_t>(9));
		add(m, "ssz", B_SSIZE_T_TYPE, bytes_of<int32_t>(-9));
		add(m, "off", B_OFF_T_TYPE, bytes_of<int64_t>(10));
		add(m, "t", B_TIME_TYPE, bytes_of<int32_t>(11));
		add(m, "pt", B_POINT_TYPE, floats({1, 2}));
		add(m, "r", B_RECT_TYPE, floats({1, 2, 3, 4}));
		add(m, "c", B_RGB_COLOR_TYPE, "\x01\x02\x03\x04");
		add(m, "s", B_STRING_TYPE, "one" + NUL);
		// A second add under the same name gives the field "s" two items, whereas "lines" below is
		// a single item with a NUL inside it.
		add(m, "s", B_STRING_TYPE, "two" + NUL);
		add(m, "sig", B_MIME_STRING_TYPE, "text/plain" + NUL);
		add(m, "lines", B_STRING_TYPE, "a" + NUL + "b" + NUL);
		add(m, "raw", B_RAW_TYPE, std::string(40, '\x01'));
		// One byte under a four-byte type, and then an icon of 17 bytes instead of 256: fields
		// whose bytes do not suit their type.
		add(m, "odd", B_INT32_TYPE, "\x01");
		add(m, "icon", code("MICN"), std::string(17, '\x02'));
	});
}

inputs_t messages()
{
	std::string empty = message_bytes([](BMessage&) {});
	std::string inner = message_bytes([](BMessage& m) {
		add(m, "deep", B_STRING_TYPE, "x" + NUL);
	}, code("deep"));
	// Record 8 puts this in an outer archive, so messages nest three deep: Outer, Middle, and the
	// plain message inside it.
	std::string middle = message_bytes([&](BMessage& m) {
		add(m, "inner", B_MESSAGE_TYPE, inner);
		m.AddString("class", "Middle");
	});
	return {{
		{B_MESSAGE_TYPE, 1, "", empty},
		{B_MESSAGE_TYPE, 2, "", message_bytes([](BMessage&) {}, code("abcd"))},
		{B_MESSAGE_TYPE, 3, "", message_bytes([](BMessage&) {}, 0x01020304)},
		{code("ABCD"), 4, "", empty},
		{B_MESSAGE_TYPE, 5, "", message_bytes([](BMessage& m) {
			add(m, "x", B_INT32_TYPE, bytes_of<int32_t>(1));
			m.AddString("class", "Widget");
			m.AddString("add_on", "application/x-vnd.test");
		})},
		{B_MESSAGE_TYPE, 6, "", message_bytes([](BMessage& m) {
			add(m, "x", B_INT32_TYPE, bytes_of<int32_t>(1));
			m.AddString("class", "Widget");
			m.AddString("add_on", "app/x");
		}, code("WDGT"))},
		{B_MESSAGE_TYPE, 7, "", message_bytes([](BMessage& m) {
			// A field called "class" that is a number, so the name alone must not be taken for the
			// mark of an archive.
			add(m, "class", B_INT32_TYPE, bytes_of<int32_t>(5));
		})},
		{code("ARCV"), 8, "", message_bytes([&](BMessage& m) {
			add(m, "middle", B_MESSAGE_TYPE, middle);
			add(m, "empty", B_MESSAGE_TYPE, empty);
			m.AddString("class", "Outer");
		})},
		{B_MESSAGE_TYPE, 9, "", all_field_types()},
		{B_MESSAGE_TYPE, 10, "", message_bytes([](BMessage& m) {
			add(m, "x", B_INT32_TYPE, bytes_of<int32_t>(1));
			m.AddString("class", "Box09");
			m.AddString("add_on", "app/x");
		})},
	}};
}

// Quotes, backslashes, tabs, newlines and control characters in each place a name or text can
// stand: resource name, field name, string value and add-on.
inputs_t escaped_names()
{
	return {{
		{B_STRING_TYPE, 1, "a\"b\\c\td\x01", "v" + NUL},
		{B_MESSAGE_TYPE, 2, "", message_bytes([](BMessage& m) {
			add(m, "q\"uote\\", B_INT32_TYPE, bytes_of<int32_t>(1));
			add(m, "new\nline", B_STRING_TYPE, "\"" + NUL);
			m.AddString("class", "Widget");
			m.AddString("add_on", "app/\"x\"\\y");
		})},
	}};
}

// Messages with a "class" field that each depart in one way from the plain archive form, in which
// "class" and then "add_on" are strings after the other fields.
inputs_t archive_fallbacks()
{
	auto one = bytes_of<int32_t>(1);
	return {{
		{B_MESSAGE_TYPE, 1, "", message_bytes([&](BMessage& m) {
			add(m, "x", B_INT32_TYPE, one);
			m.AddString("class", "message");
		})},
		{B_MESSAGE_TYPE, 2, "", message_bytes([&](BMessage& m) {
			add(m, "x", B_INT32_TYPE, one);
			// The hyphen keeps this from being an identifier.
			m.AddString("class", "not-ident");
		})},
		{B_MESSAGE_TYPE, 3, "", message_bytes([&](BMessage& m) {
			// Nothing but the class and its add-on, with no other field between the braces of an
			// archive.
			m.AddString("class", "Widget");
			m.AddString("add_on", "app/x");
		})},
		{B_MESSAGE_TYPE, 4, "", message_bytes([&](BMessage& m) {
			m.AddString("class", "Widget");
			// A field after "class". The compiler puts "class" behind the other fields, so an
			// archive statement would bring them back in another order.
			add(m, "x", B_INT32_TYPE, one);
		})},
		{B_MESSAGE_TYPE, 5, "", message_bytes([&](BMessage& m) {
			add(m, "x", B_INT32_TYPE, one);
			m.AddString("class", "Widget");
			// Here "add_on" is a number, not a string.
			add(m, "add_on", B_INT32_TYPE, one);
		})},
		{B_MESSAGE_TYPE, 6, "", message_bytes([&](BMessage& m) {
			// The two closing fields in reverse order.
			m.AddString("add_on", "app/x");
			m.AddString("class", "Widget");
		})},
		{B_MESSAGE_TYPE, 7, "", message_bytes([&](BMessage& m) {
			add(m, "x", B_INT32_TYPE, one);
			// Six bytes without a terminator, where AddString would store seven.
			add(m, "class", B_STRING_TYPE, "Widget");
		})},
		{B_MESSAGE_TYPE, 8, "", message_bytes([&](BMessage& m) {
			add(m, "x", B_INT32_TYPE, one);
			m.AddString("class", "Widget");
			// Two items under "class", of which a single class name could give only one.
			m.AddString("class", "Other");
		})},
	}};
}

inputs_t symbols()
{
	const std::string v = "v" + NUL;
	// Names that make symbols hard to form or likely to clash: a bare "R_", "abc" under three
	// types whose codes are not identifiers, "greeting" twice under one type, "R_already" under
	// two types with the same id, and "R_CSTR_greeting", which already looks like a symbol built
	// from a type and a name. Others are empty, contain a space or go with a negative id.
	return {{
		{B_STRING_TYPE, 1, "R_", v},
		{1234, 2, "abc", NUL},
		{code("A-B?"), 3, "abc", v},
		{(type_code)0x80000001, 4, "abc", NUL},
		{B_STRING_TYPE, 5, "R_already", v},
		{B_STRING_TYPE, 6, "not ident", v},
		{B_STRING_TYPE, 7, "", v},
		{B_STRING_TYPE, 8, "greeting", v},
		{B_STRING_TYPE, 9, "greeting", v},
		{B_INT32_TYPE, 10, "R_CSTR_greeting", bytes_of<int32_t>(1)},
		{B_INT32_TYPE, -8, "_x9", bytes_of<int32_t>(1)},
		{B_INT32_TYPE, 5, "R_already", bytes_of<int32_t>(2)},
		{B_STRING_TYPE, 11, "v0", v},
		{code("T0N9"), 12, "code", v},
	}};
}

// Runs without QUOR_SAVE_NAMES, so the test also requires that no header appears, though two of
// the records have names.
inputs_t names_without_flag()
{
	return {{
		{B_STRING_TYPE, 1, "greeting", "Hi" + NUL},
		{B_STRING_TYPE, 2, "R_symbol", "Hi" + NUL},
		{B_STRING_TYPE, 3, "", "Hi" + NUL},
	}};
}

inputs_t two_files()
{
	std::vector<resource_t> file = {{B_STRING_TYPE, 1, "same", "Hi" + NUL}};
	// Three inputs: the same file twice with an empty one between, so the same type, id and name
	// turn up again later in one run.
	return {file, {}, file};
}

// A run without inputs must still succeed and write its script, and with names saved its header as
// well.
inputs_t no_inputs() { return {}; }

inputs_t message_forms_script() { return {message_forms()}; }

// The name selects the expected files and becomes the test's name, so it must be unique and hold
// only letters, digits and underscores. The message_forms inputs run twice, with and without
// QUOR_ANY_TYPE_MESSAGES, each against its own expected text.
const fixture_case cases[] = {
	{"names_example", QUOR_SAVE_NAMES, names_example},
	{"message_example", 0, message_example},
	{"archive_example", 0, archive_example},
	{"raw_example", 0, raw_example},
	{"vector_icons", 0, vector_icons},
	{"app_records", 0, app_records_script},
	{"app_records_unlike", 0, app_records_unlike},
	{"scalars", 0, scalars},
	{"odd_sizes", 0, odd_sizes},
	{"nonfinite", 0, nonfinite},
	{"real_digits", 0, real_digits},
	{"strings", 0, strings},
	{"other_types", 0, other_types},
	{"messages", 0, messages},
	{"escaped_names", 0, escaped_names},
	{"archive_fallbacks", 0, archive_fallbacks},
	{"symbols", QUOR_SAVE_NAMES, symbols},
	{"names_without_flag", 0, names_without_flag},
	{"two_files", QUOR_SAVE_NAMES, two_files},
	{"no_inputs", QUOR_SAVE_NAMES, no_inputs},
	{"no_inputs_no_names", 0, no_inputs},
	{"message_forms", QUOR_ANY_TYPE_MESSAGES, message_forms_script},
	{"message_forms_by_default", 0, message_forms_script},
};

std::string expected_text(const std::string& file)
{
	std::string path = std::string(QUOR_TEST_DIR) + "/decompile/cases/" + file;
	if (!quor_test::file_exists(path))
		ADD_FAILURE() << "missing " << path;
	return quor_test::read_file(path);
}

class DecompileFixture : public testing::TestWithParam<fixture_case> {};

TEST_P(DecompileFixture, WritesExpectedScriptAndHeader)
{
	const fixture_case& c = GetParam();
	TempDir dir;
	std::vector<std::string> paths;
	inputs_t inputs = c.inputs();
	for (size_t i = 0; i < inputs.size(); i++) {
		paths.push_back("in" + std::to_string(i) + ".rsrc");
		if (inputs[i].empty())
			quor_test::write_file(dir.file(paths.back()), "");
		else
			write_resources(dir.file(paths.back()), inputs[i]);
	}
	status_t status = quor_test::in_directory(dir.path(), [&] {
		return quor_test::decompile_files(paths, "app.src", c.flags);
	});
	// Stops here on failure, since without a successful run there is no output worth comparing.
	ASSERT_EQ(status, 0) << quor_test::error_line();
	EXPECT_EQ(quor_test::read_file(dir.file("app.src")), expected_text(std::string(c.name) + ".expected"));
	// The header is checked both ways: its text when names are saved, its absence when they are
	// not.
	if (c.flags & QUOR_SAVE_NAMES)
		EXPECT_EQ(quor_test::read_file(dir.file("app.src.h")),
			expected_text(std::string(c.name) + ".h.expected"));
	else
		EXPECT_FALSE(quor_test::file_exists(dir.file("app.src.h")));
}

INSTANTIATE_TEST_SUITE_P(Cases, DecompileFixture, testing::ValuesIn(cases),
	[](const testing::TestParamInfo<fixture_case>& info) { return std::string(info.param.name); });

}  // namespace
