#pragma once
// A map frame on a recording page: every script sent is kept, and the statements of each script
// can be read back one by one; the page's answer is scripted.
#include <string>
#include <vector>

#include "main/map_frame.h"

namespace tarnivo::test {

class TRecordingMapFrame : public TMapFrame {
public:
  using TMapFrame::TMapFrame;

  std::vector<std::string> scripts;
  std::string sAnswer;
  int iLoads = 0;
  int iAnswerReads = 0;

  // The statements of every script sent, in order.
  std::vector<std::string> Statements() const {
    std::vector<std::string> out;
    for (const std::string& s : scripts) {
      std::size_t i = 0;
      while ((i = s.find("try{", i)) != std::string::npos) {
        const std::size_t iEnd = s.find(";}catch(e){f++;}", i);
        out.push_back(s.substr(i + 4, iEnd - i - 4));
        i = iEnd;
      }
    }
    return out;
  }
  void Clear() { scripts.clear(); }

protected:
  void LoadMapPage() override { ++iLoads; }
  void RunScript(const std::string& sScript) override { scripts.push_back(sScript); }
  std::string ReadResult() override {
    ++iAnswerReads;
    return sAnswer;
  }
};

}  // namespace tarnivo::test
