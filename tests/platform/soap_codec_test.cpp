/*
 * Exercises the document/literal SOAP codec by writing test records into request envelopes,
 * parsing XML back into records, and comparing the trees or the member values. Records pass
 * through a fixture that owns both the type registry and the codec, because decoding picks a
 * derived type by looking it up in that registry. Encoding goes through a whole envelope, while
 * decoding can start from a bare record element. The last tests call the scalar conversions and
 * the registry directly, with no codec.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fakes/strict_xml.h"
#include "fakes/xml_tree.h"
#include "platform/soap/soap.h"
#include "soap_test_records.h"

using namespace tarnivo;
using namespace tarnivo::test;

namespace {

// The codec is constructed over a registry that is still empty, and the types are registered
// afterwards in the constructor body. The codec must therefore consult the registry when it is
// used, not copy it when it is built.
struct Codec : ::testing::Test {
  Codec() : codec(TestInterface(), registry) { RegisterTestRecords(registry); }

  std::string Encode(const TRemotable& record) const {
    return codec.EncodeRequest(TestInterface().Operation("GetShapes"), {RecordParam("shape", &record)});
  }
  // The record of a <shape> element inside a Body-less fragment.
  std::unique_ptr<TRemotable> Decode(const std::string& xml, const TRemotableTypeInfo& declared) const {
    // The document dies when this method returns, so the decoded record has to own its texts
    // instead of pointing into the nodes.
    pugi::xml_document doc;
    ParseXml(doc, xml);
    // The document element is itself the record's element. The result is null when that element is
    // marked nil.
    return codec.DecodeRecord(doc.document_element(), declared);
  }

  // Must stay declared ahead of codec: members are constructed in declaration order, and the
  // codec's initialiser takes this registry.
  TRemotableTypeRegistry registry;
  TDocLitCodec codec;
};

std::string Envelope(const std::string& call) {
  return "<s:Envelope xmlns:s='http://www.w3.org/2003/05/soap-envelope'><s:Body>" + call + "</s:Body></s:Envelope>";
}

}  // namespace

TEST_F(Codec, WritesRequiredMembersAlwaysAndOptionalOnesOnlyWhenSet) {
  TShape shape;
  shape.iId = -7;
  // Needs more than 32 bits, so a narrower path for this member would show in the text.
  shape.iBig = 5000000000;
  shape.colour = TColour::clBlue;
  shape.sName = "";  // set to empty: written as an empty element
  shape.type_ = "a<b & \"c\"";
  // Only dX is assigned, yet dY is expected as 0, because a required member is written with
  // whatever value it holds. The same goes for bClosed, which the test never touches.
  shape.centre.Create().dX = 0.1;
  shape.points.AddNew().dY = -1.5e-7;
  // A null item keeps its place in the list as a Pt element marked nil.
  shape.points.Add(nullptr);
  // An item of a derived class needs an xsi:type, so that a reader expecting TPoint can tell which
  // record to build. The first item is a plain TPoint and carries none.
  auto labelled = std::make_unique<TLabelledPoint>();
  labelled->dX = 48.85341;
  labelled->sLabel = "quai";
  shape.points.Add(std::move(labelled));
  shape.tags.Add("x");
  shape.ids.MarkSpecified();  // assigned but empty
  // iOptional is never set and has no element here, while the assigned but empty sName and ids
  // each have an empty one.
  const std::string expected =
      Envelope("<GetShapes xmlns='" + kTestNs +
               "'><shape>"
               "<iId>-7</iId><iBig>5000000000</iBig><bClosed>false</bClosed><colour>Blue</colour>"
               "<sName/><type>a&lt;b &amp; \"c\"</type>"
               "<centre><dX>0.1</dX><dY>0</dY></centre>"
               "<points><Pt><dX>0</dX><dY>-1.5e-07</dY></Pt>"
               "<Pt xmlns:i='http://www.w3.org/2001/XMLSchema-instance' i:nil='true'/>"
               "<Pt xmlns:p='" +
               kTestNs +
               "' xmlns:i='http://www.w3.org/2001/XMLSchema-instance' i:type='p:TLabelledPoint'>"
               "<dX>48.85341</dX><dY>0</dY><sLabel>quai</sLabel></Pt></points>"
               "<tags><string>x</string></tags><ids/>"
               "</shape></GetShapes>");
  EXPECT_TRUE(SameXmlTree(expected, Encode(shape)));
}

TEST_F(Codec, RequestCarriesTheOperationInItsNamespaceAndScalarParameters) {
  // An empty string still gives its element, <s/>, but a null record gives none: "absent" does not
  // appear in the expected call.
  const std::string xml =
      codec.EncodeRequest(TestInterface().Operation("GetShapes"),
                          {ValueParam("dLat", 45.5), ValueParam("n", std::int32_t{3}), ValueParam("b", true),
                           ValueParam("s", std::string()), RecordParam("absent", nullptr)});
  // Checked on the raw text, since an XML declaration is valid only at the very start of a
  // document.
  EXPECT_TRUE(xml.starts_with("<?xml version=\"1.0\" encoding=\"utf-8\"?>")) << xml;
  EXPECT_TRUE(SameXmlTree(
      Envelope("<GetShapes xmlns='" + kTestNs + "'><dLat>45.5</dLat><n>3</n><b>true</b><s/></GetShapes>"), xml));
}

TEST_F(Codec, DecodesWhatItEncodes) {
  TShape shape;
  shape.iId = 12;
  shape.bClosed = true;
  shape.colour = TColour::clGreen;
  shape.sName = "été";
  // Equal to the default value on purpose: what has to survive the round trip is the fact that the
  // member was set.
  shape.iOptional = 0;
  shape.points.AddNew().dX = 2.5;
  // The empty first string must come back as an item and not vanish from the list.
  shape.tags.Set({"", "b"});
  shape.ids.Set({1, -2});
  pugi::xml_document doc;
  ParseXml(doc, Encode(shape));
  // Steps down from the Envelope to the Body, to GetShapes, to shape. This relies on the codec
  // writing no header and no white space between them.
  pugi::xml_node el = doc.document_element().first_child().first_child().first_child();
  auto back = codec.DecodeRecord(el, TShape::TypeInfo());
  // The cast holds because DecodeRecord builds the declared type or one derived from it.
  auto* s = static_cast<TShape*>(back.get());
  EXPECT_EQ(s->iId, 12);
  EXPECT_TRUE(s->bClosed);
  EXPECT_EQ(s->colour, TColour::clGreen);
  EXPECT_EQ(s->sName.Value(), "été");
  EXPECT_TRUE(s->iOptional.IsSpecified());
  // Members that were never set come back unset, which differs from being set to an empty value.
  EXPECT_FALSE(s->type_.IsSpecified());
  EXPECT_FALSE(s->centre.IsSpecified());
  ASSERT_EQ(s->points.Count(), 1u);
  EXPECT_EQ(s->points[0]->dX, 2.5);
  EXPECT_EQ(s->tags.Values(), (std::vector<std::string>{"", "b"}));
  EXPECT_EQ(s->ids.Values(), (std::vector<std::int32_t>{1, -2}));
}

// A standard peer refuses a character that XML 1.0 forbids, and reads a raw CR as a line feed.
TEST_F(Codec, TextsReachAStrictParserAsTheyWereMeantWithCarriageReturnsKept) {
  // sText is what the program assigns and sRead what a parser must hand back. Some literals are
  // split because a hex escape swallows the hex digits after it: "\x01b" would be the single
  // character 0x1B. The case with a zero byte passes its length, 3, since a plain literal would
  // end at that byte.
  struct Case {
    std::string sText, sRead;
  } cases[] = {
      {"Quai\vBat. B", "Quai Bat. B"},  // a spreadsheet cell's line break
      {"a\x01"
       "b\x1F",
       "a b "},
      {std::string("x\0y", 3), "x y"},
      {"un\r\ndeux\rtrois\nquatre", "un\r\ndeux\rtrois\nquatre"},
      {"tab\tkept", "tab\tkept"},
      {"non\xEF\xBF\xBE-\xEF\xBF\xBF"
       "char",
       "non - char"},
      {"\xEF\xBF\xBD \xC3\xA9", "\xEF\xBF\xBD \xC3\xA9"},
      // Bytes that are no UTF-8 (Windows-1252, a cut sequence, a surrogate, an overlong form):
      // one replacement character each, the text around them kept.
      {"Caf\xE9 cr\xE8me", "Caf\xEF\xBF\xBD cr\xEF\xBF\xBDme"},
      {"fin\xC3", "fin\xEF\xBF\xBD"},
      {"s\xED\xA0\x80", "s\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xC0\xAF.", "\xEF\xBF\xBD\xEF\xBF\xBD."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sRead);
    TShape shape;
    // The same text takes three ways out: a record member, a list item and, below, a scalar
    // parameter.
    shape.sName = c.sText;
    shape.tags.Add(c.sText);
    const std::string xml = codec.EncodeRequest(TestInterface().Operation("GetShapes"),
                                                {RecordParam("shape", &shape), ValueParam("note", c.sText)});
    // Looks at the raw text before pugixml parses it. An empty string means that no problem was
    // found.
    EXPECT_EQ(StrictXmlProblem(xml), "");
    pugi::xml_document doc;
    ParseXml(doc, xml);  // line ends normalised as a standard parser does
    pugi::xml_node call = doc.document_element().first_child().first_child();
    auto back = codec.DecodeRecord(call.child("shape"), TShape::TypeInfo());
    const auto* s = static_cast<const TShape*>(back.get());
    // A carriage return can match here only if it was written as a character reference, since a
    // raw one would have been normalised to a line feed.
    EXPECT_EQ(s->sName.Value(), c.sRead);
    EXPECT_EQ(s->tags.Values(), std::vector<std::string>{c.sRead});
    EXPECT_EQ(ElementText(call.child("note")), c.sRead);
  }
}

TEST_F(Codec, XsiTypeBuildsOnlyTypesDerivedFromTheDeclaredOne) {
  struct Case {
    std::string sXsiType;
    const TRemotableTypeInfo* pExpected;
  } cases[] = {
      {"p:TLabelledPoint", &TLabelledPoint::TypeInfo()},  // derived: taken
      {"p:TStranger", &TPoint::TypeInfo()},               // registered, not derived: declared type
      {"p:TNoSuchType", &TPoint::TypeInfo()},
      {"o:TLabelledPoint", &TPoint::TypeInfo()},  // same name, other namespace
  };
  for (const auto& c : cases) {
    // The prefixes are declared on an ancestor of the element.
    const std::string xml = "<root xmlns:p='" + kTestNs + "' xmlns:o='" + kOtherNs +
                            "' xmlns:i='http://www.w3.org/2001/XMLSchema-instance'><centre i:type='" + c.sXsiType +
                            "'><dX>1</dX><sLabel>L</sLabel></centre></root>";
    pugi::xml_document doc;
    ParseXml(doc, xml);
    // The root only carries the prefix declarations. The record is its first child, and TPoint
    // stands for the member's declared type.
    auto rec = codec.DecodeRecord(doc.document_element().first_child(), TPoint::TypeInfo());
    ASSERT_TRUE(rec);
    // Compares addresses, as each class has a single type info object. Where TPoint is built,
    // sLabel matches no member and is passed over.
    EXPECT_EQ(&rec->GetTypeInfo(), c.pExpected) << c.sXsiType;
    EXPECT_EQ(static_cast<TPoint*>(rec.get())->dX, 1);
  }
}

// A list keeps its first items up to the bound, a nil one counting as an item; the rest of the
// element is read as usual.
TEST_F(Codec, ListsKeepAtMostTheItemsAsked) {
  const std::string sXml =
      "<shape xmlns:i='http://www.w3.org/2001/XMLSchema-instance'><points><Pt><dX>1</dX></Pt><Pt i:nil='true'/>"
      "<Pt><dX>3</dX></Pt></points><tags><string>a</string><string>b</string><string>c</string></tags>"
      "<ids><int>1</int><int>2</int><int>x</int></ids><iId>4</iId></shape>";
  // The bound is state of the codec and applies to later decodes, which is why it is lifted again
  // further down.
  codec.SetMaxItems(2);
  auto rec = Decode(sXml, TShape::TypeInfo());
  auto* s = static_cast<TShape*>(rec.get());
  // Three Pt elements stand in the text. The first and the nil one fill the bound of 2, so the one
  // with dX 3 is dropped.
  ASSERT_EQ(s->points.Count(), 2u);
  EXPECT_EQ(s->points[0]->dX, 1);
  EXPECT_FALSE(s->points[1]);
  EXPECT_EQ(s->tags.Values(), (std::vector<std::string>{"a", "b"}));
  // The item passed over is not read: its bad value raises nothing.
  EXPECT_EQ(s->ids.Values(), (std::vector<std::int32_t>{1, 2}));
  // iId comes after the three shortened lists, so reading it shows that the decoder went on past
  // them.
  EXPECT_EQ(s->iId, 4);
  codec.SetMaxItems(kAllItems);
  // With no bound the third int, "x", would be read and refused. The text is therefore cut before
  // <ids> and the shape closed again.
  EXPECT_EQ(static_cast<TShape*>(Decode(sXml.substr(0, sXml.find("<ids>")) + "</shape>", TShape::TypeInfo()).get())
                ->points.Count(),
            3u);
}

TEST_F(Codec, NilElementsLeaveMembersUnset) {
  // Both spellings of an XML boolean, "true" and "1", mark an element as nil.
  auto rec = Decode(
      "<shape xmlns:i='http://www.w3.org/2001/XMLSchema-instance'><sName i:nil='true'/>"
      "<centre i:nil='1'/><iId>4</iId></shape>",
      TShape::TypeInfo());
  auto* s = static_cast<TShape*>(rec.get());
  EXPECT_FALSE(s->sName.IsSpecified());
  EXPECT_FALSE(s->centre.IsSpecified());
  EXPECT_EQ(s->iId, 4);
  // Nil on the record's own element gives no record at all. The prefix is x here because the
  // attribute is known by its namespace.
  EXPECT_FALSE(Decode("<shape xmlns:x='http://www.w3.org/2001/XMLSchema-instance' x:nil='true'/>", TShape::TypeInfo()));
}

TEST_F(Codec, BadValuesAreRefusedNamingTheMember) {
  // The values fail in different ways: 99999999999 does not fit in 32 bits, "1,5" has a decimal
  // comma, and "inf" is not the XML spelling INF.
  struct Case {
    std::string sXml;
    std::string sMember;
  } cases[] = {
      {"<iId>abc</iId>", "TShape.iId"},
      {"<iId>99999999999</iId>", "TShape.iId"},
      {"<iId></iId>", "TShape.iId"},
      {"<iBig>1.5</iBig>", "TShape.iBig"},
      {"<bClosed>yes</bClosed>", "TShape.bClosed"},
      {"<colour>Purple</colour>", "TShape.colour"},
      {"<centre><dX>1,5</dX></centre>", "TPoint.dX"},
      {"<centre><dX>inf</dX></centre>", "TPoint.dX"},
      {"<ids><int>x</int></ids>", "TShape.ids"},
  };
  for (const auto& c : cases) {
    try {
      Decode("<shape>" + c.sXml + "</shape>", TShape::TypeInfo());
      // Records a failure without throwing, so control does not pass to the handler below.
      ADD_FAILURE() << c.sXml << " was accepted";
    } catch (const ESOAPParseError& e) {
      // The name is that of the class which declares the member: a bad dX inside centre is
      // reported as TPoint.dX, not as TShape.centre.
      EXPECT_NE(std::string(e.what()).find(c.sMember), std::string::npos) << e.what();
    }
  }
}

TEST(SoapValues, DoublesAreWrittenShortestAndReadBack) {
  struct Case {
    double d;
    const char* text;
  } cases[] = {{0.1, "0.1"},
               {48.85341, "48.85341"},
               {2.35222, "2.35222"},
               {-1.5e-7, "-1.5e-07"},
               {1e21, "1e+21"},
               {0, "0"},
               {-0.0, "-0"},
               {123456789012.0, "123456789012"},
               {std::numeric_limits<double>::infinity(), "INF"},
               {-std::numeric_limits<double>::infinity(), "-INF"}};
  for (const auto& c : cases) {
    // The text check is what tells -0 from 0, as the two compare equal once read back as numbers.
    EXPECT_EQ(DoubleToXml(c.d), c.text);
    EXPECT_EQ(XmlToDouble(c.text), c.d) << c.text;
  }
  // NaN stays out of the table because it does not compare equal even to itself.
  EXPECT_EQ(DoubleToXml(std::nan("")), "NaN");
  EXPECT_TRUE(std::isnan(XmlToDouble(" NaN ")));
  EXPECT_EQ(XmlToDouble("+1.5E3"), 1500);
  EXPECT_EQ(XmlToInteger(" +42\n"), 42);
  EXPECT_TRUE(XmlToBoolean("1"));
}

TEST(SoapRegistry, NameLookupGivesTheEarliestAndClassLookupTheClassOwn) {
  TRemotableTypeRegistry registry;
  registry.RegisterClass(TPoint::TypeInfo(), kTestNs, "Point");
  registry.RegisterClass(TLabelledPoint::TypeInfo(), kTestNs, "Point");  // same pair again
  registry.RegisterClass(TPoint::TypeInfo(), kOtherNs, "Point2");        // the class again
  // The pair was registered for TPoint and then for TLabelledPoint, and the earlier entry answers.
  const TTypeRegistration* byName = registry.FindByName(kTestNs, "Point");
  ASSERT_TRUE(byName);
  EXPECT_EQ(byName->pClass, &TPoint::TypeInfo());
  // Looking up by class still finds the later entry, although its name leads to TPoint.
  const TTypeRegistration* own = registry.FindClass(TLabelledPoint::TypeInfo());
  ASSERT_TRUE(own);
  EXPECT_EQ(own->pClass, &TLabelledPoint::TypeInfo());
  EXPECT_EQ(own->sXmlName, "Point");
  // TPoint is registered under two namespaces, and its first registration is the one given.
  EXPECT_EQ(registry.FindClass(TPoint::TypeInfo())->sNamespace, kTestNs);
  EXPECT_EQ(registry.FindByName(kOtherNs, "Point2")->pClass, &TPoint::TypeInfo());
  // Namespace and name count as a pair: "Point" exists only in the other namespace.
  EXPECT_EQ(registry.FindByName(kOtherNs, "Point"), nullptr);
  EXPECT_EQ(registry.FindClass(TStranger::TypeInfo()), nullptr);
}

TEST(SoapRegistry, DerivedRecordsListTheBaseMembersFirst) {
  const auto& members = TLabelledPoint::TypeInfo().members;
  // Two members from TPoint, dX and dY, then sLabel from the derived class.
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[0].sXmlName, "dX");
  EXPECT_EQ(members[2].sXmlName, "sLabel");
  EXPECT_TRUE(TLabelledPoint::TypeInfo().DerivesFrom(TPoint::TypeInfo()));
  EXPECT_FALSE(TPoint::TypeInfo().DerivesFrom(TLabelledPoint::TypeInfo()));
  // The lookup takes the XML name "type", while the C++ member is called type_.
  const TMemberInfo* type = TShape::TypeInfo().FindMember("type");
  ASSERT_TRUE(type);
  EXPECT_EQ(type->sName, "type_");
  EXPECT_TRUE(type->bOptional);
  EXPECT_FALSE(TShape::TypeInfo().FindMember("iId")->bOptional);
}
