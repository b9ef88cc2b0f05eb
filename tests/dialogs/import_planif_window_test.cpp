// The import window and the new-planification dialog with fake importers: the analysis labels,
// the progress while "Valider" runs, and the close refused meanwhile.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include "data/d_data.h"
#include "dialogs/f_import_planif.h"
#include "dialogs/f_new_planif.h"
#include "fakes/ui_fake.h"
#include "gui_support.h"
#include "import_noop.h"
#include "planning/u_planif_basis_simu.h"
#include "platform/db.h"
#include "platform/text_file.h"
#include "test_support.h"
#include "ui_f_import_planif.h"

namespace tarnivo {
namespace {

// Runs the import window and the new-planification dialog on small files, with importers that only
// note their calls and return a fixed answer. The windows call the same importer twice over: with
// bCheck true while a file is analysed, and with bCheck false when "Valider" imports. A test can
// put code in duringImport to look at the window in the middle of an import. The planification
// reaches the windows as a plain pointer in dm's working set, while the fixture keeps the object,
// and messages are collected in ui.boxes.
class ImportPlanifWindowTest : public test::DatabaseTest {
protected:
  TdmData dm;
  TPlanifSimu selected;
  test::TFakeUserInterface ui;
  std::function<void()> duringImport;
  std::vector<std::string> calls;

  ImportPlanifWindowTest() {
    selected.iTicketId = 1;
    // EXPECT is used because gtest's ASSERT macros return from the function and do not compile in
    // a constructor.
    EXPECT_TRUE(selected.InsertIntoDB(MainPlanifDb()));
    dm.WorkingSet.SetPSSelected(&selected);
    dm.iDateFrom = 100;
    dm.iDateTo = 101;
  }
  // Members are destroyed in reverse order, so selected goes before dm. Clearing the pointer first
  // keeps dm from holding a destroyed planification.
  ~ImportPlanifWindowTest() override { dm.WorkingSet.SetPSSelected(nullptr); }

  // Starts from steps that do nothing and replaces two of them. The lambdas capture this, so a
  // window using them must not outlive the fixture.
  TPlanifImportSteps Fakes() {
    TPlanifImportSteps s = test::NoImportSteps();
    s.ImportSteps = [this](TPlanifSimu&, int&, int&, bool bCheck, std::string&, std::vector<int>*,
                           TResourceTourPairs*) {
      // Runs for the real import only. The empty case is tested because calling an empty
      // std::function throws.
      if (!bCheck && duringImport) duringImport();
      calls.push_back(bCheck ? "check steps" : "import steps");
      return true;
    };
    s.ImportResources = [this](TPlanifSimu&, bool bCheck, std::string& sError, TResourceImportCounts*) {
      calls.push_back(bCheck ? "check resources" : "import resources");
      if (bCheck) sError = "Champ CODE_POSTAL non trouvé.";
      // The check fails with a text for the window to show, while the import itself succeeds.
      return !bCheck;
    };
    return s;
  }
  std::string File(const std::string& sName, const std::string& sContent) {
    WriteTextFile(dir.file(sName), sContent);
    return dir.file(sName);
  }
};

TEST_F(ImportPlanifWindowTest, ChosenFilesAreAnalysedAtOnce) {
  TFrmImportPlanif frm(dm, Fakes());
  // The header line is not counted, so the first file has 2 steps and the second 1 resource. Their
  // separators differ to cover both label texts.
  const std::vector<std::string> chosen = {
      File("etapes.csv", "NOM;CODE_POSTAL;LOCALITE\r\nA;75001;Paris\r\nB;75002;Paris\r\n"),
      File("ressources.txt", "NOM\tVILLE\r\nCamion\tParis\r\n")};
  std::size_t iNext = 0;
  // Takes the place of the file chooser and hands out the paths in order, so the steps button must
  // be clicked before the resources button, and each once.
  frm.OpenDialog = [&](std::string& sFile) {
    sFile = chosen[iNext++];
    return true;
  };
  frm.show();
  EXPECT_EQ(frm.windowTitle(), QString("Importation de données"));
  EXPECT_EQ(frm.ui->labOpenStep->text(), QString("-"));
  EXPECT_FALSE(frm.ui->pb->isVisible());
  QTest::mouseClick(frm.ui->btOpenSteps, Qt::LeftButton);
  QTest::mouseClick(frm.ui->btOpenResources, Qt::LeftButton);
  EXPECT_EQ(frm.ui->labOpenStep->text().toStdString(), chosen[0]);
  EXPECT_EQ(frm.ui->labSepStep->text(), QString("point virgule"));
  EXPECT_EQ(frm.ui->labNbStep->text(), QString("2"));
  EXPECT_EQ(frm.ui->labControlStep->text(), QString("Syntaxe du fichier OK"));
  EXPECT_EQ(frm.ui->labSepResource->text(), QString("Tabulation"));
  EXPECT_EQ(frm.ui->labNbResource->text(), QString("1"));
  EXPECT_EQ(frm.ui->labControlResource->text(), QString("Champ CODE_POSTAL non trouvé."));
  EXPECT_FALSE(frm.ui->panPlanif->isVisible());
  test::SaveGrab(&frm, "import_planif_analysed");
}

TEST_F(ImportPlanifWindowTest, ClosingIsRefusedWhileTheImportRuns) {
  TFrmImportPlanif frm(dm, Fakes());
  frm.show();
  frm.AnalysePlanifFile(File("etapes.csv", "NOM;CODE_POSTAL\r\nA;75001\r\n"));
  bool bVisibleAfterClose = false, bCancelEnabled = true, bBarShown = false;
  std::string sGrab;
  // The window's state changes again when the import ends, so it is copied to locals here and
  // checked after the click. close() and reject() cover both ways of leaving the dialog, and
  // processEvents lets anything they queued take effect before the window is looked at.
  duringImport = [&] {
    frm.close();
    frm.reject();
    QApplication::processEvents();
    bVisibleAfterClose = frm.isVisible();
    bCancelEnabled = frm.ui->btCancel->isEnabled();
    bBarShown = frm.ui->pb->isVisible();
    EXPECT_TRUE(frm.TimerWorking->isActive());
    sGrab = test::SaveGrab(&frm, "import_planif_running");
  };
  // The import runs inside this click, so the window is back in its finished state when the call
  // returns.
  QTest::mouseClick(frm.ui->btValid, Qt::LeftButton);
  EXPECT_TRUE(bVisibleAfterClose);
  EXPECT_FALSE(bCancelEnabled);
  EXPECT_TRUE(bBarShown);
  EXPECT_FALSE(frm.TimerWorking->isActive());
  EXPECT_EQ(frm.result(), QDialog::Accepted);
  EXPECT_EQ(frm.iResult(), 1);
  EXPECT_EQ(ui.boxes.back().sText, kImportDone);
  EXPECT_EQ(frm.ui->labProgress->text(), QString("Géocodage terminé"));
}

TEST_F(ImportPlanifWindowTest, NoFileChosenKeepsTheWindowOpen) {
  TFrmImportPlanif frm(dm, Fakes());
  frm.show();
  QTest::mouseClick(frm.ui->btValid, Qt::LeftButton);
  EXPECT_TRUE(frm.isVisible());
  EXPECT_EQ(frm.iResult(), 0);
  EXPECT_EQ(ui.boxes.back().sText, "Aucun fichier de données n'est sélectionné.");
}

// The new planification is the working one: its row takes the dialog's name and day, and is
// never inserted a second time.
TEST_F(ImportPlanifWindowTest, NewPlanificationDialogFillsTheWorkingPlanificationsRow) {
  TFrmNewPlanif frm(dm, Fakes());
  frm.show();
  EXPECT_EQ(frm.windowTitle(), QString("Importation de données"));
  EXPECT_EQ(frm.ui->edPlanifName->maxLength(), 20);
  // The dialog works on the selected object itself, not on a copy.
  EXPECT_EQ(frm.PS(), &selected);
  frm.ui->edPlanifName->setText(QStringLiteral("Mardi"));
  frm.AnalysePlanifFile(File("etapes.txt", "NOM\tCODE_POSTAL\r\nA\t75001\r\n"));
  test::SaveGrab(&frm, "new_planif");
  QTest::mouseClick(frm.ui->btValid, Qt::LeftButton);
  EXPECT_EQ(frm.iResult(), 1);
  EXPECT_EQ(ui.boxes.back().sText, kNewPlanifDone);
  TPlanifSimu stored;
  // The separator was found by the analysis of the tab-separated file and is saved with the name.
  ASSERT_TRUE(stored.LoadFromDB(1, MainPlanifDb()));
  EXPECT_EQ(stored.sName, "Mardi");
  EXPECT_EQ(stored.sSeparator, "\t");
  TDbQuery rows(MainConnectionString, "SELECT COUNT(*) AS N FROM TBPLANIFSIMU");
  rows.Open();
  EXPECT_EQ(rows.FieldByName("N").AsInteger(), 1);

  // Without a row of the working run, the dialog makes it, with the new planification's limits.
  dm.WorkingSet.SetPSSelected(nullptr);
  // Removes the row made by the fixture, so the table is empty and the new planification gets
  // number 1 again.
  ASSERT_EQ(dm.DBDeletePlanifSimu(1), 0);
  TFrmNewPlanif fresh(dm, Fakes());
  // -1 marks a planification that has no row yet; "Valider" inserts it and gives it its number.
  EXPECT_EQ(fresh.PS()->iTicketId, -1);
  // No file was chosen here, which the import window refuses, yet this dialog still creates its
  // planification.
  QTest::mouseClick(fresh.ui->btValid, Qt::LeftButton);
  EXPECT_EQ(fresh.PS()->iTicketId, 1);
  EXPECT_EQ(fresh.PS()->iQuantityMax, 1000);
  EXPECT_EQ(ui.boxes.back().sText, kNewPlanifDone);
}

}  // namespace
}  // namespace tarnivo
