/*
 * Writes the SOAP messages of the tests as text and answers the proxies' calls from one stored
 * reply. The helpers nest: member elements go into a record value, and records go around or after
 * the call element of an envelope. The fixture's route handlers and Reply() share reply_ under
 * mutex_, so a test can change the answer between two calls.
 */
#include "zyl_test_support.h"

namespace tarnivo::test {

// Uses other namespace prefixes than ZYLAnswer. The comparison is made on trees, not on text.
std::string ZYLRequest(const std::string& sNamespace, const std::string& sOperation, const std::string& sParams,
                       const std::string& sValues) {
  return "<E:Envelope xmlns:E='http://schemas.xmlsoap.org/soap/envelope/' xmlns:xsi='" + kXsi2001 + "' xmlns:xsd='" +
         kXsd2001 +
         "'><E:Body E:encodingStyle='http://schemas.xmlsoap.org/soap/encoding/'>"
         "<c:" +
         sOperation + " xmlns:c='" + sNamespace + "'>" + sParams + "</c:" + sOperation + ">" + sValues +
         "</E:Body></E:Envelope>";
}

// Adds "Response" to the operation name itself, so callers pass the plain name: "GetOperationEx"
// gives GetOperationExResponse.
std::string ZYLAnswer(const std::string& sNamespace, const std::string& sOperation, const std::string& sResult,
                      const std::string& sBefore, const std::string& sAfter, const std::string& sXsi,
                      const std::string& sXsd) {
  return "<?xml version='1.0' encoding='utf-8'?><SOAP-ENV:Envelope "
         "xmlns:SOAP-ENV='http://schemas.xmlsoap.org/soap/envelope/' xmlns:xsi='" +
         sXsi + "' xmlns:xsd='" + sXsd +
         "' xmlns:SOAP-ENC='http://schemas.xmlsoap.org/soap/encoding/'><SOAP-ENV:Body "
         "SOAP-ENV:encodingStyle='http://schemas.xmlsoap.org/soap/encoding/'>" +
         sBefore + "<NS1:" + sOperation + "Response xmlns:NS1='" + sNamespace + "'>" + sResult + "</NS1:" + sOperation +
         "Response>" + sAfter + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

std::string ZInt(const std::string& sName, int iValue) {
  return "<" + sName + " xsi:type='xsd:int'>" + std::to_string(iValue) + "</" + sName + ">";
}
// Takes the number as text, so the test decides its exact digits.
std::string ZDouble(const std::string& sName, const std::string& sValue) {
  return "<" + sName + " xsi:type='xsd:double'>" + sValue + "</" + sName + ">";
}
// The value is inserted unescaped: callers write &amp; for an ampersand.
std::string ZText(const std::string& sName, const std::string& sValue) {
  return "<" + sName + " xsi:type='xsd:string'>" + sValue + "</" + sName + ">";
}
std::string ZRef(const std::string& sName, int iId) { return "<" + sName + " href='#" + std::to_string(iId) + "'/>"; }
// The v prefix is declared on the element itself, so values of different namespaces can stand side
// by side.
std::string ZValue(const std::string& sNamespace, const std::string& sType, int iId, const std::string& sMembers) {
  return "<v:" + sType + " xmlns:v='" + sNamespace + "' id='" + std::to_string(iId) + "' xsi:type='v:" + sType + "'>" +
         sMembers + "</v:" + sType + ">";
}
std::string ZSessionValue(int iId, int iSessionId, int iUserId) {
  return ZValue("urn:u_zyl_const", "TZYLSession", iId, ZInt("SessionId", iSessionId) + ZInt("UserId", iUserId));
}

// The handlers use mutex_ and reply_ through this. Both are declared before the server and so are
// destroyed after it.
ZYLServerTest::ZYLServerTest() {
  for (const zyl::TZYLInterfaceEntry& e : zyl::ZYLInterfaces)
    server.Route("/soap/" + std::string(e.sServicePath), [this](const RecordedRequest&) {
      // The reply is copied while the lock is held, and stays in place for further calls.
      std::lock_guard lock(mutex_);
      return reply_;
    });
  session.SessionId = 11;
  session.UserId = 5;
}

void ZYLServerTest::Reply(CannedReply reply) {
  std::lock_guard lock(mutex_);
  reply_ = std::move(reply);
}

}  // namespace tarnivo::test
