#pragma once
// The roadbook's pages computed apart from any painting: a layout read from our own layout file
// (Tarnivo.rav, an INI file with one section per report) placed over a report's rows as
// positioned texts, lines and images in millimetres, so that tests check pages without a
// printer and the renderer only paints what it is given.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/report_tables.h"

namespace tarnivo {

// The width in millimetres of a text at a size in points.
using TTextMeasure = std::function<double(std::string_view sText, double dPointSize, bool bBold)>;

struct TReportColumn {
  std::string sCaption;
  double dWidth = 0;                 // mm; 0 takes what the other columns leave
  std::vector<std::string> aFields;  // one line each; empty values take no line
};

struct TReportHeaderLine {
  std::string sCaption;
  std::string sField;
};

struct TReportLayout {
  std::string sTitle;
  double dPageWidth = 210, dPageHeight = 297, dMargin = 12;
  double dTitleSize = 14, dHeaderSize = 9, dFontSize = 8;
  double dLogoWidth = 40, dLogoHeight = 20;
  std::vector<TReportHeaderLine> aHeader;
  std::vector<TReportColumn> aColumns;
};

// The section of a report in a layout file; raises when the file or the section is missing, when
// a column cannot be read, when a size, margin or width is outside what the page can hold, when
// the columns together are wider than the page between its margins (a "*" column counted at
// 10 mm), or when the title and header lines leave the first page no room for a step (the keys
// named).
TReportLayout ReadReportLayout(const std::string& sFile, const std::string& sReport);

struct TReportText {
  double dX = 0, dY = 0;  // top left, mm
  double dSize = 0;       // points
  bool bBold = false;
  bool bRight = false;  // dX is then the right end
  std::string sText;
};
struct TReportLine {
  double dX1 = 0, dY1 = 0, dX2 = 0, dY2 = 0;
};
struct TReportImage {
  double dX = 0, dY = 0, dWidth = 0, dHeight = 0;
  std::string sFile;
};
struct TReportPage {
  std::vector<TReportText> aTexts;
  std::vector<TReportLine> aLines;
  std::vector<TReportImage> aImages;
};
struct TReportDocument {
  double dWidth = 210, dHeight = 297;
  std::string sTitle;
  std::vector<TReportPage> aPages;
  std::vector<std::size_t> aCutEvents;  // the events whose block runs off its page, by row
};

// Height in millimetres of a line of text at a size in points.
double LineHeight(double dPointSize);

// The pages of one report: the title, the logo (sLogoFile, when not empty) and the header lines
// on the first page, the column captions on every page, one block per event that never splits
// across pages, and "n/N" at the foot of each page. An event's text runs on over the next columns
// while they have nothing on its line, up to the page's edge; longer, it goes on to the next line
// of its column between words, and only a word wider than its room is cut. Line breaks in the
// texts are turned into blanks. A block taller than what its page leaves it is placed all the
// same and named in aCutEvents.
TReportDocument LayoutReport(const TReportLayout& layout, const TReportData& data, const std::string& sLogoFile,
                             const TTextMeasure& measure);

}  // namespace tarnivo
