// The tour send dialog: the label of the tour, the steps offered for a part of it, and what
// "Envoyer" reports for the whole tour, a part, and a part given back to front.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "dialogs/f_send_tour.h"
#include "fakes/ui_fake.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_steplist.h"
#include "scoped_language.h"
#include "ui_f_send_tour.h"

namespace tarnivo {
namespace {

class SendTourTest : public ::testing::Test {
protected:
  // The stray step has the same tour code, T1, and order 1, but resource 3. A filter on the tour
  // code alone would therefore offer six steps instead of five.
  SendTourTest() {
    // Five steps of resource 2's tour T1, listed with one step of another tour among them.
    for (int i = 1; i <= 5; ++i) {
      AddStep("2", "T1", i, "Etape " + std::to_string(i));
      if (i == 2) AddStep("3", "T1", 1, "Ailleurs");
    }
    auto r = std::make_unique<TResourceDetail>();
    r->iId = 2;
    r->sLabel = "Fourgon Nord";
    resources.Add(std::move(r));
    tour.sResCode = "2";
    tour.sTourCode = "T1";
  }
  void AddStep(const char* sRes, const char* sTour, int iOrder, const std::string& sLabel) {
    auto s = std::make_unique<TPlanifDetail>();
    s->sResCode = sRes;
    s->sTourCode = sTour;
    s->iStepOrder = iOrder;
    s->sLabel = sLabel;
    steps.Add(std::move(s));
  }

  test::TFakeUserInterface ui;
  TPlanifDetailList steps;
  TResourceList resources;
  TPlanifTour tour;
};

// A real resource is named by its label, or left out when the list lacks it. One that is not real
// shows its bare code, even though the list holds a resource 2.
TEST_F(SendTourTest, TheLabelNamesTheTourAndItsResourceInTheUsersLanguage) {
  struct Case {
    const char* sRes;
    bool bReal;
    const char *sLabel, *sEnglish;
  } cases[] = {
      {"2", true, "Tournée: T1 Ressource: Fourgon Nord", "Tour: T1 Resource: Fourgon Nord"},
      {"9", true, "Tournée: T1", "Tour: T1"},  // a real resource that the list lacks
      {"2", false, "Tournée: T1 Ressource: 2", "Tour: T1 Resource: 2"},
  };
  for (const Case& c : cases) {
    TSendTour s;
    tour.sResCode = c.sRes;
    tour.bIsRealResource = c.bReal;
    s.DisplayTour(tour, &steps, &resources);
    EXPECT_EQ(s.sTourLabel, c.sLabel) << c.sRes;
    // English lasts until the end of this pass, so the next case starts in French again. The same
    // object is displayed twice to show that the label is rebuilt.
    const test::ScopedLanguage english("English");
    s.DisplayTour(tour, &steps, &resources);
    EXPECT_EQ(s.sTourLabel, c.sEnglish) << c.sRes;
  }
}

TEST_F(SendTourTest, APartSendsItsTwoOrdersAndTheWholeTourSendsNone) {
  TFrmSendTour frm(&steps, &resources);
  frm.DisplayTour(tour);
  ASSERT_EQ(frm.ui->cbStepFrom->count(), 5);
  EXPECT_EQ(frm.ui->cbStepFrom->itemText(1).toStdString(), "2 Etape 2");
  // Before any choice the range already spans the whole tour, orders 1 to 5, while the boxes stay
  // disabled until a part is asked for.
  EXPECT_EQ(frm.State.iStepFrom, 1);
  EXPECT_EQ(frm.State.iStepTo, 5);
  EXPECT_FALSE(frm.ui->cbStepFrom->isEnabled());

  QTest::mouseClick(frm.ui->rbPartial, Qt::LeftButton);
  EXPECT_TRUE(frm.ui->cbStepTo->isEnabled());
  // Indexes count from 0 and orders from 1, so indexes 1 and 3 stand for steps 2 and 4.
  frm.ui->cbStepFrom->setCurrentIndex(1);
  frm.ui->cbStepTo->setCurrentIndex(3);
  QTest::mouseClick(frm.ui->btnSend, Qt::LeftButton);
  EXPECT_EQ(frm.result(), QDialog::Accepted);
  EXPECT_EQ(frm.State.iResult, 1);
  EXPECT_EQ(frm.State.iStepFrom, 2);
  EXPECT_EQ(frm.State.iStepTo, 4);

  // The boxes still point at steps 2 and 4 from the first sending; the whole tour must ignore them
  // and report -1 for both ends.
  QTest::mouseClick(frm.ui->rbFull, Qt::LeftButton);
  QTest::mouseClick(frm.ui->btnSend, Qt::LeftButton);
  EXPECT_EQ(frm.State.iStepFrom, -1);
  EXPECT_EQ(frm.State.iStepTo, -1);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(SendTourTest, APartWhoseFirstStepComesAfterItsLastIsRefused) {
  TFrmSendTour frm(&steps, &resources);
  frm.DisplayTour(tour);
  QTest::mouseClick(frm.ui->rbPartial, Qt::LeftButton);
  // Index 3 is step 4 and index 1 is step 2, so the part would run from 4 back to 2.
  frm.ui->cbStepFrom->setCurrentIndex(3);
  frm.ui->cbStepTo->setCurrentIndex(1);
  QTest::mouseClick(frm.ui->btnSend, Qt::LeftButton);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].kind, TMessageBoxKind::mbkError);
  EXPECT_EQ(ui.boxes[0].sText, kSendRangeRefused);
  // A refusal leaves the dialog unaccepted and iResult at 0, so the user can correct the range and
  // send again from the same window.
  EXPECT_NE(frm.result(), QDialog::Accepted);
  EXPECT_EQ(frm.State.iResult, 0);

  // One step alone is a part.
  frm.ui->cbStepTo->setCurrentIndex(3);
  // Both ends are now step 4: equal orders pass, and just a first step after the last is refused.
  QTest::mouseClick(frm.ui->btnSend, Qt::LeftButton);
  EXPECT_EQ(frm.State.iResult, 1);
  EXPECT_EQ(frm.State.iStepFrom, 4);
  EXPECT_EQ(frm.State.iStepTo, 4);
}

}  // namespace
}  // namespace tarnivo
