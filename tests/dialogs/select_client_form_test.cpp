/*
 * Checks the dialog that matches a step's address with a client in the database, from the rows it
 * lists to the value it hands back. The fixture stores clients that share a name, then fills the
 * form's step fields and candidate ids, which have to be set before Init builds the list. Most
 * tests call the form's handlers directly and read its fields; the last goes through SelectClient
 * and works the modal dialog from a callback.
 */
#include "dialogs/f_select_client.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTreeView>

#include "fakes/ui_fake.h"
#include "gui_support.h"
#include "planning/u_planif_basis_client.h"
#include "test_support.h"
#include "ui_f_select_client.h"

namespace tarnivo {
namespace {

class SelectClientFormTest : public test::DatabaseTest {
protected:
  // Three clients share the step's name and differ in address; the Lyon one is stored but left out
  // of aid, so it appears once all clients are listed. The step's "10 rue Oberkampf" is close to
  // iRepublique's number 8 but equals no stored address.
  SelectClientFormTest() {
    iNation = AddClient("Garage du Centre", "75012", "Paris", "2 place de la Nation");
    iBoulogne = AddClient("Garage du Centre", "92100", "Boulogne-Billancourt", "14 rue de Silly");
    iRepublique = AddClient("Garage du Centre", "75011", "Paris", "8 rue Oberkampf");
    AddClient("Fleurs de Lyon", "69002", "Lyon", "3 quai Saint-Antoine");
    form.sStepName = "Garage du Centre";
    form.sStepCountry = "F";
    form.sStepZipCode = "75011";
    form.sStepCity = "Paris";
    form.sStepAddress = "10 rue Oberkampf";
    form.aid = {iNation, iBoulogne, iRepublique};
  }

  static int AddClient(const std::string& sName, const std::string& sZip, const std::string& sCity,
                       const std::string& sAddress) {
    TClientDetail c;
    c.sName = sName;
    c.sCodePays = "F";
    c.sCodePostal = sZip;
    c.sLocality = sCity;
    c.sAddress = sAddress;
    return c.InsertToDB(MainPlanifDb());
  }

  std::vector<std::string> Column(int iColumn) {
    std::vector<std::string> texts;
    for (int i = 0; i < test::RowCount(form.ui->lvClient); ++i)
      texts.push_back(test::CellText(form.ui->lvClient, i, iColumn).toStdString());
    return texts;
  }
  bool Selected(int iRow) const { return test::IsRowSelected(form.ui->lvClient, iRow); }

  test::TFakeUserInterface fakeUi;
  // The base class is constructed before this member, and fakeUi outlives the form because it is
  // declared first.
  TFrmSelectClient form{MainPlanifDb()};
  int iNation = 0, iBoulogne = 0, iRepublique = 0;
};

TEST_F(SelectClientFormTest, ShowsTheCandidatesWithTheLocalitySelected) {
  EXPECT_EQ(form.Init(), -1);
  EXPECT_EQ(form.windowTitle().toStdString(), "Sélection d'un client");
  EXPECT_EQ(form.ui->labAdresse->text().toStdString(), "F-75011 Paris, 10 rue Oberkampf");
  ASSERT_EQ(test::RowCount(form.ui->lvClient), 3);
  EXPECT_EQ(form.ui->lvClient->model()->headerData(0, Qt::Horizontal).toString(), "Client");
  // The town decides the selection, not the postal code: row 0 is in 75012 and the step in 75011,
  // but both are in Paris. Row 1 is in Boulogne-Billancourt.
  EXPECT_TRUE(Selected(0));
  EXPECT_FALSE(Selected(1));
  EXPECT_TRUE(Selected(2));
  EXPECT_TRUE(form.ui->rbExistingClient->isChecked());
  form.resize(980, 460);
  test::SaveGrab(&form, "select_client");
}

TEST_F(SelectClientFormTest, ValidateChoices) {
  form.Init();
  // Two rows selected: the first one in the list is the choice, and its alias is recorded.
  form.btValidClick();
  EXPECT_TRUE(form.bOK);
  EXPECT_EQ(form.ClientSelected, iNation);
  // The alias holds the step's name, address, postal code and town, not those stored for the
  // client, whose own address is "2 place de la Nation".
  EXPECT_EQ(GetClientAliases(iNation, MainPlanifDb()),
            (std::vector<std::string>{"Garage du Centre/10 rue Oberkampf/75011/Paris"}));

  form.ui->lvClient->clearSelection();
  form.btValidClick();
  ASSERT_EQ(fakeUi.boxes.size(), 1u);
  EXPECT_NE(fakeUi.boxes[0].sText.find("Sélectionnez un client"), std::string::npos);

  // The list still has no selection, but the other two choices need none and validate without a
  // client.
  form.ui->rbNothingToDo->click();
  EXPECT_FALSE(form.ui->lvClient->isEnabled());
  form.btValidClick();
  EXPECT_EQ(form.ClientSelected, kSelectNoClient);
  form.ui->rbNewClient->click();
  form.btValidClick();
  EXPECT_EQ(form.ClientSelected, kSelectNewClient);
  form.ui->rbExistingClient->click();
  EXPECT_TRUE(form.ui->lvClient->isEnabled());

  form.btCancelClick();
  // ClientSelected reads the same as after choosing a new client, so bOK is what tells a cancelled
  // dialog from a validated one.
  EXPECT_FALSE(form.bOK);
  EXPECT_EQ(form.ClientSelected, kSelectNewClient);
}

TEST_F(SelectClientFormTest, AllClientsAndSorting) {
  form.Init();
  form.btOpenStepsClick();
  EXPECT_EQ(Column(0),
            (std::vector<std::string>{"Garage du Centre", "Garage du Centre", "Garage du Centre", "Fleurs de Lyon"}));
  // The first click on a column sorts it ascending, the second turns it round.
  form.lvClientColumnClick(3);
  EXPECT_EQ(Column(3), (std::vector<std::string>{"Boulogne-Billancourt", "Lyon", "Paris", "Paris"}));
  form.lvClientColumnClick(3);
  EXPECT_EQ(Column(3), (std::vector<std::string>{"Paris", "Paris", "Lyon", "Boulogne-Billancourt"}));
  form.lvClientColumnClick(0);  // each column keeps its own direction
  EXPECT_EQ(Column(0).front(), "Fleurs de Lyon");
  // The selection survives the refills.
  int iSelected = 0;
  // Sorting has moved the rows, so the selected ones are counted instead of looked up by index:
  // the two Paris clients.
  for (int i = 0; i < test::RowCount(form.ui->lvClient); ++i) iSelected += Selected(i);
  EXPECT_EQ(iSelected, 2);
}

TEST_F(SelectClientFormTest, ChooserShowsTheDialogAndCancelMeansANewClient) {
  TQtClientChooser chooser;
  // The callback has to be in place before SelectClient, which returns once the dialog is closed.
  test::OnNextModal([](QWidget* w) {
    auto* dialog = qobject_cast<TFrmSelectClient*>(w);
    ASSERT_NE(dialog, nullptr);
    dialog->ui->btCancel->click();
  });
  EXPECT_EQ(SelectClient("Garage du Centre", "F", "Paris", true, form.aid, "10 rue Oberkampf", "75011", MainPlanifDb()),
            kSelectNewClient);
  test::OnNextModal([this](QWidget* w) {
    auto* dialog = qobject_cast<TFrmSelectClient*>(w);
    ASSERT_NE(dialog, nullptr);
    // The Paris rows 0 and 2 start out selected and the first selected row wins, so without
    // clearing them the answer would be iNation.
    dialog->ui->lvClient->clearSelection();
    test::SelectRow(dialog->ui->lvClient, 1);
    dialog->ui->btValid->click();
  });
  EXPECT_EQ(SelectClient("Garage du Centre", "F", "Paris", true, form.aid, "10 rue Oberkampf", "75011", MainPlanifDb()),
            iBoulogne);
}

}  // namespace
}  // namespace tarnivo
