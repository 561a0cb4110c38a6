/*
 * Tests ReplaceFileContent, which writes a result file from one string or a list of pieces, and
 * ProbeResultPath, which checks ahead of time whether such a write would succeed. Failures come
 * out as RuntimeError numbers, so each case compares the probe's answer with the writer's. Files
 * named by TemporaryName are cleaned up when left by a dead process. A file with other hard links
 * is written in place, links are followed, and kept data files are refused with OutputOnDataFile.
 */
#include "files/FileReplacement.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "files/FileIdentity.h"
#include "files/ResultProbe.h"
#include "files/RuntimeError.h"
#include "support/TempDir.h"

namespace hystrel {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;

// Performs a real write of "new\r\n" and returns the RuntimeError's number, or 0 on success; other
// exception types reach the test.
int ErrorNumberOf(const std::string& path) {
  try {
    ReplaceFileContent(path, "new\r\n");
  } catch (const RuntimeError& error) {
    return error.Number();
  }
  return 0;
}

// Mirrors ErrorNumberOf so the probe and the write give comparable answers for the same path.
int ProbeErrorNumberOf(const std::string& path) {
  try {
    ProbeResultPath(path);
  } catch (const RuntimeError& error) {
    return error.Number();
  }
  return 0;
}

// EXPECT rather than ASSERT, since gtest's ASSERT needs a void function; a failed stat returns the
// zeroed struct.
struct stat StatOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info;
}

bool IsRoot() {
  return ::geteuid() == 0;
}

// Sorted so lists compare regardless of directory order; a leftover temporary file would show up
// as an extra name.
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
  // After two writes only the result's own name remains.
  EXPECT_EQ(Names(dir), std::vector<std::string>{"run1.pda"});
}

TEST(ReplaceFileContent, APieceAfterTheOtherReplacedOrInPlace) {
  TempDir dir;
  const std::string_view pieces[] = {"cycle,keq\n", "", "1,2.5\n", "2,2.25\n"};
  const std::string replaced = dir.File("run1-cycles.csv");
  ReplaceFileContent(replaced, pieces);
  EXPECT_EQ(ReadFile(replaced), "cycle,keq\n1,2.5\n2,2.25\n");
  // written in place over a longer previous content, which must not show
  const std::string inPlace = dir.Write("run2-cycles.csv", std::string(100, 'x'));
  // The extra link makes the file be written in place and shows its new content; the 23 new bytes
  // must not leave any of the 100 x's behind.
  fs::create_hard_link(inPlace, dir.File("kept-copy.csv"));
  ReplaceFileContent(inPlace, pieces);
  EXPECT_EQ(ReadFile(dir.File("kept-copy.csv")), "cycle,keq\n1,2.5\n2,2.25\n");
}

TEST(ReplaceFileContent, ALinkKeepsPointingAtTheReplacedFile) {
  TempDir dir;
  ReplaceFileContent(dir.File("real.pda"), "old");
  // A relative target, resolved against the link's own folder.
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
  // A missing parent folder is kPathNotFound, and so is a path that runs through a fifo as if it
  // were a folder.
  EXPECT_EQ(ErrorNumberOf(dir.File("missing/run.pda")), error_number::kPathNotFound);
  EXPECT_EQ(ErrorNumberOf(dir.File("fifo.pda/run.pda")), error_number::kPathNotFound);
  EXPECT_TRUE(fs::is_fifo(dir.File("fifo.pda")));
}

TEST(ReplaceFileContent, AFileWithOtherHardLinksIsWrittenInPlace) {
  TempDir dir;
  const std::string path = dir.Write("run1.pda", "a longer previous result\r\n");
  fs::create_hard_link(path, dir.File("kept-copy.pda"));
  // An unchanged inode shows the file was rewritten where it is, not swapped for a new one.
  const ino_t inode = StatOf(path).st_ino;
  ReplaceFileContent(path, "new\r\n");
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
  // Read-only for everyone, so the write is refused even though the folder would allow a new file
  // in its place.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  EXPECT_EQ(ErrorNumberOf(path), error_number::kPermissionDenied);
  EXPECT_EQ(ProbeErrorNumberOf(path), error_number::kPermissionDenied);
  EXPECT_EQ(ReadFile(path), "previous");
}

TEST(ProbeResultPath, FindsWhatWritingWouldMeetAndChangesNothing) {
  TempDir dir;
  const std::string existing = dir.Write("run1.pda", "previous\r\n");
  ::chmod(existing.c_str(), 0640);
  // Fixed old times, so any change the probe made to the file's times would show below.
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
  const std::string leftover = dir.File(TemporaryName(999999999, 3));
  // The parent process is alive, so its temporary file must stay.
  const std::string living = dir.File(TemporaryName(::getppid(), 0));
  // Starts like a temporary name but is not recognised as one, so it is never removed.
  const std::string lookalike = dir.File(".hystrel-notatemp.tmp");
  for (const auto& path : {leftover, living, lookalike}) testing::TempDir::WriteAt(path, "partial");
  // Writing any result in the folder removes the leftovers found there.
  ReplaceFileContent(dir.File("run1.pda"), "result");
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_TRUE(fs::exists(living));  // another run may be writing it now
  EXPECT_TRUE(fs::exists(lookalike));
}

TEST(TemporaryName, ShortOfOneLengthAndRecognised) {
  long pid = 0;
  const std::string name = TemporaryName(123, 7);
  EXPECT_TRUE(IsTemporaryName(name, pid));
  EXPECT_EQ(pid, 123);
  EXPECT_NE(name, TemporaryName(123, 8));
  // A large process id and counter give a name as long as small ones do, so names have one fixed
  // length.
  EXPECT_EQ(TemporaryName(4194304, 4000000000u).size(), name.size());
  EXPECT_LE(name.size(), 32u);
  // Each near miss breaks the pattern in one way: a digit short, a wrong separator, a wrong
  // character, no leading dot, a trailing extra, or an unrelated name.
  for (const char* other : {".hystrel-0000007b-0000000.tmp", ".hystrel-0000007b_00000007.tmp",
                            ".hystrel-0000007x-00000007.tmp", "hystrel-0000007b-00000007.tmp",
                            ".hystrel-0000007b-00000007.tmpx", "run1.pda"}) {
    EXPECT_FALSE(IsTemporaryName(other, pid)) << other;
  }
}

// Names and paths as long as the system allows get their file: the
// temporary file's name does not grow with them.
TEST(ReplaceFileContent, TheLongestNamesAndPathsAreWritten) {
  TempDir dir;
  // 251 n's plus .pda make a 255-byte name, which the temporary name must not lengthen.
  const std::string longestName = dir.File(std::string(251, 'n') + ".pda");
  ReplaceFileContent(longestName, "result");
  EXPECT_EQ(ReadFile(longestName), "result");
  ProbeResultPath(longestName);

  // folders nested until the whole path is 4,095 bytes, the longest there is
  std::string folder = dir.File("");
  folder.pop_back();
  // A further level is added only while a slash, 200 bytes, a slash and 8 more still fit under
  // 4095. The folder therefore ends between 3,885 and 4,085 bytes.
  while (folder.size() + 1 + 200 + 1 + 8 < 4095) {
    folder += "/" + std::string(200, 'f');
    fs::create_directory(folder);
  }
  // The rest of the 4,095 bytes: at least 5 r's, after the folder, its slash, and before the 4
  // bytes of .pda.
  const std::string name(4095 - folder.size() - 1 - 4, 'r');
  const std::string longestPath = folder + "/" + name + ".pda";
  ASSERT_EQ(longestPath.size(), 4095u);
  ProbeResultPath(longestPath);
  ReplaceFileContent(longestPath, "first");
  ReplaceFileContent(longestPath, "second");
  EXPECT_EQ(ReadFile(longestPath), "second");
  // One byte past 4,095 is refused as kBadFileName.
  EXPECT_EQ(ErrorNumberOf(longestPath + "x"), error_number::kBadFileName);
}

// A result path that is a data file, or leads to one through a link, is
// refused before a byte is written; the data file stays as it was.
TEST(ReplaceFileContent, NeverWritesAKeptDataFile) {
  TempDir dir;
  const std::string data = dir.File("x.csv");
  testing::TempDir::WriteAt(data, "1,2,3\n");
  const struct stat info = StatOf(data);
  // The data file is known by path and by device and inode, so a link to it is recognised as the
  // same file.
  const std::vector<KeptFile> kept{
      {data, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)}};
  fs::create_symlink("x.csv", dir.File("symlink.pda"));
  fs::create_hard_link(data, dir.File("hardlink.pda"));
  for (const char* name : {"x.csv", "symlink.pda", "hardlink.pda"}) {
    try {
      ReplaceFileContent(dir.File(name), "result", kept);
      ADD_FAILURE() << name << " was written";
    } catch (const OutputOnDataFile& refusal) {
      EXPECT_EQ(refusal.DataFile(), data);
      EXPECT_EQ(refusal.Number(), error_number::kPathFileAccessError);
    }
    EXPECT_EQ(ReadFile(data), "1,2,3\n") << name;
  }
  ReplaceFileContent(dir.File("x.pda"), "result", kept);  // any other file is written
  EXPECT_EQ(ReadFile(dir.File("x.pda")), "result");
}

TEST(ReplaceFileContent, ADanglingLinkGetsItsFileWhereItPoints) {
  TempDir dir;
  fs::create_directory(dir.File("out"));
  // A dangling link: writing through it creates its target and leaves the link in place.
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
