/*
 * Checks how the address of each ZYL service is put together and what the binding knows about each
 * interface. A base address comes from the scheduler's ini file, else from the configured setting,
 * else from the built-in default, and the service path of the interface is then appended to it.
 * The tests follow that chain from the base address to the URL held by a proxy. They also fix the
 * namespaces, the SOAP actions and the renaming of one out-parameter.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/ini_file.h"
#include "services/zyl_services.h"
#include "test_support.h"

using namespace tarnivo;
using namespace tarnivo::zyl;
using namespace tarnivo::test;

namespace {

// Differs from every address in the cases below, so a result equal to it shows that the fallback
// was taken.
const std::string kConfigured = "https://127.0.0.1:8443/srv/soap/";

// One situation of the scheduler's file. A planning value of nullopt leaves the key out, whereas
// "" writes the key with an empty value; both end in the fallback but get there differently.
struct BaseCase {
  const char* sWhat;
  bool bSchedulerPresent;
  bool bFileExists;
  std::optional<std::string> planning;  // no value: the key is missing
  std::string sExpected;
};

}  // namespace

TEST(ZYLEndpoint, BaseAddressFromTheSchedulerFileOrTheSetting) {
  const BaseCase cases[] = {
      {"no scheduler file", false, false, std::nullopt, kConfigured},
      {"flag clear, file ignored", false, true, "http://127.0.0.1/a/soap/IZYLPlanning", kConfigured},
      {"planning endpoint", true, true, "http://127.0.0.1/a/soap/IZYLPlanning", "http://127.0.0.1/a/soap/"},
      {"service path in lower case", true, true, "http://127.0.0.1/a/soap/izylplanning", "http://127.0.0.1/a/soap/"},
      {"service path twice", true, true, "http://127.0.0.1/IZYLPlanning/soap/IzylPlanning", "http://127.0.0.1//soap/"},
      {"https kept", true, true, "HTTPS://127.0.0.1/soap/IZYLPlanning", "HTTPS://127.0.0.1/soap/"},
      {"key missing", true, true, std::nullopt, kConfigured},
      {"file missing", true, false, std::nullopt, kConfigured},
      {"empty value", true, true, "", kConfigured},
      {"not a web address", true, true, "file:///etc/IZYLPlanning", kConfigured},
      {"bare path", true, true, "/soap/IZYLPlanning", kConfigured},
      {"scheme alone", true, true, "http://IZYLPlanning", kConfigured},
  };
  for (const BaseCase& c : cases) {
    // A new directory for each case, so that "file missing" cannot find the file written by the
    // case before it.
    TempDir dir;
    const std::string file = dir.file(kSchedulerIniFileName);
    if (c.bFileExists) {
      TIniFile ini(file);
      // An unrelated key makes sure that the file has content even when the planning key is left
      // out, which keeps "key missing" distinct from "file missing".
      ini.WriteString("Other", "Key", "x");
      if (c.planning) ini.WriteString(kSchedulerIniSection, kSchedulerIniKeyPlanning, *c.planning);
    }
    EXPECT_EQ(ZYLBaseAddress(c.bSchedulerPresent, file, kConfigured), c.sExpected) << c.sWhat;
  }
  // With no scheduler and an empty setting, the built-in address is the last resort, so the result
  // is not empty.
  EXPECT_EQ(ZYLBaseAddress(false, "", ""), kZYLDefaultBaseAddress);
}

// Goes through three states of the same setting: no file, an empty value and a real value. The
// first two count alike as not set. The ini object stays open while the address is read, so each
// WriteString must reach the file at once.
TEST(ZYLEndpoint, ConfiguredBaseDefaultsToTheBuiltInOne) {
  TempDir dir;
  const std::string file = dir.file("tarnivo.ini");
  EXPECT_EQ(ZYLConfiguredBaseAddress(file), kZYLDefaultBaseAddress);
  TIniFile ini(file);
  ini.WriteString(kZYLIniSection, kZYLIniKeyBaseAddress, "");
  EXPECT_EQ(ZYLConfiguredBaseAddress(file), kZYLDefaultBaseAddress);
  ini.WriteString(kZYLIniSection, kZYLIniKeyBaseAddress, kConfigured);
  EXPECT_EQ(ZYLConfiguredBaseAddress(file), kConfigured);
  // The service path is appended without a separator, so the base has to end in a slash; otherwise
  // "/soap" and "IZYLUnit" would run together as "/soapIZYLUnit".
  EXPECT_TRUE(kZYLDefaultBaseAddress.ends_with("/soap/"));
}

// Paths cannot be derived from the interface names, since IZYLUNIT is served under IZYLUnit and
// IZYL_MAP under IZYL_Map. Control has an empty path, so its endpoint is the base address itself.
TEST(ZYLEndpoint, EveryInterfaceHasItsNamespaceAndServicePath) {
  struct Row {
    TZYLInterface e;
    const char* sNamespace;
    const char* sPath;
  } rows[] = {
      {TZYLInterface::Connection, "urn:ZYLConnectionIntf-IZYLConnection", "IZYLConnection"},
      {TZYLInterface::GeneralServices, "urn:GeneralServicesIntf-IZYLGeneralServices", "IZYLGeneralServices"},
      {TZYLInterface::User, "urn:ZYLUserIntf-IZYLUser", "IZYLUser"},
      {TZYLInterface::MResource, "urn:ZYLMRESOURCEIntf-IZYLMRESOURCE", "IZYLMResource"},
      {TZYLInterface::HResource, "urn:ZYLHRESOURCEIntf-IZYLHRESOURCE", "IZYLHResource"},
      {TZYLInterface::Organization, "urn:ZYLORGANIZATIONIntf-IZYLORGANIZATION", "IZYLOrganization"},
      {TZYLInterface::Unit, "urn:ZYLUNITIntf-IZYLUNIT", "IZYLUnit"},
      {TZYLInterface::Operation, "urn:ZYLOPERATIONIntf-IZYLOPERATION", "IZYLOperation"},
      {TZYLInterface::Scenario, "urn:ZYLSCENARIOIntf-IZYLSCENARIO", "IZYLScenario"},
      {TZYLInterface::Client, "urn:ZYLClientIntf-IZYLClient", "IZYLClient"},
      {TZYLInterface::Planning, "urn:ZYLPlanningIntf-IZYLPlanning", "IZYLPlanning"},
      {TZYLInterface::Job, "urn:ZYLJOBIntf-IZYLJOB", "IZYLJob"},
      {TZYLInterface::Map, "urn:ZYL_MapIntf-IZYL_MAP", "IZYL_Map"},
      {TZYLInterface::Admin, "urn:ZYLADMINIntf-IZYLADMIN", "IZYLAdmin"},
      {TZYLInterface::Tracking, "urn:ZYLTRACKINGIntf-IZYLTRACKING", "IZYLTracking"},
      {TZYLInterface::Alert, "urn:ZYLALERTIntf-IZYLALERT", "IZYLAlert"},
      {TZYLInterface::Calling, "urn:ZYLCallingIntf-IZYLCalling", "IZYLCalling"},
      {TZYLInterface::Control, "urn:ZYLControlIntf-IZYLControl", ""},
  };
  for (const Row& r : rows) {
    const TSoapInterfaceInfo& info = ZYLInterfaceInfo(r.e);
    EXPECT_EQ(info.sNamespace, r.sNamespace) << r.sPath;
    EXPECT_EQ(info.eVersion, TSoapVersion::sv11);
    EXPECT_EQ(info.eStyle, TSoapStyle::ssRpcEncoded);
    EXPECT_EQ(ZYLEndpoint("http://127.0.0.1/soap/", r.e), std::string("http://127.0.0.1/soap/") + r.sPath);
    // The action is the namespace, a '#' and the operation name. The check on IsAlive below spells
    // one action out in full, so the rule is also tested against a fixed text.
    for (const TSoapOperationInfo& op : info.operations) EXPECT_EQ(op.sAction, info.sNamespace + "#" + op.sName);
  }
  EXPECT_EQ(ZYLInterfaceInfo(TZYLInterface::Control).Operation("IsAlive").sAction,
            "urn:ZYLControlIntf-IZYLControl#IsAlive");
  // An empty base (the scheduler's file without the key) would leave bare service paths.
  EXPECT_EQ(ZYLEndpoint("", TZYLInterface::Unit), "IZYLUnit");
}

// The parameter is called "index_" in the program but "index" in the message. The map is looked up
// by interface and operation together, because names such as AddUnit and AddSpeciality occur under
// several interfaces.
TEST(ZYLEndpoint, IndexOutParameterIsRenamedOnTheAddingOperationsOnly) {
  const TRpcNameMap index = {{"index_", "index"}};
  struct Row {
    TZYLInterface e;
    std::vector<const char*> operations;
  } rows[] = {
      {TZYLInterface::Operation,
       {"AddOperationStatus", "AddOperationType", "AddOperation", "AddSpeciality", "AddFamilySpeciality"}},
      {TZYLInterface::Tracking, {"AddUnit"}},
      {TZYLInterface::User, {"AddUser", "AddRoleUser", "AddTypeUser"}},
      {TZYLInterface::MResource, {"AddMResource", "AddTypeMResource", "AddSpeciality"}},
      {TZYLInterface::HResource, {"AddHResource", "AddTypeHResource", "AddSpeciality", "AddHResourceKey"}},
      {TZYLInterface::Organization, {"AddOrganization", "AddGroup", "AddAccount", "AddZone"}},
      {TZYLInterface::Unit, {"AddUnit", "AddFleet", "AddFleetUnit"}},
      {TZYLInterface::Scenario, {"AddScenario"}},
      {TZYLInterface::Client, {"AddClient", "AddClientSite", "AddTypeClientSite", "AddContact", "AddContract"}},
      {TZYLInterface::Planning, {"AddTour", "AddStep", "AddTypeAvailability"}},
      {TZYLInterface::Job, {"AddJobStatus", "AddJobType", "AddJob"}},
  };
  for (const Row& r : rows)
    for (const char* op : r.operations) {
      EXPECT_EQ(ZYLNameMap(r.e, op), index) << op;
      // Declared, so it can be called with its action.
      EXPECT_NO_THROW(ZYLInterfaceInfo(r.e).Operation(op)) << op;
    }
  // A reading operation has no renaming, and neither do AddPOI and AddAlert. A name starting with
  // "Add" is thus not enough to decide it; the operations have to be listed.
  EXPECT_TRUE(ZYLNameMap(TZYLInterface::Operation, "GetOperationEx").empty());
  EXPECT_TRUE(ZYLNameMap(TZYLInterface::Map, "AddPOI").empty());
  EXPECT_TRUE(ZYLNameMap(TZYLInterface::Alert, "AddAlert").empty());
}

// Only URL() is examined. An empty address leaves the proxy's URL as it was, while a given address
// replaces it whole, with no service path added, as ".../other" shows. SetZYLProxyBase takes a
// base instead and appends the path. Without a proxy or an address, a new proxy is made for the
// built-in endpoint.
TEST(ZYLEndpoint, FactoriesBindToTheGivenAddressOrTheBuiltInEndpoint) {
  auto proxy = NewZYLProxy(TZYLInterface::Operation, "http://127.0.0.1:9/soap/");
  EXPECT_EQ(proxy->URL(), "http://127.0.0.1:9/soap/IZYLOperation");
  GetIZYLOPERATION({}, proxy);
  EXPECT_EQ(proxy->URL(), "http://127.0.0.1:9/soap/IZYLOperation");
  GetIZYLOPERATION("http://127.0.0.1:9/other", proxy);
  EXPECT_EQ(proxy->URL(), "http://127.0.0.1:9/other");
  SetZYLProxyBase(*proxy, TZYLInterface::Operation, "https://127.0.0.1/b/");
  EXPECT_EQ(proxy->URL(), "https://127.0.0.1/b/IZYLOperation");
  EXPECT_EQ(ZYLFactoryProxy(TZYLInterface::Alert, {}, nullptr)->URL(), kZYLDefaultBaseAddress + "IZYLAlert");
}
