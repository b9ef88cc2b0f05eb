/*
 * Keeps a proxy's endpoint address and posts requests to it over one HTTP client. The address is
 * either given directly or looked up in a service description when first needed, then kept in
 * sURL_ for later calls. Each setter clears what the other one stored, so a single source is in
 * force at a time.
 */
#include "platform/soap/transport.h"

#include "platform/soap/envelope.h"
#include "platform/soap/errors.h"

namespace tarnivo {

namespace {

HttpSettings SoapHttpSettings() {
  HttpSettings settings;
  settings.iReceiveTimeoutMs = kDefaultSoapReceiveTimeoutMs;
  return settings;
}

// The soap:address (or soap12:address) location of that port of that service.
std::string EndpointFromDescription(const std::string& sText, const std::string& sService, const std::string& sPort) {
  pugi::xml_document doc;
  ParseXml(doc, sText);
  pugi::xml_node definitions = doc.document_element();
  for (pugi::xml_node service = definitions.first_child(); service; service = service.next_sibling()) {
    if (LocalName(service) != "service" || sService != service.attribute("name").value()) continue;
    for (pugi::xml_node port = service.first_child(); port; port = port.next_sibling()) {
      if (LocalName(port) != "port" || sPort != port.attribute("name").value()) continue;
      if (pugi::xml_node address = FindChildElement(port, "address")) {
        std::string location = address.attribute("location").value();
        // An empty location does not end the search; later matching ports are still tried, and the
        // throw below is reached when none has one.
        if (!location.empty()) return location;
      }
    }
  }
  throw ESOAPError("service description has no address for service " + sService + ", port " + sPort);
}

}  // namespace

TSoapProxy::TSoapProxy() : http_(SoapHttpSettings()) {}

TSoapProxy::TSoapProxy(const std::string& sURL) : http_(SoapHttpSettings()), sURL_(sURL) {}

void TSoapProxy::SetURL(const std::string& sURL) {
  sURL_ = sURL;
  sWSDLLocation_.clear();
  sService_.clear();
  sPort_.clear();
}

void TSoapProxy::SetServiceDescription(const std::string& sLocation, const std::string& sService,
                                       const std::string& sPort) {
  sWSDLLocation_ = sLocation;
  sService_ = sService;
  sPort_ = sPort;
  // Without this, Endpoint() would go on returning the old address and not read the new
  // description.
  sURL_.clear();
}

const std::string& TSoapProxy::Endpoint() {
  // A failed lookup throws before sURL_ is assigned, so the next call fetches the description
  // again.
  if (sURL_.empty() && !sWSDLLocation_.empty()) {
    HttpResult r = http_.Get(sWSDLLocation_);
    if (!r.Ok()) throw ESOAPTransportError(*r.error);
    if (r.response.iStatus != 200)
      throw ESOAPHttpError(r.response.iStatus,
                           "service description: HTTP status " + std::to_string(r.response.iStatus));
    sURL_ = EndpointFromDescription(r.response.sBody, sService_, sPort_);
  }
  if (sURL_.empty()) throw ESOAPError("no service address");
  return sURL_;
}

HttpResponse TSoapProxy::Post(const HttpHeaders& headers, std::string sBody) {
  HttpRequest request;
  request.sMethod = "POST";
  request.sUrl = Endpoint();
  request.headers = headers;
  request.sBody = std::move(sBody);
  if (OnBeforePost) OnBeforePost(request);
  HttpResult result = http_.Perform(request);
  // Only transport failures throw here; a reply with status 500 is returned as is, so the caller
  // can read a SOAP fault from its body.
  if (!result.Ok()) throw ESOAPTransportError(*result.error);
  return std::move(result.response);
}

}  // namespace tarnivo
