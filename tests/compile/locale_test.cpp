// The same bytes and the same script whatever the host's numeric locale:
// a locale whose decimal point is a comma is built for the test with
// localedef (a charmap and a numeric category of its own, so nothing of
// the system's locale data is needed), set the way hosts set it, and
// every result compared with the one of the "C" locale.
#include <locale.h>
#include <stdlib.h>

#include <clocale>
#include <cstdio>
#include <memory>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "support/support.h"

using namespace quor_test;

namespace {

const std::string script =
	"resource(1) 1.5;\nresource(2) (double)2.25e1;\nresource(3) 0.1;\nresource(4) -.5e-3;\n";

// Builds the locale "comma" in a folder of its own.
class CommaLocale : public testing::Test {
protected:
	static void SetUpTestSuite()
	{
		folder = new TempDir;
		std::string charmap = "<code_set_name> QUOR_ASCII\n<escape_char> /\n<mb_cur_max> 1\n"
			"<mb_cur_min> 1\nCHARMAP\n";
		for (int c = 0; c < 128; c++) {
			char line[32];
			snprintf(line, sizeof line, "<U%04X> /x%02x\n", c, c);
			charmap += line;
		}
		write_file(folder->file("ascii.cm"), charmap + "END CHARMAP\n");
		write_file(folder->file("comma.def"),
			"LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\ngrouping 3\nEND LC_NUMERIC\n");
		// -c: the categories left out are the "C" locale's, with a warning.
		std::string command = "localedef -c -f '" + folder->file("ascii.cm") + "' -i '" +
			folder->file("comma.def") + "' '" + folder->file("comma") + "' >/dev/null 2>&1";
		if (system(command.c_str()) == -1)
			return;
		comma = with_locale_path([] { return newlocale(LC_NUMERIC_MASK, "comma", (locale_t)0); });
	}

	// Runs fn with the locales looked for in the test's folder. Only
	// then: with LOCPATH set, glibc keeps a copy of the path on every
	// newlocale for good, which the leak checker is told of.
	template <typename Fn>
	static auto with_locale_path(Fn fn) -> decltype(fn())
	{
#if defined(__SANITIZE_ADDRESS__)
		__lsan_disable();
#endif
		setenv("LOCPATH", folder->path().c_str(), 1);
		auto result = fn();
		unsetenv("LOCPATH");
#if defined(__SANITIZE_ADDRESS__)
		__lsan_enable();
#endif
		return result;
	}

	static void TearDownTestSuite()
	{
		if (comma != (locale_t)0)
			freelocale(comma);
		comma = (locale_t)0;
		delete folder;
		folder = nullptr;
	}

	void SetUp() override
	{
		ASSERT_NE(comma, (locale_t)0) << "localedef could not build a comma locale";
		char text[8];
		locale_t previous = uselocale(comma);
		snprintf(text, sizeof text, "%.1f", 1.5);
		uselocale(previous);
		ASSERT_STREQ(text, "1,5");
	}

	static TempDir* folder;
	static locale_t comma;
};

TempDir* CommaLocale::folder = nullptr;
locale_t CommaLocale::comma = (locale_t)0;

// What a run gives, as text: the listing and the decompiled script.
struct run_t {
	std::string listing;
	std::string decompiled;
	std::string warnings;
};

run_t compile_and_decompile()
{
	run_t run;
	TempDir dir;
	WarningLog log;
	CompileResult compiled = compile_text(script + "resource(5) 1e39;\n");
	EXPECT_EQ(compiled.status, 0) << compiled.error;
	run.listing = compiled.listing;
	write_file(dir.file("in.script"), script);
	EXPECT_EQ(compile_files({dir.file("in.script")}, dir.file("in.rsrc")).status, 0);
	EXPECT_EQ(decompile_files({dir.file("in.rsrc")}, dir.file("out.script")), 0);
	run.decompiled = read_file(dir.file("out.script"));
	run.warnings = log.text();
	return run;
}

TEST_F(CommaLocale, ThreadLocaleChangesNothing)
{
	run_t plain = compile_and_decompile();
	ASSERT_NE(plain.decompiled.find("1.5"), std::string::npos) << plain.decompiled;
	locale_t previous = uselocale(comma);
	run_t under_comma = compile_and_decompile();
	bool still_comma = std::string(localeconv()->decimal_point) == ",";
	uselocale(previous);
	EXPECT_EQ(under_comma.listing, plain.listing);
	EXPECT_EQ(under_comma.decompiled, plain.decompiled);
	EXPECT_EQ(under_comma.warnings, plain.warnings);
	EXPECT_TRUE(still_comma) << "the host's locale was not given back";
}

TEST_F(CommaLocale, ProcessLocaleChangesNothing)
{
	run_t plain = compile_and_decompile();
	ASSERT_NE(with_locale_path([] { return setlocale(LC_NUMERIC, "comma"); }), nullptr);
	run_t under_comma = compile_and_decompile();
	bool still_comma = std::string(localeconv()->decimal_point) == ",";
	setlocale(LC_NUMERIC, "C");
	EXPECT_EQ(under_comma.listing, plain.listing);
	EXPECT_EQ(under_comma.decompiled, plain.decompiled);
	EXPECT_TRUE(still_comma) << "the host's locale was not given back";
}

void format_real(void* context, const char*, int32_t, int32_t, const char*)
{
	char text[8];
	snprintf(text, sizeof text, "%.1f", 1.5);
	*static_cast<std::string*>(context) = text;
}

TEST_F(CommaLocale, TheWarningHandlerRunsInTheHostsLocale)
{
	std::string formatted;
	quor_set_warning_handler(format_real, &formatted);
	locale_t previous = uselocale(comma);
	CompileResult result = compile_text("resource(1) (uint8)300;\n");
	uselocale(previous);
	quor_set_warning_handler(nullptr, nullptr);
	EXPECT_EQ(result.status, 0);
	EXPECT_EQ(formatted, "1,5");
}

}  // namespace
