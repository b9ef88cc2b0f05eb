// A step's status is stored as the program's French word; the lists, the step editor and the
// time line show it in the chosen language, French left as it is stored.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Commun/u_MultiLangue.h"
#include "data/scheduler_export.h"
#include "dialogs/edit_step.h"
#include "lists/list_rows.h"
#include "main/missions/ttw_missions.h"
#include "main/missions/ttw_synchro.h"
#include "main/time_line.h"
#include "planning/builders.h"
#include "planning/u_planif_basis_step.h"
#include "test_support.h"

namespace tarnivo {
namespace {

// Every status the program writes: its own and those the WEBFLEET messages set.
std::set<std::string> ProgramStatuses() {
  std::set<std::string> statuses = {kStepStatusCreated,      kStepStatusPlanned,     kStepStatusImported,
                                    kStepStatusExported,     kTTWStatusSent,         kTTWStatusSendFailed,
                                    kTTWStatusSendCancelled, kTTWStatusCancelFailed, kTTWStatusNotSent};
  for (int iType = 700; iType < 800; ++iType)
    for (int iState = 0; iState < 500; ++iState)
      if (const std::string s = QueueMessageStatus(iType, iState).sText; !s.empty()) statuses.insert(s);
  return statuses;
}

class StepStatusTexts : public ::testing::Test {
protected:
  StepStatusTexts() : table_((test::SourceDir() / "resources" / "tarnivo.lng").string(), bValid_) {
    SetActiveLanguage(&table_);
  }
  ~StepStatusTexts() override { SetActiveLanguage(nullptr); }
  bool bValid_ = false;
  TLangItemList table_;
};

TEST_F(StepStatusTexts, EveryStatusShowsInEnglishAndStaysAsStoredInFrench) {
  ASSERT_TRUE(bValid_);
  auto step = test::NewStep({.iId = 4, .sLabel = "Pharmacie", .sRes = "1", .sTour = "T1", .iOrder = 1});
  for (const std::string& sStatus : ProgramStatuses()) {
    SCOPED_TRACE(sStatus);
    step->sLastStatus = sStatus;
    ASSERT_TRUE(table_.SetLangIndex(table_.GetLangIndex("English")));
    const std::string sEnglish = TranslateText(sStatus);
    EXPECT_NE(sEnglish, sStatus) << "no English line for the status";
    EXPECT_EQ(StepRow(*step, TStepRowContext{}, 0).Cells()[static_cast<std::size_t>(TStepColumn::scStatus)], sEnglish);
    EXPECT_NE(StepHint(*step).find("] " + sEnglish + "\r\n"), std::string::npos) << StepHint(*step);
    ASSERT_TRUE(table_.SetLangIndex(0));
    EXPECT_EQ(StepRow(*step, TStepRowContext{}, 0).Cells()[static_cast<std::size_t>(TStepColumn::scStatus)], sStatus);
    EXPECT_NE(StepHint(*step).find("] " + sStatus + "\r\n"), std::string::npos);
  }
}

}  // namespace
}  // namespace tarnivo
