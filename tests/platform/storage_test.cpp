// Entries and files: links followed, folders and pipes refused, reads
// that gather the whole file, and the descriptor closed when done.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "builders.h"
#include "platform/storage.h"

using namespace platform_test;

// Checks path resolution, file opening and reading, interrupted pipe reads and status texts
// against real files, links and pipes. Tests that need files make them in a temp_dir of their own,
// so no test relies on what another left behind. Expected system errors go through
// status_from_errno, so they compare equal to what BEntry and BFile return.
TEST(Entry, FollowsLinkChainsToATargetThatNeedNotExist)
{
	temp_dir dir;
	ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
	ASSERT_EQ(symlink("sub/hop", dir.file("start").c_str()), 0);
	ASSERT_EQ(symlink("../end", dir.file("sub/hop").c_str()), 0);
	BEntry entry;
	ASSERT_EQ(entry.SetTo(dir.file("start").c_str(), true), B_OK);
	// Each relative target is taken from the folder of the link that holds it, so "../end" in
	// sub/hop becomes sub/../end. The ".." stays in the path, and "end" is never created.
	EXPECT_EQ(std::string(entry.Path()), dir.file("sub/../end"));
	ASSERT_EQ(entry.SetTo(dir.file("start").c_str(), false), B_OK);
	EXPECT_EQ(std::string(entry.Path()), dir.file("start"));
	ASSERT_EQ(symlink(dir.file("abs").c_str(), dir.file("to_abs").c_str()), 0);
	ASSERT_EQ(entry.SetTo(dir.file("to_abs").c_str(), true), B_OK);
	EXPECT_EQ(std::string(entry.Path()), dir.file("abs"));
}

TEST(Entry, LinkLoopIsAnError)
{
	temp_dir dir;
	ASSERT_EQ(symlink("b", dir.file("a").c_str()), 0);
	ASSERT_EQ(symlink("a", dir.file("b").c_str()), 0);
	BEntry entry;
	EXPECT_EQ(entry.SetTo(dir.file("a").c_str(), true), status_from_errno(ELOOP));
	// A failed SetTo must also show in InitCheck, not just in its own result.
	EXPECT_NE(entry.InitCheck(), B_OK);
	EXPECT_EQ(entry.SetTo("", true), B_BAD_VALUE);
	EXPECT_EQ(entry.SetTo(nullptr, true), B_BAD_VALUE);
}

TEST(Entry, RemoveDeletesTheTargetNotTheLink)
{
	temp_dir dir;
	write_file(dir.file("target"), "x");
	ASSERT_EQ(symlink("target", dir.file("link").c_str()), 0);
	BEntry entry;
	ASSERT_EQ(entry.SetTo(dir.file("link").c_str(), true), B_OK);
	EXPECT_EQ(entry.Remove(), B_OK);
	struct stat st;
	EXPECT_NE(stat(dir.file("target").c_str(), &st), 0);
	// lstat looks at the link itself, which now dangles; stat would fail here.
	EXPECT_EQ(lstat(dir.file("link").c_str(), &st), 0);
	// The entry still holds the target's path after the removal, so a second Remove fails with
	// ENOENT.
	EXPECT_EQ(entry.Remove(), status_from_errno(ENOENT));
}

TEST(File, RefusesWhatIsNotARegularFile)
{
	temp_dir dir;
	// Nothing ever writes to this pipe, so a plain blocking open for reading would hang the test
	// instead of giving EINVAL.
	ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0644), 0);
	struct row_t {
		std::string path;
		uint32_t mode;
		status_t expected;
	} rows[] = {
		{dir.path(), B_READ_ONLY, status_from_errno(EISDIR)},
		{dir.path(), B_READ_WRITE | B_CREATE_FILE, status_from_errno(EISDIR)},
		{dir.file("pipe"), B_READ_ONLY, status_from_errno(EINVAL)},
		{dir.file("missing"), B_READ_ONLY, status_from_errno(ENOENT)},
		{"", B_READ_ONLY, B_BAD_VALUE},
	};
	for (const row_t& row : rows) {
		BFile file(row.path.c_str(), row.mode);
		EXPECT_EQ(file.InitCheck(), row.expected) << row.path;
		EXPECT_EQ(file.Descriptor(), -1);
	}
}

TEST(File, CreatesWithoutTruncating)
{
	temp_dir dir;
	BFile created(dir.file("new").c_str(), B_READ_WRITE | B_CREATE_FILE);
	ASSERT_EQ(created.InitCheck(), B_OK);
	// Starts at -1 so that the 0 below must come from GetSize.
	off_t size = -1;
	EXPECT_EQ(created.GetSize(&size), B_OK);
	EXPECT_EQ(size, 0);
	write_file(dir.file("old"), "12345");
	BFile erased(dir.file("old").c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
	ASSERT_EQ(erased.InitCheck(), B_OK);
	EXPECT_EQ(erased.GetSize(&size), B_OK);
	// The five bytes survive even with B_ERASE_FILE: opening alone does not empty the file.
	EXPECT_EQ(size, 5);
	EXPECT_EQ(std::string(erased.Path()), dir.file("old"));
}

TEST(File, ReadGivesTheWholeFileAndClosesOnUnset)
{
	temp_dir dir;
	std::string bytes(200000, '\0');
	for (size_t i = 0; i < bytes.size(); i++)
		bytes[i] = (char)(i * 7);
	write_file(dir.file("data"), bytes);
	BFile file(dir.file("data").c_str(), B_READ_ONLY);
	ASSERT_EQ(file.InitCheck(), B_OK);
	off_t size;
	ASSERT_EQ(file.GetSize(&size), B_OK);
	// Ten bytes more than the file holds, so Read must stop at the end and return 200000, not the
	// size asked for.
	std::string buffer((size_t)size + 10, 'x');
	EXPECT_EQ(file.Read(&buffer[0], buffer.size()), (ssize_t)bytes.size());
	EXPECT_EQ(buffer.substr(0, bytes.size()), bytes);
	EXPECT_EQ(file.Read(&buffer[0], 10), 0);
	// Saved before Unset, since afterwards only the raw number can show that the descriptor was
	// really closed.
	int fd = file.Descriptor();
	file.Unset();
	EXPECT_EQ(fcntl(fd, F_GETFD), -1);
	EXPECT_EQ(file.InitCheck(), B_NO_INIT);
	// Must not be 0, which would look like the end of a file.
	EXPECT_NE(file.Read(&buffer[0], 1), 0);
	EXPECT_NE(file.GetSize(&size), B_OK);
}

// Every system error reads as the system's own text, EPERM among them,
// and the platform's codes as their names.
// A pipe fed a byte at a time while a timer's signal, installed without
// restarting, keeps interrupting the reads: every byte still arrives.
TEST(ReadFully, TakesShortAndInterruptedReads)
{
	int ends[2];
	ASSERT_EQ(pipe(ends), 0);
	struct sigaction quiet = {}, old;
	// An empty handler is still needed: the default action of SIGALRM ends the process. With no
	// SA_RESTART in the flags, a blocked read fails with EINTR.
	quiet.sa_handler = [](int) {};
	ASSERT_EQ(sigaction(SIGALRM, &quiet, &old), 0);
	// A signal every 200 microseconds against a byte every 2000 or more gives about ten
	// interruptions for each byte.
	itimerval every = {{0, 200}, {0, 200}}, off = {};
	setitimer(ITIMER_REAL, &every, nullptr);
	const std::string sent = "sixteen bytes!!!";
	std::thread writer([&] {
		// The signals are for the reading thread.
		sigset_t alarm;
		sigemptyset(&alarm);
		sigaddset(&alarm, SIGALRM);
		pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
		for (char c : sent) {
			usleep(2000);
			(void)!write(ends[1], &c, 1);
		}
		// Ends the read: 64 bytes are asked for and 16 sent, so the reader waits until the write
		// end closes.
		close(ends[1]);
	});
	char got[64] = {};
	// The offset -1 reads from the current position, as a pipe cannot be read at an offset.
	ssize_t n = read_fully(ends[0], got, sizeof got, -1);
	// The timer stops before the old handler comes back, or a late SIGALRM could meet the default
	// action and kill the test.
	setitimer(ITIMER_REAL, &off, nullptr);
	writer.join();
	sigaction(SIGALRM, &old, nullptr);
	close(ends[0]);
	EXPECT_EQ(n, (ssize_t)sent.size());
	EXPECT_EQ(std::string(got, sent.size()), sent);
}

TEST(ReadFully, ReadsFromAnOffsetUpToTheEnd)
{
	temp_dir dir;
	std::string path = dir.file("f");
	write_file(path, "0123456789");
	int fd = open(path.c_str(), O_RDONLY);
	ASSERT_GE(fd, 0);
	char got[16] = {};
	EXPECT_EQ(read_fully(fd, got, sizeof got, 4), 6);
	// The buffer was zeroed, so the six bytes read are followed by a terminator.
	EXPECT_STREQ(got, "456789");
	// Offsets count from the start of the file, whatever was read before.
	EXPECT_EQ(read_fully(fd, got, 3, 0), 3);
	EXPECT_EQ(read_fully(-1, got, 3, 0), -1);
	EXPECT_EQ(errno, EBADF);
	close(fd);
}

TEST(Status, TextsNameSystemErrorsAndPlatformCodes)
{
	for (int err : {EPERM, ENOENT, EACCES, ENOSPC, EFBIG})
		EXPECT_STREQ(status_text(status_from_errno(err)), strerror(err)) << err;
	EXPECT_STREQ(status_text(B_BAD_VALUE), "Bad value");
	EXPECT_STREQ(status_text(B_NOT_A_RESOURCE_FILE), "Not a resource file");
}
