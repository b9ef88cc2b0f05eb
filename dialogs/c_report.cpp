#include "dialogs/c_report.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include <QBuffer>
#include <QDateTime>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include "platform/sysutils.h"
#include "platform/ui.h"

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

// The fonts of the reports with their metrics on a device of the PDF's resolution, made once for
// each size and weight: a run of many roadbooks makes them once, not for every text.
struct TReportFont {
  double dPointSize;
  bool bBold;
  QFont font;
  QFontMetricsF metrics;
};

const TReportFont& ReportFont(double dPointSize, bool bBold) {
  // Kept to the end of the process, never destroyed after the application's font cache.
  static auto& fonts = *new std::vector<std::unique_ptr<TReportFont>>;
  for (const auto& f : fonts)
    if (f->dPointSize == dPointSize && f->bBold == bBold) return *f;
  // Measured on a device of the PDF's resolution, so the widths are those that get painted.
  static QImage device = [] {
    QImage image(1, 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(static_cast<int>(kResolution / 0.0254));
    image.setDotsPerMeterY(static_cast<int>(kResolution / 0.0254));
    return image;
  }();
  QFont font(ReportFamily());
  font.setPointSizeF(dPointSize);
  font.setBold(bBold);
  font.setKerning(false);
  font.setHintingPreference(QFont::PreferNoHinting);
  fonts.push_back(std::make_unique<TReportFont>(TReportFont{dPointSize, bBold, font, QFontMetricsF(font, &device)}));
  return *fonts.back();
}

// The logo as last read, read again only when its file changed.
const QImage& ReportImage(const std::string& sFile) {
  static QString sLoaded;
  static QDateTime dtLoaded;
  static qint64 iSize = -1;
  static QImage image;
  const QString sName = QString::fromStdString(sFile);
  const QFileInfo info(sName);
  if (sName != sLoaded || info.lastModified() != dtLoaded || info.size() != iSize) {
    image = QImage(sName);
    sLoaded = sName;
    dtLoaded = info.lastModified();
    iSize = info.size();
  }
  return image;
}

}  // namespace

TTextMeasure ReportTextMeasure() {
  return [](std::string_view sText, double dPointSize, bool bBold) {
    return ReportFont(dPointSize, bBold)
               .metrics.horizontalAdvance(QString::fromUtf8(sText.data(), static_cast<qsizetype>(sText.size()))) /
           kResolution * 25.4;
  };
}

void RenderReportPdf(const TReportDocument& doc, const std::string& sFile) {
  // Made in memory, then written under a name of its own beside the file and renamed once whole:
  // the PDF engine's end answers true whatever its device's writes did, so a full disk left a cut
  // file at the name, and only the bytes it made tell whether the file holds them all.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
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
      const QImage& image = ReportImage(img.sFile);
      if (image.isNull()) continue;
      QSizeF size = QSizeF(image.size()).scaled(QSizeF(img.dWidth * k, img.dHeight * k), Qt::KeepAspectRatio);
      painter.drawImage(QRectF(QPointF((img.dX + img.dWidth) * k - size.width(), img.dY * k), size), image);
    }
    painter.setPen(pen);
    for (const TReportLine& l : page.aLines)
      painter.drawLine(QPointF(l.dX1 * k, l.dY1 * k), QPointF(l.dX2 * k, l.dY2 * k));
    const TReportFont* current = nullptr;
    for (const TReportText& t : page.aTexts) {
      const TReportFont& f = ReportFont(t.dSize, t.bBold);
      if (&f != current) painter.setFont(f.font);
      current = &f;
      const QString text = QString::fromStdString(t.sText);
      double x = t.dX * k;
      if (t.bRight) x -= f.metrics.horizontalAdvance(text);
      painter.drawText(QPointF(x, t.dY * k + f.metrics.ascent()), text);
    }
  }
  if (!painter.end() || buffer.data().isEmpty()) throw Exception("Echec de l'écriture du fichier " + sFile);
  const QByteArray& bytes = buffer.data();
  QSaveFile file(QString::fromStdString(sFile));
  const bool bWhole = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() &&
                      file.size() == bytes.size();
  if (bWhole && file.commit()) return;
  const std::string sWhy = file.error() != QFileDevice::NoError ? " : " + file.errorString().toStdString() : "";
  file.cancelWriting();  // nothing is left under the name, nor beside it
  throw Exception("Echec de l'écriture du fichier " + sFile + sWhy);
}

namespace {

std::string NotOpenedText(const std::string& sFile) { return "Aucune application n'a pu ouvrir " + sFile; }

}  // namespace

// A started xdg-open, its output thrown away (a viewer it runs writes to nobody's pipe).
struct TDesktopOpener::TOpening {
  std::string sFile;
  QProcess process;
  int iRun = 0;
  bool Failed() const {
    return process.state() == QProcess::NotRunning &&
           (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0);
  }
};

TDesktopOpener::TDesktopOpener(int iAnswerMs) : iAnswerMs_(iAnswerMs) {}

// An opening still running is xdg-open waiting on the viewer it started: ending xdg-open leaves
// the viewer open.
TDesktopOpener::~TDesktopOpener() {
  lateFailure_ = nullptr;  // an ending killed is nobody's answer
  for (const std::unique_ptr<TOpening>& o : openings_) {
    if (o->process.state() == QProcess::NotRunning) continue;
    o->process.kill();
    o->process.waitForFinished(1000);
  }
}

bool TDesktopOpener::Start(const std::string& sFile, std::string& sError) {
  const QString launcher = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (launcher.isEmpty()) return OpenWithDesktop(sFile, sError);
  auto opening = std::make_unique<TOpening>();
  opening->sFile = sFile;
  opening->process.setStandardInputFile(QProcess::nullDevice());
  opening->process.setStandardOutputFile(QProcess::nullDevice());
  opening->process.setStandardErrorFile(QProcess::nullDevice());
  QObject::connect(&opening->process, &QProcess::finished, &opening->process, [this, o = opening.get()] {
    if (o == first_)
      Answer(o->Failed() ? TAnswer::taRefused : TAnswer::taTaken);
    else if (o->iRun < iRun_ && o->Failed())
      LateFailure(*o);
  });
  opening->iRun = iRun_;
  opening->process.start(launcher, {QString::fromStdString(sFile)});
  if (!opening->process.waitForStarted()) {
    sError = NotOpenedText(sFile) + " : " + opening->process.errorString().toStdString();
    return false;
  }
  if (answer_ == TAnswer::taAwaited) first_ = opening.get();
  openings_.push_back(std::move(opening));
  return true;
}

void TDesktopOpener::Answer(TAnswer answer) {
  answer_ = answer;
  first_ = nullptr;
  if (answer != TAnswer::taTaken) return;
  std::string sError;
  for (const std::string& sFile : std::exchange(aKept_, {}))
    if (!Start(sFile, sError)) aFailed_.emplace_back(sFile, sError);
}

void TDesktopOpener::LateFailure(const TOpening& o) {
  if (o.iRun <= iToldRun_) return;
  iToldRun_ = o.iRun;
  if (lateFailure_) lateFailure_(o.sFile, NotOpenedText(o.sFile));
}

bool TDesktopOpener::Launch(const std::string& sFile, std::string& sError) {
  // However long the run took, its files wait for the desktop's answer to the first one.
  if (answer_ == TAnswer::taRefused) {
    sError = NotOpenedText(sFile);
    return false;
  }
  if (first_) {
    aKept_.push_back(sFile);
    return true;
  }
  return Start(sFile, sError);
}

std::vector<std::pair<std::string, std::string>> TDesktopOpener::Settle(const std::function<bool()>& bStop) {
  QElapsedTimer waited;
  waited.start();
  while (first_) {
    // Still running then, the first opening is the viewer showing its file (a failure it ends
    // in later is told all the same).
    if (waited.hasExpired(iAnswerMs_) || (bStop && bStop())) {
      Answer(TAnswer::taTaken);
      break;
    }
    first_->process.waitForFinished(20);
    ProcessMessages();
  }
  std::vector<std::pair<std::string, std::string>> failures = std::exchange(aFailed_, {});
  for (const std::unique_ptr<TOpening>& o : openings_)
    if (o->iRun == iRun_ && o->Failed()) failures.emplace_back(o->sFile, NotOpenedText(o->sFile));
  for (const std::string& sFile : std::exchange(aKept_, {})) failures.emplace_back(sFile, NotOpenedText(sFile));
  std::erase_if(openings_,
                [](const std::unique_ptr<TOpening>& o) { return o->process.state() == QProcess::NotRunning; });
  if (!failures.empty()) iToldRun_ = iRun_;
  ++iRun_;
  answer_ = TAnswer::taAwaited;
  return failures;
}

bool OpenWithDesktop(const std::string& sFile, std::string& sError) {
  if (QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(sFile)))) return true;
  sError = NotOpenedText(sFile);
  return false;
}

}  // namespace tarnivo
