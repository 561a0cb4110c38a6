/*
 * Tests hashing file contents with SHA-256 and detecting that a file changed between two checks.
 * Sha256Hex hashes an in-memory string to lowercase hex. StateOf records a file's state, such as
 * Size and ModifiedSeconds. DigestOf hashes the file only while it still matches a given state and
 * returns the digest together with that state. ConfirmUnchanged later checks the file against a
 * digest's state, and both throw FileChanged when the file differs.
 */
#include "files/FileDigest.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <random>

#include "files/RuntimeError.h"
#include "support/TempDir.h"

namespace hystrel {
namespace {

TEST(Sha256Hex, GivesTheStandardsExamples) {
  const struct {
    std::string bytes;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // 448 bits: the padding takes a block of its own
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    // Only the first 20 bytes go into the trace, so the million-byte case does not flood a failure
    // message.
    SCOPED_TRACE(c.bytes.substr(0, 20));
    EXPECT_EQ(Sha256Hex(c.bytes), c.digest);
  }
}

TEST(DigestOf, ReadsTheWholeFileAcrossItsBlocks) {
  testing::TempDir dir;
  // a megabyte block and a bit over three, each byte anything
  std::mt19937 random(7);
  // 3 << 20 is 3,145,728 bytes, and the extra 17 leave a partial last block, so a digest that
  // dropped or repeated a tail would differ.
  std::string bytes((std::size_t{3} << 20) + 17, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  const std::string path = dir.Write("run1.csv", bytes);
  const FileState state = *StateOf(path);
  EXPECT_EQ(state.Size, bytes.size());
  const FileDigest digest = DigestOf(path, state);
  EXPECT_EQ(digest.Sha256, Sha256Hex(bytes));
  EXPECT_EQ(digest.State, state);
}

TEST(DigestOf, RefusesAFileThatChangedSinceTheRunReadIt) {
  testing::TempDir dir;
  const std::string path = dir.Write("run1.csv", "0,1,2,3,4\n");
  const FileState analysed = *StateOf(path);
  // the same size, written a second later: only the time tells
  testing::TempDir::WriteAt(path, "9,1,2,3,4\n");
  // utime sets both access and modification time; ModifiedSeconds + 1 gives a different second
  // even when the rewrite landed in the same one.
  const utimbuf later{analysed.ModifiedSeconds + 1, analysed.ModifiedSeconds + 1};
  ASSERT_EQ(::utime(path.c_str(), &later), 0);
  EXPECT_THROW(DigestOf(path, analysed), FileChanged);
  // another file under the same name
  const std::string other = dir.Write("other.csv", "0,1,2,3,4\n");
  // The replacement holds the very same bytes, so content alone cannot tell the two files apart.
  std::filesystem::rename(other, path);
  EXPECT_THROW(DigestOf(path, analysed), FileChanged);
}

TEST(DigestOf, ADigestIsConfirmedOnlyWhileTheFileStaysAsItWasDigested) {
  testing::TempDir dir;
  const std::string path = dir.Write("run1.csv", "0,1,2,3,4\n");
  const FileDigest digest = DigestOf(path, *StateOf(path));
  EXPECT_NO_THROW(ConfirmUnchanged(path, digest.State));
  // written after the digest ended, as a run may still be reading it
  testing::TempDir::WriteAt(path, "9,1,2,3,4\n");
  const utimbuf later{digest.State.ModifiedSeconds + 1, digest.State.ModifiedSeconds + 1};
  ASSERT_EQ(::utime(path.c_str(), &later), 0);
  EXPECT_THROW(ConfirmUnchanged(path, digest.State), FileChanged);
  std::filesystem::remove(path);
  EXPECT_THROW(ConfirmUnchanged(path, digest.State), FileChanged);
}

TEST(DigestOf, AMissingFileIsFileNotFound) {
  testing::TempDir dir;
  try {
    // A default FileState is enough: for a missing file the error number is kFileNotFound, not a
    // change.
    DigestOf(dir.File("gone.csv"), FileState{});
    FAIL() << "no error";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.Number(), error_number::kFileNotFound);
  }
}

}  // namespace
}  // namespace hystrel
