/*
 * Checks the optimisation's progress display at two levels. The first test calls OptimProgressView
 * directly and compares the texts and bar values it computes from a phase, a percentage, an
 * estimate and the remote flag. The others open a TFrmWaiting and feed it through
 * SendOptimProgress, which reaches the window registered as the sink, then read its labels and
 * bars.
 */
#include "main/f_waiting.h"

#include <gtest/gtest.h>

#include <string>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "gui_support.h"
#include "main/optim_progress_view.h"
#include "ui_f_waiting.h"

namespace tarnivo {
namespace {

TEST(OptimProgressView, PhaseTextsEstimateAndBars) {
  struct Case {
    int iPhase, iPercent;
    bool bRemote;
    const char* sPhase;
    const char* sSecondLine;
    // The overall bar is the phase's share of seven, truncated: phase 4 gives 400 / 7 = 57 and
    // phase 6 gives 600 / 7 = 85. Both bars stay within 0 to 100, so phase 9 at 150 % gives 100
    // and 100, and phase -1 at -5 % gives 0 and 0.
    int iOverall, iDetail;
  } cases[] = {
      {1, 0, false, "Veuillez patienter - Préparation des données", "", 14, 0},
      {2, 10, false, "Veuillez patienter - Organisation des clusters", "", 28, 10},
      {3, 20, false, "Veuillez patienter - Phase1 - calcul des matrices de distance", "", 42, 20},
      {4, 30, false, "Veuillez patienter - Phase1 - optimisation des tournées", "Durée estimée : 12 minutes", 57, 30},
      {5, 40, false, "Veuillez patienter - Phase2 - calcul des matrices de distance", "", 71, 40},
      {6, 60, false, "Veuillez patienter - Phase2 - optimisation des tournées", "", 85, 60},
      {7, 50, false, "Veuillez patienter - Préparation des résultats", "", 100, 50},
      {0, 0, false, "Veuillez patienter - ", "", 0, 0},
      {9, 150, false, "Veuillez patienter - ", "", 100, 100},
      {-1, -5, false, "Veuillez patienter - ", "", 0, 0},
      // The remote optimisation names what it does on the window's thread around its call.
      {1, 0, true, "Veuillez patienter - Préparation des données", "Construction de la demande", 14, 0},
      {2, 10, true, "Veuillez patienter - Organisation des clusters", "Construction de la demande", 28, 10},
      {4, 30, true, "Veuillez patienter - Phase1 - optimisation des tournées", "Durée estimée : 12 minutes", 57, 30},
      {7, 50, true, "Veuillez patienter - Préparation des résultats", "Enregistrement de la réponse", 100, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.iPhase) + (c.bRemote ? " remote" : ""));
    // The estimate of 12 minutes goes in for every case, but only phase 4 may show it, remote or
    // not.
    const TOptimProgressView v = OptimProgressView(c.iPhase, c.iPercent, 12, c.bRemote);
    EXPECT_EQ(v.sPhase, c.sPhase);
    EXPECT_EQ(v.sSecondLine, c.sSecondLine);
    EXPECT_EQ(v.iOverall, c.iOverall);
    EXPECT_EQ(v.iDetail, c.iDetail);
  }
}

TEST(FrmWaiting, ReceivesTheProgressOnlyWhileOpen) {
  {
    // The inner block ends the window's life, so that the checks after it see the state left by
    // its destruction.
    TFrmWaiting frm(25);
    frm.show();
    EXPECT_TRUE(frm.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(frm.windowTitle(), QString("Traitement en cours"));
    EXPECT_EQ(OptimProgressSink(), &frm);
    ASSERT_TRUE(SendOptimProgress(4, 30));
    EXPECT_EQ(frm.ui->labProgressBar->text(), QString("Veuillez patienter - Phase1 - optimisation des tournées"));
    EXPECT_EQ(frm.ui->labProgressBar2->text(), QString("Durée estimée : 25 minutes"));
    EXPECT_EQ(frm.ui->pb->value(), 57);
    EXPECT_EQ(frm.ui->pbDetail->value(), 30);
    test::SaveGrab(&frm, "optim_progress_phase4");
    ASSERT_TRUE(SendOptimProgress(7, 50));
    // The estimate shown in phase 4 must not linger: without ShowRemoteSteps, phase 7 has an empty
    // second line.
    EXPECT_EQ(frm.ui->labProgressBar2->text(), QString());
    EXPECT_EQ(frm.ui->pb->value(), 100);
  }
  EXPECT_EQ(OptimProgressSink(), nullptr);
  EXPECT_FALSE(SendOptimProgress(1, 0));
}

// Once the answer is stored the remote optimisation's window says the reload, and its "Annuler"
// (the button, Escape) no longer cancels: nothing is left to undo.
TEST(FrmWaiting, TheReloadAfterTheStoreCannotBeCancelled) {
  TFrmWaiting frm(25);
  // Needed before the progress is sent, since phase 7 names the storing step only in remote mode.
  frm.ShowRemoteSteps();
  frm.OfferCancel();
  frm.show();
  ASSERT_TRUE(SendOptimProgress(7, 80));
  EXPECT_EQ(frm.ui->labProgressBar2->text(), QString("Enregistrement de la réponse"));
  frm.ShowReload();
  EXPECT_EQ(frm.ui->labProgressBar2->text(), QString("Chargement des tournées"));
  EXPECT_FALSE(frm.ui->btnCancel->isEnabled());
  // Escape does not go through the disabled button, so it is tried on its own: it must neither
  // mark the run cancelled nor hide the window.
  QTest::keyClick(&frm, Qt::Key_Escape);
  EXPECT_FALSE(frm.Cancelled());
  EXPECT_TRUE(frm.isVisible());
}

}  // namespace
}  // namespace tarnivo
