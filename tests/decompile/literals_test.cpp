// Literals of the script: texts and names with every byte that needs an
// escape at every position of texts of every short length and of the
// lengths where a line of an array ends, checked against the literal
// written byte by byte; numbers of every count of digits.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <set>

#include "builders.h"
#include "support/support.h"

using namespace decompile_test;
using quor_test::TempDir;

namespace {

// A byte between double quotes.
std::string escaped(unsigned char byte)
{
	static const char letters[] = "btnvfr";
	if (byte >= 0x08 && byte <= 0x0D)
		return std::string("\\") + letters[byte - 0x08];
	if (byte == '"' || byte == '\\')
		return std::string("\\") + (char)byte;
	if (byte >= 0x20 && byte != 0x7F)
		return std::string(1, (char)byte);
	char text[8];
	snprintf(text, sizeof text, "\\0x%02X", byte);
	return text;
}

std::string literal(const std::string& bytes)
{
	std::string text;
	for (unsigned char byte : bytes)
		text += escaped(byte);
	return text;
}

// Bytes without a final NUL, which text would add: raw data, in lines of
// 32 bytes when there are more.
std::string raw_string_value(const std::string& bytes)
{
	static const char hex[] = "0123456789ABCDEF";
	std::string lines;
	for (size_t p = 0; p < bytes.size(); p++) {
		if (p % 32 == 0)
			lines += std::string(p == 0 ? "" : "\"\n") + (bytes.size() > 32 ? "\t" : "") + "$\"";
		lines += hex[(unsigned char)bytes[p] >> 4];
		lines += hex[bytes[p] & 15];
	}
	lines += "\"";
	return bytes.size() > 32 ? "#'CSTR' array\n{\n" + lines + "\n}" : "#'CSTR' " + lines;
}

// A string resource's value: one literal for at most 64 bytes with a NUL
// only as the last, else an array of lines of at most 64 columns (an
// escape that crosses the 64th stays whole), a NUL ending a line with ",".
std::string string_value(const std::string& bytes)
{
	if (bytes.back() != '\0')
		return raw_string_value(bytes);
	std::string body = bytes.back() == '\0' ? bytes.substr(0, bytes.size() - 1) : bytes;
	if (bytes.size() <= 64 && body.find('\0') == std::string::npos)
		return "\"" + literal(body) + "\"";
	std::string text = "#'CSTR' array\n{\n";
	for (size_t p = 0; p < bytes.size();) {
		if (p != 0)
			text += "\n";
		text += "\t\"";
		size_t columns = 0;
		bool at_nul = false;
		while (p < bytes.size() && columns < 64) {
			unsigned char byte = (unsigned char)bytes[p++];
			if (byte == 0) {
				at_nul = true;
				break;
			}
			columns += escaped(byte).size();
			text += escaped(byte);
		}
		text += at_nul && p < bytes.size() ? "\"," : "\"";
	}
	return text + "\n}";
}

// Plain bytes of the values nearest those that need escapes, and one of
// each kind of escape.
const std::string plain = std::string("a \x21#[]~\x80\xFF", 9);
const std::string needing_escapes = std::string("\x01\x08\x0A\x0D\x1F\"\\\x7F", 8);

std::string filler(size_t length)
{
	std::string text;
	for (size_t i = 0; i < length; i++)
		text += plain[(i * 7 + length) % plain.size()];
	return text;
}

// Texts of the lengths given, each once plain and once with each escape at
// each position.
std::vector<std::string> texts(const std::vector<size_t>& lengths)
{
	std::vector<std::string> out;
	for (size_t length : lengths) {
		out.push_back(filler(length));
		for (size_t at = 0; at < length; at++)
			for (char escape : needing_escapes) {
				std::string text = filler(length);
				text[at] = escape;
				out.push_back(text);
			}
	}
	return out;
}

std::vector<size_t> lengths(size_t first, size_t last, std::vector<size_t> more = {})
{
	for (size_t length = first; length <= last; length++)
		more.push_back(length);
	return more;
}

struct statement_t {
	resource_t resource;
	std::string expected;
};

// Decompiles the resources and compares each statement with its expected
// text.
void expect_statements(const std::vector<statement_t>& statements)
{
	TempDir dir;
	std::vector<resource_t> resources;
	std::string expected;
	for (const statement_t& statement : statements) {
		resources.push_back(statement.resource);
		expected += "\n" + statement.expected + ";\n";
	}
	write_resources(dir.file("in.rsrc"), resources);
	ASSERT_EQ(quor_test::decompile_files({dir.file("in.rsrc")}, dir.file("out.script")), 0);
	std::string found = quor_test::read_file(dir.file("out.script"));
	if (found == expected)
		return;
	// The first statement that differs, rather than the whole text.
	size_t at = 0;
	for (const statement_t& statement : statements) {
		std::string text = "\n" + statement.expected + ";\n";
		if (found.compare(at, text.size(), text) != 0) {
			EXPECT_EQ(found.substr(at, text.size() + 40), text);
			return;
		}
		at += text.size();
	}
	EXPECT_EQ(found, expected);
}

// Each value as a string resource of its own.
void expect_string_values(const std::vector<std::string>& values)
{
	std::vector<statement_t> statements;
	int32_t id = 1;
	for (const std::string& bytes : values) {
		statements.push_back({{B_STRING_TYPE, id, "", bytes},
			"resource(" + std::to_string(id) + ") " + string_value(bytes)});
		id++;
	}
	expect_statements(statements);
}

TEST(DecompileLiterals, TextsOfEveryShortLengthWithAnEscapeAnywhere)
{
	std::vector<std::string> values;
	for (const std::string& text : texts(lengths(1, 40, {47, 48, 49, 63, 64}))) {
		// With its NUL and without (raw data then); 64 bytes and a NUL
		// take an array, and so does a NUL before the last byte.
		values.push_back(text + '\0');
		values.push_back(text);
		values.push_back(text + '\0' + text.substr(0, 3) + '\0');
		values.push_back(text + std::string(2, '\0'));
	}
	expect_string_values(values);
}

TEST(DecompileLiterals, LinesOfArraysWithAnEscapeAnywhere)
{
	std::vector<std::string> values;
	for (const std::string& text : texts(lengths(60, 70, {100, 127, 128, 129, 130}))) {
		values.push_back(text + '\0');
		values.push_back(text + '\0' + text + '\0');
	}
	expect_string_values(values);
}

TEST(DecompileLiterals, NamesOfEveryShortLengthWithAnEscapeAnywhere)
{
	std::vector<statement_t> statements;
	int32_t id = 1;
	for (const std::string& name : texts(lengths(1, 40, {255, 256, 257, 300}))) {
		statements.push_back({{B_STRING_TYPE, id, name, "x" + std::string(1, '\0')},
			"resource(" + std::to_string(id) + ", \"" + literal(name) + "\") \"x\""});
		// The same name where a value of any other kind follows it.
		statements.push_back({{B_INT32_TYPE, -id, name, bytes_of<int32_t>(id)},
			"resource(" + std::to_string(-id) + ", \"" + literal(name) + "\") "
				+ std::to_string(id)});
		id++;
	}
	expect_statements(statements);
}

TEST(DecompileLiterals, NumbersOfEveryCountOfDigits)
{
	std::set<int32_t> numbers = {std::numeric_limits<int32_t>::max(),
		std::numeric_limits<int32_t>::min()};
	for (int64_t power = 1; power <= 1000000000; power *= 10)
		for (int64_t number : {power - 1, power, power + 1})
			for (int64_t sign : {1, -1})
				numbers.insert((int32_t)(sign * number));
	std::vector<statement_t> statements;
	for (int32_t number : numbers)
		statements.push_back({{B_INT32_TYPE, number, "", bytes_of<int32_t>(number)},
			"resource(" + std::to_string(number) + ") " + std::to_string(number)});
	expect_statements(statements);
}

}  // namespace
