#include "fakes/demo_webfleet.h"

#include "Commun/u_wszyl_general_services.h"
#include "Commun/u_zyl_const.h"
#include "Commun/u_zyl_tomtomwork_type.h"
#include "platform/db.h"
#include "platform/files.h"
#include "platform/ini_file.h"

namespace tarnivo::test {

TDemoWebfleet::TDemoWebfleet(TDemoWebfleetAccount account) : account_(std::move(account)) {
  server_.AddVehicle({"101", "VL 101", 48.8566, 2.3522, "Paris"});
  server_.AddVehicle({"102", "VL 102", 48.9062, 2.3352, "Saint-Denis"});
  // Each terminal acknowledges what it receives: a sent mission reads "Reçu" after the next
  // synchronisation.
  server_.AnswerOrders(101);
}

void TDemoWebfleet::PointFolderAt(const std::string& sFolder) const {
  const std::string sDatabase = ResolveFileName(sFolder, "TARNIVO.MDB");
  if (FileExists(sDatabase)) {
    const std::string sPrevious = MainConnectionString;
    MainConnectionString = sDatabase;
    SetZYLConfigValue(kTTWEndpointSetting, server_.ExternUrl());
    MainConnectionString = sPrevious;
    CloseAllDatabases();
  }
  TIniFile settings(ResolveFileName(sFolder, "tarnivo.ini"));
  settings.WriteString("Embedded System", "Type", "2");
  settings.WriteString("TomTomConnect", "Account", account_.sAccount);
  settings.WriteString("TomTomConnect", "UserLogin", account_.sLogin);
  settings.WriteString("TomTomConnect", "Password", account_.sPassword);
}

}  // namespace tarnivo::test
