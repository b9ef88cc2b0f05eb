#include "dialogs/c_report.h"

#include <QDesktopServices>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QUrl>

#include "platform/sysutils.h"

namespace tarnivo {

namespace {

constexpr int kResolution = 300;  // dots per inch of the PDF's painting coordinates
constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";

// The family of the embedded font, loaded once from Debian's fonts-dejavu-core.
QString ReportFamily() {
  static const QString family = [] {
    QString f;
    for (const char* sFile : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
      const int id = QFontDatabase::addApplicationFont(QString(kFontFolder) + sFile);
      if (id >= 0 && f.isEmpty() && !QFontDatabase::applicationFontFamilies(id).isEmpty())
        f = QFontDatabase::applicationFontFamilies(id).front();
    }
    return f.isEmpty() ? QStringLiteral("DejaVu Sans") : f;
  }();
  return family;
}

QFont ReportFont(double dPointSize, bool bBold) {
  QFont font(ReportFamily());
  font.setPointSizeF(dPointSize);
  font.setBold(bBold);
  font.setKerning(false);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

}  // namespace

TTextMeasure ReportTextMeasure() {
  return [](std::string_view sText, double dPointSize, bool bBold) {
    // Measured on a device of the PDF's resolution, so the widths are those that get painted.
    static QImage device = [] {
      QImage image(1, 1, QImage::Format_RGB32);
      image.setDotsPerMeterX(static_cast<int>(kResolution / 0.0254));
      image.setDotsPerMeterY(static_cast<int>(kResolution / 0.0254));
      return image;
    }();
    const QFontMetricsF metrics(ReportFont(dPointSize, bBold), &device);
    return metrics.horizontalAdvance(QString::fromUtf8(sText.data(), static_cast<qsizetype>(sText.size()))) /
           kResolution * 25.4;
  };
}

void RenderReportPdf(const TReportDocument& doc, const std::string& sFile) {
  QPdfWriter writer(QString::fromStdString(sFile));
  writer.setResolution(kResolution);
  writer.setPageSize(QPageSize(QSizeF(doc.dWidth, doc.dHeight), QPageSize::Millimeter));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer.setTitle(QString::fromStdString(doc.sTitle));
  writer.setCreator(QStringLiteral("Tarnivo"));
  QPainter painter;
  if (!painter.begin(&writer)) throw Exception("Impossible de créer le fichier " + sFile);
  const double k = kResolution / 25.4;  // pixels per millimetre
  QPen pen(Qt::black);
  pen.setWidthF(0.2 * k);
  for (std::size_t p = 0; p < doc.aPages.size(); ++p) {
    if (p > 0) writer.newPage();
    const TReportPage& page = doc.aPages[p];
    for (const TReportImage& img : page.aImages) {
      QImage image(QString::fromStdString(img.sFile));
      if (image.isNull()) continue;
      QSizeF size = QSizeF(image.size()).scaled(QSizeF(img.dWidth * k, img.dHeight * k), Qt::KeepAspectRatio);
      painter.drawImage(QRectF(QPointF((img.dX + img.dWidth) * k - size.width(), img.dY * k), size), image);
    }
    painter.setPen(pen);
    for (const TReportLine& l : page.aLines) painter.drawLine(QPointF(l.dX1 * k, l.dY1 * k), QPointF(l.dX2 * k, l.dY2 * k));
    for (const TReportText& t : page.aTexts) {
      const QFont font = ReportFont(t.dSize, t.bBold);
      painter.setFont(font);
      const QFontMetricsF metrics(font, &writer);
      const QString text = QString::fromStdString(t.sText);
      double x = t.dX * k;
      if (t.bRight) x -= metrics.horizontalAdvance(text);
      painter.drawText(QPointF(x, t.dY * k + metrics.ascent()), text);
    }
  }
  if (!painter.end()) throw Exception("Echec de l'écriture du fichier " + sFile);
}

bool OpenWithDesktop(const std::string& sFile, std::string& sError) {
  if (QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(sFile)))) return true;
  sError = "Aucune application n'a pu ouvrir " + sFile;
  return false;
}

}  // namespace tarnivo
