/*
 * Turns operation parameters into the text of a SOAP request and an answer's XML back into
 * records, driven by the member tables that records give through GetTypeInfo. The DocLitCall
 * functions share one path: look up the operation, let Exchange encode, post and parse, find the
 * result with ResultElement, then decode it or read its text. Requests go through TRequestWriter,
 * run twice over the same parameters, first to count and then to write. EncodeRecord builds a
 * pugixml tree of the same form, so a change to how members are written belongs in both.
 */
#include "platform/soap/doc_literal.h"

#include "platform/soap/envelope.h"
#include "platform/soap/values.h"
#include "platform/ui.h"

namespace tarnivo {

namespace {

// Deeper answers are refused rather than decoded recursively.
constexpr int kMaxDepth = 100;

const char* EnvelopePrefix = "soap";

}  // namespace

// Only the pointer is kept, so the record must live until the request is encoded. bRecord is set
// even for a null record; without it the writer would take the parameter for an empty text value.
TSoapParam RecordParam(std::string sName, const TRemotable* pRecord) {
  TSoapParam p;
  p.sName = std::move(sName);
  p.bRecord = true;
  p.pRecord = pRecord;
  return p;
}

// Leaves bRecord and bArray false, which is what sends the parameter to the writer's text branch.
static TSoapParam Value(std::string sName, std::string sValue) {
  TSoapParam p;
  p.sName = std::move(sName);
  p.sValue = std::move(sValue);
  return p;
}

// The overload fixes the lexical form. A text has to arrive as a std::string, because a plain char
// pointer converts to bool in preference to std::string.
TSoapParam ValueParam(std::string sName, double dValue) { return Value(std::move(sName), DoubleToXml(dValue)); }
TSoapParam ValueParam(std::string sName, std::int32_t iValue) { return Value(std::move(sName), IntegerToXml(iValue)); }
TSoapParam ValueParam(std::string sName, bool bValue) { return Value(std::move(sName), BooleanToXml(bValue)); }
TSoapParam ValueParam(std::string sName, const std::string& sValue) { return Value(std::move(sName), sValue); }

// The items are borrowed pointers that must outlive the encoding. A null item is written as an
// xsi:nil element and keeps its place, and an empty list still writes its wrapper element.
TSoapParam ArrayParam(std::string sName, std::string sItemName, std::vector<const TRemotable*> items) {
  TSoapParam p;
  p.sName = std::move(sName);
  p.bArray = true;
  p.sItemName = std::move(sItemName);
  p.items = std::move(items);
  return p;
}

// Both arguments are held by reference, so the interface and the registry must outlive the codec.
TDocLitCodec::TDocLitCodec(const TSoapInterfaceInfo& iface, const TRemotableTypeRegistry& registry)
    : iface_(iface), registry_(registry) {}

namespace {

// The item element name of an array member: its own, else the registered name of its records or
// the XML Schema name of its values.
std::string ItemName(const TRemotableTypeRegistry& registry, const TMemberInfo& member) {
  // The encoders and DecodeMember all take the name from here, so the item elements written and
  // the ones matched on reading agree.
  if (!member.sItemName.empty()) return member.sItemName;
  if (const TRemotableTypeInfo* type = member.Type()) {
    if (const TTypeRegistration* reg = registry.FindClass(*type)) return reg->sXmlName;
    return type->sClassName;
  }
  return std::string(XsdTypeName(member.eScalar));
}

// What a writer would write, counted: a message of tens of megabytes is measured first, then
// written once into memory of its size rather than copied through each doubling of its text
// (every copy writing its pages afresh).
struct TLength {
  // Takes the place of std::string as the Out of TRequestWriter, so it offers just what the writer
  // uses: size() and += for a character or a text. A new kind of output in the writer needs its
  // counterpart here.
  std::size_t n = 0;
  std::size_t size() const { return n; }
  TLength& operator+=(char) {
    ++n;
    return *this;
  }
  TLength& operator+=(std::string_view s) {
    n += s.size();
    return *this;
  }
};

// Each helper comes as a pair, one that appends and one that counts. The two must agree to the
// byte, since EncodeRequest reserves the text by the count.
void AppendText(std::string& out, std::string_view sText) { AppendXmlText(out, sText); }
void AppendText(TLength& out, std::string_view sText) { out.n += XmlTextLength(sText); }
void AppendAttributeValue(std::string& out, std::string_view sText) { AppendXmlAttributeValue(out, sText); }
void AppendAttributeValue(TLength& out, std::string_view sText) { out.n += XmlAttributeValueLength(sText); }
// The start tag's '>' becomes "/>".
void EndEmpty(std::string& out) {
  // Relies on the '>' from BeginContent still being the last character: "<a>" of 3 characters
  // becomes "<a/>" of 4, which is why the counting version adds 1.
  out.back() = '/';
  out += '>';
}
void EndEmpty(TLength& out) { ++out.n; }

// Writes a request straight into its text, byte for byte as SaveXml writes the document that
// EncodeRecord builds: a message of tens of thousands of records costs no tree.
template <class Out>
class TRequestWriter {
public:
  explicit TRequestWriter(const TRemotableTypeRegistry& registry) : registry_(registry) {}

  // Public because EncodeRequest reads the count from it, reserves it and moves the finished text
  // out.
  Out out;

  void WriteEnvelope(const TSoapInterfaceInfo& iface, const TSoapOperationInfo& op,
                     const std::vector<TSoapParam>& params);

  // The start tag, left open for attributes.
  void StartTag(std::string_view sName) {
    out += '<';
    Name(sName);
  }
  void Attribute(std::string_view sName, std::string_view sValue) {
    out += ' ';
    Name(sName);
    out += "=\"";
    AppendAttributeValue(out, sValue);
    out += '"';
  }
  // Ends the start tag; the content follows.
  std::size_t BeginContent() {
    out += '>';
    return out.size();
  }
  // An element whose content came to nothing ends as an empty element, as pugixml writes one.
  void End(std::string_view sName, std::size_t iContent) {
    // iContent is the size that BeginContent returned. If it was 120 and the size is still 120,
    // nothing was written in between and the open tag can be closed as empty.
    if (out.size() == iContent) {
      EndEmpty(out);
    } else {
      EndTag(sName);
    }
  }
  void EndTag(std::string_view sName) {
    out += "</";
    Name(sName);
    out += '>';
  }

  void Text(std::string_view sName, std::string_view sText) {
    Tick();
    StartTag(sName);
    if (sText.empty()) {  // an empty text stays an empty element
      out += "/>";
      return;
    }
    out += '>';
    AppendText(out, sText);
    EndTag(sName);
  }
  // The record's members (and xsi:type when its class is not the declared one); nil for none.
  void Record(std::string_view sName, const TRemotable* record, const TRemotableTypeInfo* declared) {
    Tick();
    StartTag(sName);
    if (!record) {
      Attribute("xsi:nil", "true");
      out += "/>";
      return;
    }
    const TRemotableTypeInfo& actual = record->GetTypeInfo();
    // Types are compared by the address of their table. The declared type may be null only
    // together with a null record, which has already returned above.
    if (&actual != declared) {
      // An actual class that is not registered gets no xsi:type, but its members are still
      // written.
      if (const TTypeRegistration* reg = registry_.FindClass(actual)) {
        // The prefix q1 is declared on the very element that uses it, so nested records can each
        // declare it again for their own namespace.
        Attribute("xmlns:q1", reg->sNamespace);
        Attribute("xsi:type", "q1:" + reg->sXmlName);
      }
    }
    // Attributes precede the elements whatever their place in the table.
    for (const TMemberInfo& m : actual.members)
      if (m.bAttribute && m.pfIsPresent(*record)) Attribute(m.sXmlName, m.pfGetText(*record));
    // From here the start tag is closed, so no attribute can be added any more; that is why the
    // table is walked twice.
    const std::size_t iContent = BeginContent();
    for (const TMemberInfo& m : actual.members)
      if (!m.bAttribute) Member(*record, m);
    End(sName, iContent);
  }

private:
  // pugixml's name for an element or attribute without one.
  void Name(std::string_view sName) { out += sName.empty() ? std::string_view(":anonymous") : sName; }

  // The window keeps painting while a large request is written: a tick every few kilobytes.
  void Tick() {
    // The limit starts at 0, so the first element ticks. A tick at size 5000 sets the next one to
    // 5000 + 16384 = 21384. The counting pass ticks in the same way, since its size grows like the
    // text.
    if (out.size() < iNextTick_) return;
    WorkTick();
    iNextTick_ = out.size() + kTickBytes;
  }

  // Item i of an array member, in an element of that name.
  void Item(const TRemotable& record, const TMemberInfo& m, std::string_view sName, std::size_t i) {
    if (m.eShape == TMemberShape::msValues)
      Text(sName, m.pfGetItemText(record, i));
    else
      Record(sName, m.pfGetItem(record, i), m.Type());
  }

  void Member(const TRemotable& record, const TMemberInfo& m) {
    if (!m.pfIsPresent(record)) return;
    switch (m.eShape) {
      case TMemberShape::msScalar: Text(m.sXmlName, m.pfGetText(record)); break;
      case TMemberShape::msObject: Record(m.sXmlName, m.pfGetObject(record), m.Type()); break;
      case TMemberShape::msArray:
      case TMemberShape::msValues: {
        const std::size_t n = m.pfCount(record);
        // Two items of an unbounded member "stop" give two "stop" elements side by side and no
        // items give nothing, whereas a wrapped list without items still leaves its empty list
        // element.
        if (m.bUnbounded) {  // no list element: the items in the record
          for (std::size_t i = 0; i < n; ++i) Item(record, m, m.sXmlName, i);
          break;
        }
        const std::string item = ItemName(registry_, m);
        StartTag(m.sXmlName);
        const std::size_t iContent = BeginContent();
        for (std::size_t i = 0; i < n; ++i) Item(record, m, item, i);
        End(m.sXmlName, iContent);
        break;
      }
    }
  }

  static constexpr std::size_t kTickBytes = std::size_t{16} * 1024;
  const TRemotableTypeRegistry& registry_;
  std::size_t iNextTick_ = 0;
};

template <class Out>
void TRequestWriter<Out>::WriteEnvelope(const TSoapInterfaceInfo& iface, const TSoapOperationInfo& op,
                                        const std::vector<TSoapParam>& params) {
  // The XML declaration writes its version and encoding in the same name="value" form as an
  // element, so Attribute serves for it too.
  out += "<?xml";
  Attribute("version", "1.0");
  Attribute("encoding", iface.sEncoding);
  out += "?>";
  const std::string envelope = std::string(EnvelopePrefix) + ":Envelope";
  const std::string body = std::string(EnvelopePrefix) + ":Body";
  StartTag(envelope);
  Attribute(std::string("xmlns:") + EnvelopePrefix,
            iface.eVersion == TSoapVersion::sv12 ? kSoap12EnvelopeNs : kSoap11EnvelopeNs);
  Attribute("xmlns:xsi", kXsiNs);
  Attribute("xmlns:xsd", kXsdNs);
  // The returned size is dropped for Envelope and Body: Body holds at least the operation element,
  // so both are closed with EndTag and never as empty elements.
  BeginContent();
  StartTag(body);
  BeginContent();
  StartTag(op.sName);
  Attribute("xmlns", iface.sNamespace);
  // The operation element can be empty, when there are no parameters or only null records, so its
  // size is kept for End.
  const std::size_t iCall = BeginContent();
  for (const TSoapParam& p : params) {
    if (p.bArray) {
      StartTag(p.sName);
      const std::size_t iContent = BeginContent();
      // An item's own type is passed as the declared one, so the items of an array parameter carry
      // no xsi:type of their own; the same holds for a record parameter below.
      for (const TRemotable* item : p.items) Record(p.sItemName, item, item ? &item->GetTypeInfo() : nullptr);
      End(p.sName, iContent);
    } else if (p.bRecord) {
      if (p.pRecord) Record(p.sName, p.pRecord, &p.pRecord->GetTypeInfo());
    } else {
      Text(p.sName, p.sValue);
    }
  }
  End(op.sName, iCall);
  EndTag(body);
  EndTag(envelope);
}

}  // namespace

std::string TDocLitCodec::EncodeRequest(const TSoapOperationInfo& op, const std::vector<TSoapParam>& params) const {
  // Both passes walk the same parameters and call the same accessors, so the records must not
  // change between them.
  TRequestWriter<TLength> length(registry_);
  length.WriteEnvelope(iface_, op, params);
  TRequestWriter<std::string> w(registry_);
  w.out.reserve(length.out.n);
  w.WriteEnvelope(iface_, op, params);
  // The text is a member of a local object, not a local itself, so without std::move it would be
  // copied.
  return std::move(w.out);
}

void TDocLitCodec::EncodeRecord(pugi::xml_node element, const TRemotable& record,
                                const TRemotableTypeInfo& declared) const {
  // A request or an answer of tens of thousands of records is coded in one call.
  WorkTick();
  const TRemotableTypeInfo& actual = record.GetTypeInfo();
  if (&actual != &declared) {
    if (const TTypeRegistration* reg = registry_.FindClass(actual)) {
      element.append_attribute("xmlns:q1") = reg->sNamespace.c_str();
      element.append_attribute("xsi:type") = ("q1:" + reg->sXmlName).c_str();
    }
  }
  // One pass in table order is enough here, because pugixml keeps attributes apart from child
  // nodes; the text writer has to sort them itself.
  for (const TMemberInfo& m : actual.members) EncodeMember(element, record, m);
}

void TDocLitCodec::EncodeMember(pugi::xml_node parent, const TRemotable& record, const TMemberInfo& m) const {
  if (!m.pfIsPresent(record)) return;
  if (m.bAttribute) {
    parent.append_attribute(m.sXmlName.c_str()) = XmlSafeText(m.pfGetText(record)).c_str();
    return;
  }
  // Handled before the member's element is made, because the items of an unbounded member go
  // straight into the parent.
  if (m.bUnbounded) {
    for (std::size_t i = 0, n = m.pfCount(record); i < n; ++i) {
      pugi::xml_node itemEl = parent.append_child(m.sXmlName.c_str());
      if (m.eShape == TMemberShape::msValues) {
        SetXmlText(itemEl, m.pfGetItemText(record, i));
      } else if (const TRemotable* p = m.pfGetItem(record, i)) {
        EncodeRecord(itemEl, *p, *m.Type());
      } else {
        itemEl.append_attribute("xsi:nil") = "true";
      }
    }
    return;
  }
  // Created before the shape is looked at, so a present list without items leaves an empty
  // element, as in TRequestWriter.
  pugi::xml_node el = parent.append_child(m.sXmlName.c_str());
  switch (m.eShape) {
    case TMemberShape::msScalar: {
      SetXmlText(el, m.pfGetText(record));  // an empty text stays an empty element
      break;
    }
    case TMemberShape::msObject: EncodeRecord(el, *m.pfGetObject(record), *m.Type()); break;
    case TMemberShape::msArray: {
      const std::string item = ItemName(registry_, m);
      for (std::size_t i = 0, n = m.pfCount(record); i < n; ++i) {
        pugi::xml_node itemEl = el.append_child(item.c_str());
        if (const TRemotable* p = m.pfGetItem(record, i))
          EncodeRecord(itemEl, *p, *m.Type());
        else
          itemEl.append_attribute("xsi:nil") = "true";
      }
      break;
    }
    case TMemberShape::msValues: {
      const std::string item = ItemName(registry_, m);
      for (std::size_t i = 0, n = m.pfCount(record); i < n; ++i) {
        SetXmlText(el.append_child(item.c_str()), m.pfGetItemText(record, i));
      }
      break;
    }
  }
}

std::unique_ptr<TRemotable> TDocLitCodec::DecodeRecord(pugi::xml_node element,
                                                       const TRemotableTypeInfo& declared) const {
  return Decode(element, declared, 0);
}

std::unique_ptr<TRemotable> TDocLitCodec::Decode(pugi::xml_node element, const TRemotableTypeInfo& declared,
                                                 int iDepth) const {
  WorkTick();
  // The outermost record has depth 0, so depths 0 to 100 are decoded and a record at depth 101
  // raises the error. The test comes before the nil check and so counts nil elements too.
  if (iDepth > kMaxDepth) throw ESOAPParseError("answer nested too deeply");
  if (IsNil(element)) return nullptr;
  const TRemotableTypeInfo* type = &declared;
  // A type name that is unknown, not a class or not derived from the declared type is passed over
  // and the declared type is used. The derivation test also carries the template DocLitCall, which
  // casts the result to R without a check of its own.
  if (pugi::xml_attribute xsiType = FindAttribute(element, kXsiNs, "type")) {
    auto [ns, name] = ResolveQName(element, xsiType.value());
    const TTypeRegistration* reg = registry_.FindByName(ns, name);
    // Only a type derived from the declared one may take its place.
    if (reg && reg->eKind == TTypeKind::tkClass && reg->pClass->DerivesFrom(declared)) type = reg->pClass;
  }
  std::unique_ptr<TRemotable> record = type->Create();
  // Members are unqualified attributes; prefixed ones (xsi:, xmlns:) and namespace declarations are not.
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
    const std::string_view name = a.name();
    if (name == "xmlns" || name.find(':') != std::string_view::npos) continue;
    // An attribute that the table does not know is skipped, not an error.
    if (const TMemberInfo* m = type->FindMember(name, true)) DecodeAttribute(*record, *m, a.value());
  }
  std::size_t iNext = 0;
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    // Text, such as white space between elements, and other nodes are not members.
    if (child.type() != pugi::node_element) continue;
    // Matched by local name, without comparing namespaces. An element with no matching member is
    // passed over, so an answer may hold more than the table describes.
    if (const TMemberInfo* m = type->FindMember(LocalName(child), false, iNext))
      DecodeMember(*record, *m, child, iDepth);
  }
  return record;
}

void TDocLitCodec::DecodeAttribute(TRemotable& record, const TMemberInfo& m, std::string_view sValue) const {
  // The error is raised again with the class and member in front, as "Class.member: message",
  // since the parser of the value does not know where it came from.
  try {
    m.pfSetText(record, sValue);
  } catch (const ESOAPParseError& e) {
    throw ESOAPParseError(record.GetTypeInfo().sClassName + "." + m.sName + ": " + e.what());
  }
}

namespace {

// A scalar's text: the one text node of most elements read where it lies, the others joined.
void SetFromText(TRemotable& record, const TMemberInfo& m, pugi::xml_node el) {
  // With "12" followed by a CDATA section "34" the first node has a sibling, so the text is joined
  // by ElementText; reading the first node alone would give "12". An element without nodes sets
  // the empty text.
  const pugi::xml_node text = el.first_child();
  if (!text)
    m.pfSetText(record, {});
  else if ((text.type() == pugi::node_pcdata || text.type() == pugi::node_cdata) && !text.next_sibling())
    m.pfSetText(record, text.value());
  else
    m.pfSetText(record, ElementText(el));
}

}  // namespace

void TDocLitCodec::DecodeMember(TRemotable& record, const TMemberInfo& m, pugi::xml_node el, int iDepth) const {
  // An unbounded member meets one element per item; a nil record item keeps its slot, empty.
  if (m.bUnbounded && m.eShape == TMemberShape::msArray) {
    // Each item arrives in a call of its own, so the limit is held against the record's current
    // count: with a limit of 2, the third element is neither decoded nor added. This must come
    // before the nil test below, which would drop the slot of a nil item.
    if (m.pfCount(record) < iMaxItems_) m.pfAddItem(record, Decode(el, *m.Type(), iDepth + 1));
    return;
  }
  // A nil member leaves the record as it was created; a nil list is not even marked as specified.
  if (IsNil(el)) return;
  try {
    switch (m.eShape) {
      case TMemberShape::msScalar: SetFromText(record, m, el); break;
      case TMemberShape::msObject:
        if (auto obj = Decode(el, *m.Type(), iDepth + 1)) m.pfSetObject(record, std::move(obj));
        break;
      case TMemberShape::msArray: {
        // Marked before the items are looked at, so a list that was sent empty is marked as well,
        // unlike one that is missing.
        m.pfMarkSpecified(record);
        const std::string item = ItemName(registry_, m);
        // The limit is part of the loop condition, so the walk stops at the full list and does not
        // visit the remaining children.
        for (pugi::xml_node child = el.first_child(); child && m.pfCount(record) < iMaxItems_;
             child = child.next_sibling())
          if (child.type() == pugi::node_element && LocalName(child) == item)
            m.pfAddItem(record, Decode(child, *m.Type(), iDepth + 1));
        break;
      }
      case TMemberShape::msValues: {
        m.pfMarkSpecified(record);
        // Here the element is itself one item. A nil one has already returned above, so it takes
        // no slot, unlike a nil record item.
        if (m.bUnbounded) {
          if (m.pfCount(record) < iMaxItems_) m.pfAddItemText(record, ElementText(el));
          break;
        }
        const std::string item = ItemName(registry_, m);
        for (pugi::xml_node child = el.first_child(); child && m.pfCount(record) < iMaxItems_;
             child = child.next_sibling())
          if (child.type() == pugi::node_element && LocalName(child) == item && !IsNil(child))
            m.pfAddItemText(record, ElementText(child));
        break;
      }
    }
  } catch (const ESOAPParseError& e) {
    // Errors in objects and record arrays come from a nested Decode. Where a value failed there,
    // the message already names the innermost member, and a prefix at each level would only pile
    // up: a bad "x" of a Point inside a Stop reads "Point.x: ...".
    if (m.eShape != TMemberShape::msScalar && m.eShape != TMemberShape::msValues) throw;
    throw ESOAPParseError(record.GetTypeInfo().sClassName + "." + m.sName + ": " + e.what());
  }
}

pugi::xml_node TDocLitCodec::ResultElement(pugi::xml_node body, const TSoapOperationInfo& op) const {
  // The wrapper is the first element of the Body, whatever its name. An empty Body gives no
  // wrapper and then counts as a missing result, so bResultOptional decides whether that is an
  // error.
  pugi::xml_node wrapper = FirstChildElement(body);
  const std::string_view ns = op.sResultNamespace;
  pugi::xml_node result =
      wrapper ? FindChildElement(wrapper, op.sResultName, ns.empty() ? nullptr : &ns) : pugi::xml_node();
  if (!result && !op.bResultOptional) throw ESOAPParseError("answer to " + op.sName + " has no " + op.sResultName);
  return result;
}

namespace {

// The document belongs to the caller because the returned Body is a node inside it: it has to live
// for as long as that node or any node found from it is used. The headers take their version and
// encoding from the same interface as the envelope, so the two agree.
pugi::xml_node Exchange(TSoapProxy& proxy, const TSoapInterfaceInfo& iface, const TDocLitCodec& codec,
                        const TSoapOperationInfo& op, const std::vector<TSoapParam>& params, pugi::xml_document& doc) {
  HttpResponse response =
      proxy.Post(SoapRequestHeaders(iface.eVersion, op.sAction, iface.sEncoding), codec.EncodeRequest(op, params));
  return ReadSoapAnswer(doc, response);
}

}  // namespace

std::unique_ptr<TRemotable> DocLitCall(TSoapProxy& proxy, const TSoapInterfaceInfo& iface, std::string_view sOperation,
                                       const std::vector<TSoapParam>& params, const TRemotableTypeInfo& resultType,
                                       const TRemotableTypeRegistry& registry, std::size_t iMaxItems) {
  const TSoapOperationInfo& op = iface.Operation(sOperation);
  TDocLitCodec codec(iface, registry);
  // Limits the lists inside the result record and has to be set before DecodeRecord runs.
  codec.SetMaxItems(iMaxItems);
  pugi::xml_document doc;
  pugi::xml_node body = Exchange(proxy, iface, codec, op, params, doc);
  pugi::xml_node result = codec.ResultElement(body, op);
  // Null has two sources, an optional result that is absent here and a nil result in DecodeRecord;
  // the caller cannot tell them apart.
  if (!result) return nullptr;
  return codec.DecodeRecord(result, resultType);
}

std::vector<std::unique_ptr<TRemotable>> DocLitCallArray(TSoapProxy& proxy, const TSoapInterfaceInfo& iface,
                                                         std::string_view sOperation,
                                                         const std::vector<TSoapParam>& params,
                                                         const TRemotableTypeInfo& itemType,
                                                         const std::string& sItemName,
                                                         const TRemotableTypeRegistry& registry) {
  const TSoapOperationInfo& op = iface.Operation(sOperation);
  TDocLitCodec codec(iface, registry);
  pugi::xml_document doc;
  pugi::xml_node body = Exchange(proxy, iface, codec, op, params, doc);
  std::vector<std::unique_ptr<TRemotable>> items;
  pugi::xml_node result = codec.ResultElement(body, op);
  if (!result) return items;
  // Each item is decoded from depth 0, so the nesting limit counts within one item. Nil items are
  // kept as null, which keeps positions in line with the matching elements of the answer.
  for (pugi::xml_node child = result.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element && LocalName(child) == sItemName)
      items.push_back(codec.DecodeRecord(child, itemType));
  return items;
}

std::optional<std::string> DocLitCallValue(TSoapProxy& proxy, const TSoapInterfaceInfo& iface,
                                           std::string_view sOperation, const std::vector<TSoapParam>& params) {
  const TSoapOperationInfo& op = iface.Operation(sOperation);
  // The default registry is enough, as it serves only record parameters; the result is read as
  // text.
  TDocLitCodec codec(iface);
  pugi::xml_document doc;
  pugi::xml_node body = Exchange(proxy, iface, codec, op, params, doc);
  // Tested after the exchange, so that the request is sent and its answer read, and before
  // ResultElement, which would search for a result without a name.
  if (op.sResultName.empty()) return std::nullopt;
  pugi::xml_node result = codec.ResultElement(body, op);
  // An absent and a nil result both give nothing, while an element that is present gives its text,
  // even an empty one.
  if (!result || IsNil(result)) return std::nullopt;
  return ElementText(result);
}

}  // namespace tarnivo

namespace tarnivo {

std::vector<std::string> DocLitCallValues(TSoapProxy& proxy, const TSoapInterfaceInfo& iface,
                                          std::string_view sOperation, const std::vector<TSoapParam>& params,
                                          const std::string& sItemName) {
  const TSoapOperationInfo& op = iface.Operation(sOperation);
  TDocLitCodec codec(iface);
  pugi::xml_document doc;
  pugi::xml_node body = Exchange(proxy, iface, codec, op, params, doc);
  std::vector<std::string> values;
  pugi::xml_node result = codec.ResultElement(body, op);
  if (!result || IsNil(result)) return values;
  // Nil items are left out, so an index in the returned list can be lower than the item's place in
  // the answer.
  for (pugi::xml_node child = result.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element && LocalName(child) == sItemName && !IsNil(child))
      values.push_back(ElementText(child));
  return values;
}

}  // namespace tarnivo
