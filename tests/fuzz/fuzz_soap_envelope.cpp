// SOAP answers of either version, their faults and the status they come with.
#include "fuzz_support.h"
#include "platform/soap/envelope.h"

using namespace tarnivo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  HttpResponse response;
  response.iStatus = data[0] % 2 == 0 ? 200 : 500;
  response.sBody = std::string(fuzz::Text(data + 1, size - 1));
  try {
    pugi::xml_document doc;
    pugi::xml_node body = ReadSoapAnswer(doc, response);
    (void)FirstChildElement(body);
    (void)SaveXml(doc);
  } catch (const ESOAPError&) {
  }
  return 0;
}
