// The resource editor, the express generation's three dialogs and the new point of interest
// open, show a fixture and act on "Valider".
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeView>

#include "Commun/u_wszyl_general_services.h"
#include "dialogs/f_confirm_generation_step.h"
#include "dialogs/f_edit_ressource.h"
#include "dialogs/f_generate_step.h"
#include "dialogs/f_new_poi.h"
#include "dialogs/f_valid_express.h"
#include "editor_fixture.h"
#include "gui_support.h"
#include "planning/builders.h"
#include "planning/u_planif_basis_steplist.h"
#include "ui_f_confirm_generation_step.h"
#include "ui_f_edit_ressource.h"
#include "ui_f_generate_step.h"
#include "ui_f_new_poi.h"
#include "ui_f_valid_express.h"

namespace tarnivo {
namespace {

// Drives the dialogs as a user would: each test prepares data in the working set or the test
// database, shows a window, sets its widgets through ui and clicks its button. It then reads the
// dialog result, the parameters left in p, and the rows that reached the database. The tests and
// the windows share dm, whose working set holds the clients and the selected resource, so that
// data has to be in place before a window is built. The generation, confirmation and placement
// dialogs are tried one at a time first, then chained as modal dialogs opening one another.
class ExpressFormsTest : public test::EditorTest {
protected:
  // gtest builds a new fixture object for each test, so the profiles are there before the test
  // body runs. The resource editor test looks up "PL 19T" and its description.
  ExpressFormsTest() { ProvideProfiles(); }
  // The clients the generation chooses from, numbered from 1 and coded "CLI1", "CLI2"...; each
  // made ready by fill.
  void SetClients(
      const std::vector<const char*>& names,
      const std::function<void(TClientDetail&, int)>& fill = [](TClientDetail&, int) {}) {
    auto clients = std::make_unique<TClientList>();
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
      auto c = std::make_unique<TClientDetail>();
      c->iId = i + 1;
      c->sCode = "CLI" + std::to_string(i + 1);
      c->sName = names[static_cast<std::size_t>(i)];
      // fill comes after the defaults, so it may replace the id, code or name. It receives the
      // index from 0, while iId counts from 1.
      fill(*c, i);
      clients->Add(std::move(c));
    }
    // The working set takes ownership of the complete list; clients is empty after this line, so
    // nothing more can be added through it.
    dm.WorkingSet.SetlCLIENT(std::move(clients));
  }
};

// The resource exists twice here, as a database row and as the object in the selection. "Valider"
// has to bring both up to date, which the last checks read separately.
TEST_F(ExpressFormsTest, TheResourceEditorShowsAResourceAndWritesOnValider) {
  auto r = test::NewResource({.iId = 4,
                              .dLati = 48.90123,
                              .dLongi = 2.41234,
                              .dDestLati = 48.7,
                              .dDestLongi = 2.2,
                              .iDayBegin = 420,
                              .iDayEnd = 1140,
                              .sProfilName = "PL 19T"});
  r->sLabel = "Porteur 19 t";
  r->sCode = "101";
  r->sAddress = "avenue du Général Leclerc";
  r->sNumAddress = std::string("42");
  r->sCodePostal = "93500";
  r->sCity = "Pantin";
  r->sCodePays = "F";
  r->iGeocoded = 97;
  // Consumption is held in tenths: 285 shows as 28.5 on the last page and must come back as 285
  // after saving.
  r->iConsoX10 = 285;
  r->iCO2 = 750;
  r->iCapacity = 33;
  r->iDrivingPeriodFactor = 90;
  // Break and day times are minutes, the limits counted from midnight: 720 is 12:00, 840 is 14:00,
  // and the 45 minute length shows as 00:45.
  r->iBreakLength1 = 45;
  r->iBreakBegin1 = 720;
  r->iBreakEnd1 = 840;
  // The row is written before the resource is moved into the selection, because r is null once
  // SelectResource has taken it.
  ASSERT_TRUE(r->InsertToDB(MainPlanifDb()));
  ASSERT_TRUE(AddResourceMasterTour(4, "NORD-EST", MainPlanifDb()));
  // The reference points at the object now owned by the selection, so it stays usable after the
  // move and shows at the end what the editor wrote to it.
  TResourceDetail& listed = SelectResource(std::move(r));

  TFrmEditResource frm({dm, services, dm.MainDb()}, dm.VehicleProfiles(), dialogs, nullptr);
  frm.EditResource(listed);
  frm.show();
  EXPECT_EQ(frm.windowTitle(), QString("Edition d'une ressource"));
  EXPECT_EQ(frm.ui->pcResource->currentIndex(), 0);
  EXPECT_EQ(frm.ui->edNoAddress->text(), QString("42"));
  // The fixture's destination (48.7, 2.2) is not its start (48.90123, 2.41234), so the panel for a
  // separate destination is expected to be open.
  EXPECT_TRUE(frm.ui->panDest->isVisible());
  test::SaveGrab(&frm, "edit_resource_depot");
  frm.ui->pcResource->setCurrentIndex(1);
  EXPECT_EQ(frm.ui->cbResProfil->currentText(), QString("PL 19T"));
  EXPECT_EQ(frm.ui->labProfilDescr->text(), QString("Poids lourd 19 tonnes"));
  EXPECT_EQ(frm.ui->labFactor->text(), QString("90 %"));
  // Setting the slider in code emits the same value change as dragging it, so the label follows at
  // once. The 110 is also the factor expected in the database after saving.
  frm.ui->TrackBar1->setValue(110);
  EXPECT_EQ(frm.ui->labFactor->text(), QString("110 %"));
  test::SaveGrab(&frm, "edit_resource_profile");
  frm.ui->pcResource->setCurrentIndex(2);
  // 420 minutes divided by 60 gives 07:00.
  EXPECT_EQ(frm.ui->dtpStart1->time(), QTime(7, 0));
  EXPECT_EQ(frm.ui->dtpBreakLength->time(), QTime(0, 45));
  test::SaveGrab(&frm, "edit_resource_hours");
  frm.ui->pcResource->setCurrentIndex(3);
  EXPECT_EQ(frm.ui->lbMasterTour->count(), 1);
  test::SaveGrab(&frm, "edit_resource_master_tours");
  frm.ui->pcResource->setCurrentIndex(4);
  EXPECT_EQ(frm.ui->edConso->text(), QString("28.5"));
  test::SaveGrab(&frm, "edit_resource_other");

  // With the same depot ticked, saving copies the start address to the destination: sDestCity is
  // read back as "Pantin" although only sCity was set above.
  frm.ui->cbSameDepot->setChecked(true);
  EXPECT_FALSE(frm.ui->panDest->isVisible());
  frm.ui->edName->setText("Porteur 19 t (Pantin)");
  frm.ui->btValid->click();
  EXPECT_EQ(frm.result(), QDialog::Accepted);
  TResourceDetail stored;
  // Loading run 1, resource 4 into a fresh object shows that the values were really stored, not
  // just kept in memory.
  ASSERT_TRUE(stored.LoadFromDB(1, 4, MainPlanifDb()));
  EXPECT_EQ(stored.sLabel, "Porteur 19 t (Pantin)");
  EXPECT_EQ(stored.iDrivingPeriodFactor, 110);
  EXPECT_EQ(stored.iConsoX10, 285);
  EXPECT_EQ(stored.sDestCity, "Pantin");
  EXPECT_EQ(listed.sLabel, "Porteur 19 t (Pantin)");
}

// Checks the defaults of a resource with no data behind it, then the refusal: "Valider" without a
// profile moves to page 1 and leaves the dialog unaccepted.
TEST_F(ExpressFormsTest, ANewResourceOpensOnTheDepotPage) {
  TFrmEditResource frm({dm, services, dm.MainDb()}, dm.VehicleProfiles(), dialogs, nullptr);
  frm.setWindowTitle("Nouvelle ressource");
  frm.createRessource();
  frm.show();
  EXPECT_TRUE(frm.ui->edID->isVisible());
  EXPECT_TRUE(frm.ui->cbSameDepot->isChecked());
  EXPECT_FALSE(frm.ui->panDest->isVisible());
  EXPECT_TRUE(frm.ui->rbUseUserPause->isChecked());
  EXPECT_TRUE(frm.ui->cbReturnToDepot->isChecked());
  test::SaveGrab(&frm, "edit_resource_new");
  frm.ui->btValid->click();  // no profile: the profile page
  EXPECT_EQ(frm.ui->pcResource->currentIndex(), 1);
  EXPECT_NE(frm.result(), QDialog::Accepted);
}

TEST_F(ExpressFormsTest, TheGenerationWindowAndItsDialogs) {
  SetClients({"Boulangerie Léa", "Pharmacie du Centre", "Garage du Nord", "Fleuriste Rose"},
             [](TClientDetail& c, int i) {
               c.sCodePays = "F";
               c.sCodePostal = "7500" + std::to_string(i + 1);
               c.sLocality = "Paris";
               c.sAddress = std::to_string(10 + i) + " rue de la Paix";
               c.iGeocoded = 90 + i;
               // Client 2 gets 0 and the others 480, which is 08:00. A 0 means no time and is
               // shown as "-" in column 9 of row 1.
               c.iBeginSooner = i == 1 ? 0 : 480;
             });
  TFrmGenStep frm(dm, dm.MainDb());
  frm.show();
  EXPECT_EQ(frm.windowTitle(), QString("Génération d'étapes"));
  ASSERT_EQ(test::RowCount(frm.ui->lvClient), 4);
  EXPECT_EQ(test::CellText(frm.ui->lvClient, 1, 9), QString("-"));
  test::SelectRow(frm.ui->lvClient, 0);
  // The second call adds to the selection instead of replacing it, so the button moves two of the
  // four clients and leaves two.
  test::SelectRow(frm.ui->lvClient, 2);
  frm.ui->sbSelect->click();
  EXPECT_EQ(test::RowCount(frm.ui->lvClient), 2);
  EXPECT_EQ(test::RowCount(frm.ui->lvClientSelected), 2);
  // Clients 1 and 3 were moved in that order, so row 1 is "Garage du Nord". Moving it to the top
  // must keep it selected at its new row.
  frm.ui->lvClientSelected->setCurrentIndex(frm.ui->lvClientSelected->model()->index(1, 0));
  frm.ui->sbTop->click();
  EXPECT_EQ(test::CellText(frm.ui->lvClientSelected, 0, 2), QString("Garage du Nord"));
  EXPECT_TRUE(test::IsRowSelected(frm.ui->lvClientSelected, 0));
  frm.ui->cbAutoSelect->setChecked(true);
  // "rose" matches "Fleuriste Rose" alone. With automatic selection on, typing is enough to raise
  // the selected clients from 2 to 3, without the search button.
  frm.ui->eSearch->setText("rose");
  EXPECT_EQ(test::RowCount(frm.ui->lvClientSelected), 3);
  test::SaveGrab(&frm, "generate_step");

  TFrmConfGenStep conf;
  conf.show();
  EXPECT_EQ(conf.ui->dtpDurationExpress->time(), QTime(0, 10));
  // A literal date can hold here only because the dialog's default does not follow the real day of
  // the machine.
  EXPECT_EQ(conf.ui->dtpFrom->date(), QDate(2026, 3, 11));
  test::SaveGrab(&conf, "confirm_generation_step");
  conf.ui->dtpDurationExpress->setTime(QTime(0, 30));
  // The end is set ten days before the start, 11 March. Sending raises it to the start date
  // instead of refusing.
  conf.ui->dtpTo->setDate(QDate(2026, 3, 1));
  conf.ui->btSend->click();
  EXPECT_TRUE(conf.p.bOK);
  EXPECT_EQ(conf.p.DurationMinutes(), 30);
  EXPECT_EQ(conf.ui->dtpTo->date(), QDate(2026, 3, 11));

  auto r = test::NewResource({.iId = 7});
  r->sLabel = "Camion 7";
  SelectResource(std::move(r));
  TFrmValidExpress placement(dm);
  placement.show();
  EXPECT_FALSE(placement.ui->panExistingTour->isVisible());
  placement.ui->rbNewTour->setChecked(true);
  EXPECT_TRUE(placement.ui->panNewTour->isVisible());
  placement.ui->edNewTour->setText("SOIR");
  test::SaveGrab(&placement, "valid_express");
  placement.ui->btValid->click();
  EXPECT_EQ(placement.result(), QDialog::Accepted);
  // The placement returns the resource's id as text, not its label "Camion 7".
  EXPECT_EQ(placement.p.sRes, "7");
  EXPECT_EQ(placement.p.sTour, "SOIR");
  // The test never sets the day, so this is the default: tomorrow, a TDateTime counting in days.
  EXPECT_EQ(placement.p.dtExec, Date() + 1);
}

TEST_F(ExpressFormsTest, TheGenerationWindowStaysOpenWhenNoStepWasMade) {
  auto clients = std::make_unique<TClientList>();
  auto c = std::make_unique<TClientDetail>();
  c->iId = 1;
  c->sName = "Boulangerie Léa";
  clients->Add(std::move(c));
  dm.WorkingSet.SetlCLIENT(std::move(clients));
  const struct {
    int iClientId;  // 9999: gone from the client list, its step cannot be made
    bool bClosed;
  } cases[] = {{9999, false}, {1, true}};
  for (const auto& k : cases) {
    TFrmGenStep frm(dm, dm.MainDb());
    // The selection is preset through p before the window shows, so the missing client 9999 can be
    // asked for although no row exists for it.
    frm.p.lvClientSelected = {k.iClientId};
    frm.show();
    // "Valider" in the confirmation, then in the placement (no tour).
    test::OnNextModal([](QWidget* conf) {
      test::OnNextModal([](QWidget* placement) { static_cast<TFrmValidExpress*>(placement)->ui->btValid->click(); });
      static_cast<TFrmConfGenStep*>(conf)->ui->btSend->click();
    });
    frm.ui->btSend->click();
    EXPECT_EQ(frm.result() == QDialog::Accepted, k.bClosed) << k.iClientId;
    EXPECT_EQ(frm.isVisible(), !k.bClosed) << k.iClientId;
  }
  // The boxes of both cases are gathered here, so this single text also shows that the successful
  // case opened none.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"1 étape(s) sur 1 n'ont pas pu être créées."});
}

// The search compares whole letters, capitals and accents folded as the user types them.
TEST_F(ExpressFormsTest, TheGenerationSearchFoldsCapitalsAndAccents) {
  SetClients({"Épicerie du Parc", "EPICERIE LÉVY", "Boulangerie Œuvre", "Pharmacie"});
  TFrmGenStep frm(dm, dm.MainDb());
  frm.show();
  const struct {
    const char* sTyped;
    int iRows;
  } cases[] = {{"épicerie", 2}, {"ÉPICERIE", 2}, {"epicerie du parc", 1},
               {"lévy", 1},     {"Levy", 1},     {"oeuvre", 1},
               {"œuvre", 1},    {"cli3", 1},     {"xyz", 0}};
  // One window serves all the cases, so each search has to start from the full client list: after
  // "epicerie du parc" leaves one row, "lévy" must still find another client. "oeuvre" finds
  // "Œuvre" because the ligature folds to two letters, and "cli3" matches a code, not a name.
  for (const auto& c : cases) {
    frm.ui->eSearch->setText(QString::fromUtf8(c.sTyped));
    frm.ui->btEditSearch->click();
    EXPECT_EQ(test::RowCount(frm.ui->lvClient), c.iRows) << c.sTyped;
  }
}

TEST_F(ExpressFormsTest, TheNewPointOfInterest) {
  EXPECT_EQ(SetZYLConfigValue("LABEL_TYPE_POI1", "Dépôt"), 0);
  EXPECT_EQ(SetZYLConfigValue("LABEL_TYPE_POI3", "Station"), 0);
  // Comes after the two writes and before the window is built, so that the type labels it shows
  // are the new ones.
  FillConfigValues();
  TFrmNewPOI frm(MainPlanifDb());
  frm.p.POI->dLati = 48.85837;
  frm.p.POI->dLongi = 2.29448;
  frm.p.POI->sCity = "Paris";
  frm.p.POI->sCodePays = "F";
  frm.Display();
  frm.show();
  EXPECT_EQ(frm.windowTitle(), QString("Création POI"));
  EXPECT_EQ(frm.ui->cbType->count(), 10);
  EXPECT_EQ(frm.ui->labType->text(), QString("Dépôt"));
  // Labels are numbered from 1 and the list from 0: index 2 shows LABEL_TYPE_POI3, and the stored
  // iType checked below is the index 2, not 3.
  frm.ui->cbType->setCurrentIndex(2);
  EXPECT_EQ(frm.ui->labType->text(), QString("Station"));
  frm.ui->edName->setText("Dépôt de carburant");
  test::SaveGrab(&frm, "new_poi");
  frm.ui->btValid->click();
  EXPECT_EQ(frm.result(), QDialog::Accepted);
  TPOIList pois;
  ASSERT_TRUE(pois.LoadFromDB(0, false, MainPlanifDb()));
  ASSERT_EQ(pois.Count(), 1);
  EXPECT_EQ(pois.GetItem(0)->iType, 2);
}

}  // namespace
}  // namespace tarnivo
