/*
 * Checks the record types away from the network: the order in which nested records are released,
 * the text of the operations filter, and their registration at start-up. The release tests share
 * one global list that the Noted records write to from their destructors, so they clear it first
 * and read it after the scope holding the records has closed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Commun/zyl_session.h"
#include "services/registrations.h"
#include "services/zyl_catalogue.h"
#include "services/u_zyl_records.h"

using namespace tarnivo;
using namespace tarnivo::zyl;

namespace {

// Global because the destructors that write to it run when no test code holds the records any
// more.
std::vector<std::string> freed;

// Records that note their release, set where the real ones would be.
template <class T>
struct Noted : T {
  explicit Noted(std::string s) : sName(std::move(s)) {}
  // As an override it also runs when the record is deleted through a pointer to its base. The body
  // runs before the destructor of T, so a record's name is listed ahead of the records nested in
  // it.
  ~Noted() override { freed.push_back(sName); }
  std::string sName;
};

// Returns the noting type, whose pointer can be handed to a field that expects the plain record.
template <class T>
std::unique_ptr<Noted<T>> Make(const std::string& s) {
  return std::make_unique<Noted<T>>(s);
}

}  // namespace

TEST(ZYLRecords, AFullStepFreesItsElevenRecordsOnceEachInOrder) {
  freed.clear();
  {
    auto step = Make<TZYLStepData>("step");
    auto operation = Make<TZYLOperationData>("operation");
    operation->Address.Set(Make<TZYLAddressData>("operation.Address"));
    operation->OperationStatus.Set(Make<TZYLOperationStatusData>("operation.OperationStatus"));
    operation->OperationType.Set(Make<TZYLOperationTypeData>("operation.OperationType"));
    // Moves the operation into the step, so its own nested records have to be set before this
    // line; afterwards the local pointer is null.
    step->Operation.Set(std::move(operation));
    auto group = Make<TZYLGroupData>("group");
    group->Address.Set(Make<TZYLAddressData>("group.Address"));
    step->Group.Set(std::move(group));
    auto resource = Make<TZYLHResourceData>("resource");
    resource->Address.Set(Make<TZYLAddressData>("resource.Address"));
    step->HResource.Set(std::move(resource));
    step->Address.Set(Make<TZYLAddressData>("Address"));
    auto unit = Make<TZYLUnitData>("unit");
    unit->Address.Set(Make<TZYLAddressData>("unit.Address"));
    step->Unitt.Set(std::move(unit));
  }
  // Twelve names: the step and the eleven records below it. The order goes depth first, for
  // instance group and then group.Address before resource, and a record freed twice or not at all
  // would change the list.
  EXPECT_EQ(freed, (std::vector<std::string>{"step", "operation", "operation.Address", "operation.OperationStatus",
                                             "operation.OperationType", "group", "group.Address", "resource",
                                             "resource.Address", "Address", "unit", "unit.Address"}));
}

TEST(ZYLRecords, RecordsWithoutNestedRecordsAreFreedWithoutError) {
  freed.clear();
  {
    // The nested fields are left unset, so closing the scope releases empty ones. These are plain
    // records, which note nothing.
    TZYLStepData step;
    TZYLOperationData operation;
    TZYLPOIData poi;
    TZYLUnitData unit;
  }
  EXPECT_TRUE(freed.empty());
}

// The text starts with a blank and joins the ids with bare commas, so 12, -3 and 400000 give
// 12,-3,400000 without digit grouping. An empty list still yields IN () instead of dropping the
// condition.
TEST(ZYLRecords, OperationsCriteriaText) {
  struct Case {
    std::vector<std::int32_t> ids;
    const char* text;
  } cases[] = {
      {{}, " (OPEUNITID IN ()) AND (OPEBEGIN BETWEEN 46005 AND 46006) ORDER BY OPEBEGIN DESC"},
      {{12}, " (OPEUNITID IN (12)) AND (OPEBEGIN BETWEEN 46005 AND 46006) ORDER BY OPEBEGIN DESC"},
      {{12, -3, 400000},
       " (OPEUNITID IN (12,-3,400000)) AND (OPEBEGIN BETWEEN 46005 AND 46006) ORDER BY OPEBEGIN DESC"},
  };
  for (const Case& c : cases) EXPECT_EQ(OperationsCriteria(c.ids, 46005, 46006), c.text);
}

TEST(ZYLRecords, StartUpRegistersTheRecordsUnderTheirServerNamespaces) {
  // Fills the application-wide registry, which the lookups below read; they need this call to come
  // first.
  RegisterServiceTypes();
  struct Row {
    const char* sNamespace;
    const char* sName;
    // The address of the type information serves as the identity of the class.
    const TRemotableTypeInfo* pType;
  } rows[] = {
      {"urn:u_zyl_const", "TZYLSession", &TZYLSession::TypeInfo()},
      {"urn:u_zyl_unit", "TZYLUnitData", &TZYLUnitData::TypeInfo()},
      {"urn:u_zyl_unit", "TZYLUnitLocationData", &TZYLUnitLocationData::TypeInfo()},
      {"urn:u_zyl_hresource", "TZYLHResourceData", &TZYLHResourceData::TypeInfo()},
      {"urn:u_zyl_operation", "TZYLOperationData", &TZYLOperationData::TypeInfo()},
      {"urn:u_zyl_group", "TZYLGroupData", &TZYLGroupData::TypeInfo()},
      {"urn:u_zyl_step", "TZYLStepData", &TZYLStepData::TypeInfo()},
      {"urn:u_zyl_address", "TZYLAddressData", &TZYLAddressData::TypeInfo()},
      {"urn:u_zyl_operation_status", "TZYLOperationStatusData", &TZYLOperationStatusData::TypeInfo()},
      {"urn:u_zyl_operation_type", "TZYLOperationTypeData", &TZYLOperationTypeData::TypeInfo()},
      {"urn:u_zyl_poi", "TZYLPOIData", &TZYLPOIData::TypeInfo()},
      {"urn:u_zyl_user", "TZYLUserData", &TZYLUserData::TypeInfo()},
      {"urn:u_zyl_account", "TZYLAccountData", &TZYLAccountData::TypeInfo()},
      {"urn:u_zyl_fleet_unit", "TZYLFleetUnitData", &TZYLFleetUnitData::TypeInfo()},
      {"urn:u_zyl_profilesendingmission", "TZYLProfileSendingMissionData", &TZYLProfileSendingMissionData::TypeInfo()},
  };
  for (const Row& r : rows) {
    const TTypeRegistration* reg = RemTypeRegistry().FindByName(r.sNamespace, r.sName);
    // Stops the test here when the type is missing, as the next line goes through the pointer.
    ASSERT_TRUE(reg) << r.sName;
    EXPECT_EQ(reg->pClass, r.pType) << r.sName;
    // A type has to be in the catalogue as well as in the registry, under the same namespace and
    // name.
    EXPECT_TRUE(IsZYLCatalogueType(r.sNamespace, r.sName)) << r.sName;
  }
  // The array types are looked up by name alone.
  EXPECT_TRUE(RemTypeRegistry().FindByName("urn:u_zyl_operation", "TZYLArrayOfOperation"));
  EXPECT_TRUE(RemTypeRegistry().FindByName("urn:u_zyl_const", "TZYLArrayOfId"));
  EXPECT_TRUE(RemTypeRegistry().FindByName("urn:u_zyl_unit", "TZYLArrayOfUnitLocation"));
  // The interface is found under its name in capitals, which is not the spelling of its service
  // path.
  EXPECT_TRUE(RemTypeRegistry().FindInterface("IZYLTRACKING"));
}
