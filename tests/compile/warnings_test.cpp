// The warning channel: the handler and its context, turning it off, and
// warnings that leave the output and the status as they are.
#include <gtest/gtest.h>

#include "support/support.h"

using namespace quor_test;

namespace {

const std::string lossy = "resource(1) (uint8)300;\n";

struct seen_t {
	int count = 0;
	std::string last;
};

void count_warning(void* context, const char* file, int32_t line, int32_t column, const char* message)
{
	seen_t* seen = static_cast<seen_t*>(context);
	seen->count++;
	seen->last = std::string(file) + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
		message;
}

TEST(Warnings, GoToTheHandlerWithItsContext)
{
	seen_t seen;
	quor_set_warning_handler(count_warning, &seen);
	CompileResult result = compile_text(lossy);
	quor_set_warning_handler(nullptr, nullptr);
	EXPECT_EQ(result.status, 0);
	EXPECT_EQ(seen.count, 1);
	EXPECT_EQ(seen.last, "test.script:1:20: 300 does not fit in uint8 and becomes 44");
}

TEST(Warnings, ANullHandlerTurnsThemOff)
{
	seen_t seen;
	quor_set_warning_handler(count_warning, &seen);
	quor_set_warning_handler(nullptr, &seen);
	EXPECT_EQ(compile_text(lossy).status, 0);
	EXPECT_EQ(seen.count, 0);
}

TEST(Warnings, ChangeNeitherTheBytesNorTheStatus)
{
	const std::string script = lossy + "resource large_icon { $\"00\" };\nresource(2) 1e300;\n";
	CompileResult quiet = compile_text(script);
	CompileResult warned;
	{
		WarningLog log;
		warned = compile_text(script);
		EXPECT_NE(log.text(), "");
	}
	EXPECT_EQ(quiet.status, 0);
	EXPECT_EQ(warned.status, quiet.status);
	EXPECT_EQ(warned.listing, quiet.listing);

	// A failed run keeps its error whatever was warned before it.
	WarningLog log;
	CompileResult failed = compile_text(lossy + "resource(1) (uint8)2;\n");
	EXPECT_EQ(failed.error, "QUOR_COMPILE_ERR test.script:2: duplicate resource");
	EXPECT_EQ(log.text(), "test.script:1:20: 300 does not fit in uint8 and becomes 44\n");
}

}  // namespace
