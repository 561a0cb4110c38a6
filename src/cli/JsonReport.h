#pragma once

#include <string>
#include <string_view>

#include "analysis/AnalysisRun.h"
#include "common/TextPieces.h"

namespace hystrel {

// A text as a JSON string: its well-formed UTF-8 as it is, each byte that is
// part of no well-formed character as the lone surrogate \udcXX (as Python's
// os.fsdecode reads such a name), DEL and the C1 controls escaped.
std::string JsonString(std::string_view text);

// The JSON object of one file, on one line. Numbers are JSON numbers written
// with exactly the digits of their text forms (7 significant digits for the
// single-precision indices, 15 for doubles), so `jq '.keq * 2'` works; the
// texts themselves stay under "text". With cycles, the object gains the
// cycle table, the average cycle's values, the spreads, the measured period
// and the irregular cycles; with levels, the excursions, levels, backbones and
// EEEP fits of a step-up test. The cycles' objects are written on `threads`
// threads (0: one per core), the text the same, in pieces. A completed run
// with a test report names it under "report".
TextPieces JsonReport(const RunOutcome& outcome, bool cycles, bool levels = false,
                      unsigned threads = 1, const std::string& reportPath = {});

// The JSON object of a file that the batch skips as an output of another
// file: {"input": ..., "skipped": "skipped, it is the cycle table of run1.csv"}.
std::string JsonSkipReport(const std::string& path, const std::string& note);

}  // namespace hystrel
