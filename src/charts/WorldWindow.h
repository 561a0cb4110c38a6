#pragma once

namespace hystrel {

// The world coordinates at the edges of a chart: XLeft at its left edge,
// YTop at its top. Larger y is drawn higher, so YTop is normally the larger.
struct WorldWindow {
  double XLeft = 0.0;
  double YTop = 0.0;
  double XRight = 1.0;
  double YBottom = 1.0;
  friend bool operator==(const WorldWindow&, const WorldWindow&) = default;
};

}  // namespace hystrel
