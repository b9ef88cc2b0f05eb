#pragma once
// A transport failure of an HTTP call as its callers see it: the WinInet error number they were
// written against, and the text the user reads. Apart from the client (platform/http.h), so that
// the SOAP errors and their users do not carry it.
#include <string>

namespace tarnivo {

// WinInet error numbers as the callers expect them.
inline constexpr int ERROR_INTERNET_TIMEOUT = 12002;
inline constexpr int ERROR_INTERNET_INTERNAL_ERROR = 12004;
inline constexpr int ERROR_INTERNET_INVALID_URL = 12005;
inline constexpr int ERROR_INTERNET_UNRECOGNIZED_SCHEME = 12006;
inline constexpr int ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;
inline constexpr int ERROR_INTERNET_OPERATION_CANCELLED = 12017;
inline constexpr int ERROR_INTERNET_CANNOT_CONNECT = 12029;
inline constexpr int ERROR_INTERNET_CONNECTION_ABORTED = 12030;
inline constexpr int ERROR_INTERNET_CONNECTION_RESET = 12031;
inline constexpr int ERROR_INTERNET_SEC_CERT_DATE_INVALID = 12037;
inline constexpr int ERROR_INTERNET_SEC_CERT_CN_INVALID = 12038;
inline constexpr int ERROR_INTERNET_INVALID_CA = 12045;
inline constexpr int ERROR_INTERNET_SEC_CERT_ERRORS = 12055;
inline constexpr int ERROR_HTTP_INVALID_SERVER_RESPONSE = 12152;
inline constexpr int ERROR_INTERNET_SECURITY_CHANNEL_ERROR = 12157;

// Name of a WinInet error number ("ERROR_INTERNET_TIMEOUT"); "ERROR_<n>" for others.
std::string WinInetErrorName(int iCode);

struct HttpError {
  int iCode = 0;         // WinInet error number
  std::string sName;     // its symbolic name
  std::string sMessage;  // what happened, without the request's address or body
};

// What the user reads of a transport error: the program's own sentence for its kind, then the
// technical detail ("Détail : ERROR_INTERNET_NAME_NOT_RESOLVED (12007): Could not resolve host: x").
std::string HttpErrorText(const HttpError& error);

}  // namespace tarnivo
