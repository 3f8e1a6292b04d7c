// What the picture tests share: fixture files, the resources of a resource
// file, and a few pictures built by hand.
#ifndef QUOR_TESTS_PICTURES_SUPPORT_H
#define QUOR_TESTS_PICTURES_SUPPORT_H

#include <cstdint>
#include <string>
#include <vector>

namespace pictures_test {

struct resource_t {
	uint32_t type;
	int32_t id;
	std::string name;
	std::string bytes;
};

std::string data_path(const std::string& relative);
std::string read_data(const std::string& relative);
std::vector<resource_t> read_resources(const std::string& relative);
const resource_t& find_resource(const std::vector<resource_t>& all, const char* type, int32_t id);
uint32_t code(const char* four);

// A flattened message of class "BBitmap" with these fields (little-endian
// "1BOF"), the frame as four floats.
std::string bitmap_message(float left, float top, float right, float bottom, int32_t color_space,
	int32_t row_bytes, const std::string& data, bool with_class = true);

// Vector icon bytes by hand: numbers in their stored forms.
std::string float24(float value);
std::string matrix24(float a, float b, float c, float d, float tx, float ty);
// A coordinate in its two-byte form (any value from -128 to 192).
std::string coordinate(double value);
// A closed polygon path of the given points (flags 0x0A).
std::string polygon(const std::vector<std::pair<double, double>>& points, bool closed = true);
// "ncif" and the three lists, each a count and the items' bytes.
std::string vector_icon(const std::vector<std::string>& styles, const std::vector<std::string>& paths,
	const std::vector<std::string>& shapes);
// A shape of kind 10: style, paths, then flags and what they announce.
std::string shape(uint8_t style, const std::vector<uint8_t>& paths, uint8_t flags = 0,
	const std::string& tail = "");

struct rgba_image_t {
	int width = 0, height = 0;
	std::vector<uint8_t> rgba;  // straight alpha, rows top first
};

// Decodes a PNG file's bytes with libpng into RGBA; false when it is none.
bool decode_png_file(const std::string& bytes, rgba_image_t* image);
// The mean absolute difference of every channel of every pixel, 0 to 1;
// 1 when the sizes differ.
double mean_difference(const rgba_image_t& a, const rgba_image_t& b);

struct indexed_png_t {
	int width = 0, height = 0;
	std::vector<uint8_t> indices;
	std::vector<uint8_t> palette;       // red, green, blue of each entry
	std::vector<uint8_t> transparency;  // the tRNS chunk's alpha of each entry
};

// Reads a colour type 3, 8-bit PNG as it stands, its indices unexpanded;
// false for any other PNG.
bool decode_indexed_png(const std::string& bytes, indexed_png_t* image);

// A folder of its own for the test's files, removed with its files.
class temp_folder_t {
public:
	temp_folder_t();
	~temp_folder_t();
	std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
	std::string path_;
};

void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
// Runs a program with arguments, no shell between; its exit status.
int run_program(const std::vector<std::string>& argv);

}  // namespace pictures_test

#endif
