/*
 * Each query puts the three stored account texts first, as they stand, then its own filters, and
 * hands the resulting list to the caller, who owns it. Complete is not consulted here, so a caller
 * that wants it checked does so beforehand.
 */
#include "data/ttw_reports.h"

namespace tarnivo {

std::unique_ptr<TTTWObjectList> TTTWReports::Vehicles() const {
  return TTWShowObject(account_.sAccount, account_.sLogin, account_.sPassword, "", "", "");
}

std::unique_ptr<TTTWTracksList> TTTWReports::Tracks(const std::string& sObjectNo, int iRangePattern, TDateTime dtFrom,
                                                    TDateTime dtTo) const {
  return TTWShowTracks(account_.sAccount, account_.sLogin, account_.sPassword, "", sObjectNo, iRangePattern, dtFrom,
                       dtTo);
}

std::unique_ptr<TTTWStandStillsList> TTTWReports::StandStills(const std::string& sObjectNo, int iRangePattern,
                                                              TDateTime dtFrom, TDateTime dtTo) const {
  return TTWShowStandStills(account_.sAccount, account_.sLogin, account_.sPassword, "", sObjectNo, iRangePattern,
                            dtFrom, dtTo);
}

std::unique_ptr<TTTWIdleExceptionsList> TTTWReports::IdleExceptions(const std::string& sObjectNo, int iRangePattern,
                                                                    TDateTime dtFrom, TDateTime dtTo) const {
  // Three more empty texts stand between the object number and the range pattern here, so the
  // argument list of Tracks or StandStills does not fit.
  return TTWShowIdleExceptions(account_.sAccount, account_.sLogin, account_.sPassword, "", sObjectNo, "", "", "",
                               iRangePattern, dtFrom, dtTo);
}

}  // namespace tarnivo
