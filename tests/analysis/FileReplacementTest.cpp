#include "analysis/FileReplacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "analysis/RuntimeError.h"
#include "support/TempDir.h"

namespace hystrel {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;

int ErrorNumberOf(const std::string& path) {
  try {
    ReplaceFileContent(path, "new\r\n");
  } catch (const RuntimeError& error) {
    return error.Number();
  }
  return 0;
}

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

TEST(ReplaceFileContent, RemovesWhatAKilledRunLeftBehind) {
  TempDir dir;
  // a process id that cannot be running: above the kernel's largest
  const std::string leftover = dir.File(TemporaryNameFor("run1.pda", 999999999));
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
  EXPECT_TRUE(IsTemporaryNameFor(TemporaryNameFor("a.pda", 123), "a.pda", pid));
  EXPECT_EQ(pid, 123);
  EXPECT_FALSE(IsTemporaryNameFor(TemporaryNameFor("a.pda", 123), "b.pda", pid));
  EXPECT_FALSE(IsTemporaryNameFor(".a.pda.12x.hystrel-tmp", "a.pda", pid));
  EXPECT_FALSE(IsTemporaryNameFor(".a.pda..hystrel-tmp", "a.pda", pid));
  EXPECT_FALSE(IsTemporaryNameFor("a.pda", "a.pda", pid));
}

}  // namespace
}  // namespace hystrel
