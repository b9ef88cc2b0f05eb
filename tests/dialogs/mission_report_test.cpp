// The mission report's texts by kind of operation and count, its rows, and the window itself.
#include <gtest/gtest.h>

#include <QTreeView>

#include "dialogs/f_ttw_send_mission_report.h"
#include "dialogs/ttw_send_mission_report.h"
#include "gui_support.h"
#include "ui_f_ttw_send_mission_report.h"

namespace tarnivo {
namespace {

// Kinds 1 and 2 both get the cancellation wording. The total is iOk + iErr, so kind 2 with 5 and 3
// reads 8. Each part of the sentence agrees with its own count, and French keeps the singular for
// 0 as for 1: {0, 0, 2} pairs the plural "2 missions traitées" with the singular "0 envoi réussi".
TEST(MissionReport, CaptionAndSummaryFollowTheKindAndTheCounts) {
  struct Case {
    int iType, iOk, iErr;
    const char *sCaption, *sSummary;
  } cases[] = {
      {0, 3, 1, "Compte-rendu d'envois de missions", "4 missions traitées : 3 envois réussis, 1 avec erreur"},
      {1, 0, 1, "Compte-rendu d'annulations de missions", "1 annulation traitée : 0 annulation réussie, 1 avec erreur"},
      {0, 1, 0, "Compte-rendu d'envois de missions", "1 mission traitée : 1 envoi réussi, 0 avec erreur"},
      {0, 0, 2, "Compte-rendu d'envois de missions", "2 missions traitées : 0 envoi réussi, 2 avec erreur"},
      {2, 5, 3, "Compte-rendu d'annulations de missions",
       "8 annulations traitées : 5 annulations réussies, 3 avec erreur"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MissionReportCaption(c.iType), c.sCaption);
    EXPECT_EQ(MissionReportSummary(c.iType, c.iOk, c.iErr), c.sSummary);
  }
}

// The error list sets the number of rows, and missions are matched to it by position. An error
// without a mission still gets a row with an empty first cell, so no failure is lost; a mission
// without an error, like 1-5 below, is dropped.
TEST(MissionReport, RowsFollowTheErrorsWhateverTheMissionsListHolds) {
  using Rows = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(MissionReportRows({"1-4", "0701_0012"}, {"[8011] x", "[12] y"}),
            (Rows{{"1-4", "[8011] x"}, {"0701_0012", "[12] y"}}));
  EXPECT_EQ(MissionReportRows({}, {"[8011] x"}), (Rows{{"", "[8011] x"}}));
  EXPECT_EQ(MissionReportRows({"1-4", "1-5"}, {"[8011] x"}), (Rows{{"1-4", "[8011] x"}}));
  EXPECT_TRUE(MissionReportRows({}, {}).empty());
}

TEST(MissionReport, TheWindowShowsTheSummaryAndOneRowPerFailure) {
  TFTTWSendMissionReport dialog;
  dialog.SetReportValues(0, 3, 2);
  dialog.SetErrors({"1-12", "1-14"}, {"[8011] vehicle unknown", "[2515] order id already exists"});
  EXPECT_EQ(dialog.windowTitle(), "Compte-rendu d'envois de missions");
  EXPECT_EQ(dialog.ui->labTotalMissions->text(), "5 missions traitées : 3 envois réussis, 2 avec erreur");
  // ASSERT ends the test on a wrong count, because the cells of row 1 are read next.
  ASSERT_EQ(test::RowCount(dialog.ui->lvError), 2);
  EXPECT_EQ(dialog.ui->lvError->model()->headerData(0, Qt::Horizontal).toString(), "Mission");
  EXPECT_EQ(test::CellText(dialog.ui->lvError, 1, 0), "1-14");
  EXPECT_EQ(test::CellText(dialog.ui->lvError, 1, 1), "[2515] order id already exists");
  // An error wider than its column reads whole on hover.
  const QAbstractItemModel* model = dialog.ui->lvError->model();
  EXPECT_EQ(test::ShownText(model->index(1, 1).data(Qt::ToolTipRole).toString()), "[2515] order id already exists");
  // The mission column gives no tooltip, which the model signals with an invalid QVariant.
  EXPECT_FALSE(model->index(1, 0).data(Qt::ToolTipRole).isValid());
  dialog.show();
  test::SaveGrab(&dialog, "mission_report");

  // A second call replaces the rows of the first: two rows become none.
  dialog.SetErrors({}, {});
  EXPECT_EQ(test::RowCount(dialog.ui->lvError), 0);
}

}  // namespace
}  // namespace tarnivo
