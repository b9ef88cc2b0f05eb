#pragma once
// The server's operation interface: mission-sending profiles, operation types and operations.
#include <cstdint>
#include <memory>
#include <string>

#include "services/zyl_binding.h"

namespace tarnivo::zyl {

class IZYLOPERATION : public IZYLInvokable {
public:
  virtual TZYLArrayOfProfileSendingMission GetProfilesSendingMission(const TZYLSession* Session) = 0;
  virtual TZYLArrayOfOperationType GetOperationTypesEx(const TZYLSession* Session) = 0;
  // The filter travels as the text "sCriteria", formatted from the integers here only.
  virtual TZYLArrayOfOperation GetOperationsWithCriteriaEx(const TZYLSession* Session,
                                                           const TZYLOperationsCriteria& sCriteria) = 0;
  // The whole operation, nested records included; null when the answer holds none.
  virtual std::unique_ptr<TZYLOperationData> GetOperationEx(const TZYLSession* Session, std::int32_t idToSearch) = 0;
  // Sends every member of the operation; the status is the server's.
  virtual std::int32_t SetOperationAndPlanningitem(const TZYLSession* Session, const TZYLOperationData* value,
                                                   const std::string& sValue) = 0;
};

std::shared_ptr<IZYLOPERATION> GetIZYLOPERATION(const std::string& sAddr = {},
                                                std::shared_ptr<TSoapProxy> pHTTPRIO = nullptr);

}  // namespace tarnivo::zyl
