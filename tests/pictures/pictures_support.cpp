/*
 * Gives the picture tests their inputs and their means of comparison. Small encoders for numbers
 * and coordinates feed the path, shape and icon builders, and a message is flattened into the form
 * of an archived bitmap. In the other direction, fixture files are read whole or split into
 * resources, and PNG bytes are decoded to RGBA or to bare palette indices. Files and resources
 * that cannot be read throw, while the PNG decoders and program runs report failure in their
 * result, which the caller must check. Bytes travel as strings with their lengths, so zeros inside
 * them survive.
 */
#include "pictures_support.h"

#include <dirent.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/message.h"
#include "platform/resources.h"
#include "platform/storage.h"

namespace pictures_test {

std::string data_path(const std::string& relative)
{
	return std::string(QUOR_PICTURE_DATA) + "/" + relative;
}

std::string read_file(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	if (!in)
		throw std::runtime_error("cannot read " + path);
	std::ostringstream bytes;
	// An empty file inserts nothing and sets the fail bit of bytes, yet str() still gives the
	// empty string, so only a file that cannot be opened throws.
	bytes << in.rdbuf();
	return bytes.str();
}

std::string read_data(const std::string& relative)
{
	return read_file(data_path(relative));
}

void write_file(const std::string& path, const std::string& bytes)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(bytes.data(), (std::streamsize)bytes.size());
	if (!out)
		throw std::runtime_error("cannot write " + path);
}

temp_folder_t::temp_folder_t()
{
	const char* base = getenv("TMPDIR");
	// An empty TMPDIR counts as unset; otherwise the folder would land in the root. mkdtemp
	// overwrites the six X in place, so pattern must be writable and holds the real name
	// afterwards.
	std::string pattern = std::string(base && *base ? base : "/tmp") + "/quor-pictures-XXXXXX";
	if (mkdtemp(&pattern[0]) == nullptr)
		throw std::runtime_error("cannot make a temporary folder");
	path_ = pattern;
}

temp_folder_t::~temp_folder_t()
{
	// rmdir takes only an empty folder, so the files go first. unlink does not remove folders:
	// tests keep their files directly in this one.
	if (DIR* dir = opendir(path_.c_str())) {
		while (dirent* e = readdir(dir))
			if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
				unlink(file(e->d_name).c_str());
		closedir(dir);
	}
	rmdir(path_.c_str());
}

int run_program(const std::vector<std::string>& argv)
{
	// The pointers borrow from argv, which outlives the call. The list must end in a null pointer,
	// and argv needs at least the program's name, which is looked up in PATH.
	std::vector<char*> args;
	for (const std::string& a : argv)
		args.push_back(const_cast<char*>(a.c_str()));
	args.push_back(nullptr);
	pid_t pid;
	if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
		return -1;
	int status;
	if (waitpid(pid, &status, 0) != pid)
		return -1;
	// The exit code has a meaning only after a normal exit; a program ended by a signal gives -1,
	// as does one that could not be started.
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool decode_png_file(const std::string& bytes, rgba_image_t* image)
{
	png_image png;
	memset(&png, 0, sizeof png);
	png.version = PNG_IMAGE_VERSION;
	if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
		return false;
	// Set before the size is taken, because PNG_IMAGE_SIZE depends on the format: at four bytes a
	// pixel, a 3 by 2 picture needs 24 bytes.
	png.format = PNG_FORMAT_RGBA;
	image->width = (int)png.width;
	image->height = (int)png.height;
	image->rgba.assign(PNG_IMAGE_SIZE(png), 0);
	bool ok = png_image_finish_read(&png, nullptr, image->rgba.data(), 0, nullptr);
	png_image_free(&png);
	return ok;
}

std::string float24(float value)
{
	// Zero has no leading one bit to imply. Sent through the packing below, its exponent would be
	// -95, which masks to 33, the encoding of 2.0.
	if (value == 0)
		return std::string(3, '\0');
	uint32_t bits;
	memcpy(&bits, &value, 4);
	// Moves the exponent's bias from 127 to 32 and keeps the top 17 of 23 mantissa bits. 1.0 has
	// exponent 32 and mantissa 0, giving 0x400000, so the bytes 40 00 00. Only binary exponents
	// from -32 to 31 fit the six bits; others wrap.
	uint32_t sign = bits >> 31, exponent = (bits >> 23 & 0xFF) - 127 + 32, mantissa = (bits >> 6) & 0x1FFFF;
	uint32_t v = sign << 23 | (exponent & 0x3F) << 17 | mantissa;
	return std::string{(char)(v >> 16), (char)(v >> 8), (char)v};
}

std::string matrix24(float a, float b, float c, float d, float tx, float ty)
{
	return float24(a) + float24(b) + float24(c) + float24(d) + float24(tx) + float24(ty);
}

std::string coordinate(double value)
{
	// Steps of 1/102 counted from -128. 16 becomes 144 * 102 = 14688 = 0x3960, stored as B9 60
	// with the top bit marking the two-byte form. The largest value, 192, gives 32640, which still
	// fits 15 bits.
	unsigned v = (unsigned)std::lround((value + 128) * 102);
	return std::string{(char)(0x80 | v >> 8), (char)(v & 0xFF)};
}

std::string polygon(const std::vector<std::pair<double, double>>& points, bool closed)
{
	std::string b{(char)(closed ? 0x0A : 0x08), (char)points.size()};
	for (const auto& p : points)
		b += coordinate(p.first) + coordinate(p.second);
	return b;
}

std::string vector_icon(const std::vector<std::string>& styles, const std::vector<std::string>& paths,
	const std::vector<std::string>& shapes)
{
	std::string b = "ncif";
	for (const std::vector<std::string>* list : {&styles, &paths, &shapes}) {
		// The count is a single byte, so a list may hold at most 255 items.
		b += (char)list->size();
		for (const std::string& item : *list)
			b += item;
	}
	return b;
}

std::string shape(uint8_t style, const std::vector<uint8_t>& paths, uint8_t flags, const std::string& tail)
{
	// The tail must hold just what the flags announce, in the stored order; nothing here checks
	// that they agree.
	std::string b{(char)10, (char)style, (char)paths.size()};
	for (uint8_t p : paths)
		b += (char)p;
	return b + (char)flags + tail;
}

namespace {

struct memory_reader_t {
	const std::string* bytes;
	size_t at;
};

void read_from_memory(png_structp png, png_bytep out, png_size_t count)
{
	memory_reader_t* r = (memory_reader_t*)png_get_io_ptr(png);
	// png_error does not return, so the copy below never runs past the end of the bytes.
	if (r->at + count > r->bytes->size())
		png_error(png, "cut short");
	memcpy(out, r->bytes->data() + r->at, count);
	r->at += count;
}

}  // namespace

bool decode_indexed_png(const std::string& bytes, indexed_png_t* image)
{
	png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	png_infop info = png_create_info_struct(png);
	memory_reader_t reader{&bytes, 0};
	std::vector<png_bytep> rows;
	// libpng reports errors by jumping back here, so damaged or shortened bytes end in false with
	// the structs freed. The image may be partly filled by then.
	if (setjmp(png_jmpbuf(png))) {
		png_destroy_read_struct(&png, &info, nullptr);
		return false;
	}
	png_set_read_fn(png, &reader, read_from_memory);
	png_read_info(png, info);
	bool indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE
		&& png_get_bit_depth(png, info) == 8 && png_get_interlace_type(png, info) == PNG_INTERLACE_NONE;
	if (indexed) {
		image->width = (int)png_get_image_width(png, info);
		image->height = (int)png_get_image_height(png, info);
		png_colorp palette;
		int entries = 0;
		png_get_PLTE(png, info, &palette, &entries);
		// Entries are appended, so the caller hands in a fresh image.
		for (int i = 0; i < entries; i++)
			image->palette.insert(image->palette.end(), {palette[i].red, palette[i].green, palette[i].blue});
		png_bytep alpha;
		int alphas = 0;
		if (png_get_tRNS(png, info, &alpha, &alphas, nullptr))
			image->transparency.assign(alpha, alpha + alphas);
		// No libpng transformation is asked for, so each pixel arrives as its one stored byte and
		// a row is exactly width bytes.
		image->indices.resize((size_t)image->width * image->height);
		for (int y = 0; y < image->height; y++)
			rows.push_back(&image->indices[(size_t)y * image->width]);
		png_read_image(png, rows.data());
	}
	png_destroy_read_struct(&png, &info, nullptr);
	return indexed;
}

double mean_difference(const rgba_image_t& a, const rgba_image_t& b)
{
	// Empty pictures also count as wholly different, which keeps the division below from being by
	// zero.
	if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size() || a.rgba.empty())
		return 1;
	double sum = 0;
	for (size_t i = 0; i < a.rgba.size(); i++)
		sum += std::abs((int)a.rgba[i] - (int)b.rgba[i]);
	// One channel off by 51 in a single pixel gives 51 / (255 * 4) = 0.05.
	return sum / (255.0 * (double)a.rgba.size());
}

std::vector<resource_t> read_resources(const std::string& relative)
{
	BFile file(data_path(relative).c_str(), B_READ_ONLY);
	BResources resources;
	if (resources.SetTo(&file, false) != B_OK)
		throw std::runtime_error("cannot read the resources of " + relative);
	std::vector<resource_t> all;
	type_code type;
	int32_t id;
	const char* name;
	size_t size;
	for (int32_t i = 0; resources.GetResourceInfo(i, &type, &id, &name, &size); i++) {
		const char* data = (const char*)resources.LoadResourceAt(i, nullptr);
		// The bytes are copied because data belongs to resources, which is gone when this function
		// returns.
		all.push_back({type, id, name, std::string(data, size)});
	}
	return all;
}

uint32_t code(const char* four)
{
	// The casts to uint8_t keep a character above 0x7F from spreading its sign over the higher
	// bytes. "RAWT" gives 0x52415754.
	return (uint32_t)(uint8_t)four[0] << 24 | (uint32_t)(uint8_t)four[1] << 16
		| (uint32_t)(uint8_t)four[2] << 8 | (uint8_t)four[3];
}

// The result refers into all, so the vector must outlive it and stay unchanged; do not pass a
// temporary. The first match wins.
const resource_t& find_resource(const std::vector<resource_t>& all, const char* type, int32_t id)
{
	for (const resource_t& r : all)
		if (r.type == code(type) && r.id == id)
			return r;
	throw std::runtime_error(std::string("no resource ") + type + " " + std::to_string(id));
}

std::string bitmap_message(float left, float top, float right, float bottom, int32_t color_space,
	int32_t row_bytes, const std::string& data, bool with_class)
{
	BMessage message;
	// The edges are inclusive: a frame from 0 to 3 is four pixels wide.
	float frame[4] = {left, top, right, bottom};
	message.AddData("_frame", B_RECT_TYPE, frame, sizeof frame);
	message.AddData("_cspace", B_INT32_TYPE, &color_space, 4);
	message.AddData("_rowbytes", B_INT32_TYPE, &row_bytes, 4);
	message.AddData("_data", B_RAW_TYPE, data.data(), (ssize_t)data.size());
	if (with_class)
		message.AddString("class", "BBitmap");
	std::string flat((size_t)message.FlattenedSize(), '\0');
	message.Flatten(&flat[0], (ssize_t)flat.size());
	return flat;
}

}  // namespace pictures_test
