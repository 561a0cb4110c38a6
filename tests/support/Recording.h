#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "analysis/RunView.h"

namespace hystrel::testing {

inline std::string Num(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.9g", value);
  return buffer;
}

inline std::string ColourName(Colour colour) {
  if (!colour) return "fg";
  if (*colour == kAxisGreen) return "green";
  if (*colour == kBlue) return "blue";
  if (*colour == kRed) return "red";
  return "rgb(" + std::to_string(colour->Red) + "," + std::to_string(colour->Green) + "," +
         std::to_string(colour->Blue) + ")";
}

// A chart that writes every call into a shared log, prefixed with its name.
// Polyline and Bars are not overridden: they arrive as the single calls they
// stand for.
class RecordingChart : public ChartSurface {
 public:
  RecordingChart(std::string name, std::vector<std::string>& log)
      : name_(std::move(name)), log_(log) {}
  void Clear() override { Add("Clear"); }
  void SetWindow(double l, double t, double r, double b) override {
    Add("SetWindow " + Num(l) + " " + Num(t) + " " + Num(r) + " " + Num(b));
  }
  void Point(double x, double y, Colour c) override {
    Add("Point " + Num(x) + " " + Num(y) + " " + ColourName(c));
  }
  void LineTo(double x, double y, Colour c) override {
    Add("LineTo " + Num(x) + " " + Num(y) + " " + ColourName(c));
  }
  void Segment(double xa, double ya, double xb, double yb, Colour c) override {
    Add("Segment " + Num(xa) + " " + Num(ya) + " " + Num(xb) + " " + Num(yb) + " " + ColourName(c));
  }

 private:
  void Add(const std::string& text) { log_.push_back(name_ + ": " + text); }
  std::string name_;
  std::vector<std::string>& log_;
};

// A view that records what the run said, in order, with the charts' calls
// in the same log.
class RecordingView : public RunView {
 public:
  std::vector<std::string> log;
  RecordingChart picture1{"Picture1", log}, picture2{"Picture2", log}, picture3{"Picture3", log};

  void SetStatus(const std::string& text) override { log.push_back("status: " + text); }
  void ShowPaths(const std::string& in, const std::string& out) override {
    log.push_back("paths: " + in + " | " + out);
  }
  void ShowResult(ResultIndex index, const std::string& text) override {
    static const char* const names[] = {"Vmax", "keq", "heq", "Period"};
    log.push_back(std::string("result: ") + names[static_cast<int>(index)] + " " + text);
  }
  void Yield() override { log.push_back("yield"); }
  ChartSet Charts() override { return {&picture1, &picture2, &picture3}; }

  // The log without the charts' calls.
  std::vector<std::string> ViewEvents() const {
    std::vector<std::string> events;
    for (const auto& line : log) {
      if (line.rfind("Picture", 0) != 0) events.push_back(line);
    }
    return events;
  }
};

}  // namespace hystrel::testing
