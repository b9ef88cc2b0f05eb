// Each command of the main window refreshes its views once, whichever roads its changes take
// (the working set's listeners, the reload that ends it, its own rewrites): one refill of the step
// and tour lists and one drawing of the map per command.
#include <filesystem>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/f_edit_step.h"
#include "dialogs/f_import_planif.h"
#include "dialogs/f_new_tour.h"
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
#include "main/map/c_carto_gm.h"
#include "main/map/f_main_map.h"
#include "main/missions/f_main_missions.h"
#include "main_window_access.h"
#include "main_window_fixture.h"
#include "step_generation_answer.h"
#include "platform/date_time.h"
#include "platform/files.h"
#include "platform/soap/transport.h"
#include "platform/sysutils.h"
#include "ui_f_edit_step.h"
#include "ui_f_invert_tour.h"
#include "ui_f_main.h"
#include "ui_f_main_planif_commands.h"
#include "ui_f_main_client.h"
#include "ui_f_main_poi.h"
#include "ui_f_main_res.h"
#include "ui_f_main_steps.h"
#include "ui_f_main_tours.h"
#include "ui_f_new_tour.h"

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
    dm.SetUpXTourService(xtour.Url());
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
    // ... and for a change of some steps, when what it shows of them changed.
    QObject::connect(
        v.Notifier.get(), &N::itemsChanged, [this](TWorkingSetPart part, const std::vector<int>&, unsigned fields) {
          if (part == TWorkingSetPart::wspResources || (part == TWorkingSetPart::wspSteps && (fields & cfDrawn)))
            ++counts_.iMap;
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

  // The watched folder's pass over a step file of other days than those shown: it shows the
  // file's range, then reloads.
  std::filesystem::create_directory(dir.path() / "in");
  frm->Settings.FsStepInputDir = frm->Settings.FsStepOutputDir = dir.file("in") + "/";
  const int iTomorrow = static_cast<int>(Trunc(Date())) + 1;
  TMainExchange& x = test::ExchangeOf(*frm);
  x.Watched.Steps = test::SucceedingImport(iTomorrow, iTomorrow);
  test::WriteFileBytes(dir.file("in/a.CSV"), "NOM;CODE_POSTAL\r\nA;75001\r\n");
  QTimer* tick = frm->tiImportData;
  tick->setInterval(1);
  tick->start();
  for (int i = 0; i < 200 && FileExists(dir.file("in/a.CSV")); ++i) QTest::qWait(10);
  tick->stop();
  ASSERT_TRUE(FileExists(dir.file("in/LOG_a.CSV")));
  EXPECT_EQ(Take(), once) << "the watched folder";
}

// A change of some steps where they stand shows their rows again, none of the lists refilled
// whole, and the map draws again only when what it shows of them changed.
TEST_F(CommandRefreshTest, AnEditOfSomeStepsShowsTheirRowsAgain) {
  auto frm = Ready();
  TMainViews& v = test::ViewsOf(*frm);
  TMainCommands& commands = test::CommandsOf(*frm);
  TListModel* model = v.Lists->lvTickets;
  QTreeView* steps = v.Lists->uiStep->lvTickets;
  int iResets = 0;
  std::vector<int> rows;
  QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++iResets; });
  QObject::connect(model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& a, const QModelIndex& b) {
    for (int r = a.row(); r <= b.row(); ++r) rows.push_back(r);
  });
  const auto edit = [&](QLineEdit* Ui::FrmEditStep::*field, const char* sText) {
    test::OnNextModal([field, sText](QWidget* w) {
      auto* editor = qobject_cast<TFrmEditStep*>(w);
      ASSERT_NE(editor, nullptr);
      (editor->ui.get()->*field)->setText(QString::fromUtf8(sText));
      QTest::mouseClick(editor->ui->btValid, Qt::LeftButton);
    });
    QTest::mouseClick(commands.btStepModify, Qt::LeftButton);
  };
  steps->setCurrentIndex(model->index(2, 1));
  const int iId = model->Row(2)->iId;
  ASSERT_FALSE(dm.WorkingSet.PDLSelected()->GetItemById(iId)->IsUnPlanned());
  Take();

  edit(&Ui::FrmEditStep::edContactName, "M. Martin");
  EXPECT_EQ(Take(), (TRefreshes{1, 1, 0})) << "a contact, which the map does not show";
  EXPECT_EQ(rows, std::vector<int>{2});
  EXPECT_EQ(model->RowOfId(iId), 2);

  rows.clear();
  edit(&Ui::FrmEditStep::edLabel, "Renommée");
  EXPECT_EQ(Take(), (TRefreshes{1, 1, 1})) << "a label, which the map shows";
  EXPECT_EQ(TStepTable::Text(*model->Row(model->RowOfId(iId)), TStepColumn::scLabel), "Renommée");

  rows.clear();
  steps->selectionModel()->select(QItemSelection(model->index(0, 0), model->index(1, 0)),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  test::CommandsOf(*frm).pitmTicketUnactivated->trigger();
  EXPECT_EQ(Take().iMap, 0) << "the active flag";
  EXPECT_EQ(rows, (std::vector<int>{0, 1}));
  EXPECT_EQ(model->data(model->index(0, 0), Qt::CheckStateRole), Qt::Unchecked);
  EXPECT_EQ(iResets, 0);
}

// Tours made or changed, and steps generated from clients: two reloads each (before and after
// the timing, the selector and the range), one refill.
TEST_F(CommandRefreshTest, ATourWrittenAndStepsGeneratedRefillOnce) {
  auto frm = Ready();
  TMainCommands& commands = test::CommandsOf(*frm);
  const TRefreshes once{1, 1, 1};
  const auto writeTour = [&](QPushButton* button, bool bNew) {
    test::OnNextModal([bNew](QWidget* w) {
      auto* dialog = qobject_cast<TFrmTourNew*>(w);
      ASSERT_NE(dialog, nullptr);
      if (bNew) {
        dialog->ui->edName->setText(QStringLiteral("NOUVELLE"));
        dialog->ui->lvSteps->selectionModel()->select(dialog->lvSteps->index(0, 0),
                                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::mouseClick(dialog->ui->btnSelectStep, Qt::LeftButton);
      }
      QTest::mouseClick(dialog->ui->btValid, Qt::LeftButton);
    });
    QTest::mouseClick(button, Qt::LeftButton);
  };
  Take();
  writeTour(commands.btTourNew, true);
  EXPECT_EQ(Take(), once) << "Nouvelle tournée";
  writeTour(commands.btTourEdit, false);  // the tour just made is the one chosen
  EXPECT_EQ(Take(), once) << "Modifier la tournée";

  test::AnswerStepGeneration({dm.WorkingSet.lCLIENT()->GetItem(0)->iId});
  QTest::mouseClick(commands.btnClientGenStep, Qt::LeftButton);
  EXPECT_EQ(Take(), once) << "Générer des étapes";
}

// Answers every dialog that opens while it lives, as a user who takes what each offers: its
// accepting button, then, still open on a later look, its closing.
class TAnswerEveryDialog {
public:
  TAnswerEveryDialog() {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
    timer_.start();
  }

private:
  // Each answer is posted, so that this tick has ended when the dialog it opens in turn shows:
  // a timer does not tick again inside its own tick.
  void Answer() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    const bool bAnswered =
        std::any_of(answered_.begin(), answered_.end(), [dialog](const QPointer<QDialog>& d) { return d == dialog; });
    if (bAnswered) {
      QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
      return;
    }
    answered_.emplace_back(dialog);
    for (const char* sName : {"btValid", "btnValid", "btSend", "btOK", "btOk", "btnOK"}) {
      auto* button = dialog->findChild<QAbstractButton*>(QString::fromLatin1(sName));
      if (button && button->isVisible() && button->isEnabled()) {
        QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
        return;
      }
    }
    QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
  }
  QTimer timer_;
  std::vector<QPointer<QDialog>> answered_;
};

// Every command of the pages' button tables and every timer of the window, run on chosen rows
// with each dialog taken and each question answered yes: none refills a list or draws the map
// more than once.
TEST_F(CommandRefreshTest, EveryCommandOfTheButtonTablesAndTimersRefreshesAtMostOnce) {
  auto frm = Ready();
  ui.bDefaultAnswer = true;
  TMainViews& v = test::ViewsOf(*frm);
  TMainCommands& c = test::CommandsOf(*frm);
  TMainMissions& m = test::MissionsOf(*frm);
  // The first row of each list chosen, the first tour's steps shown.
  const auto choose = [&] {
    const auto first = [](QTreeView* view, TListModel* model) {
      if (model->rowCount() == 0) return;
      view->selectionModel()->setCurrentIndex(model->index(0, 1),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    };
    first(v.Lists->uiStep->lvTickets, v.Lists->lvTickets);
    first(v.Lists->uiRes->lvRes, v.Lists->lvRes);
    first(v.Lists->uiClient->lvClients, v.Lists->lvClients);
    first(v.Lists->uiPOI->lvPOI, v.Lists->lvPOI);
    first(v.Tours->uiTour->lvTour, v.Tours->lvTour);
    if (v.Tours->lvTour->rowCount() > 0) ClickRow(v.Tours->uiTour->lvTour, 0);
    first(v.Tours->uiTour->lvTourStep, v.Tours->lvTourStep);
    first(v.Tours->uiTour->lvTourStepUnplanned, v.Tours->lvTourStepUnplanned);
    QApplication::processEvents();
  };
  const std::vector<std::pair<const char*, QAbstractButton*>> buttons = {
      {"Nouvelle étape", c.btStepNew},
      {"Editer l'étape", c.btStepModify},
      {"Modifier créneau", c.btModifyCreneau},
      {"Modifier durée", c.btModifyDuree},
      {"Déplacer l'étape", c.btStepMove},
      {"Fusionner l'étape", c.btStepMerge},
      {"Déplanifier l'étape", c.btStepUnplan},
      {"Supprimer l'étape", c.btStepDel},
      {"Nouvelle tournée", c.btTourNew},
      {"Modifier la tournée", c.btTourEdit},
      {"Editer l'étape de la tournée", c.btTourStepEdit},
      {"Fusionner l'étape de la tournée", c.btTourStepMerge},
      {"Déplanifier l'étape de la tournée", c.btTourStepUnPlan},
      {"Supprimer l'étape de la tournée", c.btTourStepDelete},
      {"Editer l'étape non planifiée", c.btTourStepNPEdit},
      {"Supprimer l'étape non planifiée", c.btTourStepNPDelete},
      {"Déplanifier la tournée", c.btTourUnPlan},
      {"Nouveau client", c.btnNewClient},
      {"Editer le client", c.btnModifyClient},
      {"Géocoder les clients", c.btnClientGeocode},
      {"Modifier créneaux des clients", c.btnClientModifyCreneau},
      {"Modifier durée des clients", c.btnClientModifyDuration},
      {"Générer des étapes", c.btnClientGenStep},
      {"Rattacher à un client", c.btnClientToAlias},
      {"Supprimer le client", c.btnClientDelete},
      {"Nouvelle ressource", c.AdvSmoothButton7},
      {"Editer la ressource", c.AdvSmoothButton8},
      {"Supprimer la ressource", c.AdvSmoothButton12},
      {"Supprimer le point", c.sbDeletePOI},
      {"Envoyer la tournée", m.sbTourSend},
      {"Annuler l'envoi de la tournée", m.sbTourCancelSending},
      {"Envoyer l'étape", m.btStepSend},
      {"Annuler l'envoi de l'étape", m.btStepCancelSend},
      {"Purger les missions", m.btClearOrders},
  };
  std::vector<std::string> refreshing;  // the commands that changed what the views show
  const auto atMostOnce = [&](const std::string& sName) {
    const TRefreshes r = Take();
    if (r.iStepList + r.iTourList + r.iMap > 0) refreshing.push_back(sName);
    EXPECT_LE(r.iStepList, 1) << sName;
    EXPECT_LE(r.iTourList, 1) << sName;
    EXPECT_LE(r.iMap, 1) << sName;
  };
  for (const auto& [sName, button] : buttons) {
    ASSERT_NE(button, nullptr) << sName;
    choose();
    Take();
    {
      const TAnswerEveryDialog answer;
      button->click();
      QApplication::processEvents();
    }
    atMostOnce(sName);
  }
  QTimer* timers[] = {frm->findChild<QTimer*>(QStringLiteral("tiCurrentDate")), frm->tiImportData,
                      frm->findChild<QTimer*>(QStringLiteral("tiWorking")), m.tiSynchroIE,
                      test::MapPageOf(*frm).tiPOICreation};
  for (QTimer* timer : timers) {
    ASSERT_NE(timer, nullptr);
    const std::string sName = timer->objectName().toStdString();
    choose();
    Take();
    {
      // One tick: stopped by the first slot after its own.
      const TAnswerEveryDialog answer;
      const QMetaObject::Connection stop = QObject::connect(timer, &QTimer::timeout, timer, &QTimer::stop);
      timer->setInterval(1);
      timer->start();
      EXPECT_TRUE(QTest::qWaitFor([&] { return !timer->isActive(); }, 5000)) << sName;
      QObject::disconnect(stop);
    }
    atMostOnce(sName);
  }
  // A walk whose commands all stopped at their first dialog would show nothing.
  EXPECT_GE(refreshing.size(), 15u) << ::testing::PrintToString(refreshing);
}

}  // namespace
}  // namespace tarnivo
