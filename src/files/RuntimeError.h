#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace hystrel {

// The classic runtime error numbers that the data and result files can meet.
namespace error_number {
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kSubscriptOutOfRange = 9;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kBadFileName = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEndOfFile = 62;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace error_number

// A runtime failure with its classic number, raised by the guarded stages and
// turned into the stage's message by the run.
class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(int number, const std::string& detail);
  int Number() const { return number_; }

 private:
  int number_;
};

// The runtime error number for a failed open() of a file, from its errno.
int ErrorNumberForOpen(int errnoValue);
// The runtime error number for a failed read, write, flush or close.
int ErrorNumberForIo(int errnoValue);

// A failure of a stage that the data must simply satisfy (enough cycles,
// distinct times, ...). Its text names the cause in plain words and says what
// to check; some carry a runtime error number too.
class AnalysisFailure : public std::runtime_error {
 public:
  explicit AnalysisFailure(const std::string& message, std::optional<int> number = std::nullopt)
      : std::runtime_error(message), number_(number) {}
  std::optional<int> Number() const { return number_; }

 private:
  std::optional<int> number_;
};

// Thrown out of RunView::Yield when the host ends the run (Exit, close box):
// it unwinds the run at once, closing whatever file is open.
class RunCancelled {};

}  // namespace hystrel
