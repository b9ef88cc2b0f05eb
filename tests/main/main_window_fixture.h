#pragma once
// A program folder (databases, language file, settings pointing at the loopback demo ZYL server)
// with a started data module, for tests of the main window. Boxes are recorded, not shown.
#include <memory>
#include <string>

#include "data/d_data.h"
#include "fakes/demo_zyl.h"
#include "fakes/ui_fake.h"
#include "main/f_main.h"
#include "platform/ui.h"
#include "services/registrations.h"
#include "test_support.h"

class QTreeView;

namespace tarnivo::test {

inline const std::string kTestPassword = "pass-4711";

class MainWindowTest : public DatabaseTest {
protected:
  MainWindowTest() : zyl(TDemoAccount{.sPassword = kTestPassword}) {
    RegisterServiceTypes();
    WriteSettings("[WebServices]\r\nZYL=" + zyl.BaseUrl() + "\r\nNews=\r\n");
    WriteLanguageFile(ReadFileBytes(SourceDir() / "resources" / "tarnivo.lng"));
  }
  ~MainWindowTest() override { SetApplicationTitle("Tarnivo"); }

  std::string IniFile() const { return dir.file("tarnivo.ini"); }
  void WriteSettings(const std::string& sContent) { WriteFileBytes(IniFile(), sContent); }
  void WriteLanguageFile(const std::string& sContent) { WriteFileBytes(dir.file("tarnivo.lng"), sContent); }

  // Starts the data module once, then opens a new main window.
  template <class Window = TFrmMain>
  std::unique_ptr<Window> Open() {
    if (!bStarted_) dm.DataModuleCreate();
    bStarted_ = true;
    return std::make_unique<Window>(dm);
  }
  static void SignIn(TFrmMain& frm, const std::string& sLogin, const std::string& sPassword);
  // A window signed in on the demonstration working set of today, shown at 1400 x 860.
  std::unique_ptr<TFrmMain> SignedIn();
  // A click in the second column of a list's row.
  static void ClickRow(QTreeView* view, int iRow);

  TFakeUserInterface ui;
  TDemoZylServer zyl;
  TdmData dm;

private:
  bool bStarted_ = false;
};

}  // namespace tarnivo::test
