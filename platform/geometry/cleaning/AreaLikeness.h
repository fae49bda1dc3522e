#pragma once

// Whether two area geometries are the same area up to a small tolerance:
// the test the duplicate-area tool uses to tell a copy of an area from an
// area that only overlaps it. Two areas are alike when their boxes agree,
// every vertex of each lies near a ring of the other (outer rings and
// holes alike), and their areas differ by no more than a strip of the
// tolerance's width along the longer boundary.

namespace pluvo {

class TAreaElement;

// The tolerance, in metres, of the duplicate-area test.
inline constexpr double kAreaLikenessTolerance = 0.1;

bool AreasAlike(const TAreaElement &a, const TAreaElement &b, double tolerance = kAreaLikenessTolerance);

} // namespace pluvo
