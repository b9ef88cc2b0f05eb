/*
 * Compares the static catalogue of the server's contract with lists written out here: interfaces
 * with their operation counts, operations marked as used, and types under their namespaces. The
 * last test then holds the catalogue against the binding that the program really registers. A
 * change to the catalogue therefore has to be repeated in these lists, and a newly used operation
 * needs its mark, its line here and its registration in the binding.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "services/zyl_catalogue.h"
#include "services/zyl_services.h"

using namespace tarnivo;

// The order counts as well as the content, since expected[i] is compared with entry i of the
// catalogue. Adding or removing an operation means changing the number beside its interface.
TEST(ZYLCatalogue, InterfacesInTableOrderWithTheirOperationCounts) {
  const std::pair<const char*, std::size_t> expected[] = {
      {"IZYLConnection", 11}, {"IZYLGeneralServices", 21},
      {"IZYLUser", 32},       {"IZYLMRESOURCE", 26},
      {"IZYLHRESOURCE", 62},  {"IZYLORGANIZATION", 81},
      {"IZYLUNIT", 107},      {"IZYLOPERATION", 98},
      {"IZYLSCENARIO", 32},   {"IZYLClient", 93},
      {"IZYLPlanning", 58},   {"IZYLJOB", 39},
      {"IZYL_MAP", 30},       {"IZYLADMIN", 9},
      {"IZYLTRACKING", 126},  {"IZYLALERT", 14},
      {"IZYLCalling", 47},    {"IZYLControl", 1},
  };
  const auto interfaces = ZYLCatalogueInterfaces();
  // This must stop the test on a mismatch, because the loop runs over the catalogue and would read
  // past the end of expected if the catalogue were longer.
  ASSERT_EQ(interfaces.size(), std::size(expected));
  for (std::size_t i = 0; i < interfaces.size(); ++i) {
    SCOPED_TRACE(expected[i].first);
    EXPECT_EQ(interfaces[i].sName, expected[i].first);
    EXPECT_EQ(interfaces[i].operations.size(), expected[i].second);
    std::set<std::string_view> names;
    // insert() reports false in second when the name is already there, so a duplicate operation
    // within one interface is named in the failure. The set is new for each interface because
    // different interfaces may share a name, as AddUnit does.
    for (const auto& op : interfaces[i].operations) EXPECT_TRUE(names.insert(op.sName).second) << op.sName;
    // Addresses are compared, not contents: the search must return the catalogue's own entry and
    // not a copy, so callers may keep the pointer.
    EXPECT_EQ(FindZYLCatalogueInterface(expected[i].first), &interfaces[i]);
  }
  // Only the case of one letter differs from IZYLConnection, so this shows that the search is
  // case-sensitive and answers null for an unknown name.
  EXPECT_EQ(FindZYLCatalogueInterface("IZYLconnection"), nullptr);
}

// Whole sets are compared, so a missing mark and a surplus one both fail. Each entry pairs the
// interface with the operation, because an operation name alone may belong to several interfaces.
// The order of the lines has no effect.
TEST(ZYLCatalogue, MarksExactlyTheOperationsThatTheProgramCalls) {
  const std::set<std::pair<std::string_view, std::string_view>> called = {
      {"IZYLConnection", "Login"},
      {"IZYLUser", "GetUser"},
      {"IZYLUser", "GetCurrentAccount"},
      {"IZYLUNIT", "GetFleetUnitsFromAccount"},
      {"IZYLUNIT", "GetUnitsIdFromFleetUnit"},
      {"IZYLUNIT", "GetUnits"},
      {"IZYLOPERATION", "GetProfilesSendingMission"},
      {"IZYLOPERATION", "GetOperationTypesEx"},
      {"IZYLOPERATION", "GetOperationsWithCriteriaEx"},
      {"IZYLOPERATION", "GetOperationEx"},
      {"IZYLOPERATION", "SetOperationAndPlanningitem"},
      {"IZYLTRACKING", "GetUnitsAndLastLocations"},
      {"IZYLGeneralServices", "GetConfigValue"},
      {"IZYLPlanning", "XGetPlanningItemsNoDispatched"},
      {"IZYLCalling", "RecalculateItinerary"},
      {"IZYLClient", "LoginClient"},
  };
  std::set<std::pair<std::string_view, std::string_view>> marked;
  for (const auto& iface : ZYLCatalogueInterfaces())
    for (const auto& op : iface.operations)
      if (op.bInUse) marked.emplace(iface.sName, op.sName);
  EXPECT_EQ(marked, called);
}

// Operations that other parts of the contract name must be declared where they say.
TEST(ZYLCatalogue, DeclaresTheOperationsNamedElsewhereInTheContract) {
  // The adding operations in the first group are the same ones whose "index_" parameter is checked
  // for renaming in the endpoint tests, so a change to one list belongs in the other too.
  // AddSpeciality appears under three interfaces and must be declared in each of them.
  const std::pair<const char*, const char*> named[] = {
      // out-parameter "index_" travels as "index"
      {"IZYLOPERATION", "AddOperationStatus"},
      {"IZYLOPERATION", "AddOperationType"},
      {"IZYLOPERATION", "AddOperation"},
      {"IZYLOPERATION", "AddSpeciality"},
      {"IZYLOPERATION", "AddFamilySpeciality"},
      {"IZYLTRACKING", "AddUnit"},
      {"IZYLUser", "AddUser"},
      {"IZYLUser", "AddRoleUser"},
      {"IZYLUser", "AddTypeUser"},
      {"IZYLMRESOURCE", "AddMResource"},
      {"IZYLMRESOURCE", "AddTypeMResource"},
      {"IZYLMRESOURCE", "AddSpeciality"},
      {"IZYLHRESOURCE", "AddHResource"},
      {"IZYLHRESOURCE", "AddTypeHResource"},
      {"IZYLHRESOURCE", "AddSpeciality"},
      {"IZYLHRESOURCE", "AddHResourceKey"},
      {"IZYLORGANIZATION", "AddOrganization"},
      {"IZYLORGANIZATION", "AddGroup"},
      {"IZYLORGANIZATION", "AddAccount"},
      {"IZYLORGANIZATION", "AddZone"},
      {"IZYLUNIT", "AddUnit"},
      {"IZYLUNIT", "AddFleet"},
      {"IZYLUNIT", "AddFleetUnit"},
      {"IZYLSCENARIO", "AddScenario"},
      {"IZYLClient", "AddClient"},
      {"IZYLClient", "AddClientSite"},
      {"IZYLClient", "AddTypeClientSite"},
      {"IZYLClient", "AddContact"},
      {"IZYLClient", "AddContract"},
      {"IZYLPlanning", "AddTour"},
      {"IZYLPlanning", "AddStep"},
      {"IZYLPlanning", "AddTypeAvailability"},
      {"IZYLJOB", "AddJobStatus"},
      {"IZYLJOB", "AddJobType"},
      {"IZYLJOB", "AddJob"},
      // pairs of an Integer-status operation and its "Ex" twin
      {"IZYLUser", "GetUserEx"},
      {"IZYLOPERATION", "GetOperation"},
      {"IZYLOPERATION", "GetOperationTypes"},
      {"IZYLControl", "IsAlive"},
  };
  for (const auto& [iface, op] : named) EXPECT_TRUE(IsZYLCatalogueOperation(iface, op)) << iface << "." << op;
  // GetConfigValue does exist, but under IZYLGeneralServices, so the lookup has to respect the
  // interface and not just find the name somewhere. An unknown interface gives false and no error.
  EXPECT_FALSE(IsZYLCatalogueOperation("IZYLConnection", "GetConfigValue"));
  EXPECT_FALSE(IsZYLCatalogueOperation("IZYLNothing", "Login"));
}

TEST(ZYLCatalogue, TypeNamesUnderTheirNamespaces) {
  std::size_t iTotal = 0;
  // Turns the catalogue around, from namespace to types into type to namespaces, so that the loop
  // further down can see whether a type is placed in more than one namespace.
  std::map<std::string_view, std::set<std::string_view>> homes;
  std::set<std::string_view> namespaces;
  for (const auto& ns : ZYLCatalogueNamespaces()) {
    EXPECT_TRUE(namespaces.insert(ns.sNamespace).second) << ns.sNamespace;
    for (std::string_view type : ns.types) {
      ++iTotal;
      EXPECT_TRUE(homes[type].insert(ns.sNamespace).second) << ns.sNamespace << " " << type;
    }
  }
  // This counts placements, not distinct names: a type listed under two namespaces adds 2 to the
  // total.
  EXPECT_EQ(iTotal, 206u);
  EXPECT_EQ(namespaces.size(), 54u);
  // A type belongs to exactly one namespace, so its name is enough to tell where it travels.
  // TZYLArrayOfString is the one permitted exception, and its two namespaces are fixed here by
  // name.
  for (const auto& [type, where] : homes) {
    if (type == "TZYLArrayOfString")
      EXPECT_EQ(where, (std::set<std::string_view>{"urn:u_zyl_const", "urn:u_zyl_client"}));
    else
      EXPECT_EQ(where.size(), 1u) << type;
  }

  // Where the records and arrays in use, and the exceptions to the entity rule, are said to travel.
  const std::pair<const char*, const char*> placed[] = {
      {"urn:u_zyl_const", "TZYLSession"},
      {"urn:u_zyl_const", "TZYLArrayOfId"},
      {"urn:u_zyl_const", "TZYLArrayOfFloat"},
      {"urn:u_zyl_user", "TZYLUserData"},
      {"urn:u_zyl_account", "TZYLAccountData"},
      {"urn:u_zyl_fleet_unit", "TZYLFleetUnitData"},
      {"urn:u_zyl_fleet_unit", "TZYLArrayOfFleetUnit"},
      {"urn:u_zyl_unit", "TZYLUnitData"},
      {"urn:u_zyl_unit", "TZYLArrayOfUnit"},
      {"urn:u_zyl_unit", "TZYLUnitLocationData"},
      {"urn:u_zyl_unit", "TZYLArrayOfUnitLocation"},
      {"urn:u_zyl_address", "TZYLAddressData"},
      {"urn:u_zyl_operation", "TZYLOperationData"},
      {"urn:u_zyl_operation", "TZYLArrayOfOperation"},
      {"urn:u_zyl_operation_status", "TZYLOperationStatusData"},
      {"urn:u_zyl_operation_type", "TZYLOperationTypeData"},
      {"urn:u_zyl_operation_type", "TZYLArrayOfOperationType"},
      {"urn:u_zyl_profilesendingmission", "TZYLProfileSendingMissionData"},
      {"urn:u_zyl_profilesendingmission", "TZYLArrayOfProfileSendingMission"},
      {"urn:u_zyl_zone", "TZYLPoints"},
      {"urn:u_zyl_const", "TZYLGeoPoints"},
      {"urn:ZYLUserIntf", "TZYLRoleUserData"},
      {"urn:ZYLUserIntf", "TZYLTypeUserData"},
      {"urn:ZYLUNITIntf", "TZYLUnitHResource"},
      {"urn:u_export_planning", "TZYL_Exp_PlanOrderV2"},
      {"urn:u_xroute", "TZYLRouteInfo"},
      {"urn:u_planifcluster", "TZYLOptimCriteria"},
      {"urn:", "UInt64"},
      {"urn:", "TColor"},
  };
  for (const auto& [ns, type] : placed) EXPECT_TRUE(IsZYLCatalogueType(ns, type)) << ns << " " << type;
  // TZYLUnitData is a known type, but its home is urn:u_zyl_unit, so the pair must be refused. The
  // next line does the reverse, with a known type under an unknown namespace.
  EXPECT_FALSE(IsZYLCatalogueType("urn:u_zyl_const", "TZYLUnitData"));
  EXPECT_FALSE(IsZYLCatalogueType("urn:u_zyl_nothing", "TZYLSession"));
}

// What the binding registers is declared by the server, and every operation in use is registered.
TEST(ZYLCatalogue, TheBindingRegistersDeclaredOperationsIncludingEveryOneInUse) {
  // The check runs in both directions, but not with equal strictness. Every registered operation
  // must be in the catalogue, while of the catalogue's operations only those with bInUse must be
  // registered. An operation that is declared but neither used nor bound is therefore fine.
  for (const zyl::TZYLInterfaceEntry& e : zyl::ZYLInterfaces) {
    SCOPED_TRACE(std::string(e.sName));
    const TZYLCatalogueInterface* iface = FindZYLCatalogueInterface(e.sName);
    // Ends the test when the binding names an interface that the catalogue lacks, since iface is
    // dereferenced below.
    ASSERT_NE(iface, nullptr);
    // Filled completely by the first loop before the second one looks names up in it; merging the
    // two loops would report operations that are merely registered later.
    std::set<std::string_view> bound;
    for (const TSoapOperationInfo& op : zyl::ZYLInterfaceInfo(e.eInterface).operations) {
      bound.insert(op.sName);
      EXPECT_TRUE(IsZYLCatalogueOperation(e.sName, op.sName)) << op.sName;
    }
    for (const TZYLCatalogueOperation& op : iface->operations) {
      if (op.bInUse) {
        EXPECT_TRUE(bound.contains(op.sName)) << op.sName;
      }
    }
  }
}
