#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hystrel {

// How much memory this process can still take before the system refuses it
// or, under a cgroup's limit, kills it without a word. Figures are in bytes;
// a figure that cannot be read is nothing, and sets no bound.

// MemAvailable of the text of /proc/meminfo: what the machine can give
// without swapping, the page cache it would drop included.
std::optional<std::uint64_t> MemAvailableOf(std::string_view meminfo);

// The process's cgroup, from the text of /proc/self/cgroup: its place in the
// memory controller's hierarchy under cgroup v1 (the line "4:memory:/a/b",
// whose controllers may be a list), or in the unified one under v2 (the line
// "0::/a/b").
std::optional<std::string> MemoryCgroupV1Of(std::string_view procCgroup);
std::optional<std::string> UnifiedCgroupOf(std::string_view procCgroup);

// The room one cgroup leaves, from the texts of its limit (memory.max or
// memory.limit_in_bytes), its usage (memory.current or
// memory.usage_in_bytes) and its memory.stat: the limit less the usage, the
// page cache of files aside. The kernel drops that cache before it kills,
// and most of it is the data file itself, charged to the process by the
// pass that counts the lines. Nothing when the cgroup sets no limit ("max",
// or v1's huge figure) or a figure is missing.
std::optional<std::uint64_t> RoomUnderLimit(std::string_view limit, std::string_view usage,
                                            std::string_view stat);

// The memory available to this process: the smallest of MemAvailable and the
// room under every cgroup limit that binds it, its own cgroup's and those
// above it (a child's limit does not show its parent's). The files are read
// under `root`: "" or "/" for this machine's own, a folder holding proc/ and
// sys/fs/cgroup/ in tests. Nothing when no figure can be read.
std::optional<std::uint64_t> AvailableMemory(const std::string& root = "");

// A figure of memory as messages give it, with one decimal: "2.6 GB" from a
// gigabyte (10^9 bytes) on, "80.0 MB" below.
std::string MemoryText(std::uint64_t bytes);

}  // namespace hystrel
