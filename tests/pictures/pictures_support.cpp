#include "pictures_support.h"

#include <dirent.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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
	std::string pattern = std::string(base && *base ? base : "/tmp") + "/quor-pictures-XXXXXX";
	if (mkdtemp(&pattern[0]) == nullptr)
		throw std::runtime_error("cannot make a temporary folder");
	path_ = pattern;
}

temp_folder_t::~temp_folder_t()
{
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
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool decode_png_file(const std::string& bytes, rgba_image_t* image)
{
	png_image png;
	memset(&png, 0, sizeof png);
	png.version = PNG_IMAGE_VERSION;
	if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
		return false;
	png.format = PNG_FORMAT_RGBA;
	image->width = (int)png.width;
	image->height = (int)png.height;
	image->rgba.assign(PNG_IMAGE_SIZE(png), 0);
	bool ok = png_image_finish_read(&png, nullptr, image->rgba.data(), 0, nullptr);
	png_image_free(&png);
	return ok;
}

double mean_difference(const rgba_image_t& a, const rgba_image_t& b)
{
	if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size() || a.rgba.empty())
		return 1;
	double sum = 0;
	for (size_t i = 0; i < a.rgba.size(); i++)
		sum += std::abs((int)a.rgba[i] - (int)b.rgba[i]);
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
		all.push_back({type, id, name, std::string(data, size)});
	}
	return all;
}

uint32_t code(const char* four)
{
	return (uint32_t)(uint8_t)four[0] << 24 | (uint32_t)(uint8_t)four[1] << 16
		| (uint32_t)(uint8_t)four[2] << 8 | (uint8_t)four[3];
}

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
