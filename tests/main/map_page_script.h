#pragma once
// A look into the real map page: a script run after those sent before it, its value as text once
// the page has run it (empty after the time-out). The test's own loop waits; the frame never does.
#include <memory>
#include <string>

#include "gui_support.h"
#include "main/map/c_carto_gm.h"

namespace tarnivo::test {

inline std::string RunInPage(TFrmGMap& frame, const std::string& sScript, int iTimeoutMs = 5000) {
  struct TValue {
    bool bDone = false;
    std::string s;
  };
  auto value = std::make_shared<TValue>();
  frame.Evaluate(sScript, [value](const std::string& s) {
    value->bDone = true;
    value->s = s;
  });
  WaitUntil([&] { return value->bDone; }, iTimeoutMs);
  return value->s;
}

}  // namespace tarnivo::test
