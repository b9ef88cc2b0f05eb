#pragma once
// SOAP document/literal codec in the wrapped convention: the request Body holds one element named
// after the operation, in the interface's namespace, with one child per parameter; the answer's
// wrapper holds the result element (operation name + "Result"), which may be absent. Elements
// are qualified (the interface namespace is the default namespace of the operation element).
// Records are written member by member from their tables: required members always, optional
// ones only when marked; attribute members as unqualified attributes; arrays as a wrapper element
// with one element per item. An operation may name the namespace its result is read in.
//
// Calling an operation from a binding:
//   auto response = DocLitCall<ORL_GeocodeResponse>(proxy, Interface(), "ORLGeocode",
//                                                   {RecordParam("request", request)});
//   // null when the answer has no result element; faults raise ESOAPFault
#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/soap/registry.h"
#include "platform/soap/remotable.h"
#include "platform/soap/transport.h"

namespace tarnivo {

struct TSoapParam {
  std::string sName;
  bool bRecord = false;
  const TRemotable* pRecord = nullptr;  // a record parameter; null leaves the element out
  std::string sValue;                   // a scalar parameter in its lexical form
  bool bArray = false;                  // an array of records, each in an element sItemName
  std::string sItemName;
  std::vector<const TRemotable*> items;
};

TSoapParam RecordParam(std::string sName, const TRemotable* pRecord);
TSoapParam ValueParam(std::string sName, double dValue);
TSoapParam ValueParam(std::string sName, std::int32_t iValue);
TSoapParam ValueParam(std::string sName, bool bValue);
TSoapParam ValueParam(std::string sName, const std::string& sValue);
TSoapParam ArrayParam(std::string sName, std::string sItemName, std::vector<const TRemotable*> items);

// Every item of an answer's lists is decoded.
inline constexpr std::size_t kAllItems = std::numeric_limits<std::size_t>::max();

class TDocLitCodec {
public:
  explicit TDocLitCodec(const TSoapInterfaceInfo& iface, const TRemotableTypeRegistry& registry = RemTypeRegistry());

  // Decodes at most that many items of each list of a record; the items after them are passed
  // over unread, so an answer far longer than what was asked costs no records.
  void SetMaxItems(std::size_t iMaxItems) { iMaxItems_ = iMaxItems; }

  // The whole message, written straight into its text (no document is built), as SaveXml writes
  // the document of EncodeRecord's elements.
  std::string EncodeRequest(const TSoapOperationInfo& op, const std::vector<TSoapParam>& params) const;
  // Writes the members of the record into the element (and xsi:type when the record's class is
  // not the declared one).
  void EncodeRecord(pugi::xml_node element, const TRemotable& record, const TRemotableTypeInfo& declared) const;
  // Builds the record of an element: the declared type, or the type named by xsi:type when that
  // one derives from it. A nil element gives null. Bad values raise ESOAPParseError.
  std::unique_ptr<TRemotable> DecodeRecord(pugi::xml_node element, const TRemotableTypeInfo& declared) const;
  // The result element inside an answer's Body; empty when absent and the result is optional.
  pugi::xml_node ResultElement(pugi::xml_node body, const TSoapOperationInfo& op) const;

private:
  std::unique_ptr<TRemotable> Decode(pugi::xml_node element, const TRemotableTypeInfo& declared, int iDepth) const;
  void DecodeMember(TRemotable& record, const TMemberInfo& member, pugi::xml_node element, int iDepth) const;
  void DecodeAttribute(TRemotable& record, const TMemberInfo& member, std::string_view sValue) const;
  void EncodeMember(pugi::xml_node parent, const TRemotable& record, const TMemberInfo& member) const;

  const TSoapInterfaceInfo& iface_;
  const TRemotableTypeRegistry& registry_;
  std::size_t iMaxItems_ = kAllItems;
};

// One call: the answer's result as a record of the given type, or null when it has none; at most
// iMaxItems items of each of its lists.
std::unique_ptr<TRemotable> DocLitCall(TSoapProxy& proxy, const TSoapInterfaceInfo& iface, std::string_view sOperation,
                                       const std::vector<TSoapParam>& params, const TRemotableTypeInfo& resultType,
                                       const TRemotableTypeRegistry& registry = RemTypeRegistry(),
                                       std::size_t iMaxItems = kAllItems);

template <class R>
std::unique_ptr<R> DocLitCall(TSoapProxy& proxy, const TSoapInterfaceInfo& iface, std::string_view sOperation,
                              const std::vector<TSoapParam>& params, std::size_t iMaxItems = kAllItems) {
  std::unique_ptr<TRemotable> result =
      DocLitCall(proxy, iface, sOperation, params, R::TypeInfo(), RemTypeRegistry(), iMaxItems);
  return std::unique_ptr<R>(static_cast<R*>(result.release()));  // its class derives from R
}

// A call whose result is an array: the records of the result's child elements named sItemName
// (a nil item gives null); empty when the result is absent.
std::vector<std::unique_ptr<TRemotable>> DocLitCallArray(TSoapProxy& proxy, const TSoapInterfaceInfo& iface,
                                                         std::string_view sOperation,
                                                         const std::vector<TSoapParam>& params,
                                                         const TRemotableTypeInfo& itemType,
                                                         const std::string& sItemName,
                                                         const TRemotableTypeRegistry& registry = RemTypeRegistry());

// A call whose result is a list of texts: the text of each child element named sItemName (nil
// items are skipped); empty when the result is absent.
std::vector<std::string> DocLitCallValues(TSoapProxy& proxy, const TSoapInterfaceInfo& iface,
                                          std::string_view sOperation, const std::vector<TSoapParam>& params,
                                          const std::string& sItemName);

// A call whose result is a scalar: its text, or nothing when absent. Without a result name the
// answer is only checked for a fault.
std::optional<std::string> DocLitCallValue(TSoapProxy& proxy, const TSoapInterfaceInfo& iface,
                                           std::string_view sOperation, const std::vector<TSoapParam>& params);

}  // namespace tarnivo
