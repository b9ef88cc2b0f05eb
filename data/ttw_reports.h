#pragma once
// The WEBFLEET reports that the windows read, under the account of the settings: the vehicles,
// and one vehicle's track points, stand-stills and idle exceptions over a range (its code, and for
// "ud" the two moments). Each answer is the service's list with its ErrorId and ErrorString, null
// when the call gave none; a track holds at most kTTWMaxTrackPoints points (services/ttw_actions.h).
#include <memory>
#include <string>
#include <utility>

#include "Commun/u_zyl_tomtomwork_type.h"
#include "data/ttw_credentials.h"
#include "platform/date_time.h"
#include "services/ttw_actions.h"

namespace tarnivo {

class TTTWReports {
public:
  explicit TTTWReports(const TdmData& dm) : account_(dm) {}
  explicit TTTWReports(TTTWCredentials account) : account_(std::move(account)) {}

  std::unique_ptr<TTTWObjectList> Vehicles() const;
  std::unique_ptr<TTTWTracksList> Tracks(const std::string& sObjectNo, int iRangePattern, TDateTime dtFrom,
                                         TDateTime dtTo) const;
  std::unique_ptr<TTTWStandStillsList> StandStills(const std::string& sObjectNo, int iRangePattern, TDateTime dtFrom,
                                                   TDateTime dtTo) const;
  std::unique_ptr<TTTWIdleExceptionsList> IdleExceptions(const std::string& sObjectNo, int iRangePattern,
                                                         TDateTime dtFrom, TDateTime dtTo) const;

private:
  TTTWCredentials account_;
};

}  // namespace tarnivo
