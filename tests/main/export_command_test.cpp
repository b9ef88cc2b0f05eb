// The planification bar's "Exporter" on the demonstration working set: the save dialog's default
// name and kinds, the written file, the question to open it, and a refused export's error.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

#include "gui_support.h"
#include "main/exchange/f_main_exchange.h"
#include "main_window_access.h"
#include "main_window_fixture.h"
#include "planning/u_planif_basis_simu.h"
#include "platform/date_time.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/sysutils.h"
#include "platform/text_file.h"
#include "ui_f_main.h"

namespace tarnivo {
namespace {

// Clicks the planification bar's export button with the save dialog and the file opener replaced
// by lambdas. Ready signs in and installs both hooks. A test then sets bChoose, sChosen and
// chosen, which the save hook reads when the click reaches it, not when it is installed. What the
// window hands over collects in folders, names and opened, while the chosen file lands in the
// fixture's dir. Message boxes are answered from a script queued before the click and checked
// afterwards through ui.boxes.
class ExportCommandTest : public test::MainWindowTest {
protected:
  std::unique_ptr<TFrmMain> Ready() {
    auto frm = SignedIn();
    // sFile arrives holding the proposed name and leaves holding the chosen path. The proposal is
    // recorded before the cancel test, so a cancelled dialog still adds an entry to names.
    test::ExchangeOf(*frm).SaveDialog = [this](const std::string& sFolder, std::string& sFile, TExportKind& kind) {
      folders.push_back(sFolder);
      names.push_back(sFile);
      if (!bChoose) return false;
      sFile = dir.file(sChosen);
      kind = chosen;
      return true;
    };
    test::ExchangeOf(*frm).OpenFile = [this](const std::string& sFile) { opened.push_back(sFile); };
    return frm;
  }
  void Export(TFrmMain& frm) { QTest::mouseClick(frm.ui->btnExportPlanifSimu, Qt::LeftButton); }

  bool bChoose = true;
  std::string sChosen = "export";
  TExportKind chosen = ekCsv;
  std::vector<std::string> folders, names, opened;
};

TEST_F(ExportCommandTest, CsvExportOfTheRangeThenTheQuestionToOpenIt) {
  auto frm = Ready();
  ASSERT_NE(dm.WorkingSet.PSSelected(), nullptr);
  dm.WorkingSet.PSSelected()->iState = pssDataOptimized;
  test::SaveGrab(frm.get(), "export_planif_bar");
  // Queued ahead of the click because the question to open the file comes up while the click is
  // still being handled.
  ui.ScriptAnswers({true});
  Export(*frm);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], "Tournees_" + FormatDateTime("yyyymmdd", Date()));
  EXPECT_EQ(folders[0], ProgramFolder());
  // A name without "." takes the chosen filter's extension.
  const std::string sFile = dir.file("export.csv");
  const std::vector<std::string> lines = ReadLinesFromFile(sFile);
  ASSERT_GT(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, 10), "NOM;LABEL;");
  EXPECT_TRUE(FileExists(dir.file("export_nav.CSV")));
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_EQ(ui.boxes.back().sText, "L'export est terminé.\r\nSouhaitez-vous ouvrir le fichier exporté ?");
  // Comparing the whole vector also proves that the file was opened just once.
  EXPECT_EQ(opened, std::vector<std::string>{sFile});
  EXPECT_EQ(dm.WorkingSet.PSSelected()->iState, pssDataExported);
}

TEST_F(ExportCommandTest, RefusedExportShowsItsErrorAndOffersNothingToOpen) {
  auto frm = Ready();
  // The error text below quotes this state by its number, 3.
  dm.WorkingSet.PSSelected()->iState = pssToGeocode;
  chosen = ekOv2;
  Export(*frm);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].kind, TMessageBoxKind::mbkError);
  EXPECT_NE(ui.boxes[0].sText.find("L'état de la simulation (3) n'autorise pas l'export"), std::string::npos);
  EXPECT_TRUE(opened.empty());
  EXPECT_FALSE(FileExists(dir.file("export.ov2")));
}

TEST_F(ExportCommandTest, CancelledDialogOrNoPlanificationDoesNothing) {
  auto frm = Ready();
  bChoose = false;
  Export(*frm);
  EXPECT_TRUE(ui.boxes.empty());
  dm.WorkingSet.SetPSSelected(nullptr);
  Export(*frm);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].sText, "Vous devez sélectionner une planification.");
  // The single name comes from the cancelled dialog. Without a selected planification the second
  // click stops before the save dialog, so names does not grow to 2.
  EXPECT_EQ(names.size(), 1u);
}

TEST_F(ExportCommandTest, ANameTypedWithAnotherFormatsExtensionIsWrittenInThatFormat) {
  auto frm = Ready();
  dm.WorkingSet.PSSelected()->iState = pssDataOptimized;
  sChosen = "tours.KML";  // under the delimited filter
  ui.ScriptAnswers({true});
  Export(*frm);
  // chosen is still ekCsv here, so KML content shows that the typed extension won over the filter,
  // in upper case too.
  EXPECT_NE(ReadTextFile(dir.file("tours.KML")).find("<kml"), std::string::npos);
  EXPECT_EQ(opened, std::vector<std::string>{dir.file("tours.KML")});
}

TEST_F(ExportCommandTest, KmlTakesTheLineWidthBoxAndIsTitledWithTheDaysExported) {
  auto frm = Ready();
  // Hidden beside "Exporter", it still gives the width.
  EXPECT_FALSE(test::ExchangeOf(*frm).cbLineWidth->isVisibleTo(frm.get()));
  EXPECT_EQ(test::ExchangeOf(*frm).cbLineWidth->currentText(), "3");
  test::ExchangeOf(*frm).cbLineWidth->setCurrentText("5");
  chosen = ekKml;
  Export(*frm);
  ASSERT_EQ(names.size(), 1u);
  // An assertion, because the singular title "Tournées du" checked below holds for an export of
  // one day.
  ASSERT_EQ(names[0], "Tournees_" + FormatDateTime("yyyymmdd", Date()));  // one day
  const std::string kml = ReadTextFile(dir.file("export.kml"));
  EXPECT_NE(kml.find("<width>5</width>"), std::string::npos);
  EXPECT_NE(kml.find("<name>Tournées du " + FormatDateTime("dd/mm/yyyy", Date()) + "</name>\r\n"), std::string::npos);
  EXPECT_EQ(ui.boxes.back().kind, TMessageBoxKind::mbkConfirmation);
}

}  // namespace
}  // namespace tarnivo
