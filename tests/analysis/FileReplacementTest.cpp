/*
 * Runs ReplaceFileContent and ProbeResultPath on real files in a fresh TempDir, one behaviour per
 * test. The two error helpers turn a thrown RuntimeError into its number, with 0 meaning no error,
 * so every refusal is checked by its error_number code. Replacing must keep the mode, the owner,
 * the inode of a hard-linked file and any symbolic link in front of it. Probing must meet the same
 * errors as writing while creating and changing nothing.
 */
#include "analysis/FileReplacement.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "analysis/ResultProbe.h"
#include "analysis/RuntimeError.h"
#include "support/TempDir.h"

namespace hystrel {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;

// Writes fixed content and returns the number of the RuntimeError thrown, or 0 on success; any
// other exception escapes and fails the test.
int ErrorNumberOf(const std::string& path) {
  try {
    ReplaceFileContent(path, "new\r\n");
  } catch (const RuntimeError& error) {
    return error.Number();
  }
  return 0;
}

// Works as ErrorNumberOf but only probes, so both can be run on the same paths and compared.
int ProbeErrorNumberOf(const std::string& path) {
  try {
    ProbeResultPath(path);
  } catch (const RuntimeError& error) {
    return error.Number();
  }
  return 0;
}

// A failed stat marks the test failed without stopping it, and the zero-filled struct makes the
// later field checks fail too.
struct stat StatOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info;
}

// User 0 ignores permission bits and may chown, so the tests that hinge on either of these skip by
// this check.
bool IsRoot() {
  return ::geteuid() == 0;
}

// Sorted because directory_iterator gives no set order; equal lists show that no temporary file or
// other entry was left.
std::vector<std::string> Names(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.Path()))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ReplaceFileContent, CreatesOrReplacesLeavingNothingElse) {
  TempDir dir;
  const std::string path = dir.File("run1.pda");
  ReplaceFileContent(path, "Test output\r\n");
  EXPECT_EQ(ReadFile(path), "Test output\r\n");
  ::chmod(path.c_str(), 0640);
  ReplaceFileContent(path, "result\r\n");
  EXPECT_EQ(ReadFile(path), "result\r\n");
  struct stat info {};
  ::stat(path.c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0640u);  // a replaced file keeps its permissions
  EXPECT_EQ(Names(dir), std::vector<std::string>{"run1.pda"});
}

// link.pda is relative; writing through it must change real.pda and leave link.pda a symbolic
// link, not a regular file put in its place.
TEST(ReplaceFileContent, ALinkKeepsPointingAtTheReplacedFile) {
  TempDir dir;
  ReplaceFileContent(dir.File("real.pda"), "old");
  fs::create_symlink("real.pda", dir.File("link.pda"));
  ReplaceFileContent(dir.File("link.pda"), "new");
  EXPECT_TRUE(fs::is_symlink(dir.File("link.pda")));
  EXPECT_EQ(ReadFile(dir.File("real.pda")), "new");
}

TEST(ReplaceFileContent, RefusesWhatCannotHoldAResult) {
  TempDir dir;
  fs::create_directory(dir.File("folder.pda"));
  ASSERT_EQ(::mkfifo(dir.File("fifo.pda").c_str(), 0600), 0);
  EXPECT_EQ(ErrorNumberOf(dir.File("folder.pda")), error_number::kPathFileAccessError);
  EXPECT_EQ(ErrorNumberOf(dir.File("fifo.pda")), error_number::kPathFileAccessError);
  EXPECT_EQ(ErrorNumberOf(dir.File("missing/run.pda")), error_number::kPathNotFound);
  EXPECT_EQ(ErrorNumberOf(dir.File("fifo.pda/run.pda")), error_number::kPathNotFound);
  EXPECT_TRUE(fs::is_fifo(dir.File("fifo.pda")));
}

TEST(ReplaceFileContent, AFileWithOtherHardLinksIsWrittenInPlace) {
  TempDir dir;
  // The old content is longer than the new, so reading the other link also shows that no old tail
  // survives the in-place write.
  const std::string path = dir.Write("run1.pda", "a longer previous result\r\n");
  fs::create_hard_link(path, dir.File("kept-copy.pda"));
  const ino_t inode = StatOf(path).st_ino;
  ReplaceFileContent(path, "new\r\n");
  // The same inode means the file was written in place, not swapped for a new file that would part
  // it from kept-copy.pda.
  EXPECT_EQ(StatOf(path).st_ino, inode);
  EXPECT_EQ(ReadFile(dir.File("kept-copy.pda")), "new\r\n");  // the links stay together
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"kept-copy.pda", "run1.pda"}));
}

TEST(ReplaceFileContent, AReplacedFileKeepsItsOwnerAndMode) {
  if (!IsRoot()) GTEST_SKIP() << "only the superuser can make a file of another owner";
  TempDir dir;
  const std::string path = dir.Write("run1.pda", "previous");
  ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
  ReplaceFileContent(path, "new");
  const struct stat info = StatOf(path);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
  EXPECT_EQ(ReadFile(path), "new");
}

TEST(ReplaceFileContent, AWriteProtectedFileIsRefusedAsEditorsDo) {
  // the superuser may write any file, as in an editor
  if (IsRoot()) GTEST_SKIP() << "the superuser may write a write-protected file";
  TempDir dir;
  const std::string path = dir.Write("run1.pda", "previous");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  // Replacing and probing refuse the 0444 file with one code, and its content stays.
  EXPECT_EQ(ErrorNumberOf(path), error_number::kPermissionDenied);
  EXPECT_EQ(ProbeErrorNumberOf(path), error_number::kPermissionDenied);
  EXPECT_EQ(ReadFile(path), "previous");
}

TEST(ProbeResultPath, FindsWhatWritingWouldMeetAndChangesNothing) {
  TempDir dir;
  const std::string existing = dir.Write("run1.pda", "previous\r\n");
  ::chmod(existing.c_str(), 0640);
  // Both times are set to a fixed past second, so any write or touch would leave a different
  // modification time.
  const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, existing.c_str(), old, 0), 0);
  fs::create_directory(dir.File("folder.pda"));
  ASSERT_EQ(::mkfifo(dir.File("fifo.pda").c_str(), 0600), 0);
  const auto before = Names(dir);

  EXPECT_EQ(ProbeErrorNumberOf(existing), 0);
  EXPECT_EQ(ProbeErrorNumberOf(dir.File("new.pda")), 0);
  EXPECT_EQ(ProbeErrorNumberOf(dir.File("folder.pda")), error_number::kPathFileAccessError);
  EXPECT_EQ(ProbeErrorNumberOf(dir.File("fifo.pda")), error_number::kPathFileAccessError);
  EXPECT_EQ(ProbeErrorNumberOf(dir.File("missing/run.pda")), error_number::kPathNotFound);
  EXPECT_EQ(ProbeErrorNumberOf(dir.File("fifo.pda/run.pda")), error_number::kPathNotFound);

  EXPECT_EQ(Names(dir), before);  // nothing created, nothing left behind
  EXPECT_EQ(ReadFile(existing), "previous\r\n");
  const struct stat info = StatOf(existing);
  EXPECT_EQ(info.st_mtim.tv_sec, 1000000000);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(ReplaceFileContent, RemovesWhatAKilledRunLeftBehind) {
  TempDir dir;
  // a process id that cannot be running: above the kernel's largest
  const std::string leftover = dir.File(TemporaryNameFor("run1.pda", 999999999, 3));
  // The test's parent process is running, so its temporary file must stay; other must stay too,
  // because it belongs to run2.pda, even though its process is not running.
  const std::string living = dir.File(TemporaryNameFor("run1.pda", ::getppid()));
  const std::string other = dir.File(TemporaryNameFor("run2.pda", 999999999));
  for (const auto& path : {leftover, living, other}) testing::TempDir::WriteAt(path, "partial");
  ReplaceFileContent(dir.File("run1.pda"), "result");
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_TRUE(fs::exists(living));  // another run may be writing it now
  EXPECT_TRUE(fs::exists(other));
}

TEST(TemporaryName, RecognisesOnlyItsOwnPattern) {
  long pid = 0;
  // The process id comes back through the last argument; the third argument of TemporaryNameFor
  // makes the names of one file and process differ.
  EXPECT_TRUE(IsTemporaryNameFor(TemporaryNameFor("a.pda", 123, 7), "a.pda", pid));
  EXPECT_EQ(pid, 123);
  EXPECT_NE(TemporaryNameFor("a.pda", 123, 7), TemporaryNameFor("a.pda", 123, 8));
  EXPECT_FALSE(IsTemporaryNameFor(TemporaryNameFor("a.pda", 123), "b.pda", pid));
  // Near misses are refused: a letter in the process id, nothing after the dash, no number at all,
  // and the plain name itself.
  EXPECT_FALSE(IsTemporaryNameFor(".a.pda.12x-0.hystrel-tmp", "a.pda", pid));
  EXPECT_FALSE(IsTemporaryNameFor(".a.pda.12-.hystrel-tmp", "a.pda", pid));
  EXPECT_FALSE(IsTemporaryNameFor(".a.pda..hystrel-tmp", "a.pda", pid));
  EXPECT_FALSE(IsTemporaryNameFor("a.pda", "a.pda", pid));
}

// A dangling link into an existing folder gets its target file created there, and the link itself
// stays a link.
TEST(ReplaceFileContent, ADanglingLinkGetsItsFileWhereItPoints) {
  TempDir dir;
  fs::create_directory(dir.File("out"));
  fs::create_symlink("out/result.pda", dir.File("run1.pda"));
  ReplaceFileContent(dir.File("run1.pda"), "new");
  EXPECT_TRUE(fs::is_symlink(dir.File("run1.pda")));
  EXPECT_EQ(ReadFile(dir.File("out/result.pda")), "new");
  // a link into a folder that does not exist is a missing folder
  fs::create_symlink("nowhere/result.pda", dir.File("run2.pda"));
  EXPECT_EQ(ProbeErrorNumberOf(dir.File("run2.pda")), error_number::kPathNotFound);
  EXPECT_EQ(ErrorNumberOf(dir.File("run2.pda")), error_number::kPathNotFound);
  EXPECT_TRUE(fs::is_symlink(dir.File("run2.pda")));
}

}  // namespace
}  // namespace hystrel
