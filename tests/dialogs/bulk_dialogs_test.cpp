// The bulk window and duration dialogs: what "Valider" reports, the limits the commands apply and
// the weekly rule that keeps the days already filled.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>

#include "dialogs/f_change_creneau.h"
#include "gui_support.h"
#include "planning/u_planif_basis_client.h"
#include "planning/u_planif_basis_step.h"
#include "ui_f_change_creneau.h"
#include "ui_f_change_creneau_hebdo.h"
#include "ui_f_change_duration.h"

namespace tarnivo {
namespace {

// Both bounds get the same operation and time, so one expected offset serves for the start and the
// end. Only occDec turns the picker's time negative: 00:30 is reported as -30, against 30 for
// occInc. occNothingToDo still reports 01:15 as 75, so whoever reads p must look at the operation
// before using an offset.
TEST(ChangeCreneauDialog, ValiderReportsTheOperationsAndSignedOffsets) {
  struct Case {
    int iOperation;  // combo index
    QTime time;
    TOperationChangeCreneau op;
    int iOffset;
  } cases[] = {
      {occDec, QTime(0, 30), occDec, -30},
      {occInc, QTime(0, 30), occInc, 30},
      {occSet, QTime(0, 0), occSet, 0},
      {occNothingToDo, QTime(1, 15), occNothingToDo, 75},
  };
  for (const Case& c : cases) {
    TFrmChangeCreneau frm;
    EXPECT_FALSE(frm.p.bOK);
    EXPECT_EQ(frm.ui->cbOperationDebut->currentText().toStdString(), "Affecter");
    // The enumerators serve as combo indexes, so the items of both combos must stay in the order
    // of TOperationChangeCreneau.
    frm.ui->cbOperationDebut->setCurrentIndex(c.iOperation);
    frm.ui->dtpDebut->setTime(c.time);
    frm.ui->cbOperationFin->setCurrentIndex(c.iOperation);
    frm.ui->dtpFin->setTime(c.time);
    frm.ui->btValid->click();
    EXPECT_TRUE(frm.p.bOK);
    EXPECT_EQ(frm.p.occOperationDebut, c.op);
    EXPECT_EQ(frm.p.iDecalageMinuteDebut, c.iOffset);
    EXPECT_EQ(frm.p.iDecalageMinuteFin, c.iOffset);
  }
  TFrmChangeCreneau closed;
  closed.reject();
  EXPECT_FALSE(closed.p.bOK);
  EXPECT_EQ(closed.p.iDecalageMinuteDebut, 0);
  EXPECT_EQ(closed.p.iDecalageMinuteFin, 0);
  closed.show();
  test::SaveGrab(&closed, "change_creneau");
}

// The offset already carries its sign and is added as it stands, then the result is held within 0
// to 1440 minutes: 20 with -30 would be -10 and gives 0, 1430 with 30 would be 1460 and gives
// 1440. occSet ignores the old bound but has the same limits, so 2000 gives 1440.
TEST(ChangeCreneau, BoundsAreLimitedToTheDayAndAStepEndSetToMidnightIsTheDaysEnd) {
  struct Case {
    int iBound;
    TOperationChangeCreneau op;
    int iOffset, iExpected;
  } cases[] = {
      {600, occNothingToDo, 90, 600}, {600, occSet, 90, 90},    {600, occSet, 2000, 1440},
      {20, occDec, -30, 0},           {1430, occInc, 30, 1440}, {600, occInc, 30, 630},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChangeWindowBound(c.iBound, c.op, c.iOffset), c.iExpected) << c.iBound << " " << c.op << " " << c.iOffset;

  TPlanifDetail step;
  step.iBeginSooner = 480;
  step.iBeginLater = 600;
  TChangeCreneau change;
  // The start is left alone and the end is set to 00:00. An end kept as 0 would fall before the
  // start at 480, so the step receives 1440.
  change.Validate(occNothingToDo, 0, occSet, 0);
  ApplyCreneauChange(step, change);
  EXPECT_EQ(step.iBeginSooner, 480);
  EXPECT_EQ(step.iBeginLater, 1440);
}

TEST(ChangeDurationDialog, OpensOnTheDefaultDurationAndReportsThePicker) {
  TFrmChangeDuration frm(10);
  EXPECT_EQ(frm.ui->dtpDebut->text(), QString("00:10"));
  // The default is already in p before the click; bOK alone tells whether the user confirmed it.
  EXPECT_EQ(frm.p.iDurationMinute, 10);
  frm.ui->dtpDebut->setValue(65);
  frm.show();
  test::SaveGrab(&frm, "change_duration");
  frm.ui->btValid->click();
  EXPECT_TRUE(frm.p.bOK);
  EXPECT_EQ(frm.p.iDurationMinute, 65);
  EXPECT_EQ(frm.result(), QDialog::Accepted);
}

// The settings' default step duration may be a day or more: it is offered whole, and one typed
// past a day is given whole.
TEST(ChangeDurationDialog, ADurationOfADayOrMoreIsOfferedAndGivenWhole) {
  // 1500 minutes are 25 hours, which a time-of-day editor, ending at 23:59, could not show.
  TFrmChangeDuration frm(1500);
  EXPECT_EQ(frm.ui->dtpDebut->text(), QString("25:00"));
  frm.ui->btValid->click();
  EXPECT_EQ(frm.p.iDurationMinute, 1500);
  TFrmChangeDuration typed(10);
  // Without the selection the keys would be inserted into "00:10" instead of replacing it.
  typed.ui->dtpDebut->selectAll();
  QTest::keyClicks(typed.ui->dtpDebut, "48:30");
  typed.ui->btValid->click();
  EXPECT_EQ(typed.p.iDurationMinute, 48 * 60 + 30);
}

TEST(ChangeCreneauHebdoDialog, NoDayCheckedIsNoChangeAndMidnightIsMarked) {
  TFrmChangeCreneauHebdo frm;
  EXPECT_EQ(frm.ui->dtpOpen3->time(), QTime(5, 0));
  EXPECT_EQ(frm.ui->dtpClose3->time(), QTime(22, 0));
  EXPECT_TRUE(frm.ui->cbKeepExistingValue->isChecked());
  frm.ui->btValid->click();
  EXPECT_FALSE(frm.p.bOK);

  // The controls count days from 1 and the arrays from 0, so cbDay6 is read back in abDays[5].
  frm.ui->cbDay6->setChecked(true);
  frm.ui->dtpClose6->setTime(QTime(0, 0));
  // isHidden is asked because isVisible is false for every child until the window is shown.
  EXPECT_FALSE(frm.ui->labMinuit6->isHidden());
  EXPECT_TRUE(frm.ui->labMinuit5->isHidden());
  frm.ui->dtpOpen6->setTime(QTime(9, 0));
  frm.show();
  test::SaveGrab(&frm, "change_creneau_hebdo");
  frm.ui->btValid->click();
  EXPECT_TRUE(frm.p.bOK);
  EXPECT_TRUE(frm.p.abDays[5]);
  EXPECT_FALSE(frm.p.abDays[4]);
  EXPECT_EQ(frm.p.aiOpen[5], 540);
  EXPECT_EQ(frm.p.aiClose[5], 0);  // clients keep midnight as 0
}

// In these cases a day is empty when it opens at 0 or below and closes at 0 or at 1440 or above.
// 0-600 is a real window from midnight to 10:00, and 480-0 one that closes at midnight.
TEST(WeeklyWindows, AnEmptyDayIsOneWithoutOpeningAndOnlyItIsFilledWhenKeeping) {
  struct Case {
    int iOpen, iClose;
    bool bEmpty;
  } cases[] = {{0, 0, true}, {0, 1440, true}, {-5, 1500, true}, {0, 600, false}, {480, 0, false}, {480, 1080, false}};
  for (const Case& c : cases)
    EXPECT_EQ(IsOpeningWindowEmpty(c.iOpen, c.iClose), c.bEmpty) << c.iOpen << "-" << c.iClose;

  TChangeCreneauHebdo change;
  change.Validate({true, false, false, false, false, true, true}, {300, 300, 300, 300, 300, 360, 420},
                  {1320, 1320, 1320, 1320, 1320, 720, 0}, true);
  TClientDetail c;  // working days 08:00-18:00, weekends closed
  // Day 7 becomes 0-1440, the other form of an empty day, so the keeping rule meets both forms:
  // day 6 is still 0-0.
  c.iClose7 = 1440;
  ApplyWeeklyWindows(c, change);
  EXPECT_EQ(c.iOpen1, 480);  // already filled, kept
  EXPECT_EQ(c.iOpen2, 480);  // not checked
  EXPECT_EQ(c.iOpen6, 360);
  EXPECT_EQ(c.iClose6, 720);
  EXPECT_EQ(c.iOpen7, 420);
  EXPECT_EQ(c.iClose7, 0);
  change.bKeepExistingValue = false;
  ApplyWeeklyWindows(c, change);
  EXPECT_EQ(c.iOpen1, 300);
  EXPECT_EQ(c.iClose1, 1320);
}

}  // namespace
}  // namespace tarnivo
