// The fixture icons go out as SVG with quor -x and come back in with
// import: each icon compiled from an extracted SVG draws as rsvg-convert
// draws that SVG.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>

#include "drawing.h"
#include "run_command.h"
#include "support/support.h"

using namespace pictures_test;
using namespace svg_test;

namespace {

// Runs the command line tool over a whole trip: icons to a resource file, that file to a folder of
// SVG files, and those into a second resource file whose icons are drawn and compared. svg_files
// lists what the extraction wrote and collect gathers the icons read at the end. The sorted order
// of the SVG names sets the new resource numbers, and the comparison pairs icons and files by that
// same order.
std::vector<std::string> svg_files(const std::string& folder)
{
	std::vector<std::string> names;
	if (DIR* dir = opendir(folder.c_str())) {
		while (dirent* entry = readdir(dir)) {
			std::string name = entry->d_name;
			if (name.size() > 4 && name.compare(name.size() - 4, 4, ".svg") == 0)
				names.push_back(name);
		}
		closedir(dir);
	}
	std::sort(names.begin(), names.end());
	return names;
}

int collect(void* context, uint32_t, int32_t, const char*, const void* data, size_t size)
{
	// The data goes in with its size, since icon bytes may contain zeros that would end a plain C
	// string.
	static_cast<std::vector<std::string>*>(context)->emplace_back(static_cast<const char*>(data), size);
	return 0;
}

TEST(SvgExtraction, FixtureIconsComeBackFromTheSvgThatExtractionWrites)
{
	quor_test::TempDir dir;
	std::string script;
	for (int n = 1; n <= 8; n++) {
		std::string name = "icon0" + std::to_string(n) + ".ncif";
		write_file(dir.file(name), read_data("icons/" + name));
		script += "resource(" + std::to_string(n) + ", \"icon" + std::to_string(n) + "\") vector_icon import \""
			+ name + "\";\n";
	}
	write_file(dir.file("icons.script"), script);
	ASSERT_EQ(quor_test::run_quor(dir.path(), {"-o", "icons.rsrc", "icons.script"}).status, 0);
	quor_test::command_result_t extracted = quor_test::run_quor(dir.path(), {"-x", "out", "icons.rsrc"});
	ASSERT_EQ(extracted.status, 0) << extracted.err;
	std::vector<std::string> svgs = svg_files(dir.file("out"));
	// Stops here when a file is lacking, because the loops below take one resource per SVG file.
	ASSERT_EQ(svgs.size(), 8u);
	std::string back;
	// Numbers follow the sorted names, not the first script's numbers: svgs[0] becomes resource 1,
	// whichever icon it came from.
	for (size_t i = 0; i < svgs.size(); i++)
		back += "resource(" + std::to_string(i + 1) + ") vector_icon import \"out/" + svgs[i] + "\";\n";
	write_file(dir.file("back.script"), back);
	quor_test::command_result_t compiled = quor_test::run_quor(dir.path(), {"-o", "back.rsrc", "back.script"});
	ASSERT_EQ(compiled.status, 0) << compiled.err;
	std::vector<std::string> icons;
	ASSERT_EQ(quor_read_resources(dir.file("back.rsrc").c_str(), collect, &icons), 0);
	ASSERT_EQ(icons.size(), 8u);
	for (size_t i = 0; i < icons.size(); i++) {
		SCOPED_TRACE(svgs[i]);
		// The first bytes show that the import converted the SVG instead of storing its text as it
		// was.
		EXPECT_EQ(icons[i].compare(0, 4, "ncif"), 0);
		EXPECT_LE(mean_difference(draw_icon(icons[i]), draw_svg(read_file(dir.file("out/" + svgs[i])))),
			drawing_tolerance);
	}
}

}  // namespace
