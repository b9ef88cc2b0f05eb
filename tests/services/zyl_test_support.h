#pragma once
// Loopback ZYL server for the binding tests: every service path answers the reply set last and
// records what it was sent; texts of the SOAP 1.1 RPC/encoded messages on both sides.
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "fakes/http_server.h"
#include "services/zyl_services.h"

namespace tarnivo::test {

inline const std::string kXsi2001 = "http://www.w3.org/2001/XMLSchema-instance";
inline const std::string kXsd2001 = "http://www.w3.org/2001/XMLSchema";

// A request as the binding must write it: the call element holds the parameters, the
// multi-reference values follow it at Body level.
std::string ZYLRequest(const std::string& sNamespace, const std::string& sOperation, const std::string& sParams,
                       const std::string& sValues = {});
// An answer holding the response element and the values around it (before, after), under the
// given schema namespaces.
std::string ZYLAnswer(const std::string& sNamespace, const std::string& sOperation, const std::string& sResult,
                      const std::string& sBefore = {}, const std::string& sAfter = {},
                      const std::string& sXsi = kXsi2001, const std::string& sXsd = kXsd2001);

// Member elements of a record value.
std::string ZInt(const std::string& sName, int iValue);
std::string ZDouble(const std::string& sName, const std::string& sValue);
std::string ZText(const std::string& sName, const std::string& sValue);
std::string ZRef(const std::string& sName, int iId);
// A multi-reference record value.
std::string ZValue(const std::string& sNamespace, const std::string& sType, int iId, const std::string& sMembers);
// The session value as the binding writes it, and its reference parameter.
std::string ZSessionValue(int iId, int iSessionId, int iUserId);

class ZYLServerTest : public ::testing::Test {
protected:
  ZYLServerTest();
  void Reply(CannedReply reply);
  void ReplyXml(const std::string& sBody, int iStatus = 200) { Reply(CannedReply::Body(sBody, iStatus)); }
  RecordedRequest Sent() const { return server.LastRequest(); }
  std::string Base() const { return server.Url("/soap/"); }

  std::mutex mutex_;
  CannedReply reply_ = CannedReply::Body("");
  FakeHttpServer server;
  TZYLSession session;
};

}  // namespace tarnivo::test
