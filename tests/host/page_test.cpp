// The page quor -x writes, opened from its file in headless Chromium:
// every picture decodes, nothing is logged as an error, and a screenshot
// shows a known icon's colours where the page puts it.
#include <unistd.h>

#include <cstdio>
#include <regex>

#include <gtest/gtest.h>

#include "host/command_fixture.h"
#include "images/images.h"

using namespace quor_test;

namespace {

const std::string platform_file = std::string(QUOR_TEST_DIR) + "/data/platform/MediaPlayer.rsrc";

// A copy of the page that reports, in its title, how many pictures failed
// to decode, the errors seen, and where the first picture stands.
const char* const probe_script =
	"<script>\n"
	"var errors = 0;\n"
	"window.addEventListener('error', function () { errors++; }, true);\n"
	"window.addEventListener('load', function () {\n"
	"  var bad = 0, images = document.images;\n"
	"  for (var i = 0; i < images.length; i++)\n"
	"    if (!images[i].complete || images[i].naturalWidth === 0) bad++;\n"
	"  var first = images[0].getBoundingClientRect();\n"
	"  document.title = 'probe ' + images.length + ' ' + bad + ' ' + errors + ' '\n"
	"    + Math.round(first.left) + ' ' + Math.round(first.top);\n"
	"});\n"
	"</script>\n";

class PageTest : public CommandTest {
protected:
	// Runs headless Chromium on a file of the folder with the given
	// arguments; standard error goes to a file, whose text is in *log.
	std::string chromium(const std::string& arguments, const std::string& file, std::string* log)
	{
		std::string profile = dir.file("profile-" + std::to_string(++runs_));
		std::string command = "chromium --headless --disable-gpu --no-first-run --disable-background-networking"
			" --disable-component-update --disable-sync --user-data-dir=" + profile
			+ (geteuid() == 0 ? " --no-sandbox" : "")
			+ " --enable-logging=stderr --v=0 --hide-scrollbars --force-device-scale-factor=1"
			" --window-size=800,600 " + arguments + " file://" + dir.file(file) + " 2>" + dir.file("chromium.log");
		std::string out;
		if (FILE* pipe = popen(command.c_str(), "r")) {
			char buffer[4096];
			for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
				out.append(buffer, n);
			EXPECT_EQ(pclose(pipe), 0) << command;
		}
		*log = read(dir.file("chromium.log"));
		return out;
	}

	int runs_ = 0;
};

// The large icon's bytes, the first resource of the file.
std::string first_icon()
{
	std::string icon;
	auto keep = [](void* context, uint32_t type, int32_t, const char*, const void* data, size_t size) {
		if (type == 0x49434F4E)
			static_cast<std::string*>(context)->assign((const char*)data, size);
		return type == 0x49434F4E ? 1 : 0;
	};
	quor_read_resources(platform_file.c_str(), keep, &icon);
	return icon;
}

TEST_F(PageTest, ShowsEveryPictureInABrowser)
{
	SKIP_WITHOUT_PICTURES();
	ASSERT_EQ(system("command -v chromium >/dev/null"), 0) << "headless Chromium is needed: scripts/setup tests";
	write("icons.ncif", read_file(std::string(QUOR_TEST_DIR) + "/data/icons/icon02.ncif"));
	write("more.script", "resource vector_icon import \"icons.ncif\";\nresource(2) \"text\";\n");
	ASSERT_EQ(run({"-o", "more.rsrc", "more.script"}).status, 0);
	ASSERT_EQ(run({"-x", "out", platform_file, "more.rsrc",
		std::string(QUOR_TEST_DIR) + "/data/bitmaps/toolbar.rsrc"}).status, 0);
	std::string page = read("out/index.html");
	EXPECT_EQ(page.find("<script"), std::string::npos);
	EXPECT_EQ(page.find("http:"), std::string::npos);
	EXPECT_EQ(page.find("https:"), std::string::npos);

	std::string probe = page;
	probe.insert(probe.find("<head>\n") + 7, probe_script);
	write("out/probe.html", probe);
	std::string log;
	std::string dom = chromium("--dump-dom", "out/probe.html", &log);
	std::smatch found;
	ASSERT_TRUE(std::regex_search(dom, found, std::regex("<title>probe (\\d+) (\\d+) (\\d+) (\\d+) (\\d+)</title>")))
		<< dom.substr(0, 400) << log;
	// Six palette icons, a vector icon at two sizes, 24 bitmaps.
	EXPECT_EQ(std::stoi(found[1]), 6 + 2 + 24);
	EXPECT_EQ(std::stoi(found[2]), 0) << "pictures that did not decode";
	EXPECT_EQ(std::stoi(found[3]), 0) << "errors on the page";
	EXPECT_EQ(log.find("CONSOLE"), std::string::npos) << log;
	int left = std::stoi(found[4]), top = std::stoi(found[5]);

	chromium("--screenshot=" + dir.file("shot.png"), "out/index.html", &log);
	std::string shot = read("shot.png");
	quor::images::decoded_png screen;
	std::string why;
	ASSERT_TRUE(quor::images::decode_png((const uint8_t*)shot.data(), shot.size(), 800 * 600, &screen, &why)) << why;
	ASSERT_EQ(screen.width, 800);
	std::string icon = first_icon();
	ASSERT_EQ(icon.size(), 1024u);
	int wrong = 0;
	for (int y = 0; y < 32; y++) {
		for (int x = 0; x < 32; x++) {
			uint8_t expected[4];
			quor::images::palette_rgba((uint8_t)icon[y * 32 + x], expected);
			if (expected[3] == 0)
				expected[0] = expected[1] = expected[2] = 255;  // the page's white
			const uint8_t* seen = &screen.rgba[((top + 2 * y + 1) * screen.width + left + 2 * x + 1) * 4];
			for (int c = 0; c < 3; c++)
				if (abs(seen[c] - expected[c]) > 3)
					wrong++;
		}
	}
	EXPECT_EQ(wrong, 0) << "channels of the icon's pixels not where the page shows it";
}

}  // namespace
