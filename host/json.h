// The command's one JSON writer: the listing for programs, the index of an
// extraction and the diagnostics for editors all go through it, so that
// they escape text by one rule and are valid JSON whatever the input held.
#ifndef QUOR_HOST_JSON_H
#define QUOR_HOST_JSON_H

#include <cstdint>
#include <string>
#include <string_view>

namespace quor {

// text as a JSON string, quotes included: '"', '\\' and control characters
// escaped, valid UTF-8 kept as it is, and each byte that is not part of
// valid UTF-8 written as \u00XX, its Latin-1 reading.
void append_json_string(std::string* out, std::string_view text);

// Builds one JSON text into a string, placing the commas: values follow
// one another in an array, and a key before each value in an object.
// Indentation is two blanks a level, one member or element a line.
class json_writer {
public:
	explicit json_writer(std::string* out) : out_(out) {}

	void begin_array();
	void end_array();
	void begin_object();
	void end_object();
	// A member's name; the next value written is its value.
	void key(std::string_view name);
	void value(std::string_view text);
	void value(const char* text) { value(std::string_view(text)); }
	void value(int64_t number);
	void value(uint64_t number);
	void value(int32_t number) { value((int64_t)number); }
	void value(uint32_t number) { value((uint64_t)number); }
	void value(bool truth);
	void null();
	// A member whose value is one of the above.
	template <typename T>
	void member(std::string_view name, const T& v)
	{
		key(name);
		value(v);
	}

private:
	void begin_value();
	void open(char bracket);
	void close(char bracket);

	std::string* out_;
	int depth_ = 0;
	bool first_ = true;      // nothing written yet at this level
	bool after_key_ = false; // a key was written, its value comes next
};

}  // namespace quor

#endif
