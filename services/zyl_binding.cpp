/*
 * Turns an interface identifier into everything a remote call needs: its table row, its endpoint,
 * its registered description and a proxy to post through. A factory call registers the records and
 * interfaces once, settles the proxy, and wraps both in an object holding a caller; each later
 * call looks up the description and the parameter renames again. The interface table, the
 * catalogue of operations and the rename list are joined by enumeration value and by exact name,
 * so a new interface needs matching entries. The base address is chosen separately, and callers
 * pass it in.
 */
#include "services/zyl_binding.h"

#include <initializer_list>
#include <mutex>

#include "platform/ini_file.h"
#include "platform/soap/errors.h"
#include "platform/sysutils.h"
#include "services/zyl_catalogue.h"

namespace tarnivo::zyl {

namespace {

// The table is indexed by the enumeration.
static_assert([] {
  // Lookups cast the enumeration to an index, so a row out of order stops the build here rather
  // than selecting another interface's endpoint.
  for (std::size_t i = 0; i < ZYLInterfaces.size(); ++i)
    if (static_cast<std::size_t>(ZYLInterfaces[i].eInterface) != i) return false;
  return true;
}());

// Adding operations whose out-parameter "index_" travels as "index".
struct TIndexRenames {
  TZYLInterface eInterface;
  std::initializer_list<std::string_view> operations;
};

// Keyed by interface and operation together, since AddSpeciality is listed under three interfaces
// and AddUnit under two.
const TIndexRenames kIndexRenames[] = {
    {TZYLInterface::User, {"AddUser", "AddRoleUser", "AddTypeUser"}},
    {TZYLInterface::MResource, {"AddMResource", "AddTypeMResource", "AddSpeciality"}},
    {TZYLInterface::HResource, {"AddHResource", "AddTypeHResource", "AddSpeciality", "AddHResourceKey"}},
    {TZYLInterface::Organization, {"AddOrganization", "AddGroup", "AddAccount", "AddZone"}},
    {TZYLInterface::Unit, {"AddUnit", "AddFleet", "AddFleetUnit"}},
    {TZYLInterface::Operation,
     {"AddOperationStatus", "AddOperationType", "AddOperation", "AddSpeciality", "AddFamilySpeciality"}},
    {TZYLInterface::Scenario, {"AddScenario"}},
    {TZYLInterface::Client, {"AddClient", "AddClientSite", "AddTypeClientSite", "AddContact", "AddContract"}},
    {TZYLInterface::Planning, {"AddTour", "AddStep", "AddTypeAvailability"}},
    {TZYLInterface::Job, {"AddJobStatus", "AddJobType", "AddJob"}},
    {TZYLInterface::Tracking, {"AddUnit"}},
};

constexpr std::string_view kPlanningPath = "IZYLPlanning";

bool IsHttpAddress(std::string_view s) {
  for (std::string_view scheme : {"http://", "https://"})
    if (StartsText(scheme, s) && s.size() > scheme.size()) return true;
  return false;
}

// Holds the proxy of an interface that has nothing to call.
template <class I>
class TBound final : public I {
public:
  explicit TBound(TZYLCaller caller) : caller_(std::move(caller)) {}

private:
  // Shares ownership of the proxy, which therefore lives at least as long as the bound interface.
  TZYLCaller caller_;
};

template <class I>
std::shared_ptr<I> Bind(TZYLInterface eInterface, const std::string& sAddr, std::shared_ptr<TSoapProxy> pHTTPRIO) {
  return MakeZYLInterface<TBound<I>>(eInterface, sAddr, std::move(pHTTPRIO));
}

}  // namespace

// A value outside the enumeration makes at() throw std::out_of_range.
const TZYLInterfaceEntry& ZYLInterfaceEntry(TZYLInterface eInterface) {
  return ZYLInterfaces.at(static_cast<std::size_t>(eInterface));
}

// No separator is added, so the base must end in a slash: ".../soap/" gives
// ".../soap/IZYLMResource". Control has an empty path and yields the base itself.
std::string ZYLEndpoint(std::string_view sBase, TZYLInterface eInterface) {
  return std::string(sBase) + std::string(ZYLInterfaceEntry(eInterface).sServicePath);
}

std::string ZYLConfiguredBaseAddress(const std::string& sSettingsIniFile) {
  std::string s = TIniFile(sSettingsIniFile).ReadString(kZYLIniSection, kZYLIniKeyBaseAddress, kZYLDefaultBaseAddress);
  // The default passed above serves a missing key; this test serves a key that is present but
  // blank.
  return s.empty() ? kZYLDefaultBaseAddress : s;
}

// The stored value is a full planning endpoint, so its service name is cut before ZYLEndpoint
// appends another: ".../soap/IZYLPlanning" becomes ".../soap/". The address test runs on what
// remains.
std::string ZYLBaseFromSchedulerFile(const std::string& sSchedulerIniFile) {
  const std::string s =
      StringReplace(TIniFile(sSchedulerIniFile).ReadString(kSchedulerIniSection, kSchedulerIniKeyPlanning),
                    kPlanningPath, "", /*bReplaceAll=*/true, /*bIgnoreCase=*/true);
  // The value comes from another program's file: only a web address may direct the session
  // and its password.
  return IsHttpAddress(s) ? s : std::string();
}

// The scheduler's address outranks the configured one, and its file is read only when the
// scheduler is present. An unusable value there falls through silently to the configured base,
// then to the built-in one.
std::string ZYLBaseAddress(bool bIsSchedulerPresent, const std::string& sSchedulerIniFile,
                           const std::string& sConfiguredBase) {
  if (bIsSchedulerPresent) {
    std::string s = ZYLBaseFromSchedulerFile(sSchedulerIniFile);
    if (!s.empty()) return s;
  }
  return sConfiguredBase.empty() ? kZYLDefaultBaseAddress : sConfiguredBase;
}

// Both keys must match exactly: AddClient on Client gives the rename, AddClientEx gives an empty
// map, and so does AddClient on Job.
TRpcNameMap ZYLNameMap(TZYLInterface eInterface, std::string_view sOperation) {
  for (const TIndexRenames& r : kIndexRenames)
    if (r.eInterface == eInterface)
      for (std::string_view op : r.operations)
        if (op == sOperation) return {{"index_", "index"}};
  return {};
}

const TSoapInterfaceInfo& ZYLInterfaceInfo(TZYLInterface eInterface) {
  // Built on first use, with thread-safe initialisation, and never changed afterwards, so the
  // returned references stay valid.
  static const std::vector<TSoapInterfaceInfo> infos = [] {
    std::vector<TSoapInterfaceInfo> out;
    for (const TZYLInterfaceEntry& e : ZYLInterfaces) {
      TSoapInterfaceInfo info;
      info.sName = e.sName;
      // Set before the operations are added, because each action is built from it, as in
      // "urn:ZYLUserIntf-IZYLUser#GetUser". An interface name absent from the catalogue would
      // leave the operation list empty.
      info.sNamespace = e.sNamespace;
      info.sEncoding = "utf-8";
      info.eVersion = TSoapVersion::sv11;
      info.eStyle = TSoapStyle::ssRpcEncoded;
      // Every declared operation, in declaration order, each with its action.
      if (const TZYLCatalogueInterface* declared = FindZYLCatalogueInterface(e.sName))
        for (const TZYLCatalogueOperation& op : declared->operations)
          info.operations.push_back(
              {std::string(op.sName), info.sNamespace + "#" + std::string(op.sName), "return", true});
      // Appending in table order keeps each description at its enumeration index, which the lookup
      // below relies on.
      out.push_back(std::move(info));
    }
    return out;
  }();
  return infos.at(static_cast<std::size_t>(eInterface));
}

// Concurrent callers wait until the first has finished. If registration throws, the flag stays
// unset and the next call tries again.
void RegisterZYLServices() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterZYLRecordTypes(RemTypeRegistry());
    for (const TZYLInterfaceEntry& e : ZYLInterfaces)
      RemTypeRegistry().RegisterInterface(ZYLInterfaceInfo(e.eInterface));
  });
}

std::shared_ptr<TSoapProxy> NewZYLProxy(TZYLInterface eInterface, const std::string& sBase) {
  return std::make_shared<TSoapProxy>(ZYLEndpoint(sBase, eInterface));
}

// The change reaches every interface sharing this proxy.
void SetZYLProxyBase(TSoapProxy& proxy, TZYLInterface eInterface, const std::string& sBase) {
  proxy.SetURL(ZYLEndpoint(sBase, eInterface));
}

// The address given here is a complete endpoint, not a base: it replaces the whole URL and no
// service path is appended.
std::shared_ptr<TSoapProxy> ZYLFactoryProxy(TZYLInterface eInterface, const std::string& sAddr,
                                            std::shared_ptr<TSoapProxy> pHTTPRIO) {
  if (!pHTTPRIO) pHTTPRIO = NewZYLProxy(eInterface);
  if (!sAddr.empty()) pHTTPRIO->SetURL(sAddr);
  return pHTTPRIO;
}

// Dereferences the proxy unchecked, so the caller must have been built with a non-null one;
// ZYLFactoryProxy supplies one for the factories.
TRpcAnswer TZYLCaller::Call(std::string_view sOperation, const std::vector<TRpcParam>& params) const {
  return RpcCall(*proxy_, ZYLInterfaceInfo(eInterface_), sOperation, params, ZYLNameMap(eInterface_, sOperation));
}

// Like the getters after it, pairs the interface class with its enumeration value; a mismatched
// pair would compile yet address another service.
std::shared_ptr<IZYLMRESOURCE> GetIZYLMRESOURCE(const std::string& sAddr, std::shared_ptr<TSoapProxy> pHTTPRIO) {
  return Bind<IZYLMRESOURCE>(TZYLInterface::MResource, sAddr, std::move(pHTTPRIO));
}
std::shared_ptr<IZYLHRESOURCE> GetIZYLHRESOURCE(const std::string& sAddr, std::shared_ptr<TSoapProxy> pHTTPRIO) {
  return Bind<IZYLHRESOURCE>(TZYLInterface::HResource, sAddr, std::move(pHTTPRIO));
}
std::shared_ptr<IZYLORGANIZATION> GetIZYLORGANIZATION(const std::string& sAddr, std::shared_ptr<TSoapProxy> pHTTPRIO) {
  return Bind<IZYLORGANIZATION>(TZYLInterface::Organization, sAddr, std::move(pHTTPRIO));
}
std::shared_ptr<IZYLSCENARIO> GetIZYLSCENARIO(const std::string& sAddr, std::shared_ptr<TSoapProxy> pHTTPRIO) {
  return Bind<IZYLSCENARIO>(TZYLInterface::Scenario, sAddr, std::move(pHTTPRIO));
}
std::shared_ptr<IZYLJOB> GetIZYLJOB(const std::string& sAddr, std::shared_ptr<TSoapProxy> pHTTPRIO) {
  return Bind<IZYLJOB>(TZYLInterface::Job, sAddr, std::move(pHTTPRIO));
}
std::shared_ptr<IZYL_MAP> GetIZYL_MAP(const std::string& sAddr, std::shared_ptr<TSoapProxy> pHTTPRIO) {
  return Bind<IZYL_MAP>(TZYLInterface::Map, sAddr, std::move(pHTTPRIO));
}
std::shared_ptr<IZYLADMIN> GetIZYLADMIN(const std::string& sAddr, std::shared_ptr<TSoapProxy> pHTTPRIO) {
  return Bind<IZYLADMIN>(TZYLInterface::Admin, sAddr, std::move(pHTTPRIO));
}
std::shared_ptr<IZYLALERT> GetIZYLALERT(const std::string& sAddr, std::shared_ptr<TSoapProxy> pHTTPRIO) {
  return Bind<IZYLALERT>(TZYLInterface::Alert, sAddr, std::move(pHTTPRIO));
}

}  // namespace tarnivo::zyl
