#pragma once
// Exceptions raised by a SOAP call. None of them carries the request: it holds credentials.
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/http_error.h"

namespace tarnivo {

class ESOAPError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The peer could not be reached or the answer did not arrive (time-out, refused, TLS...).
class ESOAPTransportError : public ESOAPError {
public:
  explicit ESOAPTransportError(HttpError error) : ESOAPError(HttpErrorText(error)), error_(std::move(error)) {}
  int Code() const { return error_.iCode; }
  const HttpError& Error() const { return error_; }

private:
  HttpError error_;
};

// Whether e is a call the user cancelled while it waited (its window's "Annuler").
inline bool IsCancelledCall(const std::exception& e) {
  const auto* transport = dynamic_cast<const ESOAPTransportError*>(&e);
  return transport && transport->Code() == ERROR_INTERNET_OPERATION_CANCELLED;
}

// An HTTP status other than success without a SOAP fault in the body.
class ESOAPHttpError : public ESOAPError {
public:
  ESOAPHttpError(long iStatus, const std::string& sWhat) : ESOAPError(sWhat), iStatus_(iStatus) {}
  long Status() const { return iStatus_; }

private:
  long iStatus_;
};

// An answer that is not a usable SOAP message, or a value that does not fit its member.
class ESOAPParseError : public ESOAPError {
public:
  using ESOAPError::ESOAPError;
};

// A fault sent by the peer.
class ESOAPFault : public ESOAPError {
public:
  ESOAPFault(std::string sCode, std::string sReason, std::string sDetail = {}, std::string sActor = {})
      : ESOAPError(sReason.empty() ? "SOAP fault " + sCode : sReason), sFaultCode(std::move(sCode)),
        sFaultReason(std::move(sReason)), sFaultDetail(std::move(sDetail)), sFaultActor(std::move(sActor)) {}
  std::string sFaultCode;    // as written, e.g. "soap:Receiver" (SOAP 1.2 Value) or "soap:Server" (1.1)
  std::string sFaultReason;  // Reason/Text (1.2) or faultstring (1.1)
  std::string sFaultDetail;  // text content of Detail/detail
  std::string sFaultActor;   // Role (1.2) or faultactor (1.1)
};

}  // namespace tarnivo
