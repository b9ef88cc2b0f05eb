// Records whose simple members travel as attributes, and the scalar kinds they use.
#include <gtest/gtest.h>

#include <cmath>

#include "fakes/strict_xml.h"
#include "fakes/xml_tree.h"
#include "platform/soap/soap.h"
#include "soap_test_records.h"

using namespace tarnivo;
using namespace tarnivo::test;

namespace tarnivo::test {

class TAttrInner : public TRemotable {
  TARNIVO_REMOTABLE(TAttrInner)
public:
  std::int32_t n = 0;
};

// One member for each way a value can travel. The plain scalars are written even at their
// defaults, the TSpecified ones when set, and the last three become child elements because an
// attribute cannot hold a record or a list.
class TAttrRecord : public TRemotable {
  TARNIVO_REMOTABLE(TAttrRecord)
public:
  std::int8_t i8 = 0;
  std::int16_t i16 = 0;
  std::int64_t i64 = 0;
  float f = 0;
  // The C++ name differs from the wire name, so the XmlName("type") in the registration below is
  // what links the two.
  TColour type_ = TColour::clRed;  // "type" on the wire
  TSpecified<std::int32_t> iOptional;
  TSpecified<std::string> sText;
  TSpecified<TXSDateTime> when;
  TSpecified<TByteDynArray> raw;
  TSpecifiedObject<TAttrInner> inner;
  TSpecifiedValues<std::int32_t> ids;  // items "Int"
  TSpecifiedArray<TAttrInner> list;    // items "TAttrInner"
};

class TAttrDerived : public TAttrRecord {
  TARNIVO_REMOTABLE(TAttrDerived)
public:
  double extra = 0;
};

TARNIVO_ATTRIBUTED_TYPE(TAttrInner, TARNIVO_MEMBER(TAttrInner, n))
TARNIVO_ATTRIBUTED_TYPE(TAttrRecord, TARNIVO_MEMBER(TAttrRecord, i8), TARNIVO_MEMBER(TAttrRecord, i16),
                        TARNIVO_MEMBER(TAttrRecord, i64), TARNIVO_MEMBER(TAttrRecord, f),
                        TARNIVO_MEMBER(TAttrRecord, type_).XmlName("type"), TARNIVO_MEMBER(TAttrRecord, iOptional),
                        TARNIVO_MEMBER(TAttrRecord, sText), TARNIVO_MEMBER(TAttrRecord, when),
                        TARNIVO_MEMBER(TAttrRecord, raw), TARNIVO_MEMBER(TAttrRecord, inner),
                        TARNIVO_MEMBER(TAttrRecord, ids).Items("Int"), TARNIVO_MEMBER(TAttrRecord, list))
TARNIVO_ATTRIBUTED_DERIVED_TYPE(TAttrDerived, TAttrRecord, TARNIVO_MEMBER(TAttrDerived, extra))

}  // namespace tarnivo::test

namespace {

struct AttrCodec : ::testing::Test {
  // The types are registered after the codec has been built, yet the tests find them through it,
  // so the codec must look at this registry rather than at a snapshot taken in its constructor.
  AttrCodec() : codec(TestInterface(), registry) {
    RegisterTestRecords(registry);
    registry.RegisterClass(TAttrInner::TypeInfo(), kTestNs);
    registry.RegisterClass(TAttrRecord::TypeInfo(), kTestNs);
    // Registered under another name and namespace than the class itself, so a correct xsi:type can
    // come from the registry alone.
    registry.RegisterClass(TAttrDerived::TypeInfo(), kOtherNs, "Derived");
  }
  std::string Encode(const TRemotable& record, const TRemotableTypeInfo& declared) const {
    pugi::xml_document doc;
    pugi::xml_node r = doc.append_child("r");
    r.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";  // as the envelope declares it
    codec.EncodeRecord(r, record, declared);
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
  }
  std::unique_ptr<TRemotable> Decode(const std::string& xml, const TRemotableTypeInfo& declared) const {
    pugi::xml_document doc;
    ParseXml(doc, xml);
    return codec.DecodeRecord(doc.document_element(), declared);
  }

  // Must stay ahead of codec: members are built in declaration order and destroyed in reverse, and
  // the codec is handed this registry.
  TRemotableTypeRegistry registry;
  TDocLitCodec codec;
};

}  // namespace

TEST_F(AttrCodec, SimpleMembersAreAttributesAndRecordsAndListsElements) {
  TAttrRecord r;
  r.i8 = -128;
  r.i16 = 32767;
  // Needs more than 32 bits, so a conversion through a 32-bit integer would show.
  r.i64 = -9000000000;
  // The nearest float to 0.1 is not exactly 0.1; the writer is expected to give the short text
  // "0.1", not the extra digits.
  r.f = 0.1f;
  r.type_ = TColour::clGreen;
  r.iOptional = 0;  // set to 0: still written
  // The time is local and the offset is kept beside it in minutes, so 60 adds "+01:00" and leaves
  // 08:30:05.250 unshifted.
  r.when = TXSDateTime{EncodeDateTime(2026, 12, 15, 8, 30, 5, 250), true, 60};
  // Ends in a zero byte to show that the length counts, not a terminator: the first three bytes
  // give "d2ti" and the last one gives "AA==".
  r.raw = TByteDynArray{'w', 'k', 'b', 0};
  r.inner.Create().n = 4;
  r.ids.Set({3, -1});
  r.list.AddNew().n = 9;
  // A null item keeps its place in the list and is written as a nil element; dropping it would
  // shift the items after it.
  r.list.Add(nullptr);
  EXPECT_TRUE(SameXmlTree(
      "<r i8='-128' i16='32767' i64='-9000000000' f='0.1' type='Green' iOptional='0'"
      " when='2026-12-15T08:30:05.250+01:00' raw='d2tiAA=='>"
      "<inner n='4'/><ids><Int>3</Int><Int>-1</Int></ids>"
      "<list><TAttrInner n='9'/><TAttrInner xmlns:i='http://www.w3.org/2001/XMLSchema-instance' i:nil='true'/></list>"
      "</r>",
      Encode(r, TAttrRecord::TypeInfo())));
}

TEST_F(AttrCodec, AnAttributeTextKeepsItsLineEndsAndLosesWhatXmlForbids) {
  TAttrRecord r;
  // An XML reader turns raw line breaks inside an attribute into spaces, so the encoder has to
  // write them as character references for them to come back. The vertical tab is not allowed in
  // XML and becomes a space, and the lone byte E9 is not valid UTF-8 and becomes U+FFFD.
  r.sText = "a\vb\r\nc\rd\xE9";
  const std::string xml = Encode(r, TAttrRecord::TypeInfo());
  EXPECT_EQ(StrictXmlProblem(xml), "");
  auto back = Decode(xml, TAttrRecord::TypeInfo());
  EXPECT_EQ(static_cast<TAttrRecord*>(back.get())->sText.Value(), "a b\r\nc\rd\xEF\xBF\xBD");
}

TEST_F(AttrCodec, UnsetOptionalMembersAreLeftOut) {
  EXPECT_TRUE(
      SameXmlTree("<r i8='0' i16='0' i64='0' f='0' type='Red'/>", Encode(TAttrRecord(), TAttrRecord::TypeInfo())));
}

// Reading is lenient about what it does not know: the attribute "unknown" and the item "Other" are
// passed over without an error. An empty sText still counts as specified, because presence decides
// and not content.
TEST_F(AttrCodec, ReadsAttributesMarksWhatItFindsAndKeepsDefaultsOfTheRest) {
  auto record = Decode(
      "<r xmlns:x='urn:x' i16='-7' type='Blue' iOptional='0' sText='' x:i8='5' when='2001-02-03T04:05:06Z' unknown='1'>"
      "<i64>12</i64><inner n='2'/><ids><Int>1</Int><Other>5</Other></ids></r>",
      TAttrRecord::TypeInfo());
  auto* r = static_cast<TAttrRecord*>(record.get());
  EXPECT_EQ(r->i16, -7);
  EXPECT_EQ(r->type_, TColour::clBlue);
  EXPECT_TRUE(r->iOptional.IsSpecified());
  EXPECT_EQ(r->iOptional.Value(), 0);
  EXPECT_TRUE(r->sText.IsSpecified());
  // A prefixed attribute is not the member, nor is an element where an attribute is expected.
  EXPECT_EQ(r->i8, 0);
  EXPECT_EQ(r->i64, 0);
  ASSERT_TRUE(r->when.IsSpecified());
  EXPECT_EQ(r->when.Value(), (TXSDateTime{EncodeDateTime(2001, 2, 3, 4, 5, 6, 0), true, 0}));
  EXPECT_FALSE(r->raw.IsSpecified());
  ASSERT_TRUE(r->inner);
  EXPECT_EQ(r->inner->n, 2);
  // The items are registered as "Int", so the 5 inside "Other" is not taken.
  EXPECT_EQ(r->ids.Values(), (std::vector<std::int32_t>{1}));
  EXPECT_FALSE(r->list.IsSpecified());
}

TEST_F(AttrCodec, DerivedTypeWritesBaseAttributesFirstAndIsReadThroughXsiType) {
  TAttrDerived d;
  d.extra = 2.5;
  // The declared type is the base while the object is the derived one. That difference is what
  // makes the encoder add the type attribute, which Decode then uses to create a TAttrDerived.
  const std::string xml = Encode(d, TAttrRecord::TypeInfo());
  EXPECT_TRUE(SameXmlTree("<r xmlns:q='" + kOtherNs +
                              "' xmlns:i='http://www.w3.org/2001/XMLSchema-instance'"
                              " i:type='q:Derived' i8='0' i16='0' i64='0' f='0' type='Red' extra='2.5'/>",
                          xml));
  // Looks at the member table itself: the inherited members come first, so "i8" leads and "extra"
  // follows the base's attributes.
  ASSERT_EQ(TAttrDerived::TypeInfo().members.front().sName, "i8");
  auto back = Decode(xml, TAttrRecord::TypeInfo());
  ASSERT_EQ(&back->GetTypeInfo(), &TAttrDerived::TypeInfo());
  EXPECT_EQ(static_cast<TAttrDerived*>(back.get())->extra, 2.5);
  // A registered type that does not derive from the declared one is read as the declared type.
  auto stranger = Decode("<r xmlns:p='" + kTestNs +
                             "' xmlns:i='http://www.w3.org/2001/XMLSchema-instance'"
                             " i:type='p:TStranger' i16='3'/>",
                         TAttrRecord::TypeInfo());
  ASSERT_EQ(&stranger->GetTypeInfo(), &TAttrRecord::TypeInfo());
  EXPECT_EQ(static_cast<TAttrRecord*>(stranger.get())->i16, 3);
}

TEST_F(AttrCodec, BadAttributeValueNamesTheMember) {
  try {
    // 128 is one above the int8 maximum. It must raise instead of wrapping to -128, and the
    // message has to carry class and member so that the bad field can be found.
    Decode("<r i8='128'/>", TAttrRecord::TypeInfo());
    FAIL() << "an int8 of 128 was read";
  } catch (const ESOAPParseError& e) {
    EXPECT_NE(std::string(e.what()).find("TAttrRecord.i8"), std::string::npos) << e.what();
  }
}

TEST(SoapScalarKinds, LexicalFormsReadAndWritten) {
  EXPECT_EQ(Int8ToXml(-128), "-128");
  EXPECT_EQ(XmlToInt8(" 127 "), 127);
  EXPECT_EQ(XmlToInt16("-32768"), -32768);
  // Small values are written in plain decimals, not with an exponent.
  EXPECT_EQ(FloatToXml(1.5e-3f), "0.0015");
  EXPECT_EQ(XmlToFloat("-INF"), -INFINITY);
  EXPECT_EQ(XmlToFloat("2.5"), 2.5f);
  EXPECT_EQ(BytesToXml({}), "");
  EXPECT_EQ(BytesToXml({'a'}), "YQ==");
  EXPECT_EQ(BytesToXml({'a', 'b'}), "YWI=");
  // White space inside the base64 text is skipped: what remains is "YWJjZA==", where "YWJj" gives
  // a, b, c and "ZA==" gives d.
  EXPECT_EQ(XmlToBytes("YW\n JjZA=="), (TByteDynArray{'a', 'b', 'c', 'd'}));
  EXPECT_EQ(XsdTypeName(TScalarKind::skDateTime), "dateTime");
}

TEST(SoapScalarKinds, DateTimesWithAndWithoutOffset) {
  // The fraction is read as a decimal and cut to milliseconds: ".5" is 500 and ".1234" is 123. An
  // offset of -05:30 is -(5 * 60 + 30) = -330 minutes. Hour 24 stands for the next midnight, so 28
  // February 2026 becomes 1 March, and text without an offset is written back without one.
  struct Case {
    const char* sText;
    TXSDateTime expected;
    const char* sWritten;
  } cases[] = {
      {"2026-12-15T10:05:00", {EncodeDateTime(2026, 12, 15, 10, 5, 0, 0), false, 0}, "2026-12-15T10:05:00"},
      {"2026-12-15T10:05:00.5Z", {EncodeDateTime(2026, 12, 15, 10, 5, 0, 500), true, 0}, "2026-12-15T10:05:00.500Z"},
      {"1999-01-31T23:59:59.1234-05:30",
       {EncodeDateTime(1999, 1, 31, 23, 59, 59, 123), true, -330},
       "1999-01-31T23:59:59.123-05:30"},
      {"2026-02-28T24:00:00", {EncodeDate(2026, 3, 1), false, 0}, "2026-03-01T00:00:00"},
  };
  for (const Case& c : cases) {
    const TXSDateTime dt = XmlToDateTime(c.sText);
    // The time is a floating-point value, hence the tolerance; the rewritten text is still
    // compared exactly.
    EXPECT_NEAR(dt.dtValue, c.expected.dtValue, 1e-9) << c.sText;
    EXPECT_EQ(dt.bHasOffset, c.expected.bHasOffset) << c.sText;
    EXPECT_EQ(dt.iOffsetMinutes, c.expected.iOffsetMinutes) << c.sText;
    EXPECT_EQ(DateTimeToXml(dt), c.sWritten) << c.sText;
  }
  // Among the refused forms are a missing time, missing seconds, a one-digit offset, a point
  // without digits and text after the Z. The day is checked against its month, so 30 February
  // fails too.
  for (const char* bad : {"", "2026-12-15", "2026-13-01T00:00:00", "2026-12-15T10:05", "2026-12-15T10:05:00+1",
                          "2026-12-15T10:05:00.Z", "2026-12-15T10:05:00Zx", "2026-02-30T00:00:00"})
    EXPECT_THROW(XmlToDateTime(bad), ESOAPParseError) << bad;
  // A lone character, text after the padding, a foreign character and too much padding all raise
  // instead of giving partial bytes.
  for (const char* bad : {"Y", "YQ=a", "Y!==", "YQ==="}) EXPECT_THROW(XmlToBytes(bad), ESOAPParseError) << bad;
  for (const char* bad : {"-129", "1.0", "x"}) EXPECT_THROW(XmlToInt8(bad), ESOAPParseError) << bad;
  // The infinity spelling is case-sensitive: "-INF" is read above, while "inf" is refused.
  EXPECT_THROW(XmlToFloat("inf"), ESOAPParseError);
}

TEST(SoapResultNamespace, ResultIsReadOnlyInTheOperationsNamespace) {
  TSoapInterfaceInfo iface;
  iface.sName = "X";
  iface.sNamespace = kTestNs;
  TSoapOperationInfo op("Get", kTestNs + "Get", "GetResult");
  op.sResultNamespace = kOtherNs;
  op.itemNames = {{"steps", "XPoint"}};
  // The operation is copied into the list, so its namespace and item names must be set before this
  // line.
  iface.operations.push_back(op);
  TDocLitCodec codec(iface);
  pugi::xml_document doc;
  ParseXml(doc, "<Body><GetResponse xmlns='" + kTestNs +
                    "'><GetResult>service ns</GetResult>"
                    "<GetResult xmlns='" +
                    kOtherNs + "'>other ns</GetResult></GetResponse></Body>");
  // Two elements share the name GetResult, and the one in the service's namespace comes first. A
  // search by local name alone would return "service ns".
  EXPECT_EQ(ElementText(codec.ResultElement(doc.document_element(), iface.operations[0])), "other ns");
  ParseXml(doc, "<Body><GetResponse xmlns='" + kTestNs + "'><GetResult>service ns</GetResult></GetResponse></Body>");
  // With the other namespace absent there is no fallback to the same-named element, just an empty
  // node.
  EXPECT_FALSE(codec.ResultElement(doc.document_element(), iface.operations[0]));
  EXPECT_EQ(iface.operations[0].ItemName("steps"), "XPoint");
  EXPECT_THROW(iface.operations[0].ItemName("other"), ESOAPError);
}
