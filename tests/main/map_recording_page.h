#pragma once
// A map frame on a recording page: every script sent is kept, and the statements of each script
// can be read back one by one; the page's answer is scripted. The map commands' page, recorded.
// And the shipped page for the tests that load it.
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "main/map/map_commands.h"
#include "main/map/map_frame.h"
#include "platform/ui.h"

namespace tarnivo::test {

// The shipped page, as the build lays it out in the program folder, copied into the test's.
inline void CopyMapPage(const std::filesystem::path& to) {
  const auto from = std::filesystem::current_path().parent_path() / "bin" / "resources" / "map";
  ASSERT_TRUE(std::filesystem::exists(from / "leaflet" / "leaflet.js")) << from;
  std::filesystem::create_directories(to / "resources");
  std::filesystem::copy(from, to / "resources" / "map", std::filesystem::copy_options::recursive);
}

class TRecordingMapFrame : public TMapFrame {
public:
  using TMapFrame::TMapFrame;

  std::vector<std::string> scripts;
  std::string sAnswer;
  std::string sAnswerError;  // when set, reading the page's answer raises it
  // The window's side, replaced by the tests that look at it: the new point shown, the busy guard.
  std::function<void(TPOIDetail&)> showNewPOI = [](TPOIDetail&) {};
  bool bBusy = false;
  int iLoads = 0;
  int iAnswerReads = 0;
  // The scripts already sent at each paint tick of a drawing.
  std::vector<std::size_t> ticks;

  // The statements of every script sent, in order, as MapStatement wrote them: each is one line
  // ["name",arguments...], of the script.
  std::vector<std::string> Statements() const {
    std::vector<std::string> out;
    for (const std::string& s : scripts) {
      std::size_t i = 0;
      while ((i = s.find("\n[\"", i)) != std::string::npos) {
        const std::size_t iName = i + 3, iQuote = s.find('"', iName), iEnd = s.find("],\n", iQuote);
        std::string st = s.substr(iName, iQuote - iName) + "(";
        if (s[iQuote + 1] == ',') st += s.substr(iQuote + 2, iEnd - iQuote - 2);
        out.push_back(st + ")");
        i = iEnd;
      }
    }
    return out;
  }
  void Clear() { scripts.clear(); }

protected:
  void ShowNewPOI(TPOIDetail& poi) override { showNewPOI(poi); }
  std::shared_ptr<void> HoldBusy() override { return nullptr; }
  bool IsBusyNow() const override { return bBusy; }
  std::shared_ptr<void> HoldPaintTicks() override {
    return std::make_shared<TWorkTicks>([this] { ticks.push_back(scripts.size()); });
  }
  void LoadMapPage() override { ++iLoads; }
  void RunScript(const std::string& sScript) override { scripts.push_back(sScript); }
  std::string ReadResult() override {
    ++iAnswerReads;
    if (!sAnswerError.empty()) throw std::runtime_error(sAnswerError);
    return sAnswer;
  }
};

// The map page of the map commands: the tours "res/tour" of checked (every one with bAllChecked)
// are checked, the explorer's boxes are flags; the points' reloads and check-alls are counted, the express dialog
// answers express, and the progress bar's maxima and steps are kept.
class TRecordingMapPage : public TMapPage {
public:
  bool IsTourChecked(const std::string& sRes, const std::string& sTour) const override {
    return bAllChecked || checked.count(sRes + "/" + sTour) > 0;
  }
  TMapDrawFlags DrawFlags() const override { return flags; }
  void ReloadPOIs() override { ++iPOIReloads; }
  void CheckAllPOIs() override {
    ++iCheckAlls;
    iPOIReloadsAtCheckAll = iPOIReloads;
  }
  TExpressChoice AskExpress() override {
    ++iExpressAsked;
    return express;
  }
  void ExpressProgressMax(int iMax) override { progressMaxima.push_back(iMax); }
  void ExpressProgressStep() override { ++iProgressSteps; }

  std::set<std::string> checked;
  bool bAllChecked = false;
  TMapDrawFlags flags;
  int iPOIReloads = 0, iCheckAlls = 0, iPOIReloadsAtCheckAll = -1;
  TExpressChoice express;
  int iExpressAsked = 0;
  std::vector<int> progressMaxima;
  int iProgressSteps = 0;
};

}  // namespace tarnivo::test
