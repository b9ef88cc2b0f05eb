// A list's current row, which Qt sets as soon as the list takes the focus, is no choice: the
// dialogs act on a row only once the user selected it.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTreeView>

#include "dialogs/f_edit_client.h"
#include "dialogs/f_edit_ressource.h"
#include "dialogs/f_generate_step.h"
#include "dialogs/f_new_tour.h"
#include "dialogs/f_tour_dialogs.h"
#include "editor_fixture.h"
#include "gui_support.h"
#include "lists/c_list_model.h"
#include "planning/builders.h"
#include "planning/u_planif_basis_client.h"
#include "planning/u_planif_basis_steplist.h"
#include "ui_f_edit_client.h"
#include "ui_f_edit_ressource.h"
#include "ui_f_generate_step.h"
#include "ui_f_merge_step.h"
#include "ui_f_new_tour.h"

namespace tarnivo {
namespace {

// The first row current without being selected, as a list that takes the focus has it.
void FocusWithoutChoice(QAbstractItemView* view) {
  // The order matters: the selection is cleared first, then NoUpdate moves the current index
  // without selecting its row. The view needs at least one row, otherwise the index is invalid.
  view->selectionModel()->clearSelection();
  view->selectionModel()->setCurrentIndex(view->model()->index(0, 0), QItemSelectionModel::NoUpdate);
  // A failed ASSERT leaves this helper only; the calling test goes on.
  ASSERT_TRUE(view->currentIndex().isValid());
}

class ChosenRowsTest : public test::EditorTest {
protected:
  // Tour T1 of resource 1 (steps 1, 2) and the unplanned step 3, all loaded.
  void LoadSteps() {
    auto list = std::make_unique<TPlanifDetailList>();
    // A TDateTime counts in days, so the fractions below are times of day: 0.4 is 09:36 and 0.5 is
    // noon.
    const TDateTime dtDay = EncodeDate(2026, 3, 10);
    list->Add(test::NewStep({.iId = 1,
                             .sLabel = "Pharmacie",
                             .sRes = "1",
                             .sTour = "T1",
                             .iOrder = 1,
                             .iQuantity = 4,
                             .dtStart = dtDay + 0.4,
                             .dtFrom = dtDay,
                             .dtTo = dtDay}));
    list->Add(test::NewStep({.iId = 2,
                             .sLabel = "Garage",
                             .sRes = "1",
                             .sTour = "T1",
                             .iOrder = 2,
                             .iQuantity = 6,
                             .dtStart = dtDay + 0.5,
                             .dtFrom = dtDay,
                             .dtTo = dtDay}));
    list->Add(test::NewStep({.iId = 3, .sLabel = "Fleuriste", .dtFrom = dtDay, .dtTo = dtDay}));
    dm.WorkingSet.SetPDLSelected(std::move(list));
  }
};

TEST_F(ChosenRowsTest, TheMergeDialogAsksForAStepUntilOneIsSelected) {
  LoadSteps();
  TFrmMergeStep frm(dm, 3, "Fleuriste", "F", "Paris", "75001", "rue de Rivoli");
  frm.Init();
  frm.show();
  FocusWithoutChoice(frm.ui->lvSteps);
  // A current row exists at this point, yet CurrentId gives -1 because it goes by the selection.
  EXPECT_EQ(CurrentId(frm.ui->lvSteps, frm.lvSteps), -1);
  frm.ui->btValid->click();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Sélectionnez un client"});
  EXPECT_TRUE(frm.isVisible());
  // The refused click leaves the dialog open with StepSelected still at -1, so no step id can be
  // taken for a choice.
  EXPECT_EQ(frm.StepSelected, -1);

  // The row is looked up by id, so the test does not depend on the order in which the steps are
  // listed.
  const int iRow = frm.lvSteps->RowOfId(2);
  test::SelectRow(frm.ui->lvSteps, iRow);
  frm.ui->btValid->click();
  EXPECT_EQ(frm.result(), QDialog::Accepted);
  EXPECT_EQ(frm.StepSelected, 2);
}

TEST_F(ChosenRowsTest, TheTourListsMoveOnlyASelectedRow) {
  LoadSteps();
  // The new tour's right list: "Monter" and "Retirer".
  TFrmTourNew tour(dm, dm.MainDb());
  tour.Init(nullptr);
  tour.show();
  // The steps go straight to the presenter, past the widgets, so the lists do not show them until
  // the next click.
  tour.p.Add({1, 2});
  tour.ui->btnSelectStep->click();  // refills the lists from the presenter
  ASSERT_EQ(tour.lvStepsSelected->rowCount(), 2);
  FocusWithoutChoice(tour.ui->lvStepsSelected);
  // Both buttons are tried on the same unselected row 0. A move would bring step 2 to the top and
  // a removal would leave one row, so the row count and the first id together rule out both.
  tour.ui->btnDown->click();
  tour.ui->btnUnSelectStep->click();
  // This has to stop the test on failure, since Row(0) is read next.
  ASSERT_EQ(tour.lvStepsSelected->rowCount(), 2);
  EXPECT_EQ(tour.lvStepsSelected->Row(0)->iId, 1);

  // The generation's chosen clients: "Descendre".
  auto clients = std::make_unique<TClientList>();
  for (int i = 1; i <= 2; ++i) {
    auto c = std::make_unique<TClientDetail>();
    c->iId = i;
    c->sName = "Client " + std::to_string(i);
    clients->Add(std::move(c));
  }
  dm.WorkingSet.SetlCLIENT(std::move(clients));
  TFrmGenStep gen(dm, dm.MainDb());
  gen.show();
  test::SelectRow(gen.ui->lvClient, 0);
  // The second call adds to the first selection, so a single click on sbSelect carries both
  // clients over.
  test::SelectRow(gen.ui->lvClient, 1);
  gen.ui->sbSelect->click();
  ASSERT_EQ(test::RowCount(gen.ui->lvClientSelected), 2);
  FocusWithoutChoice(gen.ui->lvClientSelected);
  gen.ui->sbBottom->click();
  // Column 2 holds the name. Client 1 still in row 0 means that the click moved nothing.
  EXPECT_EQ(test::CellText(gen.ui->lvClientSelected, 0, 2), QString("Client 1"));
  // Once chosen, the client moves and stays chosen for the next click.
  test::SelectRow(gen.ui->lvClientSelected, 0);
  gen.ui->sbBottom->click();
  EXPECT_EQ(test::CellText(gen.ui->lvClientSelected, 1, 2), QString("Client 1"));
  // The selection must follow the client to its new row; if it stayed on row 0, a second click
  // would move the other client.
  EXPECT_TRUE(test::IsRowSelected(gen.ui->lvClientSelected, 1));
}

TEST_F(ChosenRowsTest, TheEditorsNameListsDeleteOnlyASelectedName) {
  TClientDetail client;
  client.sName = "Boulangerie Léa";
  // The insert returns the new id, and the alias is attached to it, so a failed insert must end
  // the test here.
  const int iClient = client.InsertToDB(MainPlanifDb());
  ASSERT_GT(iClient, 0);
  ASSERT_TRUE(AddClientAlias(iClient, "LEA MARTYRS", MainPlanifDb()));
  TFrmEditClient editClient({dm, services, dm.MainDb()}, dialogs, nullptr);
  editClient.EditClientDetail(client);
  editClient.show();
  ASSERT_EQ(editClient.ui->lbAlias->count(), 1);
  // Without NoUpdate, setCurrentRow would select the row as well, and the click would then be a
  // real request to delete.
  editClient.ui->lbAlias->setCurrentRow(0, QItemSelectionModel::NoUpdate);
  editClient.ui->btDeleteAlias->click();
  // The names are read again from the database rather than from the list widget, so a deletion
  // behind an unchanged list would show.
  EXPECT_EQ(GetClientAliases(iClient, MainPlanifDb()), std::vector<std::string>{"LEA MARTYRS"});

  ProvideProfiles();
  auto r = test::NewResource({.iId = 4, .sProfilName = "VL"});
  ASSERT_TRUE(r->InsertToDB(MainPlanifDb()));
  ASSERT_TRUE(AddResourceMasterTour(4, "NORD-EST", MainPlanifDb()));
  // The resource is moved away here, so r must not be used afterwards; the dialog edits the object
  // behind the returned reference.
  TResourceDetail& listed = SelectResource(std::move(r));
  TFrmEditResource editResource({dm, services, dm.MainDb()}, dm.VehicleProfiles(), dialogs, nullptr);
  editResource.EditResource(listed);
  editResource.show();
  ASSERT_EQ(editResource.ui->lbMasterTour->count(), 1);
  editResource.ui->lbMasterTour->setCurrentRow(0, QItemSelectionModel::NoUpdate);
  editResource.ui->btDeleteMasterTour->click();
  EXPECT_EQ(GetResourceMasterTours(4, MainPlanifDb()).size(), 1u);

  // The boxes of both dialogs gather in one list, in the order of the clicks. Exactly two texts
  // means that each refused click was explained once and that nothing else was asked.
  EXPECT_EQ(BoxTexts(),
            (std::vector<std::string>{"Aucun alias n'est sélectionné.", "Aucune tournée cadre n'est sélectionnée."}));
}

}  // namespace
}  // namespace tarnivo
