// The document/literal request is written straight into its text: byte for byte what SaveXml
// writes of the document that EncodeRecord builds.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/soap/soap.h"
#include "platform/ui.h"
#include "soap_test_records.h"

using namespace tarnivo;
using namespace tarnivo::test;

namespace tarnivo::test {

class TWireItem : public TRemotable {
  TARNIVO_REMOTABLE(TWireItem)
public:
  std::int32_t n = 0;
  TSpecified<std::string> sNote;
};

// The attribute comes last in the table, after the inherited elements n and sNote, yet it belongs
// in the start tag. A writer therefore cannot simply emit the members in table order.
class TWireItemPlus : public TWireItem {
  TARNIVO_REMOTABLE(TWireItemPlus)
public:
  TSpecified<std::string> sMore;
};

// Every member shape, attributes before and after the elements in the table.
class TWireRecord : public TRemotable {
  TARNIVO_REMOTABLE(TWireRecord)
public:
  std::string sText;
  TSpecified<std::string> sCode;  // attribute
  TSpecified<double> dOptional;
  // Can also hold a TWireItemPlus, in which case the element has to name the derived type.
  TSpecifiedObject<TWireItem> item;
  TSpecifiedArray<TWireItem> list;        // items "It"
  TSpecifiedValues<std::string> words;    // items by their schema name
  TSpecifiedArray<TWireItem> each;        // unbounded
  TSpecifiedValues<std::int32_t> counts;  // unbounded
  TSpecified<std::int32_t> iLast;         // attribute
};

namespace {
// Works on a copy and returns it, so that it can wrap a member inside the type table below, where
// only expressions fit. An unbounded list that is empty leaves no element, whereas a bounded one
// leaves an empty element.
TMemberInfo Unbounded(TMemberInfo m) {
  m.bUnbounded = true;
  return m;
}
}  // namespace

TARNIVO_REMOTABLE_TYPE(TWireItem, TARNIVO_MEMBER(TWireItem, n), TARNIVO_MEMBER(TWireItem, sNote))
TARNIVO_REMOTABLE_DERIVED_TYPE(TWireItemPlus, TWireItem, TARNIVO_MEMBER(TWireItemPlus, sMore).Attribute())
TARNIVO_REMOTABLE_TYPE(TWireRecord, TARNIVO_MEMBER(TWireRecord, sText), TARNIVO_MEMBER(TWireRecord, sCode).Attribute(),
                       TARNIVO_MEMBER(TWireRecord, dOptional), TARNIVO_MEMBER(TWireRecord, item),
                       TARNIVO_MEMBER(TWireRecord, list).Items("It"), TARNIVO_MEMBER(TWireRecord, words),
                       Unbounded(TARNIVO_MEMBER(TWireRecord, each)), Unbounded(TARNIVO_MEMBER(TWireRecord, counts)),
                       TARNIVO_MEMBER(TWireRecord, iLast).Attribute())

}  // namespace tarnivo::test

namespace {

// The request as the codec built it before it was written straight out: a pugixml document
// saved by SaveXml.
std::string DocumentRequest(const TDocLitCodec& codec, const TSoapInterfaceInfo& iface, const TSoapOperationInfo& op,
                            const std::vector<TSoapParam>& params) {
  // Everything around the records is built here by hand, and the records themselves through
  // EncodeRecord. The comparison thus sets the codec's direct writer against its document writer.
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = iface.sEncoding.c_str();
  pugi::xml_node env = doc.append_child("soap:Envelope");
  // The attributes must be appended in the codec's order (soap, xsi, xsd), because the result is
  // compared as bytes. The temporary string supplies a terminated text and lasts until the end of
  // the statement, by when pugixml has copied it.
  env.append_attribute("xmlns:soap") =
      std::string(iface.eVersion == TSoapVersion::sv12 ? kSoap12EnvelopeNs : kSoap11EnvelopeNs).c_str();
  env.append_attribute("xmlns:xsi") = std::string(kXsiNs).c_str();
  env.append_attribute("xmlns:xsd") = std::string(kXsdNs).c_str();
  pugi::xml_node call = env.append_child("soap:Body").append_child(op.sName.c_str());
  call.append_attribute("xmlns") = iface.sNamespace.c_str();
  for (const TSoapParam& p : params) {
    if (p.bArray) {
      // Created before the loop, so an array without items still gives its element.
      pugi::xml_node el = call.append_child(p.sName.c_str());
      for (const TRemotable* item : p.items) {
        pugi::xml_node itemEl = el.append_child(p.sItemName.c_str());
        if (item)
          codec.EncodeRecord(itemEl, *item, item->GetTypeInfo());
        else
          itemEl.append_attribute("xsi:nil") = "true";
      }
    } else if (p.bRecord) {
      // A null record leaves no element. The record's own type is passed as the declared one, so a
      // derived record given as a parameter carries no xsi:type.
      if (p.pRecord) codec.EncodeRecord(call.append_child(p.sName.c_str()), *p.pRecord, p.pRecord->GetTypeInfo());
    } else {
      SetXmlText(call.append_child(p.sName.c_str()), p.sValue);
    }
  }
  return SaveXml(doc);
}

// Texts that XML escapes, forbids or changes: markup, quotes, line ends, control characters,
// non-characters and bytes that are no UTF-8.
const std::string kAwkward = "a<b & c>d \"q\" 'a' ]]> \t|\n|\r\n|\r| \x01\x1F\x7F \xEF\xBF\xBE \xC3\xA9 \xE9 fin\xC3";

// Keeps the records alive for as long as the parameters point to them. Each record has its own
// allocation, so references returned by Add stay valid when the vector grows.
struct TRequest {
  std::vector<std::unique_ptr<TRemotable>> records;
  std::vector<TSoapParam> params;

  template <class R>
  R& Add() {
    records.push_back(std::make_unique<R>());
    return static_cast<R&>(*records.back());
  }
};

// Sets each member of the record and puts sText in all the places that can hold a text: element,
// attribute, nested record, list item and derived record.
void FillEveryShape(TWireRecord& r, const std::string& sText) {
  r.sText = sText;
  r.sCode = sText;
  r.dOptional = -1.5e-7;
  r.item.Create().sNote = sText;
  r.list.AddNew().n = 1;
  // The list then holds a plain item, a null one and a derived one, which are the three ways an
  // item can be written.
  r.list.Add(nullptr);
  auto plus = std::make_unique<TWireItemPlus>();
  plus->n = 2;
  plus->sMore = sText;
  r.list.Add(std::move(plus));
  // The empty string stands between two others, so a dropped item would shift the rest.
  r.words.Set({sText, "", "deux"});
  r.each.AddNew().sNote = "";
  r.each.Add(nullptr);
  r.each.Add(std::make_unique<TWireItemPlus>());
  r.counts.Set({0, -7});
  r.iLast = 9;
}

// TWireItemPlus is registered in another namespace and as "Plus", so its xsi:type cannot be
// guessed from the class name or from the namespace of the call.
struct RequestText : ::testing::Test {
  RequestText() {
    RegisterTestRecords(registry);
    registry.RegisterClass(TWireItem::TypeInfo(), kTestNs);
    registry.RegisterClass(TWireItemPlus::TypeInfo(), kOtherNs, "Plus");
    registry.RegisterClass(TWireRecord::TypeInfo(), kTestNs);
  }
  TRemotableTypeRegistry registry;
};

}  // namespace

TEST_F(RequestText, IsTheSavedDocumentByteForByte) {
  const struct Case {
    const char* sName;
    std::function<void(TRequest&)> fill;
  } cases[] = {
      {"every member shape",
       [](TRequest& q) {
         FillEveryShape(q.Add<TWireRecord>(), "plain");
         q.params = {RecordParam("record", q.records[0].get())};
       }},
      {"texts to escape in elements and attributes",
       [](TRequest& q) {
         FillEveryShape(q.Add<TWireRecord>(), kAwkward);
         q.params = {RecordParam("record", q.records[0].get()), ValueParam("note", kAwkward)};
       }},
      {"required members only, lists marked but empty",
       [](TRequest& q) {
         auto& r = q.Add<TWireRecord>();
         r.list.MarkSpecified();
         r.words.MarkSpecified();
         r.each.MarkSpecified();  // unbounded: no element at all
         r.counts.MarkSpecified();
         q.Add<TWireItem>();
         q.params = {RecordParam("record", &r), RecordParam("item", q.records[1].get())};
       }},
      {"a record given as its derived type",
       [](TRequest& q) {
         auto& plus = q.Add<TWireItemPlus>();
         plus.sMore = "m";
         auto& r = q.Add<TWireRecord>();
         r.item.Set(std::make_unique<TWireItemPlus>());
         q.params = {RecordParam("plus", &plus), RecordParam("record", &r)};
       }},
      {"the shapes of the existing records",
       [](TRequest& q) {
         auto& s = q.Add<TShape>();
         s.sName = "";
         s.type_ = kAwkward;
         s.centre.Create();
         s.points.AddNew();
         s.points.Add(std::make_unique<TLabelledPoint>());
         s.tags.Add("t");
         s.ids.MarkSpecified();
         q.params = {RecordParam("shape", &s)};
       }},
      {"scalar, absent and array parameters",
       [](TRequest& q) {
         auto& r = q.Add<TWireItem>();
         // Covers an empty string, an empty name, a null record, an array with a null item and an
         // array with no items, since the two writers must agree on all of these.
         q.params = {ValueParam("d", 45.5),
                     ValueParam("n", std::int32_t{-3}),
                     ValueParam("b", true),
                     ValueParam("s", std::string()),
                     ValueParam("", std::string("sans nom")),
                     RecordParam("absent", nullptr),
                     ArrayParam("items", "Item", {&r, nullptr}),
                     ArrayParam("none", "Item", {})};
       }},
      {"no parameter", [](TRequest&) {}},
  };
  // A copy with the other SOAP version, another encoding name and a namespace holding & and a
  // quote, which have to be escaped in the xmlns attribute.
  TSoapInterfaceInfo soap11 = TestInterface();
  soap11.eVersion = TSoapVersion::sv11;
  soap11.sEncoding = "UTF-8";
  soap11.sNamespace = "http://example.test/a&b\"c/";
  // The cast gives both pointers the same const type, without which the braced list has no common
  // element type.
  for (const TSoapInterfaceInfo* iface : {&TestInterface(), static_cast<const TSoapInterfaceInfo*>(&soap11)}) {
    const TDocLitCodec codec(*iface, registry);
    const TSoapOperationInfo& op = iface->Operation("GetShapes");
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.sName) + (iface == &soap11 ? ", SOAP 1.1" : ""));
      // Filled afresh for each interface and case, so no record carries over from one to the next.
      TRequest q;
      c.fill(q);
      const std::string xml = codec.EncodeRequest(op, q.params);
      EXPECT_EQ(xml, DocumentRequest(codec, *iface, op, q.params));
      // Capacity equal to size shows that the text was allocated once at its final length. Growing
      // step by step would normally leave room to spare.
      EXPECT_EQ(xml.capacity(), xml.size()) << "measured before it is written";
    }
  }
}

// What a standard peer gets, written out: the saved document's choices pinned on their own.
TEST_F(RequestText, EscapesAsTheSavedDocumentDoes) {
  // The same characters go into an attribute and into an element, because the rules differ. In the
  // attribute the quote, tab and line feed become references, as a parser would turn the raw white
  // space into spaces. In the element they stay as they are, but > is escaped. The carriage return
  // is a reference in both.
  TWireItemPlus plus;
  plus.sMore = "<\"'>\t\n\r&";
  plus.sNote = "<\"'>\t\n\r&";
  const TDocLitCodec codec(TestInterface(), registry);
  // sMore appears in the start tag although it is last in the table, and p has no xsi:type because
  // it is given by its own type.
  EXPECT_EQ(
      codec.EncodeRequest(TestInterface().Operation("Ping"), {RecordParam("p", &plus), ValueParam("e", std::string())}),
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
      "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
      "<soap:Body><Ping xmlns=\"http://example.test/shapes/\">"
      "<p sMore=\"&lt;&quot;'>&#09;&#10;&#13;&amp;\"><n>0</n><sNote>&lt;\"'&gt;\t\n&#13;&amp;</sNote></p><e/>"
      "</Ping></soap:Body></soap:Envelope>");
}

// Under a TWorkTicks (a command whose window paints) a large request ticks while it is written.
TEST_F(RequestText, LargeRequestsTickWhileWritten) {
  TWireRecord r;
  for (int i = 0; i < 20000; ++i) r.list.AddNew().sNote = "un\rdeux";
  const TDocLitCodec codec(TestInterface(), registry);
  const std::vector<TSoapParam> params = {RecordParam("record", &r)};
  const TSoapOperationInfo& op = TestInterface().Operation("GetShapes");
  int iTicks = 0;
  std::string xml;
  {
    // The inner block ends the ticks before the reference document is built, so that only the
    // codec's own writing is counted.
    const TWorkTicks ticks([&] { ++iTicks; });
    xml = codec.EncodeRequest(op, params);
  }
  EXPECT_GT(iTicks, 10);
  // Ticking must leave the text unchanged.
  EXPECT_EQ(xml, DocumentRequest(codec, TestInterface(), op, params));
}
