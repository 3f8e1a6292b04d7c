// Values that people keep as files beside their scripts, under
// QUOR_FILES_BESIDE: vector icons, images kept whole and palette icons
// (as indexed PNG files) go into a folder of their own, and the script
// imports them by a path relative to its own folder. The files are
// collected during the walk and written only once the run has succeeded,
// before the header and the script, so that a script in place always
// finds its files.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/state.h"
#include "decompile/decompile.h"
#include "images/images.h"
#include "images/palette_icons.h"
#include "platform/replacement.h"

namespace quor {

namespace {

// As the host set them; an empty folder is none, an empty relative_to
// the script's own folder.
std::string files_folder;
std::string files_relative_to;

// The run's state: the folder's resolved path, what goes in front of a
// file's name in an import, the files to write, and the names taken, in
// lower case, so that no two resources share a file on a file system that
// ignores case either.
std::string folder_path;
std::string import_prefix;
struct pending_file_t {
	std::string name;
	std::string bytes;
};
std::vector<pending_file_t> pending_files;
std::unordered_set<std::string> taken_names;
std::unordered_map<std::string, unsigned> next_numbers;  // by lower-case name
std::vector<std::string> output_paths;

// A BMP file's header gives its own size: two letters alone say little.
bool is_bmp(const uint8_t* bytes, size_t size)
{
	if (size < 26)
		return false;
	uint32_t stated = (uint32_t)bytes[2] | (uint32_t)bytes[3] << 8 | (uint32_t)bytes[4] << 16
		| (uint32_t)bytes[5] << 24;
	return stated == size;
}

// A kind of value kept as a file: known by its first bytes, and where
// they say too little, by a check of its own.
struct file_kind_t {
	const char* magic;
	size_t magic_size;
	const char* extension;
	bool picture;
	bool (*fits)(const uint8_t* bytes, size_t size);
};

const file_kind_t file_kinds[] = {
	{"ncif", 4, "", false, nullptr},  // a vector icon, kept without an extension
	{"\x89PNG\r\n\x1a\n", 8, ".png", true, nullptr},
	{"\xFF\xD8\xFF", 3, ".jpg", true, nullptr},
	{"GIF87a", 6, ".gif", true, nullptr},
	{"GIF89a", 6, ".gif", true, nullptr},
	{"BM", 2, ".bmp", true, is_bmp},
};

// Pictures under an icon's code are left in the script: an import there
// may be converted into the icon's own form.
const file_kind_t* kind_of(type_code type, const uint8_t* bytes, size_t size)
{
	bool icon_code = images::palette_icon_of(type) != nullptr || type == VECTOR_ICON_TYPE;
	for (const file_kind_t& kind : file_kinds)
		if (size >= kind.magic_size && memcmp(bytes, kind.magic, kind.magic_size) == 0
			&& !(kind.picture && icon_code) && (kind.fits == nullptr || kind.fits(bytes, size)))
			return &kind;
	return nullptr;
}

// What a resource kept as a file becomes: the file's extension and
// bytes, and the built-in type whose statement imports it (null: the
// generic form).
struct kept_file_t {
	const char* extension;
	std::string bytes;
	const char* type_name;
};

bool keep_as_file(type_code type, const uint8_t* bytes, size_t size, kept_file_t* kept)
{
	// A palette icon goes out as an indexed PNG file, which an import
	// under its code turns back into the same indices.
	const images::palette_icon_t* icon = images::palette_icon_of(type);
	if (icon != nullptr && size == (size_t)(icon->side * icon->side)) {
		std::vector<uint8_t> png;
		if (!images::encode_indexed_png(icon->side, icon->side, bytes, &png))
			return false;
		*kept = {".png", std::string(png.begin(), png.end()), icon->type_name};
		return true;
	}
	const file_kind_t* kind = kind_of(type, bytes, size);
	if (kind == nullptr)
		return false;
	*kept = {kind->extension, std::string((const char*)bytes, size),
		type == VECTOR_ICON_TYPE ? "vector_icon" : nullptr};
	return true;
}

std::vector<std::string> split_path(const std::string& path)
{
	std::vector<std::string> parts;
	for (size_t at = 0; at < path.size();) {
		size_t end = path.find('/', at);
		if (end == std::string::npos)
			end = path.size();
		if (end > at)
			parts.push_back(path.substr(at, end - at));
		at = end + 1;
	}
	return parts;
}

// The absolute path, its existing part with every link resolved, the
// rest (folders not made yet, which hold no links) as written, with "."
// and ".." applied. False when the current folder is unknown.
bool resolve(const std::string& path, std::string* out)
{
	std::string whole = path;
	if (path.empty() || path[0] != '/') {
		char here[PATH_MAX];
		if (getcwd(here, sizeof here) == nullptr)
			return false;
		whole = std::string(here) + "/" + path;
	}
	std::string resolved;  // "" is the root
	bool exists = true;
	for (const std::string& part : split_path(whole)) {
		if (part == ".")
			continue;
		if (part == "..") {
			resolved.erase(resolved.empty() ? 0 : resolved.rfind('/'));
			continue;
		}
		std::string next = resolved + "/" + part;
		char real[PATH_MAX];
		exists = exists && realpath(next.c_str(), real) != nullptr;
		resolved = exists ? std::string(real) : next;
		if (resolved == "/")
			resolved.clear();
	}
	*out = resolved.empty() ? "/" : resolved;
	return true;
}

// The path that leads from the folder from to the folder to, both
// resolved: "" for the same folder, else ending in "/".
std::string relative_path(const std::string& from, const std::string& to)
{
	std::vector<std::string> start = split_path(from);
	std::vector<std::string> goal = split_path(to);
	size_t common = 0;
	while (common < start.size() && common < goal.size() && start[common] == goal[common])
		common++;
	std::string out;
	for (size_t i = common; i < start.size(); i++)
		out += "../";
	for (size_t i = common; i < goal.size(); i++)
		out += goal[i] + "/";
	return out;
}

std::string folder_of(const std::string& file)
{
	size_t slash = file.rfind('/');
	if (slash == std::string::npos)
		return ".";
	return slash == 0 ? "/" : file.substr(0, slash);
}

// Names long enough to say what they hold, short enough for any file
// system with the number and extension added.
constexpr size_t max_base_size = 200;

// The text with every byte but letters, digits, "-", "_" and "." made
// "_" (so no folder parts and no control characters), without leading
// dots, and cut to max_base_size.
std::string safe_text(const char* text)
{
	std::string safe;
	for (const char* p = text; *p != '\0' && safe.size() < max_base_size; p++) {
		unsigned char c = (unsigned char)*p;
		bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
			|| c == '-' || c == '_' || c == '.';
		if (!(safe.empty() && c == '.'))
			safe += plain ? (char)c : '_';
	}
	return safe;
}

// The resource's name made safe; for a resource whose name leaves
// nothing, its type code and id.
std::string base_name(type_code type, int32_t id, const char* name)
{
	std::string base = safe_text(name);
	if (!base.empty())
		return base;
	char code[5];
	if (make_code(type, code)) {
		for (int end = 3; end > 0 && code[end] == ' '; end--)
			code[end] = '\0';
		base = safe_text(code);
	}
	if (base.empty()) {
		char text[16];
		snprintf(text, sizeof text, "%08X", (unsigned)type);
		base = text;
	}
	return base + "-" + std::to_string(id);
}

std::string lower(std::string text)
{
	for (char& c : text)
		if (c >= 'A' && c <= 'Z')
			c = (char)(c - 'A' + 'a');
	return text;
}

std::string path_in_folder(const std::string& name)
{
	return folder_path == "/" ? "/" + name : folder_path + "/" + name;
}

// Whether the folder's entry of that name may be replaced: not a folder
// or a device, not one of the inputs, not the script or header written.
bool may_replace(const std::string& name)
{
	std::string path = path_in_folder(name);
	for (const std::string& output : output_paths)
		if (output == path)
			return false;
	struct stat info;
	if (lstat(path.c_str(), &info) != 0)
		return true;
	if (S_ISLNK(info.st_mode))
		return true;  // the link itself is replaced
	return S_ISREG(info.st_mode) && !is_input_file(info);
}

// A file name of the folder that no other resource of the run has,
// counting on from 2 where the name is taken. Each name goes on from the
// number it reached before, so that many resources of one name cost no
// more than as many of different names.
std::string claim_file_name(const std::string& base, const char* extension)
{
	bool has_extension = base.size() > strlen(extension)
		&& lower(base.substr(base.size() - strlen(extension))) == extension;
	std::string stem = has_extension ? base.substr(0, base.size() - strlen(extension)) : base;
	unsigned& next = next_numbers.emplace(lower(stem + extension), 1).first->second;
	for (;; next++) {
		std::string name = stem + (next > 1 ? "-" + std::to_string(next) : "") + extension;
		if (may_replace(name) && taken_names.insert(lower(name)).second)
			return name;
	}
}

void write_import_start(const char* type_name, type_code type, int32_t id, const char* name)
{
	if (type_name != nullptr && write_builtin_start(type_name, type, id, name)) {
		emit(quor_file, " ");
		return;
	}
	write_rsrc(type, id, name);
	if (type != B_RAW_TYPE) {
		emit(quor_file, "#");
		write_code(type);
		emit(quor_file, " ");
	}
}

}  // namespace

status_t start_files(const char* script, const char* header)
{
	end_files();
	if ((flags & QUOR_FILES_BESIDE) == 0)
		return B_OK;
	if (files_folder.empty()) {
		record_error(B_BAD_VALUE, script, 0, 0, "no folder for the files beside the script");
		return quor_err;
	}
	std::string from = files_relative_to.empty() ? folder_of(script) : files_relative_to;
	std::string from_path;
	std::string script_path;
	std::string header_path;
	if (!resolve(files_folder, &folder_path) || !resolve(from, &from_path)
		|| !resolve(script, &script_path) || (header[0] != '\0' && !resolve(header, &header_path))) {
		record_error(QUOR_WRITE_ERR, files_folder.c_str(), 0, 0, strerror(errno));
		return quor_err;
	}
	import_prefix = relative_path(from_path, folder_path);
	output_paths = {script_path, header_path};
	return B_OK;
}

bool write_file_resource(type_code type, int32_t id, const char* name, const void* data,
	size_t size)
{
	if ((flags & QUOR_FILES_BESIDE) == 0)
		return false;
	kept_file_t kept;
	std::string file;
	try {
		if (!keep_as_file(type, (const uint8_t*)data, size, &kept))
			return false;
		file = claim_file_name(base_name(type, id, name), kept.extension);
		pending_files.push_back({file, std::move(kept.bytes)});
	} catch (const std::bad_alloc&) {
		return false;  // written into the script instead
	}
	write_import_start(kept.type_name, type, id, name);
	emit(quor_file, "import \"");
	write_escaped((import_prefix + file).c_str());
	emit(quor_file, "\"");
	return true;
}

// The folder and its parents as needed, then every file.
void commit_files()
{
	if ((flags & QUOR_FILES_BESIDE) == 0)
		return;
	std::string made;
	for (const std::string& part : split_path(folder_path)) {
		made += "/" + part;
		if (mkdir(made.c_str(), 0777) != 0 && errno != EEXIST) {
			record_error(QUOR_WRITE_ERR, files_folder.c_str(), 0, 0, strerror(errno));
			return;
		}
	}
	for (const pending_file_t& file : pending_files) {
		status_t status = replace_file(path_in_folder(file.name), file.bytes.data(),
			file.bytes.size());
		if (status != B_OK) {
			std::string shown = files_folder + "/" + file.name;
			record_error(QUOR_WRITE_ERR, shown.c_str(), 0, 0, status_text(status));
			return;
		}
	}
}

void end_files()
{
	std::vector<pending_file_t>().swap(pending_files);
	taken_names.clear();
	next_numbers.clear();
	output_paths.clear();
}

}  // namespace quor

using namespace quor;

extern "C" status_t quor_set_files_folder(const char* folder, const char* relative_to)
{
	std::lock_guard<std::mutex> hold(library_lock());
	if (folder == nullptr) {
		// Forgetting is freeing: the error state stays, as the lists' do.
		files_folder.clear();
		files_relative_to.clear();
		return B_OK;
	}
	clear_error();
	if (folder[0] == '\0' || (relative_to != nullptr && relative_to[0] == '\0')) {
		quor_err = B_BAD_VALUE;
		return quor_err;
	}
	files_folder = folder;
	files_relative_to = relative_to != nullptr ? relative_to : "";
	return B_OK;
}
