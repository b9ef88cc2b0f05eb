#include "fakes/demo_webfleet.h"

#include <tuple>

#include "Commun/u_utc.h"
#include "Commun/u_wszyl_general_services.h"
#include "Commun/u_zyl_tomtomwork_type.h"
#include "platform/date_time.h"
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
  // This morning's round of each vehicle, for the track import: a point a minute from 08:00, a
  // stop every twenty minutes, one idle exception.
  const TDateTime dtStart = LocalTimeToUtc(Date() + 8.0 / 24);
  for (const auto& [sNo, dLati, dLongi] : {std::tuple{"101", 48.8566, 2.3522}, std::tuple{"102", 48.9062, 2.3352}}) {
    for (int i = 0; i < 90; ++i)
      server_.AddTrackPoint({sNo, dtStart + i / 1440.0, dLati + i * 0.0004, dLongi + i * 0.0003, 0, ""});
    for (int i = 1; i <= 4; ++i)
      server_.AddStandStill({sNo, dtStart + i * 20 / 1440.0, dLati + i * 0.008, dLongi + i * 0.006, 600 + i * 120,
                             "Livraison " + std::to_string(i)});
    server_.AddIdleException({sNo, dtStart + 50 / 1440.0, dLati + 0.02, dLongi + 0.015, 420, "Moteur au ralenti"});
  }
}

void TDemoWebfleet::PointFolderAt(const std::string& sFolder) {
  // The relay is reached over https only: its authority, made for this run, lies in the folder.
  const std::string sTls = IncludeTrailingPathDelimiter(sFolder) + "demo_tls";
  ForceDirectories(sTls);
  cert_ = std::make_unique<TestCertificate>(sTls);
  relay_ = std::make_unique<FakeHttpRelay>(*cert_);
  const std::string sDatabase = ResolveFileName(sFolder, "TARNIVO.MDB");
  if (FileExists(sDatabase)) {
    const std::string sPrevious = SetConfigDatabase(sDatabase);
    // A demonstration's set-up: a setting not stored leaves the run on its default address.
    (void)SetZYLConfigValue(kTTWEndpointSetting, server_.ExternUrl());
    (void)SetZYLConfigValue(kTTWRelaySetting, relay_->Url());
    SetConfigDatabase(sPrevious);
    CloseAllDatabases();
  }
  TIniFile settings(ResolveFileName(sFolder, "tarnivo.ini"));
  settings.WriteString("Embedded System", "Type", "2");
  settings.WriteString("TomTomConnect", "Account", account_.sAccount);
  settings.WriteString("TomTomConnect", "UserLogin", account_.sLogin);
  settings.WriteString("TomTomConnect", "Password", account_.sPassword);
  settings.WriteString("TomTomConnect", "CaFile", cert_->CaFile());
}

}  // namespace tarnivo::test
