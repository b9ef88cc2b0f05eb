#include "main/f_waiting.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>

#include "gui_support.h"
#include "main/optim_progress_view.h"
#include "ui_f_waiting.h"

namespace tarnivo {
namespace {

TEST(OptimProgressView, PhaseTextsEstimateAndBars) {
  struct Case {
    int iPhase, iPercent;
    const char* sPhase;
    const char* sEstimate;
    int iOverall, iDetail;
  } cases[] = {
      {1, 0, "Veuillez patienter - Préparation des données", "", 14, 0},
      {2, 10, "Veuillez patienter - Organisation des clusters", "", 28, 10},
      {3, 20, "Veuillez patienter - Phase1 - calcul des matrices de distance", "", 42, 20},
      {4, 30, "Veuillez patienter - Phase1 - optimisation des tournées", "Durée estimée : 12 minutes", 57, 30},
      {5, 40, "Veuillez patienter - Phase2 - calcul des matrices de distance", "", 71, 40},
      {6, 60, "Veuillez patienter - Phase2 - optimisation des tournées", "", 85, 60},
      {7, 50, "Veuillez patienter - Préparation des résultats", "", 100, 50},
      {0, 0, "Veuillez patienter - ", "", 0, 0},
      {9, 150, "Veuillez patienter - ", "", 100, 100},
      {-1, -5, "Veuillez patienter - ", "", 0, 0},
  };
  for (const Case& c : cases) {
    const TOptimProgressView v = OptimProgressView(c.iPhase, c.iPercent, 12);
    EXPECT_EQ(v.sPhase, c.sPhase) << c.iPhase;
    EXPECT_EQ(v.sEstimate, c.sEstimate) << c.iPhase;
    EXPECT_EQ(v.iOverall, c.iOverall) << c.iPhase;
    EXPECT_EQ(v.iDetail, c.iDetail) << c.iPhase;
  }
}

TEST(FrmWaiting, ReceivesTheProgressOnlyWhileOpen) {
  {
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
    EXPECT_EQ(frm.ui->labProgressBar2->text(), QString());
    EXPECT_EQ(frm.ui->pb->value(), 100);
  }
  EXPECT_EQ(OptimProgressSink(), nullptr);
  EXPECT_FALSE(SendOptimProgress(1, 0));
}

}  // namespace
}  // namespace tarnivo
