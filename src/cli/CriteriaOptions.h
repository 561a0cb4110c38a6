#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "BatchOptions.h"

namespace hystrel {

// Adds --criteria FILE.toml (the path into criteriaPath), --lot LOT.csv and
// --from-json to the command line.
void AddCriteriaOptions(CLI::App& app, BatchOptions& options, std::string& criteriaPath);

// After the parse, before any data file is read: reads and checks the
// criteria file into the options, and checks that the options go together.
// A file that cannot be used, or options that do not, throw a CLI error
// that names what is wrong (the usage exit status).
void CheckCriteriaOptions(const std::string& criteriaPath, BatchOptions& options);

}  // namespace hystrel
