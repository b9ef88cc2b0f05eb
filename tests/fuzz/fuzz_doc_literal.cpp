// Document/literal answers of the map and Orvanet services, decoded into the records the program
// reads and read the way it reads them (road-book legs, geocoded positions, first results).
#include "fuzz_support.h"
#include "platform/soap/doc_literal.h"
#include "platform/soap/envelope.h"
#include "platform/sysutils.h"
#include "services/ws_getmap.h"
#include "services/ws_orvanet.h"

using namespace tarnivo;

namespace {

// R must be the class that the codec creates for R::TypeInfo(), because the static_cast does not
// check it. Ownership passes from the codec's pointer to the returned one, which is null when the
// body has no result element.
template <class R>
std::unique_ptr<R> Decode(const TSoapInterfaceInfo& iface, std::string_view sOperation, std::string_view sBody) {
  HttpResponse response;
  response.iStatus = 200;
  response.sBody = std::string(sBody);
  TDocLitCodec codec(iface);
  pugi::xml_document doc;
  pugi::xml_node body = ReadSoapAnswer(doc, response);
  pugi::xml_node result = codec.ResultElement(body, iface.Operation(sOperation));
  if (!result) return nullptr;
  return std::unique_ptr<R>(static_cast<R*>(codec.DecodeRecord(result, R::TypeInfo()).release()));
}

template <class T>
std::size_t PresentItems(const TSpecifiedArray<T>& a) {
  // Items can be null, so they are counted one by one, which also reads every slot of the decoded
  // array.
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.Count(); ++i) n += a[i] != nullptr;
  return n;
}

void Run(unsigned char cKind, std::string_view sBody) {
  const TSoapInterfaceInfo& map = WS_GetMapSoapInterface();
  const TSoapInterfaceInfo& orl = WS_OrvanetSoapInterface();
  // The remainder maps any byte to a case, for example 7 to case 2, ORLGeocode. Changing the
  // divisor would give saved inputs another meaning.
  switch (cKind % 5) {
    case 0:
      if (auto route = Decode<Route>(map, "GetRouteInfoRoadBook", sBody)) {
        std::size_t total = 0;
        for (const TRoadBookLeg& leg : RoadBookLegs(*route)) total += leg.manoeuvres.size();
        if (total > route->wrappedManoeuvres.Count()) __builtin_trap();  // legs never repeat a run
      }
      break;
    case 1: (void)PositionOfAnswer(Decode<ResMapAddress>(map, "GeocodeEx", sBody).get()); break;
    case 2:
      if (auto a = Decode<ORL_GeocodeResponse>(orl, "ORLGeocode", sBody)) (void)PresentItems(a->adressesgeocoded);
      break;
    case 3:
      if (auto a = Decode<ORL_ReverseGeocodeResponse>(orl, "ORLReverseGeocode", sBody))
        (void)PresentItems(a->adressesgeocoded);
      break;
    case 4: (void)Decode<ORL_CalculateRouteResponse>(orl, "ORLCalculateRoute", sBody); break;
  }
}

}  // namespace

// libFuzzer calls this once before the first input, so the registrations are not repeated for each
// one.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterWS_GetMap();
  RegisterWS_Orvanet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  try {
    // The first byte picks the operation and the rest is the answer's body. Malformed answers may
    // end in the exceptions caught below; any other type escapes and counts as a finding.
    Run(data[0], fuzz::Text(data + 1, size - 1));
  } catch (const ESOAPError&) {
  } catch (const Exception&) {
  }
  return 0;
}
