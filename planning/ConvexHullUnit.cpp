/*
 * Computes a convex hull by sorting points around the lowest one and scanning them with a stack.
 * ConvexHull fills Point, moves the lowest point to index 0, gives the others an angle around it,
 * sorts them by Before through QuickSort and Partition, then pushes and pops corners. Point, Stack
 * and HeadPos are shared by these steps and reset on each call.
 */
#include "planning/ConvexHullUnit.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace tarnivo {

namespace {
double SquaredDistance(const TCHullPoint2D& a, const TCHullPoint2D& b) {
  return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}
}  // namespace

void TConvexHull2D::Push(const TCHullPoint2D& p) {
  ++HeadPos;
  // Pop only lowers HeadPos, so old entries may remain above the top; they are overwritten before
  // the array has to grow.
  if (HeadPos >= static_cast<int>(Stack.size())) Stack.resize(HeadPos + 1);
  Stack[HeadPos] = p;
}

int TConvexHull2D::Turn(const TCHullPoint2D& a, const TCHullPoint2D& b, const TCHullPoint2D& c) {
  return Orientation({a.x, a.y}, {b.x, b.y}, {c.x, c.y});
}

bool TConvexHull2D::Before(const TCHullPoint2D& a, const TCHullPoint2D& b) const {
  if (a.ang != b.ang) return a.ang < b.ang;
  return SquaredDistance(Point[0], a) < SquaredDistance(Point[0], b);
}

bool TConvexHull2D::Before(int i, int j) const { return Before(Point[i], Point[j]); }

int TConvexHull2D::Partition(int lo, int hi) {
  const int mid = (lo + hi) / 2;
  // Median of three at hi.
  if (Before(mid, lo)) Swap(lo, mid);
  if (Before(hi, lo)) Swap(lo, hi);
  if (Before(mid, hi)) Swap(mid, hi);
  // The swaps leave the median at hi: keys 3, 1, 2 at lo, mid, hi become 1, 3, 2, giving pivot 2.
  const TCHullPoint2D pivot = Point[hi];
  int i = lo, j = hi - 1;
  for (;;) {
    while (i < hi && !Before(pivot, Point[i])) ++i;
    while (j > lo && !Before(Point[j], pivot)) --j;
    if (i >= j) break;
    Swap(i, j);
  }
  Swap(i, hi);
  return i;
}

void TConvexHull2D::QuickSort(int lo, int hi) {
  // The smaller part by recursion, the larger one in the loop: the depth stays logarithmic.
  while (lo < hi) {
    const int p = Partition(lo, hi);
    if (p - lo < hi - p) {
      QuickSort(lo, p - 1);
      lo = p + 1;
    } else {
      QuickSort(p + 1, hi);
      hi = p - 1;
    }
  }
}

int TConvexHull2D::ConvexHull(std::vector<TPoint2D>& Points) {
  const int n = static_cast<int>(Points.size());
  Point.clear();
  Stack.clear();
  HeadPos = -1;
  if (n == 0) return 0;
  for (const TPoint2D& p : Points) Point.push_back({p.x, p.y, 0});
  int pivot = 0;
  double dMaxX = Point[0].x;
  for (int i = 1; i < n; ++i) {
    if (Point[i].y < Point[pivot].y) pivot = i;
    dMaxX = std::max(dMaxX, Point[i].x);
  }
  // Needed before the sort: Before measures distances from Point[0], and QuickSort starts at index
  // 1.
  Swap(0, pivot);
  const TPoint2D origin{Point[0].x, Point[0].y};
  const TPoint2D reference{dMaxX, Point[0].y};
  const bool bNoReference = reference.x == origin.x;
  for (int i = 1; i < n; ++i) {
    const TPoint2D p{Point[i].x, Point[i].y};
    // The pivot of largest x has no reference direction: the polar angle from +x serves.
    Point[i].ang = bNoReference ? (p.x == origin.x && p.y == origin.y
                                       ? 0
                                       : std::atan2(p.y - origin.y, p.x - origin.x) * 180 / std::numbers::pi)
                                : VertexAngle(reference, origin, p);
  }
  QuickSort(1, n - 1);
  Push(Point[0]);
  if (n > 1) Push(Point[1]);
  // A middle point on a straight line is popped too: after (0,0) and (1,0), the arrival of (2,0)
  // removes (1,0).
  for (int j = 2; j < n; ++j) {
    while (HeadPos >= 1 && Turn(NextToTop(), Top(), Point[j]) != 1) Pop();
    Push(Point[j]);
  }
  // Points keeps its size, so entries past the returned count still hold input points.
  for (int i = 0; i <= HeadPos; ++i) Points[i] = {Stack[i].x, Stack[i].y};
  return HeadPos + 1;
}

}  // namespace tarnivo
