/*
 * Gives a test its own folder under the system temporary directory, which mkdtemp creates with a
 * unique name, and removes the folder with its contents when the TempDir is destroyed; files are
 * written and read byte for byte.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace hystrel::testing {

// A fresh folder for one test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hystrel-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, which is why a writable buffer is passed.
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would delete the same folder a second time.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string File(const std::string& name) const { return (path_ / name).string(); }
  std::string Write(const std::string& name, const std::string& content) const {
    const std::string path = File(name);
    // The temporary stream closes at the end of the statement, so the file is complete when its
    // path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  const std::filesystem::path& Path() const { return path_; }
  static void WriteAt(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }

 private:
  std::filesystem::path path_;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace hystrel::testing
