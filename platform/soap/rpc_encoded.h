#pragma once
// SOAP 1.1 RPC/encoded codec, on the same registry and member tables as the document/literal one.
//
// Requests: the Body (encoding style SOAP encoding) holds the call element, named after the
// operation in the interface's namespace, with one unqualified element per argument typed by
// xsi:type. Records travel as multi-reference values: each record once, at Body level, with an
// id and its registered type, referenced by href="#id" wherever it is used, nested records
// included. Every member of a record is written, in table order, whatever its "specified" mark
// (a missing nested record as xsi:nil). Arrays are SOAP-encoded arrays with their arrayType.
//
// Answers: the 1999, 2000 and 2001 schema namespaces are all read for xsi/xsd; href references
// are resolved wherever they stand through a map of ids (chains, cycles, depth and the number of
// decoded elements bounded); members the record does not know are skipped; a multipart/related
// answer is read from its root part and "cid:" references name its attachments.
//
// Calling an operation from a binding:
//   TRpcAnswer a = RpcCall(proxy, Interface(), "GetUser", {RpcRecord("Session", &session),
//                                                          RpcValue("idToSearch", id)});
//   int status = a.Integer("return");
//   std::unique_ptr<TZYLUserData> user = a.Record<TZYLUserData>("value");
// Parameters that travel under another name (the server's "index_" written "index") are given
// as a name map; callers keep using the declared name.
#include <pugixml.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/http.h"
#include "platform/soap/multipart.h"
#include "platform/soap/registry.h"
#include "platform/soap/remotable.h"
#include "platform/soap/transport.h"

namespace tarnivo {

inline constexpr std::string_view kXsiNs1999 = "http://www.w3.org/1999/XMLSchema-instance";
inline constexpr std::string_view kXsiNs2000 = "http://www.w3.org/2000/10/XMLSchema-instance";
inline constexpr std::string_view kXsdNs1999 = "http://www.w3.org/1999/XMLSchema";
inline constexpr std::string_view kXsdNs2000 = "http://www.w3.org/2000/10/XMLSchema";

// Declared parameter name -> wire name.
using TRpcNameMap = std::vector<std::pair<std::string, std::string>>;

struct TRpcParam {
  enum class TKind { rkScalar, rkRecord, rkValues };
  std::string sName;
  TKind eKind = TKind::rkScalar;
  TScalarKind eScalar = TScalarKind::skText;
  std::string sValue;                             // rkScalar, lexical form
  const TRemotable* pRecord = nullptr;            // rkRecord; null travels as nil
  const TRemotableTypeInfo* pDeclared = nullptr;  // rkRecord
  std::vector<std::string> values;                // rkValues, lexical forms
  const TArrayTypeInfo* pArrayType = nullptr;     // rkValues: registered array type, if any
};

TRpcParam RpcValue(std::string sName, std::int32_t iValue);
TRpcParam RpcValue(std::string sName, std::int64_t iValue);
TRpcParam RpcValue(std::string sName, double dValue);
TRpcParam RpcValue(std::string sName, bool bValue);
TRpcParam RpcValue(std::string sName, const std::string& sValue);
TRpcParam RpcValue(std::string sName, const char* sValue);
TRpcParam RpcRecord(std::string sName, const TRemotable* pRecord, const TRemotableTypeInfo& declared);
template <class T>
TRpcParam RpcRecord(std::string sName, const T* pRecord) {
  return RpcRecord(std::move(sName), pRecord, T::TypeInfo());
}
TRpcParam RpcIntegers(std::string sName, const std::vector<std::int32_t>& values, const TArrayTypeInfo* pArrayType);

// The request message of a call.
std::string RpcEncodeRequest(const TSoapInterfaceInfo& iface, const TSoapOperationInfo& op,
                             const std::vector<TRpcParam>& params, const TRpcNameMap& names = {},
                             const TRemotableTypeRegistry& registry = RemTypeRegistry());

// A decoded answer: the response element's out-parameters and result ("return") by name.
class TRpcAnswer {
public:
  // Reads an HTTP answer, plain or multipart. SOAP faults raise ESOAPFault (whatever the HTTP
  // status), other failures ESOAPHttpError or ESOAPParseError.
  TRpcAnswer(const HttpResponse& response, const TSoapOperationInfo& op, TRpcNameMap names = {},
             const TRemotableTypeRegistry& registry = RemTypeRegistry());
  TRpcAnswer(TRpcAnswer&&) noexcept;
  TRpcAnswer& operator=(TRpcAnswer&&) noexcept;
  ~TRpcAnswer();

  // Present and not nil.
  bool Has(std::string_view sName) const;
  // Scalars; a missing, nil or malformed value raises ESOAPParseError.
  std::int32_t Integer(std::string_view sName) const;
  double Double(std::string_view sName) const;
  bool Boolean(std::string_view sName) const;
  // Text; nil gives the empty text, a missing element raises ESOAPParseError.
  std::string Text(std::string_view sName) const;
  // A record of the declared type (or a registered type derived from it); null when missing or nil.
  std::unique_ptr<TRemotable> Record(std::string_view sName, const TRemotableTypeInfo& declared) const;
  template <class T>
  std::unique_ptr<T> Record(std::string_view sName) const {
    return std::unique_ptr<T>(static_cast<T*>(Record(sName, T::TypeInfo()).release()));
  }
  // The items of an encoded array of records (nil items are null); empty when missing or nil.
  std::vector<std::unique_ptr<TRemotable>> Records(std::string_view sName, const TRemotableTypeInfo& declared) const;
  template <class T>
  std::vector<std::unique_ptr<T>> Records(std::string_view sName) const {
    std::vector<std::unique_ptr<T>> out;
    for (auto& item : Records(sName, T::TypeInfo())) out.emplace_back(static_cast<T*>(item.release()));
    return out;
  }
  // The same without the nil items, for callers that read every item of a list.
  template <class T>
  std::vector<std::unique_ptr<T>> PresentRecords(std::string_view sName) const {
    std::vector<std::unique_ptr<T>> out = Records<T>(sName);
    std::erase(out, nullptr);
    return out;
  }
  // The texts of an encoded array of scalars (nil items skipped).
  std::vector<std::string> Values(std::string_view sName) const;
  std::vector<std::int32_t> Integers(std::string_view sName) const;
  // The attachment that the element references ("cid:..."); null when the element is missing
  // or nil; ESOAPParseError when the answer holds no such part.
  std::unique_ptr<TSOAPAttachment> Attachment(std::string_view sName) const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// One call: posts the request to the proxy's endpoint with its SOAPAction and reads the answer.
TRpcAnswer RpcCall(TSoapProxy& proxy, const TSoapInterfaceInfo& iface, std::string_view sOperation,
                   const std::vector<TRpcParam>& params, const TRpcNameMap& names = {},
                   const TRemotableTypeRegistry& registry = RemTypeRegistry());

}  // namespace tarnivo
