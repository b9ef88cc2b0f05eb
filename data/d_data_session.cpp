// The data module's link to the ZYL server: the proxies' addresses, the session opened at login
// and the accessors through which other parts reach an interface and the session; the trace
// entry point and the tour-optimisation proxy's receive time-out.
#include <exception>
#include <utility>

#include "Commun/u_zyl_const_log.h"
#include "data/d_data.h"
#include "data/settings_file.h"
#include "data/workstation_settings.h"
#include "platform/http.h"
#include "platform/ini_file.h"
#include "planning/u_planif_basis_disttime.h"
#include "platform/soap/transport.h"
#include "services/ws_orvanet.h"

namespace tarnivo {

void TdmData::InitWebServices() {
  std::string sBase = zyl::kZYLDefaultBaseAddress;
  std::string sOrvanet = kWS_OrvanetDefaultAddress;
  try {
    const std::string sSettings = ProgramSettingsFile();
    sBase = zyl::ZYLBaseAddress(bIsSchedulerPresent, sOrvaneSchedulerIniFile, zyl::ZYLConfiguredBaseAddress(sSettings));
    const TIniFile file(sSettings);
    sOrvanet = file.ReadString(kIniSectionWebServices, kIniKeyOrvanetAddress, kWS_OrvanetDefaultAddress);
    const TOrvanetAccount defaults;
    OrvanetAccount.sAccount = file.ReadString(kIniSectionOrvanet, ini::kOrvanetAccount, defaults.sAccount);
    OrvanetAccount.sCode = file.ReadString(kIniSectionOrvanet, ini::kOrvanetCode, defaults.sCode);
    // Kept protected in the file, as the WEBFLEET password is.
    OrvanetAccount.sPassword =
        ReadIniPassword(sSettings, kIniSectionOrvanet, ini::kOrvanetPassword, defaults.sPassword);
  } catch (const std::exception& e) {
    LogDataModuleError("InitWebServices", e);
  }
  using zyl::TZYLInterface;
  const std::pair<std::shared_ptr<TSoapProxy>&, TZYLInterface> proxies[] = {
      {HTTPRIOGeneralServ, TZYLInterface::GeneralServices},
      {HTTPRIOConnect, TZYLInterface::Connection},
      {HTTPRIOUser, TZYLInterface::User},
      {HTTPRIOMResource, TZYLInterface::MResource},
      {HTTPRIOHResource, TZYLInterface::HResource},
      {HTTPRIOOrganization, TZYLInterface::Organization},
      {HTTPRIOUnit, TZYLInterface::Unit},
      {HTTPRIOOperation, TZYLInterface::Operation},
      {HTTPRIOScenario, TZYLInterface::Scenario},
      {HTTPRIOClient, TZYLInterface::Client},
      {HTTPRIOPlanning, TZYLInterface::Planning},
      {HTTPRIOJob, TZYLInterface::Job},
      {HTTPRIOMap, TZYLInterface::Map},
      {HTTPRIOAdmin, TZYLInterface::Admin},
      {HTTPRIOTracking, TZYLInterface::Tracking},
      {HTTPRIOAlert, TZYLInterface::Alert},
  };
  for (const auto& [proxy, eInterface] : proxies) zyl::SetZYLProxyBase(*proxy, eInterface, sBase);
  if (!HTTPRIO_ORL) HTTPRIO_ORL = std::make_shared<TSoapProxy>();
  HTTPRIO_ORL->SetURL(sOrvanet);
  // The distance provider's routes go to the same service: its built-in address is this setting's
  // default, and a placeholder it kept would fail every leg into a straight line.
  SetOrvanetRouteAddress(sOrvanet);
}

int TdmData::OpenSession(const std::string& _sLogin, const std::string& _sPwd) {
  int status = -1;
  sSessionError.clear();
  try {
    std::unique_ptr<TZYLSession> session;
    status = GetZylConnect()->Login(_sLogin, _sPwd, session);
    Session.Assign(session ? *session : TZYLSession{});
    if (status == 0) {
      std::unique_ptr<zyl::TZYLUserData> user;
      status = GetZylUser()->GetUser(&Session, Session.UserId, user);
      User = std::move(user);
    }
  } catch (const std::exception& e) {
    // Not a refusal: the sign-in tells this reason rather than the credentials' box.
    LogDataModuleError("OpenSession", e);
    sSessionError = e.what();
    return -1;
  }
  try {
    Account = GetZylUser()->GetCurrentAccount(&Session);
    aFleets = GetZylUnit()->GetFleetUnitsFromAccount(&Session);
    std::erase(aFleets, nullptr);  // the fleet list of the main window reads every item
  } catch (const std::exception& e) {
    // The login stands without its account; no fleets of an earlier login are kept either.
    LogDataModuleError("OpenSession", e);
    Account.reset();
    aFleets.clear();
  }
  return status;
}

int TdmData::OpenSessionClient(const std::string& _sLogin, const std::string& _sPwd) {
  try {
    std::unique_ptr<TZYLSession> session = GetZylClient()->LoginClient(_sLogin, _sPwd);
    Session.Assign(session ? *session : TZYLSession{});
    return 0;
  } catch (const std::exception& e) {
    LogDataModuleError("OpenSessionClient", e);
    return -1;
  }
}

zyl::TZYLArrayOfId TdmData::GetUnitsIdFromFleet(int fleetId) {
  return GetZylUnit()->GetUnitsIdFromFleetUnit(&Session, fleetId);
}

std::shared_ptr<zyl::IZYLGeneralServices> TdmData::GetZylGeneralServ() {
  return zyl::GetIZYLGeneralServices({}, HTTPRIOGeneralServ);
}
std::shared_ptr<zyl::IZYLConnection> TdmData::GetZylConnect() { return zyl::GetIZYLConnection({}, HTTPRIOConnect); }
std::shared_ptr<zyl::IZYLUser> TdmData::GetZylUser() { return zyl::GetIZYLUser({}, HTTPRIOUser); }
std::shared_ptr<zyl::IZYLMRESOURCE> TdmData::GetZylMResource() { return zyl::GetIZYLMRESOURCE({}, HTTPRIOMResource); }
std::shared_ptr<zyl::IZYLHRESOURCE> TdmData::GetZylHResource() { return zyl::GetIZYLHRESOURCE({}, HTTPRIOHResource); }
std::shared_ptr<zyl::IZYLORGANIZATION> TdmData::GetZylOrganization() {
  return zyl::GetIZYLORGANIZATION({}, HTTPRIOOrganization);
}
std::shared_ptr<zyl::IZYLUNIT> TdmData::GetZylUnit() { return zyl::GetIZYLUNIT({}, HTTPRIOUnit); }
std::shared_ptr<zyl::IZYLOPERATION> TdmData::GetZylOperation() { return zyl::GetIZYLOPERATION({}, HTTPRIOOperation); }
std::shared_ptr<zyl::IZYLSCENARIO> TdmData::GetZylScenario() { return zyl::GetIZYLSCENARIO({}, HTTPRIOScenario); }
std::shared_ptr<zyl::IZYLClient> TdmData::GetZylClient() { return zyl::GetIZYLClient({}, HTTPRIOClient); }
std::shared_ptr<zyl::IZYLPlanning> TdmData::GetZylPlanning() { return zyl::GetIZYLPlanning({}, HTTPRIOPlanning); }
std::shared_ptr<zyl::IZYLJOB> TdmData::GetZylJob() { return zyl::GetIZYLJOB({}, HTTPRIOJob); }
std::shared_ptr<zyl::IZYL_MAP> TdmData::GetZylMap() { return zyl::GetIZYL_MAP({}, HTTPRIOMap); }
std::shared_ptr<zyl::IZYLADMIN> TdmData::GetZylAdmin() { return zyl::GetIZYLADMIN({}, HTTPRIOAdmin); }
std::shared_ptr<zyl::IZYLTRACKING> TdmData::GetZylTracking() { return zyl::GetIZYLTRACKING({}, HTTPRIOTracking); }
std::shared_ptr<zyl::IZYLALERT> TdmData::GetZylAlert() { return zyl::GetIZYLALERT({}, HTTPRIOAlert); }

void TdmData::HTTPRIO_XTOURBeforePost(HttpRequest& Data) { Data.iReceiveTimeoutMs = kXTourReceiveTimeoutMs; }

void TdmData::Trace(const TZYLSession* s, TZYLTypeLog iType, int IdError, int iLevel, const std::string& sError) const {
  WriteEventLogLevel(s, iType, IdError, sError, iLevel);
}

}  // namespace tarnivo
