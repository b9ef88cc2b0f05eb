/*
 * Paints a time line as an hour ruler, a row of bars and triangular markers below them, and shows
 * a hint for the item under the mouse. X() maps times to pixels, and SectionRect and Marker build
 * the shapes from it. Painting and HintAt share those shapes, so a change of geometry moves the
 * drawing and the hover areas together.
 */
#include "main/c_time_line.h"

#include <QHelpEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QToolTip>

#include "gui/c_convert.h"
#include "gui/c_plain_text.h"
#include "gui/c_slot_guard.h"
#include "platform/sysutils.h"

namespace tarnivo {

namespace {

constexpr int kMargin = 24;
constexpr int kRulerTop = 4;
constexpr int kLabelHeight = 14;
constexpr int kBarTop = 40;
constexpr int kBarHeight = 26;
// Works out to 40 + 26 + 2 = 68, leaving a 2 pixel gap under the bars.
constexpr int kMarkerTop = kBarTop + kBarHeight + 2;
constexpr int kMarkerSize = 12;
// The step bars' own fill; the time-line's default look.
constexpr TColor kStepColor = 0xF7E3C9;
constexpr TColor kStepColorTo = 0xD9A86E;

}  // namespace

TTimeLineView::TTimeLineView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("stl"));
  setMouseTracking(true);
  // Without this the white window colour set below would not be painted by Qt.
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
}

void TTimeLineView::SetTimeLine(const TTimeLine& line) {
  line_ = line;
  update();
}

// Scales linearly between the margins: at width 848, with a range from 8:00 to 18:00, 10:30 is a
// quarter of the way, so 24 + 0.25 * 800 = 224. Times outside the range are not clamped. An empty
// range or a widget narrower than its margins gives the left margin, which avoids dividing by
// zero.
double TTimeLineView::X(TDateTime dt) const {
  const double dSpan = line_.dtRangeTo - line_.dtRangeFrom;
  const double dWidth = width() - 2 * kMargin;
  if (dSpan <= 0 || dWidth <= 0) return kMargin;
  return kMargin + (dt - line_.dtRangeFrom) / dSpan * dWidth;
}

// The 2 pixel minimum keeps very short sections visible and able to show their hint.
QRectF TTimeLineView::SectionRect(const TTimeLineSection& s) const {
  const double x1 = X(s.dtStart), x2 = X(s.dtEnd);
  return QRectF(x1, kBarTop, std::max(2.0, x2 - x1), kBarHeight);
}

// The upward triangle has its tip at the marked time, right under the bars; the other shape has
// its flat side there and its tip at the bottom.
QPolygonF TTimeLineView::Marker(const TTimeLineIndicator& m) const {
  const double x = X(m.dtPosition), h = kMarkerSize, top = kMarkerTop;
  if (m.eShape == TTimeLineShape::tsTriangleUp)
    return QPolygonF({QPointF(x, top), QPointF(x - h / 2, top + h), QPointF(x + h / 2, top + h)});
  return QPolygonF({QPointF(x - h / 2, top), QPointF(x + h / 2, top), QPointF(x, top + h)});
}

void TTimeLineView::paintEvent(QPaintEvent*) {
  RunGuarded([this] {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int iDivisions = std::max(1, line_.iDivisions);
    // At width 848, 10 divisions are 80 pixels each and every one is labelled; 40 divisions are 20
    // pixels each, and 44 / 20 cut to 2, plus 1, labels every third.
    const double dStep = (width() - 2.0 * kMargin) / iDivisions;
    // Label every division when they are wide enough, else every few.
    const int iLabelEvery = std::max(1, static_cast<int>(44 / std::max(1.0, dStep)) + 1);
    const int iRulerY = kRulerTop + kLabelHeight + line_.iDivisionTicks;
    p.setPen(Qt::darkGray);
    p.drawLine(QPointF(kMargin, iRulerY), QPointF(width() - kMargin, iRulerY));
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    p.setFont(f);
    for (int i = 0; i <= iDivisions; ++i) {
      const double x = kMargin + i * dStep;
      p.drawLine(QPointF(x, iRulerY - line_.iDivisionTicks), QPointF(x, iRulerY));
      if (i % iLabelEvery == 0) {
        // Each division counts as one hour, so the labels match the bars placed by X() only when
        // the range spans iDivisions hours.
        const TDateTime dt = line_.dtRangeFrom + i / kHoursPerDay;
        p.drawText(QRectF(x - 30, kRulerTop, 60, kLabelHeight), Qt::AlignCenter, Q(FormatDateTime("hh:nn", dt)));
      }
      // The loop runs once more than there are divisions to draw the closing tick, which has no
      // subdivisions after it.
      if (i == iDivisions) break;
      // Starts at 1 because the division's own tick is at 0: 4 subdivisions add 3 ticks, and 0 or
      // 1 add none.
      for (int j = 1; j < line_.iSubDivisions; ++j) {
        const double xs = x + j * dStep / line_.iSubDivisions;
        p.drawLine(QPointF(xs, iRulerY - line_.iSubDivisionTicks), QPointF(xs, iRulerY));
      }
    }
    // Later sections paint over earlier ones; HintAt walks them backwards to match.
    for (const TTimeLineSection& s : line_.aSections) {
      const QRectF r = SectionRect(s);
      QLinearGradient g(r.topLeft(), r.bottomLeft());
      g.setColorAt(0, ToQColor(s.bLeg ? kLegColor : kStepColor));
      g.setColorAt(1, ToQColor(s.bLeg ? kLegColorTo : kStepColorTo));
      p.setBrush(g);
      p.setPen(QPen(ToQColor(s.bLeg ? kLegBorderColor : kStepColorTo), 1));
      p.drawRect(r);
      // The caption loses 3 pixels on each side, so narrower bars would have almost no room for
      // text.
      if (!s.sCaption.empty() && r.width() > 12) {
        p.setPen(Qt::black);
        p.drawText(r.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(Q(s.sCaption), Qt::ElideRight, static_cast<int>(r.width()) - 6));
      }
    }
    for (const TTimeLineIndicator& m : line_.aIndicators) {
      p.setPen(QPen(ToQColor(m.cAnnotation), 1));
      p.setBrush(ToQColor(m.cColor));
      p.drawPolygon(Marker(m));
      p.drawLine(QPointF(X(m.dtPosition), kBarTop), QPointF(X(m.dtPosition), kMarkerTop));
    }
  });
}

// Markers are tried before sections, each with its bounding box widened by 2 pixels per side, so a
// 12 pixel marker answers over 16.
std::string TTimeLineView::HintAt(const QPoint& pos) const {
  for (const TTimeLineIndicator& m : line_.aIndicators)
    if (Marker(m).boundingRect().adjusted(-2, -2, 2, 2).contains(pos)) return m.sHint;
  // The last drawn lies on top.
  for (auto it = line_.aSections.rbegin(); it != line_.aSections.rend(); ++it)
    if (SectionRect(*it).contains(pos)) return it->sHint;
  return {};
}

bool TTimeLineView::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    RunGuarded([&] {
      auto* help = static_cast<QHelpEvent*>(event);
      const std::string sHint = HintAt(help->pos());
      // An empty hint hides the tip still showing from the item the mouse has left.
      if (sHint.empty())
        QToolTip::hideText();
      else
        QToolTip::showText(help->globalPos(), PlainToolTip(sHint), this);
    });
    return true;
  }
  return QWidget::event(event);
}

}  // namespace tarnivo
