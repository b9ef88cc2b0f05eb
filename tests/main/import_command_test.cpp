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
      s.ImportSteps = [this](TPlanifSimu&, int& iFirst, int& iLast, bool bCheck, std::string&, std::vector<int>*,
                             TResourceTourPairs*) {
        if (!bCheck) {
          iFirst = iNewFirst;
          iLast = iNewLast;
        }
        return true;
      };
      s.ImportResources = [](TPlanifSimu&, bool, std::string&) { return true; };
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
