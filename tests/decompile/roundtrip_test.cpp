// Decompiling a resource file and compiling the script again gives the
// same resources (type, id, name, bytes, order), with names saved too; a
// string value without a final NUL gains one, and a message in another
// layout comes back in the compiler's, unless kept as raw data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <regex>

#include "../platform/builders.h"
#include "builders.h"
#include "support/support.h"

using namespace decompile_test;
using quor_test::TempDir;

namespace {

// A string object of one byte. Appending the literal "\0" to a std::string would add nothing,
// because the conversion stops at the first NUL.
const std::string NUL(1, '\0');

// Builds a message with fill and returns it flattened. Most cases expect these very bytes back
// from the compiler, so they hold only while flatten and the compiler write the same layout.
std::string message_bytes(std::function<void(BMessage&)> fill, uint32_t what = 0)
{
	BMessage message;
	message.what = what;
	fill(message);
	return flatten(message);
}

// A message that unflattens but is not laid out as the compiler writes
// it: its header checksum is wrong.
std::string loose_message(std::function<void(BMessage&)> fill)
{
	std::string bytes = message_bytes(fill);
	// An exclusive or with a nonzero value changes the byte whatever it held, so the stored
	// checksum can't match by chance.
	bytes[4] ^= 0x55;
	return bytes;
}

// Adds the bytes as they are, without checking them against the type, which lets cases store a
// one-byte int32. Adding under a name already present appends another item to that field.
void add(BMessage& m, const char* name, type_code type, const std::string& bytes)
{
	m.AddData(name, type, bytes.data(), (ssize_t)bytes.size());
}

struct roundtrip_case {
	const char* name;
	// A function rather than a vector: the resources are built when the test runs, not when the
	// tables of cases are set up.
	std::function<std::vector<resource_t>()> input;
	// The resources expected back where they differ from the input.
	std::function<std::vector<resource_t>()> expected;
};

// googletest finds this overload by argument type and prints the case's name instead of the raw
// bytes of the object.
void PrintTo(const roundtrip_case& c, std::ostream* out) { *out << c.name; }

std::vector<resource_t> numbers()
{
	const float fmax = std::numeric_limits<float>::max();
	// denorm_min is the smallest positive value; min() would give the smallest normal one, which
	// is far larger.
	const float fmin = std::numeric_limits<float>::denorm_min();
	const double dmax = std::numeric_limits<double>::max();
	const double dmin = std::numeric_limits<double>::denorm_min();
	std::vector<resource_t> out;
	// The id is the number of resources so far plus one, so ids run 1, 2, 3 across all the types
	// and no two resources share one.
	auto put = [&](type_code type, const std::string& bytes) {
		out.push_back({type, (int32_t)out.size() + 1, "", bytes});
	};
	for (uint8_t b : {0, 1})
		put(B_BOOL_TYPE, bytes_of(b));
	for (int8_t v : {(int8_t)-128, (int8_t)-1, (int8_t)0, (int8_t)127})
		put(B_INT8_TYPE, bytes_of(v));
	for (uint8_t v : {(uint8_t)0, (uint8_t)255})
		put(B_UINT8_TYPE, bytes_of(v));
	for (int16_t v : {(int16_t)INT16_MIN, (int16_t)-2, (int16_t)INT16_MAX})
		put(B_INT16_TYPE, bytes_of(v));
	put(B_UINT16_TYPE, bytes_of<uint16_t>(UINT16_MAX));
	// These three types all hold a signed 32-bit value, so the same bytes must come back under
	// three different codes.
	for (int32_t v : {INT32_MIN, -1, 0, 42, INT32_MAX}) {
		put(B_INT32_TYPE, bytes_of(v));
		put(B_SSIZE_T_TYPE, bytes_of(v));
		put(B_TIME_TYPE, bytes_of(v));
	}
	for (uint32_t v : {0u, 0x80000000u, UINT32_MAX}) {
		put(B_UINT32_TYPE, bytes_of(v));
		put(B_SIZE_T_TYPE, bytes_of(v));
	}
	for (int64_t v : {INT64_MIN, (int64_t)-1, (int64_t)1 << 40, INT64_MAX}) {
		put(B_INT64_TYPE, bytes_of(v));
		put(B_OFF_T_TYPE, bytes_of(v));
	}
	put(B_UINT64_TYPE, bytes_of<uint64_t>(UINT64_MAX));
	// Results are compared as bytes, so a lost sign of -0.0 or a last digit rounded wrongly shows.
	// 16777217 doesn't fit the 24-bit significand of a float and is stored as 16777216.
	for (float v : {0.0f, -0.0f, 1.0f, -2.5f, 0.1f, 1.2345678f, 3.4e38f, fmax, -fmax, fmin,
			16777217.0f, 1e-30f})
		put(B_FLOAT_TYPE, bytes_of(v));
	for (double v : {0.0, -0.0, 0.1, 1.0 / 3.0, -1e300, dmax, dmin, 123456789.123456789})
		put(B_DOUBLE_TYPE, bytes_of(v));
	// The components include values without an exact decimal form, such as 1/3, so the text must
	// carry enough digits for the same float to be read back.
	put(B_POINT_TYPE, floats({1.5f, -0.1f}));
	put(B_RECT_TYPE, floats({0.0f, 1.0f / 3.0f, 640.0f, -1e-20f}));
	put(B_RGB_COLOR_TYPE, "\x00\x80\xFF\x7F");
	return out;
}

// Values no literal of their type gives back: other sizes, infinities,
// not-a-numbers, bools other than 0 and 1.
std::vector<resource_t> unusual_numbers()
{
	const type_code codes[] = {B_BOOL_TYPE, B_INT8_TYPE, B_INT16_TYPE, B_INT32_TYPE,
		B_INT64_TYPE, B_UINT8_TYPE, B_UINT16_TYPE, B_UINT32_TYPE, B_UINT64_TYPE, B_FLOAT_TYPE,
		B_DOUBLE_TYPE, B_SIZE_T_TYPE, B_SSIZE_T_TYPE, B_OFF_T_TYPE, B_TIME_TYPE, B_POINT_TYPE,
		B_RECT_TYPE, B_RGB_COLOR_TYPE};
	std::vector<resource_t> out;
	int32_t id = 1;
	// None of the sizes 0, 3, 5 and 33 is the size of one of these types, which take 1, 2, 4, 8 or
	// 16 bytes. The 18 types give 72 resources, filled with a byte that depends on the size: '3'
	// for size 3, 'Q' for size 33.
	for (type_code type : codes)
		for (size_t size : {0, 3, 5, 33})
			out.push_back({type, id++, "", std::string(size, (char)(0x30 + size))});
	const float inf = std::numeric_limits<float>::infinity();
	const float nan = std::numeric_limits<float>::quiet_NaN();
	out.push_back({B_BOOL_TYPE, id++, "", "\x02"});
	out.push_back({B_BOOL_TYPE, id++, "", "\xFF"});
	out.push_back({B_FLOAT_TYPE, id++, "", bytes_of(inf)});
	// Negating the value flips its sign bit. A not-a-number has many bit patterns, and this one
	// has to come back unchanged.
	out.push_back({B_FLOAT_TYPE, id++, "", bytes_of(-nan)});
	out.push_back({B_DOUBLE_TYPE, id++, "", bytes_of(std::numeric_limits<double>::quiet_NaN())});
	// A single component that has no literal is enough to make the whole point or rectangle
	// unusual.
	out.push_back({B_POINT_TYPE, id++, "", floats({nan, 1})});
	out.push_back({B_RECT_TYPE, id++, "", floats({0, 0, -inf, 1})});
	return out;
}

// Returns the 255 bytes from 0x01 to 0xFF. NUL is left out because it would split or end a string;
// callers add it where they want one.
std::string every_byte()
{
	std::string text;
	for (int c = 1; c < 256; c++)
		text += (char)c;
	return text;
}

std::vector<resource_t> strings()
{
	std::string all = every_byte();
	std::string long_text;
	// Gives 5000 letters, with four characters that need escapes after each letter whose index is
	// a multiple of 7. That happens 715 times, so the text has 7860 bytes.
	for (int i = 0; i < 5000; i++)
		long_text += (char)('a' + i % 26) + std::string(i % 7 == 0 ? "\n\t\"\\" : "");
	// The cases sit where the form of a literal changes: a lone NUL, NULs in a row and in the
	// middle, and 64 characters before a NUL. In the case of 63 characters and a 0x01, the escape
	// begins within the 64 columns of a line and ends beyond them.
	return {
		{B_STRING_TYPE, 1, "", NUL},
		{B_STRING_TYPE, 2, "", "Hi" + NUL},
		{B_STRING_TYPE, 3, "", all + NUL},
		{B_STRING_TYPE, 4, "", "a" + NUL + NUL + "b" + NUL + NUL},
		{B_STRING_TYPE, 5, "", long_text + NUL},
		{B_STRING_TYPE, 6, "", std::string(64, 'x') + NUL + "y" + NUL},
		{B_STRING_TYPE, 7, "", std::string(63, 'x') + "\x01" + NUL},
		{B_STRING_TYPE, 8, "", ""},
		{B_MIME_STRING_TYPE, 9, "", "text/plain" + NUL},
		{B_MIME_STRING_TYPE, 10, "", all + NUL + all + NUL},
		{code("TEXT"), 11, "", "plain printable" + NUL},
	};
}

// Without a final NUL a string would gain one as text: it comes back
// as it was, in one line or many, at the top or inside a message, as
// the application signature too.
std::vector<resource_t> strings_without_nul()
{
	BMessage items;
	// Both items belong to one field, the first without a final NUL and the second with one, so
	// the form has to be chosen item by item.
	items.AddData("s", B_STRING_TYPE, "A", 1);
	items.AddData("s", B_STRING_TYPE, "B\0", 2);
	return {
		{B_STRING_TYPE, 1, "", "abc"},
		{B_STRING_TYPE, 2, "", "a" + NUL + "b"},
		{B_MIME_STRING_TYPE, 3, "", std::string(100, 'm')},
		{B_STRING_TYPE, 4, "", "A"},
		{B_MIME_STRING_TYPE, 1, "BEOS:APP_SIG", "application/x-vnd.example"},
		{B_MESSAGE_TYPE, 5, "", flatten(items)},
		{B_STRING_TYPE, 6, "", std::string(100, 's') + NUL + "t"},
	};
}

std::vector<resource_t> vector_icons()
{
	std::string icon = "ncif";
	// The cast keeps the low byte. As 31 is odd, any 256 consecutive steps give all byte values,
	// so the 300 bytes contain each at least once.
	for (int i = 0; i < 300; i++)
		icon += (char)(i * 31);
	// The first two icons share type, name and bytes and differ only by id. The others hold just
	// the first four bytes, nothing at all, or bytes that start differently.
	return {
		{code("VICN"), 101, "BEOS:ICON", icon},
		{code("VICN"), 102, "BEOS:ICON", icon},
		{code("VICN"), 1, "", "ncif"},
		{code("VICN"), 2, "other", ""},
		{code("VICN"), 3, "", std::string("ab\0", 3)},
	};
}

std::vector<resource_t> raw_data()
{
	std::string all = every_byte();
	// Larger than the decompiler's output buffer, several times over.
	std::string big;
	// The product reaches about 2.38 billion, which is beyond a signed 32-bit int but fits an
	// unsigned one, hence the cast before the multiplication.
	for (int i = 0; i < 300000; i++)
		big += (char)((unsigned)i * 7919u >> 3);
	// The sizes 32 and 33 lie on either side of a full line of raw data. The ICON value has 4 *
	// 255 + 4 = 1024 bytes and the MICN value 256. The last two have the message type but don't
	// unflatten: one is plain text, the other a message cut short, so they must come back as raw
	// bytes.
	return {
		{B_RAW_TYPE, 1, "", ""},
		{B_RAW_TYPE, 2, "", "\x01"},
		{B_RAW_TYPE, 3, "", std::string(32, '\xEE')},
		{B_RAW_TYPE, 4, "", std::string(33, '\xEE')},
		{B_RAW_TYPE, 5, "", all},
		{B_RAW_TYPE, 6, "", big},
		{code("ICON"), 101, "", all + all + all + all + "abcd"},
		{code("MICN"), 101, "", all + NUL},
		{B_POINTER_TYPE, 7, "", "\x01\x02\x03\x04"},
		{code("APPV"), 1, "", std::string(340, '\x01')},
		{0x01020304, 8, "", "text" + NUL},
		{code("a'b\""), 9, "", "\x01\x02"},
		{B_MESSAGE_TYPE, 10, "", "not a message"},
		{B_MESSAGE_TYPE, 11, "", message_bytes([](BMessage&) {}).substr(0, 17)},
	};
}

// Returns a message with fields of many types and, above depth 0, further messages inside it. The
// depth falls by one at each "child", so depth 4 gives a chain of five such messages.
std::string every_field_type(int depth)
{
	return message_bytes([depth](BMessage& m) {
		add(m, "bool", B_BOOL_TYPE, "\x01");
		add(m, "int8", B_INT8_TYPE, "\xFE");
		add(m, "int16", B_INT16_TYPE, bytes_of<int16_t>(-300));
		add(m, "int32", B_INT32_TYPE, bytes_of<int32_t>(-70000));
		add(m, "int64", B_INT64_TYPE, bytes_of<int64_t>(-1));
		add(m, "uint8", B_UINT8_TYPE, "\xFE");
		add(m, "uint16", B_UINT16_TYPE, bytes_of<uint16_t>(60000));
		add(m, "uint32", B_UINT32_TYPE, bytes_of<uint32_t>(4000000000u));
		add(m, "uint64", B_UINT64_TYPE, bytes_of<uint64_t>(UINT64_MAX));
		add(m, "float", B_FLOAT_TYPE, bytes_of<float>(0.7f));
		add(m, "double", B_DOUBLE_TYPE, bytes_of<double>(0.7));
		add(m, "size", B_SIZE_T_TYPE, bytes_of<uint32_t>(1));
		add(m, "ssize", B_SSIZE_T_TYPE, bytes_of<int32_t>(-1));
		add(m, "off", B_OFF_T_TYPE, bytes_of<int64_t>(1));
		add(m, "time", B_TIME_TYPE, bytes_of<int32_t>(2));
		add(m, "point", B_POINT_TYPE, floats({1, 2}));
		add(m, "rect", B_RECT_TYPE, floats({1, 2, 3, 4}));
		add(m, "color", B_RGB_COLOR_TYPE, "\x01\x02\x03\x04");
		add(m, "string", B_STRING_TYPE, "one" + NUL);
		// A second item under the same name makes "string" a field of two values, one short and
		// one with every byte that needs an escape.
		add(m, "string", B_STRING_TYPE, every_byte() + NUL);
		add(m, "lines", B_STRING_TYPE, "a" + NUL + "b" + NUL);
		add(m, "mime", B_MIME_STRING_TYPE, "text/plain" + NUL);
		add(m, "raw", B_RAW_TYPE, every_byte());
		// One byte under a four-byte type, so no int32 literal can stand for it, and the field has
		// to keep both its type and its odd size.
		add(m, "odd", B_INT32_TYPE, "\x01");
		add(m, "nan", B_FLOAT_TYPE, bytes_of(std::numeric_limits<float>::quiet_NaN()));
		add(m, "icon", code("MICN"), std::string(256, '\x03'));
		add(m, "other", code("ABCD"), "text" + NUL);
		// The field's name itself needs escapes: a quote, a backslash and a control character.
		add(m, "q\"uote\\ \x01", B_INT32_TYPE, bytes_of<int32_t>(1));
		if (depth > 0) {
			// "child" gets two messages, the full one of the next depth and an empty one whose
			// what is 7. "other_message" holds one under a different type code; it is built with
			// depth 0, so it nests no further.
			add(m, "child", B_MESSAGE_TYPE, every_field_type(depth - 1));
			add(m, "child", B_MESSAGE_TYPE, message_bytes([](BMessage&) {}, 7));
			add(m, "other_message", code("MSGX"), every_field_type(0));
		}
	}, depth % 2 == 0 ? 0 : code("lvl1") + depth);
}

std::string archive(const char* class_name, const char* add_on, uint32_t what,
	std::function<void(BMessage&)> body)
{
	return message_bytes([&](BMessage& m) {
		// The order matters, because the bytes compared include the order of the fields: the body
		// comes first, then "class", then "add_on". This is the order in which an archive comes
		// back from the compiler.
		body(m);
		m.AddString("class", class_name);
		if (add_on != nullptr)
			m.AddString("add_on", add_on);
	}, what);
}

// An add-on text of every byte but NUL, many times over: its escapes take
// several pieces of the decompiler's output.
std::string long_add_on()
{
	std::string text;
	// substr(1) drops 0x01, the first byte of every_byte, so each round adds 254 bytes and the
	// text has 10160. It holds no NUL, which matters because it is passed on as a C string.
	for (int i = 0; i < 40; i++)
		text += every_byte().substr(1);
	return text;
}

std::vector<resource_t> messages()
{
	auto one = [](BMessage& m) { add(m, "x", B_INT32_TYPE, bytes_of<int32_t>(1)); };
	// A view inside the message, with a button archived inside the view, so archives have to be
	// written within archives.
	auto nested = [&](BMessage& m) {
		add(m, "view", B_MESSAGE_TYPE, archive("BView", nullptr, 0, [&](BMessage& v) {
			add(v, "frame", B_RECT_TYPE, floats({0, 0, 10, 10}));
			add(v, "child", B_MESSAGE_TYPE, archive("BButton", "app/x", code("BTTN"), one));
		}));
	};
	// Besides plain messages and archives there are class names that are a word of the script
	// language ("message") or no identifier ("no-ident"), archives with an empty body, and one
	// with a what of its own. Number 16 is a loose message under the raw type, which comes back
	// with its wrong checksum.
	return {
		{B_MESSAGE_TYPE, 1, "", message_bytes([](BMessage&) {})},
		{B_MESSAGE_TYPE, 2, "", message_bytes([](BMessage&) {}, 0x01020304)},
		{B_MESSAGE_TYPE, 3, "", every_field_type(4)},
		{B_MESSAGE_TYPE, 4, "", archive("Widget", nullptr, 0, one)},
		{B_MESSAGE_TYPE, 5, "", archive("Widget", "application/x-vnd.a\"b\\", 0, one)},
		{B_MESSAGE_TYPE, 6, "", archive("Widget", "app/x", code("WDGT"), one)},
		{B_MESSAGE_TYPE, 7, "", archive("Widget", nullptr, 0xFF000001, nested)},
		{B_MESSAGE_TYPE, 8, "", archive("message", nullptr, 0, one)},
		{B_MESSAGE_TYPE, 9, "", archive("no-ident", "app/x", 0, one)},
		{B_MESSAGE_TYPE, 10, "", archive("Widget", "app/x", 3, [](BMessage&) {})},
		{B_MESSAGE_TYPE, 11, "", archive("Widget", nullptr, 0, [](BMessage&) {})},
		{B_MESSAGE_TYPE, 12, "", message_bytes([&](BMessage& m) {
			// "class" stands before the body here. Written as an archive it would come back behind
			// the body, and the bytes would differ.
			m.AddString("class", "Widget");
			one(m);
		})},
		{B_MESSAGE_TYPE, 13, "", message_bytes([&](BMessage& m) {
			// Both fields of an archive are present but in the opposite order, which has to
			// survive.
			m.AddString("add_on", "app/x");
			m.AddString("class", "Widget");
		})},
		{B_MESSAGE_TYPE, 14, "", message_bytes([&](BMessage& m) {
			one(m);
			m.AddString("class", "Widget");
			// "add_on" is a number here, so it can't be given as the add-on text of an archive.
			add(m, "add_on", B_INT32_TYPE, bytes_of<int32_t>(1));
		})},
		{code("ARCV"), 15, "", archive("Outer", nullptr, 0, nested)},
		{B_RAW_TYPE, 16, "", loose_message(one)},
		{B_MESSAGE_TYPE, 17, "", archive("Widget", long_add_on().c_str(), 0, one)},
	};
}

// ---- messages in the other layouts -----------------------------------------

using platform_test::later_field;
using platform_test::later_message;

// The same fields as the compiler flattens them.
std::string as_written(uint32_t what, const std::vector<later_field>& fields)
{
	// Adds items one by one in the order given, so a field with two items is built as two
	// additions under one name.
	return message_bytes([&](BMessage& m) {
		for (const later_field& field : fields)
			for (const std::string& item : field.items)
				add(m, field.name.c_str(), field.type, item);
	}, what);
}

const std::vector<later_field> file_types = {
	{"types", B_STRING_TYPE, {"text/plain" + NUL, "text/html" + NUL}}};
// "class" follows the body, the same shape that archive() builds, so this message can be written
// as an archive.
const std::vector<later_field> widget = {
	{"x", B_INT32_TYPE, {bytes_of<int32_t>(1)}}, {"class", B_STRING_TYPE, {"Widget" + NUL}}};

// "types" = "image", flattened on a big-endian machine, padding not zero.
const std::string big_endian_message = std::string("FOB1") + std::string(7, '\0') + "\x2E"
	+ std::string(4, '\0') + "\x01" + "\x0B" + "CSTR" + "\x10\x05" + "types"
	+ std::string(3, '\0') + "\x06" + "image" + NUL + "\xAA\xAA\xAA\xAA\xAA\xAA" + NUL;

// Messages that do not compile back to their own bytes: in the layout of
// today's platform under any code and nested, big-endian, loose.
std::vector<resource_t> other_layouts()
{
	// Numbers 3 and 4 differ in the outer message: in 3 it already has the compiler's layout and
	// only the two inside do not, while in 4 both levels have the other layout.
	return {
		{B_MESSAGE_TYPE, 1, "", later_message(0, file_types)},
		{code("ARCV"), 2, "", later_message(code("wdgt"), widget)},
		{B_MESSAGE_TYPE, 3, "", as_written(0, {{"inner", B_MESSAGE_TYPE,
			{later_message(0, file_types), later_message(7, {})}}})},
		{B_MESSAGE_TYPE, 4, "", later_message(0, {{"inner", B_MESSAGE_TYPE,
			{later_message(0, widget)}}})},
		{B_MESSAGE_TYPE, 5, "", big_endian_message},
		{B_MESSAGE_TYPE, 6, "", loose_message([](BMessage& m) { m.AddString("a", "b"); })},
	};
}

// What the compiler makes of them: the same messages in its own layout.
std::vector<resource_t> other_layouts_rewritten()
{
	// The whole expected value of number 4, with both levels rewritten.
	std::string inner = as_written(0, {{"inner", B_MESSAGE_TYPE, {as_written(0, widget)}}});
	// Must match other_layouts row by row in type, id, name and position, since the test compares
	// the two lists in order. A row added there needs its counterpart here.
	return {
		{B_MESSAGE_TYPE, 1, "", as_written(0, file_types)},
		{code("ARCV"), 2, "", as_written(code("wdgt"), widget)},
		{B_MESSAGE_TYPE, 3, "", as_written(0, {{"inner", B_MESSAGE_TYPE,
			{as_written(0, file_types), as_written(7, {})}}})},
		{B_MESSAGE_TYPE, 4, "", inner},
		{B_MESSAGE_TYPE, 5, "", as_written(0, {{"types", B_STRING_TYPE, {"image" + NUL}}})},
		{B_MESSAGE_TYPE, 6, "", message_bytes([](BMessage& m) { m.AddString("a", "b"); })},
	};
}

std::vector<resource_t> names()
{
	const std::string v = "v" + NUL;
	// The names include one used twice for the same type, one shared by two types, an empty one,
	// and some that look like constants or words of the language. Ids and codes are awkward too: a
	// negative id, a code with its top bit set and codes with bytes that are not letters.
	return {
		{B_STRING_TYPE, 1, "greeting", v},
		{B_STRING_TYPE, 2, "R_symbol", v},
		{B_STRING_TYPE, 3, "R_", v},
		{B_STRING_TYPE, 4, "BEOS:APP_SIG", v},
		{B_STRING_TYPE, 5, "with \"quotes\" and \\ and \t\x01\x7F\xC3\xA9", v},
		{B_STRING_TYPE, 6, "", v},
		{B_STRING_TYPE, 7, "greeting", v},
		{B_INT32_TYPE, -1, "negative", bytes_of<int32_t>(1)},
		{1234, 8, "decimal", v},
		{(type_code)0x80000001, 9, "negative_code", v},
		{code("A-B?"), 10, "punctuation", v},
		{B_INT32_TYPE, 11, "R_CSTR_greeting", bytes_of<int32_t>(1)},
		{B_INT32_TYPE, 12, "true", bytes_of<int32_t>(1)},
		{B_INT32_TYPE, 2, "R_symbol", bytes_of<int32_t>(2)},
	};
}


struct flagged_case {
	roundtrip_case c;
	uint32_t flags;
};

void PrintTo(const flagged_case& f, std::ostream* out)
{
	*out << f.c.name << (f.flags & QUOR_SAVE_NAMES ? " with names" : "")
		<< (f.flags & QUOR_RAW_MESSAGES ? " with raw messages" : "");
}

// Turns the resources into text for comparison: a line with type, id, name and size, then a line
// of hex digits. Two lists give the same text only if their order agrees too, and a failure shows
// the differing lines.
std::string dump(const std::vector<resource_t>& resources)
{
	static const char hex[] = "0123456789ABCDEF";
	std::string out;
	for (const resource_t& r : resources) {
		out += std::to_string(r.type) + " " + std::to_string(r.id) + " \"" + r.name + "\" "
			+ std::to_string(r.bytes.size()) + "\n";
		// The bytes must be read as unsigned: where char is signed, 0x80 and above would be
		// negative and c >> 4 would index before the digits.
		for (unsigned char c : r.bytes) {
			out += hex[c >> 4];
			out += hex[c & 15];
		}
		out += "\n";
	}
	return out;
}

class RoundTrip : public testing::TestWithParam<flagged_case> {};

TEST_P(RoundTrip, CompilesBackToTheSameResources)
{
	const flagged_case& f = GetParam();
	TempDir dir;
	std::vector<resource_t> input = f.c.input();
	write_resources(dir.file("in.rsrc"), input);
	// An ASSERT that fails inside the lambda leaves only the lambda; the comparison after it still
	// runs.
	quor_test::in_directory(dir.path(), [&] {
		ASSERT_EQ(quor_test::decompile_files({"in.rsrc"}, "app.src", f.flags), 0)
			<< quor_test::error_line();
		quor_test::CompileResult result = quor_test::compile_files({"app.src"}, "back.rsrc", {"."},
			f.flags);
		ASSERT_EQ(result.status, 0) << result.error << "\n" << quor_test::read_file("app.src");
	});
	// A null expected function means that the input itself must come back.
	std::vector<resource_t> expected = f.c.expected ? f.c.expected() : input;
	EXPECT_EQ(dump(read_resources(dir.file("back.rsrc"))), dump(expected))
		<< quor_test::read_file(dir.file("app.src"));
}

const roundtrip_case cases[] = {
	{"numbers", numbers, nullptr},
	{"unusual_numbers", unusual_numbers, nullptr},
	{"strings", strings, nullptr},
	{"strings_without_nul", strings_without_nul, nullptr},
	{"raw_data", raw_data, nullptr},
	{"vector_icons", vector_icons, nullptr},
	{"app_records", app_records, nullptr},
	{"app_records_unlike", app_records_unlike_the_types, nullptr},
	{"messages", messages, nullptr},
};

// Runs the whole table without flags, then adds cases that depend on flags.
std::vector<flagged_case> all_cases()
{
	std::vector<flagged_case> out;
	for (const roundtrip_case& c : cases)
		out.push_back({c, 0});
	out.push_back({{"names", names, nullptr}, 0});
	out.push_back({{"names", names, nullptr}, QUOR_SAVE_NAMES});
	out.push_back({{"messages", messages, nullptr}, QUOR_SAVE_NAMES});
	// The same input appears with two expectations: without flags the messages are rewritten in
	// the compiler's layout, with raw messages they keep their bytes.
	out.push_back({{"other_layouts", other_layouts, other_layouts_rewritten}, 0});
	out.push_back({{"other_layouts", other_layouts, nullptr}, QUOR_RAW_MESSAGES});
	out.push_back({{"messages", messages, nullptr}, QUOR_RAW_MESSAGES});
	return out;
}

INSTANTIATE_TEST_SUITE_P(Table, RoundTrip, testing::ValuesIn(all_cases()),
	[](const testing::TestParamInfo<flagged_case>& info) {
		// googletest needs unique names made of letters, digits and underscores. The suffixes tell
		// apart cases run with several sets of flags: "messages", "messages_with_names" and
		// "messages_raw".
		return std::string(info.param.c.name) + (info.param.flags & QUOR_SAVE_NAMES ? "_with_names" : "")
			+ (info.param.flags & QUOR_RAW_MESSAGES ? "_raw" : "");
	});

// A message nested far deeper than is written as messages: the deepest
// levels are written as raw data and still compile back to the same bytes.
TEST(RoundTripDeep, DeeplyNestedMessageCompilesBack)
{
	std::string bytes;
	// Each round wraps the message so far as "m" and adds its own number as "n". The innermost
	// message has no "m" and n = 0; the outermost has n = 2999.
	for (int32_t level = 0; level < 3000; level++) {
		BMessage m;
		if (!bytes.empty())
			add(m, "m", B_MESSAGE_TYPE, bytes);
		add(m, "n", B_INT32_TYPE, bytes_of(level));
		bytes = flatten(m);
	}
	std::vector<resource_t> input = {{B_MESSAGE_TYPE, 1, "deep", bytes}};
	TempDir dir;
	write_resources(dir.file("in.rsrc"), input);
	quor_test::in_directory(dir.path(), [&] {
		ASSERT_EQ(quor_test::decompile_files({"in.rsrc"}, "app.src"), 0) << quor_test::error_line();
		quor_test::CompileResult result = quor_test::compile_files({"app.src"}, "back.rsrc", {"."});
		ASSERT_EQ(result.status, 0) << result.error;
	});
	EXPECT_EQ(dump(read_resources(dir.file("back.rsrc"))), dump(input));
	std::string script = quor_test::read_file(dir.file("app.src"));
	// The outermost message must still be written as a message, with its number indented by one
	// tab just before the closing brace.
	EXPECT_NE(script.find("\n\t\"n\" = 2999\n};"), std::string::npos);
	// Somewhere below, "m" must have turned into raw data that keeps the message type.
	EXPECT_NE(script.find("#'MSGG' \"m\" = array\n"), std::string::npos);
}

// The platform's own files, decompiled and compiled back: every resource
// with its type, id, name and place, and its bytes, but for the messages
// whose layout the compiler does not write (named here), which come back
// as the same message in its own layout. With QUOR_RAW_MESSAGES those too
// come back byte for byte.
struct platform_roundtrip_t {
	const char* file;
	std::vector<int32_t> rewritten_messages;  // ids of 'MSGG' resources
};

void PrintTo(const platform_roundtrip_t& c, std::ostream* out) { *out << c.file; }

// Reads a message in whatever layout it has and flattens it again, which gives the bytes the
// compiler is expected to write for it.
std::string written_again(const std::string& message)
{
	BMessage unflattened;
	EXPECT_EQ(unflattened.Unflatten(message.data(), message.size()), B_OK);
	return flatten(unflattened);
}

std::vector<resource_t> compiled_back(const std::string& path, uint32_t flags)
{
	TempDir dir;
	quor_test::in_directory(dir.path(), [&] {
		ASSERT_EQ(quor_test::decompile_files({path}, "app.src", flags), 0)
			<< quor_test::error_line();
		quor_test::CompileResult result = quor_test::compile_files({"app.src"}, "back.rsrc", {"."});
		ASSERT_EQ(result.status, 0) << result.error << "\n" << quor_test::read_file("app.src");
	});
	return read_resources(dir.file("back.rsrc"));
}

class RoundTripPlatform : public testing::TestWithParam<platform_roundtrip_t> {};

TEST_P(RoundTripPlatform, EveryResourceComesBack)
{
	std::string path = std::string(QUOR_PLATFORM_DATA) + "/" + GetParam().file;
	std::vector<resource_t> original = read_resources(path);
	// Without this, a file from which nothing is read could pass by comparing one empty list with
	// another.
	ASSERT_FALSE(original.empty());
	std::vector<resource_t> expected = original;
	for (resource_t& r : expected) {
		const std::vector<int32_t>& ids = GetParam().rewritten_messages;
		// Only the listed ids of the message type are rewritten. Another resource with the same
		// id, or a message not listed, must match byte for byte.
		if (r.type == B_MESSAGE_TYPE && std::find(ids.begin(), ids.end(), r.id) != ids.end())
			r.bytes = written_again(r.bytes);
	}
	EXPECT_EQ(dump(compiled_back(path, 0)), dump(expected));
	// Raw messages are compared with the original, not with the rewritten list.
	EXPECT_EQ(dump(compiled_back(path, QUOR_RAW_MESSAGES)), dump(original));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RoundTripPlatform, testing::Values(
	platform_roundtrip_t{"Clock.rsrc", {}},
	platform_roundtrip_t{"CrayonPicker.rsrc", {1}},  // padding not zero
	platform_roundtrip_t{"HelloWorld-ppc.rsrc", {}},
	platform_roundtrip_t{"MediaPlayer.rsrc", {1}},   // big-endian
	platform_roundtrip_t{"pot.rsrc", {}},
	platform_roundtrip_t{"TrackerAddon.rsrc", {1}},  // today's platform's layout
	platform_roundtrip_t{"letters_addon.rsrc", {}}),
	[](const testing::TestParamInfo<platform_roundtrip_t>& info) {
		std::string name = info.param.file;
		// Cuts at the first dot or hyphen, because neither may stand in a test name:
		// "HelloWorld-ppc.rsrc" becomes "HelloWorld". File names must still differ after the cut.
		return name.substr(0, name.find_first_of(".-"));
	});

}  // namespace

namespace {

// Messages in every form, and the platform's files, archived bitmaps
// among them. With messages under any type code every message comes back
// as the same message (in the compiler's layout, "class" and "add_on"
// behind the body) and every other resource byte for byte; with raw
// messages as well, the whole file byte for byte. The script compiles with
// the preprocessor and without.
struct message_roundtrip_t {
	const char* name;
	std::string path;  // of the input, or empty for message_forms()
};

void PrintTo(const message_roundtrip_t& c, std::ostream* out) { *out << c.name; }

struct decompiled_t {
	std::string script;
	std::vector<resource_t> back;
};

decompiled_t decompiled_and_back(const std::string& path, uint32_t flags,
	uint32_t compile_flags = 0)
{
	TempDir dir;
	decompiled_t out;
	quor_test::in_directory(dir.path(), [&] {
		ASSERT_EQ(quor_test::decompile_files({path}, "app.src", flags), 0)
			<< quor_test::error_line();
		out.script = quor_test::read_file("app.src");
		quor_test::CompileResult result = quor_test::compile_files({"app.src"}, "back.rsrc", {"."},
			compile_flags);
		ASSERT_EQ(result.status, 0) << result.error << "\n" << out.script;
	});
	out.back = read_resources(dir.file("back.rsrc"));
	return out;
}

// The statements whose value is written as a message or an archive.
size_t message_statements(const std::string& script)
{
	// Matches the head of a statement: an optional id and name in parentheses, an optional type
	// code or "file_types", then the word "message" or "archive". So `resource(1) message {`
	// counts and `resource(1) "message"` doesn't.
	static const std::regex written_as_message(
		"^resource(\\(.*\\))? (#'.{4}' |file_types )?(message|archive)\\b");
	size_t count = 0;
	for (size_t at = 0; (at = script.find("\nresource", at)) != std::string::npos; at++) {
		std::string line = script.substr(at + 1, script.find('\n', at + 1) - at - 1);
		count += std::regex_search(line, written_as_message);
	}
	return count;
}

class RoundTripMessages : public testing::TestWithParam<message_roundtrip_t> {};

TEST_P(RoundTripMessages, EveryMessageComesBackAsTheSameMessage)
{
	TempDir dir;
	std::string path = GetParam().path;
	if (path.empty()) {
		path = dir.file("in.rsrc");
		write_resources(path, message_forms());
	}
	std::vector<resource_t> original = read_resources(path);
	ASSERT_FALSE(original.empty());
	// Counts the resources whose bytes are a message, whatever their type code says.
	size_t messages = (size_t)std::count_if(original.begin(), original.end(),
		[](const resource_t& r) { return !message_text(r.bytes).empty(); });

	decompiled_t typed = decompiled_and_back(path, QUOR_ANY_TYPE_MESSAGES, QUOR_PREPROCESS);
	EXPECT_EQ(resources_text(typed.back), resources_text(original)) << typed.script;
	// Equal counts show that no message was quietly written as raw data, which would have passed
	// the comparison above.
	EXPECT_EQ(message_statements(typed.script), messages) << typed.script;

	decompiled_t by_default = decompiled_and_back(path, 0);
	// The count of statements is not checked here, since this run doesn't ask for messages under
	// any type code.
	EXPECT_EQ(resources_text(by_default.back), resources_text(original)) << by_default.script;

	decompiled_t raw = decompiled_and_back(path, QUOR_ANY_TYPE_MESSAGES | QUOR_RAW_MESSAGES);
	// dump compares the exact bytes, where resources_text above accepts a message in another
	// layout.
	EXPECT_EQ(dump(raw.back), dump(original)) << raw.script;
}

std::vector<message_roundtrip_t> message_roundtrips()
{
	std::vector<message_roundtrip_t> out = {{"message_forms", ""}};
	for (const char* file : {"Clock", "CrayonPicker", "HelloWorld-ppc", "MediaPlayer", "pot",
			"TrackerAddon", "letters_addon"})
		out.push_back({file, std::string(QUOR_PLATFORM_DATA) + "/" + file + ".rsrc"});
	for (const char* file : {"toolbar", "chorus"})
		out.push_back({file, std::string(QUOR_TEST_DIR) + "/data/bitmaps/" + file + ".rsrc"});
	return out;
}

INSTANTIATE_TEST_SUITE_P(Table, RoundTripMessages, testing::ValuesIn(message_roundtrips()),
	[](const testing::TestParamInfo<message_roundtrip_t>& info) {
		std::string name = info.param.name;
		// Replaces the hyphen, which a test name may not contain, so "HelloWorld-ppc" becomes
		// "HelloWorld_ppc".
		std::replace(name.begin(), name.end(), '-', '_');
		return name;
	});

}  // namespace
