/*
 * Decides whether a file on disk is recognisably one that a run wrote as a given kind of output.
 * It reads at most the file's first 4096 bytes and tests them for that kind's sign: the result
 * file's first two lines, a table's heading line, the chart mark in a PNG or SVG, or the mark as a
 * PDF's creator. The table headings are not written out here but taken from the table writers' own
 * output for an empty report. An unopenable or non-regular file gives an empty head, which no test
 * accepts.
 */
#include "analysis/OurOutputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <string_view>

#include "analysis/CycleTable.h"
#include "analysis/LevelTable.h"
#include "charts/ChartNames.h"
#include "files/Descriptor.h"

namespace hystrel {
namespace {

// What is looked at of a file: enough for the headings and for a chart's
// mark, which comes before its pictures.
constexpr std::size_t kHeadBytes = 4096;

std::string HeadOf(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting for a FIFO's writer, and O_NOCTTY keeps a terminal from
  // becoming the controlling one; the fstat test then turns away anything that is not a regular
  // file before any read.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.Get() < 0) return {};
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  std::string head(kHeadBytes, '\0');
  std::size_t got = 0;
  // pread may return fewer bytes than asked, so the loop goes on from where it stopped; an
  // interrupted read is retried, while an error or the file's end stops it and keeps what was
  // read.
  while (got < head.size()) {
    const ssize_t read =
        ::pread(file.Get(), head.data() + got, head.size() - got, static_cast<off_t>(got));
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) break;
    got += static_cast<std::size_t>(read);
  }
  head.resize(got);
  return head;
}

// The `index`-th line of the text, without its line end.
std::string_view LineOf(std::string_view text, std::size_t index) {
  // Each pass skips one line feed; a text with fewer lines gives an empty view, just as an empty
  // line does.
  for (; index > 0; --index) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return {};
    text.remove_prefix(end + 1);
  }
  std::string_view line = text.substr(0, text.find('\n'));
  // A CR LF file's heading then compares like an LF file's.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// A heading line without its units: "keq [kN/mm]" counts as "keq".
std::string WithoutUnits(std::string_view heading) {
  std::string bare;
  for (std::size_t k = 0; k < heading.size(); ++k) {
    // From a space followed by '[' up to the next ']', the space and the bracketed part are
    // dropped, e.g. "Time [s],Load [kN]" becomes "Time,Load". Without a closing ']', the bytes are
    // kept as they are.
    if (heading.compare(k, 2, " [") == 0) {
      const std::size_t close = heading.find(']', k);
      if (close != std::string_view::npos) {
        k = close;
        continue;
      }
    }
    bare += heading[k];
  }
  return bare;
}

// A '9' in the pattern accepts any ASCII digit; every other byte must be equal, and the lengths
// must agree.
bool Matches(std::string_view text, std::string_view pattern) {
  if (text.size() != pattern.size()) return false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const bool digit = std::isdigit(static_cast<unsigned char>(text[k])) != 0;
    if (pattern[k] == '9' ? !digit : text[k] != pattern[k]) return false;
  }
  return true;
}

bool IsResultFile(std::string_view head) {
  // "<data file> updated on MM-DD-YYYY,HH:MM:SS", then the coefficients
  constexpr std::string_view kUpdated = " updated on ";
  constexpr std::string_view kStamp = "99-99-9999,99:99:99";
  const std::string_view first = LineOf(head, 0);
  // A shorter line could not hold both parts, and the substr calls below would go out of range.
  if (first.size() < kUpdated.size() + kStamp.size()) return false;
  const std::string_view stamp = first.substr(first.size() - kStamp.size());
  const std::string_view updated =
      first.substr(first.size() - kStamp.size() - kUpdated.size(), kUpdated.size());
  return updated == kUpdated && Matches(stamp, kStamp) &&
         LineOf(head, 1).starts_with("Time coefficient =");
}

bool IsTable(std::string_view head, const std::string& emptyTable) {
  // The empty table's first line is its heading; a NUL byte anywhere in the head marks a binary
  // file, which is never a table.
  return !head.empty() && WithoutUnits(LineOf(head, 0)) == LineOf(emptyTable, 0) &&
         head.find('\0') == head.npos;
}

bool IsChartFile(std::string_view head) {
  constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
  // The PNG signature; the mark is looked for as the text of a tEXt chunk whose keyword is
  // "Software", and it must lie within the bytes read.
  if (head.starts_with(kPngSignature)) {
    // a tEXt chunk: its keyword, a NUL, its text
    return head.find(std::string("tEXtSoftware") + '\0' + kChartFileMark) != head.npos;
  }
  return head.find("<svg") != head.npos &&
         head.find(std::string("<desc>") + kChartFileMark + "</desc>") != head.npos;
}

// A PDF whose creator is the mark, which Qt writes near its start in UTF-16.
bool IsReportFile(std::string_view head) {
  if (!head.starts_with("%PDF-")) return false;
  // FE FF is UTF-16's big-endian byte order mark; putting a zero byte before each character writes
  // an ASCII mark in big-endian UTF-16, and the ')' must follow directly.
  std::string creator = "/Creator (\xFE\xFF";
  for (const char* c = kChartFileMark; *c != '\0'; ++c) {
    creator += '\0';
    creator += *c;
  }
  return head.find(creator + ")") != head.npos;
}

}  // namespace

const char* OutputKindName(OutputKind kind) {
  switch (kind) {
    case OutputKind::Result:
      return "result file";
    case OutputKind::CycleTable:
      return "cycle table";
    case OutputKind::LevelTable:
      return "level table";
    case OutputKind::Backbone:
      return "backbone table";
    case OutputKind::Chart:
      return "chart";
    case OutputKind::CriteriaTable:
      return "criteria table";
    case OutputKind::LotTable:
      return "lot table";
    case OutputKind::Report:
      return "report";
  }
  // Reached only for a value outside the enumeration.
  return "";
}

bool IsOurOutput(OutputKind kind, const std::string& path) {
  const std::string head = HeadOf(path);
  switch (kind) {
    case OutputKind::Result:
      return IsResultFile(head);
    case OutputKind::CycleTable:
      // An empty report gives a table of only its heading line, which is what IsTable compares
      // against.
      return IsTable(head, CycleTableCsv(CycleReport{}));
    case OutputKind::LevelTable:
      return IsTable(head, LevelTableCsv(LevelReport{}, {}));
    case OutputKind::Backbone:
      return IsTable(head, BackboneCsv(LevelReport{}, {}));
    case OutputKind::Chart:
      return IsChartFile(head);
    case OutputKind::CriteriaTable:
    // The batch tool's tables never match here; IsTableWithHeading is how they are checked.
    case OutputKind::LotTable:
      break;
    case OutputKind::Report:
      return IsReportFile(head);
  }
  return false;
}

bool IsTableWithHeading(const std::string& path, std::string_view heading) {
  // Only the first line of `heading` counts, compared the way IsTable compares a table's heading.
  return IsTable(HeadOf(path), std::string(heading));
}

}  // namespace hystrel
