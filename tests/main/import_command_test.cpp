// The planification bar's "Ajouter" and the main window's side of an import: the new range, the
// reload and the offer to evaluate the tours found there.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <string>

#include "dialogs/f_import_planif.h"
#include "gui_support.h"
#include "main/exchange/f_main_exchange.h"
#include "main/f_main_planif_commands.h"
#include "main_window_access.h"
#include "main_window_fixture.h"
#include "platform/date_time.h"
#include "platform/sysutils.h"
#include "ui_f_main.h"

namespace tarnivo {
namespace {

class ImportCommandTest : public test::MainWindowTest {
protected:
  std::unique_ptr<TFrmMain> Ready() {
    auto frm = SignedIn();
    test::ExchangeOf(*frm).ImportSteps = [this] {
      TPlanifImportSteps s;
      s.ImportSteps = [this](TPlanifSimu&, int& iFirst, int& iLast, bool bCheck, std::string& sError,
                             std::vector<int>*, TResourceTourPairs*) {
        if (!bCheck && iNewFirst != 0) {
          iFirst = iNewFirst;
          iLast = iNewLast;
        }
        if (bCheck && !bHeaderOk) sError = "Champ NOM/CODE  non trouvé.";
        return !bCheck || bHeaderOk;
      };
      s.ImportResources = [](TPlanifSimu&, bool, std::string&, TResourceImportCounts*) { return true; };
      s.GeocodePlanif = [](const TPlanifSimu&) { return true; };
      s.GeocodeClients = [] { return true; };
      s.UpdateStepsResourcePosition = [](const TPlanifSimu&) { return true; };
      return s;
    };
    test::ExchangeOf(*frm).ShowImportWindow = [this](TFrmImportPlanif& window) {
      window.show();
      if (sStepFile.empty()) return;
      window.Controller.sStepFileName = sStepFile;
      window.Controller.sStepSep = ";";
      window.btValidClick();
    };
    return frm;
  }
  int iNewFirst = 0, iNewLast = 0;
  bool bHeaderOk = true;
  std::string sStepFile;
};

TEST_F(ImportCommandTest, AjouterOffersTheImportsOfItsMenu) {
  auto frm = Ready();
  TMainExchange& x = test::ExchangeOf(*frm);
  EXPECT_EQ(x.btnImport->text(), QString("Ajouter"));
  EXPECT_EQ(x.pitmImportData->text(), QString("Importer des données"));
  ASSERT_EQ(x.pmImport->actions().size(), 2);
  EXPECT_EQ(x.pmImport->actions().at(1), test::PlanifCommandsOf(*frm).pitmImportTrackTTB);
  EXPECT_EQ(x.pmImport->actions().at(1)->text(), QString("Importer des trajets TomTom"));
  dm.WorkingSet.SetPSSelected(nullptr);
  QTest::mouseClick(x.btnImport, Qt::LeftButton);
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_EQ(ui.boxes.back().sText, "Vous devez sélectionner une planification.");
}

TEST_F(ImportCommandTest, StepImportMovesTheRangeAndOffersToEvaluateItsTours) {
  auto frm = Ready();
  const int iToday = static_cast<int>(Trunc(Date()));
  iNewFirst = iToday;
  iNewLast = iToday + 1;
  sStepFile = dir.file("etapes.csv");
  ui.ScriptAnswers({false});
  test::ExchangeOf(*frm).pitmImportDataClick();
  EXPECT_EQ(dm.iDateFrom, iToday);
  EXPECT_EQ(dm.iDateTo, iToday + 2);
  EXPECT_EQ(frm->ui->dtpTo->date(), frm->ui->dtpFrom->date().addDays(1));
  ASSERT_GE(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes.back().sText, "Evaluation des tournées\r\n\r\nIl y a des tournées sur la période du " +
                                       DateToStr(iToday) + " au " + DateToStr(iToday + 2) +
                                       ".\r\nVoulez-vous évaluer les itinéraires de ces tournées ?");
}

// Steps without dates take the range shown, and a file refused moves nothing: neither import
// moves the range, and the refused one offers no evaluation.
TEST_F(ImportCommandTest, AFailedImportOrStepsWithoutDatesKeepTheRange) {
  auto frm = Ready();
  const int iFrom = dm.iDateFrom, iTo = dm.iDateTo;
  const QDate dtTo = frm->ui->dtpTo->date();
  sStepFile = dir.file("etapes.csv");
  ui.ScriptAnswers({false});
  test::ExchangeOf(*frm).pitmImportDataClick();
  EXPECT_EQ(dm.iDateFrom, iFrom);
  EXPECT_EQ(dm.iDateTo, iTo);
  EXPECT_EQ(frm->ui->dtpTo->date(), dtTo);

  ui.boxes.clear();
  bHeaderOk = false;
  test::ExchangeOf(*frm).pitmImportDataClick();
  EXPECT_EQ(dm.iDateFrom, iFrom);
  EXPECT_EQ(dm.iDateTo, iTo);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].sText,
            "L'importation a rencontré des erreurs :\nEtapes : importation échouée - Champ NOM/CODE  non trouvé.");
}

TEST_F(ImportCommandTest, CancelledWindowChangesNothing) {
  auto frm = Ready();
  const int iFrom = dm.iDateFrom, iTo = dm.iDateTo;
  test::ExchangeOf(*frm).pitmImportDataClick();
  EXPECT_EQ(dm.iDateFrom, iFrom);
  EXPECT_EQ(dm.iDateTo, iTo);
  EXPECT_TRUE(ui.boxes.empty());
}

}  // namespace
}  // namespace tarnivo
