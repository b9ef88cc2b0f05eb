/*
 * Turns a call into an RPC/encoded SOAP 1.1 envelope and reads the answer back into scalars,
 * records, lists and attachments. Outgoing records are not nested: the writer leaves an href,
 * queues the record and writes it once at Body level when Flush runs after the last parameter. For
 * an answer, the constructor parses the message, indexes the ids, sets the decoding budget and
 * finds the response element. The getters then look up a child of that element by name and follow
 * its references. Record decoding and list reading draw on one budget per answer, so their costs
 * add up.
 */
#include "platform/soap/rpc_encoded.h"

#include <algorithm>
#include <unordered_map>

#include "platform/gcc_warnings.h"
#include "platform/soap/envelope.h"
#include "platform/soap/errors.h"
#include "platform/soap/values.h"

// GCC 12 sees overlaps in libstdc++'s inlined copies of literals into texts ("x" + s, s = "x"),
// which cannot overlap: a known false positive of that compiler, met throughout this unit.
TARNIVO_GCC_WARNING_OFF("-Wrestrict");

namespace tarnivo {

namespace {

// Bounds of the answer decoder: nesting through records and arrays, and reference chains.
constexpr int kMaxDepth = 64;
// At most fifteen references are followed: the element reached by the sixteenth is no longer
// looked at. A loop made only of href elements never enters the decoding path, so this bound is
// what ends it.
constexpr int kMaxHrefChain = 16;
// Shared references let a small answer decode one value again and again: the nodes visited
// (elements, text and CDATA alike) and the text bytes copied out of one answer are held to a
// multiple of what the answer holds.
constexpr std::size_t kDecodeBudgetFactor = 8;
// The floors leave small answers room: 100 nodes times 8 would allow only 800 visits, so 4096
// applies, while 1000 nodes allow 8000.
constexpr std::size_t kMinVisitBudget = 4096;
constexpr std::size_t kMinByteBudget = 1u << 20;

constexpr std::string_view kEnvPrefix = "SOAP-ENV";
constexpr std::string_view kEncPrefix = "SOAP-ENC";

bool IsXsiNamespace(std::string_view ns) { return ns == kXsiNs || ns == kXsiNs2000 || ns == kXsiNs1999; }

// xsi:nil (2000, 2001) or xsi:null (1999) set to true, under any of the schema namespaces.
bool IsNilElement(pugi::xml_node el) {
  // Senders may bind any prefix to the schema namespace, so the prefix is resolved in the scope of
  // the element. An unprefixed nil does not count, and a false value does not end the search.
  for (pugi::xml_attribute a = el.first_attribute(); a; a = a.next_attribute()) {
    std::string_view name = a.name();
    auto colon = name.find(':');
    if (colon == std::string_view::npos || name.substr(0, colon) == "xmlns") continue;
    std::string_view local = name.substr(colon + 1);
    if (local != "nil" && local != "null") continue;
    if (!IsXsiNamespace(LookupNamespace(el, name.substr(0, colon)))) continue;
    std::string_view v = a.value();
    if (v == "true" || v == "1") return true;
  }
  return false;
}

pugi::xml_attribute XsiType(pugi::xml_node el) {
  for (std::string_view ns : {kXsiNs, kXsiNs2000, kXsiNs1999})
    if (pugi::xml_attribute a = FindAttribute(el, ns, "type")) return a;
  return {};
}

std::string Wire(const TRpcNameMap& names, std::string_view sName) {
  // A name without an entry travels unchanged, so the map needs to list only the names that differ
  // on the wire.
  for (const auto& [declared, wire] : names)
    if (declared == sName) return wire;
  return std::string(sName);
}

// ---- Encoder ----

class TRpcWriter {
public:
  TRpcWriter(pugi::xml_node body, const TRemotableTypeRegistry& registry) : body_(body), registry_(registry) {}

  void Scalar(pugi::xml_node el, TScalarKind eKind, const TEnumInfo* pEnum, const std::string& sValue) {
    if (eKind == TScalarKind::skEnum) {
      // An enumeration that is not registered is still written, but without an xsi:type.
      if (const TTypeRegistration* reg = pEnum ? registry_.FindEnum(*pEnum) : nullptr)
        el.append_attribute("xsi:type") = QName(el, reg->sNamespace, reg->sXmlName).c_str();
    } else {
      el.append_attribute("xsi:type") = ("xsd:" + std::string(XsdTypeName(eKind))).c_str();
    }
    SetXmlText(el, sValue);
  }

  void Reference(pugi::xml_node el, const TRemotable* pRecord) {
    if (!pRecord) {
      el.append_attribute("xsi:nil") = "true";
      return;
    }
    // Identity is the record's address, and the id is the map's size before the insertion plus
    // one. Two parameters pointing at the same record both get href #1 and one queue entry; the
    // next new record gets #2. Equal records at different addresses are written separately.
    auto [it, bNew] = ids_.try_emplace(pRecord, static_cast<int>(ids_.size()) + 1);
    if (bNew) pending_.push_back(pRecord);
    el.append_attribute("href") = ("#" + std::to_string(it->second)).c_str();
  }

  void Values(pugi::xml_node el, TScalarKind eKind, const TEnumInfo* pEnum, const std::vector<std::string>& values,
              const TArrayTypeInfo* pArrayType) {
    std::string item = "xsd:" + std::string(XsdTypeName(eKind));
    if (eKind == TScalarKind::skEnum && pEnum)
      if (const TTypeRegistration* reg = registry_.FindEnum(*pEnum)) item = QName(el, reg->sNamespace, reg->sXmlName);
    ArrayHeader(el, pArrayType, item, values.size());
    for (const std::string& v : values) Scalar(el.append_child("item"), eKind, pEnum, v);
  }

  // Writes every queued record, and the records those hold, once each at Body level.
  void Flush() {
    // Writing a member can queue further records, so the loop goes by index and reads the size
    // anew on each turn; growth of the vector would invalidate an iterator. Records that refer to
    // each other still end the loop, because Reference queues an address only once.
    for (std::size_t i = 0; i < pending_.size(); ++i) {
      const TRemotable& record = *pending_[i];
      // The record's own type names the element, not the type of the field that holds it. A
      // derived record therefore needs its own registration, or the whole request fails with
      // ESOAPError.
      const TTypeRegistration* reg = Registration(record.GetTypeInfo());
      const std::string prefix = Prefix(reg->sNamespace);
      pugi::xml_node el = body_.append_child((prefix + ":" + reg->sXmlName).c_str());
      el.append_attribute(("xmlns:" + prefix).c_str()) = reg->sNamespace.c_str();
      el.append_attribute("id") = std::to_string(ids_.at(&record)).c_str();
      el.append_attribute("xsi:type") = (prefix + ":" + reg->sXmlName).c_str();
      for (const TMemberInfo& m : record.GetTypeInfo().members) Member(el, record, m);
    }
  }

private:
  const TTypeRegistration* Registration(const TRemotableTypeInfo& type) const {
    const TTypeRegistration* reg = registry_.FindClass(type);
    if (!reg) throw ESOAPError("record type " + type.sClassName + " is not registered");
    return reg;
  }

  std::string Prefix(const std::string& sNamespace) {
    // NS1 is taken by the call element, so the first namespace met here becomes NS2 and the second
    // NS3. A namespace keeps its prefix for the whole message.
    auto [it, bNew] = prefixes_.try_emplace(sNamespace, "NS" + std::to_string(prefixes_.size() + 2));
    return it->second;
  }

  // "prefix:name" for a type, declaring the prefix on the element.
  std::string QName(pugi::xml_node el, const std::string& sNamespace, const std::string& sName) {
    const std::string prefix = Prefix(sNamespace);
    const std::string attr = "xmlns:" + prefix;
    // An array element may name its item type and its array type from the same namespace.
    // Declaring the prefix twice on one element would be a duplicate attribute, which XML forbids.
    if (!el.attribute(attr.c_str())) el.append_attribute(attr.c_str()) = sNamespace.c_str();
    return prefix + ":" + sName;
  }

  void ArrayHeader(pugi::xml_node el, const TArrayTypeInfo* pArrayType, const std::string& sItemType, std::size_t n) {
    // Without a registered array type the element is typed as the general SOAP-ENC:Array. The
    // arrayType attribute carries item type and length, such as NS2:Item[3] for three records, or
    // [0] for an empty list.
    const TTypeRegistration* reg = pArrayType ? registry_.FindArray(*pArrayType) : nullptr;
    el.append_attribute("xsi:type") =
        (reg ? QName(el, reg->sNamespace, reg->sXmlName) : std::string(kEncPrefix) + ":Array").c_str();
    el.append_attribute((std::string(kEncPrefix) + ":arrayType").c_str()) =
        (sItemType + "[" + std::to_string(n) + "]").c_str();
  }

  void Member(pugi::xml_node parent, const TRemotable& record, const TMemberInfo& m) {
    // Each member gets an element whether or not it is marked as specified. An unset object
    // becomes xsi:nil, an unset list an array of length 0, and an unset scalar the text of its
    // default value.
    pugi::xml_node el = parent.append_child(m.sXmlName.c_str());
    switch (m.eShape) {
      case TMemberShape::msScalar: Scalar(el, m.eScalar, m.Enum(), m.pfGetText(record)); break;
      case TMemberShape::msObject: Reference(el, m.pfGetObject(record)); break;
      case TMemberShape::msArray: {
        // The declared item type must be registered even when the list is empty, since the header
        // names it. Items of a derived type show their own type only where Flush writes them.
        const TTypeRegistration* item = Registration(*m.Type());
        const std::size_t n = m.pfCount(record);
        ArrayHeader(el, m.pfArrayType ? m.pfArrayType() : nullptr, QName(el, item->sNamespace, item->sXmlName), n);
        for (std::size_t i = 0; i < n; ++i) Reference(el.append_child("item"), m.pfGetItem(record, i));
        break;
      }
      case TMemberShape::msValues: {
        std::vector<std::string> values;
        for (std::size_t i = 0, n = m.pfCount(record); i < n; ++i) values.push_back(m.pfGetItemText(record, i));
        Values(el, m.eScalar, m.Enum(), values, m.pfArrayType ? m.pfArrayType() : nullptr);
        break;
      }
    }
  }

  pugi::xml_node body_;
  const TRemotableTypeRegistry& registry_;
  // Only addresses are kept here and in the queue, so the records must stay alive and in place
  // until Flush has returned.
  std::unordered_map<const TRemotable*, int> ids_;
  std::vector<const TRemotable*> pending_;
  std::map<std::string, std::string> prefixes_;
};

TRpcParam Scalar(std::string sName, TScalarKind eKind, std::string sValue) {
  TRpcParam p;
  p.sName = std::move(sName);
  p.eScalar = eKind;
  p.sValue = std::move(sValue);
  return p;
}

}  // namespace

TRpcParam RpcValue(std::string sName, std::int32_t iValue) {
  return Scalar(std::move(sName), TScalarKind::skInteger, IntegerToXml(iValue));
}
TRpcParam RpcValue(std::string sName, std::int64_t iValue) {
  return Scalar(std::move(sName), TScalarKind::skInt64, Int64ToXml(iValue));
}
TRpcParam RpcValue(std::string sName, double dValue) {
  return Scalar(std::move(sName), TScalarKind::skDouble, DoubleToXml(dValue));
}
TRpcParam RpcValue(std::string sName, bool bValue) {
  return Scalar(std::move(sName), TScalarKind::skBoolean, BooleanToXml(bValue));
}
TRpcParam RpcValue(std::string sName, const std::string& sValue) {
  return Scalar(std::move(sName), TScalarKind::skText, sValue);
}
// Without this overload a string literal would pick the bool one, because pointer to bool is a
// standard conversion and beats the one to std::string. The pointer must not be null.
TRpcParam RpcValue(std::string sName, const char* sValue) { return RpcValue(std::move(sName), std::string(sValue)); }

// The parameter borrows the record, which must live until the request is encoded. A null record is
// allowed and is written as xsi:nil.
TRpcParam RpcRecord(std::string sName, const TRemotable* pRecord, const TRemotableTypeInfo& declared) {
  TRpcParam p;
  p.sName = std::move(sName);
  p.eKind = TRpcParam::TKind::rkRecord;
  p.pRecord = pRecord;
  p.pDeclared = &declared;
  return p;
}

TRpcParam RpcIntegers(std::string sName, const std::vector<std::int32_t>& values, const TArrayTypeInfo* pArrayType) {
  TRpcParam p;
  p.sName = std::move(sName);
  p.eKind = TRpcParam::TKind::rkValues;
  p.eScalar = TScalarKind::skInteger;
  // The numbers become text here, so the caller's vector is not needed afterwards; the array type
  // is only pointed to.
  for (std::int32_t v : values) p.values.push_back(IntegerToXml(v));
  p.pArrayType = pArrayType;
  return p;
}

std::string RpcEncodeRequest(const TSoapInterfaceInfo& iface, const TSoapOperationInfo& op,
                             const std::vector<TRpcParam>& params, const TRpcNameMap& names,
                             const TRemotableTypeRegistry& registry) {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "utf-8";
  // pugixml wants null-terminated text, which a string_view does not promise, hence the
  // std::string copies. It copies names and values itself, so the temporaries may end with their
  // statement.
  const std::string env(kEnvPrefix), enc(kEncPrefix);
  pugi::xml_node envelope = doc.append_child((env + ":Envelope").c_str());
  envelope.append_attribute(("xmlns:" + env).c_str()) = std::string(kSoap11EnvelopeNs).c_str();
  envelope.append_attribute("xmlns:xsd") = std::string(kXsdNs).c_str();
  envelope.append_attribute("xmlns:xsi") = std::string(kXsiNs).c_str();
  envelope.append_attribute(("xmlns:" + enc).c_str()) = std::string(kSoap11EncodingNs).c_str();
  pugi::xml_node body = envelope.append_child((env + ":Body").c_str());
  body.append_attribute((env + ":encodingStyle").c_str()) = std::string(kSoap11EncodingNs).c_str();
  pugi::xml_node call = body.append_child(("NS1:" + op.sName).c_str());
  call.append_attribute("xmlns:NS1") = iface.sNamespace.c_str();

  TRpcWriter writer(body, registry);
  for (const TRpcParam& p : params) {
    pugi::xml_node el = call.append_child(Wire(names, p.sName).c_str());
    switch (p.eKind) {
      case TRpcParam::TKind::rkScalar: writer.Scalar(el, p.eScalar, nullptr, p.sValue); break;
      case TRpcParam::TKind::rkRecord: writer.Reference(el, p.pRecord); break;
      case TRpcParam::TKind::rkValues: writer.Values(el, p.eScalar, nullptr, p.values, p.pArrayType); break;
    }
  }
  // Flushing after the last parameter puts the records behind the call element in the Body and
  // lets parameters share a record.
  writer.Flush();
  return SaveXml(doc);
}

// ---- Answer ----

struct TRpcAnswer::Impl {
  const TRemotableTypeRegistry* registry = nullptr;
  TRpcNameMap names;
  // The ids and the response are handles into this document and are valid only while it lives. As
  // Impl sits on the heap, moving a TRpcAnswer leaves the document in place.
  pugi::xml_document doc;
  TMultipartMessage mime;
  bool bMultipart = false;
  std::unordered_map<std::string, pugi::xml_node> ids;
  pugi::xml_node response;
  std::size_t iMaxVisits = kMinVisitBudget;
  std::size_t iMaxBytes = kMinByteBudget;
  // The getters are const but spend the budget, so the counters are mutable. They are not
  // synchronised: one answer must not be decoded by two threads at once.
  mutable std::size_t iVisited = 0;
  mutable std::size_t iBytes = 0;

  // Also sets the decoding budget from the size of the message.
  void IndexIds(pugi::xml_node body, std::size_t iMessageBytes) {
    std::size_t iNodes = 0;
    // An explicit stack keeps deep nesting off the call stack. The direct children of the Body are
    // indexed before anything nested, so a value at Body level wins over a nested one with the
    // same id.
    std::vector<pugi::xml_node> stack{body};
    while (!stack.empty()) {
      pugi::xml_node n = stack.back();
      stack.pop_back();
      for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        ++iNodes;
        if (c.type() != pugi::node_element) continue;
        if (pugi::xml_attribute id = c.attribute("id")) ids.try_emplace(id.value(), c);  // the first of an id wins
        stack.push_back(c);
      }
    }
    iMaxVisits = std::max(kMinVisitBudget, kDecodeBudgetFactor * iNodes);
    // The size is that of the whole HTTP body, attachments included. A message of 200,000 bytes
    // allows 1,600,000 bytes of text; one of 100,000 would allow 800,000 and gets the floor of
    // 1,048,576.
    iMaxBytes = std::max(kMinByteBudget, kDecodeBudgetFactor * iMessageBytes);
  }

  void FindResponse(pugi::xml_node body, const TSoapOperationInfo& op) {
    // For an operation Login the element LoginResponse is wanted, in any namespace. Failing that,
    // the first Body element without an id is taken, which lets through a response of another
    // name.
    const std::string wanted = op.sName + "Response";
    pugi::xml_node fallback;
    for (pugi::xml_node c = body.first_child(); c; c = c.next_sibling()) {
      if (c.type() != pugi::node_element) continue;
      if (LocalName(c) == wanted) {
        response = c;
        return;
      }
      if (!fallback && !c.attribute("id")) fallback = c;  // multi-reference values carry an id
    }
    response = fallback;
    if (!response) throw ESOAPParseError("answer to " + op.sName + " has no response element");
  }

  void Count() const {
    // The count is never reset, so decoding the same record twice through the getters costs twice.
    if (++iVisited > iMaxVisits) throw ESOAPParseError("answer holds too many values for its size");
  }

  // The character data of a value, counted against the budget: each child visited, and the bytes.
  std::string Text(pugi::xml_node el) const {
    std::string text;
    for (pugi::xml_node n = el.first_child(); n; n = n.next_sibling()) {
      Count();
      // Only text directly under the element is taken; that of nested elements is left out.
      if (n.type() != pugi::node_pcdata && n.type() != pugi::node_cdata) continue;
      iBytes += std::string_view(n.value()).size();
      if (iBytes > iMaxBytes) throw ESOAPParseError("answer holds too much text for its size");
      text += n.value();
    }
    return text;
  }

  // The element children of a value, every node stepped over counted.
  pugi::xml_node FirstElement(pugi::xml_node parent) const { return ElementFrom(parent.first_child()); }
  pugi::xml_node NextElement(pugi::xml_node n) const { return ElementFrom(n.next_sibling()); }
  pugi::xml_node ElementFrom(pugi::xml_node n) const {
    // Only the nodes stepped over are counted here; the element found is counted by Decode or
    // Texts.
    for (; n && n.type() != pugi::node_element; n = n.next_sibling()) Count();
    return n;
  }

  // The element a reference leads to (the element itself when it has no href).
  pugi::xml_node Deref(pugi::xml_node el, const std::vector<pugi::xml_node>& path) const {
    for (int i = 0; i < kMaxHrefChain; ++i) {
      pugi::xml_attribute href = el.attribute("href");
      if (!href) return el;
      std::string_view ref = href.value();
      if (!ref.starts_with("#"))
        throw ESOAPParseError("reference " + std::string(ref) + " is not a value of the message");
      auto it = ids.find(std::string(ref.substr(1)));
      if (it == ids.end()) throw ESOAPParseError("unresolved reference " + std::string(ref));
      // The path holds the values being decoded at this moment, from the outermost inwards, so
      // meeting one again means it contains itself. Two siblings may refer to one value: it has
      // left the path when the first is done, and each gets its own copy.
      if (std::find(path.begin(), path.end(), it->second) != path.end())
        throw ESOAPParseError("cyclic reference " + std::string(ref));
      el = it->second;
    }
    throw ESOAPParseError("reference chain too long");
  }

  pugi::xml_node Child(std::string_view sName) const {
    const std::string wire = Wire(names, sName);
    for (pugi::xml_node c = response.first_child(); c; c = c.next_sibling())
      if (c.type() == pugi::node_element && LocalName(c) == wire) return c;
    return {};
  }

  // The element returned may still be nil; each caller decides what that means for its type.
  pugi::xml_node Required(std::string_view sName) const {
    pugi::xml_node c = Child(sName);
    if (!c) throw ESOAPParseError("answer has no " + Wire(names, sName));
    return Deref(c, {});
  }

  const TRemotableTypeInfo& ActualType(pugi::xml_node el, const TRemotableTypeInfo& declared) const {
    if (pugi::xml_attribute t = XsiType(el)) {
      auto [ns, name] = ResolveQName(el, t.value());
      const TTypeRegistration* reg = registry->FindByName(ns, name);
      // The kind is tested first because pClass is null for arrays and enumerations. The members
      // later cast the record down to their declared type, which is valid only if it derives from
      // that type, so an unknown or unrelated xsi:type falls back to the declared one.
      if (reg && reg->eKind == TTypeKind::tkClass && reg->pClass->DerivesFrom(declared)) return *reg->pClass;
    }
    return declared;
  }

  // el is an element that may be a reference; null for nil.
  std::unique_ptr<TRemotable> Decode(pugi::xml_node el, const TRemotableTypeInfo& declared, int iDepth,
                                     std::vector<pugi::xml_node>& path) const {
    // Depth 64 is still decoded and 65 throws.
    if (iDepth > kMaxDepth) throw ESOAPParseError("answer nested too deeply");
    Count();
    if (IsNilElement(el)) return nullptr;
    // Nil may stand on the referring element or on the value it leads to, so both are tested
    // before a record is created.
    pugi::xml_node target = Deref(el, path);
    if (IsNilElement(target)) return nullptr;
    const TRemotableTypeInfo& type = ActualType(target, declared);
    std::unique_ptr<TRemotable> record = type.Create();
    path.push_back(target);
    for (pugi::xml_node c = target.first_child(); c; c = c.next_sibling()) {
      // Every child is counted, also one that fills no member, text and CDATA included: a shared
      // value is walked again for each of its references.
      Count();
      if (c.type() != pugi::node_element) continue;
      // Members are matched by name in whatever order they come, and unknown elements are passed
      // over. A scalar that comes twice keeps the last value, while a repeated list adds to the
      // first.
      if (const TMemberInfo* m = type.FindMember(LocalName(c))) DecodeMember(*record, *m, c, iDepth, path);
    }
    path.pop_back();
    return record;
  }

  void DecodeMember(TRemotable& record, const TMemberInfo& m, pugi::xml_node el, int iDepth,
                    std::vector<pugi::xml_node>& path) const {
    // A nil member is left as the record's constructor made it, so an optional one stays unmarked.
    if (IsNilElement(el)) return;
    pugi::xml_node target = Deref(el, path);
    if (IsNilElement(target)) return;
    try {
      switch (m.eShape) {
        case TMemberShape::msScalar: m.pfSetText(record, Text(target)); break;
        case TMemberShape::msObject:
          // Decode resolves the reference again and puts the target on the path itself. Pushing it
          // here first would make Decode report a cycle.
          if (auto obj = Decode(el, *m.Type(), iDepth + 1, path)) m.pfSetObject(record, std::move(obj));
          break;
        case TMemberShape::msArray:
          // Marking comes before the items so that an empty list can be told from an absent one.
          // Nil items are added as null records and keep their position.
          m.pfMarkSpecified(record);
          path.push_back(target);
          for (pugi::xml_node item = FirstElement(target); item; item = NextElement(item))
            m.pfAddItem(record, Decode(item, *m.Type(), iDepth + 1, path));
          path.pop_back();
          break;
        case TMemberShape::msValues:
          m.pfMarkSpecified(record);
          for (const std::string& text : Texts(target, path)) m.pfAddItemText(record, text);
          break;
      }
    } catch (const ESOAPParseError& e) {
      // An error from inside a record or array passes unchanged, since a failing scalar or value
      // list has already added its name. The message thus names the innermost member once, not
      // each level above it.
      if (m.eShape != TMemberShape::msScalar && m.eShape != TMemberShape::msValues) throw;
      throw ESOAPParseError(record.GetTypeInfo().sClassName + "." + m.sName + ": " + e.what());
    }
  }

  std::vector<std::string> Texts(pugi::xml_node array, std::vector<pugi::xml_node>& path) const {
    std::vector<std::string> out;
    for (pugi::xml_node item = FirstElement(array); item; item = NextElement(item)) {
      Count();
      // Nil items are dropped, not kept as empty texts: 1, nil, 3 gives two entries, so positions
      // need not match those in the message.
      if (IsNilElement(item)) continue;
      pugi::xml_node value = Deref(item, path);
      if (!IsNilElement(value)) out.push_back(Text(value));
    }
    return out;
  }
};

TRpcAnswer::TRpcAnswer(const HttpResponse& response, const TSoapOperationInfo& op, TRpcNameMap names,
                       const TRemotableTypeRegistry& registry)
    : impl_(std::make_unique<Impl>()) {
  impl_->registry = &registry;
  impl_->names = std::move(names);
  pugi::xml_node body;
  const std::string type = response.Header("Content-Type");
  if (IsMultipartContentType(type)) {
    impl_->mime = ParseMultipart(type, response.sBody);
    impl_->bMultipart = true;
    // The root part is dressed as a response of its own, with the outer status, so that both kinds
    // of answer go through ReadSoapAnswer. The parsed parts are kept for Attachment.
    HttpResponse root;
    root.iStatus = response.iStatus;
    root.headers = impl_->mime.Root().headers;
    root.sBody = impl_->mime.Root().sBody;
    body = ReadSoapAnswer(impl_->doc, root);
  } else {
    body = ReadSoapAnswer(impl_->doc, response);
  }
  impl_->IndexIds(body, response.sBody.size());
  impl_->FindResponse(body, op);
}

// The move operations and the destructor are defined here because they need Impl to be complete. A
// moved-from answer has no Impl and must not be asked for values.
TRpcAnswer::TRpcAnswer(TRpcAnswer&&) noexcept = default;
TRpcAnswer& TRpcAnswer::operator=(TRpcAnswer&&) noexcept = default;
TRpcAnswer::~TRpcAnswer() = default;

bool TRpcAnswer::Has(std::string_view sName) const {
  pugi::xml_node c = impl_->Child(sName);
  // A missing child, a nil one and a reference to a nil value all give false, but a reference that
  // cannot be resolved throws.
  return c && !IsNilElement(c) && !IsNilElement(impl_->Deref(c, {}));
}

std::int32_t TRpcAnswer::Integer(std::string_view sName) const {
  pugi::xml_node el = impl_->Required(sName);
  // Required has already thrown for a missing child. Nil throws too, since no number could stand
  // for it; Text can answer an empty string instead.
  if (IsNilElement(el)) throw ESOAPParseError("answer's " + std::string(sName) + " is nil");
  return XmlToInteger(ElementText(el));
}

double TRpcAnswer::Double(std::string_view sName) const {
  pugi::xml_node el = impl_->Required(sName);
  if (IsNilElement(el)) throw ESOAPParseError("answer's " + std::string(sName) + " is nil");
  return XmlToDouble(ElementText(el));
}

bool TRpcAnswer::Boolean(std::string_view sName) const {
  pugi::xml_node el = impl_->Required(sName);
  if (IsNilElement(el)) throw ESOAPParseError("answer's " + std::string(sName) + " is nil");
  return XmlToBoolean(ElementText(el));
}

std::string TRpcAnswer::Text(std::string_view sName) const {
  pugi::xml_node el = impl_->Required(sName);
  return IsNilElement(el) ? std::string() : ElementText(el);
}

std::unique_ptr<TRemotable> TRpcAnswer::Record(std::string_view sName, const TRemotableTypeInfo& declared) const {
  pugi::xml_node c = impl_->Child(sName);
  // An absent record and a nil one both give null.
  if (!c) return nullptr;
  std::vector<pugi::xml_node> path;
  return impl_->Decode(c, declared, 0, path);
}

std::vector<std::unique_ptr<TRemotable>> TRpcAnswer::Records(std::string_view sName,
                                                             const TRemotableTypeInfo& declared) const {
  std::vector<std::unique_ptr<TRemotable>> out;
  pugi::xml_node c = impl_->Child(sName);
  if (!c || IsNilElement(c)) return out;
  std::vector<pugi::xml_node> path;
  pugi::xml_node array = impl_->Deref(c, path);
  if (IsNilElement(array)) return out;
  // With the array on the path, an item that refers back to it is reported as a cycle.
  path.push_back(array);
  for (pugi::xml_node item = impl_->FirstElement(array); item; item = impl_->NextElement(item))
    out.push_back(impl_->Decode(item, declared, 1, path));
  return out;
}

std::vector<std::string> TRpcAnswer::Values(std::string_view sName) const {
  pugi::xml_node c = impl_->Child(sName);
  if (!c || IsNilElement(c)) return {};
  std::vector<pugi::xml_node> path;
  pugi::xml_node array = impl_->Deref(c, path);
  if (IsNilElement(array)) return {};
  path.push_back(array);
  return impl_->Texts(array, path);
}

std::vector<std::int32_t> TRpcAnswer::Integers(std::string_view sName) const {
  std::vector<std::int32_t> out;
  for (const std::string& text : Values(sName)) out.push_back(XmlToInteger(text));
  return out;
}

std::unique_ptr<TSOAPAttachment> TRpcAnswer::Attachment(std::string_view sName) const {
  pugi::xml_node c = impl_->Child(sName);
  if (!c || IsNilElement(c)) return nullptr;
  // The href names a part of the multipart message, not an element id, so it is looked up among
  // the parts and does not go through Deref.
  const std::string href = c.attribute("href").value();
  const TMimePart* part = impl_->bMultipart ? impl_->mime.FindByReference(href) : nullptr;
  if (!part) throw ESOAPParseError("answer holds no attachment " + (href.empty() ? std::string(sName) : href));
  auto attachment = std::make_unique<TSOAPAttachment>();
  attachment->sContentType = part->Header("Content-Type");
  attachment->sContentId = part->ContentId();
  attachment->sData = part->sBody;
  return attachment;
}

TRpcAnswer RpcCall(TSoapProxy& proxy, const TSoapInterfaceInfo& iface, std::string_view sOperation,
                   const std::vector<TRpcParam>& params, const TRpcNameMap& names,
                   const TRemotableTypeRegistry& registry) {
  // An unknown operation throws here, before anything is sent.
  const TSoapOperationInfo& op = iface.Operation(sOperation);
  // The header is fixed to SOAP 1.1, whatever version the interface states, because
  // RpcEncodeRequest writes a 1.1 envelope. The same name map serves the parameters and the
  // answer.
  HttpResponse response = proxy.Post(SoapRequestHeaders(TSoapVersion::sv11, op.sAction, "utf-8"),
                                     RpcEncodeRequest(iface, op, params, names, registry));
  return TRpcAnswer(response, op, names, registry);
}

}  // namespace tarnivo
