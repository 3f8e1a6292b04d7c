// quor -x DIR FILE...: each resource as files in DIR, by what it is: a
// palette icon or bitmap as PNG, a vector icon as its bytes, SVG and PNG
// at each --size, an image file as itself, a string as text, a message as
// the script -d writes for it, anything else as its bytes; then
// index.json and index.html over all of them.
#include <algorithm>
#include <cstring>

#include "commands.h"
#include "extract_folder.h"
#include "extract_messages.h"
#include "extraction.h"
#include "picture_text.h"
#include "quor.h"
#include "quor_pictures.h"
#include "report.h"
#include "resource_listing.h"

namespace quor {

namespace {

// A file planned for a resource: its name's end, its bytes, and how the
// page shows it when it is a picture there (width 0: not shown).
struct output_t {
	std::string suffix;
	std::string bytes;
	page_picture_t shown;
};

struct extract_run_t {
	explicit extract_run_t(const options_t& options) : options(options), selection(options.selection) {}

	const options_t& options;
	selection_t selection;
	extract_folder_t folder;
	std::vector<extracted_t> resources;
};

struct collecting_t {
	selection_t* selection;
	const std::string* file;
	std::vector<extracted_t>* resources;
};

// The one place that decides which resources are extracted.
int collect_resource(void* context, uint32_t type, int32_t id, const char* name, const void* data, size_t size)
{
	collecting_t& c = *static_cast<collecting_t*>(context);
	if (!c.selection->keeps(type, id, name))
		return 0;
	extracted_t r;
	r.file = *c.file;
	r.type = type;
	r.id = id;
	r.name = name;
	r.bytes.assign((const uint8_t*)data, (const uint8_t*)data + size);
	c.resources->push_back(std::move(r));
	return 0;
}

// Every resource of one file, in its order.
bool collect_file(extract_run_t& run, const std::string& path)
{
	collecting_t c{&run.selection, &path, &run.resources};
	return read_file_resources(path, collect_resource, &c);
}

void warn(const extract_run_t& run, const extracted_t& r, const std::string& why)
{
	if (!run.options.no_warnings)
		report_warning(r.file + ": " + resource_label(r) + ": " + why);
}

std::string as_text(const quor_picture_bytes& bytes)
{
	return std::string((const char*)bytes.data, bytes.size);
}

// The picture as PNG at pixels (vector icons) or its own size; false with
// the reason in why. What was drawn otherwise is warned of once, for the
// first size drawn.
bool picture_png(const extract_run_t& run, const extracted_t& r, int pixels, std::string* png, std::string* why)
{
	quor_picture_bytes bytes{nullptr, 0};
	quor_picture_report report;
	if (quor_picture_png(r.type, r.bytes.data(), r.bytes.size(), pixels, &bytes, &report) != 0) {
		*why = report.error;
		return false;
	}
	*png = as_text(bytes);
	quor_free_picture_bytes(&bytes);
	if (report.warning[0] != '\0' && (pixels == 0 || pixels == *run.options.icon_sizes.begin()))
		warn(run, r, report.warning);
	return true;
}

bool vector_icon_svg(const extracted_t& r, std::string* svg, std::string* why)
{
	quor_picture_bytes bytes{nullptr, 0};
	quor_picture_report report;
	if (quor_vector_icon_svg(r.bytes.data(), r.bytes.size(), 64, &bytes, &report) != 0) {
		*why = report.error;
		return false;
	}
	*svg = as_text(bytes);
	quor_free_picture_bytes(&bytes);
	return true;
}

std::string bytes_of(const extracted_t& r)
{
	return std::string(r.bytes.begin(), r.bytes.end());
}

// Palette icons and bitmaps: one PNG at their own size, shown at twice it.
bool plan_pixels(const extract_run_t& run, extracted_t& r, std::vector<output_t>* outputs, std::string* why)
{
	output_t png{".png"};
	if (!picture_png(run, r, 0, &png.bytes, why))
		return false;
	png.shown = page_picture_t{"", r.width * 2, r.height * 2, true};
	outputs->push_back(png);
	return true;
}

// The page shows a vector icon at 64 and 16 pixels: from the PNG written
// at that size, or drawn for the page alone.
bool plan_vector_icon(const extract_run_t& run, extracted_t& r, std::vector<output_t>* outputs, std::string* why)
{
	output_t svg{".svg"};
	if (!vector_icon_svg(r, &svg.bytes, why))
		return false;
	outputs->push_back(output_t{".ncif", bytes_of(r)});
	outputs->push_back(svg);
	for (int pixels : run.options.icon_sizes) {
		output_t png{"-" + std::to_string(pixels) + ".png"};
		if (!picture_png(run, r, pixels, &png.bytes, why))
			return false;
		if (pixels == 64 || pixels == 16)
			png.shown = page_picture_t{"", pixels, pixels, false};
		outputs->push_back(png);
	}
	for (int pixels : {64, 16}) {
		std::string png;
		if (run.options.icon_sizes.count(pixels) == 0 && picture_png(run, r, pixels, &png, why))
			r.pictures.push_back(page_picture_t{data_url("image/png", png), pixels, pixels, false});
	}
	return true;
}

std::string image_extension(const char* format)
{
	std::string extension = ".";
	for (const char* p = format; *p != '\0'; p++)
		extension += (char)(*p >= 'A' && *p <= 'Z' ? *p - 'A' + 'a' : *p);
	return extension == ".jpeg" ? ".jpg" : extension;
}

// A picture's kind, size and files; false when it cannot be written as
// one (why says so), and it is then data.
void note_picture(extracted_t& r, const quor_picture_info& info)
{
	static const char* const kinds[] = {"data", "icon", "vector icon", "bitmap", "image"};
	r.kind = kinds[info.kind];
	r.width = info.width;
	r.height = info.height;
	r.description = describe_picture(info);
}

bool plan_picture(const extract_run_t& run, extracted_t& r, const quor_picture_info& info,
	std::vector<output_t>* outputs, std::string* why)
{
	note_picture(r, info);
	switch (info.kind) {
		case QUOR_PICTURE_ICON: return plan_pixels(run, r, outputs, why);
		case QUOR_PICTURE_BITMAP:
			if (!info.drawable)
				return *why = info.why, false;
			return plan_pixels(run, r, outputs, why);
		case QUOR_PICTURE_VECTOR_ICON: return plan_vector_icon(run, r, outputs, why);
	}
	output_t image{image_extension(info.format), bytes_of(r)};
	image.shown = page_picture_t{"", info.width, info.height, false};
	outputs->push_back(image);
	return true;
}

// What -d writes as a string literal: one NUL, at the end, after text
// that a string holds as it is.
bool is_string(const extracted_t& r)
{
	const std::vector<uint8_t>& b = r.bytes;
	if (b.empty() || b.back() != 0 || memchr(b.data(), 0, b.size() - 1) != nullptr)
		return false;
	if (r.type == 0x43535452 || r.type == 0x4D494D53)  // 'CSTR', 'MIMS'
		return true;
	for (size_t i = 0; i + 1 < b.size(); i++)
		if (b[i] < 0x20 || b[i] > 0x7E)
			return false;
	return true;
}

void plan_other(extracted_t& r, std::vector<output_t>* outputs)
{
	if (r.kind == "message") {
		outputs->push_back(output_t{".script", r.text});
	} else if (is_string(r)) {
		r.kind = "text";
		r.text = std::string(r.bytes.begin(), r.bytes.end() - 1);
		outputs->push_back(output_t{".txt", r.text});
	} else {
		r.kind = "data";
		outputs->push_back(output_t{".bin", bytes_of(r)});
	}
}

// --raw: the bytes alone, under the extension of what they are; the page
// still shows pictures, drawn for it.
void plan_raw(const extract_run_t& run, extracted_t& r, const quor_picture_info& info, int kind,
	std::vector<output_t>* outputs)
{
	std::string extension = ".bin", why, png;
	if (kind == QUOR_PICTURE_VECTOR_ICON)
		extension = ".ncif";
	else if (kind == QUOR_PICTURE_IMAGE)
		extension = image_extension(info.format);
	outputs->push_back(output_t{extension, bytes_of(r)});
	if (kind == QUOR_PICTURE_IMAGE)
		outputs->back().shown = page_picture_t{"", info.width, info.height, false};
	else if (kind == QUOR_PICTURE_VECTOR_ICON)
		for (int pixels : {64, 16})
			if (picture_png(run, r, pixels, &png, &why))
				r.pictures.push_back(page_picture_t{data_url("image/png", png), pixels, pixels, false});
	if ((kind == QUOR_PICTURE_ICON || (kind == QUOR_PICTURE_BITMAP && info.drawable))
		&& picture_png(run, r, 0, &png, &why))
		r.pictures.push_back(page_picture_t{data_url("image/png", png), info.width * 2, info.height * 2, true});
}

// Decides what the resource is and which files it gets.
std::vector<output_t> plan_resource(const extract_run_t& run, extracted_t& r)
{
	std::vector<output_t> outputs;
	quor_picture_info info;
	int kind = quor_identify_picture(r.type, r.bytes.data(), r.bytes.size(), &info);
	if (run.options.raw) {
		if (kind != QUOR_PICTURE_NONE)
			note_picture(r, info);
		else
			plan_other(r, &outputs), outputs.clear();
		plan_raw(run, r, info, kind, &outputs);
		return outputs;
	}
	std::string why;
	if (kind != QUOR_PICTURE_NONE && plan_picture(run, r, info, &outputs, &why))
		return outputs;
	if (kind != QUOR_PICTURE_NONE || info.refused) {
		warn(run, r, (kind != QUOR_PICTURE_NONE ? why : info.why) + "; written as data");
		outputs.clear();
		r.pictures.clear();
		r.kind = "data";
		r.description.clear();
	}
	plan_other(r, &outputs);
	return outputs;
}

// The input's name without its folder and extension.
std::string input_stem(const std::string& file)
{
	size_t slash = file.find_last_of('/');
	std::string stem = slash == std::string::npos ? file : file.substr(slash + 1);
	size_t dot = stem.find_last_of('.');
	return dot == std::string::npos || dot == 0 ? stem : stem.substr(0, dot);
}

// TYPE_ID_NAME, made safe for a file name; with several inputs, the
// input's own name first.
std::string base_name(const extract_run_t& run, const extracted_t& r)
{
	std::string base;
	if (run.options.inputs.size() > 1)
		base = safe_file_text(input_stem(r.file), 40) + "_";
	std::string type = format_type_code(r.type);
	if (type[0] == '\'')
		type = type.substr(1, 4);
	base += safe_file_text(type, 10) + "_" + std::to_string(r.id);
	if (!r.name.empty())
		base += "_" + safe_file_text(r.name, 60);
	return base;
}

bool write_outputs(extract_run_t& run, extracted_t& r, const std::vector<output_t>& outputs)
{
	std::string base = base_name(run, r);
	for (const output_t& output : outputs) {
		std::string name = run.folder.unique_name(base, output.suffix);
		std::string error;
		if (!run.folder.write(name, output.bytes, error)) {
			report_file_error(run.folder.path() + "/" + name, error);
			return false;
		}
		r.files.push_back(name);
		if (output.shown.width > 0) {
			page_picture_t shown = output.shown;
			shown.source = name;
			r.pictures.push_back(shown);
		}
	}
	// The largest first: a vector icon at 64 pixels, then at 16.
	std::stable_sort(r.pictures.begin(), r.pictures.end(),
		[](const page_picture_t& a, const page_picture_t& b) { return a.width > b.width; });
	return true;
}

// The scripts of one file's messages, as -d writes them; a message that is
// a bitmap is a picture instead. Messages that cannot be decompiled are
// data, with a warning.
void find_messages(extract_run_t& run, const std::string& file, size_t first)
{
	std::vector<std::pair<uint32_t, int32_t>> wanted;
	std::vector<extracted_t*> messages;
	for (size_t i = first; i < run.resources.size(); i++) {
		extracted_t& r = run.resources[i];
		quor_picture_info info;
		if (quor_message_layout(r.bytes.data(), r.bytes.size()) == nullptr
			|| quor_identify_picture(r.type, r.bytes.data(), r.bytes.size(), &info) != QUOR_PICTURE_NONE)
			continue;
		wanted.emplace_back(r.type, r.id);
		messages.push_back(&r);
	}
	std::vector<std::string> scripts;
	std::string why;
	if (!decompile_messages(file, wanted, &scripts, &why)) {
		if (!run.options.no_warnings)
			report_warning(file + ": its messages are written as data: " + why);
		return;
	}
	for (size_t i = 0; i < messages.size(); i++) {
		messages[i]->kind = "message";
		messages[i]->text = scripts[i];
	}
}

bool extract_file(extract_run_t& run, const std::string& file)
{
	size_t first = run.resources.size();
	if (!collect_file(run, file))
		return false;
	find_messages(run, file, first);
	for (size_t i = first; i < run.resources.size(); i++) {
		std::vector<output_t> outputs = plan_resource(run, run.resources[i]);
		if (!write_outputs(run, run.resources[i], outputs))
			return false;
	}
	return true;
}

bool write_index(extract_run_t& run)
{
	std::string error;
	if (run.folder.write("index.json", extraction_index(run.resources), error)
		&& run.folder.write("index.html", extraction_page(run.options.inputs, run.resources), error))
		return true;
	report_file_error(run.folder.path(), error);
	return false;
}

}  // namespace

int run_extract(const options_t& options, char**)
{
	extract_run_t run(options);
	std::string error;
	if (!run.folder.open(options.extract_dir, error)) {
		report_file_error(options.extract_dir, error);
		return EXIT_FAILED;
	}
	run.folder.reserve("index.json");
	run.folder.reserve("index.html");
	int status = EXIT_OK;
	for (const std::string& file : options.inputs)
		if (!extract_file(run, file))
			status = EXIT_FAILED;
	if (!write_index(run))
		status = EXIT_FAILED;
	warn_unmatched(options, run.selection);
	return status;
}

}  // namespace quor
