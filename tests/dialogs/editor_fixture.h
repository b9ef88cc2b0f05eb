#pragma once
// A database with a data module whose working set the editors read, a recording user interface,
// and fakes of the geocoding services and of the address dialogs.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "data/d_data.h"
#include "dialogs/address_actions.h"
#include "dialogs/editor_fields.h"
#include "fakes/ui_fake.h"
#include "planning/u_planif_basis_action.h"
#include "planning/planif_database.h"
#include "planning/u_planif_basis_resource.h"
#include "platform/date_time.h"
#include "test_support.h"

namespace tarnivo::test {

struct TGeocodeCall {
  std::string sCountry, sPostCode, sHouseNumber, sStreet, sCity;
};

class TFakeEditorServices : public TEditorServices {
public:
  std::optional<std::vector<TAddressCandidate>> GeocodeCandidates(const std::string& sCountry,
                                                                  const std::string& sPostCode,
                                                                  const std::string& sCity, const std::string& sStreet,
                                                                  const std::string& sHouseNumber) override {
    geocodeCalls.push_back({sCountry, sPostCode, sHouseNumber, sStreet, sCity});
    return answer;
  }
  bool ReverseGeocode(double dLati, double dLongi, std::string& sCountry, std::string& sPostCode, std::string& sCity,
                      std::string& sStreet, int& iQuality) override {
    reverseCalls.emplace_back(dLati, dLongi);
    if (!reverse) return false;
    sCountry = reverse->sCountry;
    sPostCode = reverse->sPostCode;
    sCity = reverse->sCity;
    sStreet = reverse->sStreet;
    iQuality = reverse->iScore;
    return true;
  }
  void CenterMap(double dLati, double dLongi, int iZoom) override { centered.emplace_back(dLati, dLongi, iZoom); }

  std::optional<std::vector<TAddressCandidate>> answer;
  std::optional<TAddressCandidate> reverse;
  std::vector<TGeocodeCall> geocodeCalls;
  std::vector<std::pair<double, double>> reverseCalls;
  std::vector<std::tuple<double, double, int>> centered;
};

class TFakeAddressDialogs : public TAddressDialogs {
public:
  int SelectAddress(const std::vector<TAddressCandidate>& candidates, int& iMode) override {
    shown.push_back(candidates);
    iMode = iModeAnswer;
    return iChosen < static_cast<int>(candidates.size()) ? iChosen : -1;
  }
  bool EditCoord(double& dLati, double& dLongi) override {
    coordPresets.emplace_back(dLati, dLongi);
    if (!coordAnswer) return false;
    dLati = coordAnswer->first;
    dLongi = coordAnswer->second;
    return true;
  }

  int iChosen = 0;
  int iModeAnswer = 1;
  std::optional<std::pair<double, double>> coordAnswer;
  std::vector<std::vector<TAddressCandidate>> shown;
  std::vector<std::pair<double, double>> coordPresets;
};

// A candidate in Paris with every address field set.
inline TAddressCandidate ParisCandidate(int iScore = 96) {
  return {"F", "75004", "PARIS", "RUE DE RIVOLI", "12", 48.85571, 2.35422, iScore};
}

// A stored event of the step, at an address in Paris.
inline TPlanifAction StoredAction(int iStepId, const char* sStatus, TDateTime dtDate, const char* sAddress,
                                  const char* sZipCode) {
  TPlanifAction a;
  a.iStepId = iStepId;
  a.sStatus = sStatus;
  a.dtDate = dtDate;
  a.sAddress = sAddress;
  a.sCity = "Paris";
  a.sCountry = "F";
  a.sZipCode = sZipCode;
  EXPECT_TRUE(a.InsertToDB(MainPlanifDb()));
  return a;
}

// Today is 2026-03-10 (a Tuesday) at 09:00; the working set's planification is run 1.
class EditorTest : public DatabaseTest {
protected:
  EditorTest() : clock_(EncodeDateTime(2026, 3, 10, 9, 0, 0, 0)) {
    planif_.iTicketId = 1;
    dm.WorkingSet.SetPSSelected(&planif_);
  }
  ~EditorTest() override { dm.WorkingSet.Clear(); }

  // The boxes' texts, in order.
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> v;
    for (const TRecordedBox& b : ui.boxes) v.push_back(b.sText);
    return v;
  }

  // The two driving profiles of the data module.
  void ProvideProfiles() { dm.slProfils = {"PL 19T|Poids lourd 19 tonnes|2|truck|1", "VL|Véhicule léger|1|car|0"}; }

  // The working set's resources: that one alone; answers it as the list holds it.
  TResourceDetail& SelectResource(std::unique_ptr<TResourceDetail> r) {
    auto list = std::make_unique<TResourceList>();
    list->Add(std::move(r));
    dm.WorkingSet.SetResourcesSelected(std::move(list));
    return *dm.WorkingSet.ResourcesSelected()->GetItem(0);
  }

  // A database that cannot be opened: every write fails.
  TPlanifDb UnopenableDb() const { return TPlanifDb{dir.file("absent/none.mdb")}; }

  // An input box that records what it is asked (caption, default) and gives the answers in turn;
  // nothing (cancelled) once they are used up.
  TInputBox ScriptedInputBox() {
    return [this](const std::string& sCaption, const std::string&,
                  const std::string& sDefault) -> std::optional<std::string> {
      asked.emplace_back(sCaption, sDefault);
      if (answers.empty()) return std::nullopt;
      auto a = answers.front();
      answers.pop_front();
      return a;
    };
  }
  std::vector<std::string> AskedCaptions() const {
    std::vector<std::string> v;
    for (const auto& [sCaption, sDefault] : asked) v.push_back(sCaption);
    return v;
  }

  TFakeUserInterface ui;
  TdmData dm;
  TFakeEditorServices services;
  TFakeAddressDialogs dialogs;
  std::deque<std::optional<std::string>> answers;          // of the scripted input box
  std::vector<std::pair<std::string, std::string>> asked;  // caption, default

private:
  ScopedNow clock_;
  TPlanifSimu planif_;
};

}  // namespace tarnivo::test
