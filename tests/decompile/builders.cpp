// Builders of the decompiler tests' inputs; see builders.h.
#include "builders.h"

#include <unistd.h>

#include <functional>
#include <stdexcept>

#include "support/support.h"

namespace decompile_test {

// Builds resource files, flattened messages and a small executable as test input, and turns
// resources back into text that can be compared. The record lists at the end are made with the
// message and byte helpers; write_resources stores such a list in a file and read_resources gives
// it back in index order. resources_block goes through a written file too, and its result can be
// handed to elf_executable. For the text, message_text and field_text call each other, so messages
// nested in fields are spelled out as well. Nothing is shared between calls except constants.
void write_resources(const std::string& path, const std::vector<resource_t>& resources)
{
	BFile file;
	BResources output;
	// The file is erased on opening, so resources of an earlier run cannot mix with the new ones.
	// A failure here or below throws, so that no test goes on with a partly written file.
	if (file.SetTo(path.c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE) != B_OK
		|| output.SetTo(&file, true) != B_OK)
		throw std::runtime_error("cannot create " + path);
	// An empty name is handed over as a null pointer, which stands for a resource without a name.
	for (const resource_t& r : resources)
		if (output.AddResource(r.type, r.id, r.bytes.data(), r.bytes.size(),
				r.name.empty() ? nullptr : r.name.c_str()) != B_OK)
			throw std::runtime_error("cannot add a resource to " + path);
	if (output.Sync() != B_OK)
		throw std::runtime_error("cannot write " + path);
}

std::vector<resource_t> read_resources(const std::string& path)
{
	std::vector<resource_t> out;
	BFile file(path.c_str(), B_READ_ONLY);
	BResources input;
	if (file.InitCheck() != B_OK || input.SetTo(&file, false) != B_OK)
		return out;
	type_code type;
	int32_t id;
	const char* name;
	size_t size;
	for (int32_t index = 0; input.GetResourceInfo(index, &type, &id, &name, &size); index++) {
		const char* data = (const char*)input.LoadResource(type, id, nullptr);
		out.push_back({type, id, name, data != nullptr ? std::string(data, size) : "<none>"});
	}
	return out;
}

std::string flatten(const BMessage& message)
{
	std::string bytes((size_t)message.FlattenedSize(), '\0');
	message.Flatten(&bytes[0], (ssize_t)bytes.size());
	return bytes;
}

static std::string hex_text(const std::string& bytes)
{
	static const char digits[] = "0123456789ABCDEF";
	std::string out;
	// The loop variable is unsigned so that bytes from 0x80 up give an index of 8 to 15 and not a
	// negative one: 0xFF becomes "FF", 0x0A becomes "0A".
	for (unsigned char c : bytes) {
		out += digits[c >> 4];
		out += digits[c & 15];
	}
	return out;
}

// Gives a field as its name, its type code in decimal and its items in brackets; an int32 field n
// holding 1 reads "n 1280265799 [01000000]" on a little-endian host. The index must be one for
// which GetInfo succeeds, as in the loop of message_text. Whether a field was added as fixed size
// does not appear, so messages that differ only in that give the same text.
static std::string field_text(const BMessage& message, int32_t index)
{
	const char* name;
	type_code type;
	int32_t count;
	message.GetInfo(B_ANY_TYPE, index, &name, &type, &count);
	std::string out = std::string(name) + " " + std::to_string(type) + " [";
	for (int32_t item = 0; item < count; item++) {
		const void* data;
		ssize_t size;
		message.FindData(name, type, item, &data, &size);
		std::string bytes((const char*)data, (size_t)size);
		// An item is tried as a message whatever its type code says, so an archive stored under a
		// code such as BBMP is compared by its fields too.
		std::string nested = message_text(bytes);
		out += (item > 0 ? ", " : "") + (nested.empty() ? hex_text(bytes) : nested);
	}
	return out + "]";
}

// Returns an empty string for bytes that are no message. A message gives at least its what code
// and braces, so callers can take an empty result as the sign to fall back to hex.
std::string message_text(const std::string& bytes)
{
	BMessage message;
	if (message.Unflatten(bytes.data(), bytes.size()) != B_OK)
		return "";
	std::string body;
	std::string class_field;
	std::string add_on_field;
	const char* name;
	// "class" and "add_on" are held back and put at the end in that order, wherever they stood:
	// class, label and label, class give the same text. The order of the other fields still
	// counts.
	for (int32_t i = 0; message.GetInfo(B_ANY_TYPE, i, &name, nullptr, nullptr) == B_OK; i++) {
		std::string text = field_text(message, i) + "; ";
		if (strcmp(name, "class") == 0)
			class_field = text;
		else if (strcmp(name, "add_on") == 0)
			add_on_field = text;
		else
			body += text;
	}
	return "message " + std::to_string(message.what) + " { " + body + class_field + add_on_field
		+ "}";
}

// Gives one line per resource in list order, so two sets match only if their resources come in the
// same order.
std::string resources_text(const std::vector<resource_t>& resources)
{
	std::string out;
	for (const resource_t& r : resources) {
		std::string text = message_text(r.bytes);
		out += std::to_string(r.type) + " " + std::to_string(r.id) + " \"" + r.name + "\" "
			+ (text.empty() ? hex_text(r.bytes) : text) + "\n";
	}
	return out;
}

// Both put functions overwrite bytes in place, low byte first, and need the whole value to lie
// inside the string: 0x1234 is stored as 34 12.
static void put16(std::string& out, size_t at, uint16_t v)
{
	out[at] = (char)(v & 0xFF);
	out[at + 1] = (char)(v >> 8);
}

static void put32(std::string& out, size_t at, uint32_t v)
{
	for (int i = 0; i < 4; i++)
		out[at + i] = (char)(v >> (8 * i));
}

// Gives a 256-byte ELF file: the 52-byte header, one 32-byte program header up to offset 84, and
// filler. With a block, the file is padded to 4096 bytes and the block follows, outside the 256
// bytes that the segment loads.
std::string elf_executable(const std::string& block)
{
	std::string elf(256, '\0');
	const char ident[] = {0x7F, 'E', 'L', 'F', 1 /* 32-bit */, 1 /* little-endian */, 1};
	memcpy(&elf[0], ident, sizeof ident);
	put16(elf, 16, 2);      // executable
	put16(elf, 18, 3);      // i386
	put32(elf, 20, 1);      // version
	// The entry point is the load address 0x8048000 plus 160, which falls in the filler after the
	// headers.
	put32(elf, 24, 0x80480A0);
	put32(elf, 28, 52);     // program headers right after this header
	put32(elf, 32, 0);      // no section headers
	put16(elf, 40, 52);
	put16(elf, 42, 32);
	put16(elf, 44, 1);
	put16(elf, 46, 40);
	put32(elf, 52, 1);      // a loadable segment
	put32(elf, 56, 0);
	put32(elf, 60, 0x8048000);
	put32(elf, 64, 0x8048000);
	put32(elf, 68, 256);
	put32(elf, 72, 256);
	put32(elf, 76, 5);
	put32(elf, 80, 0x1000);
	// 0x90 is the i386 no-operation instruction.
	for (size_t i = 84; i < 256; i++)
		elf[i] = (char)0x90;
	if (!block.empty()) {
		elf.resize(4096, '\0');
		elf += block;
	}
	return elf;
}

// Takes the file that write_resources makes and drops its first four bytes, so the result is not a
// resource file by itself.
std::string resources_block(const std::vector<resource_t>& resources)
{
	quor_test::TempDir dir;
	write_resources(dir.file("block.rsrc"), resources);
	return quor_test::read_file(dir.file("block.rsrc")).substr(4);
}

namespace {

const type_code APPF = code("APPF"), APPV = code("APPV"), ICON = code("ICON"),
	MICN = code("MICN"), VICN = code("VICN");

// The version record: five numbers, then the short and the long text,
// each padded with zeros to its field.
std::string version(std::initializer_list<uint32_t> numbers, const std::string& short_info,
	const std::string& long_info)
{
	std::string bytes;
	for (uint32_t number : numbers)
		bytes += bytes_of(number);
	// The record is 20 + 64 + 256 = 340 bytes. The texts must be no longer than their fields,
	// since the subtractions are unsigned and would wrap.
	return bytes + short_info + std::string(64 - short_info.size(), '\0') + long_info
		+ std::string(256 - long_info.size(), '\0');
}

// A slow ramp: byte i is i * step / 64, cut to eight bits. With step 5 a value lasts 12 or 13
// bytes, and byte 1023 is 79; with step 300 neighbouring bytes differ by 4 or 5.
std::string pattern(size_t size, unsigned step)
{
	std::string bytes;
	for (size_t i = 0; i < size; i++)
		bytes += (char)(i * step / 64);
	return bytes;
}

// Each type becomes a further item of the one field "types"; an empty list gives a message without
// fields.
std::string file_types(std::initializer_list<const char*> types)
{
	BMessage message;
	for (const char* type : types)
		message.AddString("types", type);
	return flatten(message);
}

}  // namespace

std::vector<resource_t> app_records()
{
	// Appending the literal "\0" would add nothing, as it reads as an empty C string, so the
	// terminator is kept as a string of length one.
	const std::string NUL(1, '\0');
	return {
		{B_MIME_STRING_TYPE, 1, "BEOS:APP_SIG", "application/x-vnd.example" + NUL},
		{APPF, 1, "BEOS:APP_FLAGS", bytes_of<uint32_t>(8)},
		{APPV, 1, "BEOS:APP_VERSION", version({1, 2, 0, 5, 3}, "Example",
			"Example 1.2.0, \"the\" example")},
		{ICON, 101, "BEOS:L:STD_ICON", pattern(1024, 5)},
		{MICN, 101, "BEOS:M:STD_ICON", pattern(256, 9)},
		{VICN, 101, "BEOS:ICON", "ncif" + pattern(40, 300)},
		{B_MESSAGE_TYPE, 1, "BEOS:FILE_TYPES", file_types({"text/plain", "text/html"})},
	};
}

std::vector<resource_t> app_records_unlike_the_types()
{
	const std::string NUL(1, '\0');
	// Twice the usual 340 bytes, with the second half all zeros.
	std::string version_680 = version({1, 0, 0, 0, 0}, "", "") + std::string(340, '\0');
	std::string text_after_nul = version({1, 0, 0, 0, 0}, "", "");
	// Offset 20 is where the short text starts. The text is empty, so this byte lies behind its
	// terminator, where a plain string could not carry it.
	text_after_nul[20 + 5] = 'x';
	return {
		// The built-in type, with what is not the default written out.
		{B_MIME_STRING_TYPE, 2, "BEOS:APP_SIG", "application/x-vnd.other" + NUL},
		{APPF, 1, "BEOS:APP_FLAGS", bytes_of<uint32_t>(2 | 4 | 0x100)},
		{APPF, 3, "BEOS:APP_FLAGS", bytes_of<uint32_t>(3 | 8)},
		{APPV, 4, "version", version({0xFFFFFFFF, 0, 7, 9, 0}, "", "")},
		{MICN, 1, "center", pattern(256, 3)},
		// The generic form.
		{B_MIME_STRING_TYPE, 5, "BEOS:APP_SIG", "two" + NUL + "texts" + NUL},
		{B_MIME_STRING_TYPE, 6, "", "unnamed" + NUL},
		{APPF, 7, "BEOS:APP_FLAGS", bytes_of<uint16_t>(1)},
		{APPV, 8, "BEOS:APP_VERSION", version_680},
		{APPV, 9, "BEOS:APP_VERSION", text_after_nul},
		{ICON, 10, "BEOS:L:STD_ICON", pattern(1023, 5)},
		{ICON, 11, "", pattern(1024, 5)},
		{B_MESSAGE_TYPE, 12, "BEOS:FILE_TYPES", "no message"},
	};
}

namespace {

// The what code is set before fill runs, and the result is the flattened bytes, ready to be a
// resource or an item of another message.
std::string message_of(uint32_t what, const std::function<void(BMessage&)>& fill)
{
	BMessage message;
	message.what = what;
	fill(message);
	return flatten(message);
}

void add_int(BMessage& m, const char* name, int32_t value)
{
	m.AddData(name, B_INT32_TYPE, &value, sizeof value);
}

// An archived bitmap as the platform's tools write one: "class" first,
// the other fields of fixed size, so that the library's own flattening
// of the same fields gives other bytes.
std::string platform_bitmap()
{
	return message_of(0, [](BMessage& m) {
		m.AddString("class", "BBitmap");
		std::string frame = floats({0, 0, 1, 1});
		m.AddData("_frame", B_RECT_TYPE, frame.data(), (ssize_t)frame.size(), true);
		int32_t space = 4;
		m.AddData("_cspace", B_INT32_TYPE, &space, sizeof space, true);
		m.AddData("_data", B_RAW_TYPE, "\x01\x02\x03\xFF", 4, true);
	});
}

}  // namespace

std::vector<resource_t> message_forms()
{
	const std::string NUL(1, '\0');
	std::string body = message_of(0, [](BMessage& m) { add_int(m, "n", 1); });
	std::string loose = body;
	// An exclusive or with a nonzero value changes the byte whatever it held, so this record is
	// sure to differ from body, and in this byte alone.
	loose[4] ^= 0x55;  // a header checksum the compiler does not write
	return {
		// File-types records: the built-in type.
		{B_MESSAGE_TYPE, 1, "BEOS:FILE_TYPES", file_types({"text/plain", "text/x-notes"})},
		{B_MESSAGE_TYPE, 2, "BEOS:FILE_TYPES", file_types({})},
		{B_MESSAGE_TYPE, 3, "handled types", file_types({"image/png"})},
		{B_MESSAGE_TYPE, 4, "empty", message_of(0, [](BMessage&) {})},
		// Other messages under the code: the messages they are.
		{B_MESSAGE_TYPE, 200, "window prefs", message_of(code("WPRF"), [](BMessage& m) {
			std::string frame = floats({10, 20, 300, 400});
			m.AddData("frame", B_RECT_TYPE, frame.data(), (ssize_t)frame.size());
			m.AddString("title", "Notes");
		})},
		{B_MESSAGE_TYPE, 5, "BEOS:FILE_TYPES", message_of(code("abcd"), [](BMessage& m) {
			// This and the next two records each depart from file_types in one respect: the what
			// code here, then a number in place of the text, then a second field.
			m.AddString("types", "text/plain");
		})},
		{B_MESSAGE_TYPE, 6, "BEOS:FILE_TYPES", message_of(0, [](BMessage& m) {
			add_int(m, "types", 7);
		})},
		{B_MESSAGE_TYPE, 7, "BEOS:FILE_TYPES", message_of(0, [](BMessage& m) {
			m.AddString("types", "text/plain");
			m.AddString("extensions", "txt");
		})},
		{B_MESSAGE_TYPE, 8, "", file_types({"text/plain"})},
		{B_MESSAGE_TYPE, 9, "what only", message_of(code("WPRF"), [](BMessage&) {})},
		{B_MESSAGE_TYPE, 10, "tools view", message_of(0, [](BMessage& m) {
			m.AddString("_name", "tools");
			m.AddString("class", "ToolsView");
			m.AddString("add_on", "application/x-vnd.example");
		})},
		// Archives whose "class" is not last.
		{code("ARCV"), 11, "class first", message_of(code("WDGT"), [](BMessage& m) {
			m.AddString("class", "Widget");
			m.AddString("label", "OK");
		})},
		{code("ARCV"), 12, "", message_of(0, [](BMessage& m) {
			// Here "class" stands between two other fields, and "add_on" comes before it, the
			// reverse of the order in "tools view".
			m.AddString("add_on", "application/x-vnd.example");
			m.AddString("class", "Widget");
			add_int(m, "n", 2);
		})},
		// Messages under other codes that do not come back byte for byte.
		{code("BBMP"), 1, "BMP:CONNECT", platform_bitmap()},
		{code("PREF"), 13, "loose", loose},
		{B_MESSAGE_TYPE, 14, "nested bitmap", message_of(0, [](BMessage& m) {
			std::string bitmap = platform_bitmap();
			m.AddData("picture", code("BBMP"), bitmap.data(), (ssize_t)bitmap.size());
		})},
		{B_MESSAGE_TYPE, 15, "nested fixed size", message_of(0, [](BMessage& m) {
			// Only the inner field is added as fixed size, so the difference sits one level down,
			// inside an item of type B_MESSAGE_TYPE.
			std::string inner = message_of(code("INNR"), [](BMessage& i) {
				int32_t value = 7;
				i.AddData("n", B_INT32_TYPE, &value, sizeof value, true);
			});
			m.AddData("inner", B_MESSAGE_TYPE, inner.data(), (ssize_t)inner.size());
		})},
	};
}

}  // namespace decompile_test
