/*
 * Checks how answers are read, and that an operation read from an answer can be sent back without
 * loss. A test sets the canned reply, makes the call, then looks at the returned objects or at the
 * request recorded by Sent(). The record texts are shared by the answer and the expected request,
 * so a member dropped on the way in or out shows as a difference. The attachment tests wrap the
 * envelope and binary data in a multipart reply.
 */
#include <gtest/gtest.h>

#include "fakes/xml_tree.h"
#include "zyl_test_support.h"

using namespace tarnivo;
using namespace tarnivo::zyl;
using namespace tarnivo::test;

namespace {

const std::string kOperationNs = "urn:ZYLOPERATIONIntf-IZYLOPERATION";

using ZYLRoundTrip = ZYLServerTest;
using ZYLAttachment = ZYLServerTest;

// Every member of an operation with a value of its own, the nested records by reference.
std::string OperationMembers(int iAddress, int iStatus, int iType) {
  // The ids are parameters because they differ between the two directions, while the rest must
  // stay the same. Some values are there to catch losses: "&amp;" has to be decoded and escaped
  // again, "étage" has a multi-byte letter, and 46006.333333333336 cut to 15 digits would be
  // another double.
  return ZInt("iID", 9001) + ZText("sCode", "OP-1") + ZText("sName", "Livraison &amp; pose") + ZInt("JobId", 12) +
         ZInt("GroupId", 6) + ZDouble("dtBegin", "46006.375") + ZDouble("dtEnd", "46006.5") +
         ZDouble("dtLength", "0.125") + ZDouble("dtBeginTh1", "46006.333333333336") + ZDouble("dtEndTh1", "46006.75") +
         ZDouble("dtBeginTh2", "46007.25") + ZDouble("dtEndTh2", "46007.5") + ZDouble("dtRealBegin", "-1") +
         ZDouble("dtRealEnd", "-2") + ZInt("UnittId", 77) + ZText("sDescription", "2e étage") +
         ZRef("Address", iAddress) + ZDouble("dLati", "45.764043") + ZDouble("dLongi", "4.835659") +
         ZRef("OperationStatus", iStatus) + ZRef("OperationType", iType) + ZInt("FirstUserId", 33) +
         ZDouble("dtFirstChange", "46000.1") + ZInt("LastUserId", 34) + ZDouble("dtLastChange", "46001.2") +
         ZInt("Tag", 1) + ZInt("OperationIdRef", 8999) + ZInt("OperationStepBefore", 8998) +
         ZInt("OperationDirectLink", 8997) + ZDouble("dQuantity", "2.5") + ZText("sColorCode", "#FF8800") +
         ZInt("iFrozen", 1) + ZInt("iIsUnitFixed", 1) + ZInt("iOperationLength", 45) + ZInt("iOperationArea", 3) +
         ZInt("iOperationVolume", 4) + ZInt("iUrgency", 2);
}
// This text and the two below are built before main starts, which works because the Z helpers read
// no global state. The empty sAddress3 must come back as an empty element.
const std::string kAddress = ZInt("iId", 501) + ZText("sAddress1", "1 place Bellecour") + ZText("sAddress2", "Bât. B") +
                             ZText("sAddress3", "") + ZText("sZipCode", "69002") + ZText("sLocality", "Lyon") +
                             ZText("sCountry", "F") + ZText("sStatus", "G") + ZDouble("dLati", "45.757") +
                             ZDouble("dLongi", "4.832") + ZInt("iQualityGeo", 95) + ZInt("Tag", 0);
const std::string kStatus = ZInt("iID", 2) + ZText("sCode", "OPEN") + ZInt("iType", 1) + ZText("sName", "Ouverte") +
                            ZDouble("dtBeginValidity", "40000") + ZDouble("dtEndValidity", "50000") +
                            ZInt("LastUserId", 1) + ZDouble("dtLastChange", "45000.5") + ZInt("Tag", 0);
// The four colours have different values, so two of them swapped would be noticed.
const std::string kType = ZInt("iID", 8) + ZInt("AccId", 14) + ZText("sCode", "LIV") + ZInt("iMinuteLength", 30) +
                          ZDouble("dCost", "12.75") + ZInt("iColor1", 1) + ZInt("iColor2", 2) + ZInt("iColor3", 3) +
                          ZInt("iColor4", 4) + ZText("sName", "Livraison") + ZInt("LastUserId", 1) +
                          ZDouble("dtLastChange", "45000.25") + ZInt("Tag", 0);

}  // namespace

// The answer refers to id 40, which refers to 12, 31 and 7. The address stands before the response
// element and the type before the operation, so references have to be resolved wherever their
// target is in the body.
TEST_F(ZYLRoundTrip, OperationReceivedIsSentBackWithEveryMemberNestedOnesIncluded) {
  // Values scattered around the response, out of order, with members the program does not know.
  ReplyXml(ZYLAnswer(kOperationNs, "GetOperationEx", "<return href='#40'/>",
                     ZValue("urn:u_zyl_address", "TZYLAddressData", 12, ZText("sExtra", "x") + kAddress),
                     ZValue("urn:u_zyl_operation_type", "TZYLOperationTypeData", 7, kType) +
                         ZValue("urn:u_zyl_operation", "TZYLOperationData", 40,
                                OperationMembers(12, 31, 7) + ZText("sNotDeclared", "y")) +
                         ZValue("urn:u_zyl_operation_status", "TZYLOperationStatusData", 31, kStatus)));
  auto ws = GetIZYLOPERATION(ZYLEndpoint(Base(), TZYLInterface::Operation));
  std::unique_ptr<TZYLOperationData> op = ws->GetOperationEx(&session, 9001);
  ASSERT_TRUE(op);
  // The checks below and the sending both go through these records, so the test stops here if one
  // is missing.
  ASSERT_TRUE(op->Address && op->OperationStatus && op->OperationType);
  EXPECT_EQ(op->Address->sZipCode, "69002");
  EXPECT_EQ(op->OperationStatus->iID, 2);
  EXPECT_EQ(op->OperationType->dCost, 12.75);

  // The reply has to be replaced before the second call, which would otherwise be answered with
  // the operation again.
  ReplyXml(ZYLAnswer(kOperationNs, "SetOperationAndPlanningitem", "<return xsi:type='xsd:int'>0</return>"));
  EXPECT_EQ(ws->SetOperationAndPlanningitem(&session, op.get(), ""), 0);
  // Ids are numbered afresh: 12, 31 and 7 of the answer become 3, 4 and 5, after the session and
  // the operation. The unknown members sExtra and sNotDeclared are not sent back.
  EXPECT_TRUE(SameXmlTree(
      ZYLRequest(
          kOperationNs, "SetOperationAndPlanningitem", ZRef("Session", 1) + ZRef("value", 2) + ZText("sValue", ""),
          ZSessionValue(1, 11, 5) + ZValue("urn:u_zyl_operation", "TZYLOperationData", 2, OperationMembers(3, 4, 5)) +
              ZValue("urn:u_zyl_address", "TZYLAddressData", 3, kAddress) +
              ZValue("urn:u_zyl_operation_status", "TZYLOperationStatusData", 4, kStatus) +
              ZValue("urn:u_zyl_operation_type", "TZYLOperationTypeData", 5, kType)),
      Sent().sBody));
}

// The items point to #2 and then #1 while the values are listed as 1 and then 2. The result has to
// follow the items, which is why the first record has iID 2.
TEST_F(ZYLRoundTrip, OperationsOfUnitsReadAsAnArrayWithTheirNestedRecords) {
  ReplyXml(ZYLAnswer(kOperationNs, "GetOperationsWithCriteriaEx",
                     "<return xsi:type='SOAP-ENC:Array' SOAP-ENC:arrayType='v:TZYLOperationData[2]' "
                     "xmlns:v='urn:u_zyl_operation'><item href='#2'/><item href='#1'/></return>",
                     "",
                     ZValue("urn:u_zyl_operation", "TZYLOperationData", 1, ZInt("iID", 1) + ZRef("Address", 3)) +
                         ZValue("urn:u_zyl_operation", "TZYLOperationData", 2, ZInt("iID", 2) + ZRef("Address", 3)) +
                         ZValue("urn:u_zyl_address", "TZYLAddressData", 3, ZText("sLocality", "Lyon"))));
  auto ops = GetIZYLOPERATION(ZYLEndpoint(Base(), TZYLInterface::Operation))
                 ->GetOperationsWithCriteriaEx(&session, TZYLOperationsCriteria{{}, 46005, 46007});
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0]->iID, 2);
  EXPECT_EQ(ops[1]->iID, 1);
  // One shared value becomes one record for each owner.
  ASSERT_TRUE(ops[0]->Address && ops[1]->Address);
  // Two distinct addresses, though both operations refer to #3. Each record owns its copy, so
  // changing or freeing one leaves the other alone.
  EXPECT_NE(ops[0]->Address.Get(), ops[1]->Address.Get());
  EXPECT_EQ(ops[1]->Address->sLocality, "Lyon");
  // With an empty unit list the condition is still written, as "IN ()", and the date bounds follow
  // it.
  EXPECT_NE(Sent().sBody.find("(OPEUNITID IN ()) AND (OPEBEGIN BETWEEN 46005 AND 46007)"), std::string::npos);
}

namespace {

const std::string kBoundary = "MIME_boundary_4f2a";
// Size of one packed record. The attachment sizes checked below are multiples of it: 0, 1968 and
// 5904 bytes.
constexpr std::size_t kItemBytes = 1968;

// N packed records with every byte value, line ends and delimiter look-alikes inside.
std::string PackedItems(int n) {
  std::string bytes;
  for (int i = 0; i < n; ++i) {
    std::string item(kItemBytes, '\0');
    // 7 and 256 have no common factor, so any 256 bytes in a row take all the values from 0 to
    // 255. Adding i makes the records differ: they start with 0, 1, 2 and so on.
    for (std::size_t b = 0; b < kItemBytes; ++b) item[b] = static_cast<char>((b * 7 + i) & 0xFF);
    // In order: a bare line end, the delimiter with one more letter, a delimiter cut after
    // "MIME_bou", a closing delimiter after a lone LF, and a blank line like the one that ends
    // part headers. None of them may end the attachment.
    const std::string traps[] = {"\r\n", "\r\n--" + kBoundary + "X", "\r\n--" + kBoundary.substr(0, 8),
                                 "\n--" + kBoundary + "--", "\r\n\r\n"};
    std::size_t at = 100;
    for (const std::string& t : traps) {
      // Replaces as many bytes as it inserts, so the record keeps its size. The traps start at
      // 100, 400, 700, 1000 and 1300, and the longest has 23 bytes, so they neither overlap nor
      // pass the end.
      item.replace(at, t.size(), t);
      at += 300;
    }
    bytes += item;
  }
  return bytes;
}

// The start parameter names the envelope's part, and the envelope refers to the other one as
// cid:items.bin. The CRLF before a delimiter belongs to the delimiter, so the attachment must be
// read without it.
CannedReply Multipart(const std::string& sEnvelope, const std::string& sAttachment) {
  CannedReply r;
  r.sContentType = "multipart/related; type=\"text/xml\"; start=\"<soap.root>\"; boundary=\"" + kBoundary + "\"";
  r.sBody = "--" + kBoundary + "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-ID: <soap.root>\r\n\r\n" +
            sEnvelope + "\r\n--" + kBoundary +
            "\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: binary\r\n"
            "Content-ID: <items.bin>\r\n\r\n" +
            sAttachment + "\r\n--" + kBoundary + "--\r\n";
  return r;
}

}  // namespace

TEST_F(ZYLAttachment, PlanningItemsArriveByteForByteInTheAttachment) {
  auto ws = GetIZYLPlanning(ZYLEndpoint(Base(), TZYLInterface::Planning));
  // With 0 the part exists but has no bytes. It must still give an attachment object, which sets
  // it apart from a nil one.
  for (int n : {0, 1, 3}) {
    const std::string items = PackedItems(n);
    Reply(Multipart(ZYLAnswer("urn:ZYLPlanningIntf-IZYLPlanning", "XGetPlanningItemsNoDispatched",
                              "<return xsi:type='xsd:int'>0</return><items href='cid:items.bin'/>"),
                    items));
    std::unique_ptr<TSOAPAttachment> out;
    EXPECT_EQ(ws->XGetPlanningItemsNoDispatched(&session, 6, out), 0);
    ASSERT_TRUE(out) << n;
    EXPECT_EQ(out->sData.size(), n * kItemBytes);
    // Compared inside EXPECT_TRUE, as EXPECT_EQ would print both binary strings on a failure.
    EXPECT_TRUE(out->sData == items) << n;
    EXPECT_EQ(out->sContentType, "application/octet-stream");
  }
}

TEST_F(ZYLAttachment, PlanningItemsMissingOrNotAttached) {
  auto ws = GetIZYLPlanning(ZYLEndpoint(Base(), TZYLInterface::Planning));
  // Starts with an object, so finding it null after the call proves that a nil items element
  // clears the caller's pointer.
  std::unique_ptr<TSOAPAttachment> out = std::make_unique<TSOAPAttachment>();
  ReplyXml(ZYLAnswer("urn:ZYLPlanningIntf-IZYLPlanning", "XGetPlanningItemsNoDispatched",
                     "<return xsi:type='xsd:int'>1</return><items xsi:nil='true'/>"));
  EXPECT_EQ(ws->XGetPlanningItemsNoDispatched(&session, 6, out), 1);
  EXPECT_FALSE(out);
  Reply(Multipart(ZYLAnswer("urn:ZYLPlanningIntf-IZYLPlanning", "XGetPlanningItemsNoDispatched",
                            "<return xsi:type='xsd:int'>0</return><items href='cid:other.bin'/>"),
                  "x"));
  // The reference names other.bin while the only attachment is items.bin. The call has to throw
  // even though the return value in the envelope is 0.
  EXPECT_THROW(ws->XGetPlanningItemsNoDispatched(&session, 6, out), ESOAPParseError);
}

TEST_F(ZYLAttachment, AnswerBeyondTheProxysSizeCapIsRefused) {
  auto proxy = NewZYLProxy(TZYLInterface::Planning, Base());
  // The attachment alone has 3 * 1968 = 5904 bytes, more than the 4096 allowed. The cap has to be
  // set before the call.
  proxy->HttpOptions().iMaxResponseBytes = 4 * 1024;
  Reply(Multipart(ZYLAnswer("urn:ZYLPlanningIntf-IZYLPlanning", "XGetPlanningItemsNoDispatched",
                            "<return xsi:type='xsd:int'>0</return><items href='cid:items.bin'/>"),
                  PackedItems(3)));
  std::unique_ptr<TSOAPAttachment> out;
  try {
    // The endpoint is left empty because the proxy passed with it was already built for the
    // server's URL.
    GetIZYLPlanning({}, proxy)->XGetPlanningItemsNoDispatched(&session, 6, out);
    FAIL();
  } catch (const ESOAPTransportError& e) {
    // Caught by hand rather than with EXPECT_THROW so that the error code can be checked as well.
    EXPECT_EQ(e.Code(), ERROR_HTTP_INVALID_SERVER_RESPONSE);
  }
  EXPECT_FALSE(out);
}
