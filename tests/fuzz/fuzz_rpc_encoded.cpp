// RPC/encoded answers of the ZYL server (multipart ones included), read through the accessors
// its bindings use, into the records they hand to the program. The first line of the input is
// the answer's Content-Type, the rest its body.
#include "Commun/zyl_session.h"
#include "fuzz_support.h"
#include "platform/soap/rpc_encoded.h"
#include "platform/sysutils.h"
#include "services/u_zyl_records.h"
#include "services/zyl_binding.h"

using namespace tarnivo;
using namespace tarnivo::zyl;

namespace {

// Wraps the input as a response of status 200, so that the fuzzed type and body are what decides
// the outcome, and pairs it with the operation and name map of the chosen interface.
TRpcAnswer Answer(TZYLInterface eInterface, std::string_view sOperation, std::string_view sType,
                  std::string_view sBody) {
  HttpResponse response;
  response.iStatus = 200;
  response.headers = {{"Content-Type", std::string(sType)}};
  response.sBody = std::string(sBody);
  return TRpcAnswer(response, ZYLInterfaceInfo(eInterface).Operation(sOperation), ZYLNameMap(eInterface, sOperation),
                    RemTypeRegistry());
}

template <class T>
void EveryItemPresent(const std::vector<std::unique_ptr<T>>& items) {
  // An empty list passes; only a null pointer held inside one traps.
  for (const auto& item : items)
    if (!item) __builtin_trap();  // the bindings hand out no nil item
}

void Run(unsigned char cKind, std::string_view sType, std::string_view sBody) {
  using I = TZYLInterface;
  // The remainder is 0 to 8, so each byte value reaches a case: 12 gives 3. A new case needs a
  // larger divisor, which also changes the operation that saved inputs reach.
  switch (cKind % 9) {
    case 0: {
      TRpcAnswer a = Answer(I::Connection, "Login", sType, sBody);
      (void)a.Record<TZYLSession>("Session");
      (void)a.Integer("return");
      break;
    }
    case 1: {
      TRpcAnswer a = Answer(I::User, "GetUser", sType, sBody);
      (void)a.Record<TZYLUserData>("value");
      (void)a.Integer("return");
      break;
    }
    case 2: (void)Answer(I::User, "GetCurrentAccount", sType, sBody).Record<TZYLAccountData>("return"); break;
    case 3:
      EveryItemPresent(
          Answer(I::Unit, "GetFleetUnitsFromAccount", sType, sBody).PresentRecords<TZYLFleetUnitData>("return"));
      break;
    case 4: (void)Answer(I::Unit, "GetUnitsIdFromFleetUnit", sType, sBody).Integers("return"); break;
    case 5:
      EveryItemPresent(Answer(I::Operation, "GetOperationsWithCriteriaEx", sType, sBody)
                           .PresentRecords<TZYLOperationData>("return"));
      break;
    case 6:
      EveryItemPresent(
          Answer(I::Tracking, "GetUnitsAndLastLocations", sType, sBody).PresentRecords<TZYLUnitLocationData>("return"));
      break;
    case 7: {
      TRpcAnswer a = Answer(I::Planning, "XGetPlanningItemsNoDispatched", sType, sBody);
      (void)a.Attachment("items");
      (void)a.Integer("return");
      break;
    }
    case 8: (void)Answer(I::GeneralServices, "GetConfigValue", sType, sBody).Text("return"); break;
  }
}

}  // namespace

// libFuzzer calls this once, before the first input, so the registration is done before Run builds
// an answer.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterZYLServices();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Without a first byte there is no kind to read, and size - 1 would wrap round to a huge length.
  if (size == 0) return 0;
  // The bytes "\x03text/xml\n<a/>" give kind 3, type "text/xml" and body "<a/>"; with no newline
  // the body is empty.
  const auto [type, body] = fuzz::FirstLine(fuzz::Text(data + 1, size - 1));
  // An answer refused with either exception is a normal end of the run; an exception of an
  // unrelated type escapes and counts as a crash.
  try {
    Run(data[0], type, body);
  } catch (const ESOAPError&) {
  } catch (const Exception&) {
  }
  return 0;
}
