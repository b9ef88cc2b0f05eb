/*
 * Turns a request to recompute a unit's itinerary into one remote call through a TZYLCaller, and
 * builds the object that does so for a given address and transport.
 */
#include "services/IZYLCalling1.h"

namespace tarnivo::zyl {

namespace {

class TZYLCallingProxy final : public IZYLCalling {
public:
  explicit TZYLCallingProxy(TZYLCaller caller) : caller_(std::move(caller)) {}

  std::int32_t RecalculateItinerary(const TZYLSession* Session, std::int32_t unitId, std::int32_t iDate) override {
    // The quoted names label the request's parameters; the status is read from the answer's
    // "return" value.
    return caller_
        .Call("RecalculateItinerary",
              {TZYLCaller::Session(Session), RpcValue("unitId", unitId), RpcValue("iDate", iDate)})
        .Integer("return");
  }

private:
  TZYLCaller caller_;
};

}  // namespace

std::shared_ptr<IZYLCalling> GetIZYLCalling(const std::string& sAddr, std::shared_ptr<TSoapProxy> pHTTPRIO) {
  return MakeZYLInterface<TZYLCallingProxy>(TZYLInterface::Calling, sAddr, std::move(pHTTPRIO));
}

}  // namespace tarnivo::zyl
