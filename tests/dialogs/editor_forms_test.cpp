// The editors' windows open, show a fixture and write on "Valider".
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTreeView>

#include "dialogs/f_address_selection.h"
#include "dialogs/f_edit_client.h"
#include "dialogs/f_edit_coord.h"
#include "dialogs/f_edit_step.h"
#include "dialogs/f_set_creneau.h"
#include "editor_fixture.h"
#include "gui_support.h"
#include "planning/builders.h"
#include "planning/u_planif_basis_action.h"
#include "planning/u_planif_basis_steplist.h"
#include "scoped_language.h"
#include "ui_f_address_selection.h"
#include "ui_f_edit_client.h"
#include "ui_f_edit_coord.h"
#include "ui_f_edit_step.h"
#include "ui_f_set_creneau.h"

namespace tarnivo {
namespace {

// Opens the editor windows on real data modules and a test database, presses their widgets as a
// user would, and checks what the database or the window's result holds after "Valider". The tests
// for existing records first store a row, hand the form an object with the same content, change a
// field or two, click, then read the row back into a fresh object. Geocoding and address choice go
// through the fixture's fakes, so a test sets their answers before the click that uses them.
// Pictures of the windows are saved along the way, each once the widgets show the state wanted.
class EditorFormsTest : public test::EditorTest {
protected:
  // Builds step 8 in both places the editor deals with: a database row, to be updated by
  // "Valider", and an object in the working set, to be edited. The reference returned points into
  // the list that the working set now owns, so it is good only until another list is put in its
  // place.
  TPlanifDetail& PlannedStep() {
    // The number 3 must match the step's sRes "3" below: through it the editor finds the label
    // "Fourgon 3".
    auto r = test::NewResource({.iId = 3, .sProfilName = {}});
    r->sLabel = "Fourgon 3";
    SelectResource(std::move(r));
    test::TStepSpec spec{.iId = 8,
                         .sCode = "ST8",
                         .sLabel = "Pharmacie du Centre",
                         .sRes = "3",
                         .sTour = "MATIN",
                         .iOrder = 2,
                         .dLati = 48.86231,
                         .dLongi = 2.33633,
                         .iGeocoded = 94,
                         .iSooner = 540,
                         .iLater = 720,
                         .dDuration = 15,
                         .iQuantity = 12,
                         .dtStart = EncodeDateTime(2026, 3, 10, 9, 40, 0, 0),
                         .dtFrom = EncodeDate(2026, 3, 10),
                         .dtTo = EncodeDate(2026, 3, 10),
                         .sStatus = "Planifié"};
    auto list = std::make_unique<TPlanifDetailList>();
    auto step = test::NewStep(spec);
    // Street and number are set apart here, while the editor is expected to show them joined as
    // "164 rue Saint-Honoré" and to store that joined text in sAddress.
    step->sAddress = "rue Saint-Honoré";
    step->sNumAddress = std::string("164");
    step->sCodePostal = "75001";
    step->sCity = "Paris";
    step->sCodePays = "F";
    step->sContactName = "Mme Martin";
    step->sContactTel = "0142000000";
    step->sDataUser = "Sonner à l'interphone";
    // The row is written before the object moves into the list, since the local pointer is empty
    // afterwards.
    EXPECT_TRUE(step->InsertToDB(MainPlanifDb()));
    list->Add(std::move(step));
    dm.WorkingSet.SetPDLSelected(std::move(list));
    // One event carrying the step's number 8, which gives the editor its "Actions (1)" title and
    // single row.
    test::StoredAction(8, "Sur site", EncodeDateTime(2026, 3, 10, 9, 42, 0, 0), "164 rue Saint-Honoré", "75001");
    return *dm.WorkingSet.PDLSelected()->GetItem(0);
  }
};

TEST_F(EditorFormsTest, TheStepEditorShowsAPlannedStepAndWritesOnValider) {
  TPlanifDetail& step = PlannedStep();
  TFrmEditStep frm({dm, services, dm.MainDb()}, dialogs);
  frm.EditPlanifDetail(step);
  frm.show();
  EXPECT_EQ(frm.windowTitle(), QString("Edition d'une étape"));
  EXPECT_EQ(frm.ui->edAddress->text(), QString("164 rue Saint-Honoré"));
  EXPECT_EQ(frm.ui->labLatitude->text(), QString("48.86231"));
  EXPECT_EQ(frm.ui->labQuality->text(), QString("94%"));
  EXPECT_EQ(frm.ui->labResource->text(), QString("Fourgon 3"));
  // Times of day are held as minutes: iSooner 540 is 9 x 60, hence 09:00.
  EXPECT_EQ(frm.ui->dtpSooner->time(), QTime(9, 0));
  EXPECT_EQ(frm.ui->gbActions->title(), QString("  Actions (1)"));
  EXPECT_EQ(test::RowCount(frm.ui->lvActions), 1);
  test::SaveGrab(&frm, "edit_step_planned");

  frm.ui->edLabel->setText("Pharmacie Centrale");
  // A window's end of 0 minutes means the midnight that closes the day, so 1440 is expected in the
  // row below and not 0, which would put the end before the 09:00 start.
  frm.ui->dtpLater->setValue(0);
  frm.ui->btValid->click();
  EXPECT_EQ(frm.result(), QDialog::Accepted);
  EXPECT_EQ(frm.p.iResult, 1);
  const TPlanifDetail stored = test::StoredStep(8);
  EXPECT_EQ(stored.sLabel, "Pharmacie Centrale");
  EXPECT_EQ(stored.iBeginLater, 1440);
  EXPECT_EQ(stored.sAddress, "164 rue Saint-Honoré");
  // The object in the working set must change along with the row, or the rest of the program would
  // go on showing the old label.
  EXPECT_EQ(step.sLabel, "Pharmacie Centrale");
}

// Durations of a day or more and a window that ends with the day are shown as they are stored
// and come back whole when only another field is changed.
TEST_F(EditorFormsTest, TheEditorsKeepADurationOfADayOrMoreAndAWindowEndingAt2400) {
  // Durations are in minutes: 1500 is 25 x 60, shown "25:00" rather than wrapped round to 01:00.
  // 12.75 is shown rounded to "00:13", which tells the displayed value from the stored one.
  const struct {
    double dDuration;
    const char* sShown;
  } cases[] = {{1440, "24:00"}, {1500, "25:00"}, {2880, "48:00"}, {12.75, "00:13"}};
  int iId = 20;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sShown);
    // Each case takes a number of its own, 21 to 24, so its row cannot be mistaken for an earlier
    // one. After the loop iId stays at 24, and the typed duration further down relies on that.
    const test::TStepSpec spec{.iId = ++iId,
                               .dLati = 48.85,
                               .dLongi = 2.35,
                               .iGeocoded = 90,
                               .iSooner = 0,
                               .iLater = 1440,
                               .dDuration = c.dDuration,
                               .iQuantity = 5};
    test::InsertStep(spec);
    auto list = std::make_unique<TPlanifDetailList>();
    list->Add(test::NewStep(spec));
    dm.WorkingSet.SetPDLSelected(std::move(list));
    TFrmEditStep frm({dm, services, dm.MainDb()}, dialogs);
    frm.EditPlanifDetail(*dm.WorkingSet.PDLSelected()->GetItem(0));
    frm.show();
    EXPECT_EQ(frm.ui->dtpDuration->text(), QString(c.sShown));
    EXPECT_EQ(frm.ui->dtpSooner->time(), QTime(0, 0));
    EXPECT_EQ(frm.ui->dtpLater->text(), QString("24:00"));
    // Only the quantity is touched. The duration must then come back exactly: 12.75 stays 12.75,
    // although the box reads 13 minutes.
    frm.ui->edQty->setText("6");
    frm.ui->btValid->click();
    const TPlanifDetail stored = test::StoredStep(iId);
    EXPECT_EQ(stored.iQuantity, 6);
    EXPECT_DOUBLE_EQ(stored.dDuration, c.dDuration);
    EXPECT_EQ(stored.iBeginLater, 1440);
  }
  // A duration typed past a day is stored as typed.
  TFrmEditStep frm({dm, services, dm.MainDb()}, dialogs);
  // The working set still holds the list of the loop's last pass, so this edits step 24, the one
  // whose box reads "00:13".
  frm.EditPlanifDetail(*dm.WorkingSet.PDLSelected()->GetItem(0));
  // Selecting the text first makes the keys replace it instead of being added to it.
  frm.ui->dtpDuration->selectAll();
  QTest::keyClicks(frm.ui->dtpDuration, "30:15");
  frm.ui->btValid->click();
  EXPECT_DOUBLE_EQ(test::StoredStep(iId).dDuration, 30 * 60 + 15);

  TClientDetail client;
  client.sName = "Entrepôt Sud";
  client.dLati = 48.8;
  client.dLongi = 2.3;
  client.dDuration = 1500;
  const int iClient = client.InsertToDB(MainPlanifDb());
  ASSERT_GT(iClient, 0);
  TFrmEditClient edit({dm, services, dm.MainDb()}, dialogs, nullptr);
  edit.EditClientDetail(client);
  EXPECT_EQ(edit.ui->dtpDuration->text(), QString("25:00"));
  edit.ui->edName->setText("Entrepôt Sud-Est");
  edit.ui->btValid->click();
  TClientDetail storedClient;
  ASSERT_TRUE(storedClient.LoadFromDB(iClient, MainPlanifDb()));
  EXPECT_EQ(storedClient.sName, "Entrepôt Sud-Est");
  EXPECT_DOUBLE_EQ(storedClient.dDuration, 1500);
}

TEST_F(EditorFormsTest, TheStepEditorCreatesAStep) {
  // The list is empty and no step is stored, so the new step is expected to get number 1.
  dm.WorkingSet.SetPDLSelected(std::make_unique<TPlanifDetailList>());
  TFrmEditStep frm({dm, services, dm.MainDb()}, dialogs);
  frm.setWindowTitle("Nouvelle étape");
  frm.CreatePlanifDetail();
  frm.show();
  EXPECT_EQ(frm.ui->labId->text(), QString("1"));
  // The fixture's clock stands at 2026-03-10, so a new step is proposed for the following day.
  EXPECT_EQ(frm.ui->dtpValidFrom->date(), QDate(2026, 3, 11));
  EXPECT_EQ(frm.ui->cbFlux->currentText(), QString("Livraison"));
  frm.ui->edLabel->setText("Nouvelle livraison");
  frm.ui->edCity->setText("Paris");
  // The fake service returns this as it stands at the moment of the call, so it must be set before
  // the click. Its score of 91 becomes the quality shown and later the stored iGeocoded.
  services.answer = std::vector<TAddressCandidate>{test::ParisCandidate(91)};
  frm.ui->btnGeocode->click();
  EXPECT_EQ(frm.ui->labQuality->text(), QString("91%"));
  // The candidate also has house number 12, but the box is expected to hold the street alone.
  EXPECT_EQ(frm.ui->edAddress->text(), QString("RUE DE RIVOLI"));
  test::SaveGrab(&frm, "edit_step_new");
  // Its details scroll, so it fits a 1366 x 768 screen with "Valider" in sight.
  EXPECT_LT(frm.minimumSizeHint().height(), 700);
  frm.ui->btValid->click();
  EXPECT_EQ(frm.result(), QDialog::Accepted);
  const TPlanifDetail stored = test::StoredStep(1);
  EXPECT_EQ(stored.sLabel, "Nouvelle livraison");
  EXPECT_EQ(stored.iGeocoded, 91);
  EXPECT_DOUBLE_EQ(stored.dLati, 48.85571);
}

TEST_F(EditorFormsTest, TheClientEditorShowsAClientAndWritesOnValider) {
  TClientDetail client;
  client.sName = "Boulangerie Léa";
  client.sAddress = "8 rue des Martyrs";
  client.sCodePostal = "75009";
  client.sLocality = "Paris";
  client.sCodePays = "F";
  client.dLati = 48.87791;
  client.dLongi = 2.34034;
  client.iGeocoded = 92;
  client.dDuration = 20;
  // A closing time of 0 is midnight, the case that the "labMinuit" marks point out.
  client.iClose2 = 0;
  const int iId = client.InsertToDB(MainPlanifDb());
  ASSERT_GT(iId, 0);
  // An alias hangs on the client's number, hence the insertion and its check beforehand; both
  // aliases must exist before the form opens to be counted in its list.
  ASSERT_TRUE(AddClientAlias(iId, "LEA MARTYRS", MainPlanifDb()));
  ASSERT_TRUE(AddClientAlias(iId, "BOULANGERIE LEA", MainPlanifDb()));
  TFrmEditClient frm({dm, services, dm.MainDb()}, dialogs, nullptr);
  frm.EditClientDetail(client);
  frm.show();
  EXPECT_EQ(frm.windowTitle(), QString("Edition d'un client"));
  EXPECT_FALSE(frm.ui->edID->isVisible());
  EXPECT_EQ(frm.ui->lbAlias->count(), 2);
  EXPECT_TRUE(frm.ui->btAddAlias->isEnabled());
  test::SaveGrab(&frm, "edit_client_alias");
  // A widget on a hidden tab page answers false to isVisible(), so the hours page has to be in
  // front before its marks are checked.
  frm.ui->pcClient->setCurrentIndex(1);
  EXPECT_TRUE(frm.ui->labMinuit2->isVisible());  // Tuesday closes at midnight
  EXPECT_FALSE(frm.ui->labMinuit1->isVisible());
  test::SaveGrab(&frm, "edit_client_hours");
  frm.ui->dtpEnd1->setTime(QTime(0, 0));
  EXPECT_TRUE(frm.ui->labMinuit1->isVisible());
  frm.ui->edName->setText("Boulangerie Léa et fils");
  frm.ui->btValid->click();
  EXPECT_EQ(frm.result(), QDialog::Accepted);
  TClientDetail stored;
  ASSERT_TRUE(stored.LoadFromDB(iId, MainPlanifDb()));
  EXPECT_EQ(stored.sName, "Boulangerie Léa et fils");
  // Unlike the step's window end, which turns 0 into 1440, a client's midnight closing is stored
  // as 0.
  EXPECT_EQ(stored.iClose1, 0);
  EXPECT_EQ(stored.iClose2, 0);
  EXPECT_NEAR(stored.dDuration, 20, 1e-6);
}

// The editors ask for a new name in French, as their boxes do: the question reads in English.
TEST_F(EditorFormsTest, InEnglishTheNewAliasIsAskedForInEnglish) {
  // The language is changed before the form is built, so that both the form and the question it
  // asks come under it.
  const test::ScopedLanguage english("English");
  TClientDetail client;
  client.sName = "Boulangerie Léa";
  ASSERT_GT(client.InsertToDB(MainPlanifDb()), 0);
  TFrmEditClient frm({dm, services, dm.MainDb()});
  frm.EditClientDetail(client);
  frm.show();
  QString sTitle, sQuestion;
  // The handler has to be in place before the click: the question is modal and holds click() until
  // it is closed. Closing it without an answer leaves no alias to add, and the texts read
  // meanwhile are checked afterwards.
  test::OnNextModal([&](QWidget* w) {
    sTitle = w->windowTitle();
    if (auto* input = qobject_cast<QInputDialog*>(w)) sQuestion = input->labelText().trimmed();
    w->close();
  });
  frm.ui->btAddAlias->click();
  EXPECT_EQ(sTitle.toStdString(), "New alias");
  EXPECT_EQ(sQuestion.toStdString(), "Give the new alias's name (3 characters at least)");
}

TEST_F(EditorFormsTest, ANewClientTypesItsNumber) {
  TFrmEditClient frm({dm, services, dm.MainDb()}, dialogs, nullptr);
  frm.setWindowTitle("Nouveau client");
  frm.createClientDetail();
  frm.show();
  EXPECT_TRUE(frm.ui->edID->isVisible());
  // No alias can be attached yet, as the client has no row in the database; for the stored client
  // above the same button is enabled.
  EXPECT_FALSE(frm.ui->btAddAlias->isEnabled());
  // Saturday and Sunday are closed (00:00 to 00:00), not open until midnight: no "(*)" at first.
  frm.ui->pcClient->setCurrentIndex(1);
  for (const QLabel* mark : {frm.ui->labMinuit1, frm.ui->labMinuit6, frm.ui->labMinuit7})
    EXPECT_FALSE(mark->isVisible()) << mark->objectName().toStdString();
  frm.ui->dtpStart6->setTime(QTime(9, 0));  // Saturday now opens: its 00:00 end is midnight
  EXPECT_TRUE(frm.ui->labMinuit6->isVisible());
  frm.ui->pcClient->setCurrentIndex(0);
  frm.ui->edName->setText("Garage du Nord");
  frm.ui->edCity->setText("Lille");
  test::SaveGrab(&frm, "edit_client_new");
  frm.ui->btValid->click();
  EXPECT_EQ(frm.result(), QDialog::Accepted);
  // The test enters no number itself, so it finds the new row by its name.
  EXPECT_GT(GetClientIdByName("Garage du Nord", MainPlanifDb()), 0);
}

TEST_F(EditorFormsTest, TheSmallDialogs) {
  TFrmSetCreneau creneau;
  // Minutes again: 450 is 07:30, and the end of 0 is midnight, so the mark shows until the end
  // moves to 12:00, returned as 720.
  creneau.SetHours(450, 0);
  creneau.show();
  EXPECT_EQ(creneau.windowTitle(), QString("Définition d'un créneau"));
  EXPECT_TRUE(creneau.ui->labMinuit1->isVisible());
  test::SaveGrab(&creneau, "set_creneau");
  creneau.ui->dtpEnd1->setTime(QTime(12, 0));
  EXPECT_FALSE(creneau.ui->labMinuit1->isVisible());
  creneau.ui->btValid->click();
  EXPECT_EQ(creneau.p.iResult, 1);
  EXPECT_EQ(creneau.p.getHourToInMinutes(), 720);

  TFrmEditCoord coord;
  coord.SetInitialValues(0, 48.8566, 2.3522);
  coord.show();
  EXPECT_EQ(coord.ui->ed1->text(), QString("48.85660"));
  // Changing the type converts the values already in the boxes: the first becomes an X and only
  // the leading digits of the second are compared.
  coord.ui->cbType->setCurrentIndex(1);
  EXPECT_EQ(coord.ui->lab1->text(), QString("X"));
  EXPECT_EQ(coord.ui->ed2->text().left(4), QString("1128"));
  test::SaveGrab(&coord, "edit_coord_lambert1");
  coord.ui->btValid->click();
  EXPECT_EQ(coord.result(), QDialog::Accepted);
  // The position has gone to plane coordinates and back, so it is compared within 1e-4 degree,
  // about 11 m of latitude, and not exactly.
  EXPECT_NEAR(coord.p.dlatiValidated, 48.8566, 1e-4);

  TFrmAddressSelection selection;
  TAddressCandidate second = test::ParisCandidate(74);
  second.sStreet = "PLACE DU CHATELET";
  second.sHouseNumber = "";
  selection.DisplayAddress({test::ParisCandidate(96), second});
  selection.show();
  EXPECT_EQ(test::RowCount(selection.ui->lvAddress), 2);
  EXPECT_TRUE(selection.ui->rbMode1->isChecked());
  // Rows count from 0, so row 1 is the second candidate and iSelected must be 1. The form opens on
  // the first mode, so the third is checked explicitly to show that the choice reaches rgMode.
  selection.ui->lvAddress->setCurrentIndex(selection.ui->lvAddress->model()->index(1, 0));
  selection.ui->rbMode3->setChecked(true);
  test::SaveGrab(&selection, "address_selection");
  selection.ui->btValid->click();
  EXPECT_EQ(selection.p.iResult, 1);
  EXPECT_EQ(selection.p.iSelected, 1);
  EXPECT_EQ(selection.p.rgMode, amCoordinatesOnly);
}

}  // namespace
}  // namespace tarnivo
