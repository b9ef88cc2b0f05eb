#pragma once
// The convex hull of plane points by Graham's scan, used to measure a sector's area.
#include <vector>

#include "Commun/u_zyl_zone.h"

namespace tarnivo {

struct TCHullPoint2D {
  double x = 0;
  double y = 0;
  double ang = 0;
};

class TConvexHull2D {
public:
  // Replaces the first entries of Points by the hull's corners, counter-clockwise from the
  // lowest point (the first of them on ties), and answers their number. Points on an edge of
  // the hull are left out.
  int ConvexHull(std::vector<TPoint2D>& Points);

  std::vector<TCHullPoint2D> Point;
  std::vector<TCHullPoint2D> Stack;
  int HeadPos = -1;  // top of the stack

private:
  void Push(const TCHullPoint2D& p);
  void Pop() { --HeadPos; }
  const TCHullPoint2D& Top() const { return Stack[HeadPos]; }
  const TCHullPoint2D& NextToTop() const { return Stack[HeadPos - 1]; }
  static int Turn(const TCHullPoint2D& a, const TCHullPoint2D& b, const TCHullPoint2D& c);
  void Swap(int i, int j) { std::swap(Point[i], Point[j]); }
  // Ascending key; on equal keys the point nearer the pivot first.
  bool Before(int i, int j) const;
  bool Before(const TCHullPoint2D& a, const TCHullPoint2D& b) const;
  void QuickSort(int lo, int hi);
  int Partition(int lo, int hi);
};

}  // namespace tarnivo
