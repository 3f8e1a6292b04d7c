// The bash completion: each case sources the file and calls its function
// as bash would for the words typed, in a folder with a few files.
#include <sys/stat.h>

#include <cstdio>
#include <sstream>

#include "host/command_fixture.h"
#include "quor.h"

namespace quor_test {
namespace {

class CompletionTest : public CommandTest {
protected:
	// What bash would offer for the words, the last one being completed,
	// one per line, sorted.
	std::string offered(const std::vector<std::string>& words)
	{
		std::string command = "cd '" + dir.path() + "' && bash --norc --noprofile -c '"
			"source \"$0\"; COMP_WORDS=(\"${@}\"); COMP_CWORD=$(($# - 1)); _quor;"
			" printf \"%s\\n\" \"${COMPREPLY[@]}\" | sort' '" QUOR_COMPLETION "' '"
			QUOR_COMMAND "'";
		for (const std::string& word : words)
			command += " '" + word + "'";
		std::string text = run_shell(command).out;
		return text == "\n" ? "" : text;
	}
};

struct completion_case_t {
	std::vector<std::string> words;  // after the command's own
	const char* offered;
};

TEST_F(CompletionTest, OptionsTypeNamesAndFiles)
{
	write("app.script", "");
	write("app.rsrc", "");
	write("other.txt", "");
	::mkdir(dir.file("include").c_str(), 0755);
	const completion_case_t cases[] = {
		{{"--ver"}, "--verbose\n--version\n"},
		{{"--del"}, "--delete\n"},
		{{"--js"}, "--json\n"},
		{{"-Wer"}, "-Werror\n"},
		{{"--only", "lar"}, "large_icon\n"},
		{{"-l", "--skip", "app_"}, "app_flags\napp_signature\napp_version\n"},
		{{"--only", "ICON,mi"}, "ICON,mini_icon\n"},
		{{"--delete", "CSTR:1,vec"}, "CSTR:1,vector_icon\n"},
		{{"--only", "=", "rgb"}, "rgb_color\n"},
		{{"--color", "=", "a"}, "always\nauto\n"},
		{{"--color", "n"}, "never\n"},
		{{"-I", "inc"}, "include\n"},
		{{"-I", "app"}, ""},
		{{"-x", "inc"}, "include\n"},
		{{"app."}, "app.rsrc\napp.script\n"},
		{{"-l", "o"}, "other.txt\n"},
		{{"-D", "app"}, ""},
	};
	for (const completion_case_t& row : cases) {
		std::vector<std::string> words = {QUOR_COMMAND};
		words.insert(words.end(), row.words.begin(), row.words.end());
		EXPECT_EQ(offered(words), row.offered) << ::testing::PrintToString(row.words);
	}
}

TEST_F(CompletionTest, EveryTypeNameOfferedIsABuiltInType)
{
	std::istringstream names(offered({QUOR_COMMAND, "--only", ""}));
	std::string name;
	int count = 0;
	while (std::getline(names, name)) {
		EXPECT_NE(quor_type_code(name.c_str()), 0u) << name;
		count++;
	}
	EXPECT_EQ(count, 29);
}

}  // namespace
}  // namespace quor_test
