// The configuration window: what it shows from the settings file, TBCONFIG and the data module,
// what "Valider" writes where, the protected WEBFLEET password, the tools, and the window itself.
#include <gtest/gtest.h>

#include <filesystem>

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QTimeEdit>
#include <QTreeWidget>
#include <variant>

#include "Commun/u_wszyl_general_services.h"
#include "data/config_settings.h"
#include "data/workstation_settings.h"
#include "dialogs/config_planif.h"
#include "dialogs/f_config_planif.h"
#include "fakes/ui_fake.h"
#include "gui/c_convert.h"
#include "gui_support.h"
#include "platform/data_protection.h"
#include "platform/db.h"
#include "platform/ini_file.h"
#include "platform/sysutils.h"
#include "test_support.h"
#include "ui_f_config_planif.h"

namespace tarnivo {
namespace {

class ConfigPlanifTest : public test::DatabaseTest {
protected:
  ConfigPlanifTest() : sIni(dir.file("tarnivo.ini")) { ClearConfigValues(); }
  ~ConfigPlanifTest() override { ClearConfigValues(); }

  void WriteIni(const std::string& sText) { test::WriteFileBytes(sIni, sText); }
  std::string Ini(const char* sSection, const std::string& sKey) const {
    return TIniFile(sIni).ReadString(sSection, sKey);
  }
  std::string Table(const std::string& sKey) const {
    TDbQuery q(MainConnectionString, "SELECT CFGVALUE FROM TBCONFIG WHERE CFGKEY=:k");
    q.SetParam("k", sKey);
    q.Open();
    return q.Eof() ? "<none>" : q.FieldByName("CFGVALUE").AsString();
  }
  void Store(const std::string& sKey, const std::string& sValue) {
    EXPECT_EQ(SetZYLConfigValue(sKey, sValue), 0);
    FillConfigValues();
  }
  TConfigPlanifPresenter Opened() {
    TConfigPlanifPresenter p(dm, sIni, [this] { ++iReloads; });
    p.FormCreate();
    return p;
  }
  int iReloads = 0;  // the main window's reloads asked for

  test::TFakeUserInterface ui;
  TdmData dm;
  std::string sIni;
};

TEST_F(ConfigPlanifTest, TheSettingsFileIsShownWithItsDefaultsAndWrittenBack) {
  WriteIni(
      "[Embedded System]\r\nIdentifyMissionMode=1\r\n[Planification]\r\nAdjustSuspect=1\r\n"
      "[Display]\r\nFirstLastRoute=1\r\n[MissionMessage]\r\nMessageNb=1\r\nMessage1=old,1\r\n");
  for (auto [s, a] : {std::pair{"Livré", mmaNone}, {"Adresse erronée", mmaRegeocode}, {"Refusé", mmaNone}}) {
    auto m = std::make_unique<TMissionMessage>();
    m->sMessage = s;
    m->Action = a;
    dm.RefMissionMessage.push_back(std::move(m));
  }
  TConfigPlanifPresenter p = Opened();
  EXPECT_EQ(p.edRayon, "20000");  // no RayonDepots in the file
  EXPECT_TRUE(p.cbAdjust);
  EXPECT_FALSE(p.cbFinalAdjust);
  EXPECT_TRUE(p.cbDisplayDEPOT);
  EXPECT_EQ(p.rbIdentifyMission, timmCode);
  // Type 2 by default, without an account: no on-board system.
  EXPECT_EQ(p.rbIE, tesNone);
  ASSERT_EQ(p.lbCommandStatusMessages.size(), 3u);
  EXPECT_TRUE(p.lbCommandStatusMessages[1].bChecked);

  // A comma or a line end in a message would break its line of the file.
  p.lbCommandStatusMessages[2].sText = "Refusé, client\r\nabsent";
  ASSERT_TRUE(p.btValidClick());
  EXPECT_EQ(Ini(ini::kPlanification, ini::kRayonDepots), "");  // left as shown: not written
  EXPECT_EQ(dm.FiRayonDepots, 20000);
  EXPECT_EQ(Ini(ini::kMissionMessage, ini::kMessageNb), "3");
  EXPECT_EQ(Ini(ini::kMissionMessage, "Message1"), "Livré,0");
  EXPECT_EQ(Ini(ini::kMissionMessage, "Message2"), "Adresse erronée,1");
  EXPECT_EQ(Ini(ini::kMissionMessage, "Message3"), "Refusé clientabsent,0");
  ASSERT_EQ(dm.RefMissionMessage.size(), 3u);
  EXPECT_EQ(dm.RefMissionMessage[1]->Action, mmaRegeocode);
  EXPECT_TRUE(dm.FbAdjustSuspect);
  EXPECT_EQ(dm.timmIdentifyMissionMode, timmCode);
}

TEST_F(ConfigPlanifTest, TheWebfleetAccountIsKeptOnlyForWebfleetAndItsPasswordOnlyProtected) {
  WriteIni(
      "[Embedded System]\r\nType=2\r\n[TomTomConnect]\r\nAccount=acme\r\nUserLogin=disp\r\n"
      "Password=clear-secret\r\nPrefix=AC\r\n");
  TConfigPlanifPresenter p = Opened();
  EXPECT_EQ(p.rbIE, tesTomTom);
  EXPECT_EQ(p.edPrefix, "AC");
  EXPECT_EQ(p.edPassword, "clear-secret");  // a value written before protection reads as itself

  p.edPassword = "n3w-secret";
  ASSERT_TRUE(p.btValidClick());
  const std::string sStored = Ini(ini::kTomTomConnect, ini::kPassword);
  EXPECT_TRUE(IsProtectedText(sStored));
  EXPECT_EQ(test::ReadFileBytes(sIni).find("n3w-secret"), std::string::npos);
  EXPECT_EQ(dm.sTTWPwd, "n3w-secret");
  EXPECT_EQ(dm.tesEmbeddedSystem, tesTomTom);
  EXPECT_EQ(Opened().edPassword, "n3w-secret");

  // WEBFLEET chosen with an empty field: the box, nothing written, the window stays.
  p.edUser.clear();
  EXPECT_FALSE(p.btValidClick());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].sText.find("Vérifiez l'identifiant TomTom WEBFLEET"), std::string::npos);
  EXPECT_EQ(Ini(ini::kTomTomConnect, ini::kUserLogin), "disp");

  // No on-board system: the account goes, the prefix stays.
  p.rbIE = tesNone;
  ASSERT_TRUE(p.btValidClick());
  EXPECT_EQ(Ini(ini::kEmbeddedSystem, ini::kType), "0");
  EXPECT_EQ(Ini(ini::kTomTomConnect, ini::kAccount), "");
  EXPECT_EQ(Ini(ini::kTomTomConnect, ini::kUserLogin), "");
  EXPECT_EQ(Ini(ini::kTomTomConnect, ini::kPassword), "");
  EXPECT_EQ(Ini(ini::kTomTomConnect, ini::kPrefix), "AC");
  EXPECT_EQ(dm.sTTWAccount, "");
  EXPECT_EQ(dm.sTTWPrefix, "AC");

  p.edPrefix = "ZX";
  ASSERT_TRUE(p.btValidClick());
  EXPECT_EQ(Ini(ini::kTomTomConnect, ini::kPrefix), "ZX");
  EXPECT_EQ(dm.sTTWPrefix, "ZX");  // at once, without a restart
}

TEST_F(ConfigPlanifTest, EveryKeyStoredReachesTheCacheAndShowsWhenTheWindowOpensAgain) {
  TConfigPlanifPresenter p = Opened();
  p.cbGroupStep = true;
  p.edDefaultDuration = "15";
  p.edType[2] = "  Parking  ";
  p.cbReducTour = true;
  ASSERT_TRUE(p.btValidClick());
  EXPECT_EQ(Table("IMPORT_GROUP_STEP"), "1");
  EXPECT_EQ(GetZYLConfigValueFromMemory("IMPORT_GROUP_STEP"), "1");
  EXPECT_EQ(GetZYLConfigValueFromMemory("DEFAULT_STEP_DURATION_MINUTE"), "15");
  EXPECT_EQ(Table("ORVANE_ROUTE_FOR_TABU"), "<none>");  // left as shown: the default holds
  EXPECT_EQ(Table("LABEL_TYPE_POI3"), "Parking");
  EXPECT_EQ(GetZYLConfigValueFromMemory("LABEL_TYPE_POI3"), "Parking");
  EXPECT_EQ(Table("XTOUR_REDUC_TOUR"), "1");
  EXPECT_EQ(GetZYLConfigValueFromMemory("XTOUR_REDUC_TOUR"), "1");
  EXPECT_EQ(Opened().edType[2], "Parking");
  EXPECT_TRUE(dm.bGroupStep);
  EXPECT_EQ(dm.dDefaultDuration, 15);
  EXPECT_TRUE(dm.bReducTour);

  p.edDefaultDuration = "quinze";
  p.cbBoucle = false;
  ASSERT_TRUE(p.btValidClick());
  EXPECT_EQ(Table("DEFAULT_STEP_DURATION_MINUTE"), "quinze");
  EXPECT_EQ(dm.dDefaultDuration, 10);
  EXPECT_EQ(GetZYLConfigValueFromMemory("ORVANE_ROUTE_FOR_TABU"), "2");
}

// The start-up read and the window walk one table: what the window shows and writes back
// untouched is what the start-up read gives, key by key, missing or stored.
TEST_F(ConfigPlanifTest, TheStartupReadAndTheWindowAgreeOnEveryKey) {
  // A stored value other than the default, that the window's controls can show or keep.
  const auto otherThanDefault = [](const TConfigSetting& s) {
    return s.eKind == TSettingKind::Number ? s.iDefault + 3 : 1 - s.iDefault;
  };
  // The TBCONFIG rows that the module holds.
  std::vector<const TConfigSetting*> held;
  for (const TConfigSetting& s : ConfigSettings())
    if (!s.sSection && HasMember(s)) held.push_back(&s);
  for (bool bStored : {false, true}) {
    SCOPED_TRACE(bStored ? "stored" : "missing");
    TDbQuery(MainConnectionString, "DELETE FROM TBCONFIG").ExecSQL();
    if (bStored) {
      for (const TConfigSetting* s : held)
        EXPECT_EQ(SetZYLConfigValue(s->sKey, std::to_string(otherThanDefault(*s))), 0);
    }
    FillConfigValues();
    TdmData module;
    module.ReadStartupSettings();
    TConfigPlanifPresenter p(module, sIni, [] {});
    p.FormCreate();
    ASSERT_TRUE(p.btValidClick());
    FillConfigValues();
    for (const TConfigSetting* s : held) {
      SCOPED_TRACE(s->sKey);
      const int iExpected = bStored ? otherThanDefault(*s) : s->iDefault;
      EXPECT_EQ(HeldSetting(module, *s), iExpected);
      EXPECT_EQ(ReadStoredSetting(*s, sIni), iExpected);
      if (bStored) {
        EXPECT_EQ(Table(s->sKey), std::to_string(iExpected));
      }
    }
  }
}

// What a control shows, as text: a box or radio button "1" or "0", a combo's item, an edit's
// text, a time "hh:mm", a slider's value.
std::string ControlText(QWidget* w) {
  if (auto* t = qobject_cast<QTimeEdit*>(w)) return S(t->time().toString("hh:mm"));
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->isChecked() ? "1" : "0";
  if (auto* c = qobject_cast<QComboBox*>(w)) return S(c->currentText());
  if (auto* e = qobject_cast<QLineEdit*>(w)) return S(e->text());
  if (auto* s = qobject_cast<QSlider*>(w)) return std::to_string(s->value());
  ADD_FAILURE() << "no control " << S(w->objectName());
  return {};
}

// The user sets a control so: a radio button "0" by choosing the other one of its group.
void ChooseControl(QWidget* w, const std::string& sText) {
  if (auto* t = qobject_cast<QTimeEdit*>(w)) {
    t->setTime(QTime::fromString(Q(sText), "hh:mm"));
  } else if (auto* r = qobject_cast<QRadioButton*>(w); r && sText == "0") {
    for (QAbstractButton* other : r->group()->buttons())
      if (other != r) other->setChecked(true);
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    b->setChecked(sText == "1");
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    ASSERT_GE(c->findText(Q(sText)), 0) << sText;
    c->setCurrentIndex(c->findText(Q(sText)));
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->setText(Q(sText));
  } else if (auto* s = qobject_cast<QSlider*>(w)) {
    s->setValue(std::stoi(sText));
  }
}

// Every setting of the window, by its key where it is kept, its control and the module's member
// the start fills from it: what the window shows when the key is missing and when it holds a
// value, that "Valider" leaves an untouched one as it is, and what a choice writes, which the
// next start reads back. The stored files of every site rely on these keys and defaults.
TEST_F(ConfigPlanifTest, EverySettingKeepsItsKeyDefaultAndPlace) {
  using D = TdmData;
  using TMember = std::variant<std::monostate, bool D::*, int D::*, double D::*, TTypeEmbeddedSystem D::*,
                               TTypeIdentifyMissionMode D::*>;
  struct Case {
    const char* sSection;  // the settings file's section; nullptr: TBCONFIG
    const char* sKey;
    const char* sControl;
    TMember member;
    const char* sShownMissing;
    int iMissing;  // the member, the key missing
    const char* sStored;
    const char* sShownStored;
    int iStored;
    const char* sChosen;  // the control set so writes sWritten, which the start reads as iChosen
    const char* sWritten;
    int iChosen;
  };
  const char* const kPlan = ini::kPlanification;
  const Case cases[] = {
      {nullptr, "IMPORT_UPDATE_CLIENT_ALREADY_PRESENT", "cbUpdateClientAlreadyPresent", &D::bUpdateClientAlreadyPresent,
       "0", 0, "1", "1", 1, "1", "1", 1},
      {nullptr, "IMPORT_STEP_LINK_CLIENT", "cbLinkStepToClient", &D::bTryToLinkStepToClient, "0", 0, "1", "1", 1, "1",
       "1", 1},
      {nullptr, "IMPORT_GROUP_STEP", "cbGroupStep", &D::bGroupStep, "0", 0, "1", "1", 1, "1", "1", 1},
      {nullptr, "IMPORT_UPDATE_CLIENT_DURATION", "cbUpdateClientDuration", &D::bUpdateClientDuration, "0", 0, "1", "1",
       1, "1", "1", 1},
      {nullptr, "IMPORT_UPDATE_CLIENT_OPEN_HOURS", "cbUpdateClientOpenHours", &D::bUpdateClientOpenHours, "0", 0, "1",
       "1", 1, "1", "1", 1},
      {nullptr, "IMPORT_STEP_AUTO_CREATE_CLIENT", "cbAutoCreateClientFromStep", &D::bCreateClientImportingStep, "0", 0,
       "1", "1", 1, "1", "1", 1},
      {nullptr, "IMPORT_STEP_ADD_DURATION", "cbAddDurationStep", &D::bAddDurationGroupStep, "1", 1, "0", "0", 0, "0",
       "0", 0},
      {nullptr, "DEFAULT_STEP_DURATION_MINUTE", "edDefaultDuration", &D::dDefaultDuration, "", 10, "25", "25", 25, "15",
       "15", 15},
      {nullptr, "XTOUR_REDUC_TOUR", "cbReducTour", &D::bReducTour, "0", 0, "1", "1", 1, "1", "1", 1},
      {nullptr, "XTOUR_USE_HOURS_CONSTRAINTS", "cbHourConstraint", &D::bUseHourConstraint, "1", 1, "0", "0", 0, "0",
       "0", 0},
      {nullptr, "XTOUR_SWAP_STEP", "cbOptimStep", &D::bOptimStep, "1", 1, "0", "0", 0, "0", "0", 0},
      {nullptr, "XTOUR_BALANCE", "cbBalance", &D::bBalance, "0", 0, "1", "1", 1, "1", "1", 1},
      {nullptr, "XTOUR_TIME_MACHINE", "cbMaxTimeMachine", &D::iNbMinuteTimeMachineMax, "2", 2, "15", "15", 15, "30",
       "30", 30},
      {nullptr, "XTOUR_NB_MAX_TOUR", "cbMaxTour", &D::iNbMaxTour, "Pas de limite", 0, "2", "2", 2, "1", "1", 1},
      {nullptr, "XTOUR_NB_MAX_STEP_PER_TOUR", "cbMaxStep", &D::iNbMaxStepPerTour, "Pas de limite", 0, "3", "3", 3, "2",
       "2", 2},
      {nullptr, "XTOUR_DURATION_MAX", "dtpDuration", &D::iDureeMax, "00:00", 0, "90", "01:30", 90, "02:15", "135", 135},
      {nullptr, "XTOUR_DURATION_MAX_DRIVING", "dtpConduite", &D::iDureeMaxConduite, "00:00", 0, "240", "04:00", 240,
       "00:45", "45", 45},
      {nullptr, "XTOUR_DISTANCE_MAX", "edDist", &D::iDistanceMax, "0", 0, "120", "120", 120, "40", "40", 40},
      {nullptr, "XTOUR_DISTANCE_MAX_NEAR", "edDistConsecutif", &D::iDistanceMaxConsecutif, "0", 0, "15", "15", 15, "8",
       "8", 8},
      {nullptr, "XTOUR_DISTANCE_MAX_FIRST_LAST", "edDistFirstLast", &D::iDistanceMaxFirstLast, "0", 0, "30", "30", 30,
       "70", "70", 70},
      {nullptr, "XTOUR_BALANCE_TYPE", "rbBalanceQuantity", &D::iBalanceType, "0", 0, "1", "1", 1, "1", "1", 1},
      {nullptr, "XTOUR_BALANCE_IMPORTANCE", "tbBalanceImportance", &D::iBalanceImportance, "0", 0, "80", "80", 80, "30",
       "30", 30},
      {nullptr, "XTOUR_PRIORITY_NB_VEHICLE", "cbPriorityNbVehi", &D::iPriorityNbVehicle, "-", 0, "3", "3", 3, "2", "2",
       2},
      {nullptr, "XTOUR_PRIORITY_NB_TOUR", "cbPriorityNbTour", &D::iPriorityNbTour, "-", 0, "1", "1", 1, "6", "6", 6},
      {nullptr, "XTOUR_PRIORITY_DURATION_TOUR", "cbPriorityDureeTour", &D::iPriorityDurationTour, "-", 0, "4", "4", 4,
       "5", "5", 5},
      {nullptr, "XTOUR_PRIORITY_DURATION_DRIVING", "cbPriorityConduite", &D::iPriorityDurationDriving, "-", 0, "5", "5",
       5, "1", "1", 1},
      {nullptr, "XTOUR_PRIORITY_DISTANCE", "cbPriorityDistance", &D::iPriorityDistance, "-", 0, "6", "6", 6, "3", "3",
       3},
      {nullptr, "XTOUR_PRIORITY_UNPLANNED", "cbPriorityUnplanned", &D::iPriorityUnplanned, "-", 0, "2", "2", 2, "4",
       "4", 4},
      // The local ordering's keys, read where the ordering runs.
      {nullptr, "TRNVO_RETARD_ADMISSIBLE", "cbRetard", {}, "10", 0, "30", "30", 0, "45", "45", 0},
      {nullptr, "TRNVO_PENALITE_RETARD", "cbPenalite", {}, "60", 0, "240", "240", 0, "15", "15", 0},
      {nullptr, "TRNVO_COEF_LEGER_RETARD", "cbCoefRetard", {}, "2.0", 0, "25", "2.5", 0, "1.3", "13", 0},
      {nullptr, "TRNVO_TABOU_TRI", "cbTriTabou", {}, "au plus tard", 0, "0", "au plus tôt", 0, "au plus tôt", "0", 0},
      {nullptr, "ORVANE_ROUTE_FOR_TABU", "cbBoucle", {}, "1", 0, "2", "0", 0, "0", "2", 0},
      {nullptr, "ORVANE_USE_MATRIX_FOR_TABU", "cbBoucle", {}, "1", 0, "1", "1", 0, "0", "1", 0},
      {nullptr, "LABEL_TYPE_POI1", "edType1", {}, "", 0, "Dépôt", "Dépôt", 0, "  Quai  ", "Quai", 0},
      {nullptr, "LABEL_TYPE_POI10", "edType10", {}, "", 0, "Parking", "Parking", 0, "Aire", "Aire", 0},
      // The workstation's own.
      {kPlan, ini::kRayonDepots, "edRayon", &D::FiRayonDepots, "20000", 20000, "5000", "5000", 5000, "800", "800", 800},
      {kPlan, ini::kAdjustSuspect, "cbAdjust", &D::FbAdjustSuspect, "0", 0, "1", "1", 1, "1", "1", 1},
      {kPlan, ini::kAdjustSuspectFinal, "cbFinalAdjust", &D::FbAdjustSuspectFinal, "0", 0, "1", "1", 1, "1", "1", 1},
      {ini::kDisplay, ini::kFirstLastRoute, "cbDisplayDEPOT", {}, "0", 0, "1", "1", 0, "1", "1", 0},
      // Missing, the system is WEBFLEET, which without its identifier is none.
      {ini::kEmbeddedSystem, ini::kType, "rbIEOrvaneFleet", &D::tesEmbeddedSystem, "0", tesNone, "1", "1",
       tesOrvaneFleet, "1", "1", tesOrvaneFleet},
      {ini::kEmbeddedSystem, ini::kIdentifyMissionMode, "rbIdentifyMissionByCode", &D::timmIdentifyMissionMode, "0",
       timmID, "1", "1", timmCode, "1", "1", timmCode},
  };
  const auto stored = [&](const Case& c) {
    if (c.sSection) {
      const TIniFile file(sIni);
      return file.ValueExists(c.sSection, c.sKey) ? file.ReadString(c.sSection, c.sKey) : std::string("<none>");
    }
    return Table(c.sKey);
  };
  const auto held = [](const TdmData& module, const TMember& member) {
    return std::visit(
        [&](auto m) {
          if constexpr (std::is_same_v<decltype(m), std::monostate>)
            return 0;
          else
            return static_cast<int>(module.*m);
        },
        member);
  };
  // The module as the start makes it, with two resources and three steps for the limits' items.
  const auto started = [] {
    auto module = std::make_unique<TdmData>();
    TMainSettings main;
    ReadSettingsIni(*module, main);
    module->ReadStartupSettings();
    auto resources = std::make_unique<TResourceList>();
    for (int i = 0; i < 2; ++i) resources->Add(std::make_unique<TResourceDetail>());
    module->WorkingSet.SetResourcesSelected(std::move(resources));
    auto steps = std::make_unique<TPlanifDetailList>();
    for (int i = 0; i < 3; ++i) steps->Add(std::make_unique<TPlanifDetail>());
    module->WorkingSet.SetPDLSelected(std::move(steps));
    return module;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sSection ? c.sSection : "TBCONFIG") + " " + c.sKey);
    for (const char* sPhase : {"missing", "stored", "chosen"}) {
      SCOPED_TRACE(sPhase);
      const std::string phase = sPhase;
      WriteIni("");
      TDbQuery(MainConnectionString, "DELETE FROM TBCONFIG").ExecSQL();
      if (phase == "stored") {
        if (c.sSection)
          WriteIni(std::string("[") + c.sSection + "]\r\n" + c.sKey + "=" + c.sStored + "\r\n");
        else
          EXPECT_EQ(SetZYLConfigValue(c.sKey, c.sStored), 0);
      }
      FillConfigValues();
      const std::unique_ptr<TdmData> module = started();
      EXPECT_EQ(held(*module, c.member), phase == "stored" ? c.iStored : c.iMissing);
      {
        TFrmConfigPlanif form(*module, sIni);
        QWidget* control = form.findChild<QWidget*>(c.sControl);
        ASSERT_NE(control, nullptr) << c.sControl;
        EXPECT_EQ(ControlText(control), phase == "stored" ? c.sShownStored : c.sShownMissing);
        if (phase == "chosen") ChooseControl(control, c.sChosen);
        form.ui->btValid->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
      }
      EXPECT_EQ(stored(c), phase == "stored" ? c.sStored : phase == "chosen" ? c.sWritten : "<none>");
      if (phase == "chosen") {
        EXPECT_EQ(held(*module, c.member), c.iChosen);  // at once, without a restart
      }
      FillConfigValues();
      EXPECT_EQ(held(*started(), c.member), phase == "stored" ? c.iStored : phase == "chosen" ? c.iChosen : c.iMissing);
      if (phase == "chosen") {
        // Opened again, the window shows the choice (a label without its blanks).
        const std::unique_ptr<TdmData> restarted = started();
        TFrmConfigPlanif again(*restarted, sIni);
        EXPECT_EQ(ControlText(again.findChild<QWidget*>(c.sControl)), Trim(c.sChosen));
      }
    }
  }
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(ConfigPlanifTest, SettingsThatCannotBeWrittenAreSaid) {
  TConfigPlanifPresenter p = Opened();
  ASSERT_TRUE(p.btValidClick());
  EXPECT_TRUE(ui.boxes.empty());
  for (const char* sql :
       {"CREATE TRIGGER ro_ins BEFORE INSERT ON TBCONFIG BEGIN SELECT RAISE(ABORT, 'lecture seule'); END",
        "CREATE TRIGGER ro_upd BEFORE UPDATE ON TBCONFIG BEGIN SELECT RAISE(ABORT, 'lecture seule'); END"})
    TDbQuery(MainConnectionString, sql).ExecSQL();
  p.cbGroupStep = true;
  ASSERT_TRUE(p.btValidClick());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].kind, TMessageBoxKind::mbkError);
  EXPECT_NE(ui.boxes[0].sText.find("n'ont pas tous pu être enregistrés"), std::string::npos);
}

TEST_F(ConfigPlanifTest, TheOrderingCombosShowWhatIsStored) {
  struct Case {
    const char *sKey, *sStored;
    int TConfigPlanifPresenter::*combo;
    int iShown;
  } cases[] = {
      {"TRNVO_PENALITE_RETARD", nullptr, &TConfigPlanifPresenter::cbPenalite, 8},  // "60", the optimiser's default
      {"TRNVO_PENALITE_RETARD", "240", &TConfigPlanifPresenter::cbPenalite, 13},
      {"TRNVO_PENALITE_RETARD", "7", &TConfigPlanifPresenter::cbPenalite, -1},
      {"TRNVO_RETARD_ADMISSIBLE", nullptr, &TConfigPlanifPresenter::cbRetard, 2},       // "10"
      {"TRNVO_COEF_LEGER_RETARD", nullptr, &TConfigPlanifPresenter::cbCoefRetard, 10},  // "2.0"
      {"TRNVO_COEF_LEGER_RETARD", "25", &TConfigPlanifPresenter::cbCoefRetard, 11},
      {"TRNVO_TABOU_TRI", nullptr, &TConfigPlanifPresenter::cbTriTabou, 1},
      {"TRNVO_TABOU_TRI", "0", &TConfigPlanifPresenter::cbTriTabou, 0},
      {"TRNVO_TABOU_TRI", "1", &TConfigPlanifPresenter::cbTriTabou, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sKey) + "=" + (c.sStored ? c.sStored : "<none>"));
    TDbQuery(MainConnectionString, "DELETE FROM TBCONFIG").ExecSQL();
    if (c.sStored) {
      EXPECT_EQ(SetZYLConfigValue(c.sKey, c.sStored), 0);
    }
    FillConfigValues();
    TConfigPlanifPresenter p = Opened();
    EXPECT_EQ(p.*c.combo, c.iShown);
    // What is shown is what is stored again: reopening never changes it.
    if (c.iShown >= 0) {
      ASSERT_TRUE(p.btValidClick());
      EXPECT_EQ(Opened().*c.combo, c.iShown);
    }
  }
  TConfigPlanifPresenter p = Opened();
  p.cbCoefRetard = 11;
  p.cbBoucle = false;
  ASSERT_TRUE(p.btValidClick());
  EXPECT_EQ(Table("TRNVO_COEF_LEGER_RETARD"), "25");
  EXPECT_EQ(Table("ORVANE_ROUTE_FOR_TABU"), "2");
  EXPECT_EQ(Table("ORVANE_USE_MATRIX_FOR_TABU"), "1");
  EXPECT_FALSE(Opened().cbBoucle);
}

TEST_F(ConfigPlanifTest, SettingsTheUserLeavesAsShownKeepWhatIsStored) {
  // Values no control can show: items no combo offers, "2" for a box, a pair of keys one box
  // cannot tell apart (a route without the matrix), "not set" for the default duration.
  const std::pair<const char*, const char*> stored[] = {
      {"TRNVO_PENALITE_RETARD", "7"},    {"TRNVO_RETARD_ADMISSIBLE", "25"},      {"TRNVO_COEF_LEGER_RETARD", "23"},
      {"TRNVO_TABOU_TRI", "5"},          {"ORVANE_ROUTE_FOR_TABU", "1"},         {"ORVANE_USE_MATRIX_FOR_TABU", "0"},
      {"IMPORT_STEP_ADD_DURATION", "2"}, {"DEFAULT_STEP_DURATION_MINUTE", "-1"},
  };
  for (auto [sKey, sValue] : stored) EXPECT_EQ(SetZYLConfigValue(sKey, sValue), 0);
  FillConfigValues();
  dm.bAddDurationGroupStep = true;  // as the module reads "2"
  dm.dDefaultDuration = 10;
  TConfigPlanifPresenter p = Opened();
  EXPECT_EQ(p.cbPenalite, -1);
  EXPECT_EQ(p.edDefaultDuration, "");  // not "-1"
  EXPECT_TRUE(p.cbAddDurationStep);

  p.cbGroupStep = true;  // a change on the same page
  ASSERT_TRUE(p.btValidClick());
  for (auto [sKey, sValue] : stored) EXPECT_EQ(Table(sKey), sValue) << sKey;
  EXPECT_EQ(Table("IMPORT_GROUP_STEP"), "1");
  EXPECT_TRUE(dm.bAddDurationGroupStep);
  EXPECT_EQ(dm.dDefaultDuration, 10);
  EXPECT_TRUE(ui.boxes.empty());

  // A missing duration stays missing; what the user chooses is written.
  TDbQuery(MainConnectionString, "DELETE FROM TBCONFIG WHERE CFGKEY='DEFAULT_STEP_DURATION_MINUTE'").ExecSQL();
  FillConfigValues();
  TConfigPlanifPresenter q = Opened();
  EXPECT_EQ(q.edDefaultDuration, "");
  q.cbPenalite = 3;
  q.cbBoucle = !q.cbBoucle;
  ASSERT_TRUE(q.btValidClick());
  EXPECT_EQ(Table("DEFAULT_STEP_DURATION_MINUTE"), "<none>");
  EXPECT_EQ(Table("TRNVO_PENALITE_RETARD"), "15");
  EXPECT_EQ(Table("ORVANE_ROUTE_FOR_TABU"), "0");
  EXPECT_EQ(Table("ORVANE_USE_MATRIX_FOR_TABU"), "0");
}

TEST_F(ConfigPlanifTest, APasswordTheKeyCannotReadIsSaidOnceAndKeptAsStored) {
  const std::string sProtected = ProtectText("s3cret");
  WriteIni(
      "[Embedded System]\r\nType=2\r\n[TomTomConnect]\r\nAccount=acme\r\nUserLogin=disp\r\nPrefix=AC\r\n"
      "Password=" +
      sProtected + "\r\n");
  ASSERT_TRUE(std::filesystem::remove(DataProtectionKeyFile()));  // the key is lost
  TConfigPlanifPresenter p = Opened();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].kind, TMessageBoxKind::mbkError);
  EXPECT_NE(ui.boxes[0].sText.find(DataProtectionKeyFile()), std::string::npos);
  EXPECT_EQ(p.rbIE, tesTomTom);
  EXPECT_EQ(p.edAccount, "acme");
  EXPECT_EQ(p.edPassword, "");

  // Another setting, and the account itself: the stored password stays as it is.
  p.cbGroupStep = true;
  ASSERT_TRUE(p.btValidClick());
  p.edAccount = "acme2";
  ASSERT_TRUE(p.btValidClick());
  EXPECT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(Ini(ini::kEmbeddedSystem, ini::kType), "2");
  EXPECT_EQ(Ini(ini::kTomTomConnect, ini::kAccount), "acme2");
  EXPECT_EQ(Ini(ini::kTomTomConnect, ini::kUserLogin), "disp");
  EXPECT_EQ(Ini(ini::kTomTomConnect, ini::kPassword), sProtected);
  EXPECT_EQ(dm.tesEmbeddedSystem, tesNone);  // no password to connect with

  // A password typed again replaces it.
  p.edPassword = "n3w";
  ASSERT_TRUE(p.btValidClick());
  EXPECT_EQ(UnprotectText(Ini(ini::kTomTomConnect, ini::kPassword)), "n3w");
  EXPECT_EQ(dm.tesEmbeddedSystem, tesTomTom);
}

TEST_F(ConfigPlanifTest, AnIncompleteIdentifierShownAsNoSystemIsKeptUntilTheUserChooses) {
  WriteIni("[Embedded System]\r\nType=2\r\n[TomTomConnect]\r\nAccount=acme\r\nUserLogin=disp\r\n");
  TConfigPlanifPresenter p = Opened();
  EXPECT_EQ(p.rbIE, tesNone);
  ASSERT_TRUE(p.btValidClick());
  EXPECT_EQ(Ini(ini::kEmbeddedSystem, ini::kType), "2");
  EXPECT_EQ(Ini(ini::kTomTomConnect, ini::kAccount), "acme");
  EXPECT_EQ(dm.tesEmbeddedSystem, tesNone);
  p.rbIE = tesOrvaneFleet;
  ASSERT_TRUE(p.btValidClick());
  EXPECT_EQ(Ini(ini::kEmbeddedSystem, ini::kType), "1");
  EXPECT_EQ(Ini(ini::kTomTomConnect, ini::kAccount), "");
}

TEST_F(ConfigPlanifTest, TheXTourPageFollowsTheDataModuleAndTheWorkingSet) {
  auto resources = std::make_unique<TResourceList>();
  for (int i = 1; i <= 2; ++i) resources->Add(std::make_unique<TResourceDetail>());
  dm.WorkingSet.SetResourcesSelected(std::move(resources));
  dm.iNbMaxTour = 5;  // above the two resources
  dm.iNbMaxStepPerTour = 0;
  dm.iNbMinuteTimeMachineMax = 7;  // no such item
  dm.iBalanceType = 0;
  dm.iDistanceMax = 120;
  dm.iPriorityDistance = 3;
  TConfigPlanifPresenter p = Opened();
  EXPECT_EQ(p.cbPriorityDistance, 3);
  EXPECT_EQ(p.cbMaxTourItems, (std::vector<std::string>{"Pas de limite", "1", "2"}));
  EXPECT_EQ(p.cbMaxTour, -1);
  EXPECT_EQ(p.cbMaxStepItems, (std::vector<std::string>{"Pas de limite"}));
  EXPECT_EQ(p.cbMaxStep, 0);
  EXPECT_EQ(p.cbMaxTimeMachine, -1);
  EXPECT_EQ(p.edDist, "120");

  // A time and a limit no item shows keep the module's values, the table as it was; an empty
  // distance stores "0" and the module keeps what it had.
  p.edDist.clear();
  p.rbBalanceQuantity = true;
  p.dtpDuration = 90 / 1440.0;
  p.cbPriorityUnplanned = 2;
  ASSERT_TRUE(p.btValidClick());
  EXPECT_EQ(Table("XTOUR_PRIORITY_UNPLANNED"), "2");
  EXPECT_EQ(dm.iPriorityUnplanned, 2);
  EXPECT_EQ(dm.iPriorityDistance, 3);
  EXPECT_EQ(Table("XTOUR_TIME_MACHINE"), "<none>");
  EXPECT_EQ(Table("XTOUR_NB_MAX_TOUR"), "<none>");
  EXPECT_EQ(dm.iNbMaxTour, 5);
  EXPECT_EQ(Table("XTOUR_DISTANCE_MAX"), "0");
  EXPECT_EQ(dm.iNbMinuteTimeMachineMax, 7);
  EXPECT_EQ(dm.iDistanceMax, 120);
  EXPECT_EQ(Table("XTOUR_DURATION_MAX"), "90");
  EXPECT_EQ(dm.iDureeMax, 90);
  EXPECT_EQ(Table("XTOUR_BALANCE_TYPE"), "1");
  EXPECT_EQ(dm.iBalanceType, 1);
  EXPECT_TRUE(Opened().rbBalanceQuantity);

  // Balancing and fewer tours exclude each other.
  p.cbBalance = true;
  p.cbBalanceClick();
  EXPECT_FALSE(p.cbReducTour);
  p.cbReducTour = true;
  p.cbHourConstraintClick();
  EXPECT_FALSE(p.cbBalance);
  EXPECT_FALSE(p.BalanceTypeEnabled());
}

TEST_F(ConfigPlanifTest, TheMessageButtonsAndTheToolsAskFirst) {
  TConfigPlanifPresenter p = Opened();
  p.btnAddMessageClick([](auto&&...) { return std::optional<std::string>("  Sur place  "); });
  p.btnAddMessageClick([](auto&&...) { return std::optional<std::string>("   "); });
  p.btnAddMessageClick([](auto&&...) { return std::optional<std::string>(); });
  ASSERT_EQ(p.lbCommandStatusMessages.size(), 1u);
  EXPECT_EQ(p.lbCommandStatusMessages[0].sText, "Sur place");
  p.btnDeleteMessageClick(-1);
  ui.ScriptAnswers({false, true});
  p.btnDeleteMessageClick(0);
  EXPECT_EQ(p.lbCommandStatusMessages.size(), 1u);
  p.btnDeleteMessageClick(0);
  EXPECT_TRUE(p.lbCommandStatusMessages.empty());
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_NE(ui.boxes[0].sText.find("Voulez-vous supprimer le message \"Sur place\" ?"), std::string::npos);

  ui.boxes.clear();
  ui.ScriptAnswers({false, true});
  p.btnClearAllPlanifClick();  // declined: the main window reloads all the same
  EXPECT_EQ(iReloads, 1);
  EXPECT_FALSE(dm.bAllDataCleared);
  p.btnClearAllPlanifClick();
  EXPECT_EQ(iReloads, 2);
  EXPECT_TRUE(dm.bAllDataCleared);
  ASSERT_EQ(ui.boxes.size(), 3u);
  EXPECT_NE(ui.boxes[1].sText.find("(Attention, cette opération est irréversible)"), std::string::npos);
  EXPECT_EQ(ui.boxes[2].sText, "Le traitement a été réalisé avec succès.");
}

// "Valider" with nothing changed writes nothing, neither the settings file nor TBCONFIG, whether
// the keys are there or not; one change writes that one.
TEST_F(ConfigPlanifTest, NothingChangedWritesNothing) {
  WriteIni(
      "; poste 3\r\n[Embedded System]\r\nType=2\r\n[TomTomConnect]\r\nAccount=acme\r\nUserLogin=disp\r\n"
      "Password=" +
      ProtectText("s3cret") + "\r\n[Planification]\r\nRayonDepots=abc\r\n");
  auto m = std::make_unique<TMissionMessage>();
  m->sMessage = "Livré";
  dm.RefMissionMessage.push_back(std::move(m));
  auto rows = [] {
    TDbQuery q(MainConnectionString, "SELECT CFGKEY || '=' || CFGVALUE AS R FROM TBCONFIG ORDER BY rowid");
    q.Open();
    std::vector<std::string> r;
    for (; !q.Eof(); q.Next()) r.push_back(q.FieldByName("R").AsString());
    return r;
  };
  for (bool bStored : {false, true}) {
    SCOPED_TRACE(bStored ? "keys stored" : "keys missing");
    if (bStored) Store("XTOUR_DISTANCE_MAX", "12");
    const std::string sFile = test::ReadFileBytes(sIni);
    const std::vector<std::string> table = rows();
    {
      TConfigPlanifPresenter p = Opened();
      ASSERT_TRUE(p.btValidClick());
    }
    {
      TFrmConfigPlanif form(dm, sIni);
      form.ui->btValid->click();
      EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    EXPECT_EQ(test::ReadFileBytes(sIni), sFile);
    EXPECT_EQ(rows(), table);
  }
  TConfigPlanifPresenter p = Opened();
  p.cbAdjust = true;
  p.edDist = "40";
  ASSERT_TRUE(p.btValidClick());
  EXPECT_EQ(Ini(ini::kPlanification, ini::kAdjustSuspect), "1");
  EXPECT_EQ(Ini(ini::kPlanification, ini::kRayonDepots), "abc");
  EXPECT_EQ(Ini(ini::kEmbeddedSystem, ini::kIdentifyMissionMode), "");
  EXPECT_EQ(Ini(ini::kMissionMessage, ini::kMessageNb), "");
  EXPECT_EQ(Table("XTOUR_DISTANCE_MAX"), "40");
  EXPECT_EQ(Table("XTOUR_DISTANCE_MAX_NEAR"), "<none>");
  EXPECT_EQ(dm.iDistanceMax, 40);
}

// A key file that is there but cannot be read, and a password typed again: nothing is written,
// the box names the file and what to do, and the window stays open.
TEST_F(ConfigPlanifTest, APasswordThatCannotBeProtectedWritesNothing) {
  WriteIni(
      "[Embedded System]\r\nType=2\r\n[TomTomConnect]\r\nAccount=acme\r\nUserLogin=disp\r\n"
      "Password=" +
      ProtectText("s3cret") + "\r\n");
  test::WriteFileBytes(DataProtectionKeyFile(), "damaged");
  TConfigPlanifPresenter p = Opened();
  // Said when the window opens: typing the password again would not mend it.
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].sText.find(DataProtectionKeyFile()), std::string::npos);
  EXPECT_NE(ui.boxes[0].sText.find("supprimez-le"), std::string::npos);
  const std::string sFile = test::ReadFileBytes(sIni);
  p.rbIdentifyMission = timmCode;  // a setting before the password
  p.edAccount = "acme2";
  p.edPassword = "n3w";
  p.cbGroupStep = true;  // and one after it
  EXPECT_FALSE(p.btValidClick());
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[1].kind, TMessageBoxKind::mbkError);
  EXPECT_NE(ui.boxes[1].sText.find("aucun paramètre n'a été enregistré"), std::string::npos);
  EXPECT_NE(ui.boxes[1].sText.find(DataProtectionKeyFile()), std::string::npos);
  EXPECT_EQ(ui.boxes[1].sText.find("n3w"), std::string::npos);
  EXPECT_EQ(test::ReadFileBytes(sIni), sFile);
  EXPECT_EQ(Table("IMPORT_GROUP_STEP"), "<none>");
  EXPECT_EQ(test::ReadFileBytes(DataProtectionKeyFile()), "damaged");

  // The key file mended by removing it, as the box says: the password typed is kept.
  std::filesystem::remove(DataProtectionKeyFile());
  ASSERT_TRUE(p.btValidClick());
  EXPECT_EQ(UnprotectText(Ini(ini::kTomTomConnect, ini::kPassword)), "n3w");
  EXPECT_EQ(Ini(ini::kTomTomConnect, ini::kAccount), "acme2");
  EXPECT_EQ(Table("IMPORT_GROUP_STEP"), "1");
}

TEST_F(ConfigPlanifTest, TheWindowShowsItsPagesAndValidatesWhatItShows) {
  WriteIni(
      "[Embedded System]\r\nType=2\r\n[TomTomConnect]\r\nAccount=acme\r\nUserLogin=disp\r\nPrefix=AC\r\n"
      "Password=" +
      ProtectText("s3cret") + "\r\n");
  auto m = std::make_unique<TMissionMessage>();
  m->sMessage = "Adresse erronée";
  m->Action = mmaRegeocode;
  dm.RefMissionMessage.push_back(std::move(m));
  TFrmConfigPlanif form(dm, sIni);
  EXPECT_EQ(form.windowTitle(), "Configuration");
  EXPECT_EQ(form.ui->pcConfig->currentWidget(), form.ui->stpDisplay);
  EXPECT_EQ(form.ui->edPassword->echoMode(), QLineEdit::Password);
  EXPECT_EQ(form.ui->edPassword->text(), "s3cret");
  EXPECT_TRUE(form.ui->rbIETomTom->isChecked());
  EXPECT_EQ(form.ui->lbCommandStatusMessages->item(0)->checkState(), Qt::Checked);
  form.show();
  // The row the list makes current with the focus is no choice: nothing is asked nor removed.
  form.ui->lbCommandStatusMessages->setCurrentRow(0, QItemSelectionModel::NoUpdate);
  form.ui->btnDeleteMessage->click();
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(form.ui->lbCommandStatusMessages->count(), 1);
  // The pages scroll, so it fits a 1366 x 768 screen with its buttons in sight.
  EXPECT_LT(form.minimumSizeHint().height(), 700);
  const char* const names[] = {"display", "import", "poi", "xtour", "infoemb", "tools"};
  for (int i = 0; i < 6; ++i) {
    form.ui->tvMenu->setCurrentItem(form.ui->tvMenu->topLevelItem(i));
    test::SaveGrab(&form, std::string("config_") + names[i]);
  }
  EXPECT_EQ(form.ui->pcConfig->currentWidget(), form.ui->stpTools);

  form.ui->cbBalance->click();
  EXPECT_TRUE(form.ui->rbBalanceQuantity->isEnabled());
  form.ui->rbBalanceQuantity->setChecked(true);
  form.ui->rbIENone->setChecked(true);
  form.ui->btValid->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(Table("XTOUR_BALANCE_TYPE"), "1");
  EXPECT_EQ(Ini(ini::kTomTomConnect, ini::kPassword), "");
  // The list of messages was left as shown.
  EXPECT_FALSE(TIniFile(sIni).SectionExists(ini::kMissionMessage));
}

TEST_F(ConfigPlanifTest, TheWindowWritesOnlyWhatTheUserChanged) {
  const std::string sProtected = ProtectText("s3cret");
  WriteIni(
      "[Embedded System]\r\nType=2\r\n[TomTomConnect]\r\nAccount=acme\r\nUserLogin=disp\r\n"
      "Password=" +
      sProtected + "\r\n");
  std::filesystem::remove(DataProtectionKeyFile());
  const std::string sLongLabel(40, 'L');  // longer than the label's edit takes
  Store("TRNVO_PENALITE_RETARD", "7");
  Store("LABEL_TYPE_POI1", sLongLabel);
  TFrmConfigPlanif form(dm, sIni);
  EXPECT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(form.ui->cbPenalite->currentIndex(), -1);
  EXPECT_EQ(form.ui->edDefaultDuration->text(), "");
  EXPECT_TRUE(form.ui->rbIETomTom->isChecked());
  form.ui->cbGroupStep->click();
  form.ui->btValid->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(Table("IMPORT_GROUP_STEP"), "1");
  EXPECT_EQ(Table("TRNVO_PENALITE_RETARD"), "7");
  EXPECT_EQ(Table("DEFAULT_STEP_DURATION_MINUTE"), "<none>");
  EXPECT_EQ(Table("LABEL_TYPE_POI1"), sLongLabel);
  EXPECT_EQ(Ini(ini::kTomTomConnect, ini::kAccount), "acme");
  EXPECT_EQ(Ini(ini::kTomTomConnect, ini::kPassword), sProtected);
}

}  // namespace
}  // namespace tarnivo
