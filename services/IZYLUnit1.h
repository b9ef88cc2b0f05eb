#pragma once
// The server's unit interface: the account's fleets and units.
#include <cstdint>
#include <memory>

#include "services/zyl_binding.h"

namespace tarnivo::zyl {

class IZYLUNIT : public IZYLInvokable {
public:
  virtual TZYLArrayOfFleetUnit GetFleetUnitsFromAccount(const TZYLSession* Session) = 0;
  virtual TZYLArrayOfId GetUnitsIdFromFleetUnit(const TZYLSession* Session, std::int32_t FleetId) = 0;
  // Every unit of the account in units; the status is the server's.
  virtual std::int32_t GetUnits(const TZYLSession* Session, TZYLArrayOfUnit& units) = 0;
};

std::shared_ptr<IZYLUNIT> GetIZYLUNIT(const std::string& sAddr = {}, std::shared_ptr<TSoapProxy> pHTTPRIO = nullptr);

}  // namespace tarnivo::zyl
