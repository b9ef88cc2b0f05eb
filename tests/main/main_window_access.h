/*
 * Hands tests references to the page and command objects that the main window reaches through its
 * own pointers. The free functions in the test namespace forward to the access class, so a test
 * names a part in one call.
 */
#pragma once
// The test seam of the main window: its parts, which it keeps to itself.
#include "main/f_main.h"

namespace tarnivo {

class TFrmMainTestAccess {
public:
  // The pointer is dereferenced unchecked, so the window must already have built the part. A const
  // window still yields a part that can be changed.
  static TMainViews& Views(const TFrmMain& frm) { return *frm.views_; }
  static TMainMissions& Missions(TFrmMain& frm) { return *frm.missions_; }
  static TMainMap& MapPage(TFrmMain& frm) { return *frm.mapPage_; }
  static TMainPlanifCommands& PlanifCommands(TFrmMain& frm) { return *frm.planifCommands_; }
  static TMainExchange& Exchange(TFrmMain& frm) { return *frm.exchange_; }
  static TMainCommands& Commands(TFrmMain& frm) { return *frm.commands_; }
};

namespace test {

inline TMainViews& ViewsOf(const TFrmMain& frm) { return TFrmMainTestAccess::Views(frm); }
inline TMainMissions& MissionsOf(TFrmMain& frm) { return TFrmMainTestAccess::Missions(frm); }
inline TMainMap& MapPageOf(TFrmMain& frm) { return TFrmMainTestAccess::MapPage(frm); }
inline TMainPlanifCommands& PlanifCommandsOf(TFrmMain& frm) { return TFrmMainTestAccess::PlanifCommands(frm); }
inline TMainExchange& ExchangeOf(TFrmMain& frm) { return TFrmMainTestAccess::Exchange(frm); }
inline TMainCommands& CommandsOf(TFrmMain& frm) { return TFrmMainTestAccess::Commands(frm); }

}  // namespace test
}  // namespace tarnivo
