// A fresh set of built-in tables for each test, and helpers to build
// values from hex and to catch the compile's aborts.
#ifndef QUOR_TEST_VALUES_FIXTURE_H
#define QUOR_TEST_VALUES_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "base/abort.h"
#include "base/memory.h"
#include "base/state.h"
#include "base/values.h"
#include "parser/builtins.h"
#include "parser/tables.h"

namespace quor_test {

class ParserTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		quor::clear_error();
		quor::init_parser();
	}
	void TearDown() override
	{
		quor::clean_up_parser();
		quor::clean_up_mem();
	}
};

// "01 ff" style hex of the bytes.
inline std::string hex(const void* ptr, size_t size)
{
	static const char digits[] = "0123456789abcdef";
	std::string out;
	const unsigned char* p = static_cast<const unsigned char*>(ptr);
	for (size_t i = 0; i < size; i++) {
		if (i > 0)
			out += ' ';
		out += digits[p[i] >> 4];
		out += digits[p[i] & 15];
	}
	return out;
}

inline std::string hex(const quor::data_t& d)
{
	return hex(d.ptr, d.size);
}

inline std::string unhex(const std::string& text)
{
	std::string out;
	for (size_t i = 0; i + 1 < text.size() + 1;) {
		while (i < text.size() && text[i] == ' ')
			i++;
		if (i >= text.size())
			break;
		out += (char)std::stoi(text.substr(i, 2), nullptr, 16);
		i += 2;
	}
	return out;
}

// A value of the named type holding the bytes given in hex.
inline quor::data_t value_of(const char* type, const std::string& bytes_hex)
{
	std::string bytes = unhex(bytes_hex);
	quor::data_t d = quor::make_data((uint32_t)bytes.size(), quor::get_type(type));
	memcpy(d.ptr, bytes.data(), bytes.size());
	return d;
}

// A tracked copy of a C string, as the scanner gives identifiers.
inline char* tracked(const char* text)
{
	size_t n = strlen(text) + 1;
	char* s = static_cast<char*>(quor::alloc_mem(n));
	memcpy(s, text, n);
	return s;
}

// A string value, as the scanner gives string literals.
inline quor::data_t string_of(const char* text)
{
	size_t n = strlen(text) + 1;
	quor::data_t d = quor::make_data((uint32_t)n, quor::get_type("string"));
	memcpy(d.ptr, text, n);
	return d;
}

// Runs fn and gives the error message it aborted with, or "" when it
// returned normally.
inline std::string abort_message(const std::function<void()>& fn)
{
	quor::clear_error();
	try {
		fn();
	} catch (const quor::compile_abort&) {
		return quor_err_msg;
	}
	return "";
}

}  // namespace quor_test

#endif
