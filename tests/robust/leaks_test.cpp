// Failure paths free what they took: thousands of compiles and decompiles
// in one process, most of them failing in a different place each, leave
// no tracked block behind, and neither the heap nor the set of open
// descriptors grows once the first rounds have warmed the process up.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include "base/memory.h"
#include "probe.h"
#include "support/support.h"

using namespace quor_test;

namespace {

const char defs_h[] =
	"enum { R_one = 1, R_two };\n"
	"type #'PNT2' point2 { int32 x, int32 y = 5 };\n";

// R_one and R_two come to 1 and 2, so the ids run from 1 to 6 without a clash. point2 { 1 } gives
// only x and leaves y at its default of 5.
const char good_script[] =
	"#include \"defs.h\"\n"
	"resource(R_one, \"text\") \"a string\";\n"
	"resource(R_two) point2 { 1 };\n"
	"resource(3) message('abcd') { \"n\" = 1, \"s\" = \"x\", \"m\" = message { \"i\" = 2.5 } };\n"
	"resource(4) archive(\"app\") BThing { \"v\" = (int8) 3 };\n"
	"resource(5) array { import \"data.bin\", $\"0102\", (int16) 7 };\n"
	"resource(6) #'TEXT' import \"data.bin\";\n";

// what is a bare pointer, so it must outlive the job; the callers pass string literals.
struct job_t {
	const char* what;
	status_t expected;
	std::function<status_t()> run;
};

class Leaks : public testing::Test {
protected:
	// Must stay the first member: out and script_out are initialised from it, in order of
	// declaration.
	TempDir dir;
	std::string out = dir.file("out.rsrc");
	std::string good, script_out = dir.file("out.script");
	std::vector<job_t> jobs;

	std::string script(const std::string& name, const std::string& text)
	{
		write_file(dir.file(name), text);
		return dir.file(name);
	}

	void add_compile(const char* what, status_t expected, std::vector<std::string> inputs,
		std::string output, uint32_t flags = 0)
	{
		std::string include = dir.path();
		// Captured by copy, because the job runs long after these parameters are gone.
		jobs.push_back({what, expected, [=] {
			return compile_files(inputs, output, {include}, flags).status;
		}});
	}

	void add_decompile(const char* what, status_t expected, std::string input, std::string output)
	{
		jobs.push_back({what, expected, [=] {
			// QUOR_SAVE_NAMES also writes a header, named as the output plus ".h"; the header jobs
			// fail on that second file.
			return decompile_files({input}, output, QUOR_SAVE_NAMES);
		}});
	}

	void SetUp() override
	{
		script("defs.h", defs_h);
		// The length is given because the data starts with a NUL, which would otherwise end the
		// string at once.
		script("data.bin", std::string("\0\1\2abc", 6));
		script("a.h", "resource(20) 20;\n#include \"b.h\"\n");
		script("b.h", "#include \"c.h\"\nresource(21) 21;\n");
		// The stray brace is met while a.h, b.h and c.h are all open, after resources 20 and 22
		// have been parsed; 21 is never reached.
		script("c.h", "resource(22) message { \"x\" = 1 };\nresource(23) }\n");
		script("open.h", "resource(24) \"no end\n");
		script("plain", "x");
		mkdir(dir.file("folder").c_str(), 0700);
		good = script("good.script", good_script);
		write_file(dir.file("garbage.rsrc"), std::string(3000, '\x5a'));
		// Takes the name that the header of folder.script needs.
		mkdir(dir.file("folder.script.h").c_str(), 0700);
		// Links followed to a folder that is not there: the new file
		// cannot be made beside the target.
		ASSERT_EQ(symlink(dir.file("missing/x.script").c_str(), dir.file("dangling.script").c_str()), 0);
		ASSERT_EQ(symlink(dir.file("missing/x.h").c_str(), dir.file("dangling_header.script.h").c_str()), 0);
		add_jobs();
	}

	void add_jobs()
	{
		add_compile("good", 0, {good}, out);
		add_compile("syntax error", QUOR_COMPILE_ERR, {script("syntax.script", "resource(1) 1 +;\n")}, out);
		add_compile("error three includes deep", QUOR_COMPILE_ERR,
			{script("nested.script", "resource(1) 1;\n#include \"a.h\"\n")}, out);
		add_compile("unterminated string in an include", QUOR_COMPILE_ERR,
			{script("open.script", "#include \"open.h\"\n")}, out);
		add_compile("missing include", QUOR_COMPILE_ERR, {script("gone.script", "#include \"gone.h\"\n")}, out);
		add_compile("abort inside a message", QUOR_COMPILE_ERR, {script("message.script",
			"resource(1) message { \"f\" = array { 1, message { \"g\" = nosuch } } };\n")}, out);
		// The second "a" is a string where the first made the field an integer.
		add_compile("field clash inside a message", QUOR_COMPILE_ERR,
			{script("clash.script", "resource(1) message { \"a\" = 1, \"a\" = \"x\" };\n")}, out);
		add_compile("abort inside a compound value", QUOR_COMPILE_ERR, {script("compound.script",
			"#include \"defs.h\"\nresource(1) point2 { x = \"s\" };\n")}, out);
		add_compile("missing import", QUOR_COMPILE_ERR,
			{script("import.script", "resource(1) array { 1, import \"none.bin\" };\n")}, out);
		// Reuses the file written for the syntax error job, after a whole good script.
		add_compile("second file fails", QUOR_COMPILE_ERR, {good, dir.file("syntax.script")}, out);
		add_compile("missing input", QUOR_FILE_NOT_FOUND, {dir.file("none.script")}, out);
		add_compile("folder as input", QUOR_COMPILE_ERR, {dir.file("folder")}, out);
		add_compile("output below a file", (status_t)-ENOTDIR, {good}, dir.file("plain/out"));
		// Literals this large become the output's bytes without a copy.
		std::string large = "resource(1) $\"" + std::string(160000, 'A') + "\";\n"
			"resource(2) \"" + std::string(100000, 's') + "\";\n";
		// The 160000 hex digits make 80000 bytes, and the string 100001 with its NUL.
		add_compile("large literals", 0, {script("large.script", large)}, out);
		add_compile("large literals, then a syntax error", QUOR_COMPILE_ERR,
			{script("large_error.script", large + "resource(3) 1 +;\n")}, out);
		add_compile("large literals, then a duplicate", QUOR_COMPILE_ERR,
			{script("large_twice.script", large + large)}, out);
		add_compile("merge", 0, {good}, out, QUOR_MERGE_RESOURCES);
		add_compile("merge, then fail", QUOR_COMPILE_ERR, {good, dir.file("clash.script")}, out,
			QUOR_MERGE_RESOURCES);
		add_decompile("decompile", 0, out, script_out);
		add_decompile("decompile garbage", QUOR_NO_RESOURCES, dir.file("garbage.rsrc"), script_out);
		add_decompile("decompile missing", QUOR_FILE_NOT_FOUND, dir.file("none.rsrc"), script_out);
		// The obstacle of "output below a file" again, but here the status is QUOR_WRITE_ERR, not
		// the negated errno.
		add_decompile("decompile below a file", QUOR_WRITE_ERR, out, dir.file("plain/out.script"));
		add_decompile("header cannot be opened", QUOR_WRITE_ERR, out, dir.file("folder.script"));
		add_decompile("script through a dangling link", QUOR_WRITE_ERR, out, dir.file("dangling.script"));
		add_decompile("header through a dangling link", QUOR_WRITE_ERR, out, dir.file("dangling_header.script"));
	}

	// Runs every job once; the first unexpected outcome, or "".
	std::string run_round()
	{
		for (const job_t& job : jobs) {
			status_t status = job.run();
			if (status != job.expected)
				return std::string(job.what) + ": " + error_line();
			// Checked after each job, so that a leak is reported under the job that made it.
			if (quor::count_mem() != 0)
				return std::string(job.what) + ": tracked blocks left";
		}
		return "";
	}
};

TEST_F(Leaks, ThousandsOfRunsLeaveHeapAndDescriptorsAsTheyWere)
{
	// 25 jobs over 300 rounds make 7500 measured runs; 16 bytes lost in each would come to 120000.
	const int warm_up = 30, rounds = 300;
	for (int i = 0; i < warm_up; i++)
		ASSERT_EQ(run_round(), "") << "round " << i;
	size_t heap = heap_in_use(), fds = open_fd_count();
	for (int i = 0; i < rounds; i++)
		ASSERT_EQ(run_round(), "") << "round " << i;
	EXPECT_EQ(open_fd_count(), fds);
	// A leak of one small block a run would add far more than this.
	EXPECT_LE(heap_in_use(), heap + 16384) << "from " << heap;
}

}  // namespace
