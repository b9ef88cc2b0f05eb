/*
 * Drives the RPC/encoded side of SOAP 1.1 in both directions. Records are written once as values
 * with an id and referred to by href, and answers are read by following such references wherever
 * the values stand. A helper turns a body into a TRpcAnswer, whose typed getters then decode
 * results by name. Faults and unusable answers are raised while that object is built, but bad
 * values and broken references only when a getter asks for them. Several tests check that shared
 * references cannot multiply the work beyond what the answer's size allows.
 */
#include <gtest/gtest.h>

#include "fakes/strict_xml.h"
#include "fakes/xml_tree.h"
#include "platform/soap/rpc_encoded.h"
#include "platform/soap/soap.h"

using namespace tarnivo;
using namespace tarnivo::test;

namespace {

const std::string kNs = "urn:rpc-test";
// Differs from the namespace of the operations, so a mix-up between the two shows in the output.
const std::string kTypesNs = "urn:rpc-types";

class TRPoint : public TRemotable {
  TARNIVO_REMOTABLE(TRPoint)
public:
  std::int32_t iX = 0;
  std::string sLabel;
};
TARNIVO_REMOTABLE_TYPE(TRPoint, TARNIVO_MEMBER(TRPoint, iX), TARNIVO_MEMBER(TRPoint, sLabel))

class TRShape : public TRemotable {
  TARNIVO_REMOTABLE(TRShape)
public:
  std::int32_t iId = 0;
  double dArea = 0;
  // Two members of the same type, so that one can be filled while the other stays empty, and both
  // can refer to one value.
  TSpecifiedObject<TRPoint> Center;
  TSpecifiedObject<TRPoint> Corner;
  TSpecifiedArray<TRPoint> Points;
  TSpecifiedValues<std::int32_t> Ids;
};
TARNIVO_REMOTABLE_TYPE(TRShape, TARNIVO_MEMBER(TRShape, iId), TARNIVO_MEMBER(TRShape, dArea),
                       TARNIVO_MEMBER(TRShape, Center), TARNIVO_MEMBER(TRShape, Corner),
                       TARNIVO_MEMBER(TRShape, Points), TARNIVO_MEMBER(TRShape, Ids))

// Two references to the next level: decoding it naively doubles at each level.
class TRPair : public TRemotable {
  TARNIVO_REMOTABLE(TRPair)
public:
  TSpecifiedObject<TRPair> Left;
  TSpecifiedObject<TRPair> Right;
};
TARNIVO_REMOTABLE_TYPE(TRPair, TARNIVO_MEMBER(TRPair, Left), TARNIVO_MEMBER(TRPair, Right))

struct RpcCodec : ::testing::Test {
  RpcCodec() {
    registry.RegisterClass(TRPoint::TypeInfo(), kTypesNs);
    registry.RegisterClass(TRShape::TypeInfo(), kTypesNs);
    registry.RegisterClass(TRPair::TypeInfo(), kTypesNs);
    iface.sName = "IShapes";
    iface.sNamespace = kNs;
    iface.eVersion = TSoapVersion::sv11;
    iface.eStyle = TSoapStyle::ssRpcEncoded;
    // For GetShape the second field is "urn:rpc-test#GetShape". The third, "return", is the name
    // under which the tests read the result.
    for (const char* op : {"GetShape", "SetShape", "AddShape"})
      iface.operations.push_back({op, kNs + "#" + op, "return", true});
  }

  // The response is local but the answer is used after this returns, so the answer has to keep
  // whatever it needs from it. The interface and the registry are members of the fixture and live
  // on. Faults and HTTP errors are thrown from here, before any getter is called.
  TRpcAnswer Answer(const std::string& body, long status = 200, const TRpcNameMap& names = {}) {
    HttpResponse r;
    r.iStatus = status;
    r.headers = {{"Content-Type", "text/xml; charset=utf-8"}};
    r.sBody = body;
    return TRpcAnswer(r, iface.Operation("GetShape"), names, registry);
  }

  // Binds the prefix T to the namespace of the registered types, and xsi to a namespace the caller
  // can change in order to try older schema versions.
  static std::string Envelope(const std::string& body,
                              const std::string& xsi = "http://www.w3.org/2001/XMLSchema-instance") {
    return "<?xml version='1.0'?><E:Envelope xmlns:E='http://schemas.xmlsoap.org/soap/envelope/' "
           "xmlns:xsi='" +
           xsi + "' xmlns:T='" + kTypesNs + "'><E:Body>" + body + "</E:Body></E:Envelope>";
  }

  TRemotableTypeRegistry registry;
  TSoapInterfaceInfo iface;
};

}  // namespace

TEST_F(RpcCodec, WritesRecordsOnceAsMultiReferenceValuesWithEveryMember) {
  TRShape shape;
  shape.iId = 7;
  shape.dArea = 2.5;
  // Center is the second record met and gets id 2. The item added next gets id 3, as the shape
  // itself has id 1.
  shape.Center.Create().iX = 3;
  shape.Points.AddNew().sLabel = "a<b";
  shape.Ids.Set({4, 5});
  // Corner stays empty and is still written, as nil.
  const std::string request = RpcEncodeRequest(iface, iface.Operation("SetShape"),
                                               {RpcRecord("value", &shape), RpcValue("sName", "x"),
                                                RpcRecord("again", &shape), RpcRecord<TRPoint>("none", nullptr)},
                                               {}, registry);
  // arrayType values are compared as written, hence the prefix of the types.
  EXPECT_TRUE(
      SameXmlTree("<E:Envelope xmlns:E='http://schemas.xmlsoap.org/soap/envelope/' "
                  "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' xmlns:xsd='http://www.w3.org/2001/XMLSchema' "
                  "xmlns:enc='http://schemas.xmlsoap.org/soap/encoding/' xmlns:NS2='" +
                      kTypesNs +
                      "'>"
                      "<E:Body E:encodingStyle='http://schemas.xmlsoap.org/soap/encoding/'>"
                      "<n:SetShape xmlns:n='" +
                      kNs +
                      "'><value href='#1'/><sName xsi:type='xsd:string'>x</sName>"
                      "<again href='#1'/><none xsi:nil='true'/></n:SetShape>"
                      "<NS2:TRShape id='1' xsi:type='NS2:TRShape'><iId xsi:type='xsd:int'>7</iId>"
                      "<dArea xsi:type='xsd:double'>2.5</dArea><Center href='#2'/><Corner xsi:nil='true'/>"
                      "<Points xsi:type='enc:Array' enc:arrayType='NS2:TRPoint[1]'><item href='#3'/></Points>"
                      "<Ids xsi:type='enc:Array' enc:arrayType='xsd:int[2]'><item xsi:type='xsd:int'>4</item>"
                      "<item xsi:type='xsd:int'>5</item></Ids></NS2:TRShape>"
                      "<NS2:TRPoint id='2' xsi:type='NS2:TRPoint'><iX xsi:type='xsd:int'>3</iX><sLabel "
                      "xsi:type='xsd:string'/></NS2:TRPoint>"
                      "<NS2:TRPoint id='3' xsi:type='NS2:TRPoint'><iX xsi:type='xsd:int'>0</iX>"
                      "<sLabel xsi:type='xsd:string'>a&lt;b</sLabel></NS2:TRPoint>"
                      "</E:Body></E:Envelope>",
                  request));
}

// What a standard peer's parser reads: no character that XML 1.0 forbids, and every line end kept;
// a byte that is no UTF-8 is a replacement character, as in the document/literal codec.
TEST_F(RpcCodec, TextsReachAStrictParserWithTheirCarriageReturns) {
  // The last byte, \xE9, has no continuation bytes after it and so is not valid UTF-8.
  TRPoint point;
  point.sLabel = "Quai\vB\r\nporte 2\r\xE9";
  const std::string request =
      RpcEncodeRequest(iface, iface.Operation("SetShape"),
                       {RpcRecord("value", &point), RpcValue("sName", "x\x01\ry\n\xC3")}, {}, registry);
  EXPECT_EQ(StrictXmlProblem(request), "");
  pugi::xml_document doc;
  ParseXml(doc, request);
  auto textOf = [&](const char* sLocal) {
    // Searches depth first by local name, so it finds the member wherever its record was written
    // and whatever its prefix.
    pugi::xml_node n = doc.find_node([&](pugi::xml_node x) { return LocalName(x) == sLocal; });
    return ElementText(n);
  };
  // The vertical tab became a space, both carriage returns are kept, and the stray byte became
  // U+FFFD.
  EXPECT_EQ(textOf("sLabel"), "Quai B\r\nporte 2\r\xEF\xBF\xBD");
  EXPECT_EQ(textOf("sName"), "x \ry\n\xEF\xBF\xBD");
}

TEST_F(RpcCodec, RefusesARecordOfAnUnregisteredType) {
  TRShape shape;
  // Used in place of the fixture's registry, which knows TRShape. Without a registration there is
  // no type name to write.
  TRemotableTypeRegistry empty;
  EXPECT_THROW(RpcEncodeRequest(iface, iface.Operation("SetShape"), {RpcRecord("value", &shape)}, {}, empty),
               ESOAPError);
}

TEST_F(RpcCodec, ResolvesReferencesWhereverTheValuesStand) {
  // The id p is used twice, by Center and by the second item, and q once by the first item. All
  // four layouts must therefore decode to the same shape.
  const std::string shape1 =
      "<T:TRShape id='s'><iId>7</iId><Center href='#p'/><Points><item href='#q'/><item "
      "href='#p'/></Points></T:TRShape>";
  const std::string point1 = "<T:TRPoint id='p'><iX>3</iX><sLabel>c</sLabel></T:TRPoint>";
  const std::string point2 = "<T:TRPoint id='q'><iX>9</iX></T:TRPoint>";
  const std::string response = "<n:GetShapeResponse xmlns:n='" + kNs + "'><return href='#s'/></n:GetShapeResponse>";
  struct Case {
    const char* sName;
    std::string body;
  } cases[] = {
      {"after the response", response + shape1 + point1 + point2},
      {"before the response", point2 + shape1 + point1 + response},
      {"out of order", point1 + response + point2 + shape1},
      {"nested inline", "<n:GetShapeResponse xmlns:n='" + kNs +
                            "'><return><iId>7</iId><Center href='#p'/>"
                            "<Points><item href='#q'/><item>"
                            "<iX>3</iX><sLabel>c</sLabel></item></Points></return>"
                            "</n:GetShapeResponse>" +
                            point1 + point2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    // The answer is a temporary that ends with this statement, so the record must not depend on
    // the parsed document.
    auto shape = Answer(Envelope(c.body)).Record<TRShape>("return");
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->iId, 7);
    ASSERT_TRUE(shape->Center);
    EXPECT_EQ(shape->Center->iX, 3);
    EXPECT_EQ(shape->Center->sLabel, "c");
    ASSERT_EQ(shape->Points.Count(), 2u);
    // The first item comes from q, with iX 9, and the second from p, with the label "c". In the
    // inline layout that second item is written out in place.
    EXPECT_EQ(shape->Points[0]->iX, 9);
    EXPECT_EQ(shape->Points[1]->sLabel, "c");
  }
}

TEST_F(RpcCodec, ReadsEveryOldSchemaNamespaceAndSkipsUnknownMembers) {
  // The 1999 namespace marks an empty value with the attribute "null", the two later ones with
  // "nil".
  struct Case {
    const char* xsi;
    const char* nil;
  } cases[] = {
      {"http://www.w3.org/1999/XMLSchema-instance", "null"},
      {"http://www.w3.org/2000/10/XMLSchema-instance", "nil"},
      {"http://www.w3.org/2001/XMLSchema-instance", "nil"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xsi);
    // Unknown holds a child called iX, as a point does, to show that a member which is not
    // recognised is skipped along with what lies below it.
    auto shape = Answer(Envelope("<n:GetShapeResponse xmlns:n='" + kNs +
                                     "'><return xsi:type='T:TRShape'>"
                                     "<iId xsi:type='xsd:int'>4</iId><sExtra>ignored</sExtra>"
                                     "<Center xsi:" +
                                     std::string(c.nil) +
                                     "='true'/><Unknown><iX>1</iX></Unknown>"
                                     "<dArea>1.5</dArea></return></n:GetShapeResponse>",
                                 c.xsi))
                     .Record<TRShape>("return");
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->iId, 4);
    EXPECT_EQ(shape->dArea, 1.5);
    EXPECT_FALSE(shape->Center);
  }
}

TEST_F(RpcCodec, ReadsEncodedArraysOfRecordsAndValues) {
  auto a = Answer(
      Envelope("<n:GetShapeResponse xmlns:n='" + kNs +
               "' xmlns:enc='http://schemas.xmlsoap.org/soap/encoding/'>"
               "<return xsi:type='enc:Array' enc:arrayType='T:TRPoint[3]'><item href='#1'/><item xsi:nil='true'/>"
               "<item><iX>2</iX></item></return>"
               "<empty xsi:type='enc:Array' enc:arrayType='T:TRPoint[0]'/>"
               "<ids enc:arrayType='xsd:int[3]'><item>5</item><item xsi:nil='true'/><item href='#2'/></ids>"
               "</n:GetShapeResponse><T:TRPoint id='1'><iX>1</iX></T:TRPoint><x id='2'>8</x>"));
  // The array mixes the three forms an item can take: a reference, a nil and a value written in
  // place.
  auto points = a.Records<TRPoint>("return");
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0]->iX, 1);
  // A nil record keeps its position as a null pointer, so the indexes still match those of the
  // answer.
  EXPECT_EQ(points[1], nullptr);
  EXPECT_EQ(points[2]->iX, 2);
  EXPECT_TRUE(a.Records<TRPoint>("empty").empty());
  // An array that is missing reads as an empty one and raises nothing.
  EXPECT_TRUE(a.Records<TRPoint>("missing").empty());
  // A nil integer is dropped, since a plain int cannot express it. The third item is a reference
  // to the value 8, so three items give {5, 8}.
  EXPECT_EQ(a.Integers("ids"), (std::vector<std::int32_t>{5, 8}));
}

TEST_F(RpcCodec, ReadsTheResultAndOutParametersUnderTheirWireNames) {
  // Maps the C++ name to the name on the wire. Getters take the C++ name, so "index_" finds the
  // element <index>.
  const TRpcNameMap names = {{"index_", "index"}};
  auto a = Answer(Envelope("<n:AddShapeResponse xmlns:n='" + kNs +
                           "'><index>42</index><sText xsi:nil='true'/>"
                           "<return>0</return><d>2.25</d><b>true</b></n:AddShapeResponse>"),
                  200, names);
  // The result is found by its name, although <index> stands before it.
  EXPECT_EQ(a.Integer("return"), 0);
  EXPECT_EQ(a.Integer("index_"), 42);
  // A nil text reads as an empty string, and Has, further down, is what tells that it was nil.
  EXPECT_EQ(a.Text("sText"), "");
  EXPECT_EQ(a.Double("d"), 2.25);
  EXPECT_TRUE(a.Boolean("b"));
  EXPECT_FALSE(a.Has("sText"));
  // A scalar that is missing raises an error, because there is no value to stand for it. A missing
  // record has one, the null pointer.
  EXPECT_THROW(a.Integer("missing"), ESOAPParseError);
  EXPECT_EQ(a.Record<TRPoint>("missing"), nullptr);

  // The same map serves requests: the parameter index_ is written as <index>.
  const std::string request =
      RpcEncodeRequest(iface, iface.Operation("AddShape"), {RpcValue("index_", std::int32_t{1})}, names, registry);
  EXPECT_NE(request.find("<index xsi:type=\"xsd:int\">1</index>"), std::string::npos) << request;
}

TEST_F(RpcCodec, RefusesBrokenReferenceGraphs) {
  const std::string open = "<n:GetShapeResponse xmlns:n='" + kNs + "'>";
  std::string deep = open + "<return href='#0'/></n:GetShapeResponse>";
  for (int i = 0; i < 70; ++i)
    deep += "<T:TRPair id='" + std::to_string(i) + "'><Left href='#" + std::to_string(i + 1) + "'/></T:TRPair>";
  std::string wide = open + "<return href='#0'/></n:GetShapeResponse>";
  for (int i = 0; i < 24; ++i) {
    const std::string next = "#" + std::to_string(i + 1);
    wide +=
        "<T:TRPair id='" + std::to_string(i) + "'><Left href='" + next + "'/><Right href='" + next + "'/></T:TRPair>";
  }
  // In "cycle" value 1 leads through Left to 2, and 2 through Right back to 1. "self" is the
  // shortest such loop, and "unresolved" refers to an id that no element has.
  struct Case {
    const char* sName;
    std::string body;
  } cases[] = {
      {"cycle", open + "<return href='#1'/></n:GetShapeResponse><T:TRPair id='1'><Left href='#2'/></T:TRPair>"
                       "<T:TRPair id='2'><Right href='#1'/></T:TRPair>"},
      {"self", open + "<return href='#1'/></n:GetShapeResponse><T:TRPair id='1'><Left href='#1'/></T:TRPair>"},
      {"unresolved", open + "<return href='#9'/></n:GetShapeResponse>"},
      {"too deep", deep},
      {"too many values", wide},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sName);
    // Built outside the expectation on purpose: the answer itself is accepted, and the references
    // are followed only when the record is asked for.
    TRpcAnswer a = Answer(Envelope(c.body));
    EXPECT_THROW(a.Record<TRPair>("return"), ESOAPParseError);
  }
}

// A value referenced many times is decoded each time: the work stays in proportion to the answer.
TEST_F(RpcCodec, SharedValuesDecodeWithinABudgetOfTheAnswersSize) {
  const std::string response = "<n:GetShapeResponse xmlns:n='" + kNs + "'><return href='#s'/></n:GetShapeResponse>";
  // Builds a shape whose iRefs items all refer to one single point, so the answer grows by a few
  // bytes for each further decoding of that point.
  auto shapeWith = [&](int iRefs, const std::string& sLabel) {
    std::string items;
    for (int i = 0; i < iRefs; ++i) items += "<item href='#p'/>";
    return Envelope(response + "<T:TRShape id='s'><iId>1</iId><Points>" + items +
                    "</Points></T:TRShape>"
                    "<T:TRPoint id='p'><iX>3</iX><sLabel>" +
                    sLabel + "</sLabel></T:TRPoint>");
  };
  // Some 260 kB that would copy its 100 kB label 10,000 times.
  const std::string bomb = shapeWith(10000, std::string(100000, 'x'));
  try {
    // Decoded in full, 10,000 copies of 100,000 bytes would come to a billion bytes of labels.
    Answer(bomb).Record<TRShape>("return");
    ADD_FAILURE() << "decoded";
  } catch (const ESOAPParseError& e) {
    EXPECT_NE(std::string(e.what()).find("for its size"), std::string::npos) << e.what();
  }
  // Children that fill no member are walked at each reference too: 2,000 of them under a value
  // referenced 2,000 times are four million visits for an answer of 4,000 elements.
  std::string sUnknown;
  for (int i = 0; i < 2000; ++i) sUnknown += "<u/>";
  try {
    // The label argument closes sLabel, inserts the 2,000 unknown elements and opens a second
    // sLabel. The filler thus lands inside the point and the text stays well formed.
    Answer(shapeWith(2000, "c</sLabel>" + sUnknown + "<sLabel>c")).Record<TRShape>("return");
    ADD_FAILURE() << "decoded";
  } catch (const ESOAPParseError& e) {
    // Expects the wording about the number of values, where the case above accepts either limit
    // tied to the size.
    EXPECT_NE(std::string(e.what()).find("too many values for its size"), std::string::npos) << e.what();
  }
  // A value shared by a few items is read into each of them.
  auto shape = Answer(shapeWith(3, "c")).Record<TRShape>("return");
  ASSERT_TRUE(shape);
  // Three references are far within the budget, so ordinary sharing still works and each item gets
  // its own copy.
  ASSERT_EQ(shape->Points.Count(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(shape->Points[i]->sLabel, "c");
}

// Text and CDATA children are walked at each reference as elements are: 2,000 of them in a value
// referenced 2,000 times are four million visits, wherever they stand in it.
TEST_F(RpcCodec, SharedValuesCountTheirTextAndCDataChildrenToo) {
  std::string sMixed, sCData, sRefs;
  // Each round adds a CDATA section and a text, 2,000 nodes in all. They alternate because
  // adjacent letters would be parsed as one text node.
  for (int i = 0; i < 1000; ++i) sMixed += "<![CDATA[]]>t";
  // Empty sections add nodes but no characters, so the scalar they stand in still reads as 1.
  for (int i = 0; i < 2000; ++i) sCData += "<![CDATA[]]>";
  for (int i = 0; i < 2000; ++i) sRefs += "<item href='#s'/>";
  const std::string response = "<n:GetShapeResponse xmlns:n='" + kNs +
                               "'><return href='#a'/></n:GetShapeResponse>"
                               "<E:Array id='a'>" +
                               sRefs + "</E:Array>";
  // The filler is put in four places because members, scalar text, arrays of records and arrays of
  // values are each read in their own way, and each has to count what it walks over.
  struct Case {
    const char* sWhere;
    std::string sShape;
  } cases[] = {
      {"between a record's members", "<iId>1</iId>" + sMixed + "<dArea>2</dArea>"},
      {"inside a scalar member", "<iId>1" + sCData + "</iId>"},
      {"between an array's records", "<Points><item href='#p'/>" + sMixed + "</Points>"},
      {"between an array's values", "<Ids><item>1</item>" + sMixed + "</Ids>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sWhere);
    // Only the case with an array of records refers to p. In the others the point is simply not
    // used.
    const std::string body = response + "<T:TRShape id='s'>" + c.sShape +
                             "</T:TRShape>"
                             "<T:TRPoint id='p'><iX>3</iX></T:TRPoint>";
    try {
      // The answer refers to an array whose 2,000 items all refer to the same shape, so it is read
      // as a list of records.
      Answer(Envelope(body)).Records<TRShape>("return");
      ADD_FAILURE() << "decoded";
    } catch (const ESOAPParseError& e) {
      EXPECT_NE(std::string(e.what()).find("too many values for its size"), std::string::npos) << e.what();
    }
  }
}

TEST_F(RpcCodec, RaisesFaultsAndUnusableAnswers) {
  const std::string fault = Envelope(
      "<E:Fault><faultcode>E:Server</faultcode><faultstring>Session invalide"
      "</faultstring></E:Fault>");
  // The fault in the body counts whatever the status says, so 200 and 500 must give the same
  // exception.
  for (long status : {200L, 500L}) {
    SCOPED_TRACE(status);
    try {
      // The result is dropped, since building the answer is what has to throw.
      Answer(fault, status);
      ADD_FAILURE() << "no fault raised";
    } catch (const ESOAPFault& e) {
      EXPECT_EQ(e.sFaultCode, "E:Server");
      EXPECT_EQ(e.sFaultReason, "Session invalide");
    }
  }
  // Neither this body nor the next is XML. With status 200 that is a parse error, while with 503
  // the HTTP status is what gets reported.
  EXPECT_THROW(Answer("<html>busy</html", 200), ESOAPParseError);
  EXPECT_THROW(Answer("Service Unavailable", 503), ESOAPHttpError);
  EXPECT_THROW(Answer(Envelope("<T:TRPoint id='1'/>")), ESOAPParseError);  // no response element
  // The response element is well formed here, but status 500 without a fault is still an HTTP
  // error.
  EXPECT_THROW(Answer(Envelope("<n:GetShapeResponse xmlns:n='" + kNs + "'/>"), 500), ESOAPHttpError);
  // An answer with a document type declaration is refused, so its entity is not expanded into the
  // result.
  EXPECT_THROW(Answer("<!DOCTYPE x [<!ENTITY e 'boom'>]><x>&e;</x>"), ESOAPParseError);
  // Building this answer succeeds, because the text "seven" is converted to a number only when the
  // record is decoded.
  auto bad = Answer(Envelope("<n:GetShapeResponse xmlns:n='" + kNs +
                             "'><return><iId>seven</iId></return>"
                             "</n:GetShapeResponse>"));
  EXPECT_THROW(bad.Record<TRShape>("return"), ESOAPParseError);
}
