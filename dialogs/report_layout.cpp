#include "dialogs/report_layout.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include <fmt/format.h>

#include "Commun/u_gestion_chaine.h"
#include "Commun/u_MultiLangue.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/sysutils.h"

namespace tarnivo {

namespace {

constexpr double kMmPerPoint = 25.4 / 72.0;
constexpr double kCellPadding = 1.0;   // mm on each side of a column's texts
constexpr double kBlockPadding = 1.2;  // mm below each event
constexpr const char* kEllipsis = "…";

// A column that takes the rest gets at least this much: a 0 mm one showed no client.
constexpr double kMinRestWidth = 10;

// The height the first page's title and header lines take below the top margin, the logo aside.
double HeaderBlockHeight(const TReportLayout& l) {
  return LineHeight(l.dTitleSize) + 2 + static_cast<double>(l.aHeader.size()) * LineHeight(l.dHeaderSize);
}
// The height of the column captions with their rule.
double CaptionsHeight(const TReportLayout& l) { return LineHeight(l.dFontSize) + 1.6; }
// Where the steps end, above the page number.
double StepsBottom(const TReportLayout& l) { return l.dPageHeight - l.dMargin - LineHeight(l.dFontSize) - 2; }

std::vector<std::string> ParsePipes(const std::string& sValue) {
  std::vector<std::string> parts = SplitString(sValue, '|');
  for (std::string& p : parts) p = Trim(p);
  return parts;
}

TReportColumn ParseColumn(const std::string& sKey, const std::string& sValue) {
  const std::vector<std::string> parts = ParsePipes(sValue);
  if (parts.size() != 3) throw Exception(sKey + ": expected caption|width|fields, got \"" + sValue + "\"");
  TReportColumn c;
  c.sCaption = parts[0];
  if (parts[1] != "*" && (!TryStrToFloat(parts[1], c.dWidth) || c.dWidth <= 0))
    throw Exception(sKey + ": bad width \"" + parts[1] + "\"");
  if (parts[1] == "*") c.dWidth = 0;
  for (std::string& f : SplitString(parts[2], ',')) {
    f = UpperCase(Trim(f));
    if (!f.empty()) c.aFields.push_back(f);
  }
  return c;
}

// The longest start of the text that fits, with an ellipsis when it was cut.
std::string Fit(const std::string& sText, double dWidth, double dSize, bool bBold, const TTextMeasure& measure) {
  if (measure(sText, dSize, bBold) <= dWidth) return sText;
  std::size_t lo = 0, hi = Utf8Length(sText);
  while (lo < hi) {
    const std::size_t mid = (lo + hi + 1) / 2;
    if (measure(Utf8Left(sText, mid) + kEllipsis, dSize, bBold) <= dWidth)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo == 0 ? std::string() : TrimRight(Utf8Left(sText, lo)) + kEllipsis;
}

// Splits off the longest start of the text that fits, broken after a word; a first word that
// does not fit alone is cut with an ellipsis. The rest, without its leading blanks, stays.
std::string TakeLine(std::string& sRest, double dWidth, double dSize, bool bBold, const TTextMeasure& measure) {
  if (measure(sRest, dSize, bBold) <= dWidth) return std::exchange(sRest, std::string());
  std::size_t iFits = 0;  // bytes of the longest start of whole words that fits
  for (std::size_t i = sRest.find(' '); i != std::string::npos; i = sRest.find(' ', i + 1)) {
    if (measure(TrimRight(sRest.substr(0, i)), dSize, bBold) > dWidth) break;
    iFits = i;
  }
  std::string sLine;
  if (iFits > 0 && !Trim(sRest.substr(0, iFits)).empty()) {
    sLine = TrimRight(sRest.substr(0, iFits));
    sRest = sRest.substr(iFits);
  } else {
    const std::size_t iWord = sRest.find(' ');
    sLine = Fit(sRest.substr(0, iWord), dWidth, dSize, bBold, measure);
    sRest = iWord == std::string::npos ? std::string() : sRest.substr(iWord);
  }
  sRest = Trim(sRest);
  return sLine;
}

// A cell as printed: its line breaks made blanks, trimmed.
std::string Printed(std::string_view sCell) { return sCell.empty() ? std::string() : Trim(ReplaceLineBreaks(sCell)); }

class TLayoutRun {
public:
  TLayoutRun(const TReportLayout& layout, const TTextMeasure& measure)
      : l_(layout), measure_(measure), sTitle_(TranslateText(layout.sTitle)) {
    // The layout file's captions are French, as the code's texts are: printed in the user's language.
    for (const TReportHeaderLine& h : l_.aHeader) aHeaderLabels_.push_back(TranslateText(h.sCaption + " :"));
    for (const TReportColumn& c : l_.aColumns) aColumnCaptions_.push_back(TranslateText(c.sCaption));
    double dFixed = 0;
    int nFlexible = 0;
    for (const TReportColumn& c : l_.aColumns) {
      dFixed += c.dWidth;
      if (c.dWidth <= 0) ++nFlexible;
    }
    const double dRest = std::max(0.0, l_.dPageWidth - 2 * l_.dMargin - dFixed);
    double x = l_.dMargin;
    for (const TReportColumn& c : l_.aColumns) {
      const double w = c.dWidth > 0 ? c.dWidth : (nFlexible ? dRest / nFlexible : 0);
      x_.push_back(x);
      w_.push_back(w);
      x += w;
    }
    dRight_ = x;
    dBottom_ = StepsBottom(l_);
  }

  void Text(double x, double y, double dMaxWidth, double dSize, bool bBold, const std::string& s, bool bRight = false) {
    const std::string sFit = Fit(s, dMaxWidth, dSize, bBold, measure_);
    if (!sFit.empty()) page().aTexts.push_back({x, y, dSize, bBold, bRight, sFit});
  }
  void Line(double x1, double y1, double x2, double y2) { page().aLines.push_back({x1, y1, x2, y2}); }

  TReportDocument Run(const TReportData& data, const std::string& sLogoFile) {
    doc_.dWidth = l_.dPageWidth;
    doc_.dHeight = l_.dPageHeight;
    doc_.sTitle = sTitle_;
    header_ = &data.header;
    // The layout names its fields; the rows are read by their columns, found once.
    for (const TReportColumn& c : l_.aColumns) {
      std::vector<int>& fields = aFieldColumns_.emplace_back();
      for (const std::string& f : c.aFields) fields.push_back(data.events.ColumnIndex(f));
    }
    NewPage();
    FirstPageHeader(sLogoFile);
    ColumnCaptions();
    const double dLine = LineHeight(l_.dFontSize);
    for (std::size_t iEvent = 0; iEvent < data.events.RowCount(); ++iEvent) {
      const std::vector<std::vector<TCellLine>> cells = EventLines(data.events, iEvent);
      std::size_t nLines = 1;
      for (const auto& lines : cells) nLines = std::max(nLines, lines.size());
      const double h = static_cast<double>(nLines) * dLine + kBlockPadding;
      if (y_ + h > dBottom_ && bHasEvents_) {
        NewPage();
        ContinuationHeader();
        ColumnCaptions();
      }
      // Taller than what a page leaves it: it runs off the page.
      if (y_ + h > dBottom_ + 1e-9) doc_.aCutEvents.push_back(iEvent);
      for (std::size_t c = 0; c < cells.size(); ++c)
        for (std::size_t i = 0; i < cells[c].size(); ++i)
          if (!cells[c][i].sText.empty())
            page().aTexts.push_back({x_[c] + kCellPadding, y_ + static_cast<double>(i) * dLine, l_.dFontSize,
                                     cells[c][i].bBold, false, cells[c][i].sText});
      y_ += h;
      Line(l_.dMargin, y_, dRight_, y_);
      y_ += 0.6;
      bHasEvents_ = true;
    }
    PageNumbers();
    return std::move(doc_);
  }

private:
  struct TCellLine {
    std::string sText;
    bool bBold = false;
  };

  // The lines of each column of one event. A line may run on over the next columns while they
  // have nothing on it, up to the page's edge; a text longer than its room goes on to the next
  // lines of its column, broken between words, so that nothing is cut while the block has room.
  // The columns are laid out from the right, so each knows where the texts on its right begin.
  std::vector<std::vector<TCellLine>> EventLines(const TReportTable& events, std::size_t iEvent) const {
    const std::size_t n = l_.aColumns.size();
    std::vector<std::vector<TCellLine>> cells(n);
    for (std::size_t c = n; c-- > 0;) {
      const TReportColumn& col = l_.aColumns[c];
      auto room = [&](std::size_t iLine) {
        double dRight = dRight_;
        for (std::size_t k = c + 1; k < n; ++k)
          if (iLine < cells[k].size() && !cells[k][iLine].sText.empty()) {
            dRight = x_[k];
            break;
          }
        return dRight - x_[c] - 2 * kCellPadding;
      };
      bool bFirst = true;
      for (int iField : aFieldColumns_[c]) {
        std::string sRest = Printed(events.Cell(iEvent, iField));
        if (sRest.empty()) continue;
        // The first line of the flexible column names the step.
        const bool bBold = bFirst && col.dWidth <= 0;
        bFirst = false;
        while (!sRest.empty()) {
          const std::size_t iLine = cells[c].size();
          cells[c].push_back({TakeLine(sRest, room(iLine), l_.dFontSize, bBold, measure_), bBold});
        }
      }
    }
    return cells;
  }

  TReportPage& page() { return doc_.aPages.back(); }

  void NewPage() {
    doc_.aPages.emplace_back();
    y_ = l_.dMargin;
    bHasEvents_ = false;
  }

  // A field of the tour's header, as printed.
  std::string HeaderValue(const std::string& sField) const {
    return Printed(header_->Cell(0, header_->ColumnIndex(sField)));
  }

  void FirstPageHeader(const std::string& sLogoFile) {
    const double dWidth = l_.dPageWidth - 2 * l_.dMargin;
    double dTextWidth = dWidth;
    double dLogoBottom = l_.dMargin;
    if (!sLogoFile.empty()) {
      page().aImages.push_back(
          {l_.dPageWidth - l_.dMargin - l_.dLogoWidth, l_.dMargin, l_.dLogoWidth, l_.dLogoHeight, sLogoFile});
      dTextWidth -= l_.dLogoWidth + 3;
      dLogoBottom += l_.dLogoHeight;
    }
    const double dTop = y_;
    Text(l_.dMargin, y_, dTextWidth, l_.dTitleSize, true, sTitle_);
    y_ += LineHeight(l_.dTitleSize) + 2;
    double dCaptions = 0;
    for (const std::string& sLabel : aHeaderLabels_)
      dCaptions = std::max(dCaptions, measure_(sLabel, l_.dHeaderSize, true));
    dCaptions = std::min(dCaptions + 2, dTextWidth / 2);
    for (std::size_t i = 0; i < l_.aHeader.size(); ++i) {
      Text(l_.dMargin, y_, dCaptions, l_.dHeaderSize, true, aHeaderLabels_[i]);
      Text(l_.dMargin + dCaptions, y_, dTextWidth - dCaptions, l_.dHeaderSize, false,
           HeaderValue(l_.aHeader[i].sField));
      y_ += LineHeight(l_.dHeaderSize);
    }
    y_ = std::max(dTop + HeaderBlockHeight(l_), dLogoBottom) + 4;
  }

  // The pages after the first carry the tour's name, so that a loose page still says whose it is.
  void ContinuationHeader() {
    const std::string sName = HeaderValue("HDRUNITNAME");
    Text(l_.dMargin, y_, l_.dPageWidth - 2 * l_.dMargin, l_.dHeaderSize, true,
         sName.empty() ? sTitle_ : sTitle_ + " - " + sName);
    y_ += LineHeight(l_.dHeaderSize) + 2;
  }

  void ColumnCaptions() {
    for (std::size_t c = 0; c < l_.aColumns.size(); ++c)
      Text(x_[c] + kCellPadding, y_, w_[c] - 2 * kCellPadding, l_.dFontSize, true, aColumnCaptions_[c]);
    const double dRule = y_ + CaptionsHeight(l_) - 0.8;
    Line(l_.dMargin, dRule, dRight_, dRule);
    y_ += CaptionsHeight(l_);
  }

  void PageNumbers() {
    const std::size_t n = doc_.aPages.size();
    const double y = l_.dPageHeight - l_.dMargin - LineHeight(l_.dFontSize);
    for (std::size_t i = 0; i < n; ++i)
      doc_.aPages[i].aTexts.push_back({l_.dPageWidth - l_.dMargin, y, l_.dFontSize, false, true,
                                       IntToStr(static_cast<int>(i + 1)) + "/" + IntToStr(static_cast<int>(n))});
  }

  const TReportLayout& l_;
  const TTextMeasure& measure_;
  const std::string sTitle_;
  std::vector<std::string> aHeaderLabels_, aColumnCaptions_;  // as printed, in the user's language
  const TReportTable* header_ = nullptr;
  std::vector<std::vector<int>> aFieldColumns_;  // by layout column, the event column of each field
  std::vector<double> x_, w_;
  double dRight_ = 0, dBottom_ = 0, y_ = 0;
  bool bHasEvents_ = false;
  TReportDocument doc_;
};

// A page no larger than 200 inches, the largest a PDF holds; texts of a point at least.
constexpr double kMaxPageSide = 5080;
constexpr double kMinTextSize = 1;

// A value of the layout outside what a page can hold is refused with its key, as a page too
// small is: a margin of -1e308 placed every text at no finite position and printed blank pages.
void CheckLayoutValue(const std::string& sReport, const std::string& sKey, double dValue, double dMin, double dMax) {
  if (!(dValue >= dMin && dValue <= dMax))
    throw Exception("Mise en page \"" + sReport + "\" : " + sKey + " hors des limites de la page (" +
                    FloatToStr(dValue, '.') + " ; de " + FloatToStr(dMin, '.') + " à " + FloatToStr(dMax, '.') + ")");
}

// The values that share the page, checked together: each within its limits, the columns could
// still take more than the width (a client column of 0 mm) and the title and header lines the
// whole first page (a step on neither page).
void CheckLayoutTogether(const std::string& sReport, const TReportLayout& l) {
  const double dInnerWidth = l.dPageWidth - 2 * l.dMargin;
  double dColumns = 0;
  std::string sKeys;
  for (std::size_t i = 0; i < l.aColumns.size(); ++i) {
    const double w = l.aColumns[i].dWidth;
    dColumns += w > 0 ? w : kMinRestWidth;
    sKeys += (i ? ", Column" : "Column") + IntToStr(static_cast<std::int64_t>(i) + 1) + (w > 0 ? "" : " (*)");
  }
  if (dColumns > dInnerWidth + 1e-9)
    throw Exception(
        TranslateText(fmt::format("Mise en page \"{}\" : les colonnes {} demandent {} mm, plus que les {} mm entre les "
                                  "marges (PageWidth, Margin)",
                                  sReport, sKeys, FloatToStr(dColumns, '.'), FloatToStr(dInnerWidth, '.'))));
  const double dFirstStep =
      l.dMargin + HeaderBlockHeight(l) + 4 + CaptionsHeight(l) + LineHeight(l.dFontSize) + kBlockPadding;
  if (dFirstStep > StepsBottom(l) + 1e-9) {
    std::string sHeaderKeys = "TitleSize";
    if (!l.aHeader.empty())
      sHeaderKeys += ", HeaderSize, Header1-Header" + IntToStr(static_cast<std::int64_t>(l.aHeader.size()));
    throw Exception(TranslateText(fmt::format(
        "Mise en page \"{}\" : le titre et les lignes d'en-tête ({}) ne laissent pas de place pour une étape sur la "
        "première page (PageHeight, Margin, FontSize)",
        sReport, sHeaderKeys)));
  }
}

}  // namespace

double LineHeight(double dPointSize) { return dPointSize * kMmPerPoint * 1.3; }

TReportLayout ReadReportLayout(const std::string& sFile, const std::string& sReport) {
  if (!FileExists(sFile)) throw Exception("Fichier de mise en page introuvable : " + sFile);
  const TIniFile ini(sFile);
  if (!ini.SectionExists(sReport)) throw Exception("Mise en page \"" + sReport + "\" absente de " + sFile);
  // The section's keys in one pass (the first of a key, without regard to case, as ReadString
  // finds it): a search of the section for every column grew with the square of the columns.
  std::unordered_map<std::string, std::string> values;
  for (auto& [sKey, sValue] : ini.ReadSectionPairs(sReport)) values.emplace(UpperCase(sKey), std::move(sValue));
  const auto value = [&values](const std::string& sKey) -> const std::string* {
    const auto it = values.find(UpperCase(sKey));
    return it == values.end() ? nullptr : &it->second;
  };
  const auto number = [&value](const char* sKey, double dDefault) {
    const std::string* s = value(sKey);
    return s ? StrToFloatDef(*s, dDefault) : dDefault;
  };
  TReportLayout l;
  if (const std::string* s = value("Title")) l.sTitle = *s;
  l.dPageWidth = number("PageWidth", l.dPageWidth);
  l.dPageHeight = number("PageHeight", l.dPageHeight);
  l.dMargin = number("Margin", l.dMargin);
  l.dTitleSize = number("TitleSize", l.dTitleSize);
  l.dHeaderSize = number("HeaderSize", l.dHeaderSize);
  l.dFontSize = number("FontSize", l.dFontSize);
  l.dLogoWidth = number("LogoWidth", l.dLogoWidth);
  l.dLogoHeight = number("LogoHeight", l.dLogoHeight);
  for (int i = 1;; ++i) {
    const std::string* s = value("Header" + IntToStr(i));
    if (!s) break;
    const std::vector<std::string> parts = ParsePipes(*s);
    if (parts.size() != 2) throw Exception("Header" + IntToStr(i) + ": expected caption|field");
    l.aHeader.push_back({parts[0], UpperCase(parts[1])});
  }
  for (int i = 1;; ++i) {
    const std::string sKey = "Column" + IntToStr(i);
    const std::string* s = value(sKey);
    if (!s) break;
    l.aColumns.push_back(ParseColumn(sKey, *s));
  }
  if (l.aColumns.empty()) throw Exception("Mise en page \"" + sReport + "\" sans colonne");
  CheckLayoutValue(sReport, "PageWidth", l.dPageWidth, 1, kMaxPageSide);
  CheckLayoutValue(sReport, "PageHeight", l.dPageHeight, 1, kMaxPageSide);
  CheckLayoutValue(sReport, "Margin", l.dMargin, 0, kMaxPageSide);
  if (l.dPageHeight < 4 * l.dMargin + 40 || l.dPageWidth <= 2 * l.dMargin)
    throw Exception("Mise en page \"" + sReport + "\" : page trop petite");
  // Within the margins: a line of each text size, the logo, each column.
  const double dInnerWidth = l.dPageWidth - 2 * l.dMargin, dInnerHeight = l.dPageHeight - 2 * l.dMargin;
  for (const auto& [sKey, dSize] :
       {std::pair{"TitleSize", l.dTitleSize}, {"HeaderSize", l.dHeaderSize}, {"FontSize", l.dFontSize}})
    CheckLayoutValue(sReport, sKey, dSize, kMinTextSize, dInnerHeight / LineHeight(1));
  CheckLayoutValue(sReport, "LogoWidth", l.dLogoWidth, 0, dInnerWidth);
  CheckLayoutValue(sReport, "LogoHeight", l.dLogoHeight, 0, dInnerHeight);
  for (std::size_t i = 0; i < l.aColumns.size(); ++i)
    CheckLayoutValue(sReport, "Column" + IntToStr(static_cast<std::int64_t>(i) + 1), l.aColumns[i].dWidth, 0,
                     dInnerWidth);
  CheckLayoutTogether(sReport, l);
  return l;
}

TReportDocument LayoutReport(const TReportLayout& layout, const TReportData& data, const std::string& sLogoFile,
                             const TTextMeasure& measure) {
  return TLayoutRun(layout, measure).Run(data, sLogoFile);
}

}  // namespace tarnivo
