// Every simple type of the built-in table, driven by the table itself: a
// value of the type's width decompiles to the form the table gives (its
// cast, a signed or unsigned number, a truth value, a real) and compiles
// back to the same bytes; any other size is raw data under the type's
// code. A type added to the table is tested here without a new row.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "builders.h"
#include "support/support.h"
#include "types/builtin_types.h"

using namespace decompile_test;
using quor_test::TempDir;

namespace {

// The text between "resource(1) " and ";" of the one resource's statement.
std::string decompiled_value(const std::string& script)
{
	const std::string start = "resource(1) ";
	size_t at = script.find(start);
	if (at == std::string::npos)
		return "";
	at += start.size();
	return script.substr(at, script.find(';', at) - at);
}

struct round_trip_t {
	std::string value;   // as decompiled
	std::string bytes;   // as compiled back
};

round_trip_t round_trip(type_code type, const std::string& bytes)
{
	TempDir dir;
	write_resources(dir.file("in.rsrc"), {{type, 1, "", bytes}});
	EXPECT_EQ(quor_test::decompile_files({dir.file("in.rsrc")}, dir.file("out.script")), 0);
	round_trip_t result;
	result.value = decompiled_value(quor_test::read_file(dir.file("out.script")));
	quor_test::CompileResult back =
		quor_test::compile_files({dir.file("out.script")}, dir.file("back.rsrc"));
	EXPECT_EQ(back.status, 0) << back.error;
	std::vector<resource_t> resources = read_resources(dir.file("back.rsrc"));
	if (resources.size() == 1 && resources[0].type == type)
		result.bytes = resources[0].bytes;
	return result;
}

// Bytes of a number of width bytes: each byte the same, or the top one
// differing, in the host's order as the resource holds it.
std::string number_bytes(uint32_t width, uint8_t fill, uint8_t top)
{
	std::string bytes(width, (char)fill);
	if (width > 0)
		bytes[width - 1] = (char)top;
	return bytes;
}

TEST(SimpleTypes, EachWritesItsFormAndComesBack)
{
	ASSERT_GT(quor::simple_type_count, 0u);
	for (size_t i = 0; i < quor::simple_type_count; i++) {
		const quor::type_facts_t& type = quor::simple_types[i];
		if (type.written == quor::written_t::other || quor::facts_of(type.code).name != type.name)
			continue;
		SCOPED_TRACE(type.name);
		const std::string one = number_bytes(type.width, 0, 0).replace(0, 1, 1, '\1');
		round_trip_t r = round_trip(type.code, one);
		EXPECT_EQ(r.bytes, one);
		switch (type.written) {
		case quor::written_t::integer: {
			EXPECT_EQ(r.value, std::string(type.cast) + "1");
			// Every bit set: -1 when signed, the largest number when not.
			std::string all = number_bytes(type.width, 0xFF, 0xFF);
			round_trip_t m = round_trip(type.code, all);
			EXPECT_EQ(m.bytes, all);
			std::string largest = std::to_string(type.width == 8 ? UINT64_MAX
				: (UINT64_C(1) << (8 * type.width)) - 1);
			EXPECT_EQ(m.value, std::string(type.cast) + (type.is_signed ? "-1" : largest));
			// Only the top bit: the most negative number when signed.
			std::string top = number_bytes(type.width, 0, 0x80);
			round_trip_t t = round_trip(type.code, top);
			EXPECT_EQ(t.bytes, top);
			EXPECT_EQ(t.value.compare(0, strlen(type.cast), type.cast), 0) << t.value;
			EXPECT_EQ(t.value[strlen(type.cast)] == '-', type.is_signed) << t.value;
			break;
		}
		case quor::written_t::truth:
			EXPECT_EQ(r.value, "true");
			EXPECT_EQ(round_trip(type.code, std::string(type.width, '\0')).value, "false");
			EXPECT_EQ(round_trip(type.code, std::string(type.width, '\2')).bytes,
				std::string(type.width, '\2'));
			break;
		case quor::written_t::real: {
			EXPECT_EQ(r.value.compare(0, strlen(type.cast), type.cast), 0) << r.value;
			// Every bit set is not a number, which no literal gives back.
			std::string nan = number_bytes(type.width, 0xFF, 0xFF);
			round_trip_t n = round_trip(type.code, nan);
			EXPECT_EQ(n.bytes, nan);
			EXPECT_NE(n.value.find("$\""), std::string::npos) << n.value;
			break;
		}
		default:
			break;
		}
		// A value of another size is raw data under the type's code.
		std::string longer = one + '\7';
		round_trip_t raw = round_trip(type.code, longer);
		EXPECT_EQ(raw.bytes, longer);
		EXPECT_NE(raw.value.find("$\""), std::string::npos) << raw.value;
	}
}

// Each code names its first type, and the casts the decompiler writes
// are the compiler's own spelling of the type.
TEST(SimpleTypes, CodesAndCasts)
{
	for (size_t i = 0; i < quor::simple_type_count; i++) {
		const quor::type_facts_t& type = quor::simple_types[i];
		SCOPED_TRACE(type.name);
		bool first = true;
		for (size_t j = 0; j < i; j++)
			first = first && quor::simple_types[j].code != type.code;
		EXPECT_EQ(quor::facts_of(type.code).name == type.name, first);
		if (type.cast[0] != '\0')
			EXPECT_EQ(std::string(type.cast), "(" + std::string(type.name) + ")");
		EXPECT_EQ(type.line_width, quor::raw_line_width);
	}
	EXPECT_EQ(quor::facts_of(0x12345678).written, quor::written_t::other);
}

}  // namespace
