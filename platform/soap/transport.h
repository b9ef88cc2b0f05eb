#pragma once
// The one transport of every SOAP binding: posts a message to the service's endpoint over
// platform/http and hands back the answer. A proxy is set up either with an endpoint address or
// with a service description (its location, a service and a port), in which case the endpoint is
// read from the description's port address before the first call.
//
// A proxy keeps its HTTP handle, so consecutive calls keep their connection. One caller at a time.
#include <functional>
#include <string>

#include "platform/http.h"

namespace tarnivo {

// Receive time-out of a service call unless its binding or the settings say otherwise.
inline constexpr long kDefaultSoapReceiveTimeoutMs = 60000;

class TSoapProxy {
public:
  TSoapProxy();
  explicit TSoapProxy(const std::string& sURL);

  void SetURL(const std::string& sURL);  // the endpoint to post to
  const std::string& URL() const { return sURL_; }
  // Reads the endpoint from this description (WSDL) on the next call.
  void SetServiceDescription(const std::string& sLocation, const std::string& sService, const std::string& sPort);
  const std::string& WSDLLocation() const { return sWSDLLocation_; }
  const std::string& Service() const { return sService_; }
  const std::string& Port() const { return sPort_; }

  // Time-outs, proxy, CA file and size cap of this proxy's calls.
  HttpSettings& HttpOptions() { return http_.Settings(); }
  void SetReceiveTimeout(long iMilliseconds) { http_.Settings().iReceiveTimeoutMs = iMilliseconds; }

  // Runs just before each post; may add headers. Must not log the body.
  std::function<void(HttpRequest&)> OnBeforePost;

  // The endpoint, reading the service description first when one is set (ESOAPError on failure).
  const std::string& Endpoint();

  // Posts the message; transport failures raise ESOAPTransportError. Any HTTP status comes back.
  HttpResponse Post(const HttpHeaders& headers, std::string sBody);

private:
  THttpClient http_;
  std::string sURL_;
  std::string sWSDLLocation_, sService_, sPort_;
};

}  // namespace tarnivo
