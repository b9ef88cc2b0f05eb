/*
 * Holds a read-only catalogue of the service: which operations each interface declares, and which
 * type names belong to each XML namespace. Small per-interface and per-namespace arrays are
 * gathered into two top-level tables, and the functions at the end either hand out a table as a
 * span or scan it for an exact name. The two halves are independent, as nothing here links an
 * operation to the types it carries. All data is constant with static storage, so returned spans
 * and pointers stay valid for the whole run and can be read from several threads without locking.
 * Order within an operation array is visible outside, because the binding registers operations in
 * that order.
 */
#include "services/zyl_catalogue.h"

#include <algorithm>

namespace tarnivo {

namespace {

// IZYLConnection: 11 operations
constexpr TZYLCatalogueOperation kZYLConnectionOperations[] = {
  {"Hello", false}, {"Login", true}, {"LoginUser", false}, {"LogoutUser", false}, {"LoginEx", false},
  {"LoginEx2", false}, {"UpdateUserVersion", false}, {"AddJournalItem", false}, {"GetJournalItems", false},
  {"ForcePasswordChange", false}, {"ForcePasswordChangeFromAccount", false},
};

// IZYLGeneralServices: 21 operations
constexpr TZYLCatalogueOperation kZYLGeneralServicesOperations[] = {
  {"GetResourceString", false}, {"SetResourceString", false}, {"GetErrorMessage", false}, {"SetErrorMessage", false},
  {"IsSessionValid", false}, {"GetConfigValue", true}, {"GetConfigKeysAndValues", false}, {"SetConfigValue", false},
  {"GetListOfAddressId", false}, {"GetListOfNonGeocodedAddressId", false}, {"SetAddress", false},
  {"GetConnexionString", false}, {"UpdateDataLinkedToCase", false}, {"GetAddress", false}, {"GetNewAddress", false},
  {"InsertAddress", false}, {"SendSmtpEmail", false}, {"SendSms", false}, {"GetDisplayPlanningStatus", false},
  {"SetDisplayPlanning", false}, {"DeleteDisplayStatus", false},
};

// IZYLUser: 32 operations
constexpr TZYLCatalogueOperation kZYLUserOperations[] = {
  {"GetUsersFromAccount", false}, {"GetUser", true}, {"GetUserEx", false}, {"GetNewUser", false}, {"AddUser", false},
  {"DeleteUser", false}, {"SetUser", false}, {"GetUsersId", false}, {"GetUsersIdEx", false}, {"GetUsers", false},
  {"GetUsersEx", false}, {"SetRoleUserOfUser", false}, {"SetTypeUserOfUser", false}, {"GetRoleUser", false},
  {"GetNewRoleUser", false}, {"AddRoleUser", false}, {"SetRoleUser", false}, {"GetRoleUsersId", false},
  {"DeleteRoleUser", false}, {"GetTypeUser", false}, {"GetNewTypeUser", false}, {"AddTypeUser", false},
  {"SetTypeUser", false}, {"GetTypeUsersId", false}, {"DeleteTypeUser", false}, {"GetTypeUsers", false},
  {"GetAccountFromUser", false}, {"GetAccountFromUserLogin", false}, {"GetCurrentAccount", true},
  {"SetAccountToUser", false}, {"GetNbRDVFromDate", false}, {"GetAccounts", false},
};

// IZYLMRESOURCE: 26 operations
constexpr TZYLCatalogueOperation kZYLMRESOURCEOperations[] = {
  {"GetMResource", false}, {"GetNewMResource", false}, {"AddMResource", false}, {"SetMResource", false},
  {"GetMResourcesId", false}, {"DeleteMResource", false}, {"GetMResources", false}, {"GetTypeMResource", false},
  {"GetNewTypeMResource", false}, {"AddTypeMResource", false}, {"SetTypeMResource", false},
  {"GetTypeMResourcesId", false}, {"DeleteTypeMResource", false}, {"GetTypesMResources", false},
  {"GetSpecialitiesIDFromMResource", false}, {"GetSpecialitiesFromMResource", false},
  {"AssignSpecialityToMResource", false}, {"RemoveSpecialityFromMResource", false},
  {"RemoveAllSpecialitiesFromMResource", false}, {"GetSpeciality", false}, {"GetNewSpeciality", false},
  {"AddSpeciality", false}, {"SetSpeciality", false}, {"DeleteSpeciality", false}, {"GetSpecialitiesID", false},
  {"GetSpecialities", false},
};

// IZYLHRESOURCE: 62 operations
constexpr TZYLCatalogueOperation kZYLHRESOURCEOperations[] = {
  {"LoginResource", false}, {"LogoutResource", false}, {"GetHResource", false}, {"GetNewHResource", false},
  {"AddHResource", false}, {"SetHResource", false}, {"GetHResourcesId", false}, {"DeleteHResource", false},
  {"GetHResources", false}, {"GetHResourcesEx", false}, {"GetHResourcesWithLogin", false},
  {"GetHResourcesWithCriteria", false}, {"GetHRessourcesSpecialitiesAss", false}, {"GetTypeHResource", false},
  {"GetNewTypeHResource", false}, {"AddTypeHResource", false}, {"SetTypeHResource", false},
  {"GetTypeHResourcesId", false}, {"DeleteTypeHResource", false}, {"GetTypesHResources", false},
  {"GetSpecialitiesIDFromHResource", false}, {"GetSpecialitiesFromHResource", false},
  {"GetFamiliesSpecFromHResource", false}, {"GetFamiliesSpeciality", false}, {"AssignSpecialityToHResource", false},
  {"RemoveSpecialityFromHResource", false}, {"RemoveAllSpecialitiesFromHResource", false},
  {"ReplaceSpecialitiesToHResource", false}, {"GetSpeciality", false}, {"GetNewSpeciality", false},
  {"AddSpeciality", false}, {"SetSpeciality", false}, {"DeleteSpeciality", false}, {"GetSpecialitiesID", false},
  {"GetSpecialities", false}, {"GetAvailabilitiesFromHResource", false}, {"GetNewAvailabilityEx", false},
  {"AddAvailabilityToHResource", false}, {"RemoveAvailabilitiesEx", false},
  {"RemoveAvailabilityFromHResource", false}, {"RemoveAvailabilitiesFromHResource", false},
  {"GetAvailability", false}, {"AddAvailabilitiesToHResource", false}, {"AddSpecialityDateToHRes", false},
  {"DeleteSpecDateFromHRes", false}, {"GetSpecialitiesFromHResource2", false},
  {"GetAvailabilitiesExFromHResource", false}, {"RemoveAvailabilitiesExFromHResource", false},
  {"SetAvailabilityEx", false}, {"AddAvailabilityExToHResource", false}, {"AddAvailabilitiesExToHResource", false},
  {"AddAvailabilitiesEx2ToHResource", false}, {"GetPlanningRealized", false}, {"GetPlanningPlanned", false},
  {"GetModels", false}, {"ReplaceModels", false}, {"GetHResourceKey", false}, {"AddHResourceKey", false},
  {"SetHResourceKey", false}, {"DeleteHResourceKey", false}, {"GetHResourceKeysWithCriteria", false},
  {"AssignHResourceKey", false},
};

// IZYLORGANIZATION: 81 operations
constexpr TZYLCatalogueOperation kZYLORGANIZATIONOperations[] = {
  {"GetOrganization", false}, {"GetOrganizationEx", false}, {"GetNewOrganization", false}, {"AddOrganization", false},
  {"SetOrganization", false}, {"DeleteOrganization", false}, {"GetOrganizationIdEx", false},
  {"GetOrganizationId", false}, {"GetOrganizations", false}, {"GetOrganizationsWithCriteria", false},
  {"GetGroupsFromOrganization", false}, {"GetGroupIdFromOrganizationEx", false}, {"GetGroups", false},
  {"GetGroupsWithCriteria", false}, {"GetGroup", false}, {"GetGroupEx", false}, {"GetNewGroup", false},
  {"AddGroup", false}, {"AddGroupEx", false}, {"SetGroup", false}, {"DeleteGroup", false}, {"GetGroupId", false},
  {"GetUnitsFromGroup", false}, {"GetUnitsIdFromGroup", false}, {"AddGroupToOrganization", false},
  {"GetFamilySpecialitiesIDFromGroup", false}, {"GetFamilySpeciality", false}, {"GetSpeciality", false},
  {"GetSpecialitiesIdFromFamily", false}, {"GetAccounts", false}, {"GetAccountsWithCriteria", false},
  {"GetAccount", false}, {"GetAccountEx", false}, {"GetNewAccount", false}, {"AddAccount", false},
  {"SetAccount", false}, {"DeleteAccount", false}, {"GetAccountId", false}, {"GetUnitsFromAccount", false},
  {"GetUnitsIdFromAccount", false}, {"GetGroupsFromAccount", false}, {"AddGroupToAccount", false},
  {"RemoveGroupFromAccount", false}, {"RemoveAllGroupsFromAccount", false}, {"SetSpeedFactorFromGroup", false},
  {"GetZone", false}, {"GetZoneEx", false}, {"GetZones", false}, {"GetZonesId", false}, {"GetZonesByTypeId", false},
  {"GetZonesIdByTypeId", false}, {"GetNewZone", false}, {"AddZone", false}, {"AddZoneEx", false}, {"SetZone", false},
  {"DeleteZone", false}, {"SetAreaToZone", false}, {"GetNewZoneEx", false}, {"AddZoneToGroup", false},
  {"DeleteZoneFromGroup", false}, {"DeleteAllZonesFromGroup", false}, {"GetZonesFromGroup", false},
  {"IsSpecialityCompatibleWithHResourcesofGroup", false}, {"IsSpecialityCompatibleWithMResourcesOfGroup", false},
  {"IsAddressIncludedInGroup", false}, {"AddZoneToUnit", false}, {"AddZoneDateToUnit", false},
  {"DeleteZoneFromUnit", false}, {"DeleteZoneDateFromUnit", false}, {"DeleteAllZonesFromUnit", false},
  {"GetZonesFromUnit", false}, {"GetUnitsFromZone", false}, {"GetZonesFromAccount", false},
  {"GetZonesRDVFromAccount", false}, {"IsSpecialityCompatibleWithHResourcesofUnit", false},
  {"IsSpecialityCompatibleWithHResourcesofUnitEx", false}, {"IsSpecialityCompatibleWithMResourcesOfUnit", false},
  {"IsAddressIncludedInUnit", false}, {"IsAddressIncludedInZone", false}, {"IsAddressIncludedInIsolatedZone", false},
  {"sys_GetDatas", false},
};

// IZYLUNIT: 107 operations
constexpr TZYLCatalogueOperation kZYLUNITOperations[] = {
  {"GetUnit", false}, {"GetUnitEx", false}, {"GetUnitByCode", false}, {"GetListOfUnitHRes", false},
  {"GetNewUnit", false}, {"UpdatePlanningUnit", false}, {"AddUnit", false}, {"SetUnit", false},
  {"SetGroupOfUnit", false}, {"GetUnitsId", false}, {"GetUnitsIdEx", false}, {"DeleteUnit", false},
  {"GetUnits", true}, {"GetUnitsByAccount", false}, {"GetUnitsFromAccount", false}, {"GetSubContractors", false},
  {"GetUnitsDetail", false}, {"GetUnitsFromSession", false}, {"GetUnitsWithCriteriaByUser", false},
  {"GetUnitsWithCriteria", false}, {"GetUnitsEx", false}, {"GetUnitsFromHRes", false}, {"GetUnitNights", false},
  {"SetUnitNights", false}, {"SetUnitBacksToHome", false}, {"DeleteUnitBacksToHome", false},
  {"GetUnitBacksToHome", false}, {"GetApppointmentsFromUnit", false}, {"GetApppointmentsIdFromUnit", false},
  {"GetApppointment", false}, {"GetApppointmentEx", false}, {"GetHResourcesFromUnit", false},
  {"GetHResources", false}, {"AddHResourceToUnit", false}, {"RemoveHResourceFromUnit", false},
  {"GetHResource", false}, {"GetUnitHourParametersFromHResources", false}, {"GetMResourcesFromUnit", false},
  {"AddMResourceToUnit", false}, {"RemoveMResourceFromUnit", false}, {"GetMResource", false},
  {"RemoveAllHResourceFromUnit", false}, {"RemoveAllMResourceFromUnit", false}, {"GetAccountFromUnit", false},
  {"GetFleetUnitsFromAccount", true}, {"SetAccountToUnit", false}, {"GetFleets", false}, {"GetFleetFromUnit", false},
  {"GetFleet", false}, {"GetFleetByCode", false}, {"GetNewFleet", false}, {"AddFleet", false}, {"SetFleet", false},
  {"DeleteFleet", false}, {"GetFleetUnits", false}, {"GetFleetUnitsWithCriteria", false},
  {"GetFleetUnitFromUnit", false}, {"GetFleetUnit", false}, {"GetFleetUnitByCode", false}, {"GetNewFleetUnit", false},
  {"AddFleetUnit", false}, {"SetFleetUnit", false}, {"DeleteFleetUnit", false}, {"GetUnitsIdFromFleetUnit", true},
  {"RemoveUnitsFromFleetUnit", false}, {"ReplaceUnitsFromFleetUnit", false}, {"GetDayTimeProfiles", false},
  {"GetNewDayTimeProfile", false}, {"GetDayTimeProfile", false}, {"AddDayTimeProfile", false},
  {"SetDayTimeProfile", false}, {"DeleteDayTimeProfile", false}, {"GetWeekTimeProfiles", false},
  {"GetNewWeekTimeProfile", false}, {"GetWeekTimeProfile", false}, {"AddWeekTimeProfile", false},
  {"SetWeekTimeProfile", false}, {"DeleteWeekTimeProfile", false}, {"GetDaysProfiledFromWTP", false},
  {"SetDayProfiled", false}, {"DeleteDayProfiled", false}, {"ClearAllDaysProfiled", false},
  {"GetTimeProfilePlanning", false}, {"GetNewTimeProfilePlanning", false}, {"GetTimeProfilePlanningFromId", false},
  {"AddTimeProfilePlanning", false}, {"SetTimeProfilePlanning", false}, {"DeleteTimeProfilePlanning", false},
  {"DeleteAllTimeProfilePlanningFromUnit", false}, {"DeleteAllTimeProfilePlanningFromWTP", false},
  {"ApplyTimeProfilesForGroup", false}, {"ApplyTimeProfilesForUnit", false}, {"GetNewEquipment", false},
  {"GetEquipment", false}, {"AddEquipment", false}, {"SetEquipment", false}, {"DeleteEquipment", false},
  {"GetEquipments", false}, {"GetEquipmentsEx", false}, {"GetEquipmentsWithCriteria", false},
  {"GetNewUnitDetail", false}, {"GetUnitDetail", false}, {"AddUnitDetail", false}, {"SetUnitDetail", false},
  {"DeleteUnitDetail", false}, {"GetEntretiens", false}, {"SwapVehiculeFromUnits", false},
};

// IZYLOPERATION: 98 operations
constexpr TZYLCatalogueOperation kZYLOPERATIONOperations[] = {
  {"GetProfilesSendingMission", true}, {"GetAllProfilesSendingMission", false},
  {"GetNewProfileSendingMission", false}, {"GetProfileSendingMission", false}, {"AddProfileSendingMission", false},
  {"SetProfileSendingMission", false}, {"DeleteProfileSendingMission", false},
  {"GetProfileSendingMissionFromOperation", false}, {"SetProfileSendingMissionFromOperation", false},
  {"GetOperationStatus", false}, {"GetNewOperationStatus", false}, {"AddOperationStatus", false},
  {"SetOperationStatus", false}, {"DeleteOperationStatus", false}, {"GetOperationsStatus", false},
  {"GetOperationType", false}, {"GetOperationTypeEx", false}, {"GetSpecialitiesFromOperationType", false},
  {"GetNewOperationType", false}, {"AddOperationType", false}, {"SetOperationType", false},
  {"DeleteOperationType", false}, {"GetOperationTypes", false}, {"GetOperationTypesEx", true},
  {"AssignSpecialityToOperationType", false}, {"RemoveSpecialityFromOperationType", false},
  {"RemoveAllSpecialitiesFromOperationType", false}, {"ReplaceSpecialitiesFromOperation", false},
  {"GetOperation", false}, {"GetOperationEx", true}, {"GetOperationFromCode", false},
  {"GetMostRecentOperation", false}, {"GetStepFromOperationId", false}, {"GetNewOperation", false},
  {"GetPreferredUnits", false}, {"AddOperation", false}, {"AddOperationEx", false},
  {"MoveOperationAndPlanningitem", false}, {"AddOperationAndPlanningitem", false},
  {"SetOperationAndPlanningitem", true}, {"AddOperationAndPlanningitemWithClient", false},
  {"SetOperationAndPlanningitemWithClient", false}, {"SetOperation", false}, {"SetStatusOfOperation", false},
  {"SetPlanifInfoFromOperationId", false}, {"SetStatusOfOperationId", false}, {"SetTypeOfOperationId", false},
  {"SetRealDatesOfOperationId", false}, {"SetUnitOfOperation", false}, {"SetTourOfOperationId", false},
  {"UnplanifOperationId", false}, {"UnplanifOperationIds", false}, {"ChangeSoonerLaterOperationIds", false},
  {"DeleteOperation", false}, {"GetOperations", false}, {"GetOperationsFromListOfIDS", false},
  {"GetoperationsWithCriteria", false}, {"GetOperationsWithCriteriaEx", true}, {"GetOperationsId", false},
  {"GetOperationsFromClient", false}, {"GetOperationsFromClientSite", false}, {"GetOperationsFromClientSites", false},
  {"GetActionsIDFromOperation", false}, {"GetActionsFromOperation", false}, {"GetDurationFromOperation", false},
  {"GetPriceFromOperation", false}, {"GetNominalDurationFromOperation", false}, {"UpdateOperationRealData", false},
  {"GetSpecialitiesFromOperationEx", false}, {"GetSpecialitiesIDFromOperation", false},
  {"GetSpecialitiesFromOperation", false}, {"AssignSpecialityToOperation", false},
  {"RemoveSpecialityFromOperation", false}, {"RemoveAllSpecialitiesFromOperation", false}, {"GetSpeciality", false},
  {"GetSpecialityFromCode", false}, {"GetNewSpeciality", false}, {"AddSpeciality", false}, {"SetSpeciality", false},
  {"DeleteSpeciality", false}, {"GetSpecialitiesId", false}, {"GetSpecialities", false},
  {"GetSpecialityColor", false}, {"GetFamilySpeciality", false}, {"GetNewFamilySpeciality", false},
  {"AddFamilySpeciality", false}, {"SetFamilySpeciality", false}, {"DeleteFamilySpeciality", false},
  {"GetFamilySpecialitiesId", false}, {"GetFamilySpecialities", false}, {"GetSpecialitiesFromFamily", false},
  {"GetSpecialitiesFromFamilyWithCriteria", false}, {"GetEquipmentIdsAssignedToOperation", false},
  {"AssignEquipmentsToOperation", false}, {"RemoveEquipmentsFromOperation", false},
  {"RemoveAllEquipmentsFromOperation", false}, {"ReplaceEquipmentsFromOperation", false},
  {"RecalculateItineraryFromOperation", false},
};

// IZYLSCENARIO: 32 operations
constexpr TZYLCatalogueOperation kZYLSCENARIOOperations[] = {
  {"GetActiveScenario", false}, {"SetActiveScenario", false}, {"CalcItinerariesOfActiveScenario", false},
  {"GetNonDispatchedOperationsIdFromActiveScenario", false}, {"GetUnitsFromActiveScenario", false},
  {"GetToursFromUnitAndDate", false}, {"GetUnitsFromGroup", false}, {"GetScenario", false}, {"GetNewScenario", false},
  {"AddScenario", false}, {"SetScenario", false}, {"GetScenariosId", false}, {"DeleteScenario", false},
  {"Getscenarios", false}, {"CalcItinerariesOfTours", false}, {"GetGroupsIDFromScenario", false},
  {"GetGroupsFromScenario", false}, {"AddGroupToScenario", false}, {"RemoveGroupFromScenario", false},
  {"GetGroup", false}, {"GetToursIDFromScenario", false}, {"GetToursFromScenario", false},
  {"GetToursFromScenarioBetweenDates", false}, {"GetUnitsFromScenarioBetweenDates", false},
  {"GetStatisticsOfActiveScenario", false}, {"AssignTourToScenario", false}, {"GetListOfDemandsBySpeciality", false},
  {"GetListOfDemandsByTypeOperation", false}, {"GetListOfResourcesByHResource", false},
  {"GetListOfResourcesBySpeciality", false}, {"PlanScenario", false}, {"GetPlanSchema", false},
};

// IZYLClient: 93 operations
constexpr TZYLCatalogueOperation kZYLClientOperations[] = {
  {"LoginClient", true}, {"LogoutClient", false}, {"IsUniqueSessionClientId", false},
  {"UpdateSessionClientId", false}, {"GetClient", false}, {"GetClientEx", false}, {"GetClientFromOperation", false},
  {"GetNewclientEx", false}, {"GetNewclient", false}, {"AddClient", false}, {"AddClientEx", false},
  {"SetClientExtern", false}, {"SetClient", false}, {"DeleteClient", false}, {"GetClients", false},
  {"GetCountClientsEx", false}, {"GetClientsEx", false}, {"GetClientSitesFromClientEx", false},
  {"GetClientsWithCriteria", false}, {"GetClientsByCode", false}, {"GetClientsByName", false},
  {"GetClientsByTel", false}, {"GetClientsAndContactsByTel", false}, {"GetClientsAndContactsByTelAndName", false},
  {"GetCountClientsAndContactsByTelAndName", false}, {"GetClientSiteEx", false}, {"GetClientSiteFromJob", false},
  {"GetNewClientSiteEx", false}, {"AddClientSiteEx", false}, {"GetClientSitesIDFromClientEx", false},
  {"GetClientSite", false}, {"GetNewClientSite", false}, {"AddClientSite", false}, {"SetClientSite", false},
  {"DeleteClientSite", false}, {"DeleteAllClientsSitesFromClient", false}, {"GetClientSitesByTel", false},
  {"GetClientSites", false}, {"GetClientSitesFromClient", false}, {"GetClientSitesLinked", false},
  {"GetClientSitesByCode", false}, {"GetClientSitesByName", false}, {"GetClientSitesWithCriteria", false},
  {"GetMiniClientSites", false}, {"GetMiniClientSitesStrings", false}, {"GetClientsAndContactsByInterCode", false},
  {"GetCountClientsAndContactsByInterCode", false}, {"GetTypeClientSite", false}, {"GetNewTypeClientSite", false},
  {"AddTypeClientSite", false}, {"SetTypeClientSite", false}, {"DeleteTypeClientSite", false},
  {"GetTypeClientSitesWithCriteria", false}, {"GetSpecialitiesIDFromTypeClientSite", false},
  {"GetSpecialitiesFromTypeClientSite", false}, {"AssignSpecialityToTypeClientSite", false},
  {"RemoveSpecialityFromTypeClientSite", false}, {"RemoveAllSpecialitiesFromTypeClientSite", false},
  {"GetContactEx", false}, {"GetNewContactEx", false}, {"AddContactEx", false}, {"GetContact", false},
  {"GetNewContact", false}, {"AddContact", false}, {"SetContact", false}, {"DeleteContact", false},
  {"GetContacts", false}, {"GetContactsFromClient", false}, {"GetContactsWithCriteria", false},
  {"GetContactsByCode", false}, {"GetContactsByName", false}, {"GetContactsByPhone", false}, {"GetContract", false},
  {"GetNewContract", false}, {"AddContract", false}, {"SetContract", false}, {"DeleteContract", false},
  {"GetContracts", false}, {"GetContractsFromClient", false}, {"GetContractsWithCriteria", false},
  {"GetContractsByCode", false}, {"GetContractsByName", false}, {"AddContractToClient", false},
  {"RemoveContractFromclient", false}, {"RemoveAllContractFromclient", false}, {"CompactAllContactTel", false},
  {"GetFullClientFromCode", false}, {"AddNewFullClientFromCode", false}, {"SetFullClientFromCode", false},
  {"DeleteFullClientFromCode", false}, {"GetAllClientsLocations", false}, {"GetClientsLocationsEx", false},
  {"sys_GetDatas", false},
};

// IZYLPlanning: 58 operations
constexpr TZYLCatalogueOperation kZYLPlanningOperations[] = {
  {"GetFile", false}, {"GetTour", false}, {"GetNewTour", false}, {"AddTour", false}, {"SetTour", false},
  {"DeleteTour", false}, {"DeleteTourAndSteps", false}, {"GetToursFromScenario", false},
  {"CalculateItinerary", false}, {"GetToursWithCriteria", false}, {"GetToursFromUnitAndDate", false},
  {"GetStep", false}, {"GetNewStep", false}, {"AddStep", false}, {"SetStep", false}, {"DeleteStep", false},
  {"GetStepsFromTour", false}, {"GetStepsFromTours", false}, {"GetMiniStepsFromScenario", false},
  {"GetMiniStepsFromTour", false}, {"HasScenarioChanged", false}, {"HasTourChanged", false}, {"sys_GetDatas", false},
  {"SetStepstate", false}, {"IsEquipmentAvailable", false}, {"XGetFastPlanningItems", false},
  {"XGetFastPlanningItemsV2", false}, {"XGetPlanningItemsDetailed", false}, {"XGetPlanningItems", false},
  {"XGetPlanningItemsV2", false}, {"XGetPlanning", false}, {"XGetPlanningV2", false}, {"XSetPlanning", false},
  {"XSetPlanningV2", false}, {"XGetTABUPlanningItems", false}, {"XGetPlanningItemsSubContractors", false},
  {"XGetPlanningItemsNoDispatched", true}, {"XGetPlanningItemsNoDispatchedFromGroups", false},
  {"GetTypeAvailabilitiesForEquipments", false}, {"XGetPlanningItemsEquipments", false},
  {"GetNewEquipmentPlanningItem", false}, {"GetEquipmentPlanningItem", false}, {"AddEquipmentPlanningItem", false},
  {"SetEquipmentPlanningItem", false}, {"DeleteEquipmentPlanningItem", false}, {"ChangeBeginPlanningItem", false},
  {"AddPlanningItem", false}, {"GetPlanningItem", false}, {"DeletePlanningItemFromOpeId", false},
  {"XGetOperationsIdNoDispatched", false}, {"XGetOperationsIdDispatched", false}, {"GetTypeAvailabilities", false},
  {"GetAllTypeAvailabilities", false}, {"GetTypeavailability", false}, {"GetNewTypeAvailability", false},
  {"AddTypeAvailability", false}, {"SetTypeAvailability", false}, {"DeleteTypeAvailability", false},
};

// IZYLJOB: 39 operations
constexpr TZYLCatalogueOperation kZYLJOBOperations[] = {
  {"GetJobTypeExe", false}, {"GetJobStatus", false}, {"GetNewJobStatus", false}, {"AddJobStatus", false},
  {"SetJobStatus", false}, {"DeleteJobStatus", false}, {"GetJobsStatus", false}, {"GetJobType", false},
  {"GetNewJobType", false}, {"AddJobType", false}, {"SetJobType", false}, {"DeleteJobType", false},
  {"GetJobTypes", false}, {"GetJob", false}, {"GetJobEx", false}, {"CancelJob", false}, {"CloseJob", false},
  {"GetNewJob", false}, {"GetNewJobEx", false}, {"AddJob", false}, {"AddJobEx", false}, {"SetJob", false},
  {"DeleteJob", false}, {"GetJobs", false}, {"GetJobsWithCriteria", false}, {"GetJobsByOwner", false},
  {"GetJobsByCode", false}, {"GetJobBySiteAndCode", false}, {"GetJobsByName", false}, {"GetJobsByClientCode", false},
  {"GetJobsByClientName", false}, {"GetJobsByTel", false}, {"GetJobsBySiteClient", false},
  {"GetJobLastCreatedBySiteClient", false}, {"GetOperationsIDFromJobEx", false}, {"GetOperationsIDFromJob", false},
  {"GetOperationsFromJob", false}, {"GetLocationsFromJob", false}, {"GetClientSitesFromJobs", false},
};

// IZYL_MAP: 30 operations
constexpr TZYLCatalogueOperation kZYL_MAPOperations[] = {
  {"ZYL_Cities_SetSoundex", false}, {"GeocodeLocality", false}, {"GeocodeAddress", false},
  {"GetLocalitiesWithCriteria", false}, {"GetNewPOI", false}, {"GetPOI", false}, {"AddPOI", false}, {"SetPOI", false},
  {"GetPOIsId", false}, {"GetPOIsFrom", false}, {"GetPOIs", false}, {"GetStringPOIsFrom", false},
  {"GetPOIsFromType", false}, {"DeletePOI", false}, {"GetNewTYPEPOI", false}, {"GetTYPEPOI", false},
  {"AddTYPEPOI", false}, {"SetTYPEPOI", false}, {"GetTYPEPOIsId", false}, {"GetTYPEPOIs", false},
  {"GetTYPEPOIsFromAcc", false}, {"GetTYPEPOIsFrom", false}, {"DeleteTYPEPOI", false},
  {"GetTYPEPOIsFromAccount", false}, {"GetTYPEPOIInfoEx", false}, {"AddNewTYPEPOIToAccount", false},
  {"RemoveTYPEPOIFromAccount", false}, {"CalculateItinerary", false}, {"CalculateItineraries", false},
  {"GetRouteInfo", false},
};

// IZYLADMIN: 9 operations
constexpr TZYLCatalogueOperation kZYLADMINOperations[] = {
  {"ExecuteQuery", false}, {"ExecuteInsertQuery", false}, {"ExecuteSelectQueryEx", false},
  {"ExecuteSelectQuery", false}, {"ExecuteInsertAddress", false}, {"ExecuteSelectQueryFromDB", false},
  {"ExecuteQueryIntoDB", false}, {"TraceIntoDB", false}, {"GetAccountId", false},
};

// IZYLTRACKING: 126 operations
constexpr TZYLCatalogueOperation kZYLTRACKINGOperations[] = {
  {"LoginUnit", false}, {"LogoutUnit", false}, {"InsertLocations", false}, {"UpdateLocationAddress", false},
  {"UpdateLocationAddresses", false}, {"GetLocations", false}, {"GetLocationsWithoutAddress", false},
  {"GetLocationsWithoutAddressFromUnits", false}, {"GetLocationsAndMessagesFromUnits", false},
  {"GetLocationsFromUnits", false}, {"GetLocationsFromDrivers", false},
  {"GetLocationsFromUnitsDriversWithZone", false}, {"GetLastDateTimeLocation", false}, {"AcqLocation", false},
  {"InsertMessages", false}, {"InsertMessagesEx", false}, {"InsertAcq", false}, {"InsertMessage", false},
  {"InsertMessageEx", false}, {"DeleteMessage", false}, {"GetMessages", false}, {"GetAcqMessages", false},
  {"GetMessagesFromUnits", false}, {"GetMessagesFromUnitsEx", false}, {"GetMessagesFromUnitsEx2", false},
  {"SetStatusMessage", false}, {"AcqMessage", false}, {"GetLastDateTimeMessage", false}, {"GetUnits", false},
  {"GetUnitsWithCriteriaByUser", false}, {"GetUnitsIDWithCriteriaByUser", false}, {"GetNewUnit", false},
  {"GetNewLightOperation", false}, {"AddUnit", false}, {"GeocodeLocality", false}, {"GetOperationsIDFromUnit", false},
  {"GetOperationsIDFromUnitStr", false}, {"SendCommand", false}, {"SendCommandEx", false},
  {"SendCommandAddTTWAccount", false}, {"SendMission", false}, {"SendMissionFromPlanningItem", false},
  {"SendMissionXY", false}, {"SendMissionFromOperation", false}, {"SendMissionXYFromOperation", false},
  {"SendFirstMissionFromOperation", false}, {"GetUnitsIdFromSendingProfile", false}, {"AddLightOperation", false},
  {"DeleteLightOperation", false}, {"SetLightOperation", false}, {"GetLightOperation", false},
  {"DenyOperation", false}, {"ConfirmOperation", false}, {"StartOperation", false}, {"EndOperation", false},
  {"GetActionsFromOperation", false}, {"SetLastDateTimeMissionUpdate", false},
  {"GetLastDateTimeMissionUpdate", false}, {"GetIdentificationsFromUnits", false},
  {"GetIdentificationsFromDrivers", false}, {"GetUniversalCRA", false}, {"GetUniversalCRAForDrivers", false},
  {"GetNewUniversalCRA", false}, {"GetNewUniversalCRAForDrivers", false}, {"GetUnitsAndLastLocations", true},
  {"GetUnitAndLastLocation", false}, {"GetUnitsTypes", false}, {"GetUnitType", false}, {"SetUnitName", false},
  {"SetUnitCode", false}, {"SetUnitType", false}, {"SetMobileTypeFromId", false}, {"GetBoxStatusFromTypeBox", false},
  {"GetBoxEventsFromTypeBox", false}, {"GetLocationsFromUnitEx", false}, {"GetLocationsFromUnitEx2", false},
  {"GetCountLocationsFromUnitEx", false}, {"GetImageSpeedReport", false}, {"GetKMLFile", false}, {"GetStops", false},
  {"LocalReverseGeocode", false}, {"ReverseGeocode", false}, {"GeocodeAddress", false},
  {"UpdateUnitLastAddress", false}, {"GetPOIsFromType", false}, {"GetPOIsFromTypes", false}, {"GetPOIsFrom", false},
  {"GetPOIsFromTypeEx", false}, {"GetNbPOIsFromTypeEx", false}, {"GetPOIsFromAccount", false},
  {"GetNewTYPEPOI", false}, {"AddTYPEPOI", false}, {"SetTYPEPOI", false}, {"GetTYPEPOI", false},
  {"DeleteTYPEPOI", false}, {"GetTYPEPOIsFrom", false}, {"GetTYPEPOIsFromAccount", false},
  {"GetTYPEPOIsActiveForReport", false}, {"GetTYPEPOIInfoEx", false}, {"AddNewTYPEPOIToAccount", false},
  {"RemoveTYPEPOIFromAccount", false}, {"GetTYPEPOIsInfoEx", false}, {"GetLocalitiesWithCriteria", false},
  {"GetJOBKMLFile", false}, {"GetEntretienData", false}, {"GetEntretiens", false}, {"SendSmtpEmail", false},
  {"SendSms", false}, {"GetNearestPOI", false}, {"DeleteOperations", false}, {"AddNewWebfleetUnit", false},
  {"ChangeDeviceCode", false}, {"DeleteUnitAndGroupAndDetail", false}, {"TTWGetCurrentDayWorkingTime", false},
  {"TTWGetCurrentWeekWorkingTime", false}, {"TTWGetCurrentMonthWorkingTime", false},
  {"TTWGetCurrentDayWorkingTimeFromDrivers", false}, {"TTWGetCurrentWeekWorkingTimeFromDrivers", false},
  {"TTWGetCurrentMonthWorkingTimeFromDrivers", false}, {"DoTTWGetDetailWorkingTime", false},
  {"DoTTWGetDetailWorkingTimeOrderAsc", false}, {"DoTTWGetDetailWorkingTimeCompacted", false},
  {"TTWShowNearestObjects", false}, {"TTWGetWorkStatusMessages", false}, {"TTWGetPredefinedMessages", false},
  {"TTWGetLastDetailWorkingTime", false},
};

// IZYLALERT: 14 operations
constexpr TZYLCatalogueOperation kZYLALERTOperations[] = {
  {"AcqAlert", false}, {"AcqAlertAndSetOutput", false}, {"AddAlertWithDate", false}, {"AddAlert", false},
  {"GetAlertsByDate", false}, {"GetAlertsUnacqByDate", false}, {"GetAlertsUnacqByDateEx", false},
  {"GetAlertsByDateEx", false}, {"DeleteAllUnacqAlerts", false}, {"GetNearestUnits", false},
  {"TTWGetWorkingTimesAlertConfig", false}, {"TTWSetWorkingTimesAlertConfig", false},
  {"TTWDeleteWorkingTimesAlertConfig", false}, {"GetNbAlertsByDateAndType", false},
};

// IZYLCalling: 47 operations
constexpr TZYLCatalogueOperation kZYLCallingOperations[] = {
  {"UpdateRDV_Comment", false}, {"UpdateRDV_Specialities", false}, {"GetKeyRESULT", false}, {"GetValueRESULT", false},
  {"SetValueRESULT", false}, {"GetNewFlowStep", false}, {"InsertFlowIntoPlanning", false},
  {"InsertFlowIntoPlanningEx", false}, {"DispatchProposalIntoPlanning", false},
  {"DispatchProposalIntoPlanningEx", false}, {"GetBasicPreferredUnitsIdEx", false}, {"GetTimeSlotsEx", false},
  {"GetPlanningItem", false}, {"GetNewPlanningItem", false}, {"InsertPlanningItem", false},
  {"SetPlanningItem", false}, {"InsertPlanningItems", false}, {"DeletePlanningItem", false},
  {"DeletePlanningItemFromOperation", false}, {"SetPricePlanningItem", false}, {"AddOperationToPlanning", false},
  {"GetPlanningItemsNoDispatched", false}, {"GetPlanningItemsSubContractors", false},
  {"DispatchOperationIntoPlanning", false}, {"GetCrenos", false}, {"GetAllCrenos", false},
  {"GetCrenosFromAccount", false}, {"GetCrenosFromProfil", false}, {"GetCrenosFromAddress", false},
  {"GetCrenoProfil", false}, {"GetCreno", false}, {"AddCreno", false}, {"UpdateCreno", false}, {"DeleteCreno", false},
  {"GetNewCreno", false}, {"GetNewAddress", false}, {"InsertAddress", false}, {"GetAddress", false},
  {"SetAddress", false}, {"GetRDVZonesIncludingAddress", false}, {"RecalculateItinerary", true},
  {"RecalculateItineraryFromUnits", false}, {"TabuOptimize", false}, {"bIsCompatibleOperationWithUnit", false},
  {"SearchTimeSlots", false}, {"SearchOpensDayTimeSlots", false}, {"SearchEmptyDays", false},
};

// IZYLControl: 1 operations
constexpr TZYLCatalogueOperation kZYLControlOperations[] = {
  {"IsAlive", false},
};

// Rows are found by name, not by position, so the name must equal the declared interface name used
// by the binding's table: "IZYLMRESOURCE" matches, while the service path "IZYLMResource" does
// not. A row missing here would make the binding register that interface without operations. The
// spans take their lengths from the arrays, so adding an operation needs no change in this table.
constexpr TZYLCatalogueInterface kInterfaces[] = {
    {"IZYLConnection", kZYLConnectionOperations},
    {"IZYLGeneralServices", kZYLGeneralServicesOperations},
    {"IZYLUser", kZYLUserOperations},
    {"IZYLMRESOURCE", kZYLMRESOURCEOperations},
    {"IZYLHRESOURCE", kZYLHRESOURCEOperations},
    {"IZYLORGANIZATION", kZYLORGANIZATIONOperations},
    {"IZYLUNIT", kZYLUNITOperations},
    {"IZYLOPERATION", kZYLOPERATIONOperations},
    {"IZYLSCENARIO", kZYLSCENARIOOperations},
    {"IZYLClient", kZYLClientOperations},
    {"IZYLPlanning", kZYLPlanningOperations},
    {"IZYLJOB", kZYLJOBOperations},
    {"IZYL_MAP", kZYL_MAPOperations},
    {"IZYLADMIN", kZYLADMINOperations},
    {"IZYLTRACKING", kZYLTRACKINGOperations},
    {"IZYLALERT", kZYLALERTOperations},
    {"IZYLCalling", kZYLCallingOperations},
    {"IZYLControl", kZYLControlOperations},
};

// Like the arrays after it, this one is reached only through its row in kNamespaces; names added
// to an array without a row there stay unknown to IsZYLCatalogueType. The capital "AS" belongs to
// the namespace, and asking for "urn:u_zyl_as_stats" finds nothing.
constexpr std::string_view kTypes_u_zyl_AS_stats[] = {
  "TZYLArrayOfUnitStatisticsItems", "TZYLRequestStatistics", "TZYLResponseStatistics", "TZYLStatisticItem",
  "TZYLUnitStatisticsItems",
};
// The array name drops the record's "Data" ending: TZYLAccountData pairs with TZYLArrayOfAccount.
// Other namespaces deviate from this pattern, so names have to be listed rather than derived.
constexpr std::string_view kTypes_u_zyl_account[] = {
  "TZYLAccountData", "TZYLArrayOfAccount",
};
// A type is known only inside its own namespace. TZYLActionData is accepted with
// "urn:u_zyl_action" and refused with "urn:u_zyl_account", because the search ends at the account
// row without trying later ones.
constexpr std::string_view kTypes_u_zyl_action[] = {
  "TZYLActionData", "TZYLArrayOfAction",
};
// The city record and its array are qualified by the address namespace. Only the city has an array
// form here, so "TZYLArrayOfAddress" is refused.
constexpr std::string_view kTypes_u_zyl_address[] = {
  "TZYLAddressData", "TZYLArrayOfCity", "TZYLCityData",
};
// The nearest-unit record and its array belong to this namespace and not to "urn:u_zyl_unit",
// despite their names. Moving them to the unit list would make the lookup refuse the pair under
// the alert namespace.
constexpr std::string_view kTypes_u_zyl_alert[] = {
  "TZYLAlertData", "TZYLAlertType", "TZYLArrayOfAlert", "TZYLArrayOfNearestUnit", "TZYLNearestUnitData",
};
// The plain and "Ex" forms are four separate entries. Names are compared whole, so listing
// TZYLAvailabilityData does not also admit TZYLAvailabilityDataEx.
constexpr std::string_view kTypes_u_zyl_availability[] = {
  "TZYLArrayOfAvailability", "TZYLArrayOfAvailabilityEx", "TZYLAvailabilityData", "TZYLAvailabilityDataEx",
};
// Two record and array pairs share one namespace, events and statuses. The status array is named
// TZYLArrayOfBoxStatus, with no plural ending, while the event array is TZYLArrayOfBoxEvents.
constexpr std::string_view kTypes_u_zyl_box[] = {
  "TZYLArrayOfBoxEvents", "TZYLArrayOfBoxStatus", "TZYLBoxEventData", "TZYLBoxStatusData",
};
// TZYLArrayOfString is listed here and again under "urn:u_zyl_const", so the name alone does not
// identify a type. Both combinations are accepted, and removing either entry affects only its own
// namespace.
constexpr std::string_view kTypes_u_zyl_client[] = {
  "TZYLArrayOfClient", "TZYLArrayOfClientLocation", "TZYLArrayOfString", "TZYLClientData", "TZYLClientLocationData",
  "TZYLImportClientData",
};
// The longest of the type lists, with 14 names, which bounds the second scan in
// IsZYLCatalogueType. TZYLSession and TZYLSessionV2 are distinct entries, and neither stands for
// the other. The message array is plural, TZYLArrayOfMessages, though its record is
// TZYLMessageData.
constexpr std::string_view kTypes_u_zyl_const[] = {
  "TZYLArrayOfDataITI", "TZYLArrayOfFloat", "TZYLArrayOfId", "TZYLArrayOfMessages", "TZYLArrayOfResultITI",
  "TZYLArrayOfString", "TZYLDataITI", "TZYLGeoPoint", "TZYLGeoPoints", "TZYLMessageData", "TZYLPlanningItemType",
  "TZYLResultITI", "TZYLSession", "TZYLSessionV2",
};
// This namespace and the contract one differ by a single letter. Whole-string comparison keeps
// them apart: "urn:u_zyl_contact" with TZYLContractData gives false.
constexpr std::string_view kTypes_u_zyl_contact[] = {
  "TZYLArrayOfContact", "TZYLContactData",
};
// Mirrors the contact pair in shape only. A name copied to the wrong one of the two lists still
// compiles, and shows up just as a refused lookup under the right namespace.
constexpr std::string_view kTypes_u_zyl_contract[] = {
  "TZYLArrayOfContract", "TZYLContractData",
};
// The operations on these records, such as GetCrenos, are listed under IZYLCalling, but no table
// records that connection. Changing a type name here therefore leaves the operation lists
// untouched, and the reverse holds too.
constexpr std::string_view kTypes_u_zyl_creno[] = {
  "TZYLArrayOfCreno", "TZYLCrenoData",
};
// TZYLEquipmentPlanningItemData belongs here and not with TZYLPlanningItemData in
// "urn:u_zyl_planningitem". It has no array form in the list, unlike TZYLEquipmentData.
constexpr std::string_view kTypes_u_zyl_equipment[] = {
  "TZYLArrayOfEquipment", "TZYLEquipmentData", "TZYLEquipmentPlanningItemData",
};
// Families have a namespace apart from the specialities themselves, so TZYLSpecialityData is
// refused here and TZYLFamilySpecialityData is refused under "urn:u_zyl_speciality".
constexpr std::string_view kTypes_u_zyl_family_speciality[] = {
  "TZYLArrayOfFamilySpeciality", "TZYLFamilySpecialityData",
};
// "urn:u_zyl_fleet" is also the beginning of "urn:u_zyl_fleet_unit". The lookup tests equality and
// not a prefix, so this earlier row does not capture requests meant for the longer name.
constexpr std::string_view kTypes_u_zyl_fleet[] = {
  "TZYLArrayOfFleet", "TZYLFleetData",
};
// Asking for TZYLFleetUnitData under "urn:u_zyl_fleet_unit" skips the fleet row, reaches this list
// and succeeds; asking for it under "urn:u_zyl_fleet" stops at the shorter list and fails.
constexpr std::string_view kTypes_u_zyl_fleet_unit[] = {
  "TZYLArrayOfFleetUnit", "TZYLFleetUnitData",
};
// A single name still needs the array form, because the namespace row takes a span. The
// one-element array converts to a span of length 1 and is searched like the longer lists.
constexpr std::string_view kTypes_u_zyl_fullclient[] = {
  "TZYLFullClient",
};
// Groups and organizations are separate namespaces, although IZYLORGANIZATION declares the
// operations of both. The division of types does not follow the division of interfaces.
constexpr std::string_view kTypes_u_zyl_group[] = {
  "TZYLArrayOfGroup", "TZYLGroupData",
};
// Three pairs share this namespace: the resource, its key and the identification. The resource's
// type record is not among them, as TZYLTypeHResourceData has the namespace
// "urn:u_zyl_typehresource".
constexpr std::string_view kTypes_u_zyl_hresource[] = {
  "TZYLArrayOfHResource", "TZYLArrayOfHResourceKey", "TZYLArrayOfIdentification", "TZYLHResourceData",
  "TZYLHResourceKeyData", "TZYLIdentificationData",
};
// Jobs, their statuses and their types occupy three namespaces that share the beginning
// "urn:u_zyl_job". A status or type name is refused under this shortest one.
constexpr std::string_view kTypes_u_zyl_job[] = {
  "TZYLArrayOfJob", "TZYLJobData",
};
// The array is TZYLArrayOfJobStatus, with the same singular ending as the record's stem. A plural
// such as "TZYLArrayOfJobsStatus", which would follow the operation name GetJobsStatus, is not
// accepted.
constexpr std::string_view kTypes_u_zyl_job_status[] = {
  "TZYLArrayOfJobStatus", "TZYLJobStatusData",
};
// Job types are catalogued by name only. The list says nothing about the fields of
// TZYLJobTypeData, so a change to the record's layout needs no edit here, while a change of its
// name does.
constexpr std::string_view kTypes_u_zyl_job_type[] = {
  "TZYLArrayOfJobType", "TZYLJobTypeData",
};
// The operations GetModels and ReplaceModels sit under IZYLHRESOURCE, yet the model types have
// this namespace of their own and are refused under "urn:u_zyl_hresource".
constexpr std::string_view kTypes_u_zyl_model[] = {
  "TZYLArrayOfModel", "TZYLModelData",
};
// Here the type records share the namespace of the resource, in contrast to the HResource side,
// where they are split off. The two sides cannot be treated alike when a namespace is worked out
// from a type name.
constexpr std::string_view kTypes_u_zyl_mresource[] = {
  "TZYLArrayOfMResource", "TZYLArrayOfTypeMResource", "TZYLMResourceData", "TZYLTypeMResourceData",
};
// Spelling counts letter for letter: the array is "TZYLArrayOfSpecilityOperation" while its
// element is "TZYLSpecialityOperation". Altering one to resemble the other would change which
// names the lookup accepts.
constexpr std::string_view kTypes_u_zyl_operation[] = {
  "TZYLArrayOfOperation", "TZYLArrayOfSpecilityOperation", "TZYLLightOperation", "TZYLOperationData",
  "TZYLSpecialityOperation",
};
// TZYLOperationStatusId is an entry in its own right beside the status record. It has no array
// form here, so a list of such values is not a known type of this namespace.
constexpr std::string_view kTypes_u_zyl_operation_status[] = {
  "TZYLArrayOfOperationStatus", "TZYLOperationStatusData", "TZYLOperationStatusId",
};
// The short form of the name is what counts: TZYLOperationTypeData is accepted, while
// "TZYLOperationTypeDataEx" is refused even though IZYLOPERATION declares GetOperationTypesEx. An
// "Ex" operation does not imply an "Ex" type.
constexpr std::string_view kTypes_u_zyl_operation_type[] = {
  "TZYLArrayOfOperationType", "TZYLOperationTypeData",
};
// Type names use mixed case, as in TZYLOrganizationData, whereas the interface name is
// IZYLORGANIZATION. Both lookups are case-sensitive, so the casing of one must not be carried over
// to the other.
constexpr std::string_view kTypes_u_zyl_organization[] = {
  "TZYLArrayOfOrganization", "TZYLOrganizationData",
};
// There is no array form for either name, so "TZYLArrayOfPlanningItem" is refused.
// TZYLPlanningItemType, which looks related, is listed under "urn:u_zyl_const".
constexpr std::string_view kTypes_u_zyl_planningitem[] = {
  "TZYLFlowStep", "TZYLPlanningItemData",
};
// Points of interest and their types are kept in two namespaces; the extended array
// TZYLArrayOfPOISEx is found under "urn:u_zyl_typepoi" and not here.
constexpr std::string_view kTypes_u_zyl_poi[] = {
  "TZYLArrayOfPOI", "TZYLPOIData",
};
// The namespace runs its words together without underscores, unlike "urn:u_zyl_operation_status".
// The exact text has to be copied, since no rule turns a type name into its namespace.
constexpr std::string_view kTypes_u_zyl_profilesendingmission[] = {
  "TZYLArrayOfProfileSendingMission", "TZYLProfileSendingMissionData",
};
// TZYLArrayOfTColor is listed here, while TColor itself is listed under the bare "urn:" namespace.
// An array and its element can therefore need different namespaces in a lookup.
constexpr std::string_view kTypes_u_zyl_scenario[] = {
  "TZYLArrayOfScenario", "TZYLArrayOfTColor", "TZYLKindOfSchema", "TZYLScenarioData", "TZYLScenarioPlanRequest",
};
// Twelve names in four families of three: an item, an array of items and a list. For demands by
// speciality these are TZYLDemandBySpecialityItem, TZYLArrayOfDemandBySpecialityItem and
// TZYLListOfDemandsBySpeciality. The list name uses a plural and drops "Item", so a new family
// needs its three names written out.
constexpr std::string_view kTypes_u_zyl_scenario_dderesource[] = {
  "TZYLArrayOfDemandBySpecialityItem", "TZYLArrayOfDemandByTypeOperationItem", "TZYLArrayOfResourceByHResItem",
  "TZYLArrayOfResourceBySpecialityItem", "TZYLDemandBySpecialityItem", "TZYLDemandByTypeOperationItem",
  "TZYLListOfDemandsBySpeciality", "TZYLListOfDemandsByTypeOperation", "TZYLListOfResourcesByHRes",
  "TZYLListOfResourcesBySpeciality", "TZYLResourceByHResItem", "TZYLResourceBySpecialityItem",
};
// Casing differs within one pair: the record is "TZYLMiniCLientSite" with a capital L, the array
// "TZYLArrayOfMiniClientSite" with a small one. The comparison is case-sensitive, so each is found
// only as written.
constexpr std::string_view kTypes_u_zyl_site_client[] = {
  "TZYLArrayOfClientSite", "TZYLArrayOfMiniClientSite", "TZYLClientSiteData", "TZYLMiniCLientSite",
};
// One namespace serves all interfaces that declare speciality operations, among them
// IZYLMRESOURCE, IZYLHRESOURCE and IZYLOPERATION. An edit here therefore concerns more than one
// interface.
constexpr std::string_view kTypes_u_zyl_speciality[] = {
  "TZYLArrayOfSpeciality", "TZYLSpecialityData",
};
// The array of short steps keeps the "Data" ending, TZYLArrayOfMiniStepData, while the array of
// full steps drops it, TZYLArrayOfStep. TZYLMiniStepDataEx has no array form in this list.
constexpr std::string_view kTypes_u_zyl_step[] = {
  "TZYLArrayOfMiniStepData", "TZYLArrayOfStep", "TZYLMiniStepData", "TZYLMiniStepDataEx", "TZYLStepData",
};
// Seven names: three pairs, for day profiles, week profiles and their planning, plus
// TZYLAddressType. That last one is refused under "urn:u_zyl_address", which its name might
// suggest.
constexpr std::string_view kTypes_u_zyl_timeprofiles[] = {
  "TZYLAddressType", "TZYLArrayOfDayTimeProfile", "TZYLArrayOfTimeProfilePlanning", "TZYLArrayOfWeekTimeProfile",
  "TZYLDayTimeProfileData", "TZYLTimeProfilePlanningData", "TZYLWeekTimeProfileData",
};
// The two pairs differ by the words "OpensDay", and comparing whole names keeps them distinct.
// TZYLTimeSlotData does not match TZYLOpensDayTimeSlotData, although its ending is the same.
constexpr std::string_view kTypes_u_zyl_timeslot[] = {
  "TZYLArrayOfOpensDayTimeSlot", "TZYLArrayOfTimeSlot", "TZYLOpensDayTimeSlotData", "TZYLTimeSlotData",
};
// Two prefixes occur, seven names with "TTTW" and five with "TTW", and they can differ inside one
// pair: TTTWArrayOfPredefinedMessage goes with TTWPredefinedMessage. None begins with "TZYL", so
// code that filters on that prefix would lose this whole list.
constexpr std::string_view kTypes_u_zyl_tomtomwork_type[] = {
  "TTTWArrayOfObject", "TTTWArrayOfPredefinedMessage", "TTTWArrayOfTotalWorkingTime", "TTTWArrayOfWorkStatusMessage",
  "TTTWArrayOfWorkingTimes", "TTTWObject", "TTTWWorkingTimes", "TTWArrayOfWorkingTimesAlertConfig",
  "TTWPredefinedMessage", "TTWTotalWorkingTime", "TTWWorkStatusMessage", "TTWWorkingTimesAlertConfig",
};
// The namespace itself ends in "_data", which most of its neighbours do not. A lookup with
// "urn:u_zyl_tour" matches no row and returns false whatever the type.
constexpr std::string_view kTypes_u_zyl_tour_data[] = {
  "TZYLArrayOfMiniTour", "TZYLArrayOfTour", "TZYLMiniTourData", "TZYLTourData",
};
// The array ends in "Exdata" with a small d, the record in "ExData" with a capital one. Making the
// two uniform would turn an accepted name into a refused one.
constexpr std::string_view kTypes_u_zyl_type_availability[] = {
  "TZYLArrayOfTypeAvailabilityExdata", "TZYLTypeAvailabilityExData",
};
// Not to be confused with "urn:u_zyl_site_client", where the words are in the opposite order and
// the site records are listed. TZYLTypeClientSiteData is refused there, as TZYLClientSiteData is
// here.
constexpr std::string_view kTypes_u_zyl_type_client_site[] = {
  "TZYLArrayOfTypeClientSite", "TZYLTypeClientSiteData",
};
// Holds the type pair that the MResource side keeps inside its main namespace. The name has no
// underscore after "type", unlike "urn:u_zyl_type_client_site" just above.
constexpr std::string_view kTypes_u_zyl_typehresource[] = {
  "TZYLArrayOfTypeHResource", "TZYLTypeHResourceData",
};
// Two pairs whose extended halves are named differently: the array is TZYLArrayOfPOISEx and the
// record TZYLTYPEPOIExData. The capitals of "TYPEPOI" are part of the name and are compared as
// such.
constexpr std::string_view kTypes_u_zyl_typepoi[] = {
  "TZYLArrayOfPOISEx", "TZYLArrayOfTYPEPOI", "TZYLTYPEPOIData", "TZYLTYPEPOIExData",
};
// Covers units with their extended form, type, location, stop and maintenance record; each of the
// six has an array and a record, which gives the twelve names. The arrays drop "Data", so
// TZYLUnitDataEx pairs with TZYLArrayOfUnitEx.
constexpr std::string_view kTypes_u_zyl_unit[] = {
  "TZYLArrayOfEntretien", "TZYLArrayOfStop", "TZYLArrayOfTypeUnit", "TZYLArrayOfUnit", "TZYLArrayOfUnitEx",
  "TZYLArrayOfUnitLocation", "TZYLTypeUnitData", "TZYLUnitData", "TZYLUnitDataEx", "TZYLUnitEntretienData",
  "TZYLUnitLocationData", "TZYLUnitStopData",
};
// Written "unitdetail" without an underscore, whereas "urn:u_zyl_fleet_unit" has one. Asking for
// "urn:u_zyl_unit_detail" falls through every row and gives false.
constexpr std::string_view kTypes_u_zyl_unitdetail[] = {
  "TZYLArrayOfUnitDetail", "TZYLUnitDetailData",
};
// Only the user itself is here. The role and type records that go with it, TZYLRoleUserData and
// TZYLTypeUserData, are listed under "urn:ZYLUserIntf".
constexpr std::string_view kTypes_u_zyl_user[] = {
  "TZYLArrayOfUser", "TZYLUserData",
};
// TZYLArrayOfInt belongs to this namespace, while the arrays of identifiers and of floats belong
// to "urn:u_zyl_const". Likewise TZYLPoint is listed here and TZYLGeoPoint there.
constexpr std::string_view kTypes_u_zyl_zone[] = {
  "TZYLArrayOfInt", "TZYLArrayOfZone", "TZYLPoint", "TZYLPoints", "TZYLTypeZone", "TZYLZoneData",
};
// These names go with the namespace "urn:" and nothing after it. That row is no catch-all:
// equality is required, so TColor is refused under "urn:u_zyl_scenario" and accepted only with the
// four characters "urn:".
constexpr std::string_view kTypes_bare[] = {
  "TColor", "UInt64",
};
// The namespace stops at "ZYLUNITIntf". The binding's namespace for the interface continues as
// "urn:ZYLUNITIntf-IZYLUNIT", a different string, so passing the interface's namespace to
// IsZYLCatalogueType gives false for these types.
constexpr std::string_view kTypes_ZYLUNITIntf[] = {
  "TZYLArrayOfUnitHResource", "TZYLUnitHResource",
};
// Only the type record has an array form; "TZYLArrayOfRoleUser" is refused. As with the unit
// types, the interface's longer namespace "urn:ZYLUserIntf-IZYLUser" does not lead here.
constexpr std::string_view kTypes_ZYLUserIntf[] = {
  "TZYLArrayOfTypeUser", "TZYLRoleUserData", "TZYLTypeUserData",
};
// Collections are named "ListOf" here, not "ArrayOf". Three names have a second version beside the
// first, such as TZYL_Exp_PlanOrder and TZYL_Exp_PlanOrderV2; both stay listed, since the shorter
// name does not cover the longer one.
constexpr std::string_view kTypes_u_export_planning[] = {
  "TZYL_Exp_GetPlanningResult", "TZYL_Exp_ListOfOrders", "TZYL_Exp_ListOfPlanOrders", "TZYL_Exp_ListOfPlanOrdersV2",
  "TZYL_Exp_ListOfVehicles", "TZYL_Exp_Order", "TZYL_Exp_PlanOrder", "TZYL_Exp_PlanOrderV2",
  "TZYL_Exp_SetPlanningParam", "TZYL_Exp_SetPlanningParamV2", "TZYL_Exp_Vehicle",
};
// The namespace lacks the "zyl" part that most others carry, though its type keeps the TZYL
// prefix. The prefix of a type is thus no guide to its namespace.
constexpr std::string_view kTypes_u_planifcluster[] = {
  "TZYLOptimCriteria",
};
// The only name under "urn:u_xroute". A lookup for this last row passes over all the others first,
// which is a short linear scan and allocates nothing.
constexpr std::string_view kTypes_u_xroute[] = {
  "TZYLRouteInfo",
};

// Joins each namespace to its list of types. The lookup returns at the first equal namespace, so
// each may appear once only: types placed in a second row with the same text would never be seen.
// A row paired with the wrong array still compiles, since the lists share one element type. The
// order of rows has no effect on the result while the namespaces are distinct.
constexpr TZYLCatalogueNamespace kNamespaces[] = {
    {"urn:u_zyl_AS_stats", kTypes_u_zyl_AS_stats},
    {"urn:u_zyl_account", kTypes_u_zyl_account},
    {"urn:u_zyl_action", kTypes_u_zyl_action},
    {"urn:u_zyl_address", kTypes_u_zyl_address},
    {"urn:u_zyl_alert", kTypes_u_zyl_alert},
    {"urn:u_zyl_availability", kTypes_u_zyl_availability},
    {"urn:u_zyl_box", kTypes_u_zyl_box},
    {"urn:u_zyl_client", kTypes_u_zyl_client},
    {"urn:u_zyl_const", kTypes_u_zyl_const},
    {"urn:u_zyl_contact", kTypes_u_zyl_contact},
    {"urn:u_zyl_contract", kTypes_u_zyl_contract},
    {"urn:u_zyl_creno", kTypes_u_zyl_creno},
    {"urn:u_zyl_equipment", kTypes_u_zyl_equipment},
    {"urn:u_zyl_family_speciality", kTypes_u_zyl_family_speciality},
    {"urn:u_zyl_fleet", kTypes_u_zyl_fleet},
    {"urn:u_zyl_fleet_unit", kTypes_u_zyl_fleet_unit},
    {"urn:u_zyl_fullclient", kTypes_u_zyl_fullclient},
    {"urn:u_zyl_group", kTypes_u_zyl_group},
    {"urn:u_zyl_hresource", kTypes_u_zyl_hresource},
    {"urn:u_zyl_job", kTypes_u_zyl_job},
    {"urn:u_zyl_job_status", kTypes_u_zyl_job_status},
    {"urn:u_zyl_job_type", kTypes_u_zyl_job_type},
    {"urn:u_zyl_model", kTypes_u_zyl_model},
    {"urn:u_zyl_mresource", kTypes_u_zyl_mresource},
    {"urn:u_zyl_operation", kTypes_u_zyl_operation},
    {"urn:u_zyl_operation_status", kTypes_u_zyl_operation_status},
    {"urn:u_zyl_operation_type", kTypes_u_zyl_operation_type},
    {"urn:u_zyl_organization", kTypes_u_zyl_organization},
    {"urn:u_zyl_planningitem", kTypes_u_zyl_planningitem},
    {"urn:u_zyl_poi", kTypes_u_zyl_poi},
    {"urn:u_zyl_profilesendingmission", kTypes_u_zyl_profilesendingmission},
    {"urn:u_zyl_scenario", kTypes_u_zyl_scenario},
    {"urn:u_zyl_scenario_dderesource", kTypes_u_zyl_scenario_dderesource},
    {"urn:u_zyl_site_client", kTypes_u_zyl_site_client},
    {"urn:u_zyl_speciality", kTypes_u_zyl_speciality},
    {"urn:u_zyl_step", kTypes_u_zyl_step},
    {"urn:u_zyl_timeprofiles", kTypes_u_zyl_timeprofiles},
    {"urn:u_zyl_timeslot", kTypes_u_zyl_timeslot},
    {"urn:u_zyl_tomtomwork_type", kTypes_u_zyl_tomtomwork_type},
    {"urn:u_zyl_tour_data", kTypes_u_zyl_tour_data},
    {"urn:u_zyl_type_availability", kTypes_u_zyl_type_availability},
    {"urn:u_zyl_type_client_site", kTypes_u_zyl_type_client_site},
    {"urn:u_zyl_typehresource", kTypes_u_zyl_typehresource},
    {"urn:u_zyl_typepoi", kTypes_u_zyl_typepoi},
    {"urn:u_zyl_unit", kTypes_u_zyl_unit},
    {"urn:u_zyl_unitdetail", kTypes_u_zyl_unitdetail},
    {"urn:u_zyl_user", kTypes_u_zyl_user},
    {"urn:u_zyl_zone", kTypes_u_zyl_zone},
    {"urn:", kTypes_bare},
    {"urn:ZYLUNITIntf", kTypes_ZYLUNITIntf},
    {"urn:ZYLUserIntf", kTypes_ZYLUserIntf},
    {"urn:u_export_planning", kTypes_u_export_planning},
    {"urn:u_planifcluster", kTypes_u_planifcluster},
    {"urn:u_xroute", kTypes_u_xroute},
};

}  // namespace

// The span views the table itself, so nothing is copied and the caller has nothing to release.
std::span<const TZYLCatalogueInterface> ZYLCatalogueInterfaces() { return kInterfaces; }

// Returns a pointer into the static table, owned by the catalogue. The binding uses it to collect
// the operations it registers, and IsZYLCatalogueOperation uses it for the first half of its test.
const TZYLCatalogueInterface* FindZYLCatalogueInterface(std::string_view sInterface) {
  // Iterating by reference matters: the address returned is that of the table's element, which
  // outlives the call.
  for (const TZYLCatalogueInterface& i : kInterfaces)
    if (i.sName == sInterface) return &i;
  // Null means an unknown interface, which includes an empty name and one in another casing, so
  // callers must test the result before using it.
  return nullptr;
}

// Both names are needed because operations repeat across interfaces: AddUnit is declared by
// IZYLUNIT and by IZYLTRACKING, but not by IZYLUser. An unknown interface and an undeclared
// operation both give false, and the result does not tell them apart.
bool IsZYLCatalogueOperation(std::string_view sInterface, std::string_view sOperation) {
  const TZYLCatalogueInterface* i = FindZYLCatalogueInterface(sInterface);
  // The null test comes first and short-circuits, so operations are read only from a row that was
  // found. Traced: IZYLControl with "IsAlive" finds the row and then the name, giving true; with
  // "isalive" the row is found but no name is equal, giving false. The boolean flag of an entry
  // plays no part.
  return i && std::ranges::any_of(i->operations, [&](const auto& op) { return op.sName == sOperation; });
}

// Exposes the namespace table for walking through all types; the inner spans also refer to static
// arrays, so they may be kept after the outer span is gone.
std::span<const TZYLCatalogueNamespace> ZYLCatalogueNamespaces() { return kNamespaces; }

// Answers whether a qualified type name is known. The namespace is the full text including "urn:",
// and the type is the bare name without a prefix such as "ns1:"; both are compared exactly.
bool IsZYLCatalogueType(std::string_view sNamespace, std::string_view sType) {
  // The first equal namespace decides the answer, whether or not the type is in its list. For
  // "urn:u_zyl_client" and TZYLSession the client list is searched, the name is absent and the
  // result is false, although the type exists under "urn:u_zyl_const".
  for (const TZYLCatalogueNamespace& ns : kNamespaces)
    if (ns.sNamespace == sNamespace) return std::ranges::find(ns.types, sType) != ns.types.end();
  // Reached only when no row has this namespace, so an unknown namespace is reported just like an
  // unknown type.
  return false;
}

}  // namespace tarnivo
