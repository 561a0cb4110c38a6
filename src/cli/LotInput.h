#pragma once

#include <string>
#include <vector>

#include "signoff/CriteriaFile.h"
#include "signoff/LotCheck.h"

namespace hystrel {

// The devices of a lot read from the JSON lines that hystrel-cli --json
// --cycles printed, in the order of the files and their lines, or the first
// line that lacks what the criteria need: "results.jsonl:3: the line of
// run1.csv has no \"cycles\" ...". Blank lines, the lines of skipped files and
// the lot line of an earlier batch are passed over.
struct DeviceLines {
  std::vector<DeviceRecord> Devices;
  std::string Error;
};
DeviceLines ReadDeviceLines(const std::vector<std::string>& paths, const CriteriaSet& criteria);

}  // namespace hystrel
