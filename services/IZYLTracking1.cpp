/*
 * Turns the one tracking query into a remote call: the session goes out as its single parameter,
 * and the records found under "return" in the answer come back as the array of unit locations.
 */
#include "services/IZYLTracking1.h"

namespace tarnivo::zyl {

namespace {

class TZYLTrackingProxy final : public IZYLTRACKING {
public:
  explicit TZYLTrackingProxy(TZYLCaller caller) : caller_(std::move(caller)) {}

  TZYLArrayOfUnitLocation GetUnitsAndLastLocations(const TZYLSession* Session) override {
    return caller_.Call("GetUnitsAndLastLocations", {TZYLCaller::Session(Session)})
        .PresentRecords<TZYLUnitLocationData>("return");
  }

private:
  TZYLCaller caller_;
};

}  // namespace

std::shared_ptr<IZYLTRACKING> GetIZYLTRACKING(const std::string& sAddr, std::shared_ptr<TSoapProxy> pHTTPRIO) {
  return MakeZYLInterface<TZYLTrackingProxy>(TZYLInterface::Tracking, sAddr, std::move(pHTTPRIO));
}

}  // namespace tarnivo::zyl
