// floor_reader: the least work any reader of a data file has to do, as a yardstick for
// hystrel-cli. It reads the whole file with one fread, skips the first SKIP_LINES lines and
// converts every comma-separated field of every other line with std::from_chars. Nothing is
// kept; the sum of all values is printed so the conversions cannot be optimised away.
//
//   floor_reader FILE [SKIP_LINES=0]
//
// A field that does not convert is counted as bad and read past.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <system_error>

namespace {

int Usage() {
  std::fputs("usage: floor_reader FILE [SKIP_LINES=0]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) return Usage();
  long long skip = 0;
  if (argc == 3) {
    const std::string_view s(argv[2]);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), skip);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || skip < 0) return Usage();
  }

  std::FILE* f = std::fopen(argv[1], "rb");
  if (f == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  if (std::fseek(f, 0, SEEK_END) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  const long length = std::ftell(f);
  std::rewind(f);
  if (length < 0) {
    std::perror(argv[1]);
    return 1;
  }
  const auto size = static_cast<std::size_t>(length);
  // no zero fill: fread touches every page once
  const auto data = std::make_unique_for_overwrite<char[]>(size + 1);
  if (std::fread(data.get(), 1, size, f) != size) {
    std::fprintf(stderr, "floor_reader: reading %s failed\n", argv[1]);
    return 1;
  }
  std::fclose(f);

  const char* p = data.get();
  const char* const end = p + size;
  for (long long n = 0; n < skip && p < end; ++n) {
    const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    p = nl != nullptr ? static_cast<const char*>(nl) + 1 : end;
  }

  double sum = 0.0;
  std::uint64_t fields = 0;
  std::uint64_t bad = 0;
  std::uint64_t lines = 0;
  while (p < end) {
    double value = 0.0;
    const auto r = std::from_chars(p, end, value);
    if (r.ec == std::errc()) {
      sum += value;
      ++fields;
      p = r.ptr;
    } else {
      ++bad;
    }
    // normally this stops at once on the ',' or after the '\r' of a line end
    while (p < end && *p != ',' && *p != '\n') ++p;
    if (p < end) {
      if (*p == '\n') ++lines;
      ++p;
    } else {
      ++lines;  // a last line without a line end
    }
  }

  std::printf("lines %llu fields %llu bad %llu checksum %.17g\n",
              static_cast<unsigned long long>(lines), static_cast<unsigned long long>(fields),
              static_cast<unsigned long long>(bad), sum);
  return 0;
}
