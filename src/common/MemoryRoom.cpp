#include "common/MemoryRoom.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>

namespace hystrel {
namespace {

// A limit this large is no limit: cgroup v1 shows "none" as the largest
// page-aligned 63-bit figure, and no machine has an exbibyte.
constexpr std::uint64_t kNoLimit = std::uint64_t{1} << 60;

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Calls take(line) for every line of a text, without its line end, until
// take returns true.
template <typename Take>
void ForEachLine(std::string_view text, Take take) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    if (take(line)) return;
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

// A whole number that begins the text (after blanks), and what follows it.
std::optional<std::uint64_t> LeadingNumber(std::string_view text,
                                           std::string_view* rest = nullptr) {
  text = Trimmed(text);
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) return std::nullopt;
  if (rest != nullptr) *rest = text.substr(static_cast<std::size_t>(end - text.data()));
  return value;
}

std::optional<std::uint64_t> WholeNumber(std::string_view text) {
  std::string_view rest;
  const std::optional<std::uint64_t> value = LeadingNumber(text, &rest);
  if (!value || !Trimmed(rest).empty()) return std::nullopt;
  return value;
}

// The value of the line "key value" of a memory.stat text; 0 when it has none.
std::uint64_t StatValue(std::string_view stat, std::string_view key) {
  std::uint64_t value = 0;
  ForEachLine(stat, [&](std::string_view line) {
    if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ' ') {
      return false;
    }
    value = WholeNumber(line.substr(key.size())).value_or(0);
    return true;
  });
  return value;
}

// The path of the first line "id:controllers:path" whose controllers satisfy
// the test.
template <typename Test>
std::optional<std::string> CgroupPath(std::string_view procCgroup, Test test) {
  std::optional<std::string> path;
  ForEachLine(procCgroup, [&](std::string_view line) {
    const std::size_t first = line.find(':');
    if (first == std::string_view::npos) return false;
    const std::size_t second = line.find(':', first + 1);
    if (second == std::string_view::npos) return false;
    if (!test(line.substr(0, first), line.substr(first + 1, second - first - 1))) return false;
    std::string_view rest = line.substr(second + 1);
    if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
    path = std::string(rest);
    return true;
  });
  return path;
}

std::optional<std::string> ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return text;
}

// The smallest room under the limits of a cgroup and those above it, in a
// hierarchy mounted at `mount`. A level without the files (the root of a
// hierarchy, or one this process cannot see from its namespace) sets no
// bound.
std::optional<std::uint64_t> RoomInHierarchy(const std::string& mount, std::string path,
                                             const char* limitFile, const char* usageFile) {
  std::optional<std::uint64_t> room;
  while (true) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const std::string folder = mount + (path.empty() || path.front() != '/' ? "/" : "") + path;
    const std::optional<std::string> limit = ReadText(folder + "/" + limitFile);
    const std::optional<std::string> usage = ReadText(folder + "/" + usageFile);
    if (limit && usage) {
      const std::optional<std::uint64_t> here =
          RoomUnderLimit(*limit, *usage, ReadText(folder + "/memory.stat").value_or(""));
      if (here) room = std::min(room.value_or(*here), *here);
    }
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || path == "/") break;
    path = slash == 0 ? "/" : path.substr(0, slash);
  }
  return room;
}

}  // namespace

std::optional<std::uint64_t> MemAvailableOf(std::string_view meminfo) {
  constexpr std::string_view kKey = "MemAvailable:";
  std::optional<std::uint64_t> bytes;
  ForEachLine(meminfo, [&](std::string_view line) {
    if (line.substr(0, kKey.size()) != kKey) return false;
    std::string_view unit;
    const std::optional<std::uint64_t> value = LeadingNumber(line.substr(kKey.size()), &unit);
    if (value && Trimmed(unit) == "kB") bytes = *value * 1024;
    return true;
  });
  return bytes;
}

std::optional<std::string> MemoryCgroupV1Of(std::string_view procCgroup) {
  return CgroupPath(procCgroup, [](std::string_view, std::string_view controllers) {
    while (!controllers.empty()) {
      const std::size_t comma = controllers.find(',');
      if (controllers.substr(0, comma) == "memory") return true;
      if (comma == std::string_view::npos) break;
      controllers.remove_prefix(comma + 1);
    }
    return false;
  });
}

std::optional<std::string> UnifiedCgroupOf(std::string_view procCgroup) {
  return CgroupPath(procCgroup, [](std::string_view id, std::string_view controllers) {
    return id == "0" && controllers.empty();
  });
}

std::optional<std::uint64_t> RoomUnderLimit(std::string_view limit, std::string_view usage,
                                            std::string_view stat) {
  const std::optional<std::uint64_t> most = WholeNumber(limit);  // "max": none
  const std::optional<std::uint64_t> used = WholeNumber(usage);
  if (!most || *most >= kNoLimit || !used) return std::nullopt;
  // v1 gives the whole subtree's figures the "total_" names, as its usage
  // counts the subtree; v2's plain ones count the subtree already
  const auto files = [&](const char* name) {
    const std::string total = std::string("total_") + name;
    return stat.find(total) != std::string_view::npos ? StatValue(stat, total)
                                                      : StatValue(stat, name);
  };
  const std::uint64_t cache = files("active_file") + files("inactive_file");
  const std::uint64_t held = *used - std::min(*used, cache);
  return *most > held ? *most - held : 0;
}

std::optional<std::uint64_t> AvailableMemory(const std::string& root) {
  std::string base = root;
  while (!base.empty() && base.back() == '/') base.pop_back();
  std::optional<std::uint64_t> room;
  const auto bound = [&room](std::optional<std::uint64_t> figure) {
    if (figure) room = std::min(room.value_or(*figure), *figure);
  };
  if (const std::optional<std::string> meminfo = ReadText(base + "/proc/meminfo"))
    bound(MemAvailableOf(*meminfo));
  const std::optional<std::string> self = ReadText(base + "/proc/self/cgroup");
  if (!self) return room;
  // both, as a machine may mount the two hierarchies side by side; only the
  // one that holds the memory controller has the files
  if (const std::optional<std::string> path = MemoryCgroupV1Of(*self)) {
    bound(RoomInHierarchy(base + "/sys/fs/cgroup/memory", *path, "memory.limit_in_bytes",
                          "memory.usage_in_bytes"));
  }
  if (const std::optional<std::string> path = UnifiedCgroupOf(*self))
    bound(RoomInHierarchy(base + "/sys/fs/cgroup", *path, "memory.max", "memory.current"));
  return room;
}

std::string MemoryText(std::uint64_t bytes) {
  // from 999.95 MB on, which one decimal would show as "1000.0 MB"
  const bool giga = bytes >= 999'950'000;
  const double shown = static_cast<double>(bytes) / (giga ? 1e9 : 1e6);
  char buffer[32];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, shown, std::chars_format::fixed, 1);
  (void)error;  // 32 characters hold any 64-bit figure
  return std::string(buffer, end) + (giga ? " GB" : " MB");
}

}  // namespace hystrel
