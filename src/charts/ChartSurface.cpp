/*
 * Gives the composite operations a default form built on LineTo and Segment. A surface that does
 * not override them draws exactly what their descriptions say.
 */
#include "charts/ChartSurface.h"

namespace hystrel {

ChartSurface::~ChartSurface() = default;

void ChartSurface::Polyline(const double* xs, const double* ys, std::size_t count, Colour colour) {
  // The first line starts from the current point, not from (xs[0], ys[0]).
  for (std::size_t k = 0; k < count; ++k) LineTo(xs[k], ys[k], colour);
}

void ChartSurface::Bars(const double* xs, const double* ys, std::size_t count, Colour colour) {
  for (std::size_t k = 0; k < count; ++k) Segment(xs[k], 0.0, xs[k], ys[k], colour);
}

void ChartSurface::BarGroups(const BarGroup* groups, std::size_t count) {
  for (std::size_t g = 0; g < count; ++g)
    Bars(groups[g].Xs, groups[g].Ys, groups[g].Count, groups[g].Pen);
}

}  // namespace hystrel
