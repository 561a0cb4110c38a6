#include "common/MemoryRoom.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/TempDir.h"

namespace hystrel {
namespace {

using testing::TempDir;
using Bytes = std::optional<std::uint64_t>;

constexpr const char* kMeminfo =
    "MemTotal:       24682136 kB\n"
    "MemFree:        20811000 kB\n"
    "MemAvailable:   21506596 kB\n"
    "Buffers:          123456 kB\n";

// v1's "no limit": the largest page-aligned 63-bit figure
constexpr const char* kV1NoLimit = "9223372036854771712\n";

TEST(MemAvailableOf, TakesTheLineInKibibytes) {
  const struct {
    const char* text;
    Bytes bytes;
  } cases[] = {
      {kMeminfo, 21506596ull * 1024},
      {"MemAvailable: 3 kB", 3072},                          // no line end at the end
      {"MemTotal: 100 kB\nMemFree: 50 kB\n", std::nullopt},  // a kernel from before the line
      {"MemAvailable:   many kB\n", std::nullopt},
      {"MemAvailable: 12\n", std::nullopt},  // a unit it does not know
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MemAvailableOf(c.text), c.bytes);
  }
}

TEST(CgroupOf, FindsTheMemoryControllersLineAndTheUnifiedOne) {
  const struct {
    const char* text;
    std::optional<std::string> v1;
    std::optional<std::string> v2;
  } cases[] = {
      // a machine with both hierarchies, the memory controller in v1
      {"9:name=systemd:/\n8:pids:/\n4:memory:/lab/run7\n1:cpu:/\n0::/\n", "/lab/run7", "/"},
      // controllers mounted together
      {"5:cpu,memory,pids:/batch\n", "/batch", std::nullopt},
      // only v2; a colon in the path belongs to the path
      {"0::/user.slice/a:b.scope\n", std::nullopt, "/user.slice/a:b.scope"},
      // names that only contain "memory" are other controllers
      {"6:name=memory:/x\n7:memoryless:/y\n", std::nullopt, std::nullopt},
      // a hierarchy with no controllers is not the unified one unless its id is 0
      {"3::/z\n", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MemoryCgroupV1Of(c.text), c.v1);
    EXPECT_EQ(UnifiedCgroupOf(c.text), c.v2);
  }
}

TEST(RoomUnderLimit, IsTheLimitLessWhatTheCgroupHoldsBesideItsFileCache) {
  const struct {
    const char* name;
    const char* limit;
    const char* usage;
    const char* stat;
    Bytes room;
  } cases[] = {
      {"no limit (v2)", "max\n", "1000\n", "", std::nullopt},
      {"no limit (v1)", kV1NoLimit, "1000\n", "", std::nullopt},
      {"limit less usage", "1000000\n", "400000\n", "", 600000},
      {"usage past the limit", "1000\n", "1200\n", "", 0},
      {"file cache counts as free (v2)", "1000000\n", "900000\n",
       "anon 100000\nactive_file 300000\ninactive_file 500000\n", 900000},
      // v1's usage counts the subtree, and so do its "total_" lines; the
      // plain lines count this cgroup alone
      {"v1 takes the subtree's cache", "1000000\n", "900000\n",
       "inactive_file 10\nactive_file 20\ntotal_inactive_file 500000\ntotal_active_file 300000\n",
       900000},
      {"cache beyond the usage", "1000\n", "100\n", "inactive_file 5000\n", 1000},
      {"no usage figure", "1000\n", "", "", std::nullopt},
      {"an unreadable limit", "lots\n", "100\n", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RoomUnderLimit(c.limit, c.usage, c.stat), c.room);
  }
}

// A machine's files under a test folder.
class FakeRoot {
 public:
  void Write(const std::string& path, const std::string& text) const {
    std::filesystem::create_directories((dir_.Path() / path).parent_path());
    TempDir::WriteAt(dir_.File(path), text);
  }
  // The three files of one cgroup.
  void Cgroup(const std::string& folder, const std::string& limitFile, const std::string& limit,
              const std::string& usageFile, const std::string& usage,
              const std::string& stat = "") const {
    Write(folder + "/" + limitFile, limit);
    Write(folder + "/" + usageFile, usage);
    Write(folder + "/memory.stat", stat);
  }
  void V1(const std::string& folder, const std::string& limit, const std::string& usage) const {
    Cgroup("sys/fs/cgroup/memory" + folder, "memory.limit_in_bytes", limit, "memory.usage_in_bytes",
           usage);
  }
  void V2(const std::string& folder, const std::string& limit, const std::string& usage,
          const std::string& stat = "") const {
    Cgroup("sys/fs/cgroup" + folder, "memory.max", limit, "memory.current", usage, stat);
  }
  Bytes Available() const { return AvailableMemory(dir_.Path().string()); }

 private:
  TempDir dir_;
};

TEST(AvailableMemory, TakesTheSmallestFigure) {
  FakeRoot root;
  root.Write("proc/meminfo", "MemAvailable: 1000000 kB\n");  // 1.024 GB
  root.Write("proc/self/cgroup", "4:memory:/lab/run7\n0::/\n");
  root.V1("", kV1NoLimit, "5000000000\n");
  root.V1("/lab", "800000000\n", "300000000\n");  // the parent binds: 500 MB
  root.V1("/lab/run7", "900000000\n", "100000000\n");
  EXPECT_EQ(root.Available(), 500000000u);
}

TEST(AvailableMemory, MeminfoBindsBelowALooseLimit) {
  FakeRoot root;
  root.Write("proc/meminfo", "MemAvailable: 100000 kB\n");
  root.Write("proc/self/cgroup", "0::/user.slice/run.scope\n");
  root.V2("/user.slice/run.scope", "8000000000\n", "200000000\n", "inactive_file 100000000\n");
  EXPECT_EQ(root.Available(), 102400000u);
}

TEST(AvailableMemory, ReadsV2UnderItsLimitLessUsageAndCache) {
  FakeRoot root;
  root.Write("proc/meminfo", "MemAvailable: 100000000 kB\n");
  root.Write("proc/self/cgroup", "0::/batch/job/\n");
  root.V2("/batch", "max\n", "250000000\n");
  root.V2("/batch/job", "300000000\n", "250000000\n", "active_file 50000000\n");
  EXPECT_EQ(root.Available(), 100000000u);
}

TEST(AvailableMemory, ACgroupOutsideTheNamespaceFallsBackToTheMountedRoot) {
  // in a container, /proc/self/cgroup may name the host's path while the
  // container's own cgroup is mounted as the hierarchy's root
  FakeRoot root;
  root.Write("proc/meminfo", "MemAvailable: 100000000 kB\n");
  root.Write("proc/self/cgroup", "4:memory:/docker/0123abcd\n");
  root.V1("", "64000000\n", "4000000\n");
  EXPECT_EQ(root.Available(), 60000000u);
}

TEST(AvailableMemory, IsNothingWithoutFigures) {
  FakeRoot root;
  EXPECT_EQ(root.Available(), std::nullopt);
  root.Write("proc/self/cgroup", "4:memory:/a\n0::/\n");  // no meminfo, no cgroup files
  EXPECT_EQ(root.Available(), std::nullopt);
}

TEST(AvailableMemory, ReadsThisMachine) {
  if (!std::filesystem::exists("/proc/meminfo")) GTEST_SKIP() << "no /proc here";
  const Bytes machine = MemAvailableOf(testing::ReadFile("/proc/meminfo"));
  const Bytes available = AvailableMemory();
  ASSERT_TRUE(machine.has_value());
  ASSERT_TRUE(available.has_value());
  // read a moment apart, so only roughly the same where no cgroup binds
  EXPECT_LE(*available, *machine + (std::uint64_t{256} << 20));
}

TEST(MemoryText, OneDecimalInGigabytesOrMegabytes) {
  const struct {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0.0 MB"},
      {80'000'000, "80.0 MB"},
      {1'234'567, "1.2 MB"},
      {999'949'999, "999.9 MB"},
      {999'950'000, "1.0 GB"},  // not "1000.0 MB"
      {1'100'000'000, "1.1 GB"},
      {2'600'000'000, "2.6 GB"},
      {123'456'789'012, "123.5 GB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MemoryText(c.bytes), c.text);
  }
}

}  // namespace
}  // namespace hystrel
