#pragma once

#include <stdexcept>
#include <string>

namespace hystrel {

// A settings file the user hands the program besides the data (acceptance
// criteria, report information) that cannot be read: its message names the
// file and why ("crit.toml: cannot be read (...)").
class SettingsFileRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The whole text of such a file, read as a data file is (a folder, a FIFO or
// a device is refused before any read) and at most a megabyte long, which no
// settings file comes near. `kind` names it in the message of a file too long
// ("a criteria file").
std::string ReadSettingsFile(const std::string& path, const char* kind);

}  // namespace hystrel
