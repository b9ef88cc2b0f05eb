// Each command of the main window refreshes its views once, whichever roads its changes take
// (the working set's listeners, the reload that ends it, its own rewrites): one refill of the step
// and tour lists and one drawing of the map per command.
#include <filesystem>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "dialogs/f_edit_step.h"
#include "dialogs/f_import_planif.h"
#include "dialogs/f_tour_dialogs.h"
#include "fakes/demo_xtour.h"
#include "fakes/xtour_server.h"
#include "gui_support.h"
#include "import_stub.h"
#include "lists/c_list_model.h"
#include "main/c_working_set_notifier.h"
#include "main/exchange/f_main_exchange.h"
#include "main/f_main_commands.h"
#include "main/f_main_lists.h"
#include "main/f_main_planif_commands.h"
#include "main/f_main_tours.h"
#include "main/f_main_views.h"
#include "main_window_access.h"
#include "main_window_fixture.h"
#include "platform/date_time.h"
#include "platform/files.h"
#include "platform/soap/transport.h"
#include "platform/sysutils.h"
#include "ui_f_edit_step.h"
#include "ui_f_invert_tour.h"
#include "ui_f_main.h"
#include "ui_f_main_planif_commands.h"
#include "ui_f_main_steps.h"

namespace tarnivo {
namespace {

// What the views did since the last Take: refills of the step and tour lists (a reset or a row
// rewritten in place) and drawings of the map asked.
struct TRefreshes {
  int iStepList = 0, iTourList = 0, iMap = 0;
  bool operator==(const TRefreshes&) const = default;
};
std::ostream& operator<<(std::ostream& os, const TRefreshes& r) {
  return os << r.iStepList << " step list, " << r.iTourList << " tour list, " << r.iMap << " map";
}

class CommandRefreshTest : public test::MainWindowTest {
protected:
  std::unique_ptr<TFrmMain> Ready() {
    auto frm = SignedIn();
    dm.HTTPRIO_XTOUR = std::make_shared<TSoapProxy>(xtour.Url());
    xtour.Plan(test::DemoXTourPlan);
    TMainExchange& x = test::ExchangeOf(*frm);
    // A step import of today's range, then the evaluation it offers.
    x.ImportSteps = [this] { return test::SucceedingImport(iToday_, iToday_); };
    x.ShowImportWindow = [this](TFrmImportPlanif& window) {
      window.show();
      window.Controller.sStepFileName = dir.file("etapes.csv");
      window.Controller.sStepSep = ";";
      window.btValidClick();
    };
    const TMainViews& v = test::ViewsOf(*frm);
    Count(v.Lists->lvTickets, counts_.iStepList);
    Count(v.Tours->lvTour, counts_.iTourList);
    // The map page draws the tours again for each notice of changed steps or resources.
    using N = TWorkingSetNotifier;
    QObject::connect(v.Notifier.get(), &N::partsChanged, [this](unsigned parts) {
      if (parts & (N::Bit(TWorkingSetPart::wspSteps) | N::Bit(TWorkingSetPart::wspResources))) ++counts_.iMap;
    });
    return frm;
  }
  TRefreshes Take() { return std::exchange(counts_, {}); }

  test::FakeXTourServer xtour;

private:
  void Count(TListModel* model, int& n) {
    QObject::connect(model, &QAbstractItemModel::modelReset, [&n] { ++n; });
    QObject::connect(model, &QAbstractItemModel::dataChanged, [&n] { ++n; });
  }
  const int iToday_ = static_cast<int>(Trunc(Date()));
  TRefreshes counts_;
};

TEST_F(CommandRefreshTest, EachCommandRefillsEachListAndDrawsTheMapOnce) {
  auto frm = Ready();
  TMainViews& v = test::ViewsOf(*frm);
  TMainCommands& commands = test::CommandsOf(*frm);
  TMainPlanifCommands& planif = test::PlanifCommandsOf(*frm);
  const TRefreshes once{1, 1, 1};
  QTreeView* steps = v.Lists->uiStep->lvTickets;

  // A row chosen as a click does, whether the list's page shows or not.
  const auto choose = [&](int iRow) { steps->setCurrentIndex(v.Lists->lvTickets->index(iRow, 1)); };
  choose(2);
  Take();
  test::OnNextModal([](QWidget* w) {
    auto* editor = qobject_cast<TFrmEditStep*>(w);
    ASSERT_NE(editor, nullptr);
    editor->ui->edLabel->setText(QStringLiteral("Renommée"));
    QTest::mouseClick(editor->ui->btValid, Qt::LeftButton);
  });
  QTest::mouseClick(commands.btStepModify, Qt::LeftButton);
  EXPECT_EQ(Take(), once) << "Valider of the step editor";

  QTest::mouseClick(planif.uiPlanif->btnRecalc, Qt::LeftButton);
  EXPECT_EQ(Take(), once) << "Evaluer";

  QTest::mouseClick(frm->ui->btnOptimizePlanifSimu, Qt::LeftButton);
  EXPECT_EQ(Take(), once) << "Optimiser";

  test::OnNextModal([](QWidget* w) {
    auto* dialog = qobject_cast<TFrmInvertTour*>(w);
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->ui->btValid, Qt::LeftButton);
  });
  QTest::mouseClick(planif.uiPlanif->btInvert, Qt::LeftButton);
  EXPECT_EQ(Take(), once) << "Inverser";

  choose(0);
  ui.ScriptAnswers({true});
  QTest::mouseClick(commands.btStepDel, Qt::LeftButton);
  EXPECT_EQ(Take(), once) << "Supprimer";

  // The import, then the evaluation it offers.
  ui.ScriptAnswers({true});
  test::ExchangeOf(*frm).pitmImportData->trigger();
  EXPECT_EQ(Take(), once) << "Importer des données";
  EXPECT_FALSE(ui.boxes.empty());

  // The watched folder's pass over a step file: it shows the file's range, then reloads.
  std::filesystem::create_directory(dir.path() / "in");
  frm->Settings.FsStepInputDir = frm->Settings.FsStepOutputDir = dir.file("in") + "/";
  const int iToday = static_cast<int>(Trunc(Date()));
  TMainExchange& x = test::ExchangeOf(*frm);
  x.Watched.Steps = test::SucceedingImport(iToday, iToday);
  test::WriteFileBytes(dir.file("in/a.CSV"), "NOM;CODE_POSTAL\r\nA;75001\r\n");
  QTimer* tick = frm->tiImportData;
  tick->setInterval(1);
  tick->start();
  for (int i = 0; i < 200 && FileExists(dir.file("in/a.CSV")); ++i) QTest::qWait(10);
  tick->stop();
  ASSERT_TRUE(FileExists(dir.file("in/LOG_a.CSV")));
  EXPECT_EQ(Take(), once) << "the watched folder";
}

}  // namespace
}  // namespace tarnivo
