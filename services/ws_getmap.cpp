/*
 * Calls the WS_GetMap service for routes, geocoding and map images, and turns two of its answers
 * into simpler values. GetWS_GetMapSoap() registers the types, obtains an HTTP proxy, sets its
 * timeout and wraps it in an object whose methods pack their arguments into named parameters and
 * make one document/literal call each. They all read the same interface description, built once,
 * which holds the item names and result settings of the operations. PositionOfAnswer() and
 * RoadBookLegs() work on answers already received and call nothing.
 */
#include "services/ws_getmap.h"

#include <algorithm>
#include <mutex>

#include "platform/soap/doc_literal.h"
#include "platform/soap/values.h"
#include "services/soap_binding.h"
#include "services/ws_getmap_xroute_types.h"

namespace tarnivo {

// Members travel under their C++ names, except name_ of XZYLGeoPoint, which is sent as "name".
// Renaming any other member listed in these tables therefore changes the message too.
TARNIVO_REMOTABLE_TYPE(XPoint, TARNIVO_MEMBER(XPoint, dLati), TARNIVO_MEMBER(XPoint, dLongi))
TARNIVO_REMOTABLE_TYPE(ResRouteInfo, TARNIVO_MEMBER(ResRouteInfo, iTime), TARNIVO_MEMBER(ResRouteInfo, iDistance),
                       TARNIVO_MEMBER(ResRouteInfo, iResult), TARNIVO_MEMBER(ResRouteInfo, sErrorCode))
TARNIVO_REMOTABLE_TYPE(ResMapAddress, TARNIVO_MEMBER(ResMapAddress, country), TARNIVO_MEMBER(ResMapAddress, zipcode),
                       TARNIVO_MEMBER(ResMapAddress, city), TARNIVO_MEMBER(ResMapAddress, street),
                       TARNIVO_MEMBER(ResMapAddress, x), TARNIVO_MEMBER(ResMapAddress, y),
                       TARNIVO_MEMBER(ResMapAddress, quality))
TARNIVO_REMOTABLE_TYPE(Point, TARNIVO_MEMBER(Point, X), TARNIVO_MEMBER(Point, Y))
TARNIVO_REMOTABLE_TYPE(ResMap, TARNIVO_MEMBER(ResMap, sUrl), TARNIVO_MEMBER(ResMap, iLeft),
                       TARNIVO_MEMBER(ResMap, iTop), TARNIVO_MEMBER(ResMap, iRight), TARNIVO_MEMBER(ResMap, iBottom))
TARNIVO_REMOTABLE_TYPE(XZYLGeoPoint, TARNIVO_MEMBER(XZYLGeoPoint, x), TARNIVO_MEMBER(XZYLGeoPoint, y),
                       TARNIVO_MEMBER(XZYLGeoPoint, state), TARNIVO_MEMBER(XZYLGeoPoint, image),
                       TARNIVO_MEMBER(XZYLGeoPoint, name_).XmlName("name"), TARNIVO_MEMBER(XZYLGeoPoint, descr))

TARNIVO_RECORD_ARRAY_TYPE(ArrayOfXPoint, XPoint)
TARNIVO_RECORD_ARRAY_TYPE(ArrayOfXZYLGeoPoint, XZYLGeoPoint)
const TArrayTypeInfo& ArrayOfAnyType() {
  // The items have no record type and are taken as text, which suits GeocodeMulti(): it returns
  // its results as strings.
  static const TArrayTypeInfo info{"ArrayOfAnyType", nullptr, TScalarKind::skText};
  return info;
}

// The proxy methods fetch the description here on each call, which costs nothing after the first.
// The reference stays valid for the rest of the program.
const TSoapInterfaceInfo& WS_GetMapSoapInterface() {
  // The lambda allows the description to be adjusted before it becomes const. The static is
  // initialised once, even when several threads make the first call together.
  static const TSoapInterfaceInfo info = [] {
    TSoapInterfaceInfo i = DocLitInterface(
        "WS_GetMapSoap", kWS_GetMapNamespace,
        {"calculateExtendedRoute", "calculateExtendedRoute2", "GetRouteInfoPolygon", "GetRouteInfoRoadBook",
         "GetRouteInfoEx", "GetRouteInfoWithProfile", "ReverseGeocodeXY", "ReverseGeocodeEx", "ReverseGeocodeEx_Old",
         "GeocodeMulti", "MapLoad", "MapLoadWithPOI", "ActiveTimerCarto", "GeocodeEx", "GetActiveTimerCarto"});
    // Operation() is used here for its reference into i, and the cast lifts the const from it.
    // Writing through it is defined because i itself is not const, and it has to happen before i
    // is returned: later the description is shared and must not change.
    auto operation = [&i](std::string_view sName) -> TSoapOperationInfo& {
      return const_cast<TSoapOperationInfo&>(i.Operation(sName));
    };
    // ActiveTimerCarto answers nothing; GetActiveTimerCarto always answers its value.
    operation("ActiveTimerCarto").sResultName.clear();
    // Goes with GetActiveTimerCarto() below, where a missing value is an error and not a silent
    // false.
    operation("GetActiveTimerCarto").bResultOptional = false;
    // The itinerary operations answer a route of the routing schema, in that schema's namespace.
    for (const char* op :
         {"calculateExtendedRoute", "calculateExtendedRoute2", "GetRouteInfoPolygon", "GetRouteInfoRoadBook"}) {
      // These four are the operations that go through RouteCall(). An itinerary operation added to
      // the service needs its name in this loop as well as in the list above.
      operation(op).sResultNamespace = kXRouteNamespace;
      // RouteCall() looks up "steps" to name each point's element. The assignment replaces the
      // whole list of item names, so an operation with two arrays must give both in one go.
      operation(op).itemNames = {{"steps", "XPoint"}};
    }
    // Here the named items belong to the answer, not to a parameter: GeocodeMulti() looks them up
    // under "GeocodeMultiResult" to split the answer into strings.
    operation("GeocodeMulti").itemNames = {{"GeocodeMultiResult", "anyType"}};
    operation("MapLoadWithPOI").itemNames = {{"Stations", "XZYLGeoPoint"}};
    return i;
  }();
  return info;
}

// Can be called any number of times, from any thread: the first call does the work and the others
// wait for it to finish. If the registration raises, the flag stays unset and the next call tries
// again from the start.
void RegisterWS_GetMap() {
  static std::once_flag once;
  std::call_once(once, [] {
    TRemotableTypeRegistry& registry = RemTypeRegistry();
    const std::string& ns = kWS_GetMapNamespace;
    registry.RegisterInterface(WS_GetMapSoapInterface());
    registry.RegisterArray(ArrayOfXZYLGeoPoint(), ns);
    registry.RegisterClass(ResMap::TypeInfo(), ns);
    registry.RegisterClass(XZYLGeoPoint::TypeInfo(), ns);
    registry.RegisterArray(ArrayOfXPoint(), ns);
    registry.RegisterClass(ResRouteInfo::TypeInfo(), ns);
    registry.RegisterClass(XPoint::TypeInfo(), ns);
    registry.RegisterClass(ResMapAddress::TypeInfo(), ns);
    registry.RegisterClass(Point::TypeInfo(), ns);
    registry.RegisterArray(ArrayOfAnyType(), ns);
    // No ns is passed here, unlike the lines above: these two functions settle the namespaces of
    // their types themselves. RouteCall() reads its answers as Route.
    RegisterRouteTypes(registry);
    RegisterWS_GetMapXRouteTypes(registry);
  });
}

namespace {

// Gives pointers to the caller's records and copies none of them. They hold only while that vector
// lives and is not resized, which is the case here because it is the caller's own argument for the
// length of the call.
template <class T>
std::vector<const TRemotable*> Items(const std::vector<T>& records) {
  std::vector<const TRemotable*> items;
  items.reserve(records.size());
  for (const T& r : records) items.push_back(&r);
  return items;
}

// Turns each interface method into one call. The quoted names are those of the message and the
// parameters follow the order of the signature, so neither should be changed for style. No method
// catches anything: what the call raises reaches the caller.
class WS_GetMapSoapProxy final : public WS_GetMapSoap {
public:
  explicit WS_GetMapSoapProxy(std::shared_ptr<TSoapProxy> proxy) : proxy_(std::move(proxy)) {}

  // The last five arguments are all 32-bit integers, so two swapped values compile without a
  // warning. Their order is weight, height, width, length, axle load.
  std::unique_ptr<Route> calculateExtendedRoute(const std::vector<XPoint>& steps, const std::string& profile,
                                                std::int32_t weight, std::int32_t height, std::int32_t width,
                                                std::int32_t length, std::int32_t axleload) override {
    return RouteCall("calculateExtendedRoute", steps,
                     {ValueParam("profile", profile), ValueParam("weight", weight), ValueParam("height", height),
                      ValueParam("width", width), ValueParam("length", length), ValueParam("axleload", axleload)});
  }
  std::unique_ptr<Route> calculateExtendedRoute2(const std::vector<XPoint>& steps, const std::string& profile,
                                                 bool allowToll) override {
    return RouteCall("calculateExtendedRoute2", steps,
                     {ValueParam("profile", profile), ValueParam("allowToll", allowToll)});
  }
  // The steps are the whole request, so nothing is added after them.
  std::unique_ptr<Route> GetRouteInfoPolygon(const std::vector<XPoint>& steps) override {
    return RouteCall("GetRouteInfoPolygon", steps, {});
  }
  std::unique_ptr<Route> GetRouteInfoRoadBook(const std::vector<XPoint>& steps) override {
    return RouteCall("GetRouteInfoRoadBook", steps, {});
  }
  // The item name comes from the interface description, so that the name used to read the answer
  // is stated in one place. Timeout is sent to the service as data; it does not change how long
  // this side waits.
  std::vector<std::string> GeocodeMulti(const std::string& Country, const std::string& State,
                                        const std::string& PostCode, const std::string& City,
                                        const std::string& CityDistrict, const std::string& Street,
                                        const std::string& HouseNumber, std::int32_t Timeout) override {
    const TSoapInterfaceInfo& iface = WS_GetMapSoapInterface();
    return DocLitCallValues(
        *proxy_, iface, "GeocodeMulti",
        {ValueParam("Country", Country), ValueParam("State", State), ValueParam("PostCode", PostCode),
         ValueParam("City", City), ValueParam("CityDistrict", CityDistrict), ValueParam("Street", Street),
         ValueParam("HouseNumber", HouseNumber), ValueParam("Timeout", Timeout)},
        iface.Operation("GeocodeMulti").ItemName("GeocodeMultiResult"));
  }
  // The four edges come as left, right, top, bottom, whereas ResMap lists its own as left, top,
  // right, bottom. Edges taken from an earlier answer have to be reordered before they are passed
  // here.
  std::unique_ptr<ResMap> MapLoadWithPOI(std::int32_t width, std::int32_t height, std::int32_t leftMap,
                                         std::int32_t rightMap, std::int32_t topMap, std::int32_t bottomMap,
                                         const std::vector<XZYLGeoPoint>& Stations, const std::string& ImageFormat,
                                         bool bDisplayStops, bool bDisplayMoves, bool bDisplayRoute, bool bDisplayTexts,
                                         bool bCenterAllObjects) override {
    const TSoapInterfaceInfo& iface = WS_GetMapSoapInterface();
    return DocLitCall<ResMap>(
        *proxy_, iface, "MapLoadWithPOI",
        {ValueParam("width", width), ValueParam("height", height), ValueParam("leftMap", leftMap),
         ValueParam("rightMap", rightMap), ValueParam("topMap", topMap), ValueParam("bottomMap", bottomMap),
         ArrayParam("Stations", iface.Operation("MapLoadWithPOI").ItemName("Stations"), Items(Stations)),
         ValueParam("ImageFormat", ImageFormat), ValueParam("bDisplayStops", bDisplayStops),
         ValueParam("bDisplayMoves", bDisplayMoves), ValueParam("bDisplayRoute", bDisplayRoute),
         ValueParam("bDisplayTexts", bDisplayTexts), ValueParam("bCenterAllObjects", bCenterAllObjects)});
  }

  // Each point is given as latitude then longitude, as doubles, unlike ReverseGeocodeXY(), which
  // takes whole numbers with X first.
  std::unique_ptr<ResRouteInfo> GetRouteInfoEx(double dLatiFrom, double dLongiFrom, double dLatiTo,
                                               double dLongiTo) override {
    return DocLitCall<ResRouteInfo>(*proxy_, WS_GetMapSoapInterface(), "GetRouteInfoEx",
                                    {ValueParam("dLatiFrom", dLatiFrom), ValueParam("dLongiFrom", dLongiFrom),
                                     ValueParam("dLatiTo", dLatiTo), ValueParam("dLongiTo", dLongiTo)});
  }
  // IsTruck and IsFast are integers, not booleans as allowToll is, and are sent as they come
  // without a range check.
  std::unique_ptr<ResRouteInfo> GetRouteInfoWithProfile(std::int32_t IsTruck, std::int32_t IsFast, double dLatiFrom,
                                                        double dLongiFrom, double dLatiTo, double dLongiTo) override {
    return DocLitCall<ResRouteInfo>(
        *proxy_, WS_GetMapSoapInterface(), "GetRouteInfoWithProfile",
        {ValueParam("IsTruck", IsTruck), ValueParam("IsFast", IsFast), ValueParam("dLatiFrom", dLatiFrom),
         ValueParam("dLongiFrom", dLongiFrom), ValueParam("dLatiTo", dLatiTo), ValueParam("dLongiTo", dLongiTo)});
  }
  std::unique_ptr<ResMapAddress> ReverseGeocodeXY(std::int32_t X, std::int32_t Y, std::int32_t iRef) override {
    return DocLitCall<ResMapAddress>(*proxy_, WS_GetMapSoapInterface(), "ReverseGeocodeXY",
                                     {ValueParam("X", X), ValueParam("Y", Y), ValueParam("iRef", iRef)});
  }
  // The point is borrowed for the call and stays the caller's. A null pointer is not tested here
  // but handed on to RecordParam().
  std::unique_ptr<ResMapAddress> ReverseGeocodeEx(const Point* p, std::int32_t Timeout) override {
    return DocLitCall<ResMapAddress>(*proxy_, WS_GetMapSoapInterface(), "ReverseGeocodeEx",
                                     {RecordParam("p", p), ValueParam("Timeout", Timeout)});
  }
  // Takes the same parameters and gives the same kind of answer as ReverseGeocodeEx(); only the
  // operation called differs.
  std::unique_ptr<ResMapAddress> ReverseGeocodeEx_Old(const Point* p, std::int32_t Timeout) override {
    return DocLitCall<ResMapAddress>(*proxy_, WS_GetMapSoapInterface(), "ReverseGeocodeEx_Old",
                                     {RecordParam("p", p), ValueParam("Timeout", Timeout)});
  }
  // The edges have the same left, right, top, bottom order as in MapLoadWithPOI().
  std::unique_ptr<ResMap> MapLoad(std::int32_t width, std::int32_t height, std::int32_t leftMap, std::int32_t rightMap,
                                  std::int32_t topMap, std::int32_t bottomMap,
                                  const std::string& ImageFormat) override {
    return DocLitCall<ResMap>(*proxy_, WS_GetMapSoapInterface(), "MapLoad",
                              {ValueParam("width", width), ValueParam("height", height), ValueParam("leftMap", leftMap),
                               ValueParam("rightMap", rightMap), ValueParam("topMap", topMap),
                               ValueParam("bottomMap", bottomMap), ValueParam("ImageFormat", ImageFormat)});
  }
  // The returned value is dropped on purpose: the interface description clears this operation's
  // result name because it answers nothing.
  void ActiveTimerCarto(bool bActive) override {
    DocLitCallValue(*proxy_, WS_GetMapSoapInterface(), "ActiveTimerCarto", {ValueParam("bActive", bActive)});
  }
  // Takes the same eight parameters as GeocodeMulti() but gives a single address record, which
  // PositionOfAnswer() can turn into a position.
  std::unique_ptr<ResMapAddress> GeocodeEx(const std::string& Country, const std::string& State,
                                           const std::string& PostCode, const std::string& City,
                                           const std::string& CityDistrict, const std::string& Street,
                                           const std::string& HouseNumber, std::int32_t Timeout) override {
    return DocLitCall<ResMapAddress>(
        *proxy_, WS_GetMapSoapInterface(), "GeocodeEx",
        {ValueParam("Country", Country), ValueParam("State", State), ValueParam("PostCode", PostCode),
         ValueParam("City", City), ValueParam("CityDistrict", CityDistrict), ValueParam("Street", Street),
         ValueParam("HouseNumber", HouseNumber), ValueParam("Timeout", Timeout)});
  }
  bool GetActiveTimerCarto() override {
    // The result is required: its absence raises ESOAPParseError before a value is read.
    std::optional<std::string> value = DocLitCallValue(*proxy_, WS_GetMapSoapInterface(), "GetActiveTimerCarto", {});
    // Keeps the next line defined even if the description is changed to make the result optional:
    // reading an empty optional is undefined behaviour.
    if (!value) throw ESOAPParseError("answer to GetActiveTimerCarto has no value");
    return XmlToBoolean(*value);
  }

private:
  // The steps come first, then the operation's other parameters.
  std::unique_ptr<Route> RouteCall(std::string_view sOperation, const std::vector<XPoint>& steps,
                                   std::vector<TSoapParam> rest) {
    const TSoapInterfaceInfo& iface = WS_GetMapSoapInterface();
    // The operation's name serves twice, to find the item name of the steps and to make the call,
    // so it must be one of the four set up with "steps" in the description.
    std::vector<TSoapParam> params{ArrayParam("steps", iface.Operation(sOperation).ItemName("steps"), Items(steps))};
    // The order is kept: calculateExtendedRoute2 sends steps, profile, allowToll. The list was
    // passed by value, so its entries can be moved out.
    for (auto& p : rest) params.push_back(std::move(p));
    return DocLitCall<Route>(*proxy_, iface, sOperation, params);
  }

  std::shared_ptr<TSoapProxy> proxy_;
};

}  // namespace

std::shared_ptr<WS_GetMapSoap> GetWS_GetMapSoap(bool bUseWSDL, const std::string& sAddr,
                                                std::shared_ptr<TSoapProxy> pHTTPRIO, long iReceiveTimeoutMs) {
  // Comes before the proxy is built, so that no call can be made through it while the types are
  // still unregistered.
  RegisterWS_GetMap();
  pHTTPRIO = BindingProxy(bUseWSDL, sAddr, std::move(pHTTPRIO),
                          {kWS_GetMapDefaultAddress, "?wsdl", kWS_GetMapService, kWS_GetMapPort});
  // The timeout belongs to the proxy and not to one call: it holds for everything sent through it,
  // including by others who share the same proxy.
  pHTTPRIO->SetReceiveTimeout(iReceiveTimeoutMs);
  return std::make_shared<WS_GetMapSoapProxy>(std::move(pHTTPRIO));
}

// A null answer gives no position. Otherwise y comes first, then x, both in hundred-thousandths of
// a degree: y 4885660 and x 235220 give 48.8566 and 2.3522. The quality is passed on without a
// threshold, so a caller that wants only good matches has to test it.
std::optional<TGeocodedPosition> PositionOfAnswer(const ResMapAddress* answer) {
  if (!answer) return std::nullopt;
  return TGeocodedPosition{answer->y / 100000.0, answer->x / 100000.0, answer->quality};
}

// Gives one leg per stop, with the stop's totals and the manoeuvres from it up to the next stop.
// With six manoeuvres and stops at indices 0, 3 and 5, the first leg gets 0 to 2, the second 3 and
// 4, and the last none.
std::vector<TRoadBookLeg> RoadBookLegs(const Route& route) {
  // Empty stations are left out first, so that stops[i + 1] below is the next real stop. The
  // pointers lead into the route, which the caller keeps alive.
  std::vector<const WayPoint*> stops;
  for (std::size_t i = 0; i < route.wrappedStations.Count(); ++i)
    if (const WayPoint* w = route.wrappedStations[i]) stops.push_back(w);
  // Counts are made signed and 64-bit to match the indices of the answer: compared with an
  // unsigned count, an index of -1 would turn into a huge number.
  const auto nManoeuvres = static_cast<std::int64_t>(route.wrappedManoeuvres.Count());
  const auto nSegments = static_cast<std::int64_t>(route.wrappedSegments.Count());
  std::vector<TRoadBookLeg> legs;
  legs.reserve(stops.size());
  // Manoeuvres already given to a leg: a run starting before it goes backwards and is skipped,
  // so the legs together never hold more manoeuvres than the answer.
  std::int64_t consumed = 0;
  for (std::size_t i = 0; i < stops.size(); ++i) {
    TRoadBookLeg& leg = legs.emplace_back();
    leg.iAccDist = stops[i]->accDist;
    leg.iAccTime = stops[i]->accTime;
    // The last stop has nothing after it: its leg keeps its totals and an empty list, and stops[i
    // + 1] is not read past the end.
    if (i + 1 == stops.size()) break;
    // The indices come from the answer, so both ends are brought into range. A negative start
    // becomes 0, and with six manoeuvres a next stop at 9 ends the run at 6, the end itself being
    // excluded.
    const std::int64_t first = std::max<std::int64_t>(stops[i]->manoeuvreIdx, 0);
    const std::int64_t end = std::min<std::int64_t>(stops[i + 1]->manoeuvreIdx, nManoeuvres);
    // With stops at 0, 4, 2 and 5, the first leg takes 0 to 3, the second is empty because it
    // would end at 2, and the third is skipped because it starts at 2, below 4. A skipped leg
    // still has its totals.
    if (first < consumed) continue;
    // Taking the larger value matters when a run ends before it starts: a plain assignment would
    // lower the mark and let a later leg take the same manoeuvres again.
    consumed = std::max(consumed, end);
    for (std::int64_t m = first; m < end; ++m) {
      const RouteManoeuvre* manoeuvre = route.wrappedManoeuvres[static_cast<std::size_t>(m)];
      // An empty entry gives no row, so a row's place in the leg is not always its manoeuvre's
      // index.
      if (!manoeuvre) continue;
      TRoadBookManoeuvre& row = leg.manoeuvres.emplace_back();
      row.sDesc = manoeuvre->manoeuvreDesc.Value();
      // An index that is negative or past the last segment counts as no segment instead of being
      // read.
      const std::int64_t s = manoeuvre->routeListSegmentIdx;
      const RouteListSegment* segment =
          s >= 0 && s < nSegments ? route.wrappedSegments[static_cast<std::size_t>(s)] : nullptr;
      // The row stays, with its description alone. Distance and time are filled in only together
      // with bHasSegment, so readers must test that flag before they use them.
      if (!segment) continue;
      row.bHasSegment = true;
      row.iAccDist = segment->accDist;
      row.iAccTime = segment->accTime;
    }
  }
  return legs;
}

}  // namespace tarnivo
