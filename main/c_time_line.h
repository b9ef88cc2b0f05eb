#pragma once
// The tour page's time line: paints a TTimeLine (hour ruler, leg and step bars, depot markers)
// and shows the hint of what lies under the mouse.
#include <QWidget>

#include "main/time_line.h"

namespace tarnivo {

class TTimeLineView : public QWidget {
  Q_OBJECT
public:
  explicit TTimeLineView(QWidget* parent = nullptr);

  void SetTimeLine(const TTimeLine& line);
  const TTimeLine& TimeLine() const { return line_; }
  // The hint under a point of the widget, empty when none.
  std::string HintAt(const QPoint& pos) const;

  QSize sizeHint() const override { return {600, 96}; }
  QSize minimumSizeHint() const override { return {200, 96}; }

protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

private:
  double X(TDateTime dt) const;
  QRectF SectionRect(const TTimeLineSection& s) const;
  QPolygonF Marker(const TTimeLineIndicator& m) const;

  TTimeLine line_;
};

}  // namespace tarnivo
