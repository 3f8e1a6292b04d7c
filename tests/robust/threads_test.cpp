// Several threads calling into the library at once: each call waits for
// the one running, so none sees the scanner, the parser or the output of
// another half-way.
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/status.h"
#include "support/support.h"

using namespace quor_test;

namespace {

TEST(Threads, CallsFromSeveralThreadsTakeTurns)
{
	TempDir dir;
	std::string script = dir.file("a.script");
	std::string text;
	for (int i = 0; i < 200; i++)
		text += "resource(" + std::to_string(i) + ") message { \"f\" = \"" + std::string(50, 'x') + "\" };\n";
	write_file(script, text);
	write_file(dir.file("b.rsrc"), "");
	ASSERT_EQ(compile_files({script}, dir.file("b.rsrc")).status, B_OK);
	std::string expected = list_file(dir.file("b.rsrc"));
	ASSERT_EQ(quor_add_input_file(script.c_str()), B_OK);

	std::atomic<int> failures{0};
	std::vector<std::thread> threads;
	for (int t = 0; t < 4; t++) {
		threads.emplace_back([&, t] {
			std::string out = dir.file("out" + std::to_string(t) + ".rsrc");
			for (int run = 0; run < 30; run++)
				if (quor_compile(out.c_str()) != B_OK)
					failures++;
		});
	}
	for (std::thread& thread : threads)
		thread.join();
	quor_free_input_files();
	EXPECT_EQ(failures.load(), 0);
	for (int t = 0; t < 4; t++)
		EXPECT_EQ(list_file(dir.file("out" + std::to_string(t) + ".rsrc")), expected) << t;
}

}  // namespace
