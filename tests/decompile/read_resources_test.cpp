// The public walk over a file's resources: what the callback sees, how it
// stops the walk, and the error state a file that cannot be read leaves,
// which is the decompiler's for the same file.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/status.h"
#include "support/support.h"

using namespace quor_test;

namespace {

struct seen_t {
	std::vector<std::string> lines;
	size_t stop_after = (size_t)-1;
};

int record(void* context, uint32_t type, int32_t id, const char* name, const void* data,
	size_t size)
{
	seen_t* seen = (seen_t*)context;
	char code[5] = {(char)(type >> 24), (char)(type >> 16), (char)(type >> 8), (char)type, 0};
	seen->lines.push_back(std::string(code) + " " + std::to_string(id) + " \"" + name + "\" "
		+ std::string((const char*)data, size));
	return seen->lines.size() >= seen->stop_after ? 1 : 0;
}

TEST(ReadResourcesCall, WalksInIndexOrderAndStopsWhenAsked)
{
	TempDir dir;
	std::string script = dir.file("app.script"), file = dir.file("app.rsrc");
	write_file(script,
		"resource(5, \"five\") \"abc\";\n"
		"resource(1) $\"4142\";\n"
		"resource(2, \"two\") \"\";\n");
	ASSERT_EQ(compile_files({script}, file).status, B_OK);
	seen_t all;
	EXPECT_EQ(quor_read_resources(file.c_str(), record, &all), B_OK);
	EXPECT_EQ(all.lines, (std::vector<std::string>{std::string("CSTR 5 \"five\" abc", 17) + '\0',
		"RAWT 1 \"\" AB", std::string("CSTR 2 \"two\" ") + '\0'}));
	seen_t first;
	first.stop_after = 1;
	EXPECT_EQ(quor_read_resources(file.c_str(), record, &first), B_OK);
	EXPECT_EQ(first.lines, std::vector<std::string>{all.lines[0]});
	EXPECT_EQ(quor_err, B_OK);
}

int walk_again(void* context, uint32_t, int32_t, const char*, const void*, size_t)
{
	seen_t inner;
	*(status_t*)context = quor_read_resources("app.rsrc", record, &inner);
	return 1;
}

// The callback may call the library, even the walk itself: the lock the
// entry points share is not held during the walk. Run in a child that an
// alarm ends, so that a deadlock fails instead of hanging.
TEST(ReadResourcesCall, CallbackMayCallTheLibrary)
{
	TempDir dir;
	std::string script = dir.file("app.script");
	write_file(script, "resource(1) 1;\n");
	ASSERT_EQ(compile_files({script}, dir.file("app.rsrc")).status, B_OK);
	pid_t pid = fork();
	if (pid == 0) {
		alarm(10);
		if (chdir(dir.path().c_str()) != 0)
			_exit(2);
		status_t inner = -1;
		status_t outer = quor_read_resources("app.rsrc", walk_again, &inner);
		_exit(outer == B_OK && inner == B_OK ? 0 : 1);
	}
	int status = 0;
	ASSERT_EQ(waitpid(pid, &status, 0), pid);
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Each failure leaves the same error state as decompiling that file.
TEST(ReadResourcesCall, FailuresAsTheDecompilerGivesThem)
{
	TempDir dir;
	write_file(dir.file("text.rsrc"), "not resources\n");
	for (const std::string& name : {"missing.rsrc", "text.rsrc", ""}) {
		std::string path = dir.file(name);
		SCOPED_TRACE(path);
		seen_t seen;
		status_t status = quor_read_resources(path.c_str(), record, &seen);
		std::string reading = error_line();
		EXPECT_NE(status, B_OK);
		EXPECT_TRUE(seen.lines.empty());
		EXPECT_EQ(decompile_files({path}, dir.file("out.script")), status);
		EXPECT_EQ(error_line(), reading);
	}
	EXPECT_EQ(quor_read_resources(dir.file("missing.rsrc").c_str(), record, nullptr),
		QUOR_FILE_NOT_FOUND);
	EXPECT_EQ(quor_read_resources(dir.file("text.rsrc").c_str(), record, nullptr),
		QUOR_NO_RESOURCES);
	EXPECT_EQ(std::string(quor_err_file), dir.file("text.rsrc"));
	EXPECT_EQ(quor_read_resources(nullptr, record, nullptr), B_BAD_VALUE);
	EXPECT_EQ(quor_read_resources(dir.file("text.rsrc").c_str(), nullptr, nullptr), B_BAD_VALUE);
}

// A value is a message only when it unflattens whole; the layout comes
// from its first bytes.
TEST(MessageLayoutCall, NamesTheLayoutOfWhatUnflattens)
{
	const std::string empty("1BOF\x01\x00\x00\x12\x12\x00\x00\x00\x00\x00\x00\x00\x01\x00", 18);
	EXPECT_STREQ(quor_message_layout(empty.data(), empty.size()), "1BOF");
	EXPECT_EQ(quor_message_layout(empty.data(), empty.size() - 1), nullptr);
	std::string later = "HMF1" + std::string(4, '\0') + std::string("\x01\x00\x00\x00", 4)
		+ std::string(24, '\xFF') + std::string(12, '\0');
	EXPECT_STREQ(quor_message_layout(later.data(), later.size()), "HMF1");
	later[8] = 2;
	EXPECT_EQ(quor_message_layout(later.data(), later.size()), nullptr);
	EXPECT_EQ(quor_message_layout("2BOF", 4), nullptr);
	EXPECT_EQ(quor_message_layout(nullptr, 0), nullptr);
}

}  // namespace
