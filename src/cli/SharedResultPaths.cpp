#include "SharedResultPaths.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "analysis/OutputPath.h"
#include "analysis/RuntimeError.h"
#include "charts/ChartNames.h"

namespace hystrel {
namespace {

// What tells two result paths apart: an existing file by its identity, a
// file to be made by its folder's identity and its name.
std::optional<std::string> IdentityOf(const std::string& dataFile) {
  std::string output;
  try {
    output = OutputPathFor(dataFile);
  } catch (const RuntimeError&) {
    return std::nullopt;  // the run reports the bad name itself
  }
  struct stat info {};
  if (::stat(output.c_str(), &info) == 0) {
    return "file " + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
  }
  // a result still to be made: its folder by identity (another spelling of
  // the folder, a bind mount), and its name
  const std::filesystem::path path(output);
  const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
  if (::stat(folder.c_str(), &info) == 0) {
    return "new " + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + "/" +
           path.filename().string();
  }
  return "path " + output;
}

}  // namespace

std::vector<std::optional<std::size_t>> FindSharedResultPaths(
    const std::vector<std::string>& dataFiles) {
  std::vector<std::optional<std::size_t>> earlier(dataFiles.size());
  std::map<std::string, std::size_t> first;
  for (std::size_t k = 0; k < dataFiles.size(); ++k) {
    const std::optional<std::string> identity = IdentityOf(dataFiles[k]);
    if (!identity) continue;
    const auto [found, inserted] = first.emplace(*identity, k);
    if (!inserted) earlier[k] = found->second;
  }
  return earlier;
}

std::vector<std::optional<std::size_t>> FindSharedChartNames(
    const std::vector<std::string>& dataFiles,
    const std::vector<std::optional<std::size_t>>& refused) {
  std::vector<std::optional<std::size_t>> earlier(dataFiles.size());
  std::map<std::string, std::size_t> first;
  for (std::size_t k = 0; k < dataFiles.size(); ++k) {
    if (refused[k]) continue;
    const auto [found, inserted] = first.emplace(ChartFileStem(dataFiles[k]), k);
    if (!inserted) earlier[k] = found->second;
  }
  return earlier;
}

}  // namespace hystrel
