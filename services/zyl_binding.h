#pragma once
// Binding to the ZYL server: eighteen SOAP 1.1 RPC/encoded interfaces, one per service path under
// one base address. This unit holds what every interface shares: the table of interfaces, the
// endpoint and base-address rules, the wire renaming of "index_", the SOAP action rule
// (namespace "#" operation), the registration of the interfaces and records, and the base of the
// callable interfaces. The interfaces whose operations the program calls have units of their own
// (services/IZYL*1.h); services/zyl_services.h includes them all.
//
// Calls are synchronous; a transport failure, an HTTP failure or a SOAP fault raises the
// exceptions of platform/soap/errors.h; the binding neither retries nor logs. What a call
// returns belongs to the caller; what the caller passes in stays the caller's.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Commun/zyl_session.h"
#include "platform/soap/rpc_encoded.h"
#include "platform/soap/transport.h"
#include "services/u_zyl_records.h"

namespace tarnivo::zyl {

enum class TZYLInterface {
  Connection,
  GeneralServices,
  User,
  MResource,
  HResource,
  Organization,
  Unit,
  Operation,
  Scenario,
  Client,
  Planning,
  Job,
  Map,
  Admin,
  Tracking,
  Alert,
  Calling,
  Control,
};

struct TZYLInterfaceEntry {
  TZYLInterface eInterface;
  std::string_view sName;         // the interface as declared
  std::string_view sNamespace;    // also the base of its SOAP actions
  std::string_view sServicePath;  // appended to the base address; empty: never addressed
  std::string_view sProxyName;    // the data module's proxy; empty: none
};

inline constexpr std::array<TZYLInterfaceEntry, 18> ZYLInterfaces = {{
    {TZYLInterface::Connection, "IZYLConnection", "urn:ZYLConnectionIntf-IZYLConnection", "IZYLConnection",
     "HTTPRIOConnect"},
    {TZYLInterface::GeneralServices, "IZYLGeneralServices", "urn:GeneralServicesIntf-IZYLGeneralServices",
     "IZYLGeneralServices", "HTTPRIOGeneralServ"},
    {TZYLInterface::User, "IZYLUser", "urn:ZYLUserIntf-IZYLUser", "IZYLUser", "HTTPRIOUser"},
    {TZYLInterface::MResource, "IZYLMRESOURCE", "urn:ZYLMRESOURCEIntf-IZYLMRESOURCE", "IZYLMResource",
     "HTTPRIOMResource"},
    {TZYLInterface::HResource, "IZYLHRESOURCE", "urn:ZYLHRESOURCEIntf-IZYLHRESOURCE", "IZYLHResource",
     "HTTPRIOHResource"},
    {TZYLInterface::Organization, "IZYLORGANIZATION", "urn:ZYLORGANIZATIONIntf-IZYLORGANIZATION", "IZYLOrganization",
     "HTTPRIOOrganization"},
    {TZYLInterface::Unit, "IZYLUNIT", "urn:ZYLUNITIntf-IZYLUNIT", "IZYLUnit", "HTTPRIOUnit"},
    {TZYLInterface::Operation, "IZYLOPERATION", "urn:ZYLOPERATIONIntf-IZYLOPERATION", "IZYLOperation",
     "HTTPRIOOperation"},
    {TZYLInterface::Scenario, "IZYLSCENARIO", "urn:ZYLSCENARIOIntf-IZYLSCENARIO", "IZYLScenario", "HTTPRIOScenario"},
    {TZYLInterface::Client, "IZYLClient", "urn:ZYLClientIntf-IZYLClient", "IZYLClient", "HTTPRIOClient"},
    {TZYLInterface::Planning, "IZYLPlanning", "urn:ZYLPlanningIntf-IZYLPlanning", "IZYLPlanning", "HTTPRIOPlanning"},
    {TZYLInterface::Job, "IZYLJOB", "urn:ZYLJOBIntf-IZYLJOB", "IZYLJob", "HTTPRIOJob"},
    {TZYLInterface::Map, "IZYL_MAP", "urn:ZYL_MapIntf-IZYL_MAP", "IZYL_Map", "HTTPRIOMap"},
    {TZYLInterface::Admin, "IZYLADMIN", "urn:ZYLADMINIntf-IZYLADMIN", "IZYLAdmin", "HTTPRIOAdmin"},
    {TZYLInterface::Tracking, "IZYLTRACKING", "urn:ZYLTRACKINGIntf-IZYLTRACKING", "IZYLTracking", "HTTPRIOTracking"},
    {TZYLInterface::Alert, "IZYLALERT", "urn:ZYLALERTIntf-IZYLALERT", "IZYLAlert", "HTTPRIOAlert"},
    {TZYLInterface::Calling, "IZYLCalling", "urn:ZYLCallingIntf-IZYLCalling", "IZYLCalling", ""},
    {TZYLInterface::Control, "IZYLControl", "urn:ZYLControlIntf-IZYLControl", "", ""},
}};

const TZYLInterfaceEntry& ZYLInterfaceEntry(TZYLInterface eInterface);

// ---- Addresses ----

// Built-in base address of the server (plain HTTP, path ending in "/soap/"); the setting below
// replaces it. An https base is used as given, its certificate verified.
inline const std::string kZYLDefaultBaseAddress = "http://zyl.orvane.invalid/soap/";
// The setting: key "ZYL" of section [WebServices] of the program's settings INI.
inline constexpr const char* kZYLIniSection = "WebServices";
inline constexpr const char* kZYLIniKeyBaseAddress = "ZYL";
// The scheduler's settings file beside the executable and its planning endpoint.
inline constexpr const char* kSchedulerIniFileName = "OrvaneScheduler.ini";
inline constexpr const char* kSchedulerIniSection = "WEBSERVICES";
inline constexpr const char* kSchedulerIniKeyPlanning = "Planning";

// Base address followed by the interface's service path, nothing in between.
std::string ZYLEndpoint(std::string_view sBase, TZYLInterface eInterface);
// The configured base: the setting of that settings file, the built-in base when the key is
// missing or empty. Errors reading the file pass to the caller.
std::string ZYLConfiguredBaseAddress(const std::string& sSettingsIniFile);
// The scheduler file's "Planning" value with every "IZYLPlanning" removed, ignoring case; empty
// when the key is missing or what is left is not an http or https address.
std::string ZYLBaseFromSchedulerFile(const std::string& sSchedulerIniFile);
// The base of every endpoint: the scheduler file's when the scheduler is present and its value is
// usable, else the configured base.
std::string ZYLBaseAddress(bool bIsSchedulerPresent, const std::string& sSchedulerIniFile,
                           const std::string& sConfiguredBase);

// ---- Wire conventions ----

// Parameter names that travel under another name: the out-parameter "index_" of the adding
// operations is written "index".
TRpcNameMap ZYLNameMap(TZYLInterface eInterface, std::string_view sOperation);
// The interface as registered: its namespace, SOAP 1.1 RPC/encoded, UTF-8, and every operation it
// declares (services/zyl_catalogue.h), each with the action namespace "#" operation.
const TSoapInterfaceInfo& ZYLInterfaceInfo(TZYLInterface eInterface);
// Registers the eighteen interfaces and the records they carry; runs once.
void RegisterZYLServices();

// ---- Proxies and callable interfaces ----

// A new proxy whose endpoint is the interface's under that base.
std::shared_ptr<TSoapProxy> NewZYLProxy(TZYLInterface eInterface, const std::string& sBase = kZYLDefaultBaseAddress);
// Points a proxy at the interface's endpoint under that base.
void SetZYLProxyBase(TSoapProxy& proxy, TZYLInterface eInterface, const std::string& sBase);

// Base of every callable interface: the proxy it posts through, shared with whoever made it.
class IZYLInvokable {
public:
  virtual ~IZYLInvokable() = default;
};

// The proxy a factory binds an interface to: the given one (a new one when null), pointed at
// sAddr when given, else left at its endpoint (a new proxy: the interface's under the built-in
// base).
std::shared_ptr<TSoapProxy> ZYLFactoryProxy(TZYLInterface eInterface, const std::string& sAddr,
                                            std::shared_ptr<TSoapProxy> pHTTPRIO);

// Calls through one proxy for one interface; the units' implementations hold one.
class TZYLCaller {
public:
  TZYLCaller(TZYLInterface eInterface, std::shared_ptr<TSoapProxy> proxy)
      : eInterface_(eInterface), proxy_(std::move(proxy)) {}
  TRpcAnswer Call(std::string_view sOperation, const std::vector<TRpcParam>& params) const;
  // The session argument, written "Session"; null travels as nil.
  static TRpcParam Session(const TZYLSession* session) { return RpcRecord("Session", session); }

private:
  TZYLInterface eInterface_;
  std::shared_ptr<TSoapProxy> proxy_;
};

// A callable interface implemented by Impl (constructed from a TZYLCaller) over the factory's
// proxy; registers the binding first.
template <class Impl>
std::shared_ptr<Impl> MakeZYLInterface(TZYLInterface eInterface, const std::string& sAddr,
                                       std::shared_ptr<TSoapProxy> pHTTPRIO) {
  RegisterZYLServices();
  return std::make_shared<Impl>(TZYLCaller(eInterface, ZYLFactoryProxy(eInterface, sAddr, std::move(pHTTPRIO))));
}

// Interfaces of which the program calls no operation: bound and addressed, never called.
class IZYLMRESOURCE : public IZYLInvokable {};
class IZYLHRESOURCE : public IZYLInvokable {};
class IZYLORGANIZATION : public IZYLInvokable {};
class IZYLSCENARIO : public IZYLInvokable {};
class IZYLJOB : public IZYLInvokable {};
class IZYL_MAP : public IZYLInvokable {};
class IZYLADMIN : public IZYLInvokable {};
class IZYLALERT : public IZYLInvokable {};
class IZYLControl : public IZYLInvokable {};

std::shared_ptr<IZYLMRESOURCE> GetIZYLMRESOURCE(const std::string& sAddr = {},
                                                std::shared_ptr<TSoapProxy> pHTTPRIO = nullptr);
std::shared_ptr<IZYLHRESOURCE> GetIZYLHRESOURCE(const std::string& sAddr = {},
                                                std::shared_ptr<TSoapProxy> pHTTPRIO = nullptr);
std::shared_ptr<IZYLORGANIZATION> GetIZYLORGANIZATION(const std::string& sAddr = {},
                                                      std::shared_ptr<TSoapProxy> pHTTPRIO = nullptr);
std::shared_ptr<IZYLSCENARIO> GetIZYLSCENARIO(const std::string& sAddr = {},
                                              std::shared_ptr<TSoapProxy> pHTTPRIO = nullptr);
std::shared_ptr<IZYLJOB> GetIZYLJOB(const std::string& sAddr = {}, std::shared_ptr<TSoapProxy> pHTTPRIO = nullptr);
std::shared_ptr<IZYL_MAP> GetIZYL_MAP(const std::string& sAddr = {}, std::shared_ptr<TSoapProxy> pHTTPRIO = nullptr);
std::shared_ptr<IZYLADMIN> GetIZYLADMIN(const std::string& sAddr = {}, std::shared_ptr<TSoapProxy> pHTTPRIO = nullptr);
std::shared_ptr<IZYLALERT> GetIZYLALERT(const std::string& sAddr = {}, std::shared_ptr<TSoapProxy> pHTTPRIO = nullptr);

}  // namespace tarnivo::zyl
