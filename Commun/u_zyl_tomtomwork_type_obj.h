#pragma once
// The older copy of the WEBFLEET column tables, kept for readers of that generation. Tables that
// did not change since are the current ones; only the three that differ have their own entries.
#include <array>
#include <string_view>

#include "Commun/u_zyl_tomtomwork_type.h"

namespace tarnivo::ttw_obj {

inline const auto& ShowObjectRespFieldNames = TTWShowObjectRespFieldNames;
inline const auto& PopQueueMessageRespFieldNames = TTWPopQueueMessageRespFieldNames;
inline const auto& ShowStandStillsRespFieldNames = TTWShowStandStillsRespFieldNames;
inline const auto& ObjectGroupFieldNames = TTWObjectGroupFieldNames;
inline const auto& ObjectGroupObjectFieldNames = TTWObjectGroupObjectFieldNames;
inline const auto& DriverGroupFieldNames = TTWDriverGroupFieldNames;
inline const auto& DriverGroupDriverFieldNames = TTWDriverGroupDriverFieldNames;
inline const auto& VehicleFieldNames = TTWVehicleFieldNames;
inline const auto& ContractFieldNames = TTWContractFieldNames;
inline const auto& AddressGroupFieldNames = TTWAddressGroupFieldNames;
inline const auto& ObjectGroupFieldNames2 = TTWObjectGroupFieldNames2;
inline const auto& ObjectGroupObjectFieldNames2 = TTWObjectGroupObjectFieldNames2;
inline const auto& AddressLookupFieldNames = TTWAddressLookupFieldNames;
inline const auto& DriverWorkPeriodFieldNames = TTWDriverWorkPeriodFieldNames;
inline const auto& TripFieldNames = TTWTripFieldNames;
inline const auto& RouteEstimateFieldNames = TTWRouteEstimateFieldNames;

// Drivers without the address and assignment columns, orders up to "delay_warnings", addresses
// without their group name.
extern const std::array<std::string_view, 25> DriverFieldNames;
extern const std::array<std::string_view, 22> OrderFieldNames;
extern const std::array<std::string_view, 23> AddressFieldNames;

}  // namespace tarnivo::ttw_obj
