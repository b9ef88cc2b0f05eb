// The roadbook print run: the report rows, the formats of the event texts, the pages and the PDF
// files with their openings.
#include "dialogs/print_roadbook.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

#include "Commun/u_MultiLangue.h"
#include "data/d_data.h"
#include "dialogs/c_report.h"
#include "dialogs/f_print_roadbook.h"
#include "fakes/ui_fake.h"
#include "full_disk.h"
#include "gui/c_slot_guard.h"
#include "gui_support.h"
#include "lists/c_list_model.h"
#include "planning/builders.h"
#include "platform/db.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/process.h"
#include "scoped_language.h"
#include "test_support.h"
#include "ui_f_print_roadbook.h"

namespace tarnivo {
namespace {

using ::testing::HasSubstr;

TEST(RoadBookTexts, TheTimeWindowReadsAsTheDriverNeedsIt) {
  const struct {
    int iSooner, iLater;
    const char* sState;
  } cases[] = {
      {0, 1440, ""}, {480, 1440, "après 08:00"},   {0, 720, "avant 12:00"}, {480, 720, "[08:00-12:00]"},
      {0, 0, ""},    {465, 1439, "[07:45-23:59]"},
  };
  for (const auto& c : cases) EXPECT_EQ(EventState(c.iSooner, c.iLater), c.sState) << c.iSooner << ".." << c.iLater;
}

// What does not fit the four slices is shown to be missing: the last one ends in "…".
TEST(RoadBookTexts, TheDescriptionIsCutIntoFourSlicesOfFiftyCharacters) {
  const struct {
    std::size_t iLength;
    std::array<std::size_t, 4> lengths;
    bool bMarked;
  } cases[] = {
      {0, {0, 0, 0, 0}, false},      {50, {50, 0, 0, 0}, false},     {51, {50, 1, 0, 0}, false},
      {120, {50, 50, 20, 0}, false}, {200, {50, 50, 50, 50}, false}, {201, {50, 50, 50, 50}, true},
      {250, {50, 50, 50, 50}, true},
  };
  for (const auto& c : cases) {
    std::string s;
    for (std::size_t i = 0; i < c.iLength; ++i) s += "é";  // two bytes, one character
    const auto slices = DescriptionSlices(s);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(Utf8Length(slices[k]), c.lengths[k]) << c.iLength << " slice " << k;
    EXPECT_EQ(slices[3].ends_with("…"), c.bMarked) << c.iLength;
  }
  EXPECT_EQ(DescriptionSlices(std::string(48, 'a') + "  b")[1], "b");
}

test::TStepSpec Step(int iId, const std::string& sRes, const std::string& sTour, int iOrder) {
  test::TStepSpec s;
  s.iId = iId;
  s.sLabel = "Etape " + std::to_string(iId);
  s.sRes = sRes;
  s.sTour = sTour;
  s.iOrder = iOrder;
  s.iSooner = 480;
  s.iLater = 720;
  s.dDuration = 15;
  s.iQuantity = 2;
  s.dtStart = EncodeDate(2026, 3, 10) + EncodeTime(8, 0, 0, 0) + iOrder * 20.0 / 1440;
  return s;
}

TEST(RoadBookTexts, AnEventCarriesTheStepAsTheRoadbookPrintsIt) {
  TPlanifDetail s = test::MakeStep(Step(7, "1", "T1", 1));
  s.sLabel = "  Boulangerie Hélène ";
  s.sContactName = "Mme Roux";
  s.sContactTel = "0102030405";
  s.sCodePays = "F";
  s.sCodePostal = "75011";
  s.sCity = "Paris";
  s.sNumAddress = "12";
  s.sAddress = "rue Oberkampf";
  s.iFlux = -1;
  s.iPriority = 1;
  const TReportEvent e = MakeReportEvent(s, 42, false);
  EXPECT_EQ(e.iReportId, 42);
  EXPECT_EQ(e.sJobId, "7");
  EXPECT_EQ(e.sDateDebut, "10/03 08:20");
  EXPECT_EQ(e.sDateFin, "10/03 08:35");
  EXPECT_EQ(e.sDuree, "00:15");
  EXPECT_EQ(e.sState, "[08:00-12:00]");
  EXPECT_EQ(e.sState2, "2");
  EXPECT_EQ(e.sUrgent, "PRIORITAIRE");
  EXPECT_EQ(e.sDescr0, "ID : 7  -  Boulangerie Hélène");
  EXPECT_EQ(e.sDescr1, "Mme Roux 0102030405");
  EXPECT_EQ(e.sDescr2, "F-75011 Paris  12 rue Oberkampf");
  EXPECT_EQ(e.sDescr3, "Enlèvement - Quantité : 2 - Durée : 00:15");
  EXPECT_EQ(MakeReportEvent(s, 42, true).sDescr0, "Boulangerie Hélène");

  s.dtStart = 0;
  s.dDuration = 0;
  s.iFlux = 1;
  s.iPriority = 0;
  const TReportEvent empty = MakeReportEvent(s, 1, false);
  EXPECT_EQ(empty.sDateDebut, "-");
  EXPECT_EQ(empty.sDuree, "-");
  EXPECT_EQ(empty.sUrgent, "");
  EXPECT_THAT(empty.sDescr3, HasSubstr("Livraison"));
}

TEST(RoadBookIds, OneRunCountsUpFromTheTimeOfDayInHundredths) {
  TReportIdSource source(EncodeDate(2026, 3, 10) + EncodeTime(14, 25, 30, 120));
  EXPECT_EQ(source.NewReportId(), 5193012);
  EXPECT_EQ(source.NewReportId(), 5193013);
  EXPECT_EQ(TReportIdSource(EncodeDate(2026, 3, 10)).NewReportId(), 0);
}

// Widths as if every character were half as wide as the font is high.
double HalfEm(std::string_view s, double dSize, bool) { return static_cast<double>(Utf8Length(s)) * dSize * 0.1764; }

using TFields = std::vector<std::pair<std::string, std::string>>;

// A table of one row of the given fields.
TReportTable OneRow(const TFields& fields) {
  std::vector<std::string> columns;
  for (const auto& f : fields) columns.push_back(f.first);
  TReportTable t(std::move(columns));
  for (const auto& f : fields) t.Append(f.second);
  return t;
}

TReportData Events(int n) {
  TReportData data;
  data.header = OneRow({{"HDRUNITNAME", "Tournée T1 de Camion 1"}, {"HDRNBSTOPS", std::to_string(n)}});
  data.events = TReportTable({"EVTDATESTART", "EVTDESCR0", "EVTDESCR2", "EVTDESCR3"});
  for (int i = 1; i <= n; ++i)
    data.events.AddRow({"10/03 08:00", "ID : " + std::to_string(i), "F-75011 Paris  12 rue Oberkampf", "Livraison"});
  return data;
}

// A field of a table's row read back.
std::string At(const TReportTable& t, const char* sColumn, std::size_t iRow = 0) {
  EXPECT_GE(t.ColumnIndex(sColumn), 0) << sColumn;
  return std::string(t.Cell(iRow, t.ColumnIndex(sColumn)));
}

std::string ResourceLayout() { return (test::SourceDir() / "resources" / kReportLayoutFile).string(); }

std::vector<std::string> PageTexts(const TReportPage& page) {
  std::vector<std::string> v;
  for (const TReportText& t : page.aTexts) v.push_back(t.sText);
  return v;
}

TEST(RoadBookLayout, LongToursBreakOntoNumberedPagesWithoutSplittingAStep) {
  for (const char* sReport : {"RoadBook", "RoadBook3"}) {
    const TReportLayout layout = ReadReportLayout(ResourceLayout(), sReport);
    const TReportDocument one = LayoutReport(layout, Events(3), "", HalfEm);
    ASSERT_EQ(one.aPages.size(), 1u) << sReport;
    EXPECT_THAT(PageTexts(one.aPages[0]), ::testing::Contains("1/1"));
    EXPECT_THAT(PageTexts(one.aPages[0]), ::testing::Contains("Tournée T1 de Camion 1"));

    const TReportDocument doc = LayoutReport(layout, Events(60), "", HalfEm);
    ASSERT_GE(doc.aPages.size(), 2u) << sReport;
    const std::string sLast = std::to_string(doc.aPages.size());
    int iSteps = 0;
    for (std::size_t p = 0; p < doc.aPages.size(); ++p) {
      const auto texts = PageTexts(doc.aPages[p]);
      EXPECT_THAT(texts, ::testing::Contains(std::to_string(p + 1) + "/" + sLast));
      for (const TReportText& t : doc.aPages[p].aTexts) {
        if (t.sText.rfind("ID : ", 0) == 0) ++iSteps;
        EXPECT_LE(t.dY + LineHeight(t.dSize), layout.dPageHeight - layout.dMargin + 0.01) << t.sText;
      }
    }
    EXPECT_EQ(iSteps, 60) << sReport;
  }
}

// The left end of a column's texts.
double ColumnTextX(const TReportLayout& layout, std::size_t iColumn) {
  double dFixed = 0;
  for (const TReportColumn& c : layout.aColumns) dFixed += c.dWidth;
  double x = layout.dMargin;
  for (std::size_t c = 0; c < iColumn; ++c) {
    const double w = layout.aColumns[c].dWidth;
    x += w > 0 ? w : layout.dPageWidth - 2 * layout.dMargin - dFixed;
  }
  return x + 1.0;
}

// The texts of one column on the first page, top to bottom, under the captions.
std::vector<std::string> ColumnTexts(const TReportDocument& doc, const TReportLayout& layout, std::size_t iColumn) {
  std::vector<std::string> v;
  const double x = ColumnTextX(layout, iColumn);
  for (const TReportText& t : doc.aPages[0].aTexts)
    if (std::abs(t.dX - x) < 1e-6 && !t.bBold && t.sText != layout.aColumns[iColumn].sCaption) v.push_back(t.sText);
  return v;
}

TEST(RoadBookLayout, TextsUseTheRoomOfTheirLineAndAreCutOnlyAtThePagesEdge) {
  const TReportLayout layout = ReadReportLayout(ResourceLayout(), "RoadBook");
  ASSERT_EQ(layout.aColumns[5].sCaption, "Client et adresse");
  ASSERT_EQ(layout.aColumns[6].sCaption, "Observations");
  const std::string sLongAddress = "F-75011 Paris  112 boulevard de la Villette prolongée";  // 53 characters
  const std::string sRemark = "Livrer par l'entrée de service, sonner deux fois";
  struct Case {
    const char* sName;
    TFields fields;
    std::size_t iColumn;
    std::vector<std::string> lines;  // of that column, the first (bold) line left out
  };
  const Case cases[] = {
      // Nothing in the observations on its line: the address runs on over them, whole.
      {"address beside no remark", {{"EVTDESCR0", "ID : 1"}, {"EVTDESCR2", sLongAddress}}, 5, {sLongAddress}},
      // A remark longer than its column goes on to the next line, between two words.
      {"remark",
       {{"EVTDESCR0", "ID : 1"}, {"EVTPRESTAT1", sRemark}},
       6,
       {"Livrer par l'entrée de", "service, sonner deux fois"}},
      // Beside a remark the address keeps to its column and goes on below.
      {"address beside a remark",
       {{"EVTDESCR0", "ID : 1"}, {"EVTDESCR2", sLongAddress}, {"EVTPRESTAT1", sRemark + " " + sRemark}},
       5,
       {"F-75011 Paris  112 boulevard de la", "Villette prolongée"}},
      // A word wider than the whole line is the one text cut, at the page's edge.
      {"one long word",
       {{"EVTDESCR0", "ID : 1"}, {"EVTDESCR2", std::string(80, 'x') + "\r\nsuite"}},
       5,
       {std::string(64, 'x') + "…", "suite"}},
  };
  for (const Case& c : cases) {
    TReportData data;
    data.events = OneRow(c.fields);
    const TReportDocument doc = LayoutReport(layout, data, "", HalfEm);
    EXPECT_EQ(ColumnTexts(doc, layout, c.iColumn), c.lines) << c.sName;
    for (const TReportText& t : doc.aPages[0].aTexts)
      EXPECT_LE(t.dX + (t.bRight ? 0 : HalfEm(t.sText, t.dSize, t.bBold)), layout.dPageWidth - layout.dMargin + 1e-9)
          << c.sName << ": " << t.sText;
  }
}

TEST(RoadBookLayout, TheLogoTakesTheTopRight) {
  const TReportLayout layout = ReadReportLayout(ResourceLayout(), "RoadBook");
  const TReportDocument doc = LayoutReport(layout, Events(1), "/logo.bmp", HalfEm);
  const TReportPage& page = doc.aPages[0];
  ASSERT_EQ(page.aImages.size(), 1u);
  EXPECT_NEAR(page.aImages[0].dX + page.aImages[0].dWidth, layout.dPageWidth - layout.dMargin, 1e-9);
}

TEST(RoadBookLayout, EveryCaptionReadsWholeInTheFontThatPrintsIt) {
  for (const char* sReport : {"RoadBook", "RoadBook3"}) {
    const TReportLayout layout = ReadReportLayout(ResourceLayout(), sReport);
    const auto texts = PageTexts(LayoutReport(layout, Events(1), "", ReportTextMeasure()).aPages[0]);
    for (const TReportColumn& c : layout.aColumns) EXPECT_THAT(texts, ::testing::Contains(c.sCaption)) << sReport;
    for (const TReportHeaderLine& h : layout.aHeader)
      EXPECT_THAT(texts, ::testing::Contains(h.sCaption + " :")) << sReport;
  }
}

// The layout file's captions are French as the code's texts are: each prints in the user's language.
TEST(RoadBookLayout, InEnglishTheCaptionsPrintInEnglish) {
  const test::ScopedLanguage english("English");
  const struct {
    const char* sReport;
    std::vector<std::string> captions;
  } cases[] = {
      {"RoadBook",
       {"Roadbook", "Tour:", "Start:", "End:", "Driving time:", "Distance:", "Number of stops:", "Arrival", "Departure",
        "Duration", "Time window", "Qty", "Customer and address", "Notes"}},
      {"RoadBook3",
       {"Roadbook", "Tour:", "Start:", "End:", "Driving:", "Distance:", "Stops:", "Arrival", "Duration", "Time window",
        "Qty", "Customer", "Notes"}},
  };
  for (const auto& c : cases) {
    const TReportLayout layout = ReadReportLayout(ResourceLayout(), c.sReport);
    const TReportDocument doc = LayoutReport(layout, Events(1), "", ReportTextMeasure());
    EXPECT_EQ(doc.sTitle, "Roadbook") << c.sReport;
    const auto texts = PageTexts(doc.aPages[0]);
    for (const std::string& sCaption : c.captions) EXPECT_THAT(texts, ::testing::Contains(sCaption)) << c.sReport;
    for (const TReportColumn& col : layout.aColumns)
      EXPECT_THAT(texts, ::testing::Not(::testing::Contains(col.sCaption))) << c.sReport << ": " << col.sCaption;
  }
}

// 800 columns took seconds, each column's key being searched for in the file read again.
TEST(RoadBookLayout, AWideLayoutIsReadInOnePassAsItsKeysRead) {
  test::TempDir dir;
  std::string sText = "[RoadBook]\r\nTitle=Large\r\nmargin=7\r\nPageWidth=5080\r\nHEADER1=Date|EVTDATESTART\r\n";
  for (int i = 1; i <= 800; ++i) sText += "Column" + std::to_string(i) + "=C" + std::to_string(i) + "|5|EVTLABEL\r\n";
  sText += "column2=Second|10|EVTLABEL\r\nColumn802=After a gap|10|EVTLABEL\r\n";
  test::WriteFileBytes(dir.file("wide.rav"), sText);
  const std::uint64_t iBefore = IniFileSplits();
  const TReportLayout layout = ReadReportLayout(dir.file("wide.rav"), "RoadBook");
  EXPECT_EQ(IniFileSplits() - iBefore, 1u);
  EXPECT_EQ(layout.sTitle, "Large");
  EXPECT_DOUBLE_EQ(layout.dMargin, 7);  // keys without regard to case
  ASSERT_EQ(layout.aHeader.size(), 1u);
  ASSERT_EQ(layout.aColumns.size(), 800u);       // up to the first number missing
  EXPECT_EQ(layout.aColumns[1].sCaption, "C2");  // the first of a key
  EXPECT_EQ(layout.aColumns[799].sCaption, "C800");
}

TEST(RoadBookLayout, ABrokenLayoutFileIsAnErrorThatNamesIt) {
  test::TempDir dir;
  EXPECT_THROW(ReadReportLayout(dir.file("none.rav"), "RoadBook"), Exception);
  test::WriteFileBytes(dir.file("a.rav"), "[RoadBook]\r\nColumn1=Heure|large|EVTDATESTART\r\n");
  EXPECT_THROW(ReadReportLayout(dir.file("a.rav"), "RoadBook"), Exception);
  EXPECT_THROW(ReadReportLayout(dir.file("a.rav"), "RoadBook3"), Exception);
}

// A margin, size or width that the page cannot hold is refused with its key, as a page too small
// is (a margin of -1e308 printed a blank page and said nothing).
TEST(RoadBookLayout, AValueOutsideWhatThePageCanHoldIsRefusedByItsKey) {
  test::TempDir dir;
  const std::string sFile = dir.file("l.rav");
  const auto read = [&](const std::string& sLines) {
    test::WriteFileBytes(sFile,
                         "[RoadBook]\r\nColumn1=Heure|20|EVTDATESTART\r\nColumn2=Client|*|EVTDESCR0\r\n" + sLines);
    return ReadReportLayout(sFile, "RoadBook");
  };
  EXPECT_NO_THROW(read("Margin=0\r\nLogoWidth=0\r\nFontSize=1\r\nColumn3=Obs|180|EVTPRESTAT1\r\n"));
  const std::pair<const char*, const char*> cases[] = {
      {"Margin", "-1e308"},
      {"Margin", "-1"},
      {"PageWidth", "1e308"},
      {"PageHeight", "0"},
      {"PageHeight", "-297"},
      {"FontSize", "1e308"},
      {"FontSize", "0"},
      {"TitleSize", "-5"},
      {"HeaderSize", "1e-300"},
      {"FontSize", "700"},
      {"LogoWidth", "1e308"},
      {"LogoWidth", "190"},
      {"LogoHeight", "-1"},
      {"Column3", "Obs|1e308|EVTPRESTAT1"},
      {"Column3", "Obs|187|EVTPRESTAT1"},
  };
  for (const auto& [sKey, sValue] : cases) {
    SCOPED_TRACE(std::string(sKey) + "=" + sValue);
    try {
      read(std::string(sKey) + "=" + sValue + "\r\n");
      ADD_FAILURE() << "accepted";
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("\"RoadBook\" : ") + sKey + " hors des limites"),
                std::string::npos)
          << e.what();
    }
  }
}

// The program's layout file with the first line of a key (that of "RoadBook") given another value.
std::string LayoutWith(const test::TempDir& dir, const std::string& sKey, const std::string& sValue) {
  std::string sText = test::ReadFileBytes(ResourceLayout());
  const std::size_t at = sText.find("\n" + sKey + "=");
  EXPECT_NE(at, std::string::npos) << sKey;
  sText.replace(at + 1, sText.find('\n', at + 1) - at - 1, sKey + "=" + sValue);
  const std::string sFile = dir.file(kReportLayoutFile);
  test::WriteFileBytes(sFile, sText);
  return sFile;
}

// Each value within its limits, the values that share the page could still leave no room: the
// columns taking more than the width gave the client's column 0 mm, a title line the height of
// the page put the first step on neither page. Such a layout is refused, its keys named.
TEST(RoadBookLayout, ALayoutWhoseValuesTogetherCannotHoldAStepIsRefusedWithTheirKeys) {
  const struct {
    const char* sKey;
    const char* sValue;
    std::vector<std::string> refusal;  // the parts of the message; none when it is taken
  } cases[] = {
      {"Column5",
       "Qté|120|EVTSTATE2",
       {"\"RoadBook\" : les colonnes Column1, Column2, Column3, Column4, Column5, Column6 (*), Column7 demandent 253 "
        "mm",
        "186 mm entre les marges (PageWidth, Margin)"}},
      // The widths leave 5 mm to the column of "*": too little for a word.
      {"Column5", "Qté|58|EVTSTATE2", {"Column6 (*)", "demandent 191 mm"}},
      {"Column5", "Qté|53|EVTSTATE2", {}},  // 10 mm left to it
      {"Margin", "60", {"Column7 demandent 143 mm, plus que les 90 mm"}},
      {"TitleSize",
       "590",
       {"\"RoadBook\" : le titre et les lignes d'en-tête (TitleSize, HeaderSize, Header1-Header6) ne laissent pas de "
        "place pour une étape"}},
      {"HeaderSize", "100", {"(TitleSize, HeaderSize, Header1-Header6)"}},
      {"TitleSize", "400", {}},
  };
  test::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sKey) + "=" + c.sValue);
    const std::string sFile = LayoutWith(dir, c.sKey, c.sValue);
    try {
      const TReportLayout layout = ReadReportLayout(sFile, "RoadBook");
      EXPECT_TRUE(c.refusal.empty()) << "accepted";
      // Taken, its first step prints whole on the first page with its client.
      const TReportDocument doc = LayoutReport(layout, Events(1), "", ReportTextMeasure());
      EXPECT_TRUE(doc.aCutEvents.empty());
      EXPECT_THAT(PageTexts(doc.aPages[0]), ::testing::Contains("ID : 1"));
    } catch (const Exception& e) {
      EXPECT_FALSE(c.refusal.empty()) << e.what();
      for (const std::string& sPart : c.refusal) EXPECT_THAT(e.what(), HasSubstr(sPart));
    }
  }
}

// The text of a PDF, as pdftotext reads it.
std::string PdfText(const std::string& sFile) {
  std::string sOut;
  if (FILE* p = popen(("pdftotext -layout '" + sFile + "' - 2>/dev/null").c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) sOut.append(buf, n);
    pclose(p);
  }
  return sOut;
}

// A desktop whose "open" is a script of the test's own, first on PATH: it notes each file it is
// given, then does what the case says (the real xdg-open fails with 3 when no application takes
// the file's type, after it tried every browser it knows).
class TFakeDesktop {
public:
  explicit TFakeDesktop(const std::string& sBody) : sPath_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    const std::string sScript = dir.file("xdg-open");
    test::WriteFileBytes(sScript, "#!/bin/sh\necho \"$1\" >> '" + dir.file("calls") + "'\n" + sBody + "\n");
    std::filesystem::permissions(sScript, std::filesystem::perms::owner_all);
    setenv("PATH", (dir.str() + ":" + sPath_).c_str(), 1);
  }
  ~TFakeDesktop() { setenv("PATH", sPath_.c_str(), 1); }
  TFakeDesktop(const TFakeDesktop&) = delete;
  TFakeDesktop& operator=(const TFakeDesktop&) = delete;

  std::string Calls() const { return FileExists(dir.file("calls")) ? test::ReadFileBytes(dir.file("calls")) : ""; }

private:
  test::TempDir dir;
  std::string sPath_;
};

// The desktop's answer is its launcher's end, which may come seconds after its start: a failure
// then is a file not opened; a launcher still running after the wait is the viewer it waits on,
// and a failure it ends in later is told once, when it comes.
TEST(DesktopOpener, AFileIsOpenedUnlessTheDesktopsOpenEndsInFailure) {
  test::TempDir dir;
  const std::string sFile = dir.file("tournee.pdf");
  test::WriteFileBytes(sFile, "%PDF-1.4\n");
  struct Case {
    const char* sName;
    const char* sOpen;
    bool bOpened;
    bool bToldLate;  // told after the run's wait, within 1.5 s more
  } cases[] = {
      {"an application took the file", "exit 0", true, false},
      {"no application for its type", "exit 3", false, false},
      {"the failure comes after a while", "sleep 0.3; exit 4", false, false},
      {"the viewer stays open", "exec sleep 30", true, false},
      {"the viewer closes without a failure", "sleep 1.3; exit 0", true, false},
      {"the failure comes after the run's wait", "sleep 1.3; exit 3", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    const TFakeDesktop desktop(c.sOpen);
    TDesktopOpener opener(1000);
    std::vector<std::pair<std::string, std::string>> late;
    opener.OnLateFailure([&](const std::string& f, const std::string& why) { late.emplace_back(f, why); });
    std::string sError;
    ASSERT_TRUE(opener.Launch(sFile, sError)) << sError;
    const auto failures = opener.Settle();
    EXPECT_EQ(desktop.Calls(), sFile + "\n");
    if (c.bOpened) {
      EXPECT_TRUE(failures.empty());
    } else {
      EXPECT_EQ(
          failures,
          (std::vector<std::pair<std::string, std::string>>{{sFile, "Aucune application n'a pu ouvrir " + sFile}}));
    }
    QTest::qWait(1500);
    if (c.bToldLate)
      EXPECT_EQ(
          late,
          (std::vector<std::pair<std::string, std::string>>{{sFile, "Aucune application n'a pu ouvrir " + sFile}}));
    else
      EXPECT_TRUE(late.empty());
    EXPECT_TRUE(opener.Settle().empty());  // what the run did is no answer of the next one
  }
}

// A run's files wait for the desktop's answer to its first one, however long the run takes to
// give them: taken, they follow it; refused, they are files not opened without the desktop
// being asked again, until the run's end.
TEST(DesktopOpener, TheRunsFilesFollowTheDesktopsAnswerToItsFirstOne) {
  test::TempDir dir;
  const std::vector<std::string> files = {dir.file("a.pdf"), dir.file("b.pdf"), dir.file("c.pdf")};
  struct Case {
    const char* sName;
    const char* sOpen;
    bool bTaken;
    int iRunMs;  // the run's time between its first file and the others
  } cases[] = {
      {"taken", "sleep 0.3; exit 0", true, 0},
      {"refused", "sleep 0.3; exit 3", false, 0},
      {"refused after the others were given", "sleep 1.6; exit 3", false, 1200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    const TFakeDesktop desktop(c.sOpen);
    TDesktopOpener opener(c.iRunMs > 0 ? 1000 : 5000);
    std::string sError;
    EXPECT_TRUE(opener.Launch(files[0], sError));
    if (c.iRunMs > 0) QTest::qWait(c.iRunMs);
    for (std::size_t i = 1; i < files.size(); ++i) EXPECT_TRUE(opener.Launch(files[i], sError)) << files[i];
    const auto failures = opener.Settle();
    if (c.bTaken) {
      EXPECT_TRUE(failures.empty());
      // The first file alone, then the others at once, in whichever order their openings end.
      const auto calls = [&] {
        std::vector<std::string> lines;
        std::istringstream in(desktop.Calls());
        for (std::string sLine; std::getline(in, sLine);) lines.push_back(sLine);
        if (lines.size() > 1) std::sort(lines.begin() + 1, lines.end());
        return lines;
      };
      EXPECT_TRUE(QTest::qWaitFor([&] { return calls() == files; })) << desktop.Calls();
    } else {
      ASSERT_EQ(failures.size(), 3u);
      for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(failures[i].first, files[i]);
      EXPECT_EQ(desktop.Calls(), files[0] + "\n");
      if (c.iRunMs > 0) continue;
      // The next run asks again; a file given once its refusal is known is refused at once.
      EXPECT_TRUE(opener.Launch(files[0], sError));
      ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.Calls() == files[0] + "\n" + files[0] + "\n"; }));
      QTest::qWait(1500);
      EXPECT_FALSE(opener.Launch(files[1], sError));
      EXPECT_EQ(sError, "Aucune application n'a pu ouvrir " + files[1]);
      EXPECT_EQ(opener.Settle().size(), 1u);
      EXPECT_EQ(desktop.Calls(), files[0] + "\n" + files[0] + "\n");
    }
  }
}

struct TOpened {
  std::vector<std::string> files;
  bool bAnswer = true;
  std::vector<bool> answers;  // by opening, before bAnswer
  TFileOpener Opener() {
    return [this](const std::string& sFile, std::string& sError) {
      const std::size_t i = files.size();
      files.push_back(sFile);
      sError = "aucun lecteur pour " + sFile;
      return i < answers.size() ? answers[i] : bAnswer;
    };
  }
};

class PrintRoadBookTest : public test::DatabaseTest {
protected:
  PrintRoadBookTest() : clock_(EncodeDate(2026, 3, 10) + EncodeTime(14, 25, 30, 0)) {
    dm.FsTempDir = dir.file("TEMP") + "/";
    std::filesystem::copy_file(ResourceLayout(), dir.file(kReportLayoutFile));
    auto resources = std::make_unique<TResourceList>();
    auto r = test::NewResource({.iId = 1, .sProfilName = {}});
    r->sLabel = " Camion 1 ";
    r->iCapacity = 20;
    resources->Add(std::move(r));
    dm.WorkingSet.SetResourcesSelected(std::move(resources));
    Steps({{"1", "T1", 3}, {"9", "T1", 2}});
  }
  ~PrintRoadBookTest() override { dm.WorkingSet.Clear(); }

  struct TTourSpec {
    std::string sRes, sTour;
    int iSteps;
  };
  void Steps(const std::vector<TTourSpec>& tours) {
    auto steps = std::make_unique<TPlanifDetailList>();
    int iId = 1;
    for (const TTourSpec& t : tours)
      for (int i = 1; i <= t.iSteps; ++i) {
        auto s = test::NewStep(Step(iId++, t.sRes, t.sTour, i));
        if (iId == 2) s->sLabel = "Boulangerie Hélène";
        steps->Add(std::move(s));
      }
    steps->Add(test::NewStep(Step(iId, "-1", "-1", -1)));
    dm.WorkingSet.SetPDLSelected(std::move(steps));
  }

  std::vector<int> Rows(const char* sTable, const char* sColumn) {
    TDbQuery q(MainConnectionString, std::string("SELECT ") + sColumn + " FROM " + sTable + " ORDER BY 1");
    q.Open();
    std::vector<int> v;
    for (; !q.Eof(); q.Next()) v.push_back(q.Field(0).AsInteger());
    return v;
  }

  TPrintPlaces Places() const { return {MainPlanifDb(), RoadBookFolder()}; }

  std::unique_ptr<TPrintRoadBook> Printer() {
    auto p = std::make_unique<TPrintRoadBook>(
        dm, Places(),
        [this](const TReportDocument& doc, const std::string& sFile) {
          if (iRenders++ == iRenderFails) throw Exception("disque plein");
          rendered.push_back(doc);
          RenderReportPdf(doc, sFile);
        },
        opened.Opener(), ReportTextMeasure());
    p->DisplayTours();
    p->ReportInit();
    return p;
  }

  test::TFakeUserInterface ui;
  TdmData dm;
  TOpened opened;
  std::vector<TReportDocument> rendered;
  std::size_t iRenders = 0;
  std::size_t iRenderFails = std::string::npos;  // the rendering that raises

private:
  ScopedNow clock_;
};

TEST_F(PrintRoadBookTest, TheListHoldsThePlannedToursWithTheirFigures) {
  auto p = Printer();
  const TListRows rows = p->DisplayTours();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Cells().size(), PrintTourColumns().size());
  EXPECT_EQ(rows[0].iCheck, 0);
  EXPECT_EQ(rows[0].Cells()[1], "Camion 1");
  EXPECT_EQ(rows[0].Cells()[2], "T1");
  EXPECT_EQ(rows[0].Cells()[3], "3");
  EXPECT_EQ(rows[0].Cells()[6], "20");
  EXPECT_EQ(rows[1].Cells()[1], "");
  EXPECT_EQ(PrintTourColumns()[8].sCaption, "KM total");
}

TEST_F(PrintRoadBookTest, EachCheckedTourGetsItsOwnIdHeaderAndEvents) {
  TDbQuery(MainConnectionString, "INSERT INTO TBREPORTHEADER(HDRREPORTID) VALUES(5)").ExecSQL();
  TDbQuery(MainConnectionString, "INSERT INTO TBREPORTEVENTS(EVTREPORTID) VALUES(5)").ExecSQL();
  auto p = Printer();
  p->aTours[0].dtTotalDriving = EncodeTime(1, 45, 0, 0);
  p->aTours[0].dTotalKM = 42.6;
  const TZYLArrayOfID ids = p->ReportPrepare({0, 1});
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[1], ids[0] + 1);
  EXPECT_EQ(ids[0], 5193000);
  EXPECT_EQ(Rows("TBREPORTHEADER", "HDRREPORTID"), ids);
  EXPECT_EQ(Rows("TBREPORTEVENTS", "EVTREPORTID"), (std::vector<int>{ids[0], ids[0], ids[0], ids[1], ids[1]}));

  TReportTables tables(MainConnectionString);
  const TReportData first = tables.Read(ids[0]);
  EXPECT_EQ(At(first.header, "HDRUNITNAME"), "Tournée T1 de Camion 1");
  EXPECT_EQ(At(first.header, "HDRDRIVINGDURATION"), "01:45");
  EXPECT_EQ(At(first.header, "HDRDISTANCE"), "43 km");
  EXPECT_EQ(At(first.header, "hdrnbstops"), "3");
  EXPECT_EQ(At(first.header, "HDRSTART"), FormatDateTime("DD/MM/YYYY HH:nn", p->aTours[0].dtBegin));
  ASSERT_EQ(first.events.RowCount(), 3u);
  EXPECT_EQ(At(first.events, "EVTDESCR0"), "ID : 1  -  Boulangerie Hélène");
  EXPECT_EQ(At(first.events, "EVTDESCR0", 2), "ID : 3  -  Etape 3");
  EXPECT_EQ(At(tables.Read(ids[1]).header, "HDRUNITNAME"), "Tournée T1");
  EXPECT_EQ(tables.Read(ids[1] + 1).header.RowCount(), 0u);
  EXPECT_TRUE(ui.boxes.empty());
}

// The texts the print composes are in the user's language; the codes and labels stay as stored.
TEST_F(PrintRoadBookTest, InEnglishTheToursAndStepsPrintInEnglishTheirDataAsStored) {
  const test::ScopedLanguage english("English");
  auto p = Printer();
  const TZYLArrayOfID ids = p->ReportPrepare({0, 1});
  ASSERT_EQ(ids.size(), 2u);
  TReportTables tables(MainConnectionString);
  const TReportData first = tables.Read(ids[0]);
  EXPECT_EQ(At(first.header, "HDRUNITNAME"), "Tour T1 of Camion 1");
  EXPECT_EQ(At(tables.Read(ids[1]).header, "HDRUNITNAME"), "Tour T1");
  ASSERT_EQ(first.events.RowCount(), 3u);
  EXPECT_EQ(At(first.events, "EVTDESCR0"), "ID: 1  -  Boulangerie Hélène");
  EXPECT_EQ(At(first.events, "EVTDESCR3"), "Delivery - Quantity: 2 - Duration: 00:15");

  TPlanifDetail s = test::MakeStep(Step(7, "1", "T1", 1));
  s.iFlux = -1;
  s.iPriority = 1;
  const TReportEvent e = MakeReportEvent(s, 42, false);
  EXPECT_EQ(e.sUrgent, "PRIORITY");
  EXPECT_EQ(e.sDescr3, "Pickup - Quantity: 2 - Duration: 00:15");
  EXPECT_EQ(EventState(480, 1440), "after 08:00");
  EXPECT_EQ(EventState(0, 720), "before 12:00");
  EXPECT_EQ(EventState(480, 720), "[08:00-12:00]");
}

// A run writes its rows into the database it is handed, the one its tours come from, not into the
// process's main one.
TEST_F(PrintRoadBookTest, TheRowsGoToTheDatabaseTheRunIsHanded) {
  const std::string sOther = test::MakeTempDatabase(dir, "main.sql", "OTHER.MDB");
  TPrintRoadBook p(dm, {TPlanifDb{sOther}, dm.FsTempDir}, {}, opened.Opener(), ReportTextMeasure());
  p.DisplayTours();
  const TZYLArrayOfID ids = p.ReportPrepare({0});
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(TReportTables(sOther).Read(ids[0]).header.RowCount(), 1u);
  EXPECT_TRUE(Rows("TBREPORTHEADER", "HDRREPORTID").empty());
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(PrintRoadBookTest, AMissingEventTableShowsEachFailureAndKeepsTheHeaders) {
  TDbQuery(MainConnectionString, "DROP TABLE TBREPORTEVENTS").ExecSQL();
  auto p = Printer();
  EXPECT_EQ(p->ReportPrepare({0}).size(), 1u);
  EXPECT_EQ(Rows("TBREPORTHEADER", "HDRREPORTID").size(), 1u);
  ASSERT_EQ(ui.boxes.size(), 4u);
  EXPECT_THAT(ui.boxes[0].sText, HasSubstr("Echec dans le vidage de la table rapport."));
  for (std::size_t i = 1; i < 4; ++i)
    EXPECT_THAT(ui.boxes[i].sText, HasSubstr("Erreur lors de l'impression (Events: ExecSQL): "));
}

TEST_F(PrintRoadBookTest, NoCheckedTourOnlyEmptiesTheTables) {
  TDbQuery(MainConnectionString, "INSERT INTO TBREPORTHEADER(HDRREPORTID) VALUES(5)").ExecSQL();
  auto p = Printer();
  p->ReportPrint({});
  EXPECT_TRUE(Rows("TBREPORTHEADER", "HDRREPORTID").empty());
  EXPECT_TRUE(rendered.empty());
  EXPECT_TRUE(opened.files.empty());
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(PrintRoadBookTest, TwoToursGiveTwoPdfFilesAndTwoOpenings) {
  auto p = Printer();
  std::vector<std::pair<int, int>> progress;
  p->ReportPrint({0, 1}, [&](int iDone, int iTotal) { progress.emplace_back(iDone, iTotal); });
  ASSERT_EQ(opened.files.size(), 2u);
  // In a new folder of the roadbooks' that only the user can enter, so nobody put a link there
  // first; one for the run, so that its files are in one place.
  const std::string sTemp = dir.file("ROADBOOK") + "/";
  const std::string aNames[] = {"_260310_142530_5193000.pdf", "_260310_142530_5193001.pdf"};
  for (std::size_t i = 0; i < 2; ++i) {
    const std::string& f = opened.files[i];
    EXPECT_EQ(ExtractFileName(f), aNames[i]);
    const std::string sFolder = ExtractFileDir(f);
    EXPECT_EQ(ExtractFilePath(sFolder), sTemp);
    struct stat st {};
    ASSERT_EQ(lstat(sFolder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
  EXPECT_EQ(ExtractFileDir(opened.files[0]), ExtractFileDir(opened.files[1]));
  for (const std::string& f : opened.files) EXPECT_EQ(test::ReadFileBytes(f).substr(0, 5), "%PDF-");
  EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 0}, {0, 2}, {1, 2}, {2, 2}}));
  EXPECT_TRUE(ui.boxes.empty());
  // The next run has a folder of its own.
  p->ReportPrint({0});
  ASSERT_EQ(opened.files.size(), 3u);
  EXPECT_NE(ExtractFileDir(opened.files[2]), ExtractFileDir(opened.files[0]));

  const std::string sText = PdfText(opened.files[0]);
  EXPECT_THAT(sText, HasSubstr("Tournée T1 de Camion 1"));
  EXPECT_THAT(sText, HasSubstr("Boulangerie Hélène"));
  EXPECT_THAT(sText, HasSubstr("1/1"));
  EXPECT_THAT(PdfText(opened.files[1]), ::testing::Not(HasSubstr("Hélène")));
}

TEST_F(PrintRoadBookTest, ALongTourBreaksOntoMorePagesWithTheLogoOnTheFirst) {
  Steps({{"1", "T1", 60}});
  QImage logo(120, 60, QImage::Format_RGB32);
  logo.fill(Qt::darkBlue);
  ASSERT_TRUE(logo.save(QString::fromStdString(dir.file(kReportLogoFile)), "BMP"));
  auto p = Printer();
  p->ReportPrint({0});
  ASSERT_EQ(opened.files.size(), 1u);
  ASSERT_EQ(rendered.size(), 1u);
  const std::string sPages = std::to_string(rendered[0].aPages.size());
  ASSERT_GE(rendered[0].aPages.size(), 2u);
  ASSERT_EQ(rendered[0].aPages[0].aImages.size(), 1u);
  EXPECT_TRUE(rendered[0].aPages[1].aImages.empty());
  const std::string sText = PdfText(opened.files[0]);
  EXPECT_THAT(sText, HasSubstr("1/" + sPages));
  EXPECT_THAT(sText, HasSubstr("2/" + sPages));
  EXPECT_THAT(sText, HasSubstr("ID : 60"));
  // Kept beside the window grabs when asked, to look at the pages.
  if (const char* sGrabs = std::getenv("TARNIVO_GRAB_DIR"))
    std::filesystem::copy_file(opened.files[0], std::filesystem::path(sGrabs) / "roadbook.pdf",
                               std::filesystem::copy_options::overwrite_existing);
}

// The regular files under a folder, however deep.
std::vector<std::string> FilesUnder(const std::string& sFolder) {
  std::vector<std::string> files;
  if (!DirectoryExists(sFolder)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(sFolder))
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  return files;
}

// The PDF engine answers that it ended well whatever its file's writes did: on a full disk a cut
// file, or an empty one, was counted printed and handed to the viewer. A roadbook is written
// whole or it is not printed, and nothing is left under its name or beside it.
TEST_F(PrintRoadBookTest, ARoadbookThatCannotBeWrittenWholeIsNotPrintedAndLeavesNoFile) {
  Steps({{"1", "T1", 40}, {"1", "T2", 40}});
  std::optional<std::uint64_t> room;
  TPrintRoadBook p(
      dm, Places(),
      [&](const TReportDocument& doc, const std::string& sFile) {
        // Only while the PDF is written: the report tables are written before.
        std::optional<test::ScopedFileSizeLimit> full;
        if (room) full.emplace(*room);
        RenderReportPdf(doc, sFile);
      },
      opened.Opener(), ReportTextMeasure());
  p.DisplayTours();
  p.ReportInit();
  ASSERT_EQ(p.ReportPrint({0}).iPrinted, 1);
  const std::int64_t iWhole = FileSize(opened.files.at(0));
  ASSERT_GT(iWhole, 0);
  for (const std::int64_t iRoom : {std::int64_t{0}, iWhole / 2}) {
    SCOPED_TRACE(iRoom);
    opened = {};
    ui.boxes.clear();
    room = static_cast<std::uint64_t>(iRoom);
    const TPrintRunReport report = p.ReportPrint({0, 1});
    room.reset();
    EXPECT_EQ(report.iPrinted, 0);
    EXPECT_EQ(report.iNotPrinted, 2);
    EXPECT_TRUE(opened.files.empty());
    EXPECT_EQ(FilesUnder(RoadBookFolder()).size(), 1u);  // the first run's alone
    p.ReportFailures(report);
    ASSERT_EQ(ui.boxes.size(), 1u);
    const std::string& sBox = ui.boxes[0].sText;
    EXPECT_THAT(sBox, HasSubstr("2 feuilles de route n'ont pas pu être imprimées.\nEchec de l'écriture du fichier "));
    EXPECT_EQ(sBox.find("Echec de l'écriture"), sBox.rfind("Echec de l'écriture"));  // said once
  }
}

// A driver takes the roadbook for the whole tour: one that leaves a step out (its row refused by
// the database, or its block off the page below a logo that the layout lets take the page) is
// not printed, and the box names the tour and how many of its steps are missing.
TEST_F(PrintRoadBookTest, ATourIsPrintedWithEveryOneOfItsStepsOrNotAtAll) {
  const struct {
    const char* sName;
    const char* sTrigger;     // refuses the rows it is given, when set
    const char* sLogoHeight;  // with a logo of that height, when set
    int iPrinted, iNotPrinted;
    const char* sWhy;
  } cases[] = {
      {"a row refused",
       "CREATE TRIGGER refuse BEFORE INSERT ON TBREPORTEVENTS WHEN NEW.EVTJOBID = '2' "
       "BEGIN SELECT RAISE(ABORT, 'refusée'); END",
       nullptr, 1, 1, "Feuille de route incomplète (Tournée T1 de Camion 1) : 1 des 3 étapes de la tournée n'ont pas"},
      {"a step below the logo", nullptr, "265", 0, 2, "(Tournée T1 de Camion 1) : 1 des 3 étapes"},
      {"a logo that leaves room", nullptr, "60", 2, 0, ""},
  };
  QImage logo(40, 200, QImage::Format_RGB32);
  logo.fill(Qt::darkBlue);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sName);
    std::filesystem::copy_file(ResourceLayout(), dir.file(kReportLayoutFile),
                               std::filesystem::copy_options::overwrite_existing);
    DeleteFile(dir.file(kReportLogoFile));
    TDbQuery(MainConnectionString, "DROP TRIGGER IF EXISTS refuse").ExecSQL();
    if (c.sTrigger) TDbQuery(MainConnectionString, c.sTrigger).ExecSQL();
    if (c.sLogoHeight) {
      LayoutWith(dir, "LogoHeight", c.sLogoHeight);
      ASSERT_TRUE(logo.save(QString::fromStdString(dir.file(kReportLogoFile)), "BMP"));
    }
    opened = {};
    ui.boxes.clear();
    auto p = Printer();
    const TPrintRunReport report = p->ReportPrint({0, 1});
    EXPECT_EQ(report.iPrinted, c.iPrinted);
    EXPECT_EQ(report.iNotPrinted, c.iNotPrinted);
    EXPECT_EQ(opened.files.size(), static_cast<std::size_t>(c.iPrinted));
    EXPECT_THAT(report.sPrintError, HasSubstr(c.sWhy));
  }
}

// An address longer than its column is stored cut: printed over its lines it ends with "…", as
// the layout's own cuts do, so that a driver does not take it for the client's whole address.
TEST_F(PrintRoadBookTest, AnAddressCutWhereItIsStoredEndsWithTheMarkOnItsLastLine) {
  TPlanifDetail s = test::MakeStep(Step(1, "1", "T1", 1));
  s.sCodePays = "F";
  s.sCodePostal = "33000";
  s.sCity = "Bordeaux";
  s.sAddress = "Chemin";
  while (Utf8Length(s.sAddress) < 145) s.sAddress += " très";
  ASSERT_TRUE(s.InsertToDB(MainPlanifDb()));
  auto steps = std::make_unique<TPlanifDetailList>();
  auto loaded = std::make_unique<TPlanifDetail>();
  ASSERT_TRUE(loaded->LoadFromDB(s.iTicketId, s.iId, MainPlanifDb()));
  steps->Add(std::move(loaded));
  dm.WorkingSet.SetPDLSelected(std::move(steps));
  auto p = Printer();
  ASSERT_EQ(p->ReportPrint({0}).iPrinted, 1);
  std::vector<std::string> lines;
  for (const TReportText& t : rendered.at(0).aPages.at(0).aTexts)
    if (t.sText.find("très") != std::string::npos) lines.push_back(t.sText);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_THAT(lines.front(), ::testing::StartsWith("F-33000 Bordeaux  Chemin très"));
  EXPECT_THAT(lines.back(), ::testing::EndsWith(" très…"));
}

TEST(PrintFailures, OneTextTellsHowManyRoadbooksAndFilesFailedAndWhere) {
  const struct {
    const char* sName;
    TPrintRunReport report;
    std::vector<std::string> parts;  // in this order; none for no box
  } cases[] = {
      {"none", {.iPrinted = 3}, {}},
      {"one not opened",
       {.iPrinted = 3, .aNotOpened = {"/t/TEMP/_a.pdf"}, .sOpenError = "aucun lecteur"},
       {"Erreur lors de l'ouverture du fichier\n1 fichier n'a pas pu être ouvert ; il se trouve dans le "
        "dossier\n/t/TEMP/\n",
        "aucun lecteur"}},
      {"many not opened",
       {.iPrinted = 240, .aNotOpened = std::vector<std::string>(240, "/t/TEMP/_a.pdf"), .sOpenError = "aucun lecteur"},
       {"240 fichiers n'ont pas pu être ouverts ; ils se trouvent dans le dossier\n/t/TEMP/\n", "aucun lecteur"}},
      {"not printed and not opened",
       {.iPrinted = 1,
        .aNotOpened = {"/t/TEMP/_a.pdf"},
        .sOpenError = "aucun lecteur",
        .iNotPrinted = 2,
        .sPrintError = "disque plein"},
       {"Erreur pendant l'impression\n2 feuilles de route n'ont pas pu être imprimées.\ndisque plein",
        "Erreur lors de l'ouverture du fichier\n1 fichier"}},
      {"one not printed",
       {.iNotPrinted = 1, .sPrintError = "disque plein"},
       {"1 feuille de route n'a pas pu être imprimée."}},
  };
  for (const auto& c : cases) {
    const std::string sText = PrintFailureText(c.report);
    EXPECT_EQ(sText.empty(), c.parts.empty()) << c.sName << ": " << sText;
    std::size_t at = 0;
    for (const std::string& part : c.parts) {
      at = sText.find(part, at);
      EXPECT_NE(at, std::string::npos) << c.sName << ": \"" << part << "\" in " << sText;
    }
  }
}

TEST(PrintFailures, TheSentencesAreTheLanguageFilesInTheChosenLanguage) {
  TdmData dm;
  bool bValid = false;
  dm.FLangItems = std::make_unique<TLangItemList>((test::SourceDir() / "resources" / "tarnivo.lng").string(), bValid);
  ASSERT_TRUE(bValid);
  TPrintRunReport report;
  report.iNotPrinted = 2;
  report.aNotOpened = {"/t/a/x.pdf", "/t/a/y.pdf"};
  EXPECT_EQ(PrintFailureText(report, &dm), PrintFailureText(report));
  ASSERT_TRUE(dm.FLangItems->SetLang("English"));
  EXPECT_THAT(PrintFailureText(report, &dm), HasSubstr("2 roadbooks could not be printed."));
  EXPECT_THAT(PrintFailureText(report, &dm), HasSubstr("2 files could not be opened; they are in the folder\n/t/a/"));
  report.iNotPrinted = 1;
  report.aNotOpened.pop_back();
  EXPECT_THAT(PrintFailureText(report, &dm), HasSubstr("1 roadbook could not be printed."));
  EXPECT_THAT(PrintFailureText(report, &dm), HasSubstr("1 file could not be opened; it is in the folder\n/t/a/"));
}

TEST_F(PrintRoadBookTest, FailuresAreToldInOneBoxAtTheEndAndTheRunGoesOn) {
  Steps({{"1", "T1", 2}, {"1", "T2", 2}, {"1", "T3", 2}, {"1", "T4", 2}});
  auto p = Printer();
  // No viewer: every tour is still printed, and one box names them all.
  opened.bAnswer = false;
  TPrintRunReport report = p->ReportPrint({0, 1, 2, 3});
  EXPECT_TRUE(ui.boxes.empty());  // none during the run
  p->ReportFailures(report);
  ASSERT_EQ(opened.files.size(), 4u);
  for (const std::string& f : opened.files) EXPECT_TRUE(FileExists(f)) << f;
  EXPECT_EQ(report.iPrinted, 4);
  EXPECT_EQ(report.aNotOpened, opened.files);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_THAT(ui.boxes[0].sText, HasSubstr("Erreur lors de l'ouverture du fichier"));
  EXPECT_THAT(ui.boxes[0].sText, HasSubstr("4 fichiers n'ont pas pu être ouverts ; ils se trouvent dans le dossier\n" +
                                           ExtractFilePath(opened.files[0]) + "\n"));
  for (const std::string& f : opened.files) EXPECT_EQ(ExtractFilePath(f), ExtractFilePath(opened.files[0]));
  EXPECT_THAT(ui.boxes[0].sText, HasSubstr("aucun lecteur pour " + opened.files[0]));

  // One rendering fails and one opening: the other tours are printed and opened.
  ui.boxes.clear();
  opened = {};
  opened.answers = {true, false};
  iRenders = 0;
  iRenderFails = 1;
  report = p->ReportPrint({0, 1, 2, 3});
  p->ReportFailures(report);
  EXPECT_EQ(opened.files.size(), 3u);
  EXPECT_EQ(report.iPrinted, 3);
  EXPECT_EQ(report.iNotPrinted, 1);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_THAT(ui.boxes[0].sText,
              HasSubstr("Erreur pendant l'impression\n1 feuille de route n'a pas pu être imprimée.\ndisque plein"));
  EXPECT_THAT(ui.boxes[0].sText, HasSubstr("1 fichier n'a pas pu être ouvert"));

  // Without its layout no tour can be printed: one box says why.
  ui.boxes.clear();
  opened = {};
  iRenderFails = std::string::npos;
  DeleteFile(dir.file(kReportLayoutFile));
  report = p->ReportPrint({0, 1, 2, 3});
  p->ReportFailures(report);
  EXPECT_TRUE(opened.files.empty());
  EXPECT_EQ(report.iNotPrinted, 4);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_THAT(ui.boxes[0].sText,
              HasSubstr("Erreur pendant l'impression\n4 feuilles de route n'ont pas pu être imprimées."));
  EXPECT_THAT(ui.boxes[0].sText, HasSubstr(kReportLayoutFile));
}

TEST_F(PrintRoadBookTest, TheRunGivesTheWindowBackAfterEveryTourAndStopsBetweenTwoWhenAsked) {
  Steps({{"1", "T1", 2}, {"1", "T2", 2}, {"1", "T3", 2}, {"1", "T4", 2}, {"1", "T5", 2}});
  auto p = Printer();
  std::vector<std::size_t> openedAtEachPump;
  std::vector<std::pair<int, int>> progress;
  ui.onProcessMessages = [&] {
    openedAtEachPump.push_back(opened.files.size());
    EXPECT_TRUE(p->Running());
    if (opened.files.size() == 2) p->Cancel();
  };
  const TPrintRunReport report = p->ReportPrint({0, 1, 2, 3, 4}, [&](int d, int t) { progress.emplace_back(d, t); });
  // Once after each tour's rows, then once after each printed tour, up to the stop.
  EXPECT_EQ(openedAtEachPump, (std::vector<std::size_t>{0, 0, 0, 0, 0, 1, 2}));
  EXPECT_EQ(opened.files.size(), 2u);
  EXPECT_EQ(report.iPrinted, 2);
  EXPECT_TRUE(report.bCancelled);
  for (const std::string& f : opened.files) EXPECT_TRUE(FileExists(f)) << f;
  EXPECT_EQ(progress.back(), std::make_pair(2, 5));
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_FALSE(p->Running());

  // Asked to stop while the rows are written: nothing is printed; the next run starts afresh.
  opened = {};
  openedAtEachPump.clear();
  ui.onProcessMessages = [&] { p->Cancel(); };
  EXPECT_EQ(p->ReportPrint({0, 1, 2, 3, 4}).iPrinted, 0);
  EXPECT_TRUE(opened.files.empty());
  ui.onProcessMessages = {};
  EXPECT_EQ(p->ReportPrint({0, 1}).iPrinted, 2);
}

TEST_F(PrintRoadBookTest, WhileTheDialogPrintsItAnswersUnderTheBusyGuardAndStopsOnArreterOrClose) {
  Steps({{"1", "T1", 2}, {"1", "T2", 2}, {"1", "T3", 2}});
  TFrmPrintRoadBook frm(dm, Places());
  frm.State.SetOpener(opened.Opener());
  frm.show();
  ASSERT_TRUE(frm.isVisible());
  frm.lvTour->SetAllChecked(true);
  struct TSeen {
    bool bBusy, bStopShown, bPrintEnabled, bListEnabled;
  };
  std::vector<TSeen> seen;
  const auto look = [&] {
    seen.push_back({IsBusy(), frm.ui->btStop->isVisible(), frm.ui->btValid->isEnabled(), frm.ui->lvTour->isEnabled()});
  };
  ui.onProcessMessages = [&] {
    look();
    if (opened.files.size() == 1) frm.ui->btStop->click();
  };
  frm.btValidClick();
  ASSERT_FALSE(seen.empty());
  for (const TSeen& s : seen) {
    EXPECT_TRUE(s.bBusy);
    EXPECT_TRUE(s.bStopShown);
    EXPECT_FALSE(s.bPrintEnabled);
    EXPECT_FALSE(s.bListEnabled);
  }
  EXPECT_EQ(opened.files.size(), 1u);
  EXPECT_FALSE(IsBusy());
  EXPECT_FALSE(frm.ui->btStop->isVisible());
  EXPECT_FALSE(frm.ui->pb->isVisible());
  EXPECT_TRUE(frm.ui->btValid->isEnabled());
  EXPECT_TRUE(frm.isVisible());

  // Closing the window while it prints stops the run, then closes it.
  opened = {};
  ui.onProcessMessages = [&] {
    if (opened.files.size() == 1) frm.close();
    EXPECT_TRUE(frm.isVisible());
  };
  frm.btValidClick();
  EXPECT_EQ(opened.files.size(), 1u);
  EXPECT_FALSE(frm.isVisible());
}

TEST_F(PrintRoadBookTest, TheDialogPrintsTheCheckedToursInTheChosenLayout) {
  TFrmPrintRoadBook frm(dm, Places());
  frm.State.SetOpener(opened.Opener());
  frm.show();
  ASSERT_EQ(frm.lvTour->rowCount(), 2);
  EXPECT_TRUE(frm.ui->rbNormal->isChecked());
  EXPECT_FALSE(frm.ui->pb->isVisible());
  frm.lvTour->setData(frm.lvTour->index(1, 0), Qt::Checked, Qt::CheckStateRole);
  test::SaveGrab(&frm, "print_roadbook");
  frm.ui->rbCompact->setChecked(true);
  frm.btValidClick();
  ASSERT_EQ(opened.files.size(), 1u);
  EXPECT_THAT(PdfText(opened.files[0]), HasSubstr("Tournée T1"));
  EXPECT_FALSE(frm.ui->pb->isVisible());
  EXPECT_TRUE(ui.boxes.empty());
  // Without a viewer, the run ends with its one box.
  opened.bAnswer = false;
  frm.lvTour->SetAllChecked(true);
  frm.btValidClick();
  EXPECT_EQ(opened.files.size(), 3u);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_THAT(ui.boxes[0].sText, HasSubstr("2 fichiers n'ont pas pu être ouverts"));
}

// A desktop without an application for PDF files starts its "open", which then fails: the run's
// one box says so for every file, as when no "open" can start at all.
TEST_F(PrintRoadBookTest, ADesktopThatCannotOpenPdfFilesIsToldInTheRunsOneBox) {
  const TFakeDesktop desktop("exit 3");
  TFrmPrintRoadBook frm(dm, Places());
  frm.show();
  frm.lvTour->SetAllChecked(true);
  frm.btValidClick();
  ASSERT_EQ(ui.boxes.size(), 1u);
  const std::string sFolderLine = "2 fichiers n'ont pas pu être ouverts ; ils se trouvent dans le dossier\n";
  const std::string& sBox = ui.boxes[0].sText;
  ASSERT_THAT(sBox, HasSubstr(sFolderLine));
  // The desktop is asked once for the run.
  const std::string sCalls = desktop.Calls();
  EXPECT_EQ(std::count(sCalls.begin(), sCalls.end(), '\n'), 1);
  // The folder the box names keeps the files after the close, which empties the temporary one.
  const std::size_t at = sBox.find(sFolderLine) + sFolderLine.size();
  const std::string sFolder = sBox.substr(at, sBox.find('\n', at) - at);
  dm.DataModuleDestroy();
  EXPECT_EQ(FilesUnder(sFolder).size(), 2u) << sFolder;
}

// "Imprimer" with no tour ticked says so, and writes nothing.
TEST_F(PrintRoadBookTest, PrintingWithNoTourTickedSaysThatNoneIsChosen) {
  TDbQuery(MainConnectionString, "INSERT INTO TBREPORTHEADER(HDRREPORTID) VALUES(5)").ExecSQL();
  TFrmPrintRoadBook frm(dm, Places());
  frm.State.SetOpener(opened.Opener());
  frm.show();
  frm.ui->btValid->click();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].sText, "Aucune tournée n'est sélectionnée.");
  EXPECT_TRUE(opened.files.empty());
  EXPECT_EQ(Rows("TBREPORTHEADER", "HDRREPORTID"), std::vector<int>{5});
}

TEST_F(PrintRoadBookTest, SpaceTicksEverySelectedTour) {
  TFrmPrintRoadBook frm(dm, Places());
  frm.State.SetOpener(opened.Opener());
  frm.show();
  QTest::keyClick(frm.ui->lvTour, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(frm.ui->lvTour, Qt::Key_Space);
  frm.btValidClick();
  EXPECT_EQ(opened.files.size(), 2u);
}

}  // namespace
}  // namespace tarnivo
