/*
 * Checks what happens to a SOAP answer before any record is decoded from it: faults become
 * exceptions with their detail text, and nesting beyond a limit is refused. Replies are built as
 * strings and given to ReadSoapAnswer as an HTTP response, or straight to ParseXml. The last test
 * writes and parses a large document while a tick callback is in force.
 */
#include <gtest/gtest.h>

#include "fakes/soap_replies.h"
#include "platform/soap/envelope.h"
#include "platform/ui.h"

using namespace tarnivo;
using namespace tarnivo::test;

namespace {

// Nested("a", 2, "x") gives <a><a>x</a></a>. The inner text lies one level below the deepest
// element, which matters at the exact limit.
std::string Nested(const std::string& sName, int iLevels, const std::string& sInner = {}) {
  std::string open, close;
  for (int i = 0; i < iLevels; ++i) {
    open += "<" + sName + ">";
    close += "</" + sName + ">";
  }
  return open + sInner + close;
}

HttpResponse Response(std::string body, long status = 200) {
  HttpResponse r;
  r.iStatus = status;
  r.sBody = std::move(body);
  return r;
}

}  // namespace

TEST(SoapEnvelope, FaultDetailIsTheTextOfEverythingBelowIt) {
  const std::string detail =
      "<q:Info xmlns:q='urn:q'>code <q:Id>42</q:Id>: <q:Why><q:Deep>busy</q:Deep></q:Why></q:Info>";
  const std::string v12 = Soap12Envelope(
      "<soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code>"
      "<soap:Reason><soap:Text>r</soap:Text></soap:Reason><soap:Detail>" +
      detail + "</soap:Detail></soap:Fault>");
  const std::string v11 = Soap11Envelope(
      "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>r"
      "</faultstring><detail>" +
      detail + "</detail></SOAP-ENV:Fault>");
  // SOAP 1.1 and 1.2 name the detail element differently, but the same content has to give the
  // same text.
  for (const std::string& body : {v12, v11}) {
    pugi::xml_document doc;
    try {
      // Even with status 500 the fault in the body must be raised, and not a plain HTTP error.
      ReadSoapAnswer(doc, Response(body, 500));
      ADD_FAILURE() << "no fault raised";
    } catch (const ESOAPFault& f) {
      // The texts "code ", "42", ": " and "busy" are joined in document order, whatever their
      // depth.
      EXPECT_EQ(f.sFaultDetail, "code 42: busy");
    }
  }
}

// About 100,000 levels in some 400 kB: each walk of such an answer would have run out of stack.
TEST(SoapEnvelope, AnswersNestedBeyondTheLimitAreRefusedBeforeAnyWalk) {
  const int kDeep = 100000;
  struct Case {
    const char* sName;
    std::string body;
  } const cases[] = {
      {"1.2 fault detail", Soap12Envelope("<soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code>"
                                          "<soap:Detail>" +
                                          Nested("d", kDeep, "x") + "</soap:Detail></soap:Fault>")},
      {"1.1 fault detail", Soap11Envelope("<SOAP-ENV:Fault><faultcode>c</faultcode><detail>" + Nested("d", kDeep) +
                                          "</detail></SOAP-ENV:Fault>")},
      {"answer body", Soap12Envelope("<GetResponse xmlns='urn:t'>" + Nested("a", kDeep) + "</GetResponse>")},
      {"no envelope", Nested("a", kDeep)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    pugi::xml_document doc;
    try {
      // Two of these bodies hold a fault, yet a parse error is expected for them too, because the
      // depth is checked before the fault is read.
      ReadSoapAnswer(doc, Response(c.body));
      ADD_FAILURE() << "accepted";
    } catch (const ESOAPParseError& e) {
      EXPECT_NE(std::string(e.what()).find("nested deeper"), std::string::npos) << e.what();
    }
  }
}

TEST(SoapEnvelope, NestingUpToTheLimitIsParsed) {
  pugi::xml_document doc;
  // The limit is inclusive: exactly kMaxXmlDepth elements pass and one more fails.
  EXPECT_NO_THROW(ParseXml(doc, Nested("a", kMaxXmlDepth)));
  EXPECT_THROW(ParseXml(doc, Nested("a", kMaxXmlDepth + 1)), ESOAPParseError);
  // Text below the deepest element is one level more.
  EXPECT_THROW(ParseXml(doc, Nested("a", kMaxXmlDepth, "x")), ESOAPParseError);
  // Width is no depth.
  std::string wide;
  // Ten thousand siblings, but the deepest path is only a, three b and the text: five levels.
  for (int i = 0; i < 10000; ++i) wide += Nested("b", 3, "t");
  EXPECT_NO_THROW(ParseXml(doc, "<a>" + wide + "</a>"));
}

// Under a TWorkTicks (a command whose window paints) a large request's writing ticks, and an
// answer parsed beside the thread is refused as one parsed on it.
TEST(SoapEnvelope, LargeDocumentsTickWhileWrittenAndParseBesideAlike) {
  int iTicks = 0;
  // Needs a name, since an unnamed object would end with its statement. It lives to the end of the
  // test and so covers the parsing as well.
  const TWorkTicks ticks([&] { ++iTicks; });
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("a");
  for (int i = 0; i < 20000; ++i) root.append_child("b").text() = "un\rdeux";
  const std::string xml = SaveXml(doc);
  EXPECT_GT(iTicks, 1);
  pugi::xml_document back;
  ParseXml(back, xml);
  // The carriage return comes back only if SaveXml wrote it as a character reference.
  EXPECT_EQ(std::string(back.document_element().first_child().text().get()), "un\rdeux");
  // Too deep and cut short: both errors must reach the caller as usual while the ticks are in
  // force.
  EXPECT_THROW(ParseXml(back, Nested("a", kMaxXmlDepth + 1)), ESOAPParseError);
  EXPECT_THROW(ParseXml(back, "<a>"), ESOAPParseError);
}
